// The headers most test sources include, compiled once a build and taken by
// every test program (orvalis_add_gtest in cmake/OrvalisHelpers.cmake):
// parsing them again was a quarter of each test batch's compile.
//
// Qt's test header stays out: Qt's test library defines each program's own
// folders as macros, and compiled headers that saw them would fit one
// program only. Nothing here may depend on a macro a test program defines.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Every test source now sees Qt's headers, the plain suites' too, which link
// no Qt: Qt's mark of the version a source was compiled against would then
// ask them for a symbol of Qt's own library.
#ifndef QT_NO_VERSION_TAGGING
#define QT_NO_VERSION_TAGGING
#endif
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
