// The run state of the older-program import: the source folder, the cancel
// flag, the log, the eight counters and the window the run reports to. One
// instance for the program, as the import window and every row import share it.
// The rows handed from the run to the row imports are here too.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/SameStoredTest.h"
#include "import/common/ExistingAids.h"
#include "import/common/ExistingClients.h"
#include "import/common/ImportLog.h"
#include "import/common/ImportReporting.h"
#include "import/common/StepProgress.h"

namespace orvalis::jet {
class Connection;
class FastCommits;
}  // namespace orvalis::jet

namespace orvalis::import {

// What the run needs of its window. The window implements it; tests use a
// small fake. Every call may be left out when no window is attached.
// The window also shows the step before a run (StepProgressShown).
class ImportWindowPort : public StepProgressShown {
 public:
  virtual ~ImportWindowPort() = default;
  // The eight counters in the order of the window's counter panels.
  virtual void showImportCounts(const std::array<int, 8>& counts) = 0;
  virtual void setImportTitle(const std::string& text) = 0;
  // "Cancel" and the exit button disabled while running; "Start" after.
  virtual void showRunning(bool running) = 0;
  virtual void setBusyPointer(bool busy) = 0;
  // Lets the window handle pending input (a click on Cancel).
  virtual void processEvents() = 0;
  // Index 0 to 3 of the first chosen policy option, -1 when none is chosen.
  virtual int chosenPolicyOption() = 0;
  // How long, in milliseconds, the run may work without letting the window
  // handle input; 0 asks for a turn between every two units. The run
  // commits what it has done before each turn.
  virtual std::int64_t msBetweenInput() const { return 0; }
};

// The texts of one old Client row, each "" when the value is empty or null.
struct OldClientRow {
  std::string CCode, name, Addr1, Addr2, Addr3, Addr4, phone, note1, Note2, Note3, Note4;
};

// The texts of one old Instrs row.
struct OldInstrsRow {
  std::string model, Serial, Type, ear, Battery, Comment1, Comment2, CCode, ACode, Unused;
};


struct OrvadosImportState {
  std::string importSourceDir;
  std::int16_t importCancelFlag = 0;  // -1 asks the run to stop
  std::string importLogPath;
  int importExistingPolicy = kAddAsNew;

  int impClientCount = 0;
  int impAidModelCount = 0;
  int impAidCount = 0;
  int impAudTestCount = 0;
  int impAidTestCount = 0;
  int impErrorCount = 0;
  int impExistClientCount = 0;
  int impExistAidCount = 0;

  bool running = false;
  ImportWindowPort* window = nullptr;
  // The office database while a run writes it, and the run's commits.
  jet::Connection* office = nullptr;
  jet::FastCommits* fast = nullptr;
  ImportLog log;
  // The old client code of the unit in hand (the client, or the aid's
  // owner), named in the log entries about its values.
  std::string oldClientOfUnit;
  // The key of the first test the unit in hand may add: tests with lower
  // keys were in the office before it; and those tests, looked up by their
  // owner, kind, date and time (beginTestsOfUnit sets both; the run lets go
  // of them before the office).
  std::int64_t firstTestOfUnit = 0;
  std::shared_ptr<db::StoredTestGroups> testsBeforeUnit;
  // The person's answers about audiograms an earlier run copied that the
  // old folder holds changed, for the client unit in hand: by the old
  // audiogram code, whether the change is taken. Asked before the unit.
  std::map<std::string, bool> changesTaken;
  // The audiogram levels this run stored as read that stand past the
  // audiogram's scale, each named for the closing box (the log names them
  // with their client as they are stored).
  std::vector<std::string> levelsPastScale;
  // Old audiograms no link names, each of which the person said is an
  // audiogram of its day the client here holds that no link names either
  // (copied before copies were linked), changed since: by the old
  // audiogram code, the test here, changed in place. Asked before the unit.
  std::map<std::string, std::int64_t> copiedBeforeLinks;
  // Missing or damaged old files already reported in this run: each is
  // reported once, not for every row that would have read it.
  std::set<std::string> reportedFileFaults;
  // Office clients that stand for an old row with neither name nor code in
  // this run, found or added: another such row is another client.
  std::set<std::int64_t> namelessClientsFound;
  // The office client each old client code read in this run went to, found
  // or added; 0 for one read and not imported (left out by the rule,
  // stopped, failed, rolled back with its slice). Its aids go to that
  // client, or stay out with it. Codes are compared as the old tables
  // compare them (jet::dbaseTextKey): "c7 " is "C7".
  bool readOldClient(const std::string& code);  // true for the first row of the code
  void oldClientWentTo(const std::string& code, std::int64_t office);
  std::optional<std::int64_t> oldClientWent(const std::string& code) const;  // none when not read
  // The office aids found or added for old aids in this run: each stands
  // for one old aid.
  TakenAids aidsOfRun;

  void resetCounters();
  // Forgets what the last run read, found and was told.
  void resetRun();
  // The counters as they were before a unit that is taken back; its errors
  // stay counted.
  void restoreCounters(const std::array<int, 8>& before);
  // In the order of the window's counter panels (ImpLbl index).
  std::array<int, 8> counters() const;

 private:
  std::map<std::string, std::int64_t> oldClientsRead_;
};

OrvadosImportState& orvadosImport();

// The captions of the counter labels, in ImpLbl index order.
extern const std::array<const char*, 8> kCounterCaptions;

// The log file of the import: the program folder + "ImportOrvadosDB.txt".
std::string orvadosImportLogPath();

void closeOrvadosImportLog();
// One entry: the line "* * *", then the text, each ended by CR LF. While
// units are open the entry is held with their others and written with
// them, in one write, once they have committed.
void writeOrvadosImportLog(const std::string& text);
// A place among the entries held for the open unit, with the error count
// then: what the import of a test logged can be taken back to it when the
// test turns out to be one the office already holds.
struct HeldLogMark {
  std::size_t entries = 0;
  int errors = 0;
};
HeldLogMark markHeldImportLog();
void rewindHeldImportLog(const HeldLogMark& mark);
// Writes the entries held for the units just committed. The run calls it
// after each commit, so that the log never names a row the office file
// lacks, even when the program is killed just before a commit.
void writeHeldImportLogEntries();
// The counters to the window and the text to its title line; an empty text
// says the run is importing the source folder.
void showImportProgress(const std::string& text);
// Lets the window handle pending input, but never inside an open unit
// transaction on the shared connection; first writes the log entries of
// the unit just ended.
void yieldToWindow();

// The run's log and error counter. A missing or damaged old file is
// reported once a run, not for every row that would have read it.
class OrvadosErrorLog : public ImportErrorLog {
 public:
  void write(const std::string& text) override;
  void countError() override;
  bool reportsNow(const ImportError& error) override;
  void stopRun() override;
};
void setImportRunning();
void setImportStopped();

}  // namespace orvalis::import
