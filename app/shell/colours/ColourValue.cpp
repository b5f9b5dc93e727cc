// Colour numbers and their text forms.
#include "shell/colours/ColourValue.h"

#include <cmath>
#include <limits>

namespace orvalis {

namespace {

std::string_view trimmed(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<ColourValue> parseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    int d = hexDigit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(d);
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<ColourValue>(static_cast<std::uint32_t>(value));
}

std::optional<ColourValue> parseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::string_view whole = text, fraction;
  if (auto dot = text.find('.'); dot != std::string_view::npos) {
    whole = text.substr(0, dot);
    fraction = text.substr(dot + 1);
  }
  if (whole.empty() && fraction.empty()) return std::nullopt;
  long double value = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 1e12L) return std::nullopt;
  }
  long double scale = 0.1L;
  for (char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    value += (c - '0') * scale;
    scale /= 10;
  }
  if (negative) value = -value;
  long double rounded = std::nearbyint(value);  // the default rounding mode rounds half to even
  if (rounded < std::numeric_limits<ColourValue>::min() || rounded > std::numeric_limits<ColourValue>::max())
    return std::nullopt;
  return static_cast<ColourValue>(rounded);
}

}  // namespace

std::optional<ColourValue> parseColourNumber(std::string_view text) {
  text = trimmed(text);
  if (text.size() >= 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) return parseHex(text.substr(2));
  return parseDecimal(text);
}

std::string colourText(ColourValue value) { return std::to_string(value); }

}  // namespace orvalis
