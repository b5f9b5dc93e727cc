// One QApplication for a test binary, made on first use and kept to the end:
// windows the registry still holds at exit must not outlive it.
#pragma once

#include <QApplication>

namespace orvalis::testing {

QApplication& qtApp();

}  // namespace orvalis::testing
