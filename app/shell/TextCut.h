// Cutting a text to a length counted in characters. Stored names, report cells
// and comment lines are limited in characters, and the text is UTF-8: a cut by
// bytes would leave half a character behind, which neither the database nor the
// printer can show. Every cut of the program goes through here.
#pragma once

#include <cstddef>
#include <string>

namespace orvalis {

// The first `n` characters of a UTF-8 text, never cut inside a character; the
// whole text when it has `n` characters or fewer.
std::string firstCharacters(const std::string& text, std::size_t n);

// The number of characters of a UTF-8 text (continuation bytes not counted).
std::size_t characterCount(const std::string& text);

}  // namespace orvalis
