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

// Whether a cell of a fitting grid holds a value outside its field. Such a
// value is no level: it stands marked in the grid until it is corrected,
// and no graph or printed page draws it (an arrow on the edge would read as
// a measured level beyond the scale).
bool fittingCellHoldsOutsideValue(const GridModel& grid, int row, int col);
// The level a graph draws for a cell: none for an empty cell, a text that is
// no number, or a value outside its field.
std::optional<double> fittingCellDrawnLevel(const GridModel& grid, int row, int col);

// What a command reads of the ears, besides what the window shows.
enum class FittingEarsRead {
  // The ear on view alone: an ear change and Copy Ear write the screen into
  // its ear and read nothing of the other; the ear's DSL targets are its own.
  Shown,
  // Both ears: every calculation (the NAL-NL1 targets of an ear take the
  // other ear's thresholds), the save and the print, which read or write
  // both ears' records.
  Both,
};

// The first value outside its field that a command reading `ears` would
// refuse, named with its ear and field (and where it can be found when the
// window does not show it); none when every value stands. The one look
// behind every refusal below and behind the targets the window withholds
// (TargetsWithheld.h).
std::optional<OutsideValue> fittingValuePastItsField(FittingEarsRead ears);

// True when no value stands outside its field: the values the window shows
// (the assessment grid, the verification grids, the input level, the
// reserve gain), every entry of the ear on view as the next transfer takes
// it, and with `Both` every entry of the other ear's record. Otherwise the
// first is named with its ear and field and `consequence`, shown where the
// window can show it with the keyboard put back on it, and false; the
// screens that show targets are drawn again first, without the targets the
// levels no longer give.
bool fittingValuesStand(std::string_view consequence, FittingEarsRead ears = FittingEarsRead::Both);

}  // namespace orvalis
