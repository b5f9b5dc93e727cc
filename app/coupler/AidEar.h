// The ear an aid is fitted to, as the office keeps it in the aid's row
// ("R", "L", "B" for both, or nothing): the one reading of that text for the
// coupler windows and their pages.
#pragma once

#include <cstdint>
#include <string>

namespace orvalis::coupler {

// 1 (right) for "R" or "r", 2 (left) for "L" or "l", 0 for any other text
// (none, or both ears).
inline std::int32_t earNamedByAid(const std::string& text) {
  if (text == "R" || text == "r") return 1;
  if (text == "L" || text == "l") return 2;
  return 0;
}

}  // namespace orvalis::coupler
