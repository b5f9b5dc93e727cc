// The database files this process's connections hold, and the one way the
// program opens, reads, copies or syncs a file with the system's own calls
// where that file may be one of them.
//
// SQLite keeps its locks on a database file (and on the file's shared
// memory beside it) as POSIX record locks, which belong to the process, not
// to a descriptor: closing any descriptor of the file, opened for whatever
// reason and by whatever code of the process, drops every lock the process
// holds on it. The shared lock each open connection keeps on an office in
// write-ahead mode is what tells another workstation's last connection that
// it is not the last: without it, that connection copies the log into the
// file as it closes and removes the log and the shared memory, while this
// process goes on writing into the removed log, where nobody reads it.
// SQLite shares its locks among the connections of one process and never
// closes a descriptor that would drop them, so a file a connection holds is
// read only through SQLite.
//
// A file is known by its device and inode, read with stat(2), which opens
// no descriptor: a path that names it another way (a link, a second mount)
// is the same file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace orvalis::jet {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
  auto operator<=>(const FileIdentity&) const = default;
};

// The file at `path` as the system knows it; none when there is none.
std::optional<FileIdentity> identityOf(const std::string& path);

// The database file `path` is a companion of (its write-ahead log "-wal",
// its shared memory "-shm" or its rollback journal "-journal"), or `path`
// itself.
std::string databaseFileOf(const std::string& path);

// While it lives, the database file it was made for counts as held by this
// process. Every connection that may lock its file holds one, made before
// SQLite opens the file and let go after SQLite has closed it, so that no
// lock is ever taken unseen.
class FileInUse {
 public:
  FileInUse() = default;
  explicit FileInUse(const std::string& path);
  ~FileInUse();
  FileInUse(FileInUse&& other) noexcept;
  FileInUse& operator=(FileInUse&& other) noexcept;
  FileInUse(const FileInUse&) = delete;
  FileInUse& operator=(const FileInUse&) = delete;

 private:
  void release();
  std::optional<FileIdentity> identity_;
};

// Whether a connection of this process may hold `path`: the database file
// itself, or the database whose log, shared memory or journal it names.
bool heldByThisProcess(const std::string& path);

// Runs `use`, which opens `path` with the system's own calls (a header read,
// a copy), only when no connection of this process holds it; no connection
// of the process can open it until `use` returns. False, without running
// it, when one holds it: read it through SQLite then. `use` may open
// connections of its own, to other files.
bool whileNotHeld(const std::string& path, const std::function<void()>& use);

// Waits until the disk holds the file or folder at `path` (fsync): 0, or
// the system's error. A database file a connection of this process holds
// is never opened for it: SQLite syncs what it commits there itself, every
// commit of the program's connections waiting for the disk.
int syncPath(const std::filesystem::path& path, bool folder);

}  // namespace orvalis::jet
