#include "import/older/ImportRun.h"

#include "import/common/CommitSlices.h"
#include "import/older/AudiogramImport.h"
#include "import/common/ImportClosing.h"
#include "import/common/OfficeImportMark.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "db/SameStoredTest.h"
#include "import/older/AidTestImport.h"
#include "import/older/AudiogramImport.h"
#include "import/older/ClientImport.h"
#include "import/older/HearingAidImport.h"
#include "import/older/ImportSteps.h"
#include "import/older/OrvadosImportState.h"
#include "jet/ConnectionRegistry.h"
#include "jet/DbaseFolder.h"
#include "jet/FastCommits.h"
#include "jet/SchemaCatalogue.h"
#include "jet/Transaction.h"
#include "shell/Clock.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "textcase/NameCase.h"

namespace orvalis::import {

namespace {

// The texts of an old row: every one goes to a text column of the office,
// so a value the reader could not read as its field's type is kept as it
// was written, and named in `kept`.
class RowTexts {
 public:
  RowTexts(const jet::DbaseTable& table, const jet::Row& row) : table_(table), row_(row) {}
  std::string operator()(const char* field) {
    if (const auto raw = unreadableText(table_, row_, field)) {
      kept.push_back(field);
      return *raw;
    }
    return oldText(row_, field);
  }
  std::vector<std::string> kept;

 private:
  const jet::DbaseTable& table_;
  const jet::Row& row_;
};

OldClientRow readClientRow(RowTexts& text) {
  return {text("CCode"), text("name"),  text("Addr1"), text("Addr2"), text("Addr3"), text("Addr4"),
          text("phone"), text("note1"), text("Note2"), text("Note3"), text("Note4")};
}

bool isEmptyClientRow(const OldClientRow& row) {
  for (const std::string* text : {&row.CCode, &row.name, &row.Addr1, &row.Addr2, &row.Addr3, &row.Addr4, &row.phone,
                                  &row.note1, &row.Note2, &row.Note3, &row.Note4})
    if (text->find_first_not_of(' ') != std::string::npos) return false;
  return true;
}

OldInstrsRow readInstrsRow(RowTexts& text) {
  return {text("model"),    text("Serial"),   text("Type"),  text("ear"),   text("Battery"),
          text("Comment1"), text("Comment2"), text("CCode"), text("ACode"), text("Unused")};
}

// The run's units in slices: the window's turn comes between slices, and
// the log entries of a slice are written just after its commit: a run
// killed between the two leaves the office holding the slice's units
// although the log does not name them yet, never the log naming what the
// office lacks.
SliceRun orvadosSlices() {
  SliceRun run;
  run.sliceMs = [] {
    const auto* window = orvadosImport().window;
    return window ? window->msBetweenInput() : kUnattendedSliceMs;
  };
  run.afterCommit = writeHeldImportLogEntries;
  run.afterRollback = [] { orvadosImport().log.dropHeld(); };
  run.logRoom = [] { return orvadosImport().log.roomForHeld(); };
  run.windowTurn = yieldToWindow;
  run.fast = orvadosImport().fast;
  return run;
}

// Reads the older tables a phase looks up unit by unit, and builds their
// lookups, before the phase's first slice takes the office: read in its
// first unit, a large table would hold the office for seconds while another
// workstation's save waits. A table that cannot be read is left for the
// unit that reads it to report, as it would be without this.
void readAhead(jet::DbaseFolder& old, std::initializer_list<std::pair<const char*, const char*>> lookups) {
  for (const auto& [table, column] : lookups) {
    try {
      (void)old.rowsWhere(table, column, jet::Value());  // nothing equals null: only the lookup is built
    } catch (const std::exception&) {
    }
  }
}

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
  readAhead(old, {{"Aud", "CCode"}, {"AudCrvs", "AudCode"}});
  // Every old client matched with the office's at once, before the first is
  // written: an office client goes to the old client it is most firmly
  // linked to, whatever comes first, and a client this run adds is nobody's
  // match.
  std::vector<OldClientRow> rows;
  for (const jet::Row& row : clients->rows()) {
    RowTexts texts(*clients, row);
    rows.push_back(readClientRow(texts));
  }
  ClientMatches matches;
  try {
    matches = matchOldClients(office, rows, &old);
  } catch (const std::exception& e) {
    reportError(importErrorOf(e));
    return;
  }
  // The questions about weak links come before the first write: none holds
  // the office while it waits for the person.
  if (!askAboutWeakOldClients(office, rows, matches)) {
    state.importCancelFlag = -1;
    writeOrvadosImportLog("You stopped the import before it wrote anything.");
    return;
  }
  CommitSlices slices(office, orvadosSlices());
  std::size_t index = 0;
  for (const jet::Row& row : clients->rows()) {
    const std::int64_t key = static_cast<std::int64_t>(index++);
    slices.betweenUnits();  // a Cancel clicked now stops before this client
    if (state.importCancelFlag == -1) break;
    RowTexts texts(*clients, row);
    const OldClientRow client = readClientRow(texts);
    // A row without a name is still a client (its code, address, notes and
    // audiograms); only a row that holds nothing at all is passed over.
    if (isEmptyClientRow(client) && clients->memoFaultsOf(row).empty()) {
      writeOrvadosImportLog("An empty row of the old Client table is passed over.");
      continue;
    }
    state.oldClientOfUnit = client.CCode;
    const std::string whose = "Orvados Client Code: " + client.CCode + ". Name: " + client.name;
    const auto countersBefore = state.counters();
    // The first row of a code is the one its aids follow, as the aids'
    // owner search reads the old table.
    const bool firstOfCode = state.readOldClient(client.CCode);
    try {
      // Decided before the unit opens: a question under "Prompt what to do"
      // is asked with the slice committed.
      const OldClientPlan plan =
          planOldClient(office, client, matches, key, findOldClient(office, client, matches, key, state.namelessClientsFound),
                        [&slices] { slices.commit(); });
      const bool addedNew = plan.match.existing <= 0 || plan.decision == ExistingClientDecision::AddNew;
      matches.settle(key, addedNew ? 0 : plan.match.existing,
                     addedNew && state.importExistingPolicy == kPromptPolicy);
      // Audiograms an earlier run copied to the client here that the old
      // folder holds changed: each asked about before the unit opens, with
      // the slice committed, then changed in place or kept, never added
      // beside the copy.
      state.changesTaken.clear();
      state.copiedBeforeLinks.clear();
      if (!addedNew && plan.decision == ExistingClientDecision::TestsOnly &&
          !askAboutChangedOldAudiograms(old, office, plan.match.existing, client.CCode, [&slices] { slices.commit(); })) {
        state.importCancelFlag = -1;
        writeOrvadosImportLog("You stopped the import at the client '" + client.name + "' (Orvados Client Code: " +
                              client.CCode + "): nothing of it was imported.");
        break;
      }
      slices.beginUnit();
      jet::Transaction unit(office);
      // The client here taken for the old one may have been deleted by
      // another workstation since it was matched or asked about: nothing of
      // the old client goes under it, nor is its deletion undone.
      if (plan.match.existing > 0 && plan.decision == ExistingClientDecision::TestsOnly)
        refuseUnlessStillAClient(office, plan.match.existing, false, "nothing of the old client was written under it");
      // An old client with nothing here to be when the run matched may have
      // been entered here since: not stored a second time.
      if (plan.match.existing <= 0) matches.refuseWhenEnteredSinceMatched(office, key);
      beginTestsOfUnit(office);
      reportLostNotes(*clients, row, whose);
      const int added = state.impClientCount;
      const std::int64_t code = importOldClient(office, client, plan);
      if (state.impClientCount > added) matches.addedByRun(code);
      // A pair the person confirmed though the two differ is not asked
      // about again by the next import of this client.
      if (!addedNew && (code > 0 || plan.decision == ExistingClientDecision::Skip)) matches.rememberTaken(office, key);
      // Of a client found here nothing of the row is stored.
      if (state.impClientCount > added) reportUnreadableValues(*clients, row, whose, texts.kept);
      if (code > -2) importOldAudiograms(old, office, code, client.CCode);
      CommitSlices::storeUnit(unit);
      if (firstOfCode && code > 0) state.oldClientWentTo(client.CCode, code);
      // Should the slice's commit fail, the client goes as a failed one goes:
      // not counted, and its aids stay out with it.
      slices.unitDone("The client '" + client.name + "' (Orvados Client Code: " + client.CCode + ")",
                      [countersBefore, firstOfCode, oldCode = client.CCode] {
                        auto& state = orvadosImport();
                        state.restoreCounters(countersBefore);
                        if (firstOfCode) state.oldClientWentTo(oldCode, 0);
                      });
    } catch (const std::exception& e) {
      state.restoreCounters(countersBefore);
      reportError(importErrorOf(e), {},
                  ". Error occured while importing The Client - " + whose + ". The client was rolled back and is not "
                  "imported, nor are its audiograms and hearing aids.");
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
  readAhead(old, {{"Client", "CCode"},
                  {"Test", "ACode"},
                  {"Curvs", "CrvCode"},
                  {"IEC", "CrvCode"},
                  {"IECCrv", "CrvCode"},
                  {"Ansi", "CrvCode"},
                  {"AnsiCrv", "CrvCode"}});
  CommitSlices slices(office, orvadosSlices());
  for (const jet::Row& row : aids->rows()) {
    slices.betweenUnits();  // a Cancel clicked now stops before this aid
    if (state.importCancelFlag != 0) break;
    RowTexts texts(*aids, row);
    const OldInstrsRow aid = readInstrsRow(texts);
    state.oldClientOfUnit = aid.CCode;
    const std::string whose = "Orvados Aid Code: " + aid.ACode + " Orvados Aid Model: " + aid.model;
    const auto countersBefore = state.counters();
    std::int64_t code = 0;
    try {
      // Decided before the unit opens: a question about a move or a change
      // is asked with the slice committed.
      const OldAidPlan plan = planOldHearingAid(office, old, aid, [&slices] { slices.commit(); });
      if (plan.stopped) {
        state.importCancelFlag = -1;
        writeOrvadosImportLog("You stopped the import at the hearing aid " + aid.model + ": " + aid.Serial +
                              " (Orvados Aid Code: " + aid.ACode + ").");
        break;
      }
      slices.beginUnit();
      jet::Transaction unit(office);
      beginTestsOfUnit(office);
      reportLostNotes(*aids, row, whose);
      const int added = state.impAidCount;
      code = importOldHearingAid(office, aid, plan);
      // The aid found or added stands for this old aid alone.
      if (code > 0) state.aidsOfRun.take(code);
      // Of an aid found here nothing of the row is stored.
      if (state.impAidCount > added)
        reportUnreadableValues(*aids, row, "Orvados Client Code: " + aid.CCode + ". " + whose, texts.kept);
      if (code > 0)
        importOldAidTests(old, office, code, aid.ACode);
      else
        logAidTestsNotImported(old, aid.ACode);
      CommitSlices::storeUnit(unit);
      slices.unitDone("The hearing aid '" + aid.model + ": " + aid.Serial + "' (Orvados Aid Code: " + aid.ACode + ")",
                      [countersBefore, code] {
                        orvadosImport().restoreCounters(countersBefore);
                        orvadosImport().aidsOfRun.forget(code);
                      });
    } catch (const std::exception& e) {
      state.restoreCounters(countersBefore);
      state.aidsOfRun.forget(code);
      reportError(importErrorOf(e), {},
                  ". Error occured while importing the Hearing Aid - Orvados Client Code: " + aid.CCode + ". " + whose +
                      ". The aid was rolled back and is not imported, nor are its tests.");
    }
  }
}

// A table whose language byte names a code page not read here is read in
// page 437, the older program's own; its accented letters may then read as
// others: an error, and the log says which table.
void noteUnknownCodePage(const jet::DbaseTable& table, const std::filesystem::path& file) {
  if (table.languageMarkKnown()) return;
  char mark[8];
  std::snprintf(mark, sizeof mark, "0x%02X", table.languageMark());
  reportErrorEntry("The dBASE file '" + file.string() + "' names its code page with the language byte " + mark +
                   ", which is not known here: its texts are read in code page 437.");
}

// The old tables the import reads.
constexpr const char* kOldTables[] = {"Client", "Aud", "AudCrvs", "Instrs", "Test",
                                      "Curvs", "IEC", "IECCrv", "Ansi", "AnsiCrv"};

// A table of the folder that the import does not read (one of a newer
// layout of the older program) is named with its records, which are not
// imported: an error, as every record not imported is.
void noteTablesNotRead(jet::DbaseFolder& old) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(old.path(), ec))
    if (entry.is_regular_file(ec) && names::sameName(entry.path().extension().string(), ".dbf")) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string name = file.stem().string();
    bool read = false;
    for (const char* table : kOldTables) read = read || names::sameName(name, table);
    if (read) continue;
    std::string what;
    try {
      const std::size_t records = old.table(name)->rows().size();
      what = std::to_string(records) + (records == 1 ? " record" : " records");
    } catch (const std::exception& e) {
      what = "it cannot be read: " + importErrorOf(e).description;
    }
    reportErrorEntry("The old folder holds the table '" + name + "' (" + what +
                     "), which this import does not read: it is not imported.");
  }
}

// Every table the folder holds that the import reads is read whole before
// the first write: a damaged one refuses the folder with its fault, rather
// than being met half-way through, with the units read before it stored
// and those that need it not. A table the folder lacks is left for the
// unit that reads it to report, as it costs only what is in it.
void checkOldTables(jet::DbaseFolder& old) {
  for (const char* table : kOldTables)
    if (old.hasTable(table)) (void)old.table(table);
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

ClientsAddedAgain countClientsAddedAgain(const std::string& sourceDir, StepProgress* progress) {
  ClientsAddedAgain again;
  auto old = jet::DbaseFolder::open(sourceDir);
  if (!old->hasTable("Client")) return again;
  auto office = jet::ConnectionRegistry::shared(shellState().currentDatabasePath);
  const auto clients = old->table("Client");
  std::vector<OldClientRow> rows;
  for (const jet::Row& row : clients->rows()) {
    RowTexts texts(*clients, row);
    rows.push_back(readClientRow(texts));
  }
  const EachLookedAt each =
      progress ? progress->phase("Looking for the clients of the old database in this office ...", 2 * rows.size())
               : EachLookedAt();
  const ClientMatches matches = matchOldClients(*office, rows, old.get(), each);
  std::set<std::int64_t> namelessFound;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (each) each();
    const OldClientRow& client = rows[i];
    if (isEmptyClientRow(client)) continue;
    if (findOldClient(*office, client, matches, static_cast<std::int64_t>(i), namelessFound).existing == 0) continue;
    ++again.clients;
    if (old->hasTable("Aud")) again.audiograms += old->rowsWhere("Aud", "CCode", jet::Value(client.CCode)).size();
  }
  return again;
}

std::string addedAgainQuestion(const ClientsAddedAgain& again, const std::string& sourceDir) {
  const auto plural = [](long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return "The folder '" + sourceDir + "' holds " + plural(again.clients, "client", "clients") +
         " this database already has (imported before, or entered here): 'Add all client information as new' would "
         "add " + (again.clients == 1 ? "it" : "each of them") + " again as a new client, with " +
         plural(again.audiograms, "audiogram", "audiograms") + ". Do you want to add them again?";
}

bool confirmClientsAddedAgain(const std::string& sourceDir, int policy) {
  if (anotherImportRuns(shellState().currentDatabasePath, "The import was not started.")) return false;
  if (policy != kAddAsNew) return true;
  ClientsAddedAgain again;
  try {
    StepProgress progress(orvadosImport().window);
    again = countClientsAddedAgain(sourceDir, &progress);
  } catch (const StepCancelled&) {
    return false;  // cancelled while the step read the folder and the office: nothing was written
  } catch (const std::exception&) {
    return true;  // the run reports a folder or an office it cannot read
  }
  if (again.clients == 0) return true;
  return messageBox(addedAgainQuestion(again, sourceDir),
                    BoxStyle(BoxButtons::YesNo, BoxIcon::Exclamation).withDefaultButton(2), "Import Data") ==
         BoxAnswer::Yes;
}

void ImportOrvadosDatabase(const std::string& sourceDir) {
  auto& state = orvadosImport();
  // Before anything is read: another import into this office would be
  // matched against clients it is still adding.
  std::unique_ptr<OfficeImportMark> importing;
  if (!markOfficeImporting(importing, shellState().currentDatabasePath, kOlderImportKind, "The import was not started."))
    return;
  if (state.window) state.window->setBusyPointer(true);
  OrvadosErrorLog errorLog;
  setRunningImportLog(&errorLog);
  struct LogWithdrawn {
    ~LogWithdrawn() { setRunningImportLog(nullptr); }
  } withdrawn;
  state.resetRun();
  state.importSourceDir = sourceDir;
  state.importLogPath = orvadosImportLogPath();
  const std::string currentPath = shellState().currentDatabasePath;
  // Checked before anything is written to the office: the run does not go
  // without its log, which is all that says what it changed.
  if (const auto logRefused = openRunLog(state.log, state.importLogPath, [&] {
        writeOrvadosImportLog("     *     ");
        for (int i = 0; i < 3; ++i) writeOrvadosImportLog(std::string(43, '*'));
        writeOrvadosImportLog("NEW Orvados Database Import Operation. Date: " + today() + ". Time: " + timeOfDay() +
                              ".");
        writeOrvadosImportLog("From: " + sourceDir + " (Orvados Database) - To: " + currentPath +
                              ". (The current Orvalis Database) ");
        writeOrvadosImportLog(" *     *    * ");
      })) {
    setImportStopped();
    showImportProgress("The Import operation is interrupted and terminated with an error...");
    if (state.window) state.window->setBusyPointer(false);
    messageBox("An error occured before Starting to Import the Orvados database. " + logRefused->description +
                   ". Nothing was imported: the import does not run without its log. Error No: " +
                   std::to_string(logRefused->number),
               BoxButtons::OK);
    return;
  }

  setImportRunning();
  yieldToWindow();
  showImportProgress("Preparing To Import Orvados Database: " + sourceDir + "...");

  std::shared_ptr<jet::DbaseFolder> old;
  std::shared_ptr<jet::Connection> office;
  try {
    old = jet::DbaseFolder::open(sourceDir);
    old->onTableRead(noteUnknownCodePage);
    checkOldTables(*old);
    office = jet::ConnectionRegistry::shared(currentPath);
    // An office that takes no write stops the run here, with one box.
    checkOfficeTakesWrites(*office);
  } catch (const std::exception& e) {
    const ImportError error = importErrorOf(e);
    reportErrorEntry("An error occured before Starting to Import the Orvados database. " + errorNoText(error));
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

  // One disk wait per unit would be most of the run; the log is made as
  // durable as the office at each of the run's sync points.
  noteTablesNotRead(*old);
  auto fast = std::make_unique<jet::FastCommits>(*office, [&state] { return state.log.sync(); });
  state.office = office.get();
  state.fast = fast.get();
  state.log.holdWhileOpen(office.get());
  {
    // The statements the office's tests were read with go before the office.
    struct ForgetTests {
      ~ForgetTests() { orvadosImport().testsBeforeUnit.reset(); }
    } forgetTests;
    clientPhase(*old, *office);
    aidPhase(*old, *office);
  }
  state.office = nullptr;
  state.fast = nullptr;
  state.log.holdWhileOpen(nullptr);

  bool interrupted = state.importCancelFlag == -1;
  if (interrupted) writeOrvadosImportLog("Finish -  Import Operation is interrupted before it is completed.");
  if (const auto& refusal = errorLog.refusal()) writeOrvadosImportLog(stoppedAtText(*refusal));
  writeClosingEntries();
  // Nothing is said done before the disk holds it.
  if (!syncImportToDisk(state.log, state.importLogPath, *fast)) interrupted = true;
  fast.reset();
  showImportProgress(interrupted ? "The Import operation is interrupted and terminated..."
                                 : "The Import operation is completed...");
  std::string closing = importClosingText("Orvados", sourceDir, state.importLogPath, interrupted, state.impErrorCount);
  const bool storedAny = state.impClientCount + state.impAidModelCount + state.impAidCount + state.impAudTestCount +
                             state.impAidTestCount >
                         0;
  if (const auto& refusal = errorLog.refusal())
    closing += refusalText(*refusal,
                           storedAny ? importedSoFarText(state.impClientCount, state.impAidCount,
                                                         state.impAudTestCount + state.impAidTestCount)
                                     : "",
                           state.importLogPath, state.log.writeError());
  closing += nothingImportedText(storedAny, interrupted, state.impErrorCount);
  closing += levelsKeptMarkedText(state.levelsPastScale);
  setImportStopped();
  if (state.window) state.window->setBusyPointer(false);
  old.reset();
  office.reset();
  importing.reset();  // the run writes no more: another may start while the box is read
  messageBox(closing, BoxButtons::OK | BoxIcon::Exclamation, "Warning!");
  closeOrvadosImportLog();
}

}  // namespace orvalis::import
