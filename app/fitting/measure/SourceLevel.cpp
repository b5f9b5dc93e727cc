#include "fitting/measure/SourceLevel.h"

#include <algorithm>

namespace orvalis::measure {

namespace {
constexpr int kLowest = 50;
constexpr int kHighest = 70;
constexpr int kStep = 5;
}  // namespace

bool acceptSourceLevelKey(char key) { return key >= '0' && key <= '9'; }

bool sourceLevelKeyRefused(const std::string& text) {
  if (text.empty()) return false;
  const auto first = static_cast<unsigned char>(text[0]);
  if (first < 0x20 || first == 0x7F) return false;
  return !(text.size() == 1 && acceptSourceLevelKey(text[0]));
}

int sourceLevelOf(const std::string& text) {
  std::size_t n = 0;
  while (n < text.size() && acceptSourceLevelKey(text[n])) ++n;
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
