// The printed record list: the records of the records list window as a
// ruled table under the office page header, columns of free text in
// proportion to their widths on screen once every value has its width, the
// list's name at the foot of every page. It prints what
// the window hands it, never reading the database.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "print/Printer.h"

namespace orvalis::office {

struct ListColumn {
  std::string caption;
  double widthTwips = 0;
  bool visible = true;
};

struct RecordListInput {
  std::string caption;  // the grid's caption, e.g. "Client Records"
  std::vector<ListColumn> columns;  // at most seven
  std::vector<std::vector<std::string>> rows;  // the cells as the grid shows them
};

// Print widths of the seven columns sharing (page width - 100) units by their
// screen widths; hidden columns and those under 300 twips get 0. More than
// seven columns, or none that counts, give all 0 and the error box.
std::array<int, 7> getGridColSettings(double pageWidth, const std::vector<ListColumn>& columns);

// The print widths spread across the table's frame, which runs to 990
// while they add up to about 900: each column as wide on the paper as its
// share of the window, so that the rules stand where each text's room
// ends and the last column's text has the room its rules show. 0 stays 0.
std::array<double, 7> columnsAcrossFrame(const std::array<int, 7>& printWidths);

// The widths the list prints its columns in, across the table's frame:
// the print widths spread across it, then each column of dates, numbers,
// amounts or codes given its widest value's width and every caption its
// two lines before the free text shares the rest (ListColumnWidths.h).
// Measured in the printer's font, its scale 1000 by 1000.
std::array<double, 7> listColumnWidths(print::Printer& printer, const RecordListInput& input);

// Prints and ends the list; a failure aborts the document, shows
// "PrintList_Error: ..." and returns false.
bool PrintList(print::Printer& printer, const RecordListInput& input);

}  // namespace orvalis::office
