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
constexpr long long kRunCheckpointPages = 16384;  // 64 MiB of 4 KiB pages
constexpr long long kTempInMemory = 2;  // SQLite's temp_store=MEMORY
}

FastCommits::FastCommits(Connection& connection) : connection_(connection) {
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
    connection_.execute("PRAGMA synchronous = NORMAL");
    before_ = setting;
    const long long checkpoint = connection_.scalar("PRAGMA wal_autocheckpoint").asInteger(-1);
    if (checkpoint > 0 && checkpoint < kRunCheckpointPages) {
      connection_.execute("PRAGMA wal_autocheckpoint = " + std::to_string(kRunCheckpointPages));
      checkpointBefore_ = checkpoint;
    }
  } catch (const std::exception&) {
    // Commits keep waiting for the disk: slower, never less safe.
  }
}

void FastCommits::syncToDisk() {
  if (before_ < 0) return;  // every commit waited for the disk already
  connection_.execute("PRAGMA synchronous = " + std::to_string(before_));
  before_ = -1;
  // The commits not yet on the disk are all in the write-ahead log: the
  // file itself is written, and waited for, only when the log is copied
  // back into it. One wait for the log makes them all durable; a
  // checkpoint would copy the log into the file as well and wait twice.
  sqlite3* db = connection_.database().getHandle();
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log || !log->pMethods)
    return;  // no log open: nothing was committed through one
  const int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
  if (rc != SQLITE_OK) {
    const int systemErrno = errno;
    throw translateSqliteError(SQLite::Exception("the commits could not be written to the disk", rc & 0xff),
                               connection_.path(), systemErrno);
  }
}

FastCommits::~FastCommits() {
  try {
    if (tempBefore_ >= 0) connection_.execute("PRAGMA temp_store = " + std::to_string(tempBefore_));
    if (before_ >= 0) connection_.execute("PRAGMA synchronous = " + std::to_string(before_));
    if (checkpointBefore_ > 0) connection_.execute("PRAGMA wal_autocheckpoint = " + std::to_string(checkpointBefore_));
  } catch (const std::exception&) {
  }
}

}  // namespace orvalis::jet
