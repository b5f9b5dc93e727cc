// UTF-8, in which the program keeps every text: one character read from a
// text and one written, for the readers and writers that go a character at
// a time (code pages, letter case, validity of outside bytes).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvalis::utf8 {

// One character of a text: its code point and its length in bytes; a byte
// that begins no whole character (a lone continuation byte, a cut or
// over-long form, a surrogate) reads as itself, one byte long.
struct Character {
  char32_t codePoint = 0;
  std::size_t length = 0;
};
Character characterAt(std::string_view text, std::size_t at);

// Whether every byte belongs to a whole character.
bool isValid(std::string_view text);

// Appends the character's one to four bytes.
void append(std::string& out, char32_t codePoint);

}  // namespace orvalis::utf8
