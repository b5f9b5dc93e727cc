#include "import/common/ImportClosing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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
  if (errorCount > 0) closing += " " + std::to_string(errorCount) + " errors were recorded.";
  return closing;
}

namespace {

// Waits until the disk holds the file at `path` (or a folder's list of
// names); the error number when it cannot, 0 when it does.
int syncPath(const std::filesystem::path& path, bool folder) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

}  // namespace

bool syncImportToDisk(std::ofstream& log, const std::string& logPath, jet::FastCommits& office) {
  if (log.is_open()) {
    log.flush();
    int error = log.good() ? syncPath(logPath, false) : EIO;
    // A log made by this run is found again only through its folder's entry.
    const std::filesystem::path folder = std::filesystem::path(logPath).parent_path();
    if (error == 0) error = syncPath(folder.empty() ? "." : folder, true);
    if (error != 0) {
      reportError({jet::errorNumberOf(jet::ErrorKind::Other),
                   "The log file '" + logPath + "' could not be written to the disk: " + std::strerror(error)});
      return false;
    }
  }
  try {
    office.syncToDisk();
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), {}, ". What was imported may be lost should the power fail.");
    return false;
  }
  return true;
}

}  // namespace orvalis::import
