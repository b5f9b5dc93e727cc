#include "shell/TypedNumber.h"

#include <algorithm>
#include <cmath>

#include "decimal/DecimalText.h"
#include "shell/TextConversion.h"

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

bool withinLength(std::string_view text, const NumberField& field) { return text.size() <= typedLengthLimit(field); }

// Whether more digits typed after a whole positive `value` of `digits`
// digits can take it into [lowest, highest] within the field's length.
bool canGrowInto(double value, std::size_t digits, const NumberField& field, std::size_t textLength) {
  const std::size_t limit = typedLengthLimit(field);
  const std::size_t room = limit - std::min(limit, textLength);
  double low = value, high = value;
  for (std::size_t more = 0; more <= room && digits + more <= 15; ++more) {
    if (high >= field.lowest && low <= field.highest) return true;
    low *= 10;
    high = high * 10 + 9;
  }
  return false;
}

std::size_t digitCount(double value) {
  std::size_t digits = 1;
  for (double v = std::abs(value); v >= 10; v /= 10) ++digits;
  return digits;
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
  // A refused key leaves the text as it was before it. `digitsAfter`: the
  // digits typed after it are refused too, until the value ends, so that
  // they never join those before it.
  const auto refuse = [&](NumberRefusal why, bool digitsAfter, std::string attempt) {
    return NumberKeyResult{std::string(text), true, digitsAfter || refusing, why, std::move(attempt)};
  };
  std::string next;
  switch (numberKeyKind(key)) {
    case NumberKeyKind::Digit:
      if (refusing) return refuse(NumberRefusal::AfterRefusedKey, true, std::string(1, key));
      next = base + key;
      break;
    case NumberKeyKind::DecimalMark:
      if (field.decimals <= 0 || !hasDigit(base) || base.find('.') != std::string::npos)
        return refuse(NumberRefusal::Separator, true, std::string(1, key));
      next = base + '.';
      break;
    case NumberKeyKind::OtherSeparator:
      return refuse(NumberRefusal::Separator, true, std::string(1, key));
    case NumberKeyKind::Minus: {
      // A minus where the field stays at or above zero is refused with the
      // digits after it: "-5" is no 5.
      if (field.lowest >= 0) return refuse(NumberRefusal::Minus, true, "-");
      if (base.find('-') != std::string::npos) return refuse(NumberRefusal::Minus, false, "-");
      const std::size_t at = !base.empty() && base.front() == '*' ? 1 : 0;
      next = base.substr(0, at) + "-" + base.substr(at);
      break;
    }
    case NumberKeyKind::NoResponse:
      // A no-response mark where the field takes none is refused with the
      // digits after it: "*50" is no threshold of 50.
      if (!field.noResponseMark) return refuse(NumberRefusal::NoResponse, true, "*");
      if (base.find('*') != std::string::npos) return refuse(NumberRefusal::NoResponse, false, "*");
      next = "*" + base;
      break;
    case NumberKeyKind::Other:
      // A letter or any other sign is refused like a separator: the digits
      // after it never join those before it ("4x5" is no 45).
      return refuse(NumberRefusal::OtherKey, true, std::string(1, key));
  }
  // A key past the field's length is refused alone: the text cannot show it.
  if (!withinLength(next, field)) return refuse(NumberRefusal::Length, false, next);
  // So is a digit past the field's decimals: the field keeps none of it.
  if (const auto plain = plainNumber(next.front() == '*' ? std::string_view(next).substr(1) : std::string_view(next));
      plain && plain->decimals > field.decimals)
    return refuse(NumberRefusal::Decimals, false, next);
  // A value outside the field is taken as typed, and said: the field marks
  // it, and nothing uses it, nor the digits typed before the key that took
  // it out ("125" where the field ends at 120 is never 12).
  const auto outside = outsideOfField(next, field, false);
  const bool digitTaken = numberKeyKind(key) == NumberKeyKind::Digit || numberKeyKind(key) == NumberKeyKind::DecimalMark;
  NumberKeyResult taken{next, false, digitTaken ? false : refusing, NumberRefusal::None, next};
  if (outside) {
    taken.outside = true;
    taken.refusal = *outside;
  }
  return taken;
}

std::size_t typedLengthLimit(const NumberField& field) {
  if (field.maxLength) return field.maxLength;
  // The longest value the field takes, and one digit more.
  std::size_t length = std::max(digitCount(field.lowest), digitCount(field.highest)) + 1;
  if (field.lowest < 0) ++length;
  if (field.decimals > 0) length += 1 + static_cast<std::size_t>(field.decimals);
  if (field.noResponseMark) ++length;
  return length;
}

std::optional<NumberRefusal> outsideOfField(std::string_view text, const NumberField& field, bool ended) {
  const bool noResponse = field.noResponseMark && !text.empty() && text.front() == '*';
  const std::string_view number = noResponse ? text.substr(1) : text;
  const auto plain = plainNumber(number);
  if (!plain) return std::nullopt;
  const double highest = noResponse ? field.noResponseHighest : field.highest;
  if (plain->value > highest) return NumberRefusal::Range;
  if (plain->value >= field.lowest) return std::nullopt;
  // Below the range: more digits take a negative value only further down,
  // and a positive one up, where they can reach the range.
  if (ended || plain->value < 0 || number.find('.') != std::string_view::npos) return NumberRefusal::Range;
  if (!canGrowInto(plain->value, number.size(), field, text.size())) return NumberRefusal::Range;
  return std::nullopt;
}

std::string outsideWords(std::string_view text, const NumberField& field, bool ended) {
  const auto why = outsideOfField(text, field, ended);
  if (!why) return {};
  NumberKeyResult result;
  result.text = result.attempt = std::string(text);
  result.outside = true;
  result.refusal = *why;
  return refusalWords(result, text.empty() ? ' ' : text.back(), field);
}

std::string numberFieldRule(const NumberField& field) {
  // A bound in the field's unit: a level read without it could be taken
  // for one of another scale (dB SPL for dB HL).
  const auto bound = [&field](double value) {
    if (field.unit.empty()) return numberText(value);
    return numberText(value) + (field.unit == "%" ? "" : " ") + field.unit;
  };
  std::string rule = std::string(field.decimals <= 0 ? "whole numbers" : "numbers") + " from " +
                     numberText(field.lowest) + " to " + bound(field.highest);
  if (field.decimals == 1) rule += " with one decimal";
  if (field.decimals > 1) rule += " with up to " + std::to_string(field.decimals) + " decimals";
  if (field.noResponseMark) {
    rule += "; a \"*\" first for no response, up to " + bound(field.noResponseHighest);
    if (!field.noResponseHighestOwner.empty()) rule += ", " + field.noResponseHighestOwner;
  }
  return rule;
}

std::string refusalWords(const NumberKeyResult& result, char key, const NumberField& field) {
  if (!result.refused && !result.outside) return {};
  // Quoted as the field would have shown it.
  const std::string& typed = result.attempt;
  const std::string rule = numberFieldRule(field);
  const std::string quoted = "\"" + typed + "\"";
  switch (result.refusal) {
    case NumberRefusal::None:
      return {};
    case NumberRefusal::Separator:
    case NumberRefusal::OtherKey:
      // A key the caller could only name as some other separator is named
      // as no key at all.
      if (typed == " ") return "That key is not taken here: " + rule + ".";
      return quoted + " is not taken here: " + rule + ".";
    case NumberRefusal::Minus:
    case NumberRefusal::NoResponse:
      if (field.lowest < 0 && result.refusal == NumberRefusal::Minus) return "The value has its \"-\" already.";
      if (field.noResponseMark && result.refusal == NumberRefusal::NoResponse) return "The value has its \"*\" already.";
      return quoted + " is not taken here: " + rule + ".";
    case NumberRefusal::AfterRefusedKey:
      return "\"" + std::string(1, key) + "\" is not taken after a refused key: type the value again (" + rule + ").";
    case NumberRefusal::Range:
      return typed + " is out of range: " + rule + ".";
    case NumberRefusal::Decimals:
      return typed + " has too many decimals: " + rule + ".";
    case NumberRefusal::Length:
      return typed + " is too long: at most " + std::to_string(typedLengthLimit(field)) + " characters here.";
  }
  return {};
}

std::optional<double> typedNumberValue(std::string_view text, const NumberField& field) {
  const bool noResponse = field.noResponseMark && !text.empty() && text.front() == '*';
  const std::string_view number = noResponse ? text.substr(1) : text;
  const auto plain = plainNumber(number);
  if (!plain || plain->decimals > field.decimals || (field.maxLength && text.size() > field.maxLength))
    return std::nullopt;
  const double highest = noResponse ? field.noResponseHighest : field.highest;
  if (plain->value < field.lowest || plain->value > highest) return std::nullopt;
  return plain->value;
}

}  // namespace orvalis
