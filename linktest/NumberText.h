// The tester's number texts: decimal, upper-case hexadecimal, and the
// instrument's model name and version as the help window's title row shows them.
#pragma once

#include <cstdint>
#include <string>

namespace orvalis::linktest {

std::string numberText(std::int32_t value);  // decimal, at most 12 characters
std::string hexByteText(std::uint8_t value);
std::string hexWordText(std::uint16_t value);
std::string hexLongText(std::uint32_t value);

// "5.20" for 520: at least three digits, a point before the last two.
std::string instrumentVersionText(std::uint16_t version);

// The model codes that instruments give in their identity reply.
inline constexpr std::uint16_t kModelKL82 = 82;
inline constexpr std::uint16_t kModelKL86 = 86;
inline constexpr std::uint16_t kModelQ2K = 200;
inline constexpr std::uint16_t kModelQ9K = 900;
// Audiometers answer with a code from a range of 101; the model number is the
// offset into it (the AU47 answers kAudiometerBase + 47).
inline constexpr std::uint16_t kAudiometerBase = 1000;
inline constexpr std::uint16_t kAudiometerCount = 101;

// Name of an instrument model for the help window's title row (at most 20 characters).
std::string instrumentModelName(std::uint16_t model);

}  // namespace orvalis::linktest
