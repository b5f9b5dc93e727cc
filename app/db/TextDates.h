// Reading the date texts that older office databases kept in text columns.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvalis::db {

// Which of two numbers a date such as 05/02/2003 names first. The office
// windows wrote dates in the general date format, so that format decides.
enum class DayMonthOrder { MonthFirst, DayFirst };

// Day first for the day-first general date formats ("dd/mm/yyyy",
// "dd mmm yyyy"), month first for every other.
DayMonthOrder dayMonthOrderOf(std::string_view generalDateFormat);

// The ISO date ("YYYY-MM-DD") a stored text stands for, or nothing when the
// text is not a date. Read are: year-first dates (2003-01-05, 2003/01/05,
// 2003.1.5), dates of two numbers and a year with slashes or dashes (1/5/2003,
// 1-5-03) in the given order, unless a number above 12 shows which is the
// day; day-first dates with points (5.1.2003); dates with month names
// (5-Jan-2003, Jan 5, 2003, 5 January 2003, 2003 Feb 14, 2003/Feb/14); each
// optionally followed by a time of day, which is dropped. Two-digit years 00
// to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999.
std::optional<std::string> textToIsoDate(std::string_view text, DayMonthOrder order = DayMonthOrder::MonthFirst);

}  // namespace orvalis::db
