// What both imports share when they log: the date and time of their log
// blocks, the error of a failed step with its number and description, and
// reporting it to the log of the run in hand (counted as an error).
#pragma once

#include <exception>
#include <optional>
#include <string>

namespace orvalis::jet {
class Connection;
}  // namespace orvalis::jet

namespace orvalis::import {

// The run's date and time as its log blocks show them (the settings'
// general date and time formats).
std::string today();
std::string timeOfDay();

struct ImportError {
  long number = 0;
  std::string description;
};

// The number and description of any failure an import can meet.
ImportError importErrorOf(const std::exception& e);

// "Error No: " + number + ". " + description.
std::string errorNoText(const ImportError& error);

// The first write of a run that the disk refused: the office's (its disk
// is full) or the run's own log's. Every later write would be refused too,
// so the run stops there rather than fail unit after unit.
struct DiskRefusal {
  bool log = false;  // the run's log file, else the office
  ImportError error;
};

// Where a run's errors go: its log and its error counter.
class ImportErrorLog {
 public:
  virtual ~ImportErrorLog() = default;
  virtual void write(const std::string& text) = 0;
  virtual void countError() = 0;
  // False for an error this run has already reported and reports once.
  virtual bool reportsNow(const ImportError&) { return true; }
  // Makes the run stop at its next check, as a Cancel does.
  virtual void stopRun() = 0;

  // The first refusal of the run, which stopped it; none while there is none.
  const std::optional<DiskRefusal>& diskRefusal() const { return refusal_; }
  void diskRefused(DiskRefusal refusal);

 private:
  std::optional<DiskRefusal> refusal_;
};

// The run in hand sets its log for as long as it runs.
void setRunningImportLog(ImportErrorLog* log);

// Counts the error and logs `prefix + "Error No: n. description" + suffix`
// in the run in hand; false when the run reports that error only once and
// already has. A full disk also stops the run.
bool reportError(const ImportError& error, const std::string& prefix = {}, const std::string& suffix = {});

// Whether the office refuses every write after this error (the error
// number): its disk is full, or it can only be read.
bool refusesEveryLaterWrite(int errorNumber);

// Stops the run in hand when `error` is a full disk, or the office refusing
// writes (it can only be read): every later write would be refused too.
void stopWhenDiskFull(const ImportError& error);

// Before an import asks or writes anything: throws the jet::DbError the
// office's first write would meet when it takes none (write-protected, or
// found damaged and not to be worked on), naming why.
void checkOfficeTakesWrites(jet::Connection& office);
// The run's log could not be written (the error number): the run stops.
void runsLogRefused(const std::string& logPath, int systemError);

// "The import stopped at the first write the disk refused." (or "the
// office database refused", for an office that can only be read).
std::string stoppedAtText(const DiskRefusal& refusal);
// What the closing box adds for a run the disk stopped: what was refused,
// that the run stopped there, how far it got (`soFar`, "3 clients, 2
// hearing aids and 5 tests"), and whether its log is whole: `logError`,
// the error of the first log write refused (0 when none was).
std::string diskRefusalText(const DiskRefusal& refusal, const std::string& soFar, const std::string& logPath,
                            int logError);
// "3 clients, 2 hearing aids and 5 tests".
std::string importedSoFarText(int clients, int aids, int tests);

}  // namespace orvalis::import
