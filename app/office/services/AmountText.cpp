#include "office/services/AmountText.h"

#include <cctype>

namespace orvalis::office {

namespace {
// The largest whole part a four-decimal currency column holds.
constexpr std::int64_t kLargestWhole = 922337203685476LL;
}  // namespace

std::optional<std::int64_t> parseAmount(std::string_view text) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  skipBlanks();
  if (i < text.size() && text[i] == '$') {
    ++i;
    skipBlanks();
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t whole = 0;
  int wholeDigits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    whole = whole * 10 + (text[i] - '0');
    if (whole > kLargestWhole) return std::nullopt;
    ++wholeDigits;
    ++i;
  }
  std::int64_t fraction = 0;
  int fractionDigits = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      if (++fractionDigits > 4) return std::nullopt;
      fraction = fraction * 10 + (text[i] - '0');
      ++i;
    }
  }
  skipBlanks();
  if (i != text.size() || wholeDigits + fractionDigits == 0) return std::nullopt;
  for (int d = fractionDigits; d < 4; ++d) fraction *= 10;
  const std::int64_t amount = whole * 10000 + fraction;
  return negative ? -amount : amount;
}

std::string amountText(std::int64_t tenThousandths) {
  const bool negative = tenThousandths < 0;
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(tenThousandths + 1)) + 1 : static_cast<std::uint64_t>(tenThousandths);
  std::string text = std::to_string(magnitude / 10000);
  std::string fraction = std::to_string(magnitude % 10000 + 10000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return negative ? "-" + text : text;
}

}  // namespace orvalis::office
