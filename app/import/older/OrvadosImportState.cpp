/*
 * Keeps the state of a run in one static object and ties its log, counters and window to the
 * office's transactions. Log entries can be held while a unit is open, and yieldToWindow writes
 * them and gives the window its turn only when no transaction is open. A unit that is taken back
 * goes through restoreCounters and keeps its errors, whereas a test that is passed over goes
 * through a HeldLogMark and loses them. setImportRunning and setImportStopped enclose a run, and
 * both clear the cancel flag.
 */
#include "import/older/OrvadosImportState.h"

#include "jet/Connection.h"
#include "jet/DbaseFolder.h"
#include "shell/ProgramFolder.h"

namespace orvalis::import {

// The order must match counters() and the window's kCounterTops: index 5 is the errors in all
// three.
const std::array<const char*, 8> kCounterCaptions = {
    "Total number of imported clients:",          "Total number of imported hearing aid models:",
    "Total number of imported hearing aids:",     "Total number of imported audiometric tests:",
    "Total number of imported hearing aid tests:", "Total number of errors:",
    "Total number of existing clients found:",    "Total number of existing hearing aids found:"};

void OrvadosImportState::resetCounters() {
  impClientCount = impAidModelCount = impAidCount = impAudTestCount = impAidTestCount = impErrorCount =
      impExistClientCount = impExistAidCount = 0;
}

void OrvadosImportState::resetRun() {
  resetCounters();
  reportedFileFaults.clear();
  levelsPastScale.clear();
  namelessClientsFound.clear();
  oldClientsRead_.clear();
  aidsOfRun.clear();
}

bool OrvadosImportState::readOldClient(const std::string& code) {
  // emplace leaves an existing entry alone. The first "C7" is stored with 0 and gives true; a
  // later "c7 " gives false and keeps the office key set in between.
  return oldClientsRead_.emplace(jet::dbaseTextKey(code), 0).second;
}

void OrvadosImportState::oldClientWentTo(const std::string& code, std::int64_t office) {
  oldClientsRead_[jet::dbaseTextKey(code)] = office;
}

std::optional<std::int64_t> OrvadosImportState::oldClientWent(const std::string& code) const {
  const auto found = oldClientsRead_.find(jet::dbaseTextKey(code));
  if (found == oldClientsRead_.end()) return std::nullopt;
  return found->second;
}

std::array<int, 8> OrvadosImportState::counters() const {
  return {impClientCount,  impAidModelCount, impAidCount,         impAudTestCount,
          impAidTestCount, impErrorCount,    impExistClientCount, impExistAidCount};
}

// before[5], the old error count, is passed over on purpose: if the unit began with 2 errors and
// now has 5, the count stays 5 while the other seven go back.
void OrvadosImportState::restoreCounters(const std::array<int, 8>& before) {
  const int errors = impErrorCount;
  impClientCount = before[0];
  impAidModelCount = before[1];
  impAidCount = before[2];
  impAudTestCount = before[3];
  impAidTestCount = before[4];
  impExistClientCount = before[6];
  impExistAidCount = before[7];
  impErrorCount = errors;
}

OrvadosImportState& orvadosImport() {
  static OrvadosImportState state;
  return state;
}

std::string orvadosImportLogPath() { return (programFolder() / "ImportOrvadosDB.txt").string(); }

void closeOrvadosImportLog() { orvadosImport().log.close(); }

void writeOrvadosImportLog(const std::string& text) { orvadosImport().log.write(text); }

void writeHeldImportLogEntries() { orvadosImport().log.writeHeld(); }

HeldLogMark markHeldImportLog() {
  const auto& state = orvadosImport();
  return {state.log.heldSize(), state.impErrorCount};
}

// Only entries still held can be taken back, so no writeHeld may come between the mark and the
// rewind. Inside an open transaction yieldToWindow returns before writing, which keeps a mark
// valid there.
void rewindHeldImportLog(const HeldLogMark& mark) {
  auto& state = orvadosImport();
  state.log.rewindHeld(mark.entries);
  state.impErrorCount = mark.errors;
}

void showImportProgress(const std::string& text) {
  auto& state = orvadosImport();
  if (!state.window) return;
  state.window->showImportCounts(state.counters());
  state.window->setImportTitle(text.empty() ? "Importing Orvados Database: " + state.importSourceDir + "..." : text);
}

void yieldToWindow() {
  auto& state = orvadosImport();
  // This return comes before both steps: entries of an uncommitted unit stay held, and no event
  // handler runs in the middle of the transaction. With no office set, both steps go ahead.
  if (state.office && state.office->inTransaction()) return;
  state.log.writeHeld();
  if (state.window) state.window->processEvents();
}

void OrvadosErrorLog::write(const std::string& text) { orvadosImport().log.writeErrorEntry(text); }

void OrvadosErrorLog::countError() { ++orvadosImport().impErrorCount; }

void OrvadosErrorLog::stopRun() { orvadosImport().importCancelFlag = -1; }

bool OrvadosErrorLog::reportsNow(const ImportError& error) {
  if (error.number != jet::kDbaseObjectNotFound && error.number != jet::kDbaseDamagedFile) return true;
  // The description is the key, so two different missing files are each reported, and insert gives
  // true only for the first mention. Errors with other numbers are reported each time.
  return orvadosImport().reportedFileFaults.insert(error.description).second;
}

void setImportRunning() {
  auto& state = orvadosImport();
  state.running = true;
  if (state.window) state.window->showRunning(true);
  // Cleared before the yield, not after it: a click on Cancel handled during that yield must still
  // stand when the run starts its work.
  state.importCancelFlag = 0;
  yieldToWindow();
}

void setImportStopped() {
  auto& state = orvadosImport();
  // The flag is tested before it is cleared below, since it alone tells an interrupted run from a
  // finished one.
  if (state.importCancelFlag == -1)
    showImportProgress(std::string("The Import operation is interrupted, ") + "before completion...");
  // Set before the yield, because the window refuses to close while `running` is true and a close
  // request may be waiting.
  state.running = false;
  if (state.window) state.window->showRunning(false);
  state.importCancelFlag = 0;
  yieldToWindow();
}

}  // namespace orvalis::import
