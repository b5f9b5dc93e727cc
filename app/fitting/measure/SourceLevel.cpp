#include "fitting/measure/SourceLevel.h"

#include <algorithm>

#include "shell/TypedNumber.h"

namespace orvalis::measure {

namespace {
constexpr int kLowest = 50;
constexpr int kHighest = 70;
constexpr int kStep = 5;
}  // namespace

bool acceptLevelKey(char key, bool& refusingDigits) {
  switch (numberKeyKind(key)) {
    case NumberKeyKind::Digit:
      return !refusingDigits;
    case NumberKeyKind::DecimalMark:
    case NumberKeyKind::OtherSeparator:
      refusingDigits = true;
      return false;
    default:
      return false;
  }
}

bool levelKeyRefused(const std::string& text, bool& refusingDigits) {
  if (text.empty()) return false;
  const auto first = static_cast<unsigned char>(text[0]);
  if (first < 0x20 || first == 0x7F) {
    refusingDigits = false;
    return false;
  }
  return !(text.size() == 1 && acceptLevelKey(text[0], refusingDigits));
}

int sourceLevelOf(const std::string& text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  // Six digits are more than any level; more would not fit an int.
  return n == 0 ? 0 : std::stoi(text.substr(0, std::min<std::size_t>(n, 6)));
}

std::string sourceLevelLeft(const std::string& text) {
  return std::to_string(std::clamp(sourceLevelOf(text), kLowest, kHighest));
}

std::string sourceLevelUp(const std::string& text) {
  const int level = sourceLevelOf(text);
  return std::to_string(level <= kHighest - kStep ? level + kStep : level < kHighest ? kHighest : level);
}

std::string sourceLevelDown(const std::string& text) {
  const int level = sourceLevelOf(text);
  return std::to_string(level >= kLowest + kStep ? level - kStep : level >= kLowest ? level : kLowest);
}

}  // namespace orvalis::measure
