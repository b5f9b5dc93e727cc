// Free text (notes) printed character by character into a box on the page: the
// box starts at the printer's current position and ends at the given right and
// bottom edges; wrapped lines start at the left margin. A line wraps before a
// word that would run past the right edge (a word longer than a whole line
// breaks at the edge), and a blank at a wrap is dropped. Text that does not
// fit above the bottom edge is left out.
#pragma once

#include <cstdint>
#include <string_view>

#include "print/Printer.h"

namespace orvalis {

// Starts one "WW" in from the current position. A carriage return or a line
// feed each ends a line (so CR LF leaves an empty line); tabs and backspaces
// print as blanks.
void GeneralTextPrint(print::Printer& printer, std::string_view text, std::int16_t right, std::int16_t bottom,
                      std::int16_t leftMargin);

// Starts at the left margin, with two blanks before the first character. A CR
// LF pair is one line break; after a lone CR or LF every character starts a
// new line until the next CR or LF. CR, LF, tab and backspace print as blanks.
void GeneralTextPrintANSI(print::Printer& printer, std::string_view text, std::int16_t right, std::int16_t bottom,
                          std::int16_t leftMargin);

}  // namespace orvalis
