// A row added by both imports when its columns may not all fit: each column
// the office table refuses (no such column, a text too long) is left out and
// the rest of the row is still added. Where the caller says so, a text too
// long for its column is cut to the column's size instead: what fits is
// stored and the caller hears what was cut.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "jet/Connection.h"

namespace orvalis::import {

// A text cut to its column's size: the column, what was stored and what was not.
struct CutText {
  std::string column;
  std::size_t size = 0;  // the column's size in characters
  std::string kept;
  std::string cut;
};

// The text cut to the first `size` characters of `column`.
CutText cutToSize(const std::string& column, std::size_t size, const std::string& text);
// What the log says of a cut: "Its first 30 characters are stored; the 270
// characters cut are: '...'".
std::string cutDescription(const CutText& cut);

// Adds the row and returns its key, a name or identifier people type
// (db::holdsTypedName) without the blanks at its ends; `onRefused` hears of
// each column left out. With `onCut` given, a text too long for its column
// is cut to fit and `onCut` hears of it, with the refusal it mends. Throws
// when the table is missing or the row itself cannot be added.
std::int64_t insertLeavingOutRefused(jet::Connection& db, std::string_view table, std::vector<jet::Field> fields,
                                     const std::function<void(const jet::DbError&)>& onRefused,
                                     const std::function<void(const CutText&, const jet::DbError&)>& onCut = {});

}  // namespace orvalis::import
