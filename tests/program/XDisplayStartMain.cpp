// orvalis-x-display-start: the program's start, as main() runs it, on a real
// X display (run-on-x-display.sh gives it an Xvfb of its own), to its main
// menu; then a menu of the main menu opened and closed with the keyboard, as
// a person walks it. The suites run offscreen; this is where the program
// meets the X libraries (keyboard maps, input methods, window manager
// hints), under the sanitizers too. Exits 0 once the main menu has shown on
// the display and the process ends cleanly, 1 saying why otherwise.
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "RoadProgram.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/FormMain1.h"

namespace {

using namespace orvalis;

std::string runStart() {
  if (QGuiApplication::platformName() != "xcb")
    return "the platform is " + QGuiApplication::platformName().toStdString() + ", not an X display";
  std::string folder = (std::filesystem::temp_directory_path() / "orvalis-x-display-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return "no program folder could be made";
  roads::RoadOffice office;
  std::string failure = roads::prepareProgramFolder(folder, office);
  if (failure.empty()) failure = roads::startAtTheMainMenu();
  QWidget* menu = ui::windows().find(ui::kMainMenuWindow);
  if (failure.empty() && !menu) failure = "no main menu";
  if (failure.empty()) {
    if (!roads::waitUntil([&] { return menu->windowHandle() && menu->windowHandle()->isExposed(); }, 60))
      failure = "the main menu never showed on the display";
  }
  if (failure.empty()) {
    // The Tools menu opened from the keyboard and closed with Escape.
    QMenu* tools = menu->findChild<QMenu*>("mnuTools");
    if (!tools) {
      failure = "no Tools menu";
    } else {
      tools->popup(menu->mapToGlobal(QPoint(10, 10)));
      roads::waitUntil([&] { return tools->isVisible(); }, 10);
      QTest::keyClick(tools, Qt::Key_Down);
      QTest::keyClick(tools, Qt::Key_Escape);
      roads::letEventsRun();
    }
  }
  roads::closeWalk(folder);
  return failure;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = roads::runWalkingProgram(argc, argv, "orvalis-x-display-start", [](ScriptedMessageBoxes& boxes) {
    const std::string failure = runStart();
    for (const std::string& text : boxes.texts()) std::fprintf(stderr, "box: %s\n", text.c_str());
    return failure;
  });
  if (status != 0) return status;
  std::printf("the main menu showed on %s\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "?");
  return 0;
}
