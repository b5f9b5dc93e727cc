// What a command does with a value outside its field (TypedNumber.h): it
// names the field and the value, says why and what it will not do, gives the
// keyboard back to the field, and goes no further, as a save refuses a date
// that is no date. The look runs on the values the command is about to use
// or store, every time, whoever put them there: typed, pasted, copied from
// the other ear, opened from a stored test, read from another test, imported
// or received. Who put a value there may choose how it is marked, never
// whether it is looked at. Every window that takes numbers finds such a
// value here, cell by cell or box by box, before it stores, calculates,
// prints, sends or moves on.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/TypedNumber.h"
#include "shell/helpers/GridModel.h"

namespace orvalis {

// A value outside its field, where it stands.
struct OutsideValue {
  // The control by its name; in a grid, the cell.
  std::string control;
  int row = -1, col = -1;
  // What the person knows the field by ("Reserve Gain (dB)", "R. Air HTL
  // at 2000 Hz").
  std::string caption;
  std::string text;
  NumberField field;
  // Where the value came from when that is why its field is narrower than
  // the one typing has ("from the client's audiogram"); empty otherwise.
  std::string givenBy;
  // Where a value the window does not show can be found ("Tools > Ear >
  // LEFT shows it"); empty for one on view.
  std::string whereShown;
};

// A box's text when it is outside the field; its value ended (the box left,
// a save).
std::optional<OutsideValue> outsideBoxValue(const std::string& control, const std::string& caption,
                                            const std::string& text, const NumberField& field);

// The first cell of `grid`, row by row, whose text is outside its field
// (`fieldOf` gives none for a cell that takes no number: a heading, a value
// the window works out); `captionOf` names the cell.
using CellFieldOf = std::function<std::optional<NumberField>(int row, int col)>;
using CellCaptionOf = std::function<std::string(int row, int col)>;
std::optional<OutsideValue> outsideCellValue(const GridModel& grid, const std::string& control,
                                             const CellFieldOf& fieldOf, const CellCaptionOf& captionOf);

// The sentence said of such a value: "'Reserve Gain (dB)' holds 25: 25 is
// out of range: whole numbers from 0 to 20. The test is not saved: correct
// the value first." `consequence` says what does not happen ("The test is
// not saved"); where the value came from follows the value ("holds 250
// from the client's audiogram: ...").
std::string outsideValueSentence(const OutsideValue& value, std::string_view consequence);

// True when there is no such value. Otherwise its sentence is said in an
// OK box, the keyboard goes back to its field (`refusedNumberFocus`), and
// false.
bool noOutsideValue(const std::optional<OutsideValue>& value, std::string_view consequence);

// How the window layer gives the keyboard back to a refused field by its
// control name (and cell); without it (logic run alone) nothing happens.
std::function<void(const std::string& control, int row, int col)>& refusedNumberFocus();

}  // namespace orvalis
