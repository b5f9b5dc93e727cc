// Orvalis32: entry point of the main program. It takes no arguments: the
// start-up lays out the program folder, runs the splash window's start-up
// work and opens the first window; the window event loop then runs until the
// exit ends the program.
#include <QApplication>

#include "ProgramWindows.h"
#include "shell/windows/ProgramStart.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Orvalis");
  orvalis::prepareTheProgram();
  if (!orvalis::ui::startProgram()) return 1;
  return app.exec();
}
