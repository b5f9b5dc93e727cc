// The end of an import run, the same for both imports: what it does to be
// sure its work is on the disk, and its closing box, the same but for the
// product whose database was read.
#pragma once

#include <string>
#include <vector>

namespace orvalis::jet {
class FastCommits;
}  // namespace orvalis::jet

namespace orvalis::import {

class ImportLog;

// `product` is "Orvalis" or "Orvados"; `sourcePath` the folder or file read;
// `logPath` the run's log file. A run with errors says how many.
std::string importClosingText(const std::string& product, const std::string& sourcePath, const std::string& logPath,
                              bool interrupted, long errorCount);

// The closing box's list of the audiogram levels the run kept as read that
// stand past the audiogram's scale, one line each ("Client Code: 12. R. Air
// HTL at 1000 Hz holds 250"), the first few and how many more; empty where
// there are none.
std::string levelsKeptMarkedText(const std::vector<std::string>& levels);

// " Nothing was imported." for a run that stored nothing and was stopped or
// met errors (a run that had nothing new to add says only that it
// completed), else nothing.
std::string nothingImportedText(bool storedAnything, bool interrupted, long errorCount);

// Before the run says it is done: waits until the disk holds every commit
// of the office and then the log as written so far, so that all the closing
// box reports survives a power cut. The office first, as at each of the
// run's sync points: after a power cut the log never names a unit the
// office lacks. When the disk refuses either, the failure is the run's
// error (logged and counted) and the answer false: the run must not say it
// completed.
bool syncImportToDisk(ImportLog& log, const std::string& logPath, jet::FastCommits& office);

}  // namespace orvalis::import
