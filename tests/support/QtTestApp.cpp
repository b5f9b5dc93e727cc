#include "support/QtTestApp.h"

namespace orvalis::testing {

QApplication& qtApp() {
  static int argc = 1;
  static char name[] = "orvalis-tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed, on purpose (see the header).
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace orvalis::testing
