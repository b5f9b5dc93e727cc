// While a FastCommits lives, commits on a connection in write-ahead-log mode
// no longer wait for the disk one by one. A run that commits thousands of
// small units (an import commits each client and each aid whole) would
// otherwise spend most of its time waiting for the disk. Each commit stays
// whole and the file stays consistent after a killed process or a power
// failure; only the last commits before a power failure may be missing,
// until the run calls `syncToDisk`, which it does before it says it is done.
// The log is also copied back into the file in larger steps, each of which
// waits for the disk once. A connection not in that mode is left as it
// is: there the same setting could damage the file on a power failure.
// Any connection keeps the journals of savepoints in memory meanwhile:
// they only ever serve a rollback inside the running transaction, never a
// recovery after a crash.
#pragma once

#include <string>

namespace orvalis::jet {

class Connection;

class FastCommits {
 public:
  explicit FastCommits(Connection& connection);
  ~FastCommits();
  FastCommits(const FastCommits&) = delete;
  FastCommits& operator=(const FastCommits&) = delete;

  // Waits until the disk holds every commit made so far, and makes every
  // later commit wait for it again. One wait for the whole write-ahead log,
  // whatever the number of commits it holds. Throws DbError when the disk
  // refuses: the commits may then be lost on a power failure.
  void syncToDisk();

 private:
  Connection& connection_;
  long long before_ = -1;            // the setting to give back, -1 when left alone
  long long checkpointBefore_ = -1;  // the log's checkpoint size to give back
  long long tempBefore_ = -1;        // where temporary files went before, -1 when left alone
};

}  // namespace orvalis::jet
