// How the audiogram screen's cells and boxes take keys: the curve grids'
// notation (an optional "*", an optional "-", digits, four characters at
// most), the speech boxes' whole numbers with the minus sign kept in front,
// the reflex cells, and the decay buttons' three marks. Plain functions the
// window calls with the key and the cell or box text.
#pragma once

#include <string>

#include "audiometry/AudiogramScreen.h"

namespace orvalis::audiometry {

// Key codes the rules name.
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kEnter = 13;

// What the window does after a key: move the current cell.
enum class CellMove { None, Right, Down };

// A key typed into a curve grid's current cell. `replaceOnNextKey` is the
// window's flag, set whenever a grid cell is entered or left.
CellMove curveGridKey(GridModel& grid, char key, bool& replaceOnNextKey);

// True for the speech boxes that hold list or method names (any text).
bool isSpeechTextBox(const std::string& arrayName, int index);

// A key typed into a speech box; false when the key is to be discarded
// (the text may have been changed all the same). `down` is set when Enter
// should move the focus on. The text reaches at most `limit` characters.
bool speechBoxKey(std::string& text, char key, bool textBox, bool& down);

// Leaving a numeric speech box: a whole number from -99 to 200 stays, any
// other text is emptied.
void speechBoxLeave(std::string& text);

// A decay button's next mark: "" / "0", "+" / "1", "-" / "2", then back.
void decayClick(DecayButton& button);

// A key typed into a reflex grid's current cell.
CellMove reflexKey(GridModel& grid, char key, bool& replaceOnNextKey);

}  // namespace orvalis::audiometry
