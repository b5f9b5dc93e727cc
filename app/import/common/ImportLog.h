// The log file of an import run, appended to entry by entry. The entries
// written while the office has a transaction open (the units of a slice)
// are held back and written together once it has committed, so the log
// never names a unit before the office holds it; and the run waits for the
// disk to hold the log whenever it waits for it to hold the office.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>

namespace orvalis::jet {
class Connection;
}  // namespace orvalis::jet

namespace orvalis::import {

class ImportLog {
 public:
  // Opens the file for appending, made when missing; false when it cannot.
  bool open(const std::string& path);
  // Writes what is held, then closes the file.
  void close();
  bool isOpen() const { return file_.is_open(); }

  // The office whose open transaction holds entries back; none holds none.
  void holdWhileOpen(const jet::Connection* office) { office_ = office; }
  // One entry: the line "* * *", then the text, each ended by CR LF.
  void write(const std::string& text);
  // Writes the entries held back, in one write.
  void writeHeld();
  // How much is held back now, and a return to that much: what a step
  // logged can be taken back when the step turns out to add nothing.
  std::size_t heldSize() const { return held_.size(); }
  void rewindHeld(std::size_t size) {
    if (size <= held_.size()) held_.resize(size);
  }

  // Waits until the disk holds every entry written (the file's entry in
  // its folder too); false when it refuses, its error then in syncError.
  bool sync();
  int syncError() const { return syncError_; }

 private:
  std::ofstream file_;
  std::string path_;
  std::string held_;
  const jet::Connection* office_ = nullptr;
  bool folderSynced_ = false;
  int syncError_ = 0;
};

}  // namespace orvalis::import
