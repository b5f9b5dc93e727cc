// Blanking and copying grid cells: the same few operations every grid window
// uses. None moves the grid's current cell, its selection or its scroll: a
// grid blanked or filled from a record while the person works in it keeps
// their place. The blankers and the copies trap their own errors and report
// them in a box, then return as if done.
#pragma once

#include <string>

#include "shell/helpers/GridModel.h"

namespace orvalis {

// Blanks column `col` (held to the last column) from `row` down. A row past
// the last one blanks nothing.
void ClearGridCol(GridModel& grid, int row, int col);

// Blanks every cell from (`row`, `col`) to the bottom right, column by column.
void ClearGridRowCol(GridModel& grid, int row, int col);

// Blanks row `row` from `col` on. A column past the last is lowered to the
// last column, and the caller's `col` receives the lowered value.
void ClearGridRow(GridModel& grid, int& col, int& row);

// Blanks every cell outside the fixed rows and columns.
void clearGridCells(GridModel& grid);

// Text of the whole grid, fixed cells included: per row a carriage return,
// every cell followed by a tab, then another carriage return.
std::string wholeGridClipboardText(const GridModel& grid);

// Puts the selected range's text on the clipboard.
void copySelectionFromMSHFlexGRID(const GridModel& grid);

// Puts the whole grid's text on the clipboard.
void copyFromMSHFlexGRID(const GridModel& grid);

}  // namespace orvalis
