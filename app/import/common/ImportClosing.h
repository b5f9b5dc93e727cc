// The closing box of an import run, the same for both imports but for the
// product whose database was read.
#pragma once

#include <string>

namespace orvalis::import {

// `product` is "Orvalis" or "Orvados"; `sourcePath` the folder or file read;
// `logPath` the run's log file. A run with errors says how many.
std::string importClosingText(const std::string& product, const std::string& sourcePath, const std::string& logPath,
                              bool interrupted, long errorCount);

}  // namespace orvalis::import
