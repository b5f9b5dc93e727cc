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

constexpr char32_t kDottedCapitalI = 0x130;  // İ
constexpr char32_t kDotlessSmallI = 0x131;   // ı
constexpr char32_t kSharpS = 0xDF;           // ß
constexpr char32_t kCapitalSharpS = 0x1E9E;  // ẞ

// The one character a character folds to by the table; itself when none.
char32_t tableFoldOf(char32_t c) {
  const auto* end = std::end(kFoldPairs);
  const auto* found = std::lower_bound(std::begin(kFoldPairs), end, c,
                                       [](const FoldPair& p, char32_t value) { return p.from < value; });
  return found != end && found->from == c ? found->to : c;
}

// What a character beyond A to Z folds to, as UTF-8: the Turkish i's fold
// to the one "i" and the sharp s's to "ss"; every other by the table.
std::string foldOfCharacter(char32_t c) {
  if (c == kDottedCapitalI || c == kDotlessSmallI) return "i";
  if (c == kSharpS || c == kCapitalSharpS) return "ss";
  std::string out;
  utf8::append(out, tableFoldOf(c));
  return out;
}

std::string utf8Of(char32_t c) {
  std::string out;
  utf8::append(out, c);
  return out;
}

}  // namespace

std::string withoutMarks(std::string_view text) {
  const std::string folded = foldCase(text);
  std::string out;
  out.reserve(folded.size());
  for (std::size_t at = 0; at < folded.size();) {
    const unsigned char b = static_cast<unsigned char>(folded[at]);
    if (b < 0x80) {
      out += folded[at++];
      continue;
    }
    const utf8::Character ch = utf8::characterAt(folded, at);
    at += ch.length;
    if (ch.length == 1) {
      out += static_cast<char>(b);
      continue;
    }
    // The marks that combine with the letter before them.
    if (ch.codePoint >= 0x300 && ch.codePoint <= 0x36F) continue;
    const auto* end = std::end(kMarkedLetters);
    const auto* found = std::lower_bound(std::begin(kMarkedLetters), end, ch.codePoint,
                                         [](const FoldPair& p, char32_t value) { return p.from < value; });
    if (found == end || found->from != ch.codePoint) {
      utf8::append(out, ch.codePoint);
      continue;
    }
    out += foldCase(utf8Of(found->to));
  }
  return out;
}

bool foldsAsNocase(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const char lower = names::lowerAscii(c);
    return static_cast<unsigned char>(c) < 0x80 && lower != 'i' && lower != 's';
  });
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
    if (ch.length == 1) out += text[at];  // no whole character: the byte as it is
    else out += foldOfCharacter(ch.codePoint);
    at += ch.length;
  }
  return out;
}

std::vector<std::string> caseVariants(char32_t codePoint) {
  std::vector<std::string> out{utf8Of(codePoint)};
  auto add = [&](const std::string& text) {
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
  };
  const std::string folded = codePoint < 0x80 ? std::string(1, names::lowerAscii(static_cast<char>(codePoint)))
                                              : foldOfCharacter(codePoint);
  if (folded == "ss") {
    add(utf8Of(kSharpS));
    add(utf8Of(kCapitalSharpS));
    return out;
  }
  add(folded);
  if (folded.size() == 1) {
    add(std::string(1, names::upperAscii(folded[0])));
    if (folded == "i") {
      add(utf8Of(kDotlessSmallI));
      add(utf8Of(kDottedCapitalI));
    }
    return out;
  }
  // The table is short (some fourteen hundred pairs) and this is asked a
  // few times per search term, so a pass over it serves.
  const char32_t foldedCharacter = utf8::characterAt(folded, 0).codePoint;
  for (const FoldPair& p : kFoldPairs)
    if (p.to == foldedCharacter) add(utf8Of(p.from));
  return out;
}

namespace {

// One way to spell the folded text at a place: how many of its bytes the
// spelling stands for, and the spelling.
struct Choice {
  std::size_t takes;
  std::string spelt;
};

std::vector<Choice> choicesAt(const std::string& folded, std::size_t at, bool beginning) {
  const char c = folded[at];
  if (static_cast<unsigned char>(c) < 0x80) {
    // NOCASE takes a small letter of A to Z for its capital.
    std::vector<Choice> out{{1, std::string(1, c)}};
    if (c == 'i') {
      out.push_back({1, utf8Of(kDotlessSmallI)});
      out.push_back({1, utf8Of(kDottedCapitalI)});
    } else if (c == 's') {
      const bool pair = at + 1 < folded.size() && folded[at + 1] == 's';
      // A beginning that ends in one "s" may end inside a sharp s.
      const bool last = at + 1 == folded.size();
      if (pair || (last && beginning)) {
        out.push_back({pair ? 2u : 1u, utf8Of(kSharpS)});
        out.push_back({pair ? 2u : 1u, utf8Of(kCapitalSharpS)});
      }
    }
    return out;
  }
  const utf8::Character ch = utf8::characterAt(folded, at);
  if (ch.length == 1) return {{1, std::string(1, c)}};
  std::vector<Choice> out;
  for (std::string& variant : caseVariants(ch.codePoint)) out.push_back({ch.length, std::move(variant)});
  return out;
}

}  // namespace

Spellings spellingsOf(std::string_view text, std::size_t limit, bool beginning) {
  const std::string folded = foldCase(text);
  struct State {
    std::size_t at;
    std::string spelt;
  };
  std::vector<State> states{{0, {}}};
  auto texts = [&](bool whole) {
    Spellings out;
    out.whole = whole;
    for (State& s : states)
      if (std::find(out.texts.begin(), out.texts.end(), s.spelt) == out.texts.end()) out.texts.push_back(s.spelt);
    return out;
  };
  // A character at a time for every spelling at once, while their number
  // keeps within the limit.
  for (;;) {
    std::vector<State> next;
    bool open = false;
    for (const State& s : states) {
      if (s.at >= folded.size()) {
        next.push_back(s);
        continue;
      }
      open = true;
      for (Choice& choice : choicesAt(folded, s.at, beginning))
        next.push_back({s.at + choice.takes, s.spelt + choice.spelt});
    }
    if (!open) return texts(true);
    if (next.size() > limit) return texts(false);
    states = std::move(next);
  }
}

}  // namespace orvalis::letters
