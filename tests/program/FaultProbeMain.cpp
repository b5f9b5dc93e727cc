// orvalis-fault-probe FOLDER STEP...: the assembled program, offscreen, in
// the program folder FOLDER, taking the steps a person takes, for the tests
// that break its file work (kill -9 in the middle of a write, a full disk, a
// write-protected file) through the fault-injection library:
//
//   prepare       lays the folder out as a first start does, with one client
//   start         the program's start to its main menu
//   test-menu     the main menu's Test button
//   backup        the main menu's Database, then "Backup database file"
//   fitting-save  a new DSL/NAL test of the client, a curve box ticked, Save
//
// A kill the test asks for in ORVALIS_FAULT_ARM_KILL is armed just before the
// last step's own click, so the start before it runs whole. Every box the
// program shows is printed as "box: TEXT" and answered with its default.
// Exits 0 when every step was taken, 1 with the reason otherwise.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RoadProgram.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/startup/StartUpSequence.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/FormMain1.h"

namespace {

using namespace orvalis;

class PrintedBoxes : public ScriptedMessageBoxes {
 public:
  BoxAnswer respond(const MessageBoxRequest& request) override {
    std::printf("box: %s\n", request.text.c_str());
    std::fflush(stdout);
    return ScriptedMessageBoxes::respond(request);
  }
};

// The kill the test asked for, from now on; the settings file as it stands
// then is kept beside the folder's files as "settings-before.ini", for the
// test to compare with what the step leaves.
void armKill() {
  std::error_code ec;
  const std::filesystem::path ini = shellState().settingsFilePath;
  std::filesystem::copy_file(ini, ini.parent_path().parent_path() / "settings-before.ini",
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (const char* kill = std::getenv("ORVALIS_FAULT_ARM_KILL")) ::setenv("ORVALIS_FAULT_KILL", kill, 1);
}

std::string step(const std::string& name, const std::filesystem::path& folder, roads::RoadOffice& office) {
  if (name == "prepare") return roads::prepareProgramFolder(folder, office);
  if (name == "start") {
    ::setenv("ORVALIS_HOME", folder.c_str(), 1);
    setProgramIdentity(folder);
    return roads::startAtTheMainMenu();
  }
  if (name == "test-menu") {
    return roads::click(ui::windows().find(ui::kMainMenuWindow), "SSCommand2") ? "" : "no Test button";
  }
  if (name == "backup") {
    if (!roads::trigger(ui::windows().find(ui::kMainMenuWindow), "mainDatabase")) return "no Database item";
    QWidget* manager = ui::windows().find("ujofrmdb");
    if (!manager) return "the database manager did not open";
    armKill();
    return roads::trigger(manager, "mnuBackup") ? "" : "no backup item";
  }
  if (name == "fitting-save") {
    office.client = 1;
    if (!roads::openTestMenuOnClient(office) || !roads::newClientTest("mnuDSL")) return "no fitting window";
    QWidget* fitting = ui::windows().find("DSLTestFrm");
    if (!fitting) return "no fitting window";
    // A choice of the screen that the save keeps in the settings file.
    auto* box = ui::findControl<QCheckBox>(fitting, "CrvLbl4", 10);
    if (box) box->click();
    armKill();
    return roads::trigger(fitting, "mnuSave") ? "" : "no Save";
  }
  return "no step " + name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: orvalis-fault-probe FOLDER STEP...\n");
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const std::filesystem::path folder = argv[1];
  int status = 0;
  {
    PrintedBoxes boxes;
    roads::RoadOffice office;
    for (int i = 2; i < argc && status == 0; ++i) {
      const std::string failure = step(argv[i], folder, office);
      if (!failure.empty()) {
        std::fprintf(stderr, "orvalis-fault-probe: %s: %s\n", argv[i], failure.c_str());
        status = 1;
      }
    }
  }
  std::fflush(stdout);
  // The windows and their timers go with the process; nothing is left to save.
  std::_Exit(status);
}
