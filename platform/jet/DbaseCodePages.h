// The code pages the older program's tables were written in. A dBASE table
// names its code page in the language byte of its header; the DOS versions
// of the older program wrote the OEM pages of their country (437, 850, 852,
// 865) and its Windows versions the ANSI pages (1250, 1252). Text read in
// the wrong page comes out as other letters without any sign of it, so the
// page the table names is the page its texts are read in.
#pragma once

#include <string>
#include <string_view>

namespace orvalis::jet {

// The code page a language byte names, or 0 when it names none of the pages
// read here (a table without a mark, byte 0, is taken to be in page 437).
int codePageOfLanguageMark(unsigned char mark);

// Whether a table with this language byte is read in the page it names:
// true for byte 0 and for every byte `codePageOfLanguageMark` knows.
bool isKnownLanguageMark(unsigned char mark);

// Text in code page 437, 850, 852, 865, 1250 or 1252 to UTF-8; any other
// number reads as 437. Bytes a Windows page leaves unassigned become the
// control character of the same number, as Windows reads them, so that no
// byte is lost.
std::string codePageToUtf8(std::string_view bytes, int codePage);

// Code page 437 text to UTF-8.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace orvalis::jet
