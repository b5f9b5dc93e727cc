#include "textcase/LetterCase.h"

#include <algorithm>
#include <array>

#include "textcase/NameCase.h"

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

void appendUtf8(std::string& out, char32_t c) {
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

}  // namespace

Character characterAt(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t c = 0;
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
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  // Over-long forms, surrogates and code points past Unicode are no characters.
  static constexpr std::array<char32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return {lead, 1};
  return {c, length};
}

bool onlyAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string foldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[at]);
    if (b < 0x80) {
      out += names::lowerAscii(static_cast<char>(b));
      ++at;
      continue;
    }
    const Character ch = characterAt(utf8, at);
    const char32_t folded = ch.length > 1 ? foldOf(ch.codePoint) : ch.codePoint;
    if (ch.length == 1 || folded == ch.codePoint) out.append(utf8.substr(at, ch.length));
    else appendUtf8(out, folded);
    at += ch.length;
  }
  return out;
}

std::vector<std::string> caseVariants(char32_t codePoint) {
  std::vector<std::string> out;
  std::string own;
  appendUtf8(own, codePoint);
  out.push_back(own);
  const char32_t folded = foldOf(codePoint);
  auto add = [&](char32_t c) {
    std::string text;
    appendUtf8(text, c);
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
