// One total order of rows (sort columns closed by a unique key) and the
// conditions that find the rows after or before a given row in it, so a
// record source or a list moves and pages by seeking from a row it holds
// instead of counting rows with OFFSET or numbering them all.
//
// SQLite sorts NULL before every value, so a row's neighbours are found with
// NULL-aware comparisons. When an index holds the order (see OrderIndex.h),
// the rows after a row are sought as a few exact stretches of that index,
// each equal on the columns before one and past the row on that one, read
// in turn: every stretch begins where the index says, however many rows
// share a value. Without such an index the rows after are one condition,
// with a plain range on the first column where its value allows.
#pragma once

#include <string>
#include <vector>

#include "jet/Value.h"

namespace orvalis::db {

struct SortPart {
  std::string expression;  // a known column expression, e.g. "Client.CliName"
  bool descending = false;
};

// A WHERE condition ("" for none) with the values of its marks.
struct SeekCondition {
  std::string sql;
  std::vector<jet::Value> params;
};

class SeekOrder {
 public:
  SeekOrder() = default;
  // A part naming an expression named before is left out: it cannot change
  // the order, and an index serves the order only without it.
  explicit SeekOrder(std::vector<SortPart> parts);

  const std::vector<SortPart>& parts() const { return parts_; }
  bool empty() const { return parts_.empty(); }
  // "ORDER BY a, b DESC, key", or the mirror read from the other end.
  std::string orderBy(bool reverse = false) const;
  // "a, b, key": the values a row is sought from, in the order's parts.
  std::string valuesList() const;

  // The conditions of the rows strictly after the row with these values
  // (before it when `reverse`), in the order of reading: run them in turn
  // with orderBy(reverse), each adding rows until enough are read.
  std::vector<SeekCondition> after(const std::vector<jet::Value>& values, bool reverse = false) const;

  // Whether an index holds this order, so that after() gives its stretches.
  void setIndexServed(bool served) { indexServed_ = served; }
  bool indexServed() const { return indexServed_; }

 private:
  std::vector<SeekCondition> stretchesAfter(const std::vector<jet::Value>& values, bool reverse) const;
  std::vector<SortPart> parts_;
  bool indexServed_ = false;
};

}  // namespace orvalis::db
