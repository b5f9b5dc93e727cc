// The index that serves one sort order of a table's live rows: the delete
// flag, the order's columns in its directions, and the key, so that the
// first row, a move to a neighbouring row and a page anywhere in that order
// are read inside the index instead of by sorting the whole table.
//
// The default orders have theirs in the schema (<table>_ListOrder). Any
// other order the operator chooses or the settings name gets one made the
// first time it is used on a file (<table>_Order_<columns>), which costs one
// pass over the table once; it is then kept in the file, so the next start
// in that order finds it. The made ones are kept small, so that the file
// does not grow without end and another workstation's save never waits long
// behind the making: one made index takes at most a twentieth of the rest of
// the file, all of them together an eighth. An order past that is read from
// a sorted copy of its rows in memory (SortedRows.h), as an order is while
// the file cannot be written or another program holds its lock.
#pragma once

#include <chrono>

#include <string>
#include <vector>

#include "jet/Connection.h"

namespace orvalis::db {

struct OrderColumn {
  std::string column;  // a column of the table, e.g. "CliZipCode"
  bool descending = false;
};

struct OrderIndexRequest {
  std::string table;       // "Client"
  std::string deleteFlag;  // "CliDel"
  std::vector<OrderColumn> columns;
  OrderColumn key;  // the table's key, closing the order: "CliCode"
};

// The room made order indexes may take, as parts of the rest of the file:
// one index, and all of them together.
inline constexpr double kMadeOrderIndexShare = 0.05;
inline constexpr double kMadeOrderIndexesShare = 0.125;

// The name of the index an order gets when it is made.
std::string orderIndexName(const OrderIndexRequest& request);

// How long no other connection must have committed to the file before an
// index is made: making one holds the file's write lock from start to end,
// and a save on another workstation would wait all that while.
inline constexpr std::chrono::milliseconds kQuietBeforeMakingIndex{5000};

// Finds the serving index, making it when the file has none, it fits in
// the room above and no other connection has committed to the file within
// `quiet`: true when one serves. Never throws, never shows anything and
// never waits: a file that cannot be written now (read-only, locked by
// another program, inside a transaction, written by another workstation
// of late) or has no room for the index is read in that order without it.
bool ensureOrderIndex(jet::Connection& db, const OrderIndexRequest& request,
                      std::chrono::milliseconds quiet = kQuietBeforeMakingIndex);

// The names of the indexes made for chosen orders, in the order made.
std::vector<std::string> madeOrderIndexes(jet::Connection& db);

// The collating sequence a column of a table compares with ("BINARY" where
// the column declares none or is not found); of a column named
// "Table.Column" likewise ("BINARY" when it is not a plain column).
std::string collationOf(jet::Connection& db, const std::string& table, const std::string& column);
std::string collationOfColumn(jet::Connection& db, const std::string& qualified);

}  // namespace orvalis::db
