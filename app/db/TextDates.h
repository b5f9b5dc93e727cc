// Reading the date texts that older office databases kept in text columns.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "jet/Value.h"
#include "shell/Clock.h"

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

// The office's reading of a value of one of its date columns: the ISO date
// it stands for, read by textToIsoDate in the order of the general date
// format in force (the format the office's windows wrote older dates in), so
// the stored form and every form an older office or a merged file left there
// read alike. "" for Null and for a text that is no date.
std::string storedIsoDate(const jet::Value& stored);

// A stored test's date and time (TstDate, TstTime) as the office reads them.
// Each that reads is in the stored form (ISO date, "HH:MM:SS"); each that
// does not is kept as it stands, Null included, so nothing a row held is
// replaced by a date or time of the reader's choosing.
struct TestStamp {
  jet::Value date;
  jet::Value time;
  // When the test was made: its date, at its time of day when the time
  // reads (midnight without one); none when the date does not read.
  std::optional<LocalDateTime> moment() const;
};
TestStamp readTestStamp(const jet::Value& storedDate, const jet::Value& storedTime);

}  // namespace orvalis::db
