// A box (line edit) that takes numbers as every field of the program takes
// them: each key through the one reader of typed numbers (TypedNumber.h),
// within the box's field.
// - The first key in a box just reached, or over a selection, replaces what
//   it showed; a key typed goes at the end of the value, as in the grids.
// - A key the reader refuses is refused alone: the box keeps the text it had
//   before that key, and says why where it stands (RefusedKeys.h). The digits the
//   reader refuses after it stay refused until the value ends, so that no
//   digits are joined across a refused separator ("4,5" is no 45).
// - A whole value outside the box's field stays as typed, marked and said
//   (markOutsideValue) for as long as the box holds it, left or not; so is
//   one the program shows there (a stored or received value), which every
//   command refuses alike.
// - Return and Enter end the value as Tab does: the keyboard goes on to the
//   next control, and the window reads the box as it is left.
// - A paste or drop goes in only where the reader takes every key of the text
//   it makes.
// What the box's text means when it is left is the window's to read: the
// reader only takes the keys.
#pragma once

#include <functional>

#include "shell/TypedNumber.h"

class QLineEdit;

namespace orvalis::ui {

// `field` is asked for each key, as a range may follow other choices.
void takeTypedNumbers(QLineEdit* box, std::function<NumberField()> field);

// The mark alone, for a box whose keys a window reads itself: the box is
// marked while its text is outside `field` (once the box is left, or where
// more digits cannot bring it in), whoever put the text there. The window
// calls `showOutsideMark` after it sets the text; leaving and coming back
// look again by themselves.
void watchOutsideValue(QLineEdit* box, std::function<NumberField()> field);
void showOutsideMark(QLineEdit* box);

}  // namespace orvalis::ui
