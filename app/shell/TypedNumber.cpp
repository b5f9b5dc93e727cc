#include "shell/TypedNumber.h"

#include "decimal/DecimalText.h"

namespace orvalis {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool hasDigit(std::string_view text) {
  for (char c : text)
    if (isDigit(c)) return true;
  return false;
}

// The plain number of a text in the reader's own form: an optional minus,
// digits, an optional point and digits. A lone minus or point is none yet.
struct PlainNumber {
  double value = 0;
  int decimals = 0;
};
std::optional<PlainNumber> plainNumber(std::string_view text) {
  std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  bool point = false;
  int decimals = 0;
  for (std::size_t k = i; k < text.size(); ++k) {
    if (isDigit(text[k])) {
      if (point) ++decimals;
    } else if (text[k] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!hasDigit(text)) return std::nullopt;
  std::string digits(text);
  if (digits.back() == '.') digits.pop_back();
  const auto value = decimal::readWhole(digits);
  if (!value) return std::nullopt;
  return PlainNumber{*value, decimals};
}

bool withinLength(std::string_view text, const NumberField& field) {
  return field.maxLength == 0 || text.size() <= field.maxLength;
}

// While typing: a text on its way to a number of the field. More digits only
// take a value further from zero, so a positive value above the field's
// highest, or a negative one below its lowest, can never come right; a
// positive value below a positive lowest still can.
bool canStand(std::string_view text, const NumberField& field) {
  if (!withinLength(text, field)) return false;
  const bool noResponse = field.noResponseMark && !text.empty() && text.front() == '*';
  const std::string_view number = noResponse ? text.substr(1) : text;
  if (number.find('.') != std::string_view::npos &&
      number.size() - number.find('.') - 1 > static_cast<std::size_t>(field.decimals))
    return false;
  const auto plain = plainNumber(number);
  if (!plain) return true;
  const double highest = noResponse ? field.noResponseHighest : field.highest;
  if (plain->value > highest) return false;
  if (plain->value < 0 && plain->value < field.lowest) return false;
  return true;
}

}  // namespace

NumberKeyKind numberKeyKind(char character) {
  if (isDigit(character)) return NumberKeyKind::Digit;
  if (character == '.' || character == decimal::workstationDecimalMark()) return NumberKeyKind::DecimalMark;
  if (character == ',' || character == ' ' || character == '\'') return NumberKeyKind::OtherSeparator;
  if (character == '-') return NumberKeyKind::Minus;
  if (character == '*') return NumberKeyKind::NoResponse;
  return NumberKeyKind::Other;
}

NumberKeyResult typeNumberKey(std::string_view text, char key, const NumberField& field, bool afresh,
                              bool refusingDigits) {
  const std::string base = afresh ? std::string() : std::string(text);
  const bool refusing = !afresh && refusingDigits;
  const NumberKeyResult refused{std::string(text), true, refusing};
  const NumberKeyResult refusedWithDigitsAfter{std::string(text), true, true};
  // A key that would take the value past the field (its range, decimals or
  // length) refuses the value whole: what was typed before it is only the
  // start of a number the field cannot hold ("125" where the field ends at
  // 120 is no 12), so the cell empties and the digits after it are refused
  // until the value ends. The person sees at once that nothing is taken.
  const NumberKeyResult refusedWhole{std::string(), true, true};
  std::string next;
  switch (numberKeyKind(key)) {
    case NumberKeyKind::Digit:
      if (refusing) return refused;
      next = base + key;
      break;
    case NumberKeyKind::DecimalMark:
      if (field.decimals <= 0 || !hasDigit(base) || base.find('.') != std::string::npos)
        return refusedWithDigitsAfter;
      next = base + '.';
      break;
    case NumberKeyKind::OtherSeparator:
      return refusedWithDigitsAfter;
    case NumberKeyKind::Minus: {
      // A minus where the field stays at or above zero is refused with the
      // digits after it: "-5" is no 5.
      if (field.lowest >= 0) return refusedWithDigitsAfter;
      if (base.find('-') != std::string::npos) return refused;
      const std::size_t at = !base.empty() && base.front() == '*' ? 1 : 0;
      next = base.substr(0, at) + "-" + base.substr(at);
      break;
    }
    case NumberKeyKind::NoResponse:
      // A no-response mark where the field takes none is refused with the
      // digits after it: "*50" is no threshold of 50.
      if (!field.noResponseMark) return refusedWithDigitsAfter;
      if (base.find('*') != std::string::npos) return refused;
      next = "*" + base;
      break;
    case NumberKeyKind::Other:
      // A letter or any other sign is refused like a separator: the digits
      // after it never join those before it ("4x5" is no 45).
      return refusedWithDigitsAfter;
  }
  if (!canStand(next, field)) return refusedWhole;
  const bool digitTaken = numberKeyKind(key) == NumberKeyKind::Digit || numberKeyKind(key) == NumberKeyKind::DecimalMark;
  return {next, false, digitTaken ? false : refusing};
}

std::optional<double> typedNumberValue(std::string_view text, const NumberField& field) {
  const bool noResponse = field.noResponseMark && !text.empty() && text.front() == '*';
  const std::string_view number = noResponse ? text.substr(1) : text;
  const auto plain = plainNumber(number);
  if (!plain || plain->decimals > field.decimals || !withinLength(text, field)) return std::nullopt;
  const double highest = noResponse ? field.noResponseHighest : field.highest;
  if (plain->value < field.lowest || plain->value > highest) return std::nullopt;
  return plain->value;
}

}  // namespace orvalis
