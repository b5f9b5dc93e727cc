// An office whose every stored text is as long as its column holds: one
// client with three aids of one model, its maker, an instrument, a member
// of the personnel, a repair, charges and payments. Each text is made of
// words a clinic writes there (names, a street, a model, a serial number,
// sentences of a comment), repeated up to the column's size; memos hold
// some 640 characters.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "jet/Connection.h"

namespace orvalis::pages {

// The longest text of a column of the office, as the walk stores it.
std::string longest(std::string_view table, std::string_view column);

// The records the walk stores.
struct LongestOffice {
  std::int64_t maker = 0, repairCompany = 0, model = 0, client = 0, instrument = 0, personnel = 0, repair = 0;
  std::array<std::int64_t, 3> aids{};
  // The serial number of the client's aid `i` (from 0): as long as the
  // column holds, each its own.
  static std::string aidSerial(std::size_t i);
  // A reference number and a few sentences, as a clinician writes a
  // test's notes, from the `first` of them on (the number from `first` too).
  static std::string notes(std::size_t length = 640, std::size_t first = 0);
};

// Stores them in `db`; the client's aids are the model's.
LongestOffice storeLongestOffice(jet::Connection& db);

// The stored text columns of a record, for the pages that print it.
std::vector<std::string> longestTexts(std::string_view table, const std::vector<std::string_view>& columns);

}  // namespace orvalis::pages
