// The source level a person sets for a real-ear measurement, in the REDD and
// the RECD windows alike: whole dB HL typed as digits, held between 50 and 70
// when the box is left, and stepped by 5 within those limits by the spin
// buttons.
#pragma once

#include <string>

namespace orvalis::measure {

// A key the box takes: a digit, read as the program reads every typed
// number: a separator is refused with the digits typed after it until the
// box is left, so "6,5" never becomes 65.
bool acceptLevelKey(char key, bool& refusingDigits);
// Whether a key that types `text` (UTF-8) into a level box is refused: a
// character that is not a digit, or a digit after a refused separator. Keys
// that type no character, or a control character (Tab, Backspace, Return,
// Escape), keep their work; they also end the refusal.
bool levelKeyRefused(const std::string& text, bool& refusingDigits);

// The level a box's text holds: the number its digits start with; 0 for none.
int sourceLevelOf(const std::string& text);

// The box's text once the person leaves it: its level held between 50 and 70.
std::string sourceLevelLeft(const std::string& text);

// The box's text after its spin button: 5 up or down, never past 70 or below
// 50; a level already beyond a limit is left where it is going that way.
std::string sourceLevelUp(const std::string& text);
std::string sourceLevelDown(const std::string& text);

}  // namespace orvalis::measure
