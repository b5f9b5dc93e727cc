// The date of birth on a report header: a text that reads as a date is shown in
// the general date format ("mm/dd/yyyy", "dd mmm yyyy", ...); any other text is
// shown as it stands.
#pragma once

#include <optional>
#include <string>

namespace orvalis {

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Reads the date forms an operator's or the database's text comes in:
// year-month-day ("1950-03-07", "1950/03/07"), month/day/year ("03/07/1950"; a
// first number above 12 is taken as the day), and forms with an English month
// name ("Mar 07 1950", "07 Mar 1950", "1950 Mar 07"); a time after the date is
// ignored. nullopt when the text is no valid date.
std::optional<CalendarDate> readDateText(const std::string& text);

// The date in a format of yyyy, yy, mmmm, mmm, mm, m, dd and d; every other
// character stands as it is.
std::string formatDate(const CalendarDate& date, const std::string& format);

// The text in the general date format when it reads as a date, else unchanged.
// An empty format counts as the default "yyyy/mm/dd".
std::string reportDateText(const std::string& text, const std::string& generalDateFormat);

}  // namespace orvalis
