// The log file of an import run, appended to entry by entry. The entries
// written while the office has a transaction open (the units of a slice)
// are held back and written together once it has committed, so the log
// never names a unit before the office holds it; and the run waits for the
// disk to hold the log whenever it waits for it to hold the office. The
// entries that name an error are written whether or not the slice commits:
// the cause of every refused write is in the log.
//
// The log keeps room on the disk ahead of its end, so that on a disk that
// fills up during the run (the office's writes are then refused) its last
// entries, which say how the run ended, still find a place. A write the
// disk refuses all the same ends the log there, whole entries only as far
// as the disk took them, and the run is told to stop.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "import/common/ImportReporting.h"

namespace orvalis::jet {
class Connection;
}  // namespace orvalis::jet

namespace orvalis::import {

// How much room the log keeps on the disk past its end: enough for the
// reports of a slice of several thousand units the disk refused, and the
// closing entries after them. Given back when the log closes.
inline constexpr std::size_t kLogRoomAhead = 1024 * 1024;
// What a slice needs past its own entries: the reports of its units should
// its commit fail, and the run's closing entries.
inline constexpr std::size_t kLogRoomToClose = 64 * 1024;

class ImportLog;

// Opens a run's log and writes its opening entries (`opening`), before the
// run writes anything to the office: the refusal, when the log cannot be
// made or cannot take them (a run never goes without its log), else none.
// Numbered as the office's refusals are: a full disk 3026, a failing disk
// 3043, any other failure 3027 (the log cannot be written).
std::optional<ImportError> openRunLog(ImportLog& log, const std::string& path, const std::function<void()>& opening);

class ImportLog {
 public:
  ImportLog() = default;
  ~ImportLog() { close(); }
  ImportLog(const ImportLog&) = delete;
  ImportLog& operator=(const ImportLog&) = delete;

  // Opens the file for appending, made when missing; false when it cannot.
  bool open(const std::string& path);
  // Writes what is held, then closes the file.
  void close();
  bool isOpen() const { return fd_ >= 0; }

  // The office whose open transaction holds entries back; none holds none.
  void holdWhileOpen(const jet::Connection* office) { office_ = office; }
  // One entry: the line "* * *", then the text, each ended by CR LF.
  void write(const std::string& text);
  // An entry that names an error: held back with the slice's others, and
  // written even when the slice is rolled back.
  void writeErrorEntry(const std::string& text);
  // Writes the entries held back, in one write.
  void writeHeld();
  // Before the slice whose entries are held back commits: makes sure the
  // disk keeps room for them (and for the entries that end the run), so
  // that the office never holds a unit its log cannot name. The error when
  // the disk has none (it is full); none when it has, or when the file
  // system keeps no room ahead, where the log is written as any other file.
  std::optional<ImportError> roomForHeld();
  // Forgets the entries held back (their units were rolled back), but for
  // those that name an error.
  void dropHeld();
  // How much is held back now, and a return to that much: what a step
  // logged can be taken back when the step turns out to add nothing.
  std::size_t heldSize() const { return held_.size(); }
  void rewindHeld(std::size_t size);

  // Waits until the disk holds every entry written (the file's entry in
  // its folder too); false when it refuses, its error then in syncError.
  bool sync();
  int syncError() const { return syncError_; }

  // The error of the first write the disk refused (the log ends before
  // it), 0 while every write went through.
  int writeError() const { return writeError_; }

 private:
  // Keeps kLogRoomAhead of disk past `end` once less than half of it is left.
  void keepRoomAhead(long long end);

  int fd_ = -1;
  std::string path_;
  std::string held_;
  // Where the held entries that name an error begin and end in held_.
  std::vector<std::pair<std::size_t, std::size_t>> heldErrors_;
  const jet::Connection* office_ = nullptr;
  bool folderSynced_ = false;
  int syncError_ = 0;
  int writeError_ = 0;
  long long end_ = 0;       // the file's length as written
  long long roomTo_ = 0;    // how far the disk keeps room for it
};

}  // namespace orvalis::import
