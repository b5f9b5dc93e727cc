// What both imports share when they log: the date and time of their log
// blocks, the error of a failed step with its number and description, and
// reporting it to the log of the run in hand (counted as an error).
#pragma once

#include <exception>
#include <string>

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

// Where a run's errors go: its log and its error counter.
class ImportErrorLog {
 public:
  virtual ~ImportErrorLog() = default;
  virtual void write(const std::string& text) = 0;
  virtual void countError() = 0;
  // False for an error this run has already reported and reports once.
  virtual bool reportsNow(const ImportError&) { return true; }
};

// The run in hand sets its log for as long as it runs.
void setRunningImportLog(ImportErrorLog* log);

// Counts the error and logs `prefix + "Error No: n. description" + suffix`
// in the run in hand; false when the run reports that error only once and
// already has.
bool reportError(const ImportError& error, const std::string& prefix = {}, const std::string& suffix = {});

}  // namespace orvalis::import
