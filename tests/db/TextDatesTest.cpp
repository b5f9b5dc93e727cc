#include <gtest/gtest.h>

#include "db/TextDates.h"

using orvalis::db::textToIsoDate;

TEST(TextDates, ReadsTheDateTextsOlderFilesHold) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"2003-01-05", "2003-01-05"},     {"2003/1/5", "2003-01-05"},        {"2003.01.05", "2003-01-05"},
      {"1/5/2003", "2003-01-05"},       {"01-05-03", "2003-01-05"},        {"12/31/99", "1999-12-31"},
      {"13/1/2003", "2003-01-13"},      {"5.1.2003", "2003-01-05"},        {"Jan 5, 2003", "2003-01-05"},
      {"5-Jan-2003", "2003-01-05"},     {"5 January 2003", "2003-01-05"},  {" 2/29/2004 ", "2004-02-29"},
      {"1/5/2003 10:30:00 AM", "2003-01-05"}, {"2003-01-05T08:00", "2003-01-05"}, {"1/1/29", "2029-01-01"},
      {"1/1/30", "1930-01-01"},
  };
  for (const auto& [text, iso] : cases) EXPECT_EQ(textToIsoDate(text).value_or("none"), iso) << text;
}

TEST(TextDates, RefusesWhatIsNoDate) {
  for (const char* text : {"", "   ", "not a date", "31/2/2003", "2/29/2003", "13/13/2003", "2003-01/05", "1/5",
                           "1/5/2003/7", "Smarch 5, 2003", "12345", "1/5/123", "10:30"})
    EXPECT_FALSE(textToIsoDate(text).has_value()) << text;
}
