// How the audiogram screen's cells and boxes take keys: the curve grids'
// notation (an optional "*", an optional "-", digits, four characters at
// most, a level the audiogram can hold), the speech boxes' whole numbers with
// the minus sign kept in front, the reflex cells, and the decay buttons'
// three marks. Plain functions the window calls with the key and the cell or
// box text.
#pragma once

#include <optional>
#include <string>

#include "audiometry/AudiogramScreen.h"
#include "shell/TypedNumber.h"

namespace orvalis::audiometry {

// Key codes the rules name.
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kEnter = 13;

// What the window does after a key: move the current cell.
enum class CellMove { None, Right, Down };

// What a curve grid cell takes, through the program's one reader of typed
// numbers: a level on the audiogram's frame, -20 to 120 dB HL, in whole dB;
// a "*" no-response level up to its transducer's limit at that frequency
// (the frame's top where the column has no transducer or its limits do not
// read); four characters at most.
NumberField curveCellField(AudGrid grid, int offset, int frequencyColumn);

// A key typed into a curve grid's current cell. `replaceOnNextKey` is the
// window's flag, set whenever a grid cell is entered or left;
// `refusingDigits` carries a refused separator on to the digits after it
// (the window clears it with `replaceOnNextKey`). A key the field refuses
// leaves the cell as it was.
CellMove curveGridKey(GridModel& grid, char key, const NumberField& field, bool& replaceOnNextKey,
                      bool& refusingDigits);

// A value typed into a drawn curve's column shows that curve: its box is
// ticked, as a point entered on the audiogram ticks it, so that the audiogram
// and the printed page draw what the grid holds. A cell emptied (Delete,
// Backspace) ticks nothing, but its ear is redrawn all the same, so that the
// audiogram never keeps a level the grid no longer holds. The ear to redraw,
// or nothing for a column no audiogram draws.
std::optional<int> showTypedCurve(AudiogramScreen& screen, AudGrid grid, int offset, const std::string& cellText);

// True for the speech boxes that hold list or method names (any text).
bool isSpeechTextBox(const std::string& arrayName, int index);

// A key typed into a speech box; false when the key is to be discarded
// (the text may have been changed all the same). `down` is set when Enter
// should move the focus on. The text reaches at most `limit` characters.
// A numeric box reads its keys through the program's one reader of typed
// numbers (`speechBoxField`); `refusingDigits` carries a refused separator on
// to the digits after it until the box is left.
bool speechBoxKey(std::string& text, char key, bool textBox, bool& down, bool& refusingDigits);
// A numeric speech box: whole numbers from -99 to 200, three characters.
NumberField speechBoxField();

// Leaving a numeric speech box: a whole number from -99 to 200 stays, any
// other text is emptied.
void speechBoxLeave(std::string& text);

// A decay button's next mark: "" / "0", "+" / "1", "-" / "2", then back.
void decayClick(DecayButton& button);

// A key typed into a reflex grid's current cell.
CellMove reflexKey(GridModel& grid, char key, bool& replaceOnNextKey);

}  // namespace orvalis::audiometry
