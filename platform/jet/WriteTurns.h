// Writers to one database file take turns.
//
// SQLite lets one connection write at a time; a connection that finds the
// file locked sleeps and tries again until its busy time-out. A long run
// that commits slice after slice takes the lock again within microseconds
// of giving it up, so a save on another workstation, waking at moments of
// its own, could try for its whole time-out without once finding the file
// free. A connection that waits therefore says so, with a read lock on one
// byte of the file's write-ahead log, and a long run, between its slices,
// lets every connection that says so write first.
//
// The lock is an open-file-description lock: each connection holds its own
// on a descriptor of its own, no other descriptor of the process releases
// it, and it goes when its process ends however it ends. SQLite never locks
// the write-ahead log itself, and the log lies beside the file for as long
// as any connection has the file open in write-ahead mode, so every writer
// of the moment finds the same log. Without a log (a file in another
// journal mode, or one only read) nobody says anything and nobody waits.
#pragma once

#include <string>

namespace orvalis::jet {

class WriteTurns {
 public:
  explicit WriteTurns(std::string logPath) : logPath_(std::move(logPath)) {}
  ~WriteTurns();
  WriteTurns(const WriteTurns&) = delete;
  WriteTurns& operator=(const WriteTurns&) = delete;

  // This connection waits for the file: others may see it from now on.
  void waiting();
  // This connection no longer waits (cheap when it never said it did).
  void done() {
    if (announced_) withdraw();
  }
  // Whether another connection, of this process or of another, waits now.
  bool othersWaiting();

 private:
  bool openLog();
  void withdraw();

  std::string logPath_;
  int fd_ = -1;
  bool announced_ = false;
};

}  // namespace orvalis::jet
