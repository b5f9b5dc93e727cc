#include "import/common/ImportReporting.h"

#include "jet/DbError.h"
#include "jet/DbaseFolder.h"
#include "shell/Clock.h"
#include "shell/helpers/NumberedError.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis::import {

namespace {
ImportErrorLog* runningLog = nullptr;
}  // namespace

std::string today() {
  const std::string& format = shellState().generalDateFormat;
  return formatDateTime(programClock().now(), format.empty() ? std::string(kDefaultDateFormat) : format);
}

std::string timeOfDay() {
  const std::string& format = shellTables().generalTimeFormat;
  return formatDateTime(programClock().now(), format.empty() ? std::string(kDefaultTimeFormat) : format);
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
  return true;
}

}  // namespace orvalis::import
