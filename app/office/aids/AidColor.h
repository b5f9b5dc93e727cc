// The colour of an individual aid as stored in CliAid.HAColor: the Windows
// menu system colour (-2147483644), 0 or NULL mean "no colour"; pure black is
// stored as 1 so that 0 never means black; anything else is a Windows RGB
// value with red in the low byte. Every reader and writer of HAColor goes
// through here; only the window turns the RGB value into a QColor.
#pragma once

#include <cstdint>
#include <optional>

#include "jet/Value.h"

namespace orvalis::office {

inline constexpr std::int64_t kNoAidColor = -2147483644;

// An RGB value with red in the low byte, green next, blue in the third.
using AidRgb = std::uint32_t;

constexpr AidRgb aidRgb(int red, int green, int blue) {
  return static_cast<AidRgb>(red & 0xFF) | (static_cast<AidRgb>(green & 0xFF) << 8) |
         (static_cast<AidRgb>(blue & 0xFF) << 16);
}

// The value to store for a chosen colour (none: the no-colour value).
std::int64_t storedAidColor(std::optional<AidRgb> color);

// The colour a stored value stands for; nothing for the no-colour values.
std::optional<AidRgb> aidColorFromStored(const jet::Value& stored);

}  // namespace orvalis::office
