// Orvalis32: entry point of the main program. It takes no arguments: the
// start-up lays out the program folder, runs the splash window's start-up
// work and opens the first window; the window event loop then runs until the
// exit ends the program.
#include <QApplication>
#include <clocale>

#include "ProgramWindows.h"
#include "shell/windows/ProgramStart.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Qt has set the C library's locale from the environment. Every number the
  // program stores, sends or reads is converted with a decimal point of its
  // own accord; keeping the C library's numbers in C as well means no call
  // into a library can meet a decimal comma.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("Orvalis");
  orvalis::registerProgramWindows();
  orvalis::registerExitResets();
  if (!orvalis::ui::startProgram()) return 1;
  return app.exec();
}
