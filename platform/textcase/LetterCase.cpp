#include "textcase/LetterCase.h"

#include <algorithm>

#include "textcase/NameCase.h"
#include "textcase/Utf8.h"

namespace orvalis::letters {

namespace {

struct FoldPair {
  char32_t from;
  char32_t to;
};

#include "LetterCaseTable.inc"

char32_t foldOf(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(names::lowerAscii(static_cast<char>(c)));
  const auto* end = std::end(kFoldPairs);
  const auto* found = std::lower_bound(std::begin(kFoldPairs), end, c,
                                       [](const FoldPair& p, char32_t value) { return p.from < value; });
  return found != end && found->from == c ? found->to : c;
}

}  // namespace

bool onlyAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string foldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[at]);
    if (b < 0x80) {
      out += names::lowerAscii(static_cast<char>(b));
      ++at;
      continue;
    }
    const utf8::Character ch = utf8::characterAt(text, at);
    const char32_t folded = ch.length > 1 ? foldOf(ch.codePoint) : ch.codePoint;
    if (ch.length == 1 || folded == ch.codePoint) out.append(text.substr(at, ch.length));
    else utf8::append(out, folded);
    at += ch.length;
  }
  return out;
}

std::vector<std::string> caseVariants(char32_t codePoint) {
  std::vector<std::string> out;
  std::string own;
  utf8::append(own, codePoint);
  out.push_back(own);
  const char32_t folded = foldOf(codePoint);
  auto add = [&](char32_t c) {
    std::string text;
    utf8::append(text, c);
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
  };
  add(folded);
  if (folded < 0x80) {
    add(static_cast<char32_t>(names::upperAscii(static_cast<char>(folded))));
    return out;
  }
  // The table is short (some fourteen hundred pairs) and this is asked once
  // per search term, so a pass over it serves.
  for (const FoldPair& p : kFoldPairs)
    if (p.to == folded) add(p.from);
  return out;
}

}  // namespace orvalis::letters
