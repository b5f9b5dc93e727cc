// The cells of one row of a printed office table (the record list, the
// account statement), each set in its column: at the table's size where it
// fits, else smaller, else on more lines, the row growing to hold them. A
// cell is never cut: a reader takes a cut phone number, name or amount for
// the whole one.
#pragma once

#include <string>
#include <vector>

#include "print/Printer.h"

namespace orvalis::office {

// Where a cell's text starts and how wide it may run, and the text.
struct CellRoom {
  double x = 0, width = 0;
  std::string text;
};

// A cell as it prints: its lines in the size chosen.
struct PrintedCell {
  double x = 0, points = 0, lineHeight = 0;
  std::vector<std::string> lines;
};

// The cells fitted in `points` down to `smallest` (line breaks, tabs and
// returns read as blanks); a cell with a word or number that a line at
// `smallest` cannot hold (a date, an amount, a long name in a narrow
// column) smaller still, down to the readable size, before that is broken
// inside. The font is left at `points`.
std::vector<PrintedCell> fitRowCells(print::Printer& printer, const std::vector<CellRoom>& cells, double points,
                                     double smallest);

// How far below the row's first line its rule stands: `oneLine` where every
// cell keeps to one line, else `gap` under its deepest cell's last line.
double rowDepth(const std::vector<PrintedCell>& cells, double oneLine, double gap);

// A row taller than `room` (a page's table) keeps the lines that fit in it,
// the last of a shortened cell ending in "..." to say that it goes on.
void keepLinesWithin(std::vector<PrintedCell>& cells, double room);

// Prints the cells, their first lines at `top`. A cell set smaller on one
// line stands on the row's line with the others, not raised above it:
// `rowLine` is the line height at `points`, the table's size, in which the
// font is left.
void printRowCells(print::Printer& printer, const std::vector<PrintedCell>& cells, double top, double rowLine,
                   double points);

}  // namespace orvalis::office
