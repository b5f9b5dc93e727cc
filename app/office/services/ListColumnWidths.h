// How the columns of a printed record list share the table's width. The
// list window sizes its columns to what they show, so a sentence of a
// comment takes most of the screen and a date column a sliver of it; in
// proportion on paper, the date then prints as "01/04/" over "2026", and a
// caption of two words breaks letter by letter over the first row. So a
// column of values a line may not break (dates, with a month's name too,
// numbers, amounts, codes) first gets the width of its widest value, and no
// column is narrower than its caption set on two lines at the caption's
// smallest size or than its longest word; a short text that fits on one
// line within an even share of the frame keeps that line; the longer texts
// then share the rest in proportion to their widths on screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "print/Printer.h"

namespace orvalis::office {

// What the widths are fitted to: the table's type.
struct ListTypes {
  double cellPoints = 9, smallestCellPoints = 7;
  double cellIndent = 4, cellEndGap = 2;        // a cell's text within its rules
  double captionPoints = 10, smallestCaptionPoints = 7, captionGap = 6;
};

// The printed widths of the (at most seven) columns, from `shares` (their
// widths in proportion to the screen, adding up to `frame`; 0 for a
// column not printed), their captions and the rows' cells. Where even the
// columns' least widths do not fit the frame they share it by those.
std::array<double, 7> printedColumnWidths(print::Printer& printer, const std::array<double, 7>& shares,
                                          const std::vector<std::string>& captions,
                                          const std::vector<std::vector<std::string>>& rows, double frame,
                                          const ListTypes& types = {});

// The least width a caption prints in on two lines at most, no word of it
// broken (its longest word's, where that alone takes a line), in bold
// between `points` and `smallest`, with `gap` beside it. The font is put
// back.
double captionWidth(print::Printer& printer, const std::string& caption, double points, double smallest, double gap);

}  // namespace orvalis::office
