/*
 * Turns numbers into the short texts that the tester shows. The hexadecimal texts build on one
 * another, high part first: a long is two words, a word two bytes, a byte two digits. Their widths
 * are therefore fixed at 8, 4 and 2, with leading zeros kept.
 */
#include "linktest/NumberText.h"

#include "linktest/TesterState.h"

namespace orvalis::linktest {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
}

std::string numberText(std::int32_t value) {
  return cutText(std::to_string(value), 12);
}

std::string hexByteText(std::uint8_t value) {
  return {kHexDigits[value >> 4], kHexDigits[value & 0x0F]};
}

char hexDigit(std::uint8_t value) { return kHexDigits[value & 0x0F]; }

std::string hexWordText(std::uint16_t value) {
  return hexByteText(static_cast<std::uint8_t>(value >> 8)) + hexByteText(static_cast<std::uint8_t>(value));
}

std::string hexLongText(std::uint32_t value) {
  return hexWordText(static_cast<std::uint16_t>(value >> 16)) + hexWordText(static_cast<std::uint16_t>(value));
}

std::string instrumentVersionText(std::uint16_t version) {
  std::string digits = std::to_string(version);
  // Pads before the point goes in, because a single digit would put the insert position below
  // zero: 7 becomes 007, then 0.07.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  digits.insert(digits.size() - 2, 1, '.');
  return digits;
}

std::string instrumentModelName(std::uint16_t model) {
  std::string name;
  if (model > 0x7FFF) {
    name = "Fake";
  } else if (model == kModelQ9K) {
    name = "Q9K";
  } else if (model == kModelQ2K) {
    name = "Q2K";
  } else if (model == kModelKL82) {
    name = "KL82";
  } else if (model == kModelKL86) {
    name = "KL86";
  } else if (model >= kAudiometerBase && model < kAudiometerBase + kAudiometerCount) {
    // Codes 53 to 153 land here: 153 gives AU100, while 154 falls through to 154(?).
    name = "AU" + std::to_string(model - kAudiometerBase);
  } else {
    name = numberText(model) + "(?)";
  }
  return cutText(name, 20);
}

}  // namespace orvalis::linktest
