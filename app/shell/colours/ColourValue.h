// Colour numbers as the windows and the settings file keep them: a signed
// 32-bit value red + 256 x green + 65536 x blue. A value with the top bit set
// names a system colour (its low bytes are the system colour's index) and is
// accepted wherever a colour is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvalis {

using ColourValue = std::int32_t;

constexpr ColourValue rgbColour(int red, int green, int blue) {
  return static_cast<ColourValue>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

constexpr bool isSystemColour(ColourValue value) { return value < 0; }
constexpr int systemColourIndex(ColourValue value) { return static_cast<int>(value & 0xFFFFFF); }
constexpr int redOf(ColourValue value) { return value & 0xFF; }
constexpr int greenOf(ColourValue value) { return (value >> 8) & 0xFF; }
constexpr int blueOf(ColourValue value) { return (value >> 16) & 0xFF; }

// Converts a colour text to its 32-bit number by the shell's colour text
// (parseColour: "&H" with up to eight hex digits, a top-bit value staying the
// negative system colour it names, or a decimal number within the signed
// 32-bit range, a fraction rounded half to even; blanks around it ignored),
// except that a trailing "&" makes it no colour number.
std::optional<ColourValue> parseColourNumber(std::string_view text);

}  // namespace orvalis
