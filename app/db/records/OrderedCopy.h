// A connection-local copy of a query's rows, numbered in the query's order,
// for orders no index can hold: an order across joined tables (the
// hearing-aid list by manufacturer or serial number, the hearing-aid
// search) would otherwise sort every joined row for each page read. The
// rows are sorted once into a TEMP table whose row numbers run 1..n in the
// order, so a page anywhere, its neighbours and the count are read by row
// number.
//
// The copy lives only in this connection (nothing is added to the office
// file, which stored files and other programs share). It is made again when
// it may no longer hold what the query reads: when another connection has
// committed since it was made (PRAGMA data_version), when this connection
// has changed a row of a table the query names (SQLite's update hook,
// installed on the connection), or has made a change the hook does not
// report (its total change count grew past what the hook saw), or when the
// file's tables were altered (its schema version). A copy is therefore never
// older than the file; it costs one sort after such a change, while saves
// of other tables through this connection leave it as it is.
#pragma once

#include <cstdint>
#include <string>

#include "jet/Connection.h"

namespace orvalis::db {

struct OrderedCopy {
  std::string table;  // the TEMP table, as a quoted name
  std::int64_t rows = 0;
};

// How many copies one connection keeps; the least recently used goes.
inline constexpr std::size_t kOrderedCopiesKept = 4;

// The copy of the rows `query` reads (a whole SELECT with its ORDER BY and
// no bound values), made now when this connection has none that is still
// fresh. Throws jet::DbError when the query fails.
OrderedCopy ensureOrderedCopy(jet::Connection& db, const std::string& query);

// True while the copy still holds what its query reads.
bool orderedCopyFresh(jet::Connection& db, const OrderedCopy& copy);

// The collation of a column named "Table.Column" ("BINARY" when it has
// none or is not a plain column), so that a condition run on a copied
// value compares as it would on the table's own.
std::string collationOfColumn(jet::Connection& db, const std::string& qualified);

}  // namespace orvalis::db
