#include "import/merge/MergeRun.h"

#include "import/common/ImportClosing.h"
#include "import/common/OfficeImportMark.h"

#include <memory>
#include <optional>

#include "import/merge/MergeSteps.h"
#include "import/merge/SourceCheck.h"
#include "jet/ConnectionRegistry.h"
#include "jet/DbError.h"
#include "jet/FastCommits.h"
#include "shell/Clock.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/helpers/PathHelpers.h"
#include "shell/TextConversion.h"

namespace orvalis::import::merge {

namespace {

// The merge's log and error counter, for the errors its steps report.
class MergeErrorLog : public ImportErrorLog {
 public:
  void write(const std::string& text) override { mergeImport().log.writeErrorEntry(text); }
  void countError() override { count(kErrors); }
  void stopRun() override { mergeImport().importCancelFlag = true; }
};

void writeCounterSummary() {
  const auto& counters = mergeImport().counters;
  for (std::size_t i = 0; i < counters.size(); ++i)
    writeImportLog(std::string(kMergeCounterCaptions[i]) + " " + std::to_string(counters[i]));
}

// The source must be an office database of this program with every table
// and column the merge reads. It is only read, and nothing is written
// beside it: it may sit on a share the user cannot write, and its folder is
// left as it was.
std::shared_ptr<jet::Connection> openSource(const std::string& path) {
  // Merged into itself, the current database would get every row twice. The
  // database manager refuses it, but the current database may have been
  // changed since the window opened on its source.
  if (isSameFile(path, shellState().currentDatabasePath))
    throw jet::DbError(jet::ErrorKind::Other, "Database cannot import to itself. Please select a different database to import.");
  auto source = jet::Connection::openUnchanging(path);
  if (!source->tableExists("Client") || !source->tableExists("Test"))
    throw jet::DbError(jet::ErrorKind::NotADatabase, "'" + path + "' is not an Orvalis office database");
  checkMergeSource(*source, path);
  return source;
}

bool stepChosen(bool allOffice, int row) {
  if (allOffice) return true;
  return currentChoices().officeRows.at(static_cast<std::size_t>(row));
}

}  // namespace

void ImpOrvalis_DB(const std::string& sourcePath) {
  auto& state = mergeImport();
  // Before anything is read: another import into this office would be
  // matched against clients it is still adding.
  std::unique_ptr<OfficeImportMark> importing;
  if (!markOfficeImporting(importing, shellState().currentDatabasePath, kMergeImportKind, "The import was not started."))
    return;
  // The answers about clients weakly linked hold for this run: the next is
  // asked anew.
  struct WeakLinkAnswersSpent {
    ~WeakLinkAnswersSpent() { mergeImport().weakLinkAnswers.clear(); }
  } spent;
  if (state.window) state.window->setBusyPointer(true);
  state.startRun();
  state.importLogPath = mergeImportLogPath();
  const std::string currentPath = shellState().currentDatabasePath;
  const auto logRefused = openRunLog(state.log, state.importLogPath, [&] {
    writeImportLog("     *     ");
    writeImportLog(std::string(43, '*'));
    writeImportLog("NEW Orvalis Database Import Operation. Date: " + today() + ". Time: " + timeOfDay() + ".");
    writeImportLog("From: " + sourcePath + " (Orvalis Database) - To: " + currentPath +
                   ". (The current Orvalis Database) ");
    writeImportLog(" *     *    * ");
  });
  if (logRefused) {
    // Without its log the run would leave no record of what it changed.
    showImportIdle();
    showImportProgress("The Import operation is interrupted and terminated with an error...");
    if (state.window) state.window->setBusyPointer(false);
    messageBox("ImpOrvalis_DB_Error: " + std::to_string(logRefused->number) + ": " + logRefused->description +
                   ". Nothing was imported: the import does not run without its log.",
               BoxButtons::OK);
    return;
  }
  showImportRunning();
  yieldToWindow();
  const bool allOffice = currentChoices().allOfficeData;

  std::shared_ptr<jet::Connection> source, current;
  std::optional<MergeDatabases> opened;
  try {
    source = openSource(sourcePath);
    current = jet::ConnectionRegistry::shared(currentPath);
    // An office that takes no write stops the run here, with one box.
    checkOfficeTakesWrites(*current);
    opened.emplace(*source, *current);
  } catch (const std::exception& e) {
    const ImportError error = importErrorOf(e);
    opened.reset();
    source.reset();
    current.reset();
    showImportIdle();
    if (state.window) state.window->setBusyPointer(false);
    showImportProgress("The Import operation is interrupted and terminated with an error...");
    writeCounterSummary();
    writeImportLog(errorNoText(error));
    writeImportLog("Error: - Finish -Import Operation is interrupted and terminated, before it is completed.");
    writeImportLog(std::string(54, '-'));
    writeImportLog("   -   ");
    showImportIdle();
    state.log.close();
    messageBox("ImpOrvalis_DB_Error: " + std::to_string(error.number) + ": " + error.description, BoxButtons::OK);
    return;
  }

  MergeDatabases& dbs = *opened;
  // One disk wait per unit would be most of the run; the log is made as
  // durable as the office at each of the run's sync points.
  auto fast = std::make_unique<jet::FastCommits>(*current, [&state] { return state.log.sync(); });
  MergeErrorLog errorLog;
  setRunningImportLog(&errorLog);
  // A newer source may hold columns this database lacks: the copy leaves
  // them out, and the log says which.
  try {
    for (const std::string& table : sourceColumnsLeftOut(*source, *current))
      writeImportLog("Columns of the imported database that the current database lacks are not imported: " + table + ".");
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), {}, ". The columns that are not imported could not be listed.");
  }
  // Windows may run only between units: a save made in another window
  // inside an open unit would be rolled back with a failed unit.
  state.office = current.get();
  state.fast = fast.get();
  state.log.holdWhileOpen(current.get());
  struct Step {
    void (*run)(MergeDatabases&);
    int officeRow;
    const char* errorEntry;
  };
  const Step steps[] = {
      {importManufacturers, 2, "Error occured while importing Manufacturers."},
      {importInstruments, 3, "Error occured while importing Test Instruments."},
      {importPersonnel, 4, "Error occured while importing Personnel Data."},
      {importClients, 0, "Error occured while importing Client Data."},
      {importHearingAids, 1, "Error occured while importing Hearing Aid Data."},
  };
  for (const auto& step : steps) {
    if (!stepChosen(allOffice, step.officeRow)) continue;
    try {
      step.run(dbs);
    } catch (const std::exception& e) {
      writeImportLog(" ----------------------");
      reportError(importErrorOf(e), std::string(step.errorEntry) + " ");
    }
  }
  // After the office refused a write the fix-up could only fail too.
  if (!errorLog.refusal()) {
    try {
      fixUpAidCodes(dbs);
    } catch (const std::exception& e) {
      reportError(importErrorOf(e), {}, ". The hearing aids of copied services and DSL tests could not be set.");
    }
  }

  opened.reset();  // the current database no longer reads the source
  state.office = nullptr;
  state.fast = nullptr;
  state.log.holdWhileOpen(nullptr);
  bool interrupted = state.importCancelFlag;
  if (interrupted) writeImportLog("Finish -  Import Operation is interrupted before it is completed.");
  if (const auto& refusal = errorLog.refusal()) writeImportLog(stoppedAtText(*refusal));
  writeCounterSummary();
  writeImportLog("Finish - Import Operation is Finished. Date: " + today() + ". Time: " + timeOfDay() + ".");
  writeImportLog(std::string(54, '-'));
  writeImportLog(std::string(54, '-'));
  writeImportLog("    -    ");
  // Nothing is said done before the disk holds it.
  if (!syncImportToDisk(state.log, state.importLogPath, *fast)) interrupted = true;
  fast.reset();
  setRunningImportLog(nullptr);
  showImportProgress(interrupted ? "The Import operation is interrupted and terminated..."
                                 : "The Import operation is completed...");
  const auto& c = state.counters;
  const bool storedAny = c[kClients] + c[kModels] + c[kAids] + c[kAudioTests] + c[kAidTests] + c[kDslTests] +
                             c[kManufacturers] + c[kInstruments] + c[kPersonnel] >
                         0;
  std::string closing = importClosingText("Orvalis", sourcePath, state.importLogPath, interrupted, c[kErrors]) +
                        markedDeletedText(state.clientsMarkedDeleted);
  if (const auto& refusal = errorLog.refusal()) {
    const std::string soFar =
        storedAny ? importedSoFarText(c[kClients], c[kAids], c[kAudioTests] + c[kAidTests] + c[kDslTests]) : "";
    closing += refusalText(*refusal, soFar, state.importLogPath, state.log.writeError());
  }
  closing += nothingImportedText(storedAny, interrupted, c[kErrors]);
  closing += levelsKeptMarkedText(state.levelsPastScale);
  showImportIdle();
  if (state.window) state.window->setBusyPointer(false);
  importing.reset();  // the run writes no more: another may start while the box is read
  messageBox(closing, BoxButtons::OK | BoxIcon::Exclamation, "Warning!");
  state.log.close();
}

std::string listText(const std::vector<std::string>& selectedRows) {
  std::string text = "(None";
  if (!selectedRows.empty()) {
    text = "(";
    for (const auto& row : selectedRows) text += " " + row + ",";
    text.pop_back();
    return text + ".)";
  }
  return text + ".)";
}

std::string confirmationText(const MergeChoices& choices, const std::vector<std::string>& officeRowsSelected,
                             const std::vector<std::string>& testRowsSelected, const std::string& p,
                             const std::string& s) {
  using Tests = MergeChoices::Tests;
  const std::string o = listText(officeRowsSelected), t = listText(testRowsSelected);
  std::string n = " ";
  if (!choices.officeRows[0])
    n = " but not Audimetric tests(because 'Client' is not selected in the office data types list.) ";
  if (choices.tests == Tests::Selected) {
    bool audiometric = false;
    for (int kind : choices.selectedTestKinds) audiometric = audiometric || kind == 1;
    if (!audiometric) n = " ";
  }
  const std::string ending = "' from the external database: '" + s + "'. ";
  if (choices.allOfficeData) {
    switch (choices.tests) {
      case Tests::All:
        return "All types of data will be transferred to the current database: '" + p + ending +
               "Do you want to start the transfer now?";
      case Tests::Selected:
        return "All types of office data and following types of test data " + t +
               " will be transferred to the current database:'" + p + ending + "do you want to start the transfer now?";
      case Tests::None:
        return "No Test data but all types of office data will be transferred to the current database: '" + p + ending +
               "Do you want to start the transfer now?";
    }
  }
  switch (choices.tests) {
    case Tests::All:
      return "Following types of Office data: " + o + "and all types of test data" + n +
             "will be transferred to the current database: '" + p + ending + "Do you want to start the transfer now?";
    case Tests::Selected:
      return "Following types of office data: " + o + " and following types of test data " + t + n +
             " will be transferred to the current database:'" + p + ending + "do you want to start the transfer now?";
    case Tests::None:
      break;
  }
  return "No Test data but following types of office data: " + o + " will be transferred to the current database: '" +
         p + ending + "Do you want to start the transfer now?";
}

}  // namespace orvalis::import::merge
