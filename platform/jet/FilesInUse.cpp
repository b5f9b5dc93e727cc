/*
 * A process-wide table counts the holds on each file by device and inode, and one mutex guards it.
 * A FileInUse made from a path raises the count and its release lowers it, while heldByThisProcess
 * and whileNotHeld look paths up in the same table. Because whileNotHeld keeps the mutex for the
 * whole callback, a FileInUse being made on another thread waits until the callback returns. File
 * syncs go through that gate too.
 */
#include "jet/FilesInUse.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace orvalis::jet {

namespace {

// Recursive: a `use` of whileNotHeld may open connections to other files.
std::recursive_mutex& heldMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// How many holds each file has now.
std::map<FileIdentity, int>& heldFiles() {
  static std::map<FileIdentity, int> files;
  return files;
}

bool endsWith(const std::string& text, const std::string& end) {
  // The strict comparison means a path that is nothing but the suffix is not taken for a
  // companion, so databaseFileOf never returns an empty name for "-wal".
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool heldLocked(const std::string& path) {
  const auto& files = heldFiles();
  if (files.empty()) return false;
  // Both names are tried: "office.db-wal" is held when "office.db" is, and a database whose own
  // name happens to end in "-wal" is still found under its full path.
  for (const std::string& candidate : {path, databaseFileOf(path)}) {
    const auto identity = identityOf(candidate);
    if (identity && files.count(*identity)) return true;
  }
  return false;
}

int syncDescriptorOf(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) return errno;
  // The error is taken before the close, which may overwrite errno.
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

}  // namespace

std::optional<FileIdentity> identityOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::string databaseFileOf(const std::string& path) {
  for (const char* suffix : {"-wal", "-shm", "-journal"})
    if (endsWith(path, suffix)) return path.substr(0, path.size() - std::char_traits<char>::length(suffix));
  return path;
}

FileInUse::FileInUse(const std::string& path) {
  std::lock_guard lock(heldMutex());
  identity_ = identityOf(path);
  if (identity_) ++heldFiles()[*identity_];
}

FileInUse::~FileInUse() { release(); }

// A moved-from optional still counts as having a value, so it is emptied by hand; otherwise both
// destructors would lower the count for a single hold.
FileInUse::FileInUse(FileInUse&& other) noexcept : identity_(std::move(other.identity_)) { other.identity_.reset(); }

FileInUse& FileInUse::operator=(FileInUse&& other) noexcept {
  if (this != &other) {
    release();
    identity_ = std::move(other.identity_);
    other.identity_.reset();
  }
  return *this;
}

void FileInUse::release() {
  if (!identity_) return;
  std::lock_guard lock(heldMutex());
  auto& files = heldFiles();
  // The entry goes with its last hold, so the empty-table shortcut of heldLocked works again and a
  // later file given the same inode number does not pass for held.
  if (auto found = files.find(*identity_); found != files.end() && --found->second <= 0) files.erase(found);
  identity_.reset();
}

bool heldByThisProcess(const std::string& path) {
  std::lock_guard lock(heldMutex());
  return heldLocked(path);
}

bool whileNotHeld(const std::string& path, const std::function<void()>& use) {
  std::lock_guard lock(heldMutex());
  if (heldLocked(path)) return false;
  use();
  return true;
}

int syncPath(const std::filesystem::path& path, bool folder) {
  if (folder) return syncDescriptorOf(path, O_DIRECTORY);
  // Stays 0 when the file is held, since the callback then does not run: the caller sees success.
  int error = 0;
  // A file a connection holds is not opened: SQLite syncs what it commits.
  whileNotHeld(path.string(), [&] { error = syncDescriptorOf(path, 0); });
  return error;
}

}  // namespace orvalis::jet
