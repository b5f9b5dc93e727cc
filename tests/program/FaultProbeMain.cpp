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
//   new-clients=N the main menu's Data Entry, the Office Manager, then N new
//                 clients ("First<i>", "Last<i>"), each typed and saved
//   unwaited-commits  not a person's step: the office's connection made to
//                 commit without waiting for the disk (synchronous=NORMAL),
//                 for the power-cut test to show what it would lose then
//   older-import=FOLDER  the database manager on FOLDER, its older-program
//                 import, the import window's Start
//   merge=FILE    the database manager on FILE's folder and FILE, its
//                 Orvalis import, the merge window's Start
//   save-during-run=N  the Office Manager opened; once the run a later
//                 step starts has stored N clients, at its next turn, a new
//                 client ("During", "Run") typed and saved there, and
//                 "saved during the run" printed. ORVALIS_CUT_AFTER_SAVE
//                 then cuts: "now" at once, or a kill rule for the fault
//                 library (CALL:PATH-PART:N) armed from that moment
//   another-program-saves=N  as save-during-run, but the client
//                 ("Elsewhere", "Saved") is saved by a second program on
//                 the same office: this probe started again on the folder
//                 ("start", "new-client=Elsewhere,Saved") while the run
//                 waits in its turn, then "another program saved during
//                 the run" printed and the cut made as above
//   new-client=FIRST,LAST  the Office Manager from the main menu, one new
//                 client typed and saved
//   another-desk-imports=N:STEP  once the run a later step starts has
//                 stored N clients, at its next turn, this probe started
//                 again on the folder as another workstation ("start",
//                 STEP: the same import, or another, started there while
//                 this one runs); every box it shows is printed as
//                 "other desk: TEXT" (and drawn into "other-desk" in
//                 ORVALIS_BOX_PICTURES), and "other desk ended: CODE"
//                 when it has
//   hold-office=FIRST,LAST  the Office Manager from the main menu, a new
//                 client typed and saved there, and the window left open,
//                 holding the office, for its View > Main Orvalis Menu
//   rename-held=NAME  the held Office Manager's client given the first
//                 name NAME, File > Save
//   main-menu=KEY the main menu's command KEY ("test", "office", ...),
//                 every modal window it opens closed again
//   walk-main-menu=NAME  every item of the main menu's menus but Exit
//                 and the web page, in turn, each modal window it opens
//                 closed and the main menu shown again; after each, the
//                 desk check below, the client named NAME<i>
//   manager-open=FILE  the main menu's Database, the database manager on
//                 FILE's folder, its Open, FILE chosen, RUN
//   manager-backup  the main menu's Database, "Backup database file"
//   desk-check=NAME  whether this process still holds its locks on the
//                 office ("locks kept" or "locks lost"); another
//                 workstation, a plain connection in a process of its own
//                 (orvalis-office-writer), opens and closes the office
//                 ("log kept", or "log removed" when it took the log away);
//                 a new client NAME ("Marsh") typed and saved in the held
//                 Office Manager; and what the other workstation then reads
//                 of it: the line "NAME: locks kept, log kept, other desk
//                 reads NAME"
//   program-desk-check=NAME  the same with this probe started at the
//                 other workstation ("start", then its end) in place of
//                 the plain connection
//   other-program-starts  this probe started at another workstation
//                 ("start", then its end), and nothing more
//
// A kill the test asks for in ORVALIS_FAULT_ARM_KILL, and a failing call in
// ORVALIS_FAULT_ARM_FAIL, are armed just before the last step's own click,
// so the start before it runs whole. Every box the
// program shows is printed as "box: TEXT" and answered with its default.
// With ORVALIS_BOX_PICTURES naming a folder, each box is also drawn as the
// program draws it and kept there as box-N.png, for a person to look at.
// A power cut right after the program has said it is done: the process
// kills itself (SIGKILL) when a box holding ORVALIS_CUT_AT_BOX is shown,
// or when every step was taken and ORVALIS_CUT_AFTER_STEPS is set.
// Exits 0 when every step was taken, 1 with the reason otherwise.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "RoadProgram.h"
#include "support/OfficeWriterProcess.h"
#include "support/ProcessLocks.h"
#include "db/OfficeDatabaseFile.h"
#include "db/manager/ui/Ujofrmdb.h"
#include "jet/Connection.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/startup/StartUpSequence.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/FormMain1.h"
#include "support/BoxPicture.h"

namespace {

using namespace orvalis;

class PrintedBoxes : public ScriptedMessageBoxes {
 public:
  BoxAnswer respond(const MessageBoxRequest& request) override {
    std::printf("%s%s\n", std::getenv("ORVALIS_PROBE_OTHER_DESK") ? "other desk: " : "box: ", request.text.c_str());
    std::fflush(stdout);
    if (const char* pictures = std::getenv("ORVALIS_BOX_PICTURES"); pictures && *pictures)
      testing::saveBoxPicture(request, std::filesystem::path(pictures) / ("box-" + std::to_string(++drawn_) + ".png"));
    const char* cut = std::getenv("ORVALIS_CUT_AT_BOX");
    if (cut && *cut && request.text.find(cut) != std::string::npos) ::raise(SIGKILL);
    return ScriptedMessageBoxes::respond(request);
  }

 private:
  int drawn_ = 0;
};

// The kill or failure the test asked for, from now on; the settings file as it stands
// then is kept beside the folder's files as "settings-before.ini", for the
// test to compare with what the step leaves.
void armKill() {
  std::error_code ec;
  const std::filesystem::path ini = shellState().settingsFilePath;
  std::filesystem::copy_file(ini, ini.parent_path().parent_path() / "settings-before.ini",
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (const char* kill = std::getenv("ORVALIS_FAULT_ARM_KILL")) ::setenv("ORVALIS_FAULT_KILL", kill, 1);
  if (const char* fail = std::getenv("ORVALIS_FAULT_ARM_FAIL")) ::setenv("ORVALIS_FAULT_FAIL", fail, 1);
}

// The Office Manager from the main menu; nullptr with the reason in `failure`.
QWidget* openOfficeManager(std::string& failure) {
  if (!roads::click(ui::windows().find(ui::kMainMenuWindow), "SSCommand1")) {
    failure = "no Data Entry button";
    return nullptr;
  }
  roads::letEventsRun();
  if (!roads::click(ui::windows().find("OfficeMenuFrm"), "BtTest")) {
    failure = "no Office Manager button";
    return nullptr;
  }
  roads::letEventsRun();
  QWidget* office = ui::windows().find(ui::kOfficeManagerWindow);
  if (!office) failure = "the Office Manager did not open";
  return office;
}

// A new client typed into the Office Manager and saved, as a person does.
std::string saveNewClient(QWidget* office, const std::string& first, const std::string& last) {
  if (!roads::trigger(office, "mnuNew")) return "no New";
  for (const auto& [control, text] : {std::pair{"CName", first}, std::pair{"LastName", last}}) {
    auto* box = ui::findControl<QLineEdit>(office, control);
    if (!box) return std::string("no ") + control;
    box->selectAll();
    box->insert(QString::fromStdString(text));
  }
  return roads::trigger(office, "mnuSave") ? "" : "no Save";
}

// The Office Manager from the main menu, then `count` new clients.
std::string newClients(int count) {
  std::string failure;
  QWidget* office = openOfficeManager(failure);
  if (!office) return failure;
  armKill();
  for (int i = 1; i <= count; ++i) {
    failure = saveNewClient(office, "First" + std::to_string(i), "Last" + std::to_string(i));
    if (!failure.empty()) return failure;
    roads::letEventsRun();
  }
  return {};
}

// The cut ORVALIS_CUT_AFTER_SAVE asks for once a save beside a run is done.
void cutAfterTheSave() {
  const char* cut = std::getenv("ORVALIS_CUT_AFTER_SAVE");
  if (!cut || !*cut) return;
  if (std::string(cut) == "now") ::raise(SIGKILL);
  ::setenv("ORVALIS_FAULT_KILL", cut, 1);
}

// This probe run again as a second program on `folder`: its start, then a
// client saved in its Office Manager. It keeps the fault library and the
// power cut's journal, and none of this run's cuts. Empty when it saved.
std::string saveInAnotherProgram(const std::filesystem::path& folder) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const char* name : {"ORVALIS_FAULT_KILL", "ORVALIS_FAULT_FAIL", "ORVALIS_FAULT_ARM_KILL",
                             "ORVALIS_FAULT_ARM_FAIL", "ORVALIS_CUT_AT_BOX", "ORVALIS_CUT_AFTER_STEPS",
                             "ORVALIS_CUT_AFTER_SAVE"})
      ::unsetenv(name);
    std::string self = "/proc/self/exe", where = folder.string(), start = "start", save = "new-client=Elsewhere,Saved";
    char* argv[] = {self.data(), where.data(), start.data(), save.data(), nullptr};
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return "the second program did not start";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the second program failed";
  return {};
}

// Once a later run has stored `clients` clients (the folder's own aside),
// at its next turn, `act` runs once.
void whenARunHasStored(int clients, QObject* owner, std::function<void()> act) {
  auto* watch = new QTimer(owner);
  QObject::connect(watch, &QTimer::timeout, watch, [watch, clients, act = std::move(act)] {
    long long stored = 0;
    try {
      stored = db::currentDatabase()->scalar("SELECT COUNT(*) FROM Client").asInteger();
    } catch (const std::exception&) {
    }
    if (stored < 1 + clients) return;
    watch->stop();
    act();
  });
  watch->start(0);
}

// Once a later run has stored `clients` clients (the folder's own aside),
// at its next turn: a client saved in the Office Manager opened now, or by
// a second program on the same office.
std::string saveDuringRun(int clients, const std::filesystem::path& folder, bool inAnotherProgram) {
  std::string failure;
  QWidget* office = inAnotherProgram ? nullptr : openOfficeManager(failure);
  if (!office && !inAnotherProgram) return failure;
  QObject* owner = office ? static_cast<QObject*>(office) : QCoreApplication::instance();
  whenARunHasStored(clients, owner, [office, folder, inAnotherProgram] {
    const std::string failed =
        inAnotherProgram ? saveInAnotherProgram(folder) : saveNewClient(office, "During", "Run");
    const std::string what = inAnotherProgram ? "another program saved during the run" : "saved during the run";
    std::printf("%s\n", failed.empty() ? what.c_str() : ("not " + what + ": " + failed).c_str());
    std::fflush(stdout);
    cutAfterTheSave();
  });
  return {};
}

// This probe run again on `folder` as another workstation, taking the
// steps "start" and `importStep`; its boxes and its end printed as said
// above.
void importAtAnotherDesk(const std::filesystem::path& folder, const std::string& importStep) {
  int out[2];
  if (::pipe(out) != 0) return;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    for (const char* name : {"ORVALIS_FAULT_KILL", "ORVALIS_FAULT_FAIL", "ORVALIS_FAULT_ARM_KILL",
                             "ORVALIS_FAULT_ARM_FAIL", "ORVALIS_CUT_AT_BOX", "ORVALIS_CUT_AFTER_STEPS",
                             "ORVALIS_CUT_AFTER_SAVE"})
      ::unsetenv(name);
    // Its boxes drawn into a folder of their own.
    if (const char* pictures = std::getenv("ORVALIS_BOX_PICTURES"); pictures && *pictures) {
      const std::filesystem::path own = std::filesystem::path(pictures) / "other-desk";
      std::error_code ec;
      std::filesystem::create_directories(own, ec);
      ::setenv("ORVALIS_BOX_PICTURES", own.c_str(), 1);
    }
    ::setenv("ORVALIS_PROBE_OTHER_DESK", "1", 1);
    std::string self = "/proc/self/exe", where = folder.string(), start = "start", run = importStep;
    char* argv[] = {self.data(), where.data(), start.data(), run.data(), nullptr};
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  ::close(out[1]);
  std::string shown;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  const bool ended = pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status);
  std::printf("%sother desk ended: %d\n", shown.c_str(), ended ? WEXITSTATUS(status) : -1);
  std::fflush(stdout);
}

// Once a later run has stored `clients` clients (the folder's own aside),
// at its next turn: `importStep` started at another workstation.
std::string importAtAnotherDeskDuringRun(int clients, const std::filesystem::path& folder, const std::string& importStep) {
  whenARunHasStored(clients, QCoreApplication::instance(), [folder, importStep] { importAtAnotherDesk(folder, importStep); });
  return {};
}

// The Office Manager `hold-office` left open, holding the office.
QPointer<QWidget>& heldOfficeManager() {
  static QPointer<QWidget> window;
  return window;
}

QWidget* mainMenuShown() { return ui::windows().show(ui::kMainMenuWindow); }

// Closes every modal window (and drop-down menu) as soon as it shows, from
// inside its own event loop, while it lives.
class ModalWindowsClosed {
 public:
  ModalWindowsClosed() {
    QObject::connect(&timer_, &QTimer::timeout, [] {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      else if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    timer_.start(5);
  }

 private:
  QTimer timer_;
};

std::string holdOffice(const std::string& first, const std::string& last) {
  std::string failure;
  QWidget* office = openOfficeManager(failure);
  if (!office) return failure;
  failure = saveNewClient(office, first, last);
  roads::letEventsRun();
  if (!failure.empty()) return failure;
  heldOfficeManager() = office;
  // Ctrl+W: the main menu shown again, the Office Manager left open.
  if (!roads::trigger(office, "mnuOrvalis")) return "no Main Orvalis Menu";
  roads::letEventsRun();
  return {};
}

// This probe started at another workstation on `folder`: the program's
// start, then its end. Empty when it started.
std::string startTheProgramElsewhere(const std::filesystem::path& folder) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::string self = "/proc/self/exe", where = folder.string(), start = "start";
    char* argv[] = {self.data(), where.data(), start.data(), nullptr};
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the other workstation's program did not start";
  return {};
}

// The other workstation comes and goes; then a client saved at this one,
// and what the other reads of it. Printed on one line.
std::string deskCheck(const std::string& name, const std::filesystem::path& folder, bool program) {
  QWidget* office = heldOfficeManager();
  if (!office) return "the held Office Manager is gone";
  const std::string held = (folder / "Orvalis0.mdb").string();
  std::string line = name + ": " + (testing::holdsTheOfficeLocks(held) ? "locks kept" : "locks lost");
  if (program) {
    const std::string failure = startTheProgramElsewhere(folder);
    if (!failure.empty()) return failure;
  } else if (!testing::commitFromAnotherProcess(held, {"SELECT COUNT(*) FROM Client"})) {
    return "the other workstation could not open the office";
  }
  line += std::filesystem::exists(held + "-wal") ? ", log kept" : ", log removed";
  const std::string failure = saveNewClient(office, name, "Marsh");
  roads::letEventsRun();
  if (!failure.empty()) return failure;
  const auto read = testing::readFromAnotherProcess(
      held, "SELECT group_concat(CliName) FROM Client WHERE CliName = '" + name + "' AND CliLastName = 'Marsh'");
  line += ", other desk reads " + read.value_or("nothing");
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  return {};
}

// Every item of the main menu's menus, each followed by the desk check.
std::string walkMainMenu(const std::string& name, const std::filesystem::path& folder) {
  QStringList items;
  for (QAction* item : mainMenuShown()->findChildren<QAction*>())
    if (!item->objectName().isEmpty() && !item->menu()) items << item->objectName();
  int n = 0;
  for (const QString& item : items) {
    if (item == "mainExit" || item == "mainInternet") continue;
    {
      ModalWindowsClosed closer;
      auto* action = ui::findControl<QAction>(mainMenuShown(), item.toUtf8().constData());
      if (!action) return "no item " + item.toStdString();
      action->trigger();
      roads::letEventsRun();
    }
    std::printf("after %s\n", item.toUtf8().constData());
    const std::string failure = deskCheck(name + std::to_string(++n), folder, false);
    if (!failure.empty()) return item.toStdString() + ": " + failure;
    mainMenuShown();
  }
  return {};
}

std::string step(const std::string& name, const std::filesystem::path& folder, roads::RoadOffice& office) {
  if (name == "prepare") return roads::prepareProgramFolder(folder, office);
  if (name == "start") {
    ::setenv("ORVALIS_HOME", folder.c_str(), 1);
    setProgramIdentity(folder);
    return roads::startAtTheMainMenu();
  }
  if (name == "unwaited-commits") {
    // Held to the end: the program's windows share this one connection.
    static std::shared_ptr<jet::Connection> held;
    held = db::currentDatabase();
    held->execute("PRAGMA synchronous = NORMAL");
    return {};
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
  const std::size_t equals = name.find('=');
  const std::string verb = name.substr(0, equals), argument = equals == std::string::npos ? "" : name.substr(equals + 1);
  if (verb == "new-clients") return newClients(std::atoi(argument.c_str()));
  if (verb == "save-during-run") return saveDuringRun(std::atoi(argument.c_str()), folder, false);
  if (verb == "another-program-saves") return saveDuringRun(std::atoi(argument.c_str()), folder, true);
  if (verb == "another-desk-imports") {
    const std::size_t colon = argument.find(':');
    if (colon == std::string::npos) return "another-desk-imports needs N:STEP";
    return importAtAnotherDeskDuringRun(std::atoi(argument.substr(0, colon).c_str()), folder, argument.substr(colon + 1));
  }
  if (verb == "hold-office") {
    const std::size_t comma = argument.find(',');
    if (comma == std::string::npos) return "hold-office needs FIRST,LAST";
    return holdOffice(argument.substr(0, comma), argument.substr(comma + 1));
  }
  if (verb == "rename-held") {
    QWidget* held = heldOfficeManager();
    auto* box = held ? ui::findControl<QLineEdit>(held, "CName") : nullptr;
    if (!box) return "no held Office Manager";
    box->selectAll();
    box->insert(QString::fromStdString(argument));
    const bool saved = roads::trigger(held, "mnuSave");
    roads::letEventsRun();
    return saved ? "" : "no Save";
  }
  if (verb == "main-menu") {
    ModalWindowsClosed closer;
    auto* menu = dynamic_cast<ui::FormMain1*>(mainMenuShown());
    if (!menu) return "no main menu";
    menu->runMainMenuCommand(argument.c_str());
    roads::letEventsRun();
    return {};
  }
  if (verb == "walk-main-menu") return walkMainMenu(argument, folder);
  if (verb == "desk-check") return deskCheck(argument, folder, false);
  if (verb == "program-desk-check") return deskCheck(argument, folder, true);
  if (name == "other-program-starts") return startTheProgramElsewhere(folder);
  if (verb == "manager-open") {
    const std::filesystem::path file = argument;
    if (!roads::trigger(mainMenuShown(), "mainDatabase")) return "no Database item";
    auto* manager = dynamic_cast<ui::Ujofrmdb*>(ui::windows().find(ui::Ujofrmdb::kWindowName));
    if (!manager) return "the database manager did not open";
    manager->showFolder(file.parent_path().string());
    if (!roads::trigger(manager, "mnuOpenDatabase")) return "no Open";
    auto* list = ui::findControl<QListWidget>(manager, "File1");
    const auto items = list ? list->findItems(QString::fromStdString(file.filename().string()), Qt::MatchExactly)
                            : QList<QListWidgetItem*>{};
    if (items.size() != 1) return file.string() + " is not in the file list";
    list->setCurrentItem(items.front());
    const bool ran = roads::click(manager, "cmdOk");
    roads::letEventsRun();
    return ran ? "" : "no RUN button";
  }
  if (name == "manager-backup") {
    if (!roads::trigger(mainMenuShown(), "mainDatabase")) return "no Database item";
    QWidget* manager = ui::windows().find(ui::Ujofrmdb::kWindowName);
    if (!manager) return "the database manager did not open";
    const bool backedUp = roads::trigger(manager, "mnuBackup");
    roads::letEventsRun();
    return backedUp ? "" : "no backup item";
  }
  if (verb == "new-client") {
    const std::size_t comma = argument.find(',');
    if (comma == std::string::npos) return "new-client needs FIRST,LAST";
    std::string failure;
    QWidget* manager = openOfficeManager(failure);
    if (!manager) return failure;
    failure = saveNewClient(manager, argument.substr(0, comma), argument.substr(comma + 1));
    roads::letEventsRun();
    return failure;
  }
  if (verb == "older-import")
    return roads::importThroughTheDatabaseManager(argument, "", "mnuImportOrvados", "ImportDBFrm", armKill);
  if (verb == "merge") {
    const std::filesystem::path file = argument;
    return roads::importThroughTheDatabaseManager(file.parent_path().string(), file.filename().string(),
                                                  "mnuImportOrvalis", "ImpDBFrm2", armKill);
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
  if (status == 0 && std::getenv("ORVALIS_CUT_AFTER_STEPS")) ::raise(SIGKILL);
  // The windows and their timers go with the process; nothing is left to save.
  std::_Exit(status);
}
