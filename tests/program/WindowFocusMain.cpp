// orvalis-window-focus: the windows a person opens one from another, on a
// real X display under a window manager (with-a-window-manager.sh gives it
// a small one of its own): each must take the keyboard when it opens, as
// the window manager hands it on, so that the person's next key reaches
// it and not the window behind. Exits 0 when every window took it, 1
// naming those that did not.
#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "RoadProgram.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/FormMain1.h"

namespace {

using namespace orvalis;

bool trigger(const QString& window, const QString& action) {
  auto* a = ui::findControl<QAction>(ui::windows().find(window), action);
  if (!a) return false;
  a->trigger();
  return true;
}

// Waits for `window` to be the window with the keyboard, as the window
// manager makes it (it answers the program's request to be shown in front).
bool takesTheKeyboard(QWidget* window) {
  return window && QTest::qWaitForWindowActive(window, 30000) && QApplication::activeWindow() == window;
}

struct Step {
  std::string window;  // what opens, by its caption on the screen
  QString name;        // its registry name
  std::function<bool()> open;
};

std::string run() {
  if (QGuiApplication::platformName() != "xcb")
    return "the platform is " + QGuiApplication::platformName().toStdString() + ", not an X display";
  std::string folder = (std::filesystem::temp_directory_path() / "orvalis-window-focus-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return "no program folder could be made";
  for (int n = 1; n <= 9; ++n)
    ::setenv(("TOVREX_COM" + std::to_string(n)).c_str(), (folder + "/no-instrument").c_str(), 1);
  roads::RoadOffice office;
  std::string failure = roads::prepareProgramFolder(folder, office);
  if (failure.empty()) failure = roads::startAtTheMainMenu();
  if (failure.empty() && !takesTheKeyboard(ui::windows().find(ui::kMainMenuWindow)))
    failure = "the main menu never took the keyboard";
  const std::vector<Step> steps = {
      {"Client Tests", "NewCliTestFrm",
       [&] { return roads::openTestMenuOnClient(office) && trigger(ui::kTestMenuWindow, "mhnew"); }},
      {"Audiometric Test", ui::kAudiogramWindow, [] { return trigger("NewCliTestFrm", "mnuAudio"); }},
      {"Hearing Aid Tests", "HitTest2",
       [&] {
         ui::windows().unload(ui::kAudiogramWindow);
         roads::letEventsRun();
         if (!ui::windows().find(ui::kTestMenuWindow) && !roads::openTestMenuOnAid(office)) return false;
         return trigger(ui::kTestMenuWindow, "mnuAids") && trigger(ui::kTestMenuWindow, "mhnew");
       }},
      {"IEC 94", ui::kCouplerTestWindow, [] { return trigger("HitTest2", ui::controlArrayName("mnuTest", 5)); }},
      {"Response Curves", ui::kResponseCurvesWindow,
       [] {
         ui::windows().unload(ui::kCouplerTestWindow);
         return roads::newAidTest(1);
       }},
      {"Hearing Aid Information", "aidDetailsForm",
       [] {
         ui::windows().unload(ui::kResponseCurvesWindow);
         ui::windows().unload(ui::kTestMenuWindow);
         roads::letEventsRun();
         QWidget* officeWindow = roads::openOfficeManager();
         if (!officeWindow) std::cerr << "no office manager\n";
         if (!officeWindow || !trigger(ui::kOfficeManagerWindow, "mnuAid")) return false;
         auto* aids = ui::findControl<QListWidget>(officeWindow, "aidListBox");
         auto* details = ui::findControl<QAbstractButton>(officeWindow, "SSCommand12");
         if (!aids || !details || aids->count() == 0) {
           std::cerr << "no aid list, details button or aid\n";
           return false;
         }
         aids->setCurrentRow(0);
         details->click();
         return true;
       }},
  };
  std::vector<std::string> without;
  for (const Step& step : steps) {
    if (!failure.empty()) break;
    if (!step.open()) {
      failure = "the road to " + step.window + " is broken";
      break;
    }
    roads::letEventsRun();
    QWidget* window = ui::windows().find(step.name);
    const bool took = takesTheKeyboard(window);
    std::cout << step.window << ": " << (took ? "took the keyboard" : "opened without the keyboard") << std::endl;
    if (!took) without.push_back(step.window);
  }
  roads::closeWalk(folder);
  if (failure.empty() && !without.empty()) {
    failure = "opened without the keyboard:";
    for (const std::string& w : without) failure += " " + w + ";";
  }
  return failure;
}

}  // namespace

int main(int argc, char** argv) {
  return roads::runWalkingProgram(argc, argv, "orvalis-window-focus", [](ScriptedMessageBoxes&) { return run(); });
}
