#include "office/services/AmountText.h"

#include <cctype>

namespace orvalis::office {

namespace {
// The largest whole part a four-decimal currency column holds.
constexpr std::int64_t kLargestWhole = 922337203685476LL;

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The whole part: digits, grouped by threes when the group separator is
// used at all. A grouped number begins with a group of one to three digits
// that is no zero ("0,005" is no grouping of 5).
std::optional<std::int64_t> readWhole(std::string_view text, char group, int& digits) {
  std::int64_t whole = 0;
  digits = 0;
  int run = 0;
  bool grouped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c)) {
      whole = whole * 10 + (c - '0');
      if (whole > kLargestWhole) return std::nullopt;
      ++digits;
      ++run;
    } else if (group != '\0' && c == group) {
      if (run == 0 || (grouped && run != 3) || (!grouped && (run > 3 || text.front() == '0'))) return std::nullopt;
      grouped = true;
      run = 0;
    } else {
      return std::nullopt;
    }
  }
  if (grouped && run != 3) return std::nullopt;
  return whole;
}

// The text read with one decimal and one group separator ('\0': none).
std::optional<std::int64_t> readWith(std::string_view text, char decimal, char group) {
  const std::size_t point = text.find(decimal);
  if (point != std::string_view::npos && text.find(decimal, point + 1) != std::string_view::npos) return std::nullopt;
  int wholeDigits = 0;
  const auto whole = readWhole(text.substr(0, point), group, wholeDigits);
  if (!whole) return std::nullopt;
  std::int64_t fraction = 0;
  int fractionDigits = 0;
  if (point != std::string_view::npos) {
    for (char c : text.substr(point + 1)) {
      if (!isDigit(c) || ++fractionDigits > 4) return std::nullopt;
      fraction = fraction * 10 + (c - '0');
    }
  }
  if (wholeDigits + fractionDigits == 0) return std::nullopt;
  for (int d = fractionDigits; d < 4; ++d) fraction *= 10;
  return *whole * 10000 + fraction;
}

// A language that groups its thousands with a blank (French) writes the
// narrow no-break space or the no-break space there, which its formatting
// and the keyboard give as often as the plain space: each is that group
// separator.
std::string blanksAsGroupSeparator(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 2) == "\u00A0") {
      out += ' ';
      ++i;
    } else if (text.substr(i, 3) == "\u202F") {
      out += ' ';
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::optional<std::int64_t> parseAmount(std::string_view typed, const NumberFormat& format) {
  const std::string blanksRead = format.group == ' ' ? blanksAsGroupSeparator(typed) : std::string(typed);
  std::string_view text = blanksRead;
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '$') {
    text.remove_prefix(1);
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  }
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The office's own format first: a group separator standing where a
  // group ends is one ("1.500" is fifteen hundred where the comma is the
  // decimal separator). Only a text that format cannot read, and that does
  // not use its decimal separator, may still use the point as the
  // program's own ("12.50" everywhere). Anything else is no amount: it is
  // refused, never guessed.
  std::optional<std::int64_t> amount = readWith(text, format.decimal, format.group);
  if (!amount && format.decimal != '.' && text.find(format.decimal) == std::string_view::npos)
    amount = readWith(text, '.', '\0');
  if (!amount) return std::nullopt;
  return negative ? -*amount : *amount;
}

std::string amountText(std::int64_t tenThousandths, const NumberFormat& format) {
  const bool negative = tenThousandths < 0;
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(tenThousandths + 1)) + 1 : static_cast<std::uint64_t>(tenThousandths);
  std::string text = std::to_string(magnitude / 10000);
  std::string fraction = std::to_string(magnitude % 10000 + 10000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += format.decimal + fraction;
  return negative ? "-" + text : text;
}

}  // namespace orvalis::office
