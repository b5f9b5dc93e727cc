// A long run's own commits, on a connection in write-ahead-log mode, no
// longer wait for the disk one by one. A run that commits thousands of
// small units (an import commits each client and each aid whole) would
// otherwise spend most of its time waiting for the disk. Each commit stays
// whole and the file stays consistent after a killed process or a power
// failure; only the run's commits since the office was last made durable
// may be missing after a power failure.
//
// Only the run's own transactions are relaxed so: any other commit on the
// same connection meanwhile (a client saved in another window during the
// run's turn) waits for the disk as at any other time, and before it does,
// the run's commits so far are made durable with the file kept beside them
// (the run's log), so that the disk never holds a run's work its log does
// not name.
//
// Another program's commit on the same file waits for the write-ahead log
// too, and with it makes every commit of the run before it durable, at a
// moment the run cannot see coming. So the run makes each of its commits
// durable, office then the file kept beside, before its next transaction
// begins: whatever moment the power fails, the disk holds at most the one
// transaction being committed beyond what the file kept beside names. The
// units inside a transaction (a slice of a long run) still wait for the
// disk once together, never once each. The run's commits are waited for
// before another commit on this connection and at the end.
//
// The log would hold every page the run writes, each as often as a
// transaction changes it, until it is copied back into the file: tens of
// megabytes for an office that grows by one. So at each sync point where
// the log has grown by a megabyte since the last copy, it is copied back,
// and it begins again from its start: the disk the run takes stays near
// what the office grows by. A copy the disk refuses (full, failing) is the
// office refusing a write: the run stops there as at any other.
//
// A connection not in that mode is left as it is: there the same setting
// could damage the file on a power failure. Any connection keeps the
// journals of savepoints in memory meanwhile: they only ever serve a
// rollback inside the running transaction, never a recovery after a crash.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct sqlite3_file;

namespace orvalis::jet {

class Connection;

// How much write-ahead log a run lets grow before it is copied back into
// the file: 1 MiB of 4 KiB pages, a few slices of a run.
inline constexpr std::int64_t kRunCheckpointPages = 256;

class FastCommits {
 public:
  // `keepBeside` waits until the disk holds a file that must be as durable
  // as the run's commits (the run's log), false when the disk refuses.
  explicit FastCommits(Connection& connection, std::function<bool()> keepBeside = {},
                       std::int64_t checkpointPages = kRunCheckpointPages);
  ~FastCommits();
  FastCommits(const FastCommits&) = delete;
  FastCommits& operator=(const FastCommits&) = delete;

  // Around one transaction of the run's own, called with none open: its
  // commit does not wait for the disk. Every other commit does.
  void runTransactionBegins();
  void runTransactionEnded(bool committed);

  // Between the run's transactions, once the file kept beside names all
  // the run has committed: waits until the disk holds the office and then
  // the file beside, and copies the log back into the file when that is
  // due. Throws DbError when the disk refuses the copy.
  void syncWhenDue();

  // Waits until the disk holds every commit made so far, then the file kept
  // beside. Throws DbError when the disk refuses the commits (now or at an
  // earlier sync point): they may then be lost on a power failure. False
  // when it refused the file kept beside.
  bool syncToDisk();

 private:
  static int beforeAnotherCommit(void* self);
  // Waits for the run's commits not yet on the disk; false when it cannot.
  bool syncOffice();
  // The office, then the file beside.
  void syncPoint();
  // The write-ahead log's file, once the run has committed through it.
  sqlite3_file* logFile();
  std::int64_t pagesWritten() const;

  Connection& connection_;
  std::function<bool()> keepBeside_;
  std::int64_t checkpointPages_;
  bool active_ = false;               // the run's commits are relaxed
  long long full_ = -1;               // the connection's own setting, given back after each run transaction
  long long checkpointBefore_ = -1;   // the log's checkpoint size to give back
  long long tempBefore_ = -1;         // where temporary files went before, -1 when left alone
  bool inRunTransaction_ = false;
  bool unsynced_ = false;             // the run has committed since the last sync point
  bool besideRefused_ = false;
  int officeRefused_ = 0;             // SQLite's code of a sync point's failed wait, 0 when none failed
  int officeRefusedErrno_ = 0;
  sqlite3_file* log_ = nullptr;
  std::int64_t pagesAtCheckpoint_ = 0;
};

}  // namespace orvalis::jet
