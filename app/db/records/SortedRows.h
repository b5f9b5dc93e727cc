// A connection-local order of a query's rows, for orders no index of the
// file holds: the hearing-aid list and search in an order across their
// joined tables, and any order while the file cannot be written (read-only,
// or locked by another program) or has no room for another order index. The
// rows' keys and sort values are read once and sorted in memory, exactly as
// SQLite's ORDER BY sorts them (NULL first, numbers before texts, each text
// column by its collation), so a page anywhere, its neighbours and the count
// are positions in that order; the rows themselves are read by key.
//
// Nothing is written to the office file. The order is kept per connection
// and follows the tables it reads by their change counters
// (db/ChangeCounters.h): a commit to any other table costs it nothing; rows
// of its row table written since (a serial number typed, an aid added) are
// taken out and put back in their places by key; any other change sorts it
// again. A file without counters is sorted again after any change to it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/ChangeCounters.h"
#include "db/records/SeekOrder.h"
#include "jet/Connection.h"

namespace orvalis::db {

// Rows of one table each of which names one row of a small group table
// (an aid its model): the whole order is then read from the row table alone
// and each group's columns once, the two put together in memory, instead of
// looking up the group tables again for every row.
struct GroupedRead {
  std::string rowTable;  // "CliAid"; empty: the rows are read joined
  std::string rowGroup;  // the row table's column naming its group ("CliAid.AidCode")
  std::string groupFrom;  // the group tables and joins ("HearingAid LEFT JOIN Manufacturer ON ...")
  std::string groupKey;   // the groups' INTEGER key ("HearingAid.AidCode")
};

struct SortedRowsQuery {
  std::string from;   // tables and joins, without the word FROM
  std::string where;  // the rows' condition, without the word WHERE
  // A total order: the query's own columns, closed by its keys.
  std::vector<SortPart> order;
  // The key of one row ("CliAid.CliAidCode"), an INTEGER; and where a LEFT
  // JOIN gives rows without one (a model without aids), the key of the
  // group such a row stands for ("HearingAid.AidCode"). Empty: none.
  std::string rowKey;
  std::string groupKey;
  // The table whose key rowKey is: its rows written since are brought up to
  // date one by one. Empty: every change sorts again.
  std::string rowTable;
  // Where rows are read by their row key when `from` begins with another
  // table (a LEFT JOIN from the models): the same rows joined from the row
  // table. Empty: `from`.
  std::string rowFrom;
  // Expressions criteria may name; they are copied, once criteria are run,
  // into a table of the connection's own (see matchingPositions).
  std::vector<std::string> known;
  // How the whole order may be read without a join per row, where `where`
  // names only the group tables: the rows of `from` (or `rowFrom`) are
  // those of the row table whose group is there, and where `groupKey` is
  // set, one row of NULL row columns for each group without any.
  GroupedRead grouped;
};

// A row's place in the file: its row key (none for a group without rows)
// and its group key (0 when the query has none).
struct RowKeys {
  std::optional<std::int64_t> row;
  std::int64_t group = 0;
  bool operator==(const RowKeys&) const = default;
};

class SortedRows {
 public:
  std::size_t size() const { return order_.size(); }
  const RowKeys& keys(std::size_t position) const { return keys_[order_[position]]; }
  // The row's place in the order as bytes that compare as the order does
  // (SQLite's order of NULLs, numbers and texts, each column's collation
  // and direction), so that rows are sorted and sought by one comparison.
  const std::string& sortKey(std::size_t position) const { return sortKeys_[order_[position]]; }
  // Where the row with these keys stands; none when the order lacks it.
  std::optional<std::size_t> positionOf(const RowKeys& keys) const;
  // Where a row of this sort key would stand: the first position whose row
  // sorts after it (or equal, with `orEqual`).
  std::size_t boundOf(const std::string& sortKey, bool orEqual) const;

 private:
  friend class SortedRowsMaker;
  enum class Collation { Binary, NoCase, RTrim };
  // Appends one value's bytes for a part of the order.
  void encode(std::string& key, std::size_t part, const jet::HeldValue& value) const;
  // A sort key's first sixteen bytes as two big-endian numbers, zeros past
  // a shorter key's end: where two prefixes differ they order as their keys
  // do. Most comparisons are settled by them without reaching the keys.
  // (From `from` on: the bytes that follow when the first ones tie.)
  struct Prefix {
    std::uint64_t high = 0, low = 0;
    auto operator<=>(const Prefix&) const = default;
  };
  static Prefix prefixOf(const std::string& sortKey, std::size_t from = 0);
  int compareEntry(std::uint32_t entry, const std::string& sortKey, const Prefix& prefix) const;
  void sortAll();
  struct SortItem;
  void sortRun(SortItem* first, SortItem* last, std::size_t from);
  void add(std::string sortKey, const RowKeys& keys, std::int64_t group);
  // Where the bytes of a part that begin at `at` end.
  std::size_t segmentEnd(const std::string& key, std::size_t at, std::size_t part) const;
  void insertSorted(std::size_t entry);

  std::size_t parts_ = 0;
  std::vector<bool> descending_;
  std::vector<Collation> collations_;
  std::vector<std::string> sortKeys_;  // per entry
  std::vector<Prefix> prefixes_;       // per entry: prefixOf its sort key
  std::vector<RowKeys> keys_;          // per entry
  std::vector<std::uint32_t> order_;  // entries in order
  std::size_t dropped_ = 0;           // entries no longer in the order
  // Read as GroupedRead says: each entry's group, and the groups read.
  bool grouped_ = false;
  std::vector<std::int64_t> groupOf_;      // per entry
  std::vector<std::int64_t> groupsRead_;  // sorted
};

// How many orders a connection keeps; the least recently used goes.
inline constexpr std::size_t kSortedRowsKept = 4;

// The rows of `query` in order on this connection, sorted when it has none
// and brought up to date when a table it reads has changed. Throws
// jet::DbError when the query fails.
std::shared_ptr<const SortedRows> sortedRows(jet::Connection& db, const SortedRowsQuery& query);

// The positions in the order of `query` of the rows a condition lets
// through. The condition (" AND (...)" per clause, values in `params`)
// names the known columns as "known 0", "known 1"...: it is run on a copy of
// those columns kept with the order by the connection, in memory, made on
// the first run and followed with the order. None inside a transaction or
// for a query without known columns: the caller runs its criteria on the
// tables then. Throws jet::DbError.
std::optional<std::vector<std::uint32_t>> matchingPositions(jet::Connection& db, const SortedRowsQuery& query,
                                                            const std::string& condition, const jet::Params& params);

// The rows of `query` read by key, in the order of `keys`: `select` is the
// select list; each row found is returned with its keys' place, a row that
// has gone meanwhile is missing.
std::vector<std::optional<jet::Row>> rowsByKeys(jet::Connection& db, const SortedRowsQuery& query,
                                                const std::string& select, const std::vector<RowKeys>& keys);

}  // namespace orvalis::db
