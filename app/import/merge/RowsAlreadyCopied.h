// The rows of a client's account (service charges, payments) and of an
// aid's repairs that the office already holds as copies of the source's.
// Such rows have no identity of their own across databases, so a copy is
// known by its owner and its values: a source row whose copy would store
// the values an office row of the same owner holds is that row. Where the
// source holds k rows alike and the office m, the first m are found and
// the rest added, so that a source merged again, or a merge killed and run
// again, adds only what the office lacks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "jet/Connection.h"

namespace orvalis::import::merge {

class RowsAlreadyCopied {
 public:
  // `table` with its key column and the column naming its owner.
  RowsAlreadyCopied(jet::Connection& current, std::string table, std::string key, std::string owner);

  // The office row of `owner` that holds every value of `stored` (the row
  // as its copy would store it) but those of the columns in `notCompared`,
  // and that no other row of this unit has been found as or added as;
  // that row is then taken. 0 when there is none.
  std::int64_t take(std::int64_t owner, const std::vector<jet::Field>& stored,
                    std::initializer_list<std::string_view> notCompared = {});
  // A row the unit added: no later source row is that one.
  void added(std::int64_t key) { taken_.insert(key); }

 private:
  jet::Connection& current_;
  std::string table_, key_, owner_;
  std::set<std::int64_t> taken_;
};

}  // namespace orvalis::import::merge
