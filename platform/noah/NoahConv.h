// The NoahConv conversions between a 16-bit word and its two bytes, used for
// the analyzer's label words and serial number and by the NOAH module.
//
// Byte order: `intToByte` gives the high byte first and the low byte second,
// and `byteToInt` takes its first operand as the high byte, so the two are
// inverses of each other.
#pragma once

#include <cstdint>
#include <utility>

namespace orvalis::noah {

// (high byte, low byte) of a 16-bit word.
constexpr std::pair<std::uint8_t, std::uint8_t> intToByte(std::int16_t word) {
  const auto bits = static_cast<std::uint16_t>(word);
  return {static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits & 0xFF)};
}

// The word whose high byte is `high` and low byte `low`.
constexpr std::int16_t byteToInt(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((high << 8) | low));
}

}  // namespace orvalis::noah
