// Reading the date texts that older office databases kept in text columns.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvalis::db {

// The ISO date ("YYYY-MM-DD") a stored text stands for, or nothing when the
// text is not a date. Read are: year-first dates (2003-01-05, 2003/01/05,
// 2003.1.5), month-first dates as the office windows wrote them (1/5/2003,
// 1-5-03; a first number above 12 is taken as the day), day-first dates with
// points (5.1.2003), dates with month names (5-Jan-2003, Jan 5, 2003,
// 5 January 2003), each optionally followed by a time of day, which is
// dropped. Two-digit years 00 to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999.
std::optional<std::string> textToIsoDate(std::string_view text);

}  // namespace orvalis::db
