/*
 * Turns free date text into a checked calendar date and writes it out again through a format
 * pattern. readDateText cuts the text into runs of digits and runs of letters, needs three of
 * them, and works out from their lengths, values and order which is year, month and day. Each
 * candidate then passes through valid, which completes short years and refuses impossible dates.
 * reportDateText joins the reading to formatDate.
 */
#include "shell/report/ReportDateText.h"

#include <array>
#include <cctype>
#include <vector>

#include "shell/TextConversion.h"
#include "textcase/NameCase.h"

namespace orvalis {

namespace {

constexpr std::array<const char*, 12> kMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                                  "July",    "August",   "September", "October", "November", "December"};

// Matches a word of three or more letters against the start of each month name, so "mar" and
// "marc" both give 3; shorter words give 0, as "ma" would fit both March and May.
int monthFromName(const std::string& word) {
  std::string w = names::lowerName(word);
  if (w.size() < 3) return 0;
  for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
    std::string name = names::lowerName(kMonthNames[i]);
    if (name.compare(0, w.size(), w) == 0 || (w.size() == 4 && w == "sept" && i == 8)) return int(i) + 1;
  }
  return 0;
}

std::optional<CalendarDate> valid(int year, int month, int day, std::size_t yearDigits) {
  // The digit count comes from the text because the number alone loses leading zeros. With one or
  // two digits, 29 becomes 2029 and 30 becomes 1930; longer years are kept as written.
  if (yearDigits <= 2) year += year < 30 ? 2000 : 1900;
  if (!isValidCalendarDate(year, month, day)) return std::nullopt;
  return CalendarDate{year, month, day};
}

struct Token {
  std::string text;
  bool numeric = false;
};

}  // namespace

std::optional<CalendarDate> readDateText(const std::string& text) {
  std::vector<Token> tokens;
  std::string current;
  auto flush = [&] {
    if (current.empty()) return;
    Token token{current, std::isdigit(static_cast<unsigned char>(current[0])) != 0};
    tokens.push_back(token);
    current.clear();
  };
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    // In "1950-03-07 12:30" the space has already stored "07", so the colon drops only "12" and
    // three tokens remain.
    if (c == ':') {
      // A time follows the date: the part before it (the hour) is dropped.
      current.clear();
      break;
    }
    if (std::isalnum(u)) {
      bool digit = std::isdigit(u) != 0;
      // A change between digits and letters also ends a token, so "07Mar1950" gives three, and a
      // token's first character tells the kind of the whole.
      if (!current.empty() && (std::isdigit(static_cast<unsigned char>(current[0])) != 0) != digit) flush();
      current += c;
    } else if (c == ' ' || c == '/' || c == '-' || c == '.' || c == ',' || c == '\t') {
      flush();
    } else {
      return std::nullopt;
    }
  }
  flush();
  if (tokens.size() != 3) return std::nullopt;

  int names = 0;
  for (const Token& token : tokens) {
    if (!token.numeric) ++names;
    // Four digits at most also keeps the std::stoi calls below within int range.
    if (token.numeric && token.text.size() > 4) return std::nullopt;
  }
  if (names == 0) {
    int a = std::stoi(tokens[0].text), b = std::stoi(tokens[1].text), c = std::stoi(tokens[2].text);
    if (tokens[0].text.size() >= 3) return valid(a, b, c, tokens[0].text.size());
    // Month first, as an American desktop reads it; a first number that
    // cannot be a month is the day.
    if (a > 12 && b <= 12) return valid(c, b, a, tokens[2].text.size());
    return valid(c, a, b, tokens[2].text.size());
  }
  // With one word among three tokens, `numbers` below holds exactly two, which the indexing relies
  // on.
  if (names != 1) return std::nullopt;
  std::vector<Token> numbers;
  int month = 0;
  for (const Token& token : tokens) {
    if (token.numeric) {
      numbers.push_back(token);
    } else {
      month = monthFromName(token.text);
    }
  }
  if (month == 0) return std::nullopt;
  const Token* yearToken = nullptr;
  const Token* dayToken = nullptr;
  // Only a first number of three or more digits is the year: "07 Mar 50" gives day 7 of 1950,
  // while "50 Mar 07" gives day 50 and is refused.
  if (numbers[0].text.size() >= 3) {
    yearToken = &numbers[0];
    dayToken = &numbers[1];
  } else {
    dayToken = &numbers[0];
    yearToken = &numbers[1];
  }
  return valid(std::stoi(yearToken->text), month, std::stoi(dayToken->text), yearToken->text.size());
}

std::string formatDate(const CalendarDate& date, const std::string& format) {
  std::string out;
  auto twoDigits = [](int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
  };
  std::size_t i = 0;
  while (i < format.size()) {
    char c = names::lowerAscii(format[i]);
    // Counts equal letters regardless of case, so "MMM" is one run of 3 and is written as one
    // unit.
    std::size_t run = 1;
    while (i + run < format.size() && names::lowerAscii(format[i + run]) == c) ++run;
    if (c == 'y') {
      if (run >= 3) {
        out += std::to_string(date.year);
      } else if (run == 2) {
        out += twoDigits(date.year % 100);
      } else {
        out += std::to_string(date.year);
      }
    } else if (c == 'm') {
      const std::string name = kMonthNames[date.month - 1];
      if (run >= 4) {
        out += name;
      } else if (run == 3) {
        out += name.substr(0, 3);
      } else if (run == 2) {
        out += twoDigits(date.month);
      } else {
        out += std::to_string(date.month);
      }
    } else if (c == 'd') {
      out += run >= 2 ? twoDigits(date.day) : std::to_string(date.day);
    } else {
      // Copied from the format rather than from `c`, which has been lowered, so other letters keep
      // their case.
      out.append(format, i, run);
    }
    i += run;
  }
  return out;
}

std::string reportDateText(const std::string& text, const std::string& generalDateFormat) {
  std::optional<CalendarDate> date = readDateText(text);
  if (!date) return text;
  return formatDate(*date, generalDateFormat.empty() ? std::string("yyyy/mm/dd") : generalDateFormat);
}

}  // namespace orvalis
