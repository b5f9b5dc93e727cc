#include "jet/Transaction.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

namespace orvalis::jet {

namespace {
std::string savepointName(int level) { return "orvalis_sp" + std::to_string(level); }
}  // namespace

Transaction::Transaction(Connection& connection) : connection_(connection) {
  level_ = connection_.transactionDepth_ + 1;
  if (level_ == 1) {
    // Take the write lock at once on a writable file, so that a busy file
    // fails here, under the busy timeout, and not half-way through the work.
    connection_.execute(connection_.isReadOnly() ? "BEGIN" : "BEGIN IMMEDIATE");
  } else {
    connection_.execute("SAVEPOINT " + savepointName(level_));
  }
  connection_.transactionDepth_ = level_;
  open_ = true;
}

Transaction::~Transaction() {
  if (!open_) return;
  try {
    rollback();
  } catch (...) {
    // Nothing more can be done from a destructor; SQLite has undone the
    // transaction itself when it could not continue.
  }
}

void Transaction::commit() {
  if (!open_) return;
  if (level_ == 1)
    connection_.execute("COMMIT");
  else
    connection_.execute("RELEASE " + savepointName(level_));
  open_ = false;
  connection_.transactionDepth_ = level_ - 1;
}

void Transaction::rollback() {
  if (!open_) return;
  open_ = false;
  connection_.transactionDepth_ = level_ - 1;
  // SQLite ends a transaction on its own after some failures (a full disk);
  // roll back only what is still open.
  if (sqlite3_get_autocommit(connection_.database().getHandle())) return;
  if (level_ == 1) {
    connection_.execute("ROLLBACK");
  } else {
    connection_.execute("ROLLBACK TO " + savepointName(level_));
    connection_.execute("RELEASE " + savepointName(level_));
  }
  connection_.schemaChanged();
}

}  // namespace orvalis::jet
