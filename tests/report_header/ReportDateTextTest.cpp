// Dates of birth on the header: dates in the general date format, anything
// else unchanged.
#include <gtest/gtest.h>

#include "shell/report/ReportDateText.h"

namespace orvalis {
namespace {

struct DateCase {
  const char* text;
  const char* format;
  const char* shown;
};

TEST(ReportDateText, DatesTakeTheGeneralFormatOtherTextsStand) {
  const DateCase cases[] = {
      {"1950/03/07", "mm/dd/yyyy", "03/07/1950"},
      {"1950-03-07", "dd/mm/yyyy", "07/03/1950"},
      {"03/07/1950", "yyyy/mm/dd", "1950/03/07"},
      {"25/12/1960", "yyyy/mm/dd", "1960/12/25"},  // a first number above 12 is the day
      {"1950-03-07 00:00:00", "mm/dd/yyyy", "03/07/1950"},
      {"7 Mar 1950", "mmm dd yyyy", "Mar 07 1950"},
      {"March 7, 1950", "dd mmm yyyy", "07 Mar 1950"},
      {"1950 Mar 07", "yyyy mmm dd", "1950 Mar 07"},
      {"2000-02-29", "", "2000/02/29"},
      {"1900-02-29", "mm/dd/yyyy", "1900-02-29"},  // no such day
      {"", "mm/dd/yyyy", ""},
      {"unknown", "mm/dd/yyyy", "unknown"},
      {"13/13/1950", "mm/dd/yyyy", "13/13/1950"},
      {"1 2 3 4", "mm/dd/yyyy", "1 2 3 4"},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(reportDateText(c.text, c.format), c.shown) << c.text << " in " << c.format;
  }
}

}  // namespace
}  // namespace orvalis
