// The one Qt application a benchmark of windows runs in: on the offscreen
// platform unless the caller chose another, kept for the whole run, and not
// quitting when its last window closes.
#pragma once

#include <stdlib.h>

#include <QApplication>

namespace orvalis::bench {

inline QApplication& offscreenApp() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto* a = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return a;
  }();
  return *instance;
}

}  // namespace orvalis::bench
