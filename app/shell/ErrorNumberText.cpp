#include "shell/ErrorNumberText.h"

namespace orvalis {

namespace {

bool isAsciiBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Ends a sentence or a caption: only a blank is wanted after it.
bool endsAPhrase(char c) { return c == '.' || c == ':' || c == ';' || c == '!' || c == '?'; }

}  // namespace

std::string followedByNumber(const std::string& words, long number) {
  const std::string shown = std::to_string(number);
  if (words.empty() || isAsciiBlank(words.back())) return words + shown;
  if (endsAPhrase(words.back())) return words + " " + shown;
  // A word, a name in quotes or a bracket is ended first.
  return words + ". " + shown;
}

}  // namespace orvalis
