// A transaction on one connection, undone unless committed. Transactions
// nest: an inner one (a routine called from inside a save) becomes a
// savepoint of the outer one, so its failure rolls back only its own work
// while the outer caller decides about the rest.
#pragma once

#include <string>

#include "jet/Connection.h"

namespace orvalis::jet {

class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();
  void rollback();

 private:
  Connection& connection_;
  int level_ = 0;  // 1 for the outermost transaction
  bool open_ = false;
};

}  // namespace orvalis::jet
