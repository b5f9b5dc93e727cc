/*
 * Decodes and encodes UTF-8 one character at a time. characterAt gives a malformed byte the length
 * 1, so a loop that adds the length gets through any input. isValid walks a text that way and
 * tells such a byte from ASCII by its value of 0x80 or more.
 */
#include "textcase/Utf8.h"

#include <array>

namespace orvalis::utf8 {

Character characterAt(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // Read before any length check, so at must lie inside the text.
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t c = 0;
  // 0xC0 and 0xC1 could begin only over-long forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  } else {
    return {lead, 1};
  }
  if (at + length > s.size()) return {lead, 1};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {lead, 1};
    // For C3 A9 the lead leaves 3, and 3 << 6 | 0x29 gives 0xE9.
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  // Over-long forms, surrogates and code points past Unicode are no characters.
  static constexpr std::array<char32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
  // E0 80 AF decodes to 0x2F, below the 0x800 that three bytes need, and is turned down.
  if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return {lead, 1};
  return {c, length};
}

bool isValid(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Character c = characterAt(text, at);
    if (c.length == 1 && static_cast<unsigned char>(text[at]) >= 0x80) return false;
    at += c.length;
  }
  return true;
}

void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace orvalis::utf8
