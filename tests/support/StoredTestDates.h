// The dates and times a stored test's row may hold, as offices hold them: the
// stored form, and the texts an office carried over from an older program or
// a merged file left, in the office's own general date format. Every window
// that opens a stored test and saves it again, or shows when it was made, is
// tested against this one table.
#pragma once

#include <string>

#include "shell/ShellState.h"

namespace orvalis::testing {

struct StoredTestDate {
  const char* dateFormat;  // the office's general date format
  const char* date;        // TstDate as the row holds it
  const char* time;        // TstTime as the row holds it
  // The row's date and time as the office reads them: the stored form, or the
  // row's own text where no one can read it.
  const char* readDate;
  const char* readTime;
  // The same as the office's windows show them (general date format, "hh:mm").
  const char* shown;
};

inline constexpr StoredTestDate kStoredTestDates[] = {
    {"dd/mm/yyyy", "05/06/2023", "14:05:00", "2023-06-05", "14:05:00", "05/06/2023: 14:05"},
    {"mm/dd/yyyy", "05/06/2023", "14:05:00", "2023-05-06", "14:05:00", "05/06/2023: 14:05"},
    {"dd/mm/yyyy", "5-Jun-2023", "14:05", "2023-06-05", "14:05:00", "05/06/2023: 14:05"},
    {"yyyy/mm/dd", "2023/06/05", "9:05", "2023-06-05", "09:05:00", "2023/06/05: 09:05"},
    {"dd/mm/yyyy", "2023-06-05", "14:05:00", "2023-06-05", "14:05:00", "05/06/2023: 14:05"},
    {"dd/mm/yyyy", "after the summer", "14:05:00", "after the summer", "14:05:00", "after the summer: 14:05"},
};

// The office's general date format while a test runs through the table:
// the one before comes back at the end, so the tests after it run in theirs.
class GeneralDateFormatKept {
 public:
  GeneralDateFormatKept() : before_(shellState().generalDateFormat) {}
  ~GeneralDateFormatKept() { shellState().generalDateFormat = before_; }
  GeneralDateFormatKept(const GeneralDateFormatKept&) = delete;
  GeneralDateFormatKept& operator=(const GeneralDateFormatKept&) = delete;

 private:
  std::string before_;
};

}  // namespace orvalis::testing
