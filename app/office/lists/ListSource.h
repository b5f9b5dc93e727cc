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
// A list whose order no index can hold (across joined tables) is read from
// a sorted copy of its rows kept by the connection, by row number; its
// criteria are run on the copy. The copy is checked before each page is
// read and made again after any change that can touch its rows.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "db/records/OrderedCopy.h"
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
  }
  bool hasConnection() const { return db_ != nullptr; }

  // Counts the rows again and forgets the pages; throws jet::DbError when
  // the engine refuses the query.
  void refresh();
  int count() const { return count_; }
  bool empty() const { return count_ == 0; }

  // The row at a position, its page read when not held; null past the end.
  const jet::Row* row(int position);
  std::size_t pagesHeld() const { return pages_.size(); }

 private:
  // Up to `n` rows after the row with these sort values (before it when
  // reverse), in reading order; from the start of the reading order when
  // there are none, skipping `offset` rows.
  std::vector<jet::Row> read(const std::vector<jet::Value>* from, bool reverse, int n, int offset = 0);
  std::vector<jet::Value> sortValuesOf(const jet::Row& row) const;
  // Reads the list from its sorted copy, made when missing or stale; false
  // (the list read from its tables) when the copy cannot serve it.
  bool useCopy();
  void count();

  std::shared_ptr<jet::Connection> db_;
  ListQuery query_;
  db::SeekOrder seek_;
  bool copied_ = false;
  db::OrderedCopy copy_;
  std::string copyWhere_;  // the criteria on the copy's columns
  int count_ = 0;
  std::map<int, std::vector<jet::Row>> pages_;
};

}  // namespace orvalis::office::lists
