// Field validators and the small date and number conversions they rest on.
#include "shell/helpers/FieldValidators.h"

#include <cctype>
#include <ctime>
#include <exception>
#include <vector>

#include "shell/TextConversion.h"
#include "textcase/NameCase.h"

namespace orvalis {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int currentYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// A year as written: two digits (or one) are taken into 1930..2029.
int fullYear(const std::string& digits) {
  int y = std::stoi(digits);
  if (digits.size() <= 2) y += y < 30 ? 2000 : 1900;
  return y;
}

int monthFromName(const std::string& word) {
  static const char* const kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                                        "july",    "august",   "september", "october", "november", "december"};
  if (word.size() < 3) return 0;
  for (int m = 0; m < 12; ++m) {
    std::string name = kMonths[m];
    if (word.size() <= name.size() && name.compare(0, word.size(), word) == 0) return m + 1;
  }
  if (word == "sept") return 9;
  return 0;
}

// "hh:mm[:ss] [am|pm]" (or "hh am"): the time part of a date text.
bool isTime(const std::string& text) {
  std::size_t i = 0;
  auto number = [&](int& value) {
    std::size_t start = i;
    while (i < text.size() && isDigit(text[i]) && i - start < 2) ++i;
    if (i == start) return false;
    value = std::stoi(text.substr(start, i - start));
    return true;
  };
  int h = 0, m = 0, s = 0;
  if (!number(h)) return false;
  bool hasMinutes = false;
  if (i < text.size() && text[i] == ':') {
    ++i;
    if (!number(m)) return false;
    hasMinutes = true;
    if (i < text.size() && text[i] == ':') {
      ++i;
      if (!number(s)) return false;
    }
  }
  while (i < text.size() && text[i] == ' ') ++i;
  bool meridiem = false;
  if (i < text.size()) {
    std::string rest;
    for (; i < text.size(); ++i) rest += names::lowerAscii(text[i]);
    if (rest != "am" && rest != "pm" && rest != "a" && rest != "p") return false;
    meridiem = true;
  }
  if (!hasMinutes && !meridiem) return false;
  if (meridiem ? (h < 1 || h > 12) : h > 23) return false;
  return m <= 59 && s <= 59;
}

struct Token {
  std::string text;
  bool numeric;
};

bool splitDate(const std::string& text, std::vector<Token>& tokens) {
  std::string current;
  auto flush = [&]() {
    if (current.empty()) return;
    bool numeric = isDigit(current[0]);
    tokens.push_back({current, numeric});
    current.clear();
  };
  for (char c : text) {
    if (c == '/' || c == '-' || c == '.' || c == ',' || c == ' ') {
      flush();
    } else if (isDigit(c)) {
      if (!current.empty() && !isDigit(current[0])) flush();
      current += c;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      if (!current.empty() && isDigit(current[0])) flush();
      current += names::lowerAscii(c);
    } else {
      return false;
    }
  }
  flush();
  return !tokens.empty() && tokens.size() <= 3;
}

bool isDatePart(const std::string& text) {
  std::vector<Token> tokens;
  if (!splitDate(text, tokens)) return false;
  int words = 0;
  for (const Token& t : tokens) {
    if (!t.numeric) ++words;
    if (t.numeric && t.text.size() > 4) return false;
  }
  if (words > 1) return false;
  if (words == 1) {
    int month = 0;
    std::vector<std::string> numbers;
    for (const Token& t : tokens) {
      if (t.numeric)
        numbers.push_back(t.text);
      else
        month = monthFromName(t.text);
    }
    if (month == 0 || numbers.empty()) return false;
    if (numbers.size() == 1) {
      int n = std::stoi(numbers[0]);
      // "Feb 2024" names the first of the month; "Feb 29" a day of this year.
      if (numbers[0].size() > 2 || n > 31) return isValidCalendarDate(fullYear(numbers[0]), month, 1);
      return isValidCalendarDate(currentYear(), month, n);
    }
    // Day and year around the month, the year being the longer or later one.
    const std::string& a = numbers[0];
    const std::string& b = numbers[1];
    if (a.size() > 2) return isValidCalendarDate(fullYear(a), month, std::stoi(b));
    return isValidCalendarDate(fullYear(b), month, std::stoi(a));
  }
  if (tokens.size() == 2) {
    int a = std::stoi(tokens[0].text), b = std::stoi(tokens[1].text);
    if (tokens[0].text.size() > 2 || tokens[1].text.size() > 2) return false;
    return isValidCalendarDate(currentYear(), a, b) || isValidCalendarDate(currentYear(), b, a);
  }
  if (tokens.size() != 3) return false;
  const std::string &p0 = tokens[0].text, &p1 = tokens[1].text, &p2 = tokens[2].text;
  if (p1.size() > 2) return false;
  if (p0.size() > 2) {
    if (p2.size() > 2) return false;
    return isValidCalendarDate(fullYear(p0), std::stoi(p1), std::stoi(p2));
  }
  if (p2.size() == 3) return false;
  int y = fullYear(p2);
  return isValidCalendarDate(y, std::stoi(p0), std::stoi(p1)) || isValidCalendarDate(y, std::stoi(p1), std::stoi(p0));
}

std::string trimmed(const std::string& text) {
  std::size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  std::size_t e = text.find_last_not_of(' ');
  return text.substr(b, e - b + 1);
}

}  // namespace

bool convertsToDate(const std::string& raw) {
  try {
    std::string text = trimmed(raw);
    if (text.empty()) return false;
    if (isTime(text)) return true;
    // A time, when present, follows the date after the last blank before a colon.
    std::size_t colon = text.find(':');
    if (colon != std::string::npos) {
      std::size_t blank = text.rfind(' ', colon);
      if (blank == std::string::npos) return false;
      return isDatePart(trimmed(text.substr(0, blank))) && isTime(trimmed(text.substr(blank + 1)));
    }
    return isDatePart(text);
  } catch (const std::exception&) {
    return false;
  }
}

bool isNumericText(const std::string& raw) {
  std::string text = trimmed(raw);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
    while (i < text.size() && text[i] == ' ') ++i;
  }
  int digits = 0;
  while (i < text.size() && (isDigit(text[i]) || (text[i] == ',' && digits > 0))) {
    if (isDigit(text[i])) ++digits;
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) {
      ++digits;
      ++i;
    }
  }
  if (digits == 0) return false;
  if (i < text.size() && (names::lowerAscii(text[i]) == 'e' || names::lowerAscii(text[i]) == 'd')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    int exponentDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
      ++exponentDigits;
      ++i;
    }
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

bool isValidDate(const NullableText& value) {
  if (!value) return false;
  return value->empty() || convertsToDate(*value);
}

bool isPickedDate(const std::string& value) {
  if (value.empty()) return true;
  if (value.size() != 10 || value[4] != '-' || value[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!isDigit(value[i])) return false;
  return isValidCalendarDate(std::stoi(value.substr(0, 4)), std::stoi(value.substr(5, 2)), std::stoi(value.substr(8, 2)));
}

std::function<void(const std::string& field)>& refusedDateFocus() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

void focusRefusedDate(const std::string& field) {
  if (refusedDateFocus()) refusedDateFocus()(field);
}

bool checkSocSecFormat(const std::string& text) {
  if (text.empty() || text == "___-__-____") return true;
  if (text.size() != 11) return false;
  return isNumericText(text.substr(0, 3)) && text[3] == '-' && isNumericText(text.substr(4, 2)) && text[6] == '-' &&
         isNumericText(text.substr(7, 4));
}

}  // namespace orvalis
