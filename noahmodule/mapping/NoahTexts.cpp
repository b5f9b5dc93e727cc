/*
 * Converts between UTF-8 text and 16-bit codes in an array of fixed capacity. Writing stops at the
 * first character that does not fit whole, and reading joins surrogate pairs again. Cutting a text
 * to a capacity runs both in turn, so it follows the same rules.
 */
#include "mapping/NoahTexts.h"

#include <algorithm>
#include <vector>

#include "textcase/Utf8.h"

namespace orvalis::noahmodule {

namespace {

// The code points of a UTF-8 text; a byte that begins no whole character
// reads as itself, as the program reads such bytes everywhere.
std::vector<char32_t> codePoints(const std::string& text) {
  std::vector<char32_t> points;
  for (std::size_t at = 0; at < text.size();) {
    const utf8::Character c = utf8::characterAt(text, at);
    points.push_back(c.codePoint);
    // A length of 0 still moves one byte on, or the loop would never end.
    at += c.length == 0 ? 1 : c.length;
  }
  return points;
}

}  // namespace

bool textToCodes(const std::string& text, std::int16_t* codes, std::int16_t& length, std::size_t capacity) {
  std::size_t used = 0;
  bool whole = true;
  for (char32_t c : codePoints(text)) {
    const std::size_t units = c >= 0x10000 ? 2 : 1;
    // With capacity 3, two letters and an emoji give length 2 and false.
    if (used + units > capacity) {
      whole = false;
      break;
    }
    if (units == 2) {
      // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
      const char32_t v = c - 0x10000;
      codes[used++] = static_cast<std::int16_t>(0xD800 + (v >> 10));
      codes[used++] = static_cast<std::int16_t>(0xDC00 + (v & 0x3FF));
    } else {
      codes[used++] = static_cast<std::int16_t>(static_cast<std::uint16_t>(c));
    }
  }
  // Codes past this length are left as they were.
  length = static_cast<std::int16_t>(used);
  return whole;
}

std::string codesToText(const std::int16_t* codes, std::int16_t length, std::size_t capacity) {
  const std::size_t count = length < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), capacity);
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    // Codes from 0x8000 up are negative as stored; the unsigned cast keeps them from being
    // sign-extended.
    char32_t c = static_cast<std::uint16_t>(codes[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count) {
      const char32_t low = static_cast<std::uint16_t>(codes[i + 1]);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // A joined pair is 0x10000 or more by now, so only an unpaired surrogate is replaced.
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // half a character
    if (c == 0) break;                          // a text ends at its first NUL
    utf8::append(text, c);
  }
  return text;
}

// A NUL inside the text also ends the result.
std::string textThatFits(const std::string& text, std::size_t capacity) {
  std::vector<std::int16_t> codes(capacity);
  std::int16_t length = 0;
  textToCodes(text, codes.data(), length, capacity);
  return codesToText(codes.data(), length, capacity);
}

}  // namespace orvalis::noahmodule
