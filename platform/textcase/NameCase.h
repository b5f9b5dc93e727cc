// Names the program matches (file and field names, settings sections and
// keys, SQL words and names, month names, extensions, command words) are
// compared without regard to the case of A to Z, and only of those.
//
// The C library's tolower and toupper follow the process's language: on a
// Turkish workstation 'I' is not the capital of 'i' there, so "CLIENT.DBF"
// would not be "client.dbf" nor "SERIAL" "serial". Every name is folded
// here instead, the same in every language. (What people type, names of
// clients among it, folds every letter: LetterCase.h.)
#pragma once

#include <string>
#include <string_view>

namespace orvalis::names {

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string lowerName(std::string_view name);
std::string upperName(std::string_view name);

// Equal but for the case of A to Z.
bool sameName(std::string_view a, std::string_view b);

}  // namespace orvalis::names
