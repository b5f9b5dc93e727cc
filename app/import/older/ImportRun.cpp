#include "import/older/ImportRun.h"

#include "import/common/ImportClosing.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "import/older/AidTestImport.h"
#include "import/older/AudiogramImport.h"
#include "import/older/ClientImport.h"
#include "import/older/HearingAidImport.h"
#include "import/older/ImportSteps.h"
#include "import/older/OrvadosImportState.h"
#include "jet/ConnectionRegistry.h"
#include "jet/DbaseFolder.h"
#include "jet/FastCommits.h"
#include "jet/Transaction.h"
#include "shell/Clock.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis::import {

namespace {

OldClientRow readClientRow(const jet::Row& row) {
  return {oldText(row, "CCode"), oldText(row, "name"),  oldText(row, "Addr1"), oldText(row, "Addr2"),
          oldText(row, "Addr3"), oldText(row, "Addr4"), oldText(row, "phone"), oldText(row, "note1"),
          oldText(row, "Note2"), oldText(row, "Note3"), oldText(row, "Note4")};
}

OldInstrsRow readInstrsRow(const jet::Row& row) {
  return {oldText(row, "model"),    oldText(row, "Serial"),   oldText(row, "Type"),  oldText(row, "ear"),
          oldText(row, "Battery"),  oldText(row, "Comment1"), oldText(row, "Comment2"),
          oldText(row, "CCode"),    oldText(row, "ACode"),    oldText(row, "Unused")};
}

// Without a window to answer to, units are committed together for at most
// this long: a commit for each unit would be a third of a large run.
constexpr std::int64_t kUnattendedGroupMs = 100;

// The units of a run (a client or an aid with everything of it), committed
// several at a time. Each unit is a savepoint of the group's transaction, so
// a unit that fails is taken back alone and a unit is always stored whole.
// The group commits before the window gets its turn (another window's save
// never joins it), at the end of each phase, and when it has lasted as long
// as the window may wait; a window that wants a turn between every two
// units gets one commit per unit. The group's log entries are written just
// before its commit: a run killed between the two leaves the log naming
// the group's units although the office file lacks them, never the other
// way round.
class UnitGroup {
 public:
  explicit UnitGroup(jet::Connection& office) : office_(office) {}
  ~UnitGroup() {
    if (open_) commit();
  }
  UnitGroup(const UnitGroup&) = delete;
  UnitGroup& operator=(const UnitGroup&) = delete;

  // Between two units: commits when the group is due and lets the window
  // handle its input (a click on Cancel).
  void betweenUnits() {
    if (open_ && programClock().ticksMs() - started_ < limitMs()) return;
    commit();
    yieldToWindow();
  }
  // Opens the group's transaction when none is open; the unit's own
  // savepoint follows.
  void beginUnit() {
    if (open_) return;
    open_.emplace(office_);
    started_ = programClock().ticksMs();
  }
  // A unit stored in the group, named for the report should the group's
  // commit fail.
  void unitDone(std::string what) { units_.push_back(std::move(what)); }

  void commit() {
    writeHeldImportLogEntries();
    if (!open_) return;
    try {
      open_->commit();
    } catch (const std::exception& e) {
      const ImportError error = importErrorOf(e);
      for (const std::string& what : units_)
        reportError(error, {}, ". " + what + " was rolled back and is not imported.");
    }
    open_.reset();
    units_.clear();
    writeHeldImportLogEntries();
  }

 private:
  std::int64_t limitMs() const {
    const auto* window = orvadosImport().window;
    return window ? window->msBetweenInput() : kUnattendedGroupMs;
  }

  jet::Connection& office_;
  std::optional<jet::Transaction> open_;
  std::int64_t started_ = 0;
  std::vector<std::string> units_;
};

void clientPhase(jet::DbaseFolder& old, jet::Connection& office) {
  auto& state = orvadosImport();
  std::shared_ptr<const jet::DbaseTable> clients;
  try {
    office.tableInfo("Client");
    clients = old.table("Client");
  } catch (const std::exception& e) {
    reportError(importErrorOf(e));
    return;
  }
  if (clients->rows().empty()) return;
  UnitGroup group(office);
  for (const jet::Row& row : clients->rows()) {
    group.betweenUnits();  // a Cancel clicked now stops before this client
    if (state.importCancelFlag == -1) break;
    const OldClientRow client = readClientRow(row);
    if (client.name.find_first_not_of(' ') == std::string::npos) continue;
    try {
      group.beginUnit();
      jet::Transaction unit(office);
      reportLostNotes(*clients, row, "Orvados Client Code: " + client.CCode + ". Name: " + client.name);
      const std::int64_t code = importOldClient(office, client);
      if (code > -2) importOldAudiograms(old, office, code, client.CCode);
      unit.commit();
      group.unitDone("The client '" + client.name + "' (Orvados Client Code: " + client.CCode + ")");
    } catch (const std::exception& e) {
      reportError(importErrorOf(e));
    }
  }
}

void aidPhase(jet::DbaseFolder& old, jet::Connection& office) {
  auto& state = orvadosImport();
  std::shared_ptr<const jet::DbaseTable> aids;
  try {
    office.tableInfo("HearingAid");
    office.tableInfo("CliAid");
    aids = old.table("Instrs");
  } catch (const std::exception& e) {
    reportError(importErrorOf(e));
    return;
  }
  if (aids->rows().empty()) return;
  UnitGroup group(office);
  for (const jet::Row& row : aids->rows()) {
    group.betweenUnits();  // a Cancel clicked now stops before this aid
    if (state.importCancelFlag != 0) break;
    const OldInstrsRow aid = readInstrsRow(row);
    try {
      group.beginUnit();
      jet::Transaction unit(office);
      reportLostNotes(*aids, row, "Orvados Aid Code: " + aid.ACode + " Orvados Aid Model: " + aid.model);
      const std::int64_t code = importOldHearingAid(office, old, aid);
      if (code > 0)
        importOldAidTests(old, office, code, aid.ACode);
      else
        logAidTestsNotImported(old, aid.ACode);
      unit.commit();
      group.unitDone("The hearing aid '" + aid.model + ": " + aid.Serial + "' (Orvados Aid Code: " + aid.ACode + ")");
    } catch (const std::exception& e) {
      reportError(importErrorOf(e));
    }
  }
}

void writeClosingEntries() {
  auto& state = orvadosImport();
  const auto counts = state.counters();
  for (std::size_t i = 0; i < counts.size(); ++i)
    writeOrvadosImportLog(std::string(kCounterCaptions[i]) + " " + std::to_string(counts[i]));
  writeOrvadosImportLog("Finish - Import Operation is Finished. Date: " + today() + ". Time: " + timeOfDay() + ".");
  for (int i = 0; i < 3; ++i) writeOrvadosImportLog(std::string(54, '-'));
  writeOrvadosImportLog("    -    ");
}

}  // namespace

std::string importQuestionText() {
  return std::string("Do you want to proceed with importing the Orvados database into the current Orvalis database?") +
         "This operation and all the changes made in the Orvalis database will be recorded in the log file: '" +
         orvadosImportLogPath() + "'. " + "Stop this Operation by clicking the 'CANCEL' button.";
}

void ImportOrvadosDatabase(const std::string& sourceDir) {
  auto& state = orvadosImport();
  if (state.window) state.window->setBusyPointer(true);
  OrvadosErrorLog errorLog;
  setRunningImportLog(&errorLog);
  struct LogWithdrawn {
    ~LogWithdrawn() { setRunningImportLog(nullptr); }
  } withdrawn;
  state.resetCounters();
  state.reportedFileFaults.clear();
  state.importSourceDir = sourceDir;
  state.importLogPath = orvadosImportLogPath();
  openOrvadosImportLog();

  writeOrvadosImportLog("     *     ");
  for (int i = 0; i < 3; ++i) writeOrvadosImportLog(std::string(43, '*'));
  writeOrvadosImportLog("NEW Orvados Database Import Operation. Date: " + today() + ". Time: " + timeOfDay() + ".");
  const std::string currentPath = shellState().currentDatabasePath;
  writeOrvadosImportLog("From: " + sourceDir + " (Orvados Database) - To: " + currentPath +
                        ". (The current Orvalis Database) ");
  writeOrvadosImportLog(" *     *    * ");

  setImportRunning();
  yieldToWindow();
  showImportProgress("Preparing To Import Orvados Database: " + sourceDir + "...");

  std::shared_ptr<jet::DbaseFolder> old;
  std::shared_ptr<jet::Connection> office;
  try {
    old = jet::DbaseFolder::open(sourceDir);
    office = jet::ConnectionRegistry::shared(currentPath);
  } catch (const std::exception& e) {
    const ImportError error = importErrorOf(e);
    ++state.impErrorCount;
    writeOrvadosImportLog(std::string("An error occured before Starting to") + " Import the Orvados database. Error No: " +
                          std::to_string(error.number) + ". " + error.description);
    writeClosingEntries();
    setImportStopped();
    showImportProgress("The Import operation is interrupted and terminated with an error...");
    if (state.window) state.window->setBusyPointer(false);
    messageBox("An error occured before Starting to Import the Orvados database. " + error.description +
                   " Error No: " + std::to_string(error.number),
               BoxButtons::OK);
    closeOrvadosImportLog();
    return;
  }

  state.office = office.get();
  {
    jet::FastCommits fast(*office);  // one disk wait per unit would be most of the run
    clientPhase(*old, *office);
    aidPhase(*old, *office);
  }
  state.office = nullptr;

  const bool interrupted = state.importCancelFlag == -1;
  if (interrupted) {
    writeOrvadosImportLog("Finish -  Import Operation is interrupted before it is completed.");
    showImportProgress("The Import operation is interrupted and terminated...");
  } else {
    showImportProgress("The Import operation is completed...");
  }
  const std::string closing =
      importClosingText("Orvados", sourceDir, state.importLogPath, interrupted, state.impErrorCount);
  writeClosingEntries();
  setImportStopped();
  if (state.window) state.window->setBusyPointer(false);
  old.reset();
  office.reset();
  messageBox(closing, BoxButtons::OK | BoxIcon::Exclamation, "Warning!");
  closeOrvadosImportLog();
}

}  // namespace orvalis::import
