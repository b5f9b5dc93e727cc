#include "import/common/ImportLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "import/common/ImportReporting.h"
#include "jet/Connection.h"
#include "jet/DbError.h"
#include "jet/FilesInUse.h"

namespace orvalis::import {

std::optional<ImportError> openRunLog(ImportLog& log, const std::string& path, const std::function<void()>& opening) {
  int error = 0;
  if (!log.open(path)) {
    error = errno;
  } else {
    if (opening) opening();
    log.writeHeld();
    error = log.writeError();
  }
  if (error == 0) return std::nullopt;
  log.close();
  const jet::ErrorKind kind = error == ENOSPC || error == EDQUOT ? jet::ErrorKind::DiskFull
                              : error == EIO                     ? jet::ErrorKind::DiskError
                                                                 : jet::ErrorKind::ReadOnly;
  return ImportError{jet::errorNumberOf(kind), logRefusedText(path, error), true};
}

bool ImportLog::open(const std::string& path) {
  close();
  path_ = path;
  held_.clear();
  heldErrors_.clear();
  folderSynced_ = false;
  syncError_ = writeError_ = 0;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  struct stat st {};
  end_ = ::fstat(fd_, &st) == 0 ? st.st_size : 0;
  roomTo_ = 0;
  keepRoomAhead(end_);
  return true;
}

void ImportLog::close() {
  writeHeld();
  if (fd_ < 0) return;
  // A length set to the length the file has gives back the room past it.
  if (roomTo_ > end_) {
    const int given = ::ftruncate(fd_, end_);
    (void)given;
  }
  ::close(fd_);
  fd_ = -1;
  roomTo_ = 0;
}

void ImportLog::write(const std::string& text) {
  if (fd_ < 0 || writeError_) return;
  // The entries of a slice reach the file together: a write for each would
  // cost more than most units' own work.
  held_.append("* * *\r\n").append(text).append("\r\n");
  if (!office_ || !office_->inTransaction()) writeHeld();
}

void ImportLog::writeErrorEntry(const std::string& text) {
  const std::size_t begin = held_.size();
  write(text);
  if (held_.size() > begin) heldErrors_.emplace_back(begin, held_.size());
}

void ImportLog::dropHeld() {
  std::string kept;
  std::vector<std::pair<std::size_t, std::size_t>> keptErrors;
  for (const auto& [begin, end] : heldErrors_) {
    keptErrors.emplace_back(kept.size(), kept.size() + (end - begin));
    kept.append(held_, begin, end - begin);
  }
  held_ = std::move(kept);
  heldErrors_ = std::move(keptErrors);
}

void ImportLog::rewindHeld(std::size_t size) {
  if (size > held_.size()) return;
  held_.resize(size);
  std::erase_if(heldErrors_, [size](const auto& entry) { return entry.second > size; });
}

void ImportLog::keepRoomAhead(long long end) {
  if (roomTo_ - end >= static_cast<long long>(kLogRoomAhead / 2)) return;
  // Room kept past the end leaves the file's length as it is; a disk or
  // file system that cannot keep it leaves the log as any other file.
  if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, end, static_cast<off_t>(kLogRoomAhead)) == 0)
    roomTo_ = end + static_cast<long long>(kLogRoomAhead);
}

void ImportLog::writeHeld() {
  if (held_.empty()) return;
  if (fd_ >= 0 && !writeError_) {
    std::size_t done = 0;
    while (done < held_.size()) {
      const ssize_t n = ::write(fd_, held_.data() + done, held_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        writeError_ = n < 0 ? errno : EIO;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    if (writeError_) {
      // Half an entry would read as a whole one cut short: the log ends
      // with the last entry it holds whole.
      if (done > 0) {
        const int cut = ::ftruncate(fd_, end_);  // a shorter file needs no room
        (void)cut;
      }
      runsLogRefused(path_, writeError_);
    } else {
      end_ += static_cast<long long>(done);
      keepRoomAhead(end_);
    }
  }
  held_.clear();
  heldErrors_.clear();
}

std::optional<ImportError> ImportLog::roomForHeld() {
  if (fd_ < 0 || writeError_ || held_.empty()) return std::nullopt;
  // Room the log keeps already is taken again at no cost; past it, the
  // disk must find new room now.
  const long long need = static_cast<long long>(held_.size() + kLogRoomToClose);
  if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, end_, static_cast<off_t>(need)) == 0) {
    roomTo_ = std::max(roomTo_, end_ + need);
    return std::nullopt;
  }
  const int error = errno;
  if (error != ENOSPC && error != EDQUOT) return std::nullopt;
  return ImportError{jet::errorNumberOf(jet::ErrorKind::DiskFull), logRefusedText(path_, error), true};
}

bool ImportLog::sync() {
  if (fd_ < 0) return true;
  int error = writeError_ ? writeError_ : ::fsync(fd_) == 0 ? 0 : errno;
  // A log made by this run is found again only through its folder's entry.
  if (error == 0 && !folderSynced_) {
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    error = jet::syncPath(folder.empty() ? "." : folder, true);
    folderSynced_ = error == 0;
  }
  if (error != 0 && syncError_ == 0) syncError_ = error;
  return error == 0;
}

}  // namespace orvalis::import
