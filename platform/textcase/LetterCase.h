// What people type (names of clients, makers and models, the words a search
// is given) compares without regard to the case of any letter: "élodie" is
// "Élodie", "çel" begins "Çelik", "ÅNGSTRÖM" is "Ångström". The folding is
// Unicode's simple case folding, with the letters that languages write the
// one "i" and the one "ss" with taken together: I, ı, İ and i all fold to
// "i", so that "ismail" is "İsmail" and "İSMAİL", "yilmaz" and "yılmaz" are
// "Yılmaz" and "YILMAZ", as a Turkish clerk and a German one type them; ß
// and ẞ fold to "ss", so "strauss" is "Strauß". It is the same in every
// language of the workstation, so one text folds to one text wherever it is
// folded: in the program and, through the function every office connection
// has (jet/Connection.h), inside a query.
//
// No other letter outside A to Z folds into A to Z (the Kelvin sign stays
// itself), so a text of A to Z alone holding no "i" and no "s" compares as
// the database's own NOCASE compares it (`foldsAsNocase`), and the indexes
// of the office serve it; any other text is found through the ways it can
// be spelt (`spellingsOf`).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis::letters {

// The text with every letter folded; bytes that are no UTF-8 stay as they are.
std::string foldCase(std::string_view text);

// The text folded, with every letter that carries a mark (an accent, a
// diaeresis, a cedilla, a ring) written as the letter under it and a mark
// written apart left out: how a name reads to someone who types it without
// the marks. "Jürgen Groß" and "JURGEN GROSS" both give "jurgen gross";
// "Åsa Öberg" gives "asa oberg". Letters of their own (ø, æ, ł) stay.
std::string withoutMarks(std::string_view text);

// Whether a text compares with another, letter case aside, exactly as
// SQLite's NOCASE compares them: A to Z alone, and none of the letters
// another character folds into ("i" of ı and İ, "s" of ß).
bool foldsAsNocase(std::string_view text);

// Every character that folds as the one given, that one first, each as
// UTF-8 ("é" gives "é" and "É"; "σ" gives "σ", "Σ" and "ς"; "ı" gives "ı",
// "i", "I" and "İ"; "ß" gives "ß" and "ẞ").
std::vector<std::string> caseVariants(char32_t codePoint);

// The texts that fold to `text` folded (its spellings), each with A to Z in
// small letters, which NOCASE takes for their capitals too: "ışık" gives
// "isik", "isık", "isİk", "ısik" ... (nine), "größe" "grösse", "größe",
// "grösẞe", "grÖsse" ... When `beginning` is set they are the beginnings of
// texts whose folding begins with it ("stras" also gives "straß", the start
// of "Straße"). At most `limit` of them: when there would be more, `whole`
// is false and they spell only as much of the text's beginning as keeps
// within the limit, so that every text that folds to the text (or, with
// `beginning`, to one beginning with it) still begins with one of them.
struct Spellings {
  std::vector<std::string> texts;
  bool whole = true;
};
Spellings spellingsOf(std::string_view text, std::size_t limit, bool beginning = false);

}  // namespace orvalis::letters
