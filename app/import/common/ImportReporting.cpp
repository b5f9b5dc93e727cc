/*
 * Turns the failures of an import run into log entries, a request to stop, and the sentences of
 * the closing box. The free functions reach the run through one shared pointer to its log, which
 * has to be set before they have any effect. An error that refuses every later write is logged
 * first and then kept as the run's refusal. From then on that kept refusal decides whether a unit
 * is turned away, whether an error counts again and how the closing box explains the stop.
 */
#include "import/common/ImportReporting.h"

#include <cerrno>
#include <cstring>

#include "jet/Connection.h"
#include "jet/DbError.h"
#include "jet/DbaseFolder.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis::import {

namespace {
// Borrowed, not owned: whoever sets it must reset it before the log object is destroyed. Null
// means no run is in hand.
ImportErrorLog* runningLog = nullptr;
}  // namespace

std::string today() {
  return generalDateText(programClock().now());
}

std::string timeOfDay() {
  return generalTimeText(programClock().now());
}

ImportError importErrorOf(const std::exception& e) {
  // Tested first because UnitRefused carries the original error whole; treated as a plain
  // exception it would lose its number and its refusesEveryLaterWrite flag.
  if (auto* refused = dynamic_cast<const UnitRefused*>(&e)) return refused->error();
  if (auto* db = dynamic_cast<const jet::DbError*>(&e))
    return {db->number(), db->description(), jet::refusesEveryLaterWrite(db->kind())};
  const ErrorInfo info = ErrorInfo::from(e);
  // The flag stays false here, so a failure from outside the database is reported without stopping
  // the run. A number of 0 becomes that of ErrorKind::Other.
  return {info.number != 0 ? info.number : jet::errorNumberOf(jet::ErrorKind::Other), info.description};
}

std::string errorNoText(const ImportError& error) {
  return "Error No: " + std::to_string(error.number) + ". " + error.description;
}

void setRunningImportLog(ImportErrorLog* log) { runningLog = log; }

namespace {

// After a refusal stopped the run, every later write is refused for the
// same cause: the refusal met again, not an error of its own.
bool refusalMetAgain(const ImportError& error) { return error.refusesEveryLaterWrite && runRefused(); }

}  // namespace

bool reportError(const ImportError& error, const std::string& prefix, const std::string& suffix) {
  if (!runningLog) return false;
  // Comes before reportsNow, so a repeated refusal still gets its entry for the unit it turned
  // away.
  if (refusalMetAgain(error)) {
    reportSameError(prefix, suffix);
    return true;
  }
  if (!runningLog->reportsNow(error)) return false;
  runningLog->countError();
  runningLog->write(prefix + errorNoText(error) + suffix);
  // Last, so the first refusal is counted and logged with its number; the next such error takes
  // the branch above.
  stopWhenEveryLaterWriteRefused(error);
  return true;
}

void reportSameError(const std::string& prefix, const std::string& suffix) {
  if (runningLog) runningLog->write(prefix + "The same error as above" + suffix);
}

void reportErrorEntry(const std::string& text) {
  if (!runningLog) return;
  runningLog->countError();
  runningLog->write(text);
}

void ImportErrorLog::refused(RunRefusal refusal) {
  // The first refusal wins and stopRun is called once: a log failure after a full office disk does
  // not replace the office's error as the cause.
  if (refusal_) return;
  refusal_ = std::move(refusal);
  stopRun();
}

void ImportErrorLog::lacks(std::string from, std::string to) {
  // Only a refusal by the log can have units missing from it, and the first range recorded stays.
  if (!refusal_ || !refusal_->log || !refusal_->lacksFrom.empty()) return;
  refusal_->lacksFrom = std::move(from);
  refusal_->lacksTo = std::move(to);
}

void stopWhenEveryLaterWriteRefused(const ImportError& error) {
  if (runningLog && error.refusesEveryLaterWrite) runningLog->refused({false, error});
}

bool runRefused() { return runningLog && runningLog->refusal(); }

void refuseUnitAfterOfficeRefusal() {
  // A refusal by the log does not throw: only one by the office turns the unit away.
  if (!runningLog || !runningLog->refusal() || runningLog->refusal()->log) return;
  throw UnitRefused(runningLog->refusal()->error);
}

void checkOfficeTakesWrites(jet::Connection& office) {
  // A write that changes nothing is refused as the first real one would be,
  // with the same words: write-protected, found damaged when opened, or
  // locked by another program.
  office.execute("DELETE FROM Client WHERE 0");
}

namespace {

// A user's exhausted quota (EDQUOT) counts as a full disk too.
bool meansDiskFull(int systemError) { return systemError == ENOSPC || systemError == EDQUOT; }

}  // namespace

std::string systemErrorText(int systemError) {
  // In the program's own words whatever the workstation's language: the
  // sentence around it is the program's.
  const char* words = ::strerrordesc_np(systemError);
  // An unknown number has no description: 9999 gives "error 9999".
  return words ? words : "error " + std::to_string(systemError);
}

std::string logRefusedText(const std::string& logPath, int systemError) {
  return "The log file '" + logPath + "' could not be written: " +
         (meansDiskFull(systemError) ? std::string("the disk is full") : systemErrorText(systemError));
}

void runsLogRefused(const std::string& logPath, int systemError) {
  if (!runningLog) return;
  const auto kind = meansDiskFull(systemError) ? jet::ErrorKind::DiskFull : jet::ErrorKind::DiskError;
  runningLog->refused({true, {jet::errorNumberOf(kind), logRefusedText(logPath, systemError), true}});
}

void runsLogHasNoRoom(const ImportError& error) {
  if (!runningLog) return;
  RunRefusal refusal{true, error};
  // Must be set before the refusal is handed over; refusalText then says the log names everything
  // imported.
  refusal.logWhole = true;
  runningLog->refused(std::move(refusal));
}

bool runsLogWasRefused() { return runningLog && runningLog->refusal() && runningLog->refusal()->log; }

void runsLogLacks(const std::string& from, const std::string& to) {
  if (runningLog) runningLog->lacks(from, to);
}

std::string stoppedAtText(const RunRefusal& refusal) {
  // A log refusal counts as the disk's whatever its number; an office refusal does so only for the
  // full-disk and failing-disk numbers.
  const bool byTheDisk = refusal.log || refusal.error.number == jet::errorNumberOf(jet::ErrorKind::DiskFull) ||
                         refusal.error.number == jet::errorNumberOf(jet::ErrorKind::DiskError);
  return byTheDisk ? "The import stopped at the first write the disk refused."
                   : "The import stopped when the office database first refused it.";
}

std::string refusalText(const RunRefusal& refusal, const std::string& soFar, const std::string& logPath,
                        int logError) {
  std::string text = " " + stoppedAtText(refusal) + " " + errorNoText(refusal.error) + ".";
  if (!soFar.empty()) text += " By then " + soFar + " had been imported.";
  // Lowers only a leading "The ": "The client 'Ann Lee'" becomes "the client 'Ann Lee'" inside the
  // sentence.
  const auto midSentence = [](std::string unit) {
    if (unit.rfind("The ", 0) == 0) unit[0] = 't';
    return unit;
  };
  // Tested before the other log cases, since here the slice was rolled back and no entry is
  // missing.
  if (refusal.log && refusal.logWhole) {
    text += " What the log's disk had no room to name was not imported: the log file names everything that was.";
  } else if (refusal.log && !refusal.lacksFrom.empty()) {
    text += " The log file lacks the entries of the last " +
            (refusal.lacksFrom == refusal.lacksTo ? "unit imported, " + midSentence(refusal.lacksFrom)
                                                  : "units imported, from " + midSentence(refusal.lacksFrom) + " to " +
                                                        midSentence(refusal.lacksTo)) +
            ", and its closing lines.";
  } else if (refusal.log) {
    text += " The log file lacks the entries from there on, its closing lines too.";
  } else if (logError) {
    // Reached when the office stopped the run and the log failed as well; that second error comes
    // in separately because only the first refusal is kept.
    text += " " + logRefusedText(logPath, logError) + " to its end.";
  }
  return text;
}

std::string importedSoFarText(int clients, int aids, int tests) {
  return std::to_string(clients) + " clients, " + std::to_string(aids) + " hearing aids and " + std::to_string(tests) +
         " tests";
}

}  // namespace orvalis::import
