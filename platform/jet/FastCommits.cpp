#include "jet/FastCommits.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <cerrno>

#include "jet/Connection.h"
#include "jet/DbError.h"
#include "jet/LibrarySetup.h"

namespace orvalis::jet {

namespace {
constexpr long long kNormal = 1;  // SQLite's synchronous=NORMAL
constexpr long long kTempInMemory = 2;  // SQLite's temp_store=MEMORY
}

FastCommits::FastCommits(Connection& connection, std::function<bool()> keepBeside, std::int64_t checkpointPages)
    : connection_(connection), keepBeside_(std::move(keepBeside)), checkpointPages_(checkpointPages) {
  try {
    // Each savepoint keeps the pages it changes in a journal of its own;
    // written to a temporary file, that journal costs a system call per
    // page for every small savepoint the run opens. Where the library keeps
    // such journals in memory in one block already, that is left so: with
    // temporary files in memory it would take them in blocks of a kilobyte.
    const long long temp = connection_.scalar("PRAGMA temp_store").asInteger(-1);
    if (temp >= 0 && temp != kTempInMemory && !savepointJournalsInOneBlock()) {
      connection_.execute("PRAGMA temp_store = MEMORY");
      tempBefore_ = temp;
    }
    if (connection_.scalar("PRAGMA journal_mode").asText() != "wal") return;
    const long long setting = connection_.scalar("PRAGMA synchronous").asInteger(-1);
    if (setting <= kNormal) return;
    // The run copies its log back into the file itself, at its sync points:
    // a copy made inside one of its commits would make the office durable
    // without its log.
    const long long checkpoint = connection_.scalar("PRAGMA wal_autocheckpoint").asInteger(-1);
    if (checkpoint > 0) {
      connection_.execute("PRAGMA wal_autocheckpoint = 0");
      checkpointBefore_ = checkpoint;
    }
    full_ = setting;
    active_ = true;
    pagesAtCheckpoint_ = pagesWritten();
    connection_.setBeforeCommit(&FastCommits::beforeAnotherCommit, this);
  } catch (const std::exception&) {
    // Commits keep waiting for the disk: slower, never less safe.
  }
}

FastCommits::~FastCommits() {
  try {
    if (active_) connection_.setBeforeCommit(nullptr, nullptr);
    if (inRunTransaction_) runTransactionEnded(false);
    if (tempBefore_ >= 0) connection_.execute("PRAGMA temp_store = " + std::to_string(tempBefore_));
    if (checkpointBefore_ > 0) connection_.execute("PRAGMA wal_autocheckpoint = " + std::to_string(checkpointBefore_));
  } catch (const std::exception&) {
  }
}

void FastCommits::runTransactionBegins() {
  if (!active_) return;
  // The setting is the connection's, and only changes between transactions.
  connection_.execute("PRAGMA synchronous = NORMAL");
  inRunTransaction_ = true;
}

void FastCommits::runTransactionEnded(bool committed) {
  if (!active_ || !inRunTransaction_) return;
  inRunTransaction_ = false;
  if (committed) {
    unsynced_ = true;
    logFile();
  }
  try {
    connection_.execute("PRAGMA synchronous = " + std::to_string(full_));
  } catch (const std::exception&) {
    // Only a connection that can run nothing more fails to take it.
  }
}

sqlite3_file* FastCommits::logFile() {
  if (!log_) {
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(connection_.database().getHandle(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) ==
            SQLITE_OK &&
        log && log->pMethods)
      log_ = log;
  }
  return log_;
}

std::int64_t FastCommits::pagesWritten() const {
  int current = 0, highest = 0;
  sqlite3_db_status(connection_.database().getHandle(), SQLITE_DBSTATUS_CACHE_WRITE, &current, &highest, 0);
  return current;
}

// Runs no statement: it may be called from inside another commit.
bool FastCommits::syncOffice() {
  if (!unsynced_) return true;
  if (officeRefused_) return false;
  if (!log_) {  // no log open: nothing was committed through one
    unsynced_ = false;
    return true;
  }
  // The commits not yet on the disk are all in the write-ahead log: the
  // file itself is written, and waited for, only when the log is copied
  // back into it. One wait for the log makes them all durable.
  const int rc = log_->pMethods->xSync(log_, SQLITE_SYNC_NORMAL);
  if (rc != SQLITE_OK) {
    officeRefused_ = rc;
    officeRefusedErrno_ = errno;
    return false;
  }
  unsynced_ = false;
  return true;
}

void FastCommits::syncPoint() {
  if (!unsynced_) return;
  // The file beside must not name what the disk may lose.
  if (syncOffice() && keepBeside_ && !keepBeside_()) besideRefused_ = true;
}

int FastCommits::beforeAnotherCommit(void* self) {
  auto& fast = *static_cast<FastCommits*>(self);
  // Another commit waits for the log, and with it for the run's commits:
  // their names in the file beside go to the disk before they do.
  if (!fast.inRunTransaction_) fast.syncPoint();
  return 0;  // the commit goes on
}

void FastCommits::syncWhenDue() {
  if (!active_ || !unsynced_) return;
  try {
    syncPoint();
  } catch (const std::exception&) {
    // The next sync point, or the end, makes the commits durable.
  }
  if (officeRefused_ || pagesWritten() - pagesAtCheckpoint_ < checkpointPages_) return;
  // Copied back into the file now, the log starts again from its beginning
  // at the run's next commit. A copy that readers hold back copies what it
  // can, and one that another connection's copy holds off waits: the rest
  // goes at the next one.
  sqlite3* handle = connection_.database().getHandle();
  const int rc = sqlite3_wal_checkpoint_v2(handle, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  pagesAtCheckpoint_ = pagesWritten();
  if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return;
  const int systemError = sqlite3_system_errno(handle);
  throw translateSqliteError(SQLite::Exception(sqlite3_errstr(rc), rc & 0xff), connection_.path(), systemError);
}

bool FastCommits::syncToDisk() {
  if (active_) {
    // Waited for whatever the run committed, or failed to: the end says
    // done only once the disk has answered.
    logFile();
    unsynced_ = true;
    if (!syncOffice())
      throw translateSqliteError(SQLite::Exception("the commits could not be written to the disk", officeRefused_ & 0xff),
                                 connection_.path(), officeRefusedErrno_);
  }
  if (keepBeside_ && !keepBeside_()) besideRefused_ = true;
  return !besideRefused_;
}

}  // namespace orvalis::jet
