// The source level a person sets for a real-ear measurement, in the REDD and
// the RECD windows alike: whole dB HL from 50 to 70 typed as digits, and
// stepped by 5 within those limits by the spin buttons. A level typed outside
// them stays as typed, marked, and the measurement or save that would use it
// names the box and goes no further: it is never held at a limit the person
// did not type.
#pragma once

#include <string>
#include <string_view>

#include "shell/TypedNumber.h"

namespace orvalis::measure {

// What a level box takes, through the program's one reader of typed
// numbers: whole dB HL from 50 to 70, three digits at most. A separator is
// refused with the digits typed after it until the box is left, so "6,5"
// never becomes 65; a level past 70, or one that no further digit brings to
// 50 ("4"), stays as typed, marked and said.
NumberField sourceLevelField();
// Whether a whole text may stand in a level box, whatever put it there (a
// paste, a drop): digits, or nothing yet. Any other text is refused whole
// and the box keeps what it showed: a pasted "abc" or "6,5" is never taken
// in part, nor read as some level on leaving.
bool sourceLevelTextTaken(const std::string& text);

// The level a box's text holds: the number its digits start with; 0 for none.
int sourceLevelOf(const std::string& text);

// The box's text once the person leaves it: as typed, a level outside 50 to
// 70 too (marked, and refused by whatever would use it).
std::string sourceLevelLeft(const std::string& text);

// Whether the level of the box `control` (`caption` as the person knows it)
// may be used: a level from 50 to 70. Otherwise the box is named, the
// keyboard goes back to it (TypedValueRefusal.h) and `consequence` says what
// does not happen; an empty box holds no level to use either.
bool sourceLevelStands(const std::string& control, const std::string& caption, const std::string& text,
                       std::string_view consequence);

// The box's text after its spin button: 5 up or down, never past 70 or below
// 50; a level already beyond a limit is left where it is going that way.
std::string sourceLevelUp(const std::string& text);
std::string sourceLevelDown(const std::string& text);

}  // namespace orvalis::measure
