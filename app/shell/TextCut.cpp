/*
 * Both cutting and counting go through one byte test, so they agree on where a character starts.
 */
#include "shell/TextCut.h"

namespace orvalis {
namespace {

bool startsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

std::string firstCharacters(const std::string& text, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (startsCharacter(text[i])) {
      // Compared before counting, so the character's trailing bytes stay: "aéb" with n = 2 is cut
      // at byte 3, after both bytes of é.
      if (count == n) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}

std::size_t characterCount(const std::string& text) {
  std::size_t count = 0;
  for (char c : text)
    if (startsCharacter(c)) ++count;
  return count;
}

}  // namespace orvalis
