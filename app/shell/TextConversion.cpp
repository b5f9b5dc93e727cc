// Number, truth-value, colour and date text.
#include "shell/TextConversion.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "decimal/DecimalText.h"
#include "textcase/NameCase.h"

namespace orvalis {
namespace {

// A finite number as decimal digits: value = 0.d1d2...dn x 10^intDigits, with
// at most 15 significant digits and no trailing zeros. Zero has no digits.
struct Decimal {
  // Kept apart from the digits, so a negative value that rounds away to nothing still has this
  // set. Code that writes a sign has to check that digits is not empty.
  bool negative = false;
  std::string digits;
  // Where the point falls, counted from the first digit: 1234.5 is "12345" with 4, and 0.05 is "5"
  // with -1.
  int intDigits = 0;
};

Decimal toDecimal(double value, int significant = 15) {
  Decimal d;
  // A non-finite value comes out the same as zero, so a caller that must tell them apart checks
  // before calling.
  if (value == 0 || !std::isfinite(value)) return d;
  d.negative = value < 0;
  // "d.ddddde+XX"
  const std::string text = decimal::format(std::fabs(value), 'e', significant - 1);
  // The text has one digit, a point, more digits and an exponent. The digits before the 'e' are
  // collected and the point is skipped.
  std::size_t e = text.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (std::isdigit(static_cast<unsigned char>(text[i]))) d.digits += text[i];
  // The exponent counts from after the first digit, the point here stands before it, hence the +
  // 1: "1.2345e+03" gives 4.
  d.intDigits = std::atoi(text.c_str() + e + 1) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

enum class Halves { AwayFromZero, ToEven };

// Rounds to `decimals` places after the point.
void roundDecimal(Decimal& d, int decimals, Halves halves) {
  // Example: 1234.567 has 4 integer digits, so two decimals keep 6 of its 7 digits.
  int keep = d.intDigits + decimals;  // digits that stay
  int n = static_cast<int>(d.digits.size());
  if (keep >= n) return;
  // The first digit lies at least two places below the last kept one, so the value rounds to zero:
  // 0.004 to one decimal has intDigits -2 and keep -1. With keep at exactly 0 the first digit
  // still decides, and 0.06 becomes 0.1.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  char next = d.digits[static_cast<std::size_t>(keep)];
  bool restNonZero = d.digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) != std::string::npos;
  bool up;
  if (halves == Halves::AwayFromZero) {
    up = next >= '5';
  } else {
    // With no digit kept, the kept value is 0, which counts as even, so an exact half of the last
    // place rounds down to zero.
    int previous = keep > 0 ? d.digits[static_cast<std::size_t>(keep) - 1] - '0' : 0;
    up = next > '5' || (next == '5' && (restNonZero || previous % 2 == 1));
  }
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    // Carries through nines. 9.996 to two decimals keeps "999", which turns into "000"; a '1' is
    // then put in front and intDigits goes from 1 to 2, giving 10.
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
      d.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.intDigits;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// Goes back to a double by reading decimal text instead of multiplying by powers of ten, which
// would add rounding errors of its own. No digits gives plain 0, whatever the sign flag says.
double fromDecimal(const Decimal& d) {
  if (d.digits.empty()) return 0.0;
  std::string text = std::string(d.negative ? "-" : "") + "0." + d.digits + "e" + std::to_string(d.intDigits);
  return decimal::readFront(text).value;
}

// Digit i (0 = first significant) of the integer or fraction part.
char digitAt(const Decimal& d, int position) {
  // Positions outside the digits read as '0'. That supplies the dropped trailing zeros of 1200
  // ("12" with intDigits 4) and, through negative positions, the zeros after the point of 0.05.
  if (position < 0 || position >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[static_cast<std::size_t>(position)];
}

std::string exponentText(double value, int significant) { return decimal::format(value, 'G', significant); }

std::string shortestText(double value, int significant) {
  // NaN is written as "0", like zero itself.
  if (value == 0 || std::isnan(value)) return "0";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  Decimal d = toDecimal(value, significant);
  // Plain notation is used for up to `significant` integer digits and up to three zeros after the
  // point. 0.0001234 has intDigits -3 and stays plain; 0.00001 has -4 and takes the exponent form.
  if (d.intDigits > significant || d.intDigits < -3) return exponentText(value, significant);
  std::string out = d.negative ? "-" : "";
  if (d.intDigits <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.intDigits), '0');
    out += d.digits;
    return out;
  }
  for (int i = 0; i < d.intDigits; ++i) out += digitAt(d, i);
  if (static_cast<int>(d.digits.size()) > d.intDigits) {
    out += '.';
    out += d.digits.substr(static_cast<std::size_t>(d.intDigits));
  }
  return out;
}

std::string trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// "&H.." or "&O.." literal: the bits as an unsigned 32-bit value.
std::optional<std::uint32_t> parseRadixLiteral(std::string_view text, bool allowTrailingAmpersand) {
  // Three characters are the least a literal can have, which also makes sure text[1] exists.
  if (text.size() < 3 || text[0] != '&') return std::nullopt;
  char kind = names::upperAscii(text[1]);
  int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
  if (base == 0) return std::nullopt;
  std::string_view body = text.substr(2);
  if (allowTrailingAmpersand && !body.empty() && body.back() == '&') body.remove_suffix(1);
  // Eight hex digits are exactly 32 bits, but eleven octal digits can hold 33, which is why the
  // value is checked again after the loop.
  if (body.empty() || body.size() > (base == 16 ? 8u : 11u)) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : body) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
      digit = names::upperAscii(c) - 'A' + 10;
    else
      return std::nullopt;
    // Stops the digits 8 and 9 in an octal literal.
    if (digit >= base) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

template <typename T>
std::optional<T> toWhole(std::string_view text) {
  std::optional<double> value = parseNumber(text);
  if (!value) return std::nullopt;
  // Rounding comes before the range test. For a 16-bit result "32767.4" gives 32767, while
  // "32767.5" goes to the even 32768 and is refused. Testing against the limits first would reject
  // text whose rounded value fits.
  double whole = roundToEvenWhole(*value);
  if (whole < static_cast<double>(std::numeric_limits<T>::min()) ||
      whole > static_cast<double>(std::numeric_limits<T>::max()))
    return std::nullopt;
  return static_cast<T>(whole);
}

// Fixed English names, independent of the system's language, used both for writing dates and for
// reading them.
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

int weekday(int year, int month, int day) {
  // Sakamoto's method: 0 = Sunday.
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, which puts the leap day at the end of the
  // year. For 14 February 2003: 2002 + 500 - 20 + 5 + 3 + 14 = 2504, and 2504 % 7 = 5, Friday. The
  // month must be 1 to 12, as it indexes the table.
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + t[month - 1] + day) % 7;
}

std::string twoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

int monthFromName(std::string_view word) {
  // Three letters are enough to tell the twelve names apart, and longer beginnings such as "Sept"
  // match too. The result 0 for no match is turned down later by isValidCalendarDate.
  if (word.size() < 3) return 0;
  for (int m = 0; m < 12; ++m) {
    std::string_view full = kMonthNames[m];
    if (word.size() <= full.size() && names::sameName(word, full.substr(0, word.size()))) return m + 1;
  }
  return 0;
}

}  // namespace

// ---- numbers -------------------------------------------------------------

std::string numberText(double value) { return shortestText(value, 15); }

// Seven digits hide the noise of widening: 0.1f is about 0.100000001 as a double but is written
// "0.1".
std::string singleText(float value) { return shortestText(static_cast<double>(value), 7); }

double singlePrecisionValue(double value) {
  // Narrows to float, writes seven digits and reads them back, so 0.1 returns as the double 0.1
  // and not as the widened float.
  return decimal::readFront(decimal::format(static_cast<double>(static_cast<float>(value)), 'g', 7)).value;
}

// Before the point, the zeros of the pattern give the least number of digits and a comma anywhere
// asks for groups of three. After the point, '0' and '#' together give the most decimals. Other
// characters of the pattern are ignored.
std::string formatNumber(double value, std::string_view pattern) {
  std::size_t point = pattern.find('.');
  std::string_view intPart = pattern.substr(0, point);
  std::string_view fracPart = point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
  int minInt = 0;
  bool grouping = false;
  for (char c : intPart) {
    if (c == '0') ++minInt;
    if (c == ',') grouping = true;
  }
  int maxDec = 0, minDec = 0;
  for (char c : fracPart) {
    if (c == '0' || c == '#') ++maxDec;
    // Takes the position of the last '0', so "0.0#" gives one decimal at least and two at most,
    // while "0.#0" requires two.
    if (c == '0') minDec = maxDec;
  }
  Decimal d = toDecimal(value);
  // Works on the 15-digit decimal text, not on the binary value. 2.675 is stored slightly below
  // the half but reads as 2.675 here, so "0.00" gives 2.68.
  roundDecimal(d, maxDec, Halves::AwayFromZero);

  std::string integer;
  for (int i = 0; i < d.intDigits; ++i) integer += digitAt(d, i);
  // A value below 1 has no integer digits at this point. The pattern "0.0" pads 0.5 to "0.5",
  // while "#.0" leaves ".5".
  if (static_cast<int>(integer.size()) < minInt) integer.insert(0, static_cast<std::size_t>(minInt) - integer.size(), '0');
  if (grouping && integer.size() > 3) {
    std::string grouped;
    int count = 0;
    for (auto it = integer.rbegin(); it != integer.rend(); ++it) {
      if (count > 0 && count % 3 == 0) grouped.insert(grouped.begin(), ',');
      grouped.insert(grouped.begin(), *it);
      ++count;
    }
    integer = grouped;
  }
  std::string fraction;
  // For values below 0.1 the position starts negative and digitAt supplies the zeros: 0.05 with
  // two decimals reads positions -1 and 0, giving "05".
  for (int i = 0; i < maxDec; ++i) fraction += digitAt(d, d.intDigits + i);
  while (static_cast<int>(fraction.size()) > minDec && !fraction.empty() && fraction.back() == '0') fraction.pop_back();

  // No minus sign for a result that rounded to zero: -0.004 under "0.00" is "0.00".
  std::string out = (d.negative && !d.digits.empty()) ? "-" : "";
  out += integer;
  // The point is written whenever the pattern has one, even if no decimals are left: 3 under "0.#"
  // gives "3.".
  if (point != std::string_view::npos) out += '.' + fraction;
  return out;
}

double roundHalfEven(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  // Zero and negative counts both round to a whole number; tens and hundreds are not rounded.
  if (decimals <= 0) return roundToEvenWhole(value);
  Decimal d = toDecimal(value);
  // Ties are judged on the decimal digits: 0.125 to two decimals becomes 0.12, since the 2 before
  // the 5 is even, and 0.375 becomes 0.38.
  roundDecimal(d, decimals, Halves::ToEven);
  return fromDecimal(d);
}

double roundToEvenWhole(double value) {
  // Flooring keeps the difference between 0 and 1 for negative values as well. -2.5 floors to -3
  // with a difference of 0.5; -3 is odd, so the result is -2.
  double whole = std::floor(value);
  double diff = value - whole;
  if (diff > 0.5) return whole + 1;
  if (diff < 0.5) return whole;
  return std::fmod(whole, 2.0) == 0 ? whole : whole + 1;
}

// Accepts text only when the whole of it is one number: an optional sign, digits with an optional
// point, and an optional exponent. ".5" and "5." pass; "1,000", "1e" and "12 dB" do not.
std::optional<double> parseNumber(std::string_view text) {
  std::string t = trimmed(text);
  if (t.empty()) return std::nullopt;
  if (t[0] == '&') {
    auto bits = parseRadixLiteral(t, false);
    if (!bits) return std::nullopt;
    // A literal of up to four hex digits is a 16-bit number, a longer one 32-bit.
    std::size_t digits = t.size() - 2;
    // "&HFFFF" is therefore -1, while "&H0FFFF" has five digits and is 65535. The count is of
    // digits as typed, leading zeros included.
    if (names::upperAscii(t[1]) == 'H' && digits <= 4)
      return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(*bits)));
    return static_cast<double>(static_cast<std::int32_t>(*bits));
  }
  std::size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  }
  // A sign or a point alone is no number.
  if (digits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  const double value = decimal::readFront(t).value;
  // Guards against text whose exponent is beyond the range of a double.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

bool isNumeric(std::string_view text) { return parseNumber(text).has_value(); }

// These three share toWhole and its rules, so empty, non-numeric and out-of-range text all give no
// value. "&HFFFF" is read as -1 first, which fits the signed types and is refused by the 8-bit
// one.
std::optional<std::int16_t> toInt16(std::string_view text) { return toWhole<std::int16_t>(text); }
std::optional<std::int32_t> toInt32(std::string_view text) { return toWhole<std::int32_t>(text); }
std::optional<std::uint8_t> toUInt8(std::string_view text) { return toWhole<std::uint8_t>(text); }

// ---- truth values --------------------------------------------------------

std::optional<bool> parseBoolean(std::string_view text) {
  std::string t = trimmed(text);
  if (names::sameName(t, "True")) return true;
  if (names::sameName(t, "False")) return false;
  // A number other than zero counts as true, so "-1" and "0.5" both do; words other than True and
  // False give no value.
  if (auto number = parseNumber(t)) return *number != 0;
  return std::nullopt;
}

// ---- colours -------------------------------------------------------------

std::optional<std::int32_t> parseColour(std::string_view text) {
  std::string t = trimmed(text);
  if (!t.empty() && t[0] == '&') {
    // The closing '&' is allowed here, unlike in parseNumber, and the bits are taken as 32 wide
    // whatever the digit count: "&HFFFF&" is 65535, not -1. With eight digits and the top bit set
    // the result is negative.
    auto bits = parseRadixLiteral(t, true);
    if (!bits || names::upperAscii(t[1]) != 'H') return std::nullopt;
    return static_cast<std::int32_t>(*bits);
  }
  return toInt32(t);
}

std::string colourDecimalText(std::int32_t colour) { return std::to_string(colour); }

// ---- dates and times -----------------------------------------------------

namespace {

// The length of the half-day marker standing at `at` of a time format
// ("AM/PM", "am/pm", "A/P", "a/p", "AMPM", any letter case), or 0.
std::size_t halfDayMarkerAt(std::string_view format, std::size_t at) {
  for (std::string_view marker : {"am/pm", "ampm", "a/p"}) {
    // Callers pass a position inside the format, so the subtraction cannot wrap below zero.
    if (format.size() - at < marker.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < marker.size() && same; ++k)
      same = names::lowerAscii(format[at + k]) == marker[k];
    if (same) return marker.size();
  }
  return 0;
}

// True when a format outside its quoted text holds a half-day marker: its
// hours then run on a twelve-hour clock.
bool hasHalfDayMarker(std::string_view format) {
  bool quoted = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // An unclosed quote hides the rest of the format, which agrees with formatDateTime, where such
    // text is copied as it stands.
    if (format[i] == '"') quoted = !quoted;
    else if (!quoted && halfDayMarkerAt(format, i)) return true;
  }
  return false;
}

// The marker's text for a time: "A/P" writes one letter, the others two; a
// lower-case first letter writes lower case.
std::string halfDayText(std::string_view format, std::size_t at, std::size_t length, int hour) {
  std::string text = hour < 12 ? "AM" : "PM";
  // Length 3 is the "a/p" marker; "ampm" and "am/pm" keep both letters.
  if (length == 3) text.resize(1);
  if (format[at] == 'a') for (char& c : text) c = names::lowerAscii(c);
  return text;
}

}  // namespace

std::string formatDateTime(const LocalDateTime& when, std::string_view format) {
  std::string out;
  bool afterHour = false;  // "m" right after an hour field means minutes
  // Found out before the scan starts, because the hour field usually stands before the marker that
  // changes how it is written.
  const bool twelveHours = hasHalfDayMarker(format);
  std::size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    char lower = names::lowerAscii(c);
    if (c == '"') {
      std::size_t close = format.find('"', i + 1);
      // Without a closing quote the rest of the format is literal text, and i then ends up past
      // the end, which stops the loop.
      if (close == std::string_view::npos) close = format.size();
      out.append(format.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    // Tested before the field letters. Otherwise the 'm' of "am/pm" would be taken as a month or
    // minute field.
    if (const std::size_t marker = halfDayMarkerAt(format, i)) {
      out += halfDayText(format, i, marker, when.hour);
      i += marker;
      continue;
    }
    if (lower != 'y' && lower != 'm' && lower != 'd' && lower != 'h' && lower != 'n' && lower != 's') {
      out += c;
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < format.size() &&
           names::lowerAscii(format[i + run]) == lower)
      ++run;
    switch (lower) {
      case 'y':
        // One or two letters write the year's last two digits, so 2003 is "03"; three or more
        // write it whole.
        if (run >= 3)
          out += std::to_string(when.year);
        else
          out += twoDigits(when.year % 100);
        break;
      case 'd':
        if (run == 1)
          out += std::to_string(when.day);
        else if (run == 2)
          out += twoDigits(when.day);
        else {
          // The weekday calculation indexes a table by month, so a format with "ddd" or "dddd"
          // needs a month from 1 to 12. 14 February 2003 gives "Fri" or "Friday".
          std::string name = kDayNames[weekday(when.year, when.month, when.day)];
          out += run == 3 ? name.substr(0, 3) : name;
        }
        break;
      case 'm':
        // In "hh:mm" the m field is minutes, in "mm/dd" it is the month. Three or more letters
        // mean the month's name even after an hour.
        if (afterHour && run <= 2) {
          out += run == 1 ? std::to_string(when.minute) : twoDigits(when.minute);
        } else if (run == 1) {
          out += std::to_string(when.month);
        } else if (run == 2) {
          out += twoDigits(when.month);
        } else if (when.month >= 1 && when.month <= 12) {
          std::string name = kMonthNames[when.month - 1];
          out += run == 3 ? name.substr(0, 3) : name;
        }
        break;
      case 'h': {
        // On the twelve-hour clock 0 and 12 are both shown as 12, and 13 as 1.
        const int hour = twelveHours ? (when.hour % 12 == 0 ? 12 : when.hour % 12) : when.hour;
        out += run == 1 ? std::to_string(hour) : twoDigits(hour);
        break;
      }
      case 'n':
        out += run == 1 ? std::to_string(when.minute) : twoDigits(when.minute);
        break;
      case 's':
        out += run == 1 ? std::to_string(when.second) : twoDigits(when.second);
        break;
    }
    // Updated after a field only, so the colon in "h:mm" does not clear it. Any other field in
    // between does: the m in "h:n:m" is the month again.
    afterHour = lower == 'h';
    i += run;
  }
  return out;
}

// Walks the format and the typed text side by side, with `at` as the position in the text. The
// first thing that does not fit ends the reading without a value.
std::optional<LocalDateTime> parseTypedTime(std::string_view text, std::string_view format) {
  std::size_t at = 0;
  auto skipBlanks = [&] {
    while (at < text.size() && text[at] == ' ') ++at;
  };
  // One or two digits, as the format writes a field of either width.
  auto number = [&]() -> std::optional<int> {
    int value = 0, digits = 0;
    // Stopping at two digits lets fields stand without a separator: "0930" under "hhnn" is 9 and
    // 30.
    while (at < text.size() && digits < 2 && std::isdigit(static_cast<unsigned char>(text[at]))) {
      value = value * 10 + (text[at] - '0');
      ++at;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
  };
  // Letters and signs the format writes as they stand, in any letter case.
  auto literal = [&](std::string_view expected) {
    for (char e : expected) {
      // A blank in the format matches a run of blanks in the text, or none at all.
      if (e == ' ') {
        skipBlanks();
        continue;
      }
      if (at >= text.size() || names::lowerAscii(text[at]) != names::lowerAscii(e)) return false;
      ++at;
    }
    return true;
  };
  std::optional<int> hour, minute, second;
  // Three states: not set means a 24-hour time, otherwise false for morning and true for
  // afternoon.
  std::optional<bool> afternoon;
  bool afterHour = false;
  std::size_t i = 0;
  while (i < format.size()) {
    const char lower = names::lowerAscii(format[i]);
    if (format[i] == '"') {
      std::size_t close = format.find('"', i + 1);
      if (close == std::string_view::npos) close = format.size();
      if (!literal(format.substr(i + 1, close - i - 1))) return std::nullopt;
      i = close + 1;
      continue;
    }
    if (const std::size_t marker = halfDayMarkerAt(format, i)) {
      // The typed text may have blanks before the marker even if the format has none. The marker
      // itself must be typed when the format asks for it.
      skipBlanks();
      if (at >= text.size()) return std::nullopt;
      const char letter = names::lowerAscii(text[at]);
      if (letter != 'a' && letter != 'p') return std::nullopt;
      afternoon = letter == 'p';
      ++at;
      // "A/P" writes one letter; a typed "PM" is read there too.
      if (at < text.size() && names::lowerAscii(text[at]) == 'm') ++at;
      i += marker;
      continue;
    }
    if (lower != 'y' && lower != 'm' && lower != 'd' && lower != 'h' && lower != 'n' && lower != 's') {
      if (!literal(std::string_view(&format[i], 1))) return std::nullopt;
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < format.size() && names::lowerAscii(format[i + run]) == lower) ++run;
    skipBlanks();
    // Stays null for year, day and month fields. A field that occurs twice is refused as well,
    // since its value is already set.
    std::optional<int>* field = nullptr;
    if (lower == 'h') field = &hour;
    else if (lower == 'n' || (lower == 'm' && afterHour && run <= 2)) field = &minute;
    else if (lower == 's') field = &second;
    // A date field has no place in a time of day.
    if (!field || field->has_value()) return std::nullopt;
    *field = number();
    if (!*field) return std::nullopt;
    afterHour = lower == 'h';
    i += run;
  }
  skipBlanks();
  // Leftover text is an error, and the hour must have been given. Minutes and seconds that the
  // format does not mention count as 0.
  if (at != text.size() || !hour) return std::nullopt;
  int h = *hour;
  if (afternoon) {
    if (h < 1 || h > 12) return std::nullopt;
    // The remainder turns 12 into 0 before the half-day is added: 12 AM is 0, 12 PM is 12 and 1 PM
    // is 13.
    h = h % 12 + (*afternoon ? 12 : 0);
  }
  const int m = minute.value_or(0), sec = second.value_or(0);
  if (h > 23 || m > 59 || sec > 59) return std::nullopt;
  LocalDateTime when;
  when.hour = h;
  when.minute = m;
  when.second = sec;
  return when;
}

bool isValidCalendarDate(int year, int month, int day) {
  // The month is tested before daysInMonth is called, so that function sees only months 1 to 12.
  return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

std::optional<LocalDateTime> readStoredDate(std::string_view text) {
  // "YYYY-MM-DD", then for a date and time " HH:MM" or " HH:MM:SS".
  const auto digitsAt = [&](std::size_t at, std::size_t count) {
    // Too little text and a non-digit both give -1, which the range checks below turn down, so no
    // separate error path is needed.
    if (at + count > text.size()) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  LocalDateTime when;
  when.year = digitsAt(0, 4);
  when.month = digitsAt(5, 2);
  when.day = digitsAt(8, 2);
  if (!isValidCalendarDate(when.year, when.month, when.day)) return std::nullopt;
  // A date alone is complete here; its time fields keep the defaults of LocalDateTime.
  if (text.size() == 10) return when;
  // The length check comes first and guarantees that the positions read after it exist.
  if ((text.size() != 16 && text.size() != 19) || text[10] != ' ' || text[13] != ':') return std::nullopt;
  when.hour = digitsAt(11, 2);
  when.minute = digitsAt(14, 2);
  when.second = 0;
  if (text.size() == 19) {
    if (text[16] != ':') return std::nullopt;
    when.second = digitsAt(17, 2);
  }
  if (when.hour < 0 || when.hour > 23 || when.minute < 0 || when.minute > 59 || when.second < 0 || when.second > 59)
    return std::nullopt;
  return when;
}

std::string storedDateText(std::string_view stored, std::string_view format) {
  const auto when = readStoredDate(stored);
  // Only a pure date is rewritten. A stored date with a time, or text that cannot be read, is
  // returned as it was, so the user still sees what is stored.
  if (!when || stored.size() != 10) return std::string(stored);
  return formatDateTime(*when, format.empty() ? kDefaultDateFormat : format);
}

std::optional<LocalDateTime> readStoredTime(std::string_view text) {
  // This helper does not check the length itself; the tests on colon and rest below must come
  // before it is called.
  const auto digits = [&](std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  // The hour's digits end at the first colon: one or two of them.
  const std::size_t colon = text.find(':');
  // Text without a colon fails here too, because npos is neither 1 nor 2.
  if (colon != 1 && colon != 2) return std::nullopt;
  const std::size_t rest = text.size() - colon;
  // Counts from the colon on: ":05" is 3 characters and ":05:30" is 6. "9:05" passes with colon at
  // 1 and rest 3.
  if (rest != 3 && rest != 6) return std::nullopt;
  LocalDateTime when;
  when.hour = digits(0, colon);
  when.minute = digits(colon + 1, 2);
  when.second = 0;
  if (rest == 6) {
    if (text[colon + 3] != ':') return std::nullopt;
    when.second = digits(colon + 4, 2);
  }
  if (when.hour < 0 || when.hour > 23 || when.minute < 0 || when.minute > 59 || when.second < 0 || when.second > 59)
    return std::nullopt;
  return when;
}

std::string storedTimeText(std::string_view stored, std::string_view format) {
  const auto when = readStoredTime(stored);
  if (!when) return std::string(stored);
  return formatDateTime(*when, format.empty() ? kDefaultTimeFormat : format);
}

namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Drops spaces only, whereas trimmed also drops tabs and line ends.
std::string withoutBlanksAround(std::string_view text) {
  std::size_t from = 0, to = text.size();
  while (from < to && text[from] == ' ') ++from;
  while (to > from && text[to - 1] == ' ') --to;
  return std::string(text.substr(from, to - from));
}

// A date format's three fields in their order ('y', 'm' or 'M' for a named
// month, 'd') and the two texts between them, blanks around them dropped.
struct DateLayout {
  std::string fields;
  // Element k stands between field k and field k + 1.
  std::array<std::string, 2> gaps;
};

// "dd.mm.yyyy" becomes fields "dmy" with "." twice; "mmm dd yyyy" becomes "Mdy" with two empty
// gaps. Text before the first field and after the last is not kept.
std::optional<DateLayout> layoutOf(std::string_view format) {
  DateLayout layout;
  std::string gap;
  for (std::size_t i = 0; i < format.size();) {
    const char kind = names::lowerAscii(format[i]);
    if (kind != 'y' && kind != 'm' && kind != 'd') {
      gap += format[i++];
      continue;
    }
    std::size_t run = 1;
    while (i + run < format.size() && names::lowerAscii(format[i + run]) == kind) ++run;
    if (!layout.fields.empty()) {
      // Refuses a fourth field before its gap would be written past the end of the two-element
      // array.
      if (layout.fields.size() > 2) return std::nullopt;
      layout.gaps[layout.fields.size() - 1] = withoutBlanksAround(gap);
    }
    gap.clear();
    layout.fields += kind == 'm' && run >= 3 ? 'M' : kind;
    i += run;
  }
  // Sorting the letters checks in one comparison that day, month and year are each there exactly
  // once, in whatever order. The copy leaves the real order and the 'M' mark untouched.
  std::string kinds = layout.fields;
  for (char& c : kinds) c = names::lowerAscii(c);
  std::sort(kinds.begin(), kinds.end());
  if (kinds != "dmy") return std::nullopt;
  return layout;
}

}  // namespace

std::optional<LocalDateTime> parseTypedDate(std::string_view text, std::string_view format) {
  std::optional<DateLayout> layout = layoutOf(format);
  if (!layout) return std::nullopt;
  // Between two fields stands what the format puts there, what the picker
  // of that format shows ("Feb 14, 2003" for "mmm dd yyyy") or what the
  // main menu's example shows ("Feb/14/2003").
  std::vector<DateLayout> others;
  // For a format that is not in the table the row is -1, no alternatives are added and only the
  // format's own separators are accepted.
  const int row = generalDateFormatIndex(format);
  if (row >= 0) {
    const GeneralDateFormat& chosen = kGeneralDateFormats[static_cast<std::size_t>(row)];
    for (std::string_view other : {chosen.displayPattern, dateFormatAsMenuShows(format)})
      if (auto otherLayout = layoutOf(other)) others.push_back(*otherLayout);
  }
  // Three words of digits or of letters, apart by two separators.
  const std::string t = trimmed(text);
  std::vector<std::string> words, gaps;
  for (std::size_t i = 0; i < t.size();) {
    // A word is all digits or all letters. Other characters, accented letters among them, count as
    // separator text.
    const bool digits = isAsciiDigit(t[i]);
    if (!digits && !isAsciiLetter(t[i])) {
      std::size_t j = i;
      while (j < t.size() && !isAsciiDigit(t[j]) && !isAsciiLetter(t[j])) ++j;
      gaps.push_back(t.substr(i, j - i));
      i = j;
      continue;
    }
    // A word follows another only across a separator ("14Feb" is none).
    if (words.size() > gaps.size()) return std::nullopt;
    std::size_t j = i;
    while (j < t.size() && (digits ? isAsciiDigit(t[j]) : isAsciiLetter(t[j]))) ++j;
    words.push_back(t.substr(i, j - i));
    i = j;
  }
  // A separator before the first word or after the last makes a third gap, so "14/02/2003/" is
  // refused.
  if (words.size() != 3 || gaps.size() != 2) return std::nullopt;
  // The form the office stores ("1950-04-03") can be no other date in any
  // format: it is read as that date.
  static const DateLayout stored{"ymd", {"-", "-"}};
  const bool isStoredForm = gaps[0] == "-" && gaps[1] == "-" && words[0].size() == 4 && words[1].size() == 2 &&
                            words[2].size() == 2 && t.size() == 10;
  // The stored form replaces the layout, so the fields are read year first even under a day-first
  // format, and its separators need no further check.
  if (isStoredForm) layout = stored;
  for (std::size_t k = 0; k < 2 && !isStoredForm; ++k) {
    const std::string gap = withoutBlanksAround(gaps[k]);
    const auto standsThere = [&](const DateLayout& other) { return gap == other.gaps[k]; };
    // Each gap is compared on its own, so the two may match different layouts.
    if (gap != layout->gaps[k] && std::none_of(others.begin(), others.end(), standsThere)) return std::nullopt;
  }
  auto number = [](const std::string& w, std::size_t least, std::size_t most) -> int {
    // The length limit also keeps atoi within range, as no field may have more than four digits.
    if (w.size() < least || w.size() > most || !std::all_of(w.begin(), w.end(), isAsciiDigit)) return -1;
    return std::atoi(w.c_str());
  };
  int year = -1, month = -1, day = -1;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string& w = words[k];
    switch (layout->fields[k]) {
      // Four digits are required: a year typed as "03" is refused, not put into a century.
      case 'y': year = number(w, 4, 4); break;
      case 'M': month = monthFromName(w); break;
      case 'm': month = number(w, 1, 2); break;
      default: day = number(w, 1, 2); break;
    }
  }
  // Catches the -1 of a field that could not be read and the 0 of an unknown month name, as well
  // as days such as 30 February.
  if (!isValidCalendarDate(year, month, day)) return std::nullopt;
  LocalDateTime result;
  result.year = year;
  result.month = month;
  result.day = day;
  return result;
}

std::string isoDateText(const LocalDateTime& when) {
  char buf[32];
  // For a valid date this is the ten-character form that readStoredDate accepts.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", when.year, when.month, when.day);
  return buf;
}

std::string isoTimeText(const LocalDateTime& when) {
  char buf[32];
  // Seconds are written even when they are 0; readStoredTime reads this form back.
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", when.hour, when.minute, when.second);
  return buf;
}

namespace {

// The text between the first two apostrophes of a caption.
std::string_view quotedPart(std::string_view caption) {
  const std::size_t open = caption.find('\'');
  // With no first apostrophe the search is skipped and close is npos as well, so both cases end in
  // the empty result below.
  const std::size_t close = open == std::string_view::npos ? open : caption.find('\'', open + 1);
  if (close == std::string_view::npos) return {};
  return caption.substr(open + 1, close - open - 1);
}

}  // namespace

std::string_view menuForm(const GeneralDateFormat& format) { return quotedPart(format.caption); }

std::string_view dateFormatAsMenuShows(std::string_view format) {
  const int row = generalDateFormatIndex(format);
  // A format that is not in the table is returned unchanged. For a known one the result is a view
  // into the caption's own text, not a copy.
  return row < 0 ? format : menuForm(kGeneralDateFormats[static_cast<std::size_t>(row)]);
}

// The comparison is exact, letter case included, and the first matching row wins.
int generalDateFormatIndex(std::string_view format) {
  for (std::size_t i = 0; i < kGeneralDateFormats.size(); ++i)
    if (kGeneralDateFormats[i].format == format) return static_cast<int>(i);
  return -1;
}

std::string dateAndTimeText(const std::string& shownDate, const std::string& shownTime) {
  // With one part missing the other is returned alone, without the separator; with both missing
  // the result is empty.
  if (shownDate.empty() || shownTime.empty()) return shownDate + shownTime;
  return shownDate + ". " + shownTime;
}

}  // namespace orvalis
