// The texts of a format-200 record: a length field and a fixed array of
// 16-bit character codes (UTF-16 code units), and the office's UTF-8 text.
// Every text the mapping writes into a record or reads out of one goes
// through here, so that a text too long for its array is cut in one way and
// said, never cut inside a character.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvalis::noahmodule {

// The codes of a UTF-8 text, at most `capacity` of them (a character that
// would not fit whole is left out with the rest); true when the whole text
// fits.
bool textToCodes(const std::string& text, std::int16_t* codes, std::int16_t& length, std::size_t capacity);

template <std::size_t N>
bool writeNoahText(const std::string& text, std::int16_t& length, std::array<std::int16_t, N>& codes) {
  codes.fill(0);
  return textToCodes(text, codes.data(), length, N);
}

// The text the codes hold: `length` of them, held to the array (a negative
// length reads as none).
std::string codesToText(const std::int16_t* codes, std::int16_t length, std::size_t capacity);

template <std::size_t N>
std::string readNoahText(std::int16_t length, const std::array<std::int16_t, N>& codes) {
  return codesToText(codes.data(), length, N);
}

// The first characters of a text that fit `capacity` codes.
std::string textThatFits(const std::string& text, std::size_t capacity);

}  // namespace orvalis::noahmodule
