// One total order of rows (sort columns closed by a unique key) and the
// conditions that find the rows after or before a given row in it, so a
// record source or a list moves and pages by seeking from a row it holds
// instead of counting rows with OFFSET or numbering them all.
//
// SQLite sorts NULL before every value, so a row's neighbours are found with
// NULL-aware comparisons; where the first column's value allows it the
// condition also carries a plain range on that column, which lets an index
// on it serve the seek.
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
  explicit SeekOrder(std::vector<SortPart> parts) : parts_(std::move(parts)) {}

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

 private:
  std::vector<SortPart> parts_;
};

}  // namespace orvalis::db
