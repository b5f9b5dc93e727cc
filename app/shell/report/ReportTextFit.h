// Texts that must fit a column of a printed page: a caption the page's
// layout gives a fixed room, printed at this platform's fonts, whose letters
// are wider than the layout foresaw. Cut by characters alone, a caption of
// wide letters still runs into its neighbour or off the page.
#pragma once

#include <string>

#include "print/Printer.h"

namespace orvalis {

// The longest start of `text` (never cut inside a UTF-8 character) whose
// printed width, in the printer's current font, is at most `width` units.
std::string cutToWidth(const print::Printer& printer, const std::string& text, double width);

// Sets the font size to the largest of `points`, `points` - 0.5, ... down to
// `smallest` at which `text` is at most `width` wide, and returns the text,
// cut to the width at the smallest size if it is still too wide.
std::string fitToWidth(print::Printer& printer, const std::string& text, double width, double points,
                       double smallest);

// Where `text` starts when its middle stands on `x`, from its printed width
// in the printer's current font: a scale's number centred on its tick or
// grid line whatever the family in use. The blanks about a printed number
// ("asPrintedNumber") are left out of its middle, so that its digits are
// what stands centred.
double startCentredOn(const print::Printer& printer, const std::string& text, double x);

}  // namespace orvalis
