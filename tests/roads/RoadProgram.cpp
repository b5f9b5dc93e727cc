/*
 * Plays the person at the screen: lays out a program folder with a small office, starts the
 * program inside the test's own process, and works its windows by looking controls up by name and
 * clicking or triggering them. The steps share the program's global state (window registry, test
 * menu, fitting, coupler and link state), so a road depends on what the steps before it left open.
 * The folder comes first, then the start at the main menu, then the test menu, then a test.
 * Failures come back as text, null, false or 0. Events are run between steps, because much of a
 * window's work is queued.
 */
#include "RoadProgram.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

#include "ProgramWindows.h"
#include "shell/ScriptedMessageBoxes.h"
#include "coupler/CouplerTestState.h"
#include "db/OfficeDatabaseFile.h"
#include "db/manager/ui/Ujofrmdb.h"
#include "fitting/FittingState.h"
#include "fitting/measure/MeasurementContext.h"
#include "jet/Connection.h"
#include "link/CommandLayer.h"
#include "link/LinkState.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/startup/StartUpSequence.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/ProgramStart.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"
#include "testmenu/windows/LauncherWindow.h"

namespace orvalis::roads {

using ui::findControl;
using ui::windows;

// The environment variable and the program identity are set before the folder is laid out. The
// last argument of setenv replaces an earlier ORVALIS_HOME, so a second road in the same process
// gets its own folder.
std::string prepareEmptyProgramFolder(const std::filesystem::path& folder) {
  ::setenv("ORVALIS_HOME", folder.c_str(), 1);
  setProgramIdentity(folder);
  std::string error;
  // The qualification is needed: inside this namespace the plain name finds the overload taking a
  // RoadOffice, which hides the outer function.
  if (!orvalis::prepareProgramFolder(folder, error)) return error;
  return {};
}

// Rows go in parent first, since each insert returns the key that the next one stores:
// manufacturer into model, then client and model into the client's aid. `office` is filled along
// the way, so after a failure it may hold a client but no aid.
std::string prepareProgramFolder(const std::filesystem::path& folder, RoadOffice& office) {
  if (std::string error = prepareEmptyProgramFolder(folder); !error.empty()) return error;
  try {
    auto db = jet::Connection::openFile((folder / "Orvalis0.mdb").string());
    office.client = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliNo", "A-1"},
                                          {"CliBirthDate", "1950-03-04"}, {"CliDel", 0}});
    const std::int64_t maker = db->insert("Manufacturer", {{"ManName", "Acme"}});
    const std::int64_t model =
        db->insert("HearingAid", {{"ManCode", maker}, {"AidModel", "M1"}, {"AidType", "BTE"}});
    office.aid = db->insert("CliAid", {{"CliCode", office.client}, {"AidCode", model}, {"AidSerialNo", "123"},
                                       {"AidEar", "R"}});
  } catch (const std::exception& e) {
    // A database exception becomes text here, so callers have a single way to see a failure.
    return std::string("the office database: ") + e.what();
  }
  return {};
}

// For letters and digits the Qt key code equals the upper-case character code, so 'a' is sent as
// key 0x41 with the text "a". No modifier is sent, not even Shift for a capital. sendEvent
// delivers at once, so the control has handled every key when this returns.
void typeKeys(QWidget* target, const QString& keys) {
  for (QChar ch : keys) {
    const int key = ch == '\r' ? int(Qt::Key_Return) : int(ch.toUpper().unicode());
    const QString text = ch == '\r' ? QString("\r") : QString(ch);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
  }
}

QWidget* newFittingTestOnScreen(const RoadOffice& office, int screen) {
  if (!openTestMenuOnClient(office) || !newClientTest("mnuDSL")) return nullptr;
  QWidget* fitting = windows().find("DSLTestFrm");
  auto* screens = fitting ? findControl<QListWidget>(fitting, "ListView1") : nullptr;
  if (!screens || !screens->item(screen - 1)) return nullptr;
  // Emitting the signal runs the handlers of a click but does not itself move the list's current
  // item. `screen` counts from 1 and list rows from 0; a number past the end gives a null item and
  // was turned away above.
  emit screens->itemClicked(screens->item(screen - 1));
  letEventsRun();
  return fitting;
}

// Through the button beside "Get RECD" on the Audiometry page, where a
// person looking at the thresholds finds it; the open-and-save road takes the
// Tools menu.
QWidget* openRecdOfANewFittingTest(const RoadOffice& office) {
  QWidget* fitting = newFittingTestOnScreen(office, 1);
  if (!fitting || !click(fitting, "SSCommand5")) return nullptr;
  return windows().find("FrmRECD");
}

// A timer plays the operator, because STOP has to be pressed while the measurement is running
// events. The same button starts and stops the run, and its caption tells which it would do now. A
// run that ends by itself before `stopNow` holds counts as not ended: `stopped` stays false and
// the wait runs out.
bool measureUntil(QWidget* startButton, const std::function<bool()>& stopNow) {
  auto* button = qobject_cast<QAbstractButton*>(startButton);
  if (!button) return false;
  bool stopped = false;
  QTimer operatorAtTheWindow;
  operatorAtTheWindow.setInterval(20);
  QObject::connect(&operatorAtTheWindow, &QTimer::timeout, [&] {
    // `stopped` comes first so that the button is pressed only once more; another click after the
    // run's end could start a new one.
    if (stopped || button->text() != "STOP" || !stopNow()) return;
    stopped = true;
    button->click();
  });
  // The timer starts before the click, so it also ticks if the click's handler runs events of its
  // own before returning.
  operatorAtTheWindow.start();
  button->click();
  // Both conditions matter: `running` alone would also be false before the run has begun. The 120
  // seconds count from the moment the START click returns.
  const bool ended = waitUntil([&] { return stopped && !measure::fittingMeasurement().running; }, 120);
  operatorAtTheWindow.stop();
  return ended;
}

bool typeThresholdsOfBothEars(QWidget* audiogram) {
  const char* right[] = {"15", "20", "30", "45", "55", "60", "70"};
  const char* left[] = {"10", "15", "25", "40", "50", "65", "75"};
  // The arrays decay to plain pointers in the pairs and lose their length, so the 7 in the loop
  // must match the number of values in both lists.
  for (auto [name, values] : {std::pair{"CrvGrid2", right}, std::pair{"CrvGrid1", left}}) {
    auto* grid = audiogram ? findControl<QTableWidget>(audiogram, name) : nullptr;
    if (!grid) return false;
    for (int i = 0; i < 7; ++i) {
      // Values go into column 1 of rows 2 to 8, so the right ear's "20" (i = 1) lands in row 3.
      // The cell is set anew for each value, so it does not matter where Return moves the cursor.
      grid->setCurrentCell(2 + i, 1);
      typeKeys(grid, QString(values[i]) + "\r");
    }
  }
  return true;
}

bool showEachEarsAirThreshold(QWidget* audiogram) {
  auto* pages = audiogram ? findControl<QListWidget>(audiogram, "ListView1") : nullptr;
  if (!pages) return false;
  emit pages->itemClicked(pages->item(0));
  // Typing a curve's values ticked its box: nothing to tick by hand.
  for (const char* boxes : {"CrvLblR", "CrvLblL"}) {
    // The label is one of a control array, hence the index 0. An unticked box means that the typed
    // values did not reach the curve, and the road stops here instead of showing an empty chart.
    auto* airThreshold = findControl<QAbstractButton>(audiogram, boxes, 0);
    if (!airThreshold || !airThreshold->isChecked()) return false;
  }
  letEventsRun();
  return true;
}

// `open` normally blocks in the modal window's own event loop, so `work` has to run from a timer
// inside that loop. `work` must also get the window closed, or `open` does not return. If the
// window does not come up, `open` returns by itself and the result is false.
bool inModalWindow(const char* name, const std::function<void()>& open, const std::function<void(QWidget*)>& work) {
  bool shown = false;
  QTimer operatorAtTheWindow;
  operatorAtTheWindow.setInterval(20);
  QObject::connect(&operatorAtTheWindow, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // Another modal window in front, such as a message box, is passed over and the timer looks
    // again 20 ms later.
    if (!modal || modal->objectName() != name) return;
    // Stopped before `work` runs, since `work` may run events itself and the next tick would then
    // enter it a second time.
    operatorAtTheWindow.stop();
    shown = true;
    work(modal);
  });
  operatorAtTheWindow.start();
  open();
  operatorAtTheWindow.stop();
  return shown;
}

// The result of `trigger` is dropped on purpose: if the print command is missing, no options
// window comes up and the function returns false anyway.
bool printThroughTheOptions(QWidget* window, const char* print, const std::function<void(QWidget* options)>& choose) {
  return inModalWindow("PrnOptFrm", [&] { trigger(window, print); }, [&](QWidget* options) {
    if (choose) choose(options);
    findControl<QPushButton>(options, "SSCommand3")->click();
  });
}

// processEvents alone may leave objects given to deleteLater() waiting for an outer event loop.
// Sending the deferred deletes explicitly makes closed windows really go before the next step
// looks for a window.
void letEventsRun() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string startAtTheMainMenu() {
  // A menu still loaded from an earlier start would be taken as this one,
  // with its start already run.
  if (windows().isLoaded(ui::kMainMenuWindow)) return "a main menu is still loaded from an earlier start";
  prepareTheProgram();
  if (!ui::startProgram()) return "the program did not start";
  auto* menu = dynamic_cast<ui::FormMain1*>(windows().find(ui::kMainMenuWindow));
  if (!menu) return "no main menu after the start";
  // The timer's handler is called directly instead of waiting for the timer to fire. This is the
  // part of the start that a leftover menu would already have behind it.
  menu->Timer1_Timer();
  letEventsRun();
  return menu->isVisible() ? std::string() : std::string("the main menu is not shown");
}

namespace {

// The communication set-up window opened from the main menu, `choose` made
// while it is open (it is modal), and the window closed, which stores the
// choice. Empty on success, else what went wrong.
std::string inCommunicationSetup(const std::function<std::string(QWidget*)>& choose) {
  QWidget* menu = windows().find(ui::kMainMenuWindow);
  if (!menu || !findControl<QAction>(menu, "mnuPortConfig")) return "the main menu has no YARVIX Communication Setup";
  std::string failure;
  const bool opened = inModalWindow("Ecomset", [menu] { trigger(menu, "mnuPortConfig"); }, [&](QWidget* setup) {
    failure = choose(setup);
    // The window is closed even when the choice failed; otherwise its modal loop would go on and
    // the walk would hang instead of reporting `failure`.
    setup->close();
  });
  return opened ? failure : "the communication set-up window did not open";
}

// The entry `entry` chosen in the set-up window's list `list` of a device,
// as a click chooses it.
std::string chooseInList(QWidget* setup, const char* list, int device, const QString& entry) {
  auto* combo = findControl<QComboBox>(setup, list, device);
  // findText gives -1 when no entry matches, and a missing list is given the same value, so both
  // end in the same message.
  const int index = combo ? combo->findText(entry) : -1;
  if (index < 0) return "the list has no " + entry.toStdString();
  combo->setCurrentIndex(index);
  // setCurrentIndex does not emit `activated`, which Qt keeps for a user's choice, so it is
  // emitted by hand for handlers that listen to it.
  emit combo->activated(index);
  return {};
}

}  // namespace

std::string choosePortInCommunicationSetup(int device, int com) {
  const std::string failure = inCommunicationSetup(
      [&](QWidget* setup) { return chooseInList(setup, "Combo1", device, QString("COM Port - %1").arg(com)); });
  if (!failure.empty()) return failure;
  // Read back from the program's state after the window has closed, to prove that the choice was
  // stored. The stored index counts from 0: COM2 is kept as 1, and the message adds the 1 again.
  const int stored = device == 0 ? shellState().analyzerPortIndex : shellState().audiometerPortIndex;
  if (stored != com - 1) return "the port in use is COM" + std::to_string(stored + 1);
  return {};
}

std::string setAutoSearchInCommunicationSetup(bool on) {
  const std::string failure = inCommunicationSetup([&](QWidget* setup) -> std::string {
    auto* box = findControl<QCheckBox>(setup, "autoBaudChkBox");
    if (!box) return "the window has no automatic search box";
    // A click toggles the box, so it is made only when the box differs from `on`. Closing the
    // window stores the setting either way.
    if (box->isChecked() != on) box->click();
    return {};
  });
  if (!failure.empty()) return failure;
  if (shellTables().autoBaudSearch != on) return std::string("the search is still ") + (on ? "off" : "on");
  return {};
}

bool trigger(QWidget* window, const char* control) {
  if (!window) return false;
  auto* action = findControl<QAction>(window, control);
  if (!action) return false;
  action->trigger();
  letEventsRun();
  return true;
}

// True means that the button was found, not that it did anything: Qt ignores click() on a disabled
// button. A null window is accepted and gives false, so callers can pass the result of a window
// lookup straight in.
bool click(QWidget* window, const char* control) {
  if (!window) return false;
  auto* button = findControl<QAbstractButton>(window, control);
  if (!button) return false;
  button->click();
  letEventsRun();
  return true;
}

// The order is that of the manager's window: folder, option, file, RUN. An empty result says only
// that Start was clicked; whether the import succeeded is for the caller to check.
std::string importThroughTheDatabaseManager(const std::string& folder, const std::string& file, const char* option,
                                            const char* importWindow, const std::function<void()>& beforeStart) {
  if (!trigger(windows().find(ui::kMainMenuWindow), "mainDatabase")) return "no Database item";
  auto* manager = dynamic_cast<ui::Ujofrmdb*>(windows().find(ui::Ujofrmdb::kWindowName));
  if (!manager) return "the database manager did not open";
  manager->showFolder(folder);  // the folder clicked in its tree
  if (!trigger(manager, option)) return std::string("no ") + option;
  if (!file.empty()) {
    auto* list = ui::findControl<QListWidget>(manager, "File1");
    const auto items = list ? list->findItems(QString::fromStdString(file), Qt::MatchExactly) : QList<QListWidgetItem*>{};
    // Exactly one match is required, so a missing list, a missing file and a doubled name all stop
    // the road before RUN.
    if (items.size() != 1) return file + " is not in the file list";
    list->setCurrentItem(items.front());
  }
  if (!click(manager, "cmdOk")) return "no RUN button";
  letEventsRun();
  QWidget* window = windows().find(importWindow);
  // A window can be loaded without being shown, so being in the registry is not enough.
  if (!window || !window->isVisible()) return std::string("the window ") + importWindow + " did not open";
  if (beforeStart) beforeStart();
  return click(window, "ImpCmd") ? "" : "no Start button";
}

QWidget* openOfficeManager() {
  if (!click(windows().find(ui::kMainMenuWindow), "SSCommand1")) return nullptr;
  if (!click(windows().find("OfficeMenuFrm"), "BtTest")) return nullptr;
  letEventsRun();
  return windows().find(ui::kOfficeManagerWindow);
}

QWidget* openTestMenuOnAid(const RoadOffice& office) {
  if (!click(windows().find(ui::kMainMenuWindow), "SSCommand2")) return nullptr;
  QWidget* menu = windows().find("frmujotest");
  if (!menu) return nullptr;
  auto& state = navigator::testMenuState();
  // Aids stand on level 2 of their outline and are found by their database key; a negative row
  // means not listed.
  int row = state.aidOutline.find(2, office.aid);
  // An aid of a client the menu does not stand on: that client's row first.
  if (row < 0 && openTestMenuOnClient(office)) row = state.aidOutline.find(2, office.aid);
  if (row < 0) return nullptr;
  state.aidOutline.select(row);
  return menu;
}

bool newAidTest(int launcherItem) {
  navigator::runTestMenuCommand("new", 1);
  letEventsRun();
  auto* launcher = dynamic_cast<ui::LauncherWindow*>(windows().find("HitTest2"));
  if (!launcher) return false;
  // The launcher's handler is called directly with the item's number, counted from 1. True tells
  // that the launcher was there, not that a test window opened.
  launcher->TestOptions(launcherItem);
  letEventsRun();
  return true;
}

QWidget* openControlPanelOnNewAidTest() {
  navigator::runTestMenuCommand("new", 1);
  letEventsRun();
  if (!trigger(windows().find("HitTest2"), "mnuControlPanel")) return nullptr;
  return windows().find("CPanelMDI");
}

// Visits every slot of the nested session arrays. A comparison adds 1 for a slot whose crvState is
// not 0, so three such slots give 3 and an untouched session gives 0.
int dslCurvesMeasured() {
  int n = 0;
  for (const auto& ear : fittingState().DSLMeasuredCurves)
    for (const auto& place : ear)
      for (const auto& level : place)
        for (const DSLMeasuredCurve& curve : level) n += curve.crvState != 0;
  return n;
}

int nalCurvesMeasured() {
  int n = 0;
  for (const auto& ear : fittingState().NALMeasuredCurves)
    for (const auto& kind : ear)
      for (const auto& level : kind)
        for (const NALMeasuredCurve& curve : level) n += curve.crvState != 0;
  return n;
}

QWidget* openTestMenuOnClient(const RoadOffice& office) {
  if (!click(windows().find(ui::kMainMenuWindow), "SSCommand2")) return nullptr;
  QWidget* menu = windows().find("frmujotest");
  if (!menu) return nullptr;
  auto& state = navigator::testMenuState();
  const int row = state.clientOutline.find(2, office.client);
  if (row < 0) return nullptr;
  // Selecting the row is not enough here: the "open" command that follows acts on the selected
  // row. Its argument 0 stands for the clients tab, as 1 does for the aid tab.
  state.clientOutline.select(row);
  navigator::runTestMenuCommand("open", 0);
  letEventsRun();
  return menu;
}

bool newClientTest(const char* item) {
  navigator::runTestMenuCommand("new", 0);
  letEventsRun();
  // If New did not bring up its window, the lookup gives null and `trigger` answers false.
  return trigger(windows().find("NewCliTestFrm"), item);
}

bool openStoredClientTest(std::int64_t test) {
  auto& state = navigator::testMenuState();
  // A client's aids and tests share the level; the test's line says so.
  int row = -1;
  for (int i = 0; i < state.clientOutline.count() && row < 0; ++i) {
    const navigator::OutlineLine line = state.clientOutline.line(i);
    // The key alone could pick the wrong row, since an aid and a test may carry the same number:
    // with key 5 on both, only the line whose text begins with "TEST" is taken. The loop ends at
    // the first match.
    if (line.level == 3 && line.key == test && line.text.rfind("TEST", 0) == 0) row = i;
  }
  if (row < 0) return false;
  state.clientOutline.select(row);
  navigator::runTestMenuCommand("open", 0);
  navigator::runTestMenuCommand("open", 0);
  letEventsRun();
  return true;
}

bool openStoredAidTest(std::int64_t test) {
  auto& state = navigator::testMenuState();
  // Here the level and the key are enough to find the test, so the line's text is not looked at,
  // unlike on the clients tab.
  const int row = state.aidOutline.find(3, test);
  if (row < 0) return false;
  state.aidOutline.select(row);
  navigator::runTestMenuCommand("open", 1);
  navigator::runTestMenuCommand("open", 1);
  letEventsRun();
  return true;
}

// `done` is asked before the clock, so a condition that already holds succeeds without running any
// events, even with 0 seconds. The steady clock keeps the limit right when the system time
// changes. One slow event handler can still carry the wait past its limit.
bool waitUntil(const std::function<bool()>& done, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // The 20 is an upper limit in milliseconds for one pass, not a pause: with nothing queued the
    // call returns at once and `done` is asked again.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// `key` is bound to the query's placeholder, so `sql` needs exactly one "?" and should give a
// single number.
long long countRows(const std::string& sql, std::int64_t key) {
  return db::currentDatabase()->scalar(sql, {key}).asInteger();
}

// `failure` is written only when 0 is returned; on success it keeps what the caller had in it.
// Each step is checked by its effect on the program's state, so the message names the first step
// that went wrong.
std::int64_t runWindowIKindRoad(const RoadOffice& office, int launcherItem, int kind, std::string& failure) {
  if (!openTestMenuOnAid(office)) {
    failure = "the test menu did not open on the aid";
    return 0;
  }
  // Window I comes up for an ACIC test; the ANSI item then makes the
  // program's test kind its own, which window I's commands follow.
  if (!newAidTest(5) || !windows().find("ujoansi2")) {
    failure = "window I did not open";
    return 0;
  }
  if (!newAidTest(launcherItem)) {
    failure = "the launcher did not open again";
    return 0;
  }
  // Checked before anything is captured, because a launcher item that did not change the kind
  // would otherwise store a valid test of the wrong kind.
  if (couplerTestState().testState != kind) {
    failure = "the test kind is " + std::to_string(couplerTestState().testState) + ", not " + std::to_string(kind);
    return 0;
  }
  QWidget* window = windows().find("ujoansi2");
  // The menu item being there does not prove a capture, so the program's own flag is asked as
  // well.
  if (!trigger(window, "mnuGet") || !couplerTestState().testCapturedFlag) {
    failure = "Get Current Test captured nothing";
    return 0;
  }
  if (!trigger(window, "mnuSave")) {
    failure = "window I has no Save";
    return 0;
  }
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  // The code held in memory could be left from an earlier test, so the database must also show one
  // row with that code and this kind. For the ANSI 96 road that is TstTypeNo = 6.
  if (test <= 0 || countRows("SELECT COUNT(*) FROM Test WHERE TstCode = ? AND TstTypeNo = " + std::to_string(kind),
                             test) != 1) {
    failure = "no test of kind " + std::to_string(kind) + " was stored";
    return 0;
  }
  return test;
}

// "Last" means the highest TstCode. MAX over no rows gives a null value, for which the default 0
// is supplied.
std::int64_t lastFittingTestOf(const RoadOffice& office) {
  return db::currentDatabase()
      ->scalar("SELECT MAX(TstCode) FROM Test WHERE CliCode = ? AND TstTypeNo = 15", {office.client})
      .asInteger(0);
}

// The ORDER BY gives the levels their frequency order, so callers can compare them by position. A
// test without such a curve gives an empty list, not an error.
std::vector<double> storedRightEarInputLevels(std::int64_t test, int dataType) {
  std::vector<double> levels;
  for (const jet::Row& r : db::currentDatabase()->query(
           "SELECT d.DSLInputVal FROM DSLTest s JOIN DSLTestData t ON t.DSLTstCode = s.DSLTstCode "
           "JOIN DSLData d ON d.DSLDataCode = t.DSLDataCode WHERE s.TstCode = ? AND s.DSLDataEar = 1 "
           "AND t.DSLDataType = ? AND t.crvMeasTEST = 0 ORDER BY d.DSLXDataVal",
           {test, dataType}))
    levels.push_back(r["DSLInputVal"].asReal());
  return levels;
}

void freshTestMenuAndLink() {
  navigator::testMenuState() = navigator::TestMenuState{};
  // Ports 0 to 8 are closed before the link state is replaced, while the state left by the earlier
  // road is still in place.
  for (int port = 0; port < 9; ++port) closeInstrumentPort(port);
  linkState() = LinkState{};
}

std::int64_t runAnsi96Road(const RoadOffice& office, std::string& failure) {
  return runWindowIKindRoad(office, 4, 6, failure);
}

namespace {

// A walk that has not ended long after its usual time says where it stands
// before ctest's limit ends it unseen: every thread's stack, read by gdb
// where the machine has it, then the program ends with status 3. The walks
// take seconds, at most a minute and a half under the sanitizers.
class HangReport {
 public:
  explicit HangReport(const char* name) : name_(name), watcher_([this] { watch(); }) {}
  ~HangReport() {
    {
      // The flag is set under the mutex; otherwise the watcher could test it, miss the
      // notification and sleep on to its limit, with join() waiting all that time.
      std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    changed_.notify_all();
    watcher_.join();
  }

 private:
  void watch() {
    constexpr auto limit = std::chrono::seconds(240);
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns true as soon as the walk has ended, which is the usual way out. Past this line the
    // lock stays held, so a walk that ends during the report waits in the destructor and the
    // program still exits with status 3.
    if (changed_.wait_for(lock, limit, [this] { return ended_; })) return;
    std::cerr << name_ << ": the walk has not ended after " << limit.count() << " s; its threads stand at:" << std::endl;
    // Taken before the fork, since in the child getpid() would name the child and gdb must attach
    // to this process.
    const std::string self = std::to_string(::getpid());
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    // The child only redirects gdb's output to the standard error and becomes gdb; if gdb cannot
    // be run it leaves with 127. The prctl call lets it attach where the kernel limits tracing to
    // a process's own descendants.
    const pid_t reader = ::fork();
    if (reader == 0) {
      ::dup2(STDERR_FILENO, STDOUT_FILENO);
      ::execlp("gdb", "gdb", "-p", self.c_str(), "-batch", "-nx", "-ex", "thread apply all bt", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // This process has to stay alive while gdb reads its stacks. A failed fork gives -1 and skips
    // the wait. The exit that follows runs no destructors, which could block on the stuck threads.
    if (reader > 0) ::waitpid(reader, nullptr, 0);
    ::_exit(3);
  }

  // Only the pointer is kept, so the text must outlive this object.
  const char* name_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ended_ = false;
  // Declared last because members are built in this order: the thread starts in the constructor
  // and uses the mutex, the condition and the flag at once.
  std::thread watcher_;
};

}  // namespace

int runWalkingProgram(int argc, char** argv, const char* name,
                      const std::function<std::string(ScriptedMessageBoxes&)>& walk) {
  // Built before the application and so destroyed after it, which puts a hang in start-up or
  // shutdown under the time limit too.
  HangReport hang(name);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  std::string failure;
  {
    // The inner block ends the scripted answers while the application still exists.
    ScriptedMessageBoxes boxes;
    failure = walk(boxes);
  }
  if (failure.empty()) return 0;
  std::cerr << name << ": " << failure << std::endl;
  return 1;
}

std::string startWalk(const std::string& prefix, std::string& folder, RoadOffice& office) {
  folder = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so `folder` then holds the real name: "road-XXXXXX"
  // might become "road-a1B2c3".
  if (!::mkdtemp(folder.data())) return "no program folder could be made";
  for (int n = 1; n <= 9; ++n)
    ::setenv(("TOVREX_COM" + std::to_string(n)).c_str(), (folder + "/no-instrument").c_str(), 1);
  // `folder` is already set when a later step fails, so the caller can still hand it to closeWalk.
  std::string failure = prepareProgramFolder(folder, office);
  if (failure.empty()) failure = startAtTheMainMenu();
  return failure;
}

void closeWalk(const std::string& folder) {
  ui::windows().unloadAll();
  // Lets the unloaded windows finish their queued work and deletion before the folder disappears
  // under them.
  letEventsRun();
  std::error_code ec;
  // With an error code, remove_all does not throw; a folder that cannot be removed does not turn a
  // finished walk into a failure.
  std::filesystem::remove_all(folder, ec);
}

}  // namespace orvalis::roads
