#include "import/common/ImportLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "jet/Connection.h"

namespace orvalis::import {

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

bool ImportLog::open(const std::string& path) {
  close();
  path_ = path;
  held_.clear();
  folderSynced_ = false;
  syncError_ = 0;
  file_.clear();
  file_.open(path, std::ios::binary | std::ios::app);
  return file_.is_open();
}

void ImportLog::close() {
  writeHeld();
  if (file_.is_open()) file_.close();
}

void ImportLog::write(const std::string& text) {
  if (!file_.is_open()) return;
  // The entries of a slice reach the file together: a write for each would
  // cost more than most units' own work.
  held_.append("* * *\r\n").append(text).append("\r\n");
  if (!office_ || !office_->inTransaction()) writeHeld();
}

void ImportLog::writeHeld() {
  if (held_.empty()) return;
  if (file_.is_open()) {
    file_.write(held_.data(), static_cast<std::streamsize>(held_.size()));
    file_.flush();
  }
  held_.clear();
}

bool ImportLog::sync() {
  if (!file_.is_open()) return true;
  file_.flush();
  int error = file_.good() ? syncPath(path_, false) : EIO;
  // A log made by this run is found again only through its folder's entry.
  if (error == 0 && !folderSynced_) {
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    error = syncPath(folder.empty() ? "." : folder, true);
    folderSynced_ = error == 0;
  }
  if (error != 0 && syncError_ == 0) syncError_ = error;
  return error == 0;
}

}  // namespace orvalis::import
