// The rows of a list query, fetched a page at a time: the grid of the
// records list and the search's result list ask for the rows in view, and
// only their pages are read and held. A page next to one held is sought
// from that page's edge row by the sort key, so scrolling reads the same
// few rows anywhere in a list of any length; the first and last pages are
// read from their end, and a jump to a page with no neighbour held counts
// its way there inside the list's order index (delete flag, sort columns,
// key), touching no table row it skips. A far page is dropped when too many
// are held.
//
// A list whose order no index holds (across joined tables, or while the
// file cannot be written or has no room for another order index) is read
// in the order of its rows sorted in memory by the connection
// (db/records/SortedRows.h): a page is a run of positions there, its rows
// read by key; a narrowed one of the cross-table lists keeps the positions
// its criteria let through.
//
// Nothing held is shown stale: before a row is given out, the tables the
// list reads are asked whether anything was written to them since its pages
// were read (by any program; db/ChangeCounters.h), and the list is counted
// and read again when so. A commit to another table costs nothing.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "db/ChangeCounters.h"
#include "db/records/SortedRows.h"
#include "jet/Connection.h"
#include "office/lists/ListQuery.h"

namespace orvalis::office::lists {

class ListSource {
 public:
  static constexpr int kPageSize = 64;
  static constexpr std::size_t kPagesHeld = 8;

  ListSource() = default;
  ListSource(std::shared_ptr<jet::Connection> db, ListQuery query)
      : db_(std::move(db)), query_(std::move(query)), seek_(query_.seekOrder()) {}

  const ListQuery& query() const { return query_; }
  void setQuery(ListQuery query) {
    query_ = std::move(query);
    seek_ = query_.seekOrder();
    read_ = db::TablesRead();
  }
  bool hasConnection() const { return db_ != nullptr; }

  // Counts the rows again and forgets the pages; throws jet::DbError when
  // the engine refuses the query.
  void refresh();
  int count() const { return count_; }
  bool empty() const { return count_ == 0; }

  // The row at a position, its page read when not held; null past the end.
  // Counted and read again first when a table it reads has been written.
  const jet::Row* row(int position);
  std::size_t pagesHeld() const { return pages_.size(); }
  // Whether a table the list reads has been written since it was counted.
  bool changedSinceRead() { return db_ && read_.changedSince(*db_); }

 private:
  // Up to `n` rows after the row with these sort values (before it when
  // reverse), in reading order; from the start of the reading order when
  // there are none, skipping `offset` rows.
  std::vector<jet::Row> read(const std::vector<jet::Value>* from, bool reverse, int n, int offset = 0);
  // The rows at positions [start, end) of the order in memory.
  std::vector<jet::Row> readSorted(int start, int end);
  std::vector<jet::Value> sortValuesOf(const jet::Row& row) const;
  // Reads the list in its order sorted in memory; false (the list read from
  // its tables) when that order cannot serve it.
  bool useSortedRows();
  void count();
  // Reads it all again when a table the list reads has been written.
  void follow();

  std::shared_ptr<jet::Connection> db_;
  ListQuery query_;
  db::SeekOrder seek_;
  db::TablesRead read_;  // the tables the query reads, as they were when it was counted
  std::shared_ptr<const db::SortedRows> sorted_;
  db::SortedRowsQuery sortedQuery_;
  bool narrowedSorted_ = false;
  std::vector<std::uint32_t> matching_;  // positions the criteria let through
  int count_ = 0;
  std::map<int, std::vector<jet::Row>> pages_;
};

}  // namespace orvalis::office::lists
