#include "fitting/measure/SourceLevel.h"

#include <algorithm>

#include "shell/TypedNumber.h"

namespace orvalis::measure {

namespace {
constexpr int kLowest = 50;
constexpr int kHighest = 70;
constexpr int kStep = 5;
}  // namespace

NumberField sourceLevelField() {
  NumberField field;
  field.lowest = kLowest;
  field.highest = kHighest;
  field.decimals = 0;
  field.maxLength = 3;
  return field;
}

bool sourceLevelTextTaken(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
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
