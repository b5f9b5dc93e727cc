// The aid type of a coupler test as its "HAidType" box shows it, whether the
// test was just captured or opened from the office file: the analyzer's code
// 0, 1 or 2. Any other code has no caption, and the box keeps what it showed.
#pragma once

#include <optional>
#include <string>

namespace orvalis::coupler {

inline std::optional<std::string> aidTypeCaption(long long code) {
  switch (code) {
    case 0: return "Linear";
    case 1: return "AGC Aid";
    case 2: return "Adaptive";
    default: return std::nullopt;
  }
}

}  // namespace orvalis::coupler
