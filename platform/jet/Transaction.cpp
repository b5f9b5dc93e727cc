#include "jet/Transaction.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace orvalis::jet {

namespace {
std::string savepointName(int level) { return "orvalis_sp" + std::to_string(level); }

// The write transactions open now, in the order they were begun. The
// program runs its database work on one thread; the imports' workers open
// no transaction of their own on the office.
struct OpenWrite {
  const Transaction* transaction;
  std::string text;
};
std::vector<OpenWrite>& openWrites() {
  static std::vector<OpenWrite> open;
  return open;
}
std::mutex openWritesLock;

}  // namespace

Transaction::Transaction(Connection& connection, CallPlace opener) : connection_(connection) {
  level_ = connection_.transactionDepth_ + 1;
  if (level_ == 1) {
    // Take the write lock at once on a writable file, so that a busy file
    // fails here, under the busy timeout, and not half-way through the work.
    const bool writes = !connection_.isReadOnly();
    connection_.execute(writes ? "BEGIN IMMEDIATE" : "BEGIN");
    // A private database in memory locks no one out.
    if (writes && !connection_.path().empty() && connection_.path() != ":memory:") {
      holdsWriteLock_ = true;
      std::string where = opener.file;
      if (const auto slash = where.rfind('/'); slash != std::string::npos) where.erase(0, slash + 1);
      std::lock_guard<std::mutex> hold(openWritesLock);
      openWrites().push_back({this, where + ":" + std::to_string(opener.line) + " (" + opener.function +
                                        ") on " + connection_.path()});
    }
  } else {
    connection_.execute("SAVEPOINT " + savepointName(level_));
  }
  connection_.transactionDepth_ = level_;
  open_ = true;
}

void Transaction::ended() {
  if (!holdsWriteLock_) return;
  holdsWriteLock_ = false;
  std::lock_guard<std::mutex> hold(openWritesLock);
  auto& open = openWrites();
  open.erase(std::remove_if(open.begin(), open.end(), [this](const OpenWrite& w) { return w.transaction == this; }),
             open.end());
}

std::string openWriteTransaction() {
  std::lock_guard<std::mutex> hold(openWritesLock);
  return openWrites().empty() ? std::string() : openWrites().back().text;
}

Transaction::~Transaction() {
  if (open_) {
    try {
      rollback();
    } catch (...) {
      // Nothing more can be done from a destructor; SQLite has undone the
      // transaction itself when it could not continue.
    }
  }
  ended();
}

void Transaction::commit() {
  if (!open_) return;
  if (level_ == 1)
    connection_.execute("COMMIT");
  else
    connection_.execute("RELEASE " + savepointName(level_));
  open_ = false;
  connection_.transactionDepth_ = level_ - 1;
  ended();
}

void Transaction::rollback() {
  if (!open_) return;
  open_ = false;
  connection_.transactionDepth_ = level_ - 1;
  ended();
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
