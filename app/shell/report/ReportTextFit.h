// Texts that must fit a column of a printed page: a caption the page's
// layout gives a fixed room, printed at this platform's fonts, whose letters
// are wider than the layout foresaw. Cut by characters alone, a caption of
// wide letters still runs into its neighbour or off the page.
#pragma once

#include <string>
#include <vector>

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

// `text` set to fit `width` without losing a character: on one line at
// `points` where it fits, else at the largest of `points` - 0.5, ... down to
// `smallest` at which it does, else at `smallest` on as many lines as it
// takes, each broken at a blank or after a hyphen or slash where the rest
// of the word fits the line, else inside the word (never inside a UTF-8
// character); a blank at a break is dropped.
// Sets the font size to the one chosen and returns the lines.
std::vector<std::string> fitToLines(print::Printer& printer, const std::string& text, double width, double points,
                                    double smallest);

// A text's printed extent about its characters, in the printer's current
// font: the width of the blanks before its first character, and of the rest
// up to its last. A printed number ("asPrintedNumber") carries a blank each
// side; what a reader lines up with a tick is its digits.
struct PrintedCharacters {
  double lead = 0;
  double width = 0;
};
PrintedCharacters printedCharacters(const print::Printer& printer, const std::string& text);

// Where `text` starts when the middle of its characters stands on `x`: a
// scale's number centred on its tick or grid line, from its printed width
// in whatever family is in use.
double startCentredOn(const print::Printer& printer, const std::string& text, double x);

// Where `text` starts when its last character ends at `x`: a level number
// kept clear of the tick beside it.
double startEndingAt(const print::Printer& printer, const std::string& text, double x);

}  // namespace orvalis
