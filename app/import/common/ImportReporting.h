// What both imports share when they log: the date and time of their log
// blocks, the error of a failed step with its number and description, and
// reporting it to the log of the run in hand (counted as an error).
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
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
  // The office file itself refused the work, for a cause that refuses the
  // next write too: damaged, read-only, full, failing disk, locked past the
  // wait (jet::refusesEveryLaterWrite).
  bool refusesEveryLaterWrite = false;
};

// The number and description of any failure an import can meet.
ImportError importErrorOf(const std::exception& e);

// "Error No: " + number + ". " + description.
std::string errorNoText(const ImportError& error);

// What stopped a run: the first write the office refused for a cause that
// refuses every later write too, or the first write of the run's own log
// that failed. The run stops there rather than fail unit after unit.
struct RunRefusal {
  bool log = false;  // the run's log file, else the office
  ImportError error;
  // The log's disk had no room for the entries of the slice about to be
  // committed: the slice was rolled back, and the log names every unit
  // stored and keeps its closing lines.
  bool logWhole = false;
  // The units of the slice committed before its entries could be written:
  // the first and the last (the same for one), in the words of the units'
  // reports ("The client 'Ann Lee' (Imported Client Code: 3)"). The log
  // lacks them; empty when it lacks none.
  std::string lacksFrom, lacksTo;
};

// Where a run's errors go: its log and its error counter.
class ImportErrorLog {
 public:
  virtual ~ImportErrorLog() = default;
  // An entry naming an error: it stays in the log whether or not the slice
  // in hand commits.
  virtual void write(const std::string& text) = 0;
  virtual void countError() = 0;
  // False for an error this run has already reported and reports once.
  virtual bool reportsNow(const ImportError&) { return true; }
  // Makes the run stop at its next check, as a Cancel does.
  virtual void stopRun() = 0;

  // The first refusal of the run, which stopped it; none while there is none.
  const std::optional<RunRefusal>& refusal() const { return refusal_; }
  void refused(RunRefusal refusal);
  // The log was refused just after a slice committed: those are the units
  // it lacks.
  void lacks(std::string from, std::string to);

 private:
  std::optional<RunRefusal> refusal_;
};

// The run in hand sets its log for as long as it runs.
void setRunningImportLog(ImportErrorLog* log);

// Counts the error and logs `prefix + "Error No: n. description" + suffix`
// in the run in hand; false when the run reports that error only once and
// already has. An error that refuses every later write also stops the run.
// The run counts an error the log names, once: met again after it stopped
// the run (a later write of the unit in hand, the unit then turned away,
// the slice it ended rolled back), the refusal is no error of its own, and
// the entry names what it turned away as reportSameError does.
bool reportError(const ImportError& error, const std::string& prefix = {}, const std::string& suffix = {});
// Logs `prefix + "The same error as above" + suffix`, uncounted: what the
// error just reported turned away as well (the other units of a slice
// whose commit failed).
void reportSameError(const std::string& prefix, const std::string& suffix);
// Counts an error the log names in words rather than by a number, and logs
// `text`; kept in the log whether or not the slice in hand commits, as it
// stays counted.
void reportErrorEntry(const std::string& text);

// Stops the run in hand when `error` refuses every later write.
void stopWhenEveryLaterWriteRefused(const ImportError& error);
// Whether a refusal has stopped the run in hand.
bool runRefused();

// Thrown where a unit would be stored after a write inside it was refused:
// the unit is taken back whole, never stored in part.
class UnitRefused : public std::runtime_error {
 public:
  explicit UnitRefused(ImportError error) : std::runtime_error(error.description), error_(std::move(error)) {}
  const ImportError& error() const { return error_; }

 private:
  ImportError error_;
};
// Throws UnitRefused when a write the office refused has stopped the run in
// hand: called just before a unit is stored into its slice.
void refuseUnitAfterOfficeRefusal();

// Before an import asks or writes anything: throws the jet::DbError the
// office's first write would meet when it takes none (write-protected,
// found damaged and not to be worked on, locked by another program past
// the wait), naming why.
void checkOfficeTakesWrites(jet::Connection& office);
// The run's log could not be written (the error number): the run stops.
void runsLogRefused(const std::string& logPath, int systemError);
// The run's log has no room for the entries of the slice about to be
// committed (`error`, from ImportLog::roomForHeld): the slice is rolled
// back by its owner, and the run stops with its log whole.
void runsLogHasNoRoom(const ImportError& error);
// Whether the run's log has refused a write (the run then stops).
bool runsLogWasRefused();
// The units of the slice just committed whose entries the log could not
// take: named in the closing box.
void runsLogLacks(const std::string& from, const std::string& to);
// What the operating system's error means ("Permission denied"), in the
// program's language.
std::string systemErrorText(int systemError);
// The words for a log that cannot be written: "The log file '...' could
// not be written: the disk is full".
std::string logRefusedText(const std::string& logPath, int systemError);

// "The import stopped at the first write the disk refused." (or "when the
// office database first refused it", for an office damaged, read-only or
// locked: a damaged one may refuse a read as well).
std::string stoppedAtText(const RunRefusal& refusal);
// What the closing box adds for a run a refusal stopped: what was refused,
// that the run stopped there, how far it got (`soFar`, "3 clients, 2
// hearing aids and 5 tests"; empty when the run stored nothing, which the
// closing text says), and whether its log is whole: `logError`, the error
// of the first log write refused (0 when none was).
std::string refusalText(const RunRefusal& refusal, const std::string& soFar, const std::string& logPath,
                        int logError);
// "3 clients, 2 hearing aids and 5 tests".
std::string importedSoFarText(int clients, int aids, int tests);

}  // namespace orvalis::import
