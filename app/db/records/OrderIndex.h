// The index that serves one sort order of a table's live rows: the delete
// flag, the order's columns in its directions, and the key, so that the
// first row, a move to a neighbouring row and a page anywhere in that order
// are read inside the index instead of by sorting the whole table.
//
// The default orders have theirs in the schema (<table>_ListOrder). Any
// other order the operator chooses or the settings name gets one made the
// first time it is used on a file (<table>_Order_<columns>), which costs one
// pass over the table once; it is then kept in the file, so the next start
// in that order finds it. The made ones are few: past a handful per table
// the oldest is dropped, and made again should its order come back.
#pragma once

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

// How many indexes made for chosen orders a table keeps.
inline constexpr std::size_t kMadeOrderIndexesKept = 6;

// The name of the index an order gets when it is made.
std::string orderIndexName(const OrderIndexRequest& request);

// True when `table` has an index on exactly these columns in these
// directions (or all of them reversed, read backwards) with each column's
// own collation. A column named twice counts once: its second place cannot
// change the order.
bool hasOrderIndex(jet::Connection& db, const OrderIndexRequest& request);

// Finds the serving index, making it when the file has none: true when one
// serves. Never throws and never shows anything: a file that cannot be
// written now (read-only, locked by another program, inside a transaction)
// is read in that order without the index, only more slowly.
bool ensureOrderIndex(jet::Connection& db, const OrderIndexRequest& request);

// The collating sequence a column of a table compares with ("BINARY" where
// the column declares none or is not found).
std::string collationOf(jet::Connection& db, const std::string& table, const std::string& column);

}  // namespace orvalis::db
