// The assembled program as a person meets it, for the instrument roads: the
// registrations main() makes, a program folder laid out as a first start
// lays it out, one client with one hearing aid in the office database, and
// the program started at its main menu. Each road then goes from the main
// menu to the test menu and on as a person clicks.
//
// Used by the road tests and by orvalis-road-check, which takes a road
// offscreen against an instrument started outside (run-with-orvalis.sh --check).
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orvalis {
class ScriptedMessageBoxes;
}

namespace orvalis::roads {

struct RoadOffice {
  std::int64_t client = 0;
  std::int64_t aid = 0;
};

// A brand-new program folder keeps the analyzer and the audiometer on COM2
// (the settings defaults); the README points TOVREX_COM2 at an instrument.
inline constexpr int kFreshFolderCom = 2;

// Lays out `folder` as the program folder (ORVALIS_HOME) and puts one client
// with one aid in its database. No setting is written: the first start writes
// the defaults, as on a person's first day. Empty on success, else what went
// wrong.
std::string prepareProgramFolder(const std::filesystem::path& folder, RoadOffice& office);

// The same with an empty office, as a person's first day finds it: no client,
// no aid.
std::string prepareEmptyProgramFolder(const std::filesystem::path& folder);

// main()'s registrations and start-up, ending at the main menu.
std::string startAtTheMainMenu();

// The instrument ports as a person changes them: from the main menu,
// Settings > Communication > "YARVIX Communication Setup", the device's port
// list (0 analyzer, 1 audiometer) set to "COM Port - `com`", and the window
// closed, which stores it. Empty on success, else what went wrong.
std::string choosePortInCommunicationSetup(int device, int com);
// The same window's "Enable Auto COM Port and Baud Rate search" box ticked
// (`on`) or cleared, and the window closed. Empty on success.
std::string setAutoSearchInCommunicationSetup(bool on);

// The main menu's Database, the database manager on `folder` (as clicked
// in its tree), the option whose menu item is `option`, `file` chosen in
// its file list when given, RUN, then the import window `importWindow`'s
// Start; `beforeStart` runs just before that click. Empty when Start was
// clicked, else what went wrong.
std::string importThroughTheDatabaseManager(const std::string& folder, const std::string& file, const char* option,
                                            const char* importWindow, const std::function<void()>& beforeStart = {});

// The main menu's Data Entry, then the Office Manager: its window, or null.
QWidget* openOfficeManager();

// The main menu's Test button, then the aid's row (after its client's row,
// when the menu stands on another client): the test menu on the aid.
QWidget* openTestMenuOnAid(const RoadOffice& office);
// The test menu's New on the aid tab, then the launcher's item (1 based, as
// its list shows them).
bool newAidTest(int launcherItem);
// The test menu's New on the aid tab, then the launcher's Control Panel
// command: the control panel's frame, or null.
QWidget* openControlPanelOnNewAidTest();
// How many measured curves the fitting session holds, of either method.
int dslCurvesMeasured();
int nalCurvesMeasured();

// Keys typed into a control, as the keyboard sends them ("\r" is Return).
void typeKeys(QWidget* target, const QString& keys);

// A new fitting test of the client from the test menu, on the window's
// screen `screen` (1 based, as its list shows them): the fitting window, or null.
QWidget* newFittingTestOnScreen(const RoadOffice& office, int screen);
// A new fitting test of the client from the test menu, and its Get RECD:
// the RECD window, or null.
QWidget* openRecdOfANewFittingTest(const RoadOffice& office);

// The operator's run of a fitting measurement: START pressed, and STOP as
// soon as `stopNow` holds while the run goes on; waits (up to two minutes,
// the instrument answers in real time) until the run has ended. Whether it ended.
bool measureUntil(QWidget* startButton, const std::function<bool()>& stopNow);

// Air-conduction thresholds of both ears typed into the audiogram window's
// grids, one frequency row after the other; false when a grid is missing.
bool typeThresholdsOfBothEars(QWidget* audiogram);
// The audiogram window's curves page chosen, as the operator does before
// looking or printing; false when a control is missing or an ear's air
// threshold, typed into its grid, is not ticked there to be shown.
bool showEachEarsAirThreshold(QWidget* audiogram);

// Lets the program's queued work run, as the event loop does between clicks.
void letEventsRun();

// The modal window named `name` that `open` puts up, worked in by `work`
// from inside its own loop as soon as it shows, as a person works in it.
// Whether it came up.
bool inModalWindow(const char* name, const std::function<void()>& open, const std::function<void(QWidget*)>& work);
// The window's print command `print`, its print options answered by their
// Print button once `choose` has ticked what it likes. Whether they came up.
bool printThroughTheOptions(QWidget* window, const char* print,
                            const std::function<void(QWidget* options)>& choose = {});

// Triggers a window's menu item or tool button by its control name.
bool trigger(QWidget* window, const char* control);
bool click(QWidget* window, const char* control);

// The ANSI S3.22-1996 road: the coupler window I (opened for an ACIC test),
// the ANSI 96 launcher item that makes the program's test kind ANSI
// S3.22-1996, window I's Get Current Test and Save. The stored test's code,
// or 0 with `failure` saying why.
std::int64_t runAnsi96Road(const RoadOffice& office, std::string& failure);
// The same road for another ANSI kind: the launcher item that sets it (2
// ANSI S3.22-1987, 4 ANSI S3.22-1996) and the kind stored.
std::int64_t runWindowIKindRoad(const RoadOffice& office, int launcherItem, int kind, std::string& failure);

// The main menu's Test button, then the client's row on the clients tab.
QWidget* openTestMenuOnClient(const RoadOffice& office);
// The clients tab's New, then the client tests window's item ("mnuAudio",
// "mnuDSL").
bool newClientTest(const char* item);
// Opens a stored test of the client from the clients tab.
bool openStoredClientTest(std::int64_t test);

// Opens a stored test of the aid from the test menu: its row, then Open,
// as a person double-clicks it. False when the row is not there.
bool openStoredAidTest(std::int64_t test);

// Lets events run until `done` holds or about `seconds` have passed (the
// instruments answer in real time). Whether it held.
bool waitUntil(const std::function<bool()>& done, int seconds = 60);

// How many rows a query counts in the current office database.
long long countRows(const std::string& sql, std::int64_t key);

// The fitting test stored last for the office's client; 0 when there is none.
std::int64_t lastFittingTestOf(const RoadOffice& office);

// The input levels stored with a measured curve (its data type) of the right
// ear in a fitting test, in frequency order.
std::vector<double> storedRightEarInputLevels(std::int64_t test, int dataType);

// The test menu and the analyzer link as a process just started has them: no
// test menu position, no port open, left from an earlier road.
void freshTestMenuAndLink();

// The main of a program that walks the assembled program by itself on an X
// display of a test's own: the application stays up between windows, the
// boxes are answered by script, and a failure `walk` returns goes to the
// standard error under the program's name, with exit status 1.
int runWalkingProgram(int argc, char** argv, const char* name,
                      const std::function<std::string(ScriptedMessageBoxes&)>& walk);

// A walk's start: a program folder of its own under the temporary folder
// (`folder`, named from `prefix`), laid out with `office`, no instrument on
// any port (a window that looks for one is told at once), and the program at
// its main menu. Returns what failed, or nothing.
std::string startWalk(const std::string& prefix, std::string& folder, RoadOffice& office);

// At a walk's end: every window closed and the program folder it laid out
// removed.
void closeWalk(const std::string& folder);

}  // namespace orvalis::roads
