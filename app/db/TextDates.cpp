/*
 * Turns date texts of many forms into ISO dates, giving nothing for a text that fits none.
 * textToIsoDate cuts off a time of day, splits the rest into three tokens and tells day, month and
 * year apart by their kinds, lengths and separators; iso then settles the century and checks the
 * calendar. storedIsoDate supplies the day and month order from shellState, and readTestStamp
 * applies it to a stored test.
 */
#include "db/TextDates.h"

#include <array>
#include <cctype>
#include <vector>

#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "textcase/NameCase.h"

namespace orvalis::db {

namespace {

struct Token {
  bool number = false;
  int value = 0;        // the number, or the month for a month name
  // Digits as written, leading zeros included, so that 03 and 2003 count as different year forms;
  // 0 for a month name.
  int digits = 0;
  // 0 when nothing stood between this token and the one before, as in 5Jan2003.
  char separatorBefore = 0;
};

int monthFromName(std::string_view word) {
  static const std::array<const char*, 12> names = {"january", "february", "march",     "april",   "may",      "june",
                                                    "july",    "august",   "september", "october", "november", "december"};
  // Two letters cannot decide, since "ju" begins both june and july; three letters single out one
  // month.
  if (word.size() < 3) return 0;
  std::string lower = names::lowerName(word);
  if (lower.back() == '.') lower.pop_back();
  for (std::size_t m = 0; m < names.size(); ++m) {
    std::string_view full = names[m];
    if (lower.size() <= full.size() && full.substr(0, lower.size()) == lower) return static_cast<int>(m) + 1;
    if (m == 8 && lower == "sept") return 9;
  }
  return 0;
}

std::optional<std::string> iso(int y, int m, int d, int yearDigits) {
  // The digits written decide, not the value: 03 becomes 2003 and 30 becomes 1930, while a
  // four-digit year is left alone.
  if (yearDigits <= 2) y += y < 30 ? 2000 : 1900;
  if (!isValidCalendarDate(y, m, d)) return std::nullopt;
  LocalDateTime date;
  date.year = y;
  date.month = m;
  date.day = d;
  return isoDateText(date);
}

// Drops a trailing time of day ("10:30", "10:30:15 AM", "T10:30:00").
std::string_view withoutTime(std::string_view text) {
  auto colon = text.find(':');
  if (colon == std::string_view::npos) return text;
  // The last blank or T before the first colon starts the time: "2003-01-05 10:30" is cut at index
  // 10. With none, or one at index 0, there is no date in front, and the empty result makes
  // textToIsoDate give nothing.
  auto cut = text.find_last_of(" T", colon);
  if (cut == std::string_view::npos || cut == 0) return std::string_view();
  // Any other character after the cut, such as the Z of a time zone, rejects the whole text
  // instead of being dropped with the time.
  for (std::size_t i = cut + 1; i < text.size(); ++i) {
    char c = text[i];
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == ':' || c == ' ' || c == '.' || c == 'A' || c == 'P' ||
          c == 'M' || c == 'a' || c == 'p' || c == 'm'))
      return std::string_view();
  }
  return text.substr(0, cut);
}

}  // namespace

DayMonthOrder dayMonthOrderOf(std::string_view generalDateFormat) {
  std::size_t i = 0;
  while (i < generalDateFormat.size() && generalDateFormat[i] == ' ') ++i;
  // Only the first two characters after leading blanks count; an empty format gives month first.
  const std::string_view start = generalDateFormat.substr(i, 2);
  return (start == "dd" || start == "DD" || start == "Dd" || start == "dD") ? DayMonthOrder::DayFirst
                                                                            : DayMonthOrder::MonthFirst;
}

std::optional<std::string> textToIsoDate(std::string_view text, DayMonthOrder order) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  text = withoutTime(text);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;

  std::vector<Token> tokens;
  char separator = 0;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isdigit(c)) {
      Token t{true, 0, 0, separator};
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        // Adding up stops after five digits, so a long run cannot overflow the int; the count goes
        // on, and the check for more than four digits then rejects the text.
        if (t.digits < 5) t.value = t.value * 10 + (text[i] - '0');
        ++t.digits;
        ++i;
      }
      tokens.push_back(t);
      separator = 0;
    } else if (std::isalpha(c)) {
      std::size_t start = i;
      while (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '.')) ++i;
      int month = monthFromName(text.substr(start, i - start));
      if (!month) return std::nullopt;
      tokens.push_back(Token{false, month, 0, separator});
      separator = 0;
    } else if (c == '/' || c == '-' || c == '.' || c == ',' || c == ' ') {
      // A blank or comma gives way to a later separator, while a slash, dash or point stays. So "1
      // / 5 / 2003" reads as "1/5/2003" does.
      if (separator == 0 || separator == ' ' || separator == ',') separator = static_cast<char>(c);
      ++i;
    } else {
      return std::nullopt;
    }
  }
  if (tokens.size() != 3) return std::nullopt;
  for (const auto& t : tokens)
    if (t.number && t.digits > 4) return std::nullopt;

  const Token &a = tokens[0], &b = tokens[1], &c = tokens[2];
  // A month name anywhere: the other two numbers are day and year.
  if (!a.number && b.number && c.number) return iso(c.value, a.value, b.value, c.digits);  // Jan 5, 2003
  if (a.number && !b.number && c.number) {
    if (a.digits == 4) return iso(a.value, b.value, c.value, 4);  // 2003 Feb 14, the program's own form
    return iso(c.value, b.value, a.value, c.digits);              // 5-Jan-2003
  }
  // Texts with more than one month name end here.
  if (!(a.number && b.number && c.number)) return std::nullopt;
  // Separators must agree between the parts: 2003-01/05 is no date.
  if (b.separatorBefore != c.separatorBefore) return std::nullopt;
  const char sep = b.separatorBefore;
  if (sep != '/' && sep != '-' && sep != '.') return std::nullopt;
  if (a.digits == 4) return iso(a.value, b.value, c.value, 4);  // year first
  // Without a month name the year needs two or four digits, so 1/5/3 is no date.
  if (c.digits != 4 && c.digits != 2) return std::nullopt;
  if (sep == '.') return iso(c.value, b.value, a.value, c.digits);  // 5.1.2003: day first
  // In the order of the general date format the office windows wrote with;
  // a number that cannot be a month shows which one is the day.
  const bool dayFirst = a.value > 12 ? true : b.value > 12 ? false : order == DayMonthOrder::DayFirst;
  // With MonthFirst, 05/02/2003 goes on to give 2003-05-02, but 25/02/2003 is taken here as 25
  // February. When both numbers exceed 12, as in 13/14/2003, the first is the day and iso refuses
  // month 14.
  if (dayFirst) return iso(c.value, b.value, a.value, c.digits);
  return iso(c.value, a.value, b.value, c.digits);
}

// The format is read at each call, so one stored text follows the setting: 05/02/2003 gives
// 2003-02-05 under "dd/mm/yyyy" and 2003-05-02 under "mm/dd/yyyy".
std::string storedIsoDate(const jet::Value& stored) {
  if (stored.isNull()) return {};
  return textToIsoDate(stored.asText(), dayMonthOrderOf(shellState().generalDateFormat)).value_or(std::string());
}

TestStamp readTestStamp(const jet::Value& storedDate, const jet::Value& storedTime) {
  TestStamp stamp{storedDate, storedTime};
  // Date and time are replaced independently, so an unreadable time does not keep the date from
  // its ISO form.
  if (const std::string iso = storedIsoDate(storedDate); !iso.empty()) stamp.date = iso;
  if (!storedTime.isNull())
    if (const auto clock = readStoredTime(storedTime.asText())) stamp.time = isoTimeText(*clock);
  return stamp;
}

std::optional<LocalDateTime> TestStamp::moment() const {
  if (!date.isText()) return std::nullopt;
  std::optional<LocalDateTime> when = readStoredDate(date.asText());
  // A time that is not text, or does not read, leaves the moment as readStoredDate gave it.
  if (!when || !time.isText()) return when;
  if (const auto clock = readStoredTime(time.asText())) {
    when->hour = clock->hour;
    when->minute = clock->minute;
    when->second = clock->second;
  }
  return when;
}

}  // namespace orvalis::db
