/*
 * Builds the texts that end an import run and forces what the run wrote to the disk. The three
 * text functions are pure: each returns a piece, empty where there is nothing to say, except the
 * closing sentence, which always has text. Only the sync touches the log and the office, and it
 * reports its own failures, giving the caller just a bool.
 */
#include "import/common/ImportClosing.h"

#include "import/common/ImportLog.h"
#include "import/common/ImportReporting.h"
#include "jet/DbError.h"
#include "jet/FastCommits.h"

namespace orvalis::import {

std::string importClosingText(const std::string& product, const std::string& sourcePath, const std::string& logPath,
                              bool interrupted, long errorCount) {
  std::string closing;
  if (interrupted) {
    closing = "Importing The " + product + " database under the '" + sourcePath +
              "' directory, to the current Orvalis database is interrupted!" +
              " It is highly recommended to review your Client and Hearing Aid Records, in case of " +
              " miss interpretetion while importing data. Operations are recorded in the log file: '" + logPath +
              "'. " + " You can view the file with a text editor.";
  } else {
    closing = "The import operation of the " + product + " database under the '" + sourcePath +
              "' directory to the current Orvalis database is completed!" + " Operations are recorded in a log file '" +
              logPath + "'. " + "  You can view that file with a text editor.";
  }
  // Added after either wording, so a completed run with 3 errors still ends with " 3 errors were
  // recorded."; a count of zero adds nothing.
  if (errorCount > 0) closing += " " + std::to_string(errorCount) + " errors were recorded.";
  return closing;
}

std::string levelsKeptMarkedText(const std::vector<std::string>& levels) {
  if (levels.empty()) return {};
  constexpr std::size_t kShown = 10;
  std::string text =
      "\n\nThese audiogram levels lie past the audiogram's scale (-20 to 120 dB HL). They are kept as read, and "
      "marked wherever the audiogram shows them; no fitting takes them:";
  // Stops at ten so the box stays bounded: 12 levels give ten lines and "and 2 more", while
  // exactly ten give no closing line.
  for (std::size_t i = 0; i < levels.size() && i < kShown; ++i) text += "\n- " + levels[i];
  if (levels.size() > kShown) text += "\n- and " + std::to_string(levels.size() - kShown) + " more";
  return text;
}

std::string nothingImportedText(bool storedAnything, bool interrupted, long errorCount) {
  // A run that stored nothing yet was neither interrupted nor had errors gets no such sentence.
  // The leading blank lets the result follow another sentence directly.
  return !storedAnything && (interrupted || errorCount > 0) ? " Nothing was imported." : "";
}

bool syncImportToDisk(ImportLog& log, const std::string& logPath, jet::FastCommits& office) {
  // Held log lines must be written out before the sync below, or it could not cover them.
  log.writeHeld();
  bool logKept = false;
  try {
    logKept = office.syncToDisk();
  } catch (const std::exception& e) {
    // A throw here puts the imported data itself in doubt, whereas a false result below concerns
    // the log file alone; both make this function return false.
    reportError(importErrorOf(e), {}, ". What was imported may be lost should the power fail.");
    return false;
  }
  if (!logKept) {
    // A log whose write the disk refused fails here for that refusal,
    // which stopped the run and which the closing box names.
    reportError({jet::errorNumberOf(jet::ErrorKind::Other),
                 "The log file '" + logPath + "' could not be written to the disk: " + systemErrorText(log.syncError()),
                 log.writeError() != 0});
    return false;
  }
  return true;
}

}  // namespace orvalis::import
