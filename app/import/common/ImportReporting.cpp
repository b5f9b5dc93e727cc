#include "import/common/ImportReporting.h"

#include <cerrno>
#include <cstring>

#include "jet/Connection.h"
#include "jet/DbError.h"
#include "jet/DbaseFolder.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/helpers/NumberedError.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis::import {

namespace {
ImportErrorLog* runningLog = nullptr;
}  // namespace

std::string today() {
  return generalDateText(programClock().now());
}

std::string timeOfDay() {
  return generalTimeText(programClock().now());
}

ImportError importErrorOf(const std::exception& e) {
  if (auto* db = dynamic_cast<const jet::DbError*>(&e)) return {db->number(), db->description()};
  if (auto* dbase = dynamic_cast<const jet::DbaseError*>(&e)) return {dbase->number(), dbase->description()};
  if (auto* numbered = dynamic_cast<const NumberedError*>(&e)) return {numbered->number(), numbered->what()};
  return {3000, e.what()};
}

std::string errorNoText(const ImportError& error) {
  return "Error No: " + std::to_string(error.number) + ". " + error.description;
}

void setRunningImportLog(ImportErrorLog* log) { runningLog = log; }

bool reportError(const ImportError& error, const std::string& prefix, const std::string& suffix) {
  if (!runningLog || !runningLog->reportsNow(error)) return false;
  runningLog->countError();
  runningLog->write(prefix + errorNoText(error) + suffix);
  stopWhenDiskFull(error);
  return true;
}

void ImportErrorLog::diskRefused(DiskRefusal refusal) {
  if (refusal_) return;
  refusal_ = std::move(refusal);
  stopRun();
}

bool refusesEveryLaterWrite(int errorNumber) {
  return errorNumber == jet::errorNumberOf(jet::ErrorKind::DiskFull) ||
         errorNumber == jet::errorNumberOf(jet::ErrorKind::ReadOnly);
}

void stopWhenDiskFull(const ImportError& error) {
  if (runningLog && refusesEveryLaterWrite(error.number)) runningLog->diskRefused({false, error});
}

void checkOfficeTakesWrites(jet::Connection& office) {
  // A write that changes nothing is refused as the first real one would be,
  // with the same words: write-protected, or found damaged when opened.
  office.execute("DELETE FROM Client WHERE 0");
}

namespace {

bool meansDiskFull(int systemError) { return systemError == ENOSPC || systemError == EDQUOT; }

std::string logRefusedText(const std::string& logPath, int systemError) {
  return "The log file '" + logPath + "' could not be written: " +
         (meansDiskFull(systemError) ? std::string("the disk is full") : std::string(std::strerror(systemError)));
}

}  // namespace

void runsLogRefused(const std::string& logPath, int systemError) {
  if (!runningLog) return;
  const auto kind = meansDiskFull(systemError) ? jet::ErrorKind::DiskFull : jet::ErrorKind::Other;
  runningLog->diskRefused({true, {jet::errorNumberOf(kind), logRefusedText(logPath, systemError)}});
}

std::string stoppedAtText(const DiskRefusal& refusal) {
  const bool readOnly = !refusal.log && refusal.error.number == jet::errorNumberOf(jet::ErrorKind::ReadOnly);
  return readOnly ? "The import stopped at the first write the office database refused."
                  : "The import stopped at the first write the disk refused.";
}

std::string diskRefusalText(const DiskRefusal& refusal, const std::string& soFar, const std::string& logPath,
                            int logError) {
  std::string text = " " + stoppedAtText(refusal) + " " + refusal.error.description +
                     ". By then " + soFar + " had been imported.";
  if (refusal.log) {
    text += " The log file lacks the entries from there on, its closing lines too.";
  } else if (logError) {
    text += " " + logRefusedText(logPath, logError) + " to its end.";
  }
  return text;
}

std::string importedSoFarText(int clients, int aids, int tests) {
  return std::to_string(clients) + " clients, " + std::to_string(aids) + " hearing aids and " + std::to_string(tests) +
         " tests";
}

}  // namespace orvalis::import
