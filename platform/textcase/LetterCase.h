// What people type (names of clients, makers and models, the words a search
// is given) compares without regard to the case of any letter: "élodie" is
// "Élodie", "çel" begins "Çelik", "ÅNGSTRÖM" is "Ångström". The folding is
// Unicode's simple case folding, the same in every language (a Turkish
// workstation folds "I" to "i" as every other does), so one text folds to
// one text wherever it is folded: in the program and, through the function
// every office connection has (jet/Connection.h), inside a query.
//
// No letter outside A to Z folds into A to Z (the Kelvin sign stays
// itself), so a text of A to Z alone compares as the database's own NOCASE
// compares it, and the indexes of the office serve it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvalis::letters {

// The text with every letter folded; bytes that are no UTF-8 stay as they are.
std::string foldCase(std::string_view text);

// Whether every byte is below 0x80 (no letter beyond A to Z).
bool onlyAscii(std::string_view text);

// Every character that folds as the one given, that one first, each as
// UTF-8 ("é" gives "é" and "É"; "σ" gives "σ", "Σ" and "ς").
std::vector<std::string> caseVariants(char32_t codePoint);

}  // namespace orvalis::letters
