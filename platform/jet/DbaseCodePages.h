// The code pages the older program's tables were written in. A dBASE table
// names its code page in the language byte of its header; the DOS versions
// of the older program wrote the OEM pages of their country (437, 850, 852,
// 865, 866, ...) and its Windows versions the ANSI pages (1250, 1251, 1252,
// ...). Text read in the wrong page comes out as other letters without any
// sign of it, so the page the table names is the page its texts are read
// in. The pages the older program's own installations wrote most are read
// by tables of our own; every other page a language byte can name is read
// by the C library's converters, where they know it.
#pragma once

#include <string>
#include <string_view>

namespace orvalis::jet {

// The code page a language byte names (437, 866, 1251, 10000 for the
// Macintosh's Roman page, ...), or 0 when the byte names none (a table
// without a mark, byte 0, is taken to be in page 437).
int codePageOfLanguageMark(unsigned char mark);

// Whether texts in this code page can be read here.
bool isReadableCodePage(int codePage);

// Whether a table with this language byte is read in the page it names:
// true for byte 0 and for every byte that names a page read here.
bool isKnownLanguageMark(unsigned char mark);

// Text in a code page to UTF-8; a page that cannot be read here reads as
// 437. Bytes a single-byte page leaves unassigned become the control
// character of the same number, as Windows reads them, so that no byte is
// lost; a byte that starts no character of a multi-byte page becomes U+FFFD.
std::string codePageToUtf8(std::string_view bytes, int codePage);

}  // namespace orvalis::jet
