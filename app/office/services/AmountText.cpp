#include "office/services/AmountText.h"

#include <cctype>

namespace orvalis::office {

namespace {
// The largest whole part a four-decimal currency column holds.
constexpr std::int64_t kLargestWhole = 922337203685476LL;

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The whole part: digits, grouped by threes after the first group when the
// group separator is used at all.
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
      if (run == 0 || (grouped && run != 3) || (!grouped && run > 3)) return std::nullopt;
      grouped = true;
      run = 0;
    } else {
      return std::nullopt;
    }
  }
  if (grouped && run != 3) return std::nullopt;
  return whole;
}
}  // namespace

std::optional<std::int64_t> parseAmount(std::string_view text, const NumberFormat& format) {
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
  // The point is the program's own decimal separator and keeps being read
  // as one when the text does not use the locale's.
  char decimal = format.decimal;
  char group = format.group;
  if (decimal != '.' && text.find(decimal) == std::string_view::npos && text.find('.') != std::string_view::npos) {
    decimal = '.';
    group = '\0';
  }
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
  const std::int64_t amount = *whole * 10000 + fraction;
  return negative ? -amount : amount;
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
