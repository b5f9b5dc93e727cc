// The numbers of the fitting window that its commands read: the assessment
// grid, the two verification grids, and the Info screen's input level and
// reserve gain. A value outside its field stays as it stands and marked
// (TypedNumber.h), whoever put it there (typed, read from an audiogram,
// opened with a stored test), and nothing reads it: a save, a refresh of
// the targets, an ear change, Copy Ear and a print go no further while one
// stands, every time they are given, and bring it into view with the
// keyboard on it.
#pragma once

#include <optional>
#include <string_view>

#include "shell/helpers/GridModel.h"
#include "shell/helpers/TypedValueRefusal.h"

namespace orvalis {

// The field of a value cell of a fitting grid (the assessment grid's by its
// column, the verification grids' one field); nothing for the headings,
// the grid of 2cc derivations and any other grid.
std::optional<NumberField> fittingValueField(const GridModel& grid, int row, int col);
// The same for a cell that takes typing in the view: the cells whose values
// are marked and refused where they are outside their field (a value the
// window works out is no one's entry).
std::optional<NumberField> fittingCellField(const GridModel& grid, int row, int col);

// True when no value stands outside its field (the assessment grid,
// the verification grids, the input level, the reserve gain). Otherwise the
// screen holding the first is shown, the value named with `consequence`,
// the keyboard put back on it, and false.
bool fittingValuesStand(std::string_view consequence);

}  // namespace orvalis
