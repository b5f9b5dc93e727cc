// The source level a person sets for a real-ear measurement, in the REDD and
// the RECD windows alike: whole dB HL typed as digits, held between 50 and 70
// when the box is left, and stepped by 5 within those limits by the spin
// buttons.
#pragma once

#include <string>

#include "shell/TypedNumber.h"

namespace orvalis::measure {

// What a level box takes, through the program's one reader of typed
// numbers: whole dB HL from 50 to 70, three digits at most. A separator is
// refused with the digits typed after it until the box is left, so "6,5"
// never becomes 65; a digit that takes the level past 70, or leaves one
// that no further digit brings to 50 ("4"), is refused and said.
NumberField sourceLevelField();
// Whether a whole text may stand in a level box, whatever put it there (a
// paste, a drop): digits, or nothing yet. Any other text is refused whole
// and the box keeps what it showed: a pasted "abc" or "6,5" is never taken
// in part, nor read as some level on leaving. A level below 50 stands while
// it is typed, to be held at 50 when the box is left.
bool sourceLevelTextTaken(const std::string& text);

// The level a box's text holds: the number its digits start with; 0 for none.
int sourceLevelOf(const std::string& text);

// The box's text once the person leaves it: its level held between 50 and 70.
std::string sourceLevelLeft(const std::string& text);

// The box's text after its spin button: 5 up or down, never past 70 or below
// 50; a level already beyond a limit is left where it is going that way.
std::string sourceLevelUp(const std::string& text);
std::string sourceLevelDown(const std::string& text);

}  // namespace orvalis::measure
