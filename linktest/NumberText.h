// The tester's number texts: decimal, upper-case hexadecimal, and the
// instrument's model name and version as the help window's title row shows them.
#pragma once

#include <cstdint>
#include <string>

namespace orvalis::linktest {

std::string numberText(std::int32_t value);  // decimal, at most 12 characters
std::string hexByteText(std::uint8_t value);
char hexDigit(std::uint8_t value);  // of the low four bits
std::string hexWordText(std::uint16_t value);
std::string hexLongText(std::uint32_t value);

// "5.20" for 520: at least three digits, a point before the last two.
std::string instrumentVersionText(std::uint16_t version);

// The model codes that instruments give in their identity reply (data word
// 5); the same numbers as the main program's instrument catalogue.
inline constexpr std::uint16_t kModelQ9K = 0;
inline constexpr std::uint16_t kModelKL82 = 1;
inline constexpr std::uint16_t kModelKL86 = 2;
inline constexpr std::uint16_t kModelQ2K = 4;
// Audiometers answer with a code from a range of 101; the model number is the
// offset into it, so the AU47 (code 100) and the AU49 (code 102) read as such.
inline constexpr std::uint16_t kAudiometerBase = 53;
inline constexpr std::uint16_t kAudiometerCount = 101;

// Name of an instrument model for the help window's title row (at most 20 characters).
std::string instrumentModelName(std::uint16_t model);

}  // namespace orvalis::linktest
