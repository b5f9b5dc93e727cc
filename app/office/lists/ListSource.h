// The rows of a list query, fetched a page at a time: the grid of the
// records list and the search's result list ask for the rows in view, and
// only their pages are read (from the nearer end of the order) and held.
// A far page is dropped when too many are held, so scrolling a list of any
// length keeps a few pages in memory.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "jet/Connection.h"
#include "office/lists/ListQuery.h"

namespace orvalis::office::lists {

class ListSource {
 public:
  static constexpr int kPageSize = 64;
  static constexpr std::size_t kPagesHeld = 8;

  ListSource() = default;
  ListSource(std::shared_ptr<jet::Connection> db, ListQuery query) : db_(std::move(db)), query_(std::move(query)) {}

  const ListQuery& query() const { return query_; }
  void setQuery(ListQuery query) { query_ = std::move(query); }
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
  std::shared_ptr<jet::Connection> db_;
  ListQuery query_;
  int count_ = 0;
  std::map<int, std::vector<jet::Row>> pages_;
};

}  // namespace orvalis::office::lists
