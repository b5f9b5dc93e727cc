/*
 * Checks how date texts of many spellings become ISO dates, and how a date format decides which of
 * two numbers is the day. A text that is no date must come back as an empty optional, not as a
 * guess.
 */
#include <gtest/gtest.h>

#include "db/TextDates.h"

using orvalis::db::textToIsoDate;

TEST(TextDates, ReadsTheDateTextsOlderFilesHold) {
  // Without an order given, "1/5/2003" is read month first, but 13 can't be a month, so
  // "13/1/2003" gives 13 January; dotted texts are day first. Two-digit years turn at 30: 29 gives
  // 2029, 30 gives 1930.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"2003-01-05", "2003-01-05"},     {"2003/1/5", "2003-01-05"},        {"2003.01.05", "2003-01-05"},
      {"1/5/2003", "2003-01-05"},       {"01-05-03", "2003-01-05"},        {"12/31/99", "1999-12-31"},
      {"13/1/2003", "2003-01-13"},      {"5.1.2003", "2003-01-05"},        {"Jan 5, 2003", "2003-01-05"},
      {"5-Jan-2003", "2003-01-05"},     {"5 January 2003", "2003-01-05"},  {" 2/29/2004 ", "2004-02-29"},
      {"1/5/2003 10:30:00 AM", "2003-01-05"}, {"2003-01-05T08:00", "2003-01-05"}, {"1/1/29", "2029-01-01"},
      {"1/1/30", "1930-01-01"},
  };
  // The "none" fallback turns a refused text into an ordinary mismatch that prints the text.
  for (const auto& [text, iso] : cases) EXPECT_EQ(textToIsoDate(text).value_or("none"), iso) << text;
}

TEST(TextDates, RefusesWhatIsNoDate) {
  // Among these are a day the month lacks (29 February in 2003, no leap year), mixed separators, a
  // three-digit year and a time alone.
  for (const char* text : {"", "   ", "not a date", "31/2/2003", "2/29/2003", "13/13/2003", "2003-01/05", "1/5",
                           "1/5/2003/7", "Smarch 5, 2003", "12345", "1/5/123", "10:30"})
    EXPECT_FALSE(textToIsoDate(text).has_value()) << text;
}

TEST(TextDates, TwoNumbersAndAYearAreReadInTheOrderOfTheDateFormat) {
  using orvalis::db::DayMonthOrder;
  using orvalis::db::dayMonthOrderOf;
  EXPECT_EQ(dayMonthOrderOf("dd/mm/yyyy"), DayMonthOrder::DayFirst);
  EXPECT_EQ(dayMonthOrderOf("dd mmm yyyy"), DayMonthOrder::DayFirst);
  // Formats that put the year first, and an empty one, count as month first.
  for (const char* format : {"mm/dd/yyyy", "mmm dd yyyy", "yyyy mmm dd", "yyyy/mm/dd", ""})
    EXPECT_EQ(dayMonthOrderOf(format), DayMonthOrder::MonthFirst) << format;

  struct Case {
    const char* text;
    const char* dayFirst;
    const char* monthFirst;
  };
  // Only the first two rows differ between the orders; a number above 12, dots, a leading year or
  // a month name settles the others.
  const Case cases[] = {
      {"05/02/2003", "2003-02-05", "2003-05-02"},  {"05-02-03", "2003-02-05", "2003-05-02"},
      {"13/1/2003", "2003-01-13", "2003-01-13"},   {"2/14/2003", "2003-02-14", "2003-02-14"},
      {"5.1.2003", "2003-01-05", "2003-01-05"},    {"2003 Feb 14", "2003-02-14", "2003-02-14"},
      {"2003/Feb/14", "2003-02-14", "2003-02-14"}, {"2003-01-05", "2003-01-05", "2003-01-05"},
      {"Feb 14 2003", "2003-02-14", "2003-02-14"}, {"14 Feb 2003", "2003-02-14", "2003-02-14"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textToIsoDate(c.text, DayMonthOrder::DayFirst).value_or("none"), c.dayFirst) << c.text;
    EXPECT_EQ(textToIsoDate(c.text, DayMonthOrder::MonthFirst).value_or("none"), c.monthFirst) << c.text;
  }
  // A named month doesn't excuse a day it lacks.
  EXPECT_FALSE(textToIsoDate("2003 Feb 30", DayMonthOrder::DayFirst).has_value());
}
