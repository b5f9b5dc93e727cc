// Texts that must fit a column of a printed page: a caption the page's
// layout gives a fixed room, printed at this platform's fonts, whose letters
// are wider than the layout foresaw. Cut by characters alone, a caption of
// wide letters still runs into its neighbour or off the page.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "print/Printer.h"

namespace orvalis {

// The smallest type a stored text (a name, a comment, a note, a word list)
// is set in to fit its room: 6 points, whose small letters stand about a
// millimetre high. Smaller still, the page would hold the text but no one
// could read it; a text that does not fit at this size takes more lines,
// a wider room, or goes on after the page.
inline constexpr double kSmallestReadablePoints = 6;

// The longest start of `text` (never cut inside a UTF-8 character) whose
// printed width, in the printer's current font, is at most `width` units.
std::string cutToWidth(const print::Printer& printer, const std::string& text, double width);

// Whether `text` (blanks about it aside) is one value a reader takes whole:
// a date, a time, an amount, a number or a code such as a client or serial
// number, written in digits, the marks these are written with (/ . , - : +
// and brackets) and the letters of a code, without blanks, and holding a
// digit. Broken over two lines, "09/04/" over "1950" reads as two values,
// and "CL-2026-" over "0047" as two codes.
bool isOneNumber(std::string_view text);

// Whether `text` is a date written with its month's name, as the office's
// month-name date formats write one ("01 Dec 2026", "Dec 01, 2026",
// "2026 Dec 01"): one value too, though it holds blanks.
bool isMonthNameDate(std::string_view text);
// One value a line may not break: isOneNumber or isMonthNameDate.
bool isOneValue(std::string_view text);

// `text` set to fit `width` without losing a character: on one line at
// `points` where it fits, else at the largest of `points` - 0.5, ... down to
// `smallest` at which it does, else at `smallest` on as many lines as it
// takes, each broken at a blank or after a hyphen or slash where the rest
// of the word fits the line, else inside the word (never inside a UTF-8
// character); a blank at a break is dropped. A word that is one number
// (isOneNumber) is never broken where it fits a line of its own: the line
// ends at the blank before it.
// Sets the font size to the one chosen and returns the lines.
std::vector<std::string> fitToLines(print::Printer& printer, const std::string& text, double width, double points,
                                    double smallest);
// The same, the lines after the first `restWidth` wide: a value whose
// further lines go on under its label, across the label's room too.
std::vector<std::string> fitToLines(print::Printer& printer, const std::string& text, double width, double points,
                                    double smallest, double restWidth);

// `text` set in a room of its own `width` across and `height` down from
// (x, y) (a cell of a table, a line under it): as fitToLines sets it,
// smaller and then on more lines, while its lines stay in the room (one
// line at least); else at `smallest`, the lines the room holds, the last
// ending in "... (more on page N)" (in a narrow room "... (p. N)", or only
// "(p. N)"), N being what `continuedOnPage` answers: the page where the
// report prints the text whole (ContinuedTexts::sendOn). True when the room
// held it whole. The font's size is put back.
bool printInRoom(print::Printer& printer, double x, double y, double width, double height, const std::string& text,
                 double points, double smallest, const std::function<int()>& continuedOnPage);

// `text` printed from the printer's current position in a room `width`
// wide, fitted as fitToLines fits it: each line starts at that x and ends
// its line (as print does), so the position is left at the start of the
// line under the last. Every text a page sets into a room of its own (a
// header field, a heading, a cell) is set so: smaller, then on more lines,
// never cut and never run into its neighbour. The font's size is put back.
void printFitted(print::Printer& printer, const std::string& text, double width, double points, double smallest);

// Texts set one under another, in one size, in a box `width` across and
// `height` down (the office's letterhead lines): each on a line of its own
// at the largest of `points`, `points` - 0.5, ... down to `smallest` at
// which they fit; else at `smallest`, each on as many lines as it takes,
// broken only at its blanks, so that no word is broken inside itself. An
// empty text keeps its line; those after the last text with words need no
// room. None where a word is wider than the box or the lines pass its foot.
// The font's size is put back.
struct StackedLines {
  double size = 0;
  std::vector<std::vector<std::string>> lines;  // of each text, in order
};
std::optional<StackedLines> fitStackedLines(print::Printer& printer, const std::vector<std::string>& texts,
                                            double width, double height, double points, double smallest);

// A bold `label` and its value from (x, y), the pair in a room ending at
// `right`: both on one line at the largest of `points`, `points` - 0.5, ...
// down to `smallest` at which they fit; else at `smallest`, the value after
// the label on as many lines as it takes (printFitted), or, where the label
// leaves it less than a quarter of the room, under the label in the whole
// room. Returns the y under the field's last line, where the position is
// left; the font's size and weight are put back.
double printFittedField(print::Printer& printer, double x, double y, const std::string& label,
                        const std::string& value, double right, double points, double smallest);

// How printFittedField sets a field in a room `room` wide, without printing
// it: so that a page can see whether the field still fits above its foot.
struct FittedField {
  double size = 0;               // points, of the label and the value
  bool valueUnderLabel = false;  // the label's line ended before the value
  double valueX = 0;             // where the value's lines start, from the field's x
  std::vector<std::string> lines;
  double depth = 0;              // from the field's top to under its last line
};
FittedField fitField(print::Printer& printer, const std::string& label, const std::string& value, double room,
                     double points, double smallest);
// Prints a field from (x, y) as fitField set it, without setting it again:
// a page that fitted a field to see where it goes prints what it fitted.
// Returns the y under its last line, as printFittedField does.
double printField(print::Printer& printer, double x, double y, const std::string& label, const FittedField& field);

// Bold labels and their values, one row under another from (x, y), in a
// box ending at `right` and `bottom` (a page header's client box). Every
// row is set as large as the box's height lets all of them be: the values
// at `points`, then smaller and on more lines down to `smallestValue`, then
// the labels smaller too down to `smallestLabel`, the first that keeps the
// last row inside the box; where none does, the same again with each value's
// further lines under its label, across the box's whole width; at the
// smallest they are set as they come. A row is as tall as its label or its
// value's lines. The font's size and weight are put back; returns the y
// under the last row.
// Whether printFittedRows keeps its last row inside the box.
bool fittedRowsFit(print::Printer& printer, double x, double y,
                   const std::vector<std::pair<std::string, std::string>>& rows, double right, double bottom,
                   double points, double smallestLabel, double smallestValue);
// The y under printFittedRows' last row as it would set them: inside the
// box where any size keeps them there, else under their smallest setting.
double fittedRowsBottom(print::Printer& printer, double x, double y,
                        const std::vector<std::pair<std::string, std::string>>& rows, double right, double bottom,
                        double points, double smallestLabel, double smallestValue);
double printFittedRows(print::Printer& printer, double x, double y,
                       const std::vector<std::pair<std::string, std::string>>& rows, double right, double bottom,
                       double points, double smallestLabel, double smallestValue);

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
