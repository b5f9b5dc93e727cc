// One QApplication for the test binary, made on first use and kept to the end.
#pragma once

#include <QApplication>

namespace orvalis::testing {

inline QApplication& qtApp() {
  static int argc = 1;
  static char name[] = "orvalis-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace orvalis::testing
