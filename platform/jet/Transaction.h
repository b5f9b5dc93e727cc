// A transaction on one connection, undone unless committed. Transactions
// nest: an inner one (a routine called from inside a save) becomes a
// savepoint of the outer one, so its failure rolls back only its own work
// while the outer caller decides about the rest.
#pragma once

#include "jet/CallPlace.h"
#include <string>

#include "jet/Connection.h"

namespace orvalis::jet {

class Transaction {
 public:
  // `opener` is where the transaction was begun, named by
  // `openWriteTransaction` while it holds the file's write lock.
  explicit Transaction(Connection& connection, CallPlace opener = CallPlace::here());
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();
  void rollback();

 private:
  void ended();

  Connection& connection_;
  int level_ = 0;  // 1 for the outermost transaction
  bool open_ = false;
  bool holdsWriteLock_ = false;  // the outermost on a writable file
};

// The write transaction of this process that holds an office file's write
// lock now (the latest begun, when several files are written at once):
// where it was begun, "file:line (function)" and the file it writes; empty
// when none is open. While one is open every other program that writes the
// file waits, so nothing that waits for a person may happen meanwhile.
std::string openWriteTransaction();

}  // namespace orvalis::jet
