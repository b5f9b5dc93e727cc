// A program that starts as orvalis32 does and ends as soon as its main menu
// is on the screen, with the start timer's tick fired at once (the splash's
// two seconds left out). The start benchmark times it from its launch.
#include <QApplication>

#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/ProgramStart.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Orvalis");
  orvalis::ScriptedMessageBoxes boxes;
  if (!orvalis::ui::startProgram()) return 1;
  auto* menu = dynamic_cast<orvalis::ui::FormMain1*>(orvalis::ui::windows().find(orvalis::ui::kMainMenuWindow));
  if (!menu) return 2;
  menu->Timer1_Timer();
  QApplication::processEvents();
  return menu->isVisible() ? 0 : 3;
}
