// How the audiogram screen's cells and boxes take keys: the curve grids'
// notation (an optional "*", an optional "-", digits, four characters at
// most, a level the audiogram can hold), the speech boxes' whole numbers with
// the minus sign kept in front, the reflex cells, and the decay buttons'
// three marks. Plain functions the window calls with the key and the cell or
// box text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "audiometry/AudiogramScreen.h"
#include "shell/TypedNumber.h"
#include "shell/helpers/TypedValueRefusal.h"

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
// read); four characters at most. The target column takes no "*": a target
// is no response of the patient, and its curve would stop at such a cell.
NumberField curveCellField(AudGrid grid, int offset, int frequencyColumn);

// The field of a value cell of a curve grid where it stands (`row`, `col` of
// `grid`); nothing for a heading, a frequency label and a row that stands
// for no frequency.
std::optional<NumberField> curveCellFieldAt(AudGrid which, const GridModel& grid, int row, int col);

// A key typed into a curve grid's current cell. `replaceOnNextKey` is the
// window's flag, set whenever a grid cell is entered or left;
// `refusingDigits` carries a refused separator on to the digits after it
// (the window clears it with `replaceOnNextKey`). A key the field refuses
// leaves the cell as it was, and `refusal` (when given) receives the words
// to say of it, as it does for a key that takes the value outside the
// field ("*120" where the audiometer gives 110: kept as typed, marked, never
// drawn or stored); it is emptied for a key taken into a value that stands.
CellMove curveGridKey(GridModel& grid, char key, const NumberField& field, bool& replaceOnNextKey,
                      bool& refusingDigits, std::string* refusal = nullptr);

// A curve cell's value once it ends (the cell or the grid left, a save, a
// print): the cell shows what the audiogram draws, the save stores, the
// page prints and the test shows again when opened. A no-response mark
// typed without a level ("*", "*-") stands at its transducer's limit, as the
// audiogram draws it: the cell takes that level ("*" at 8000 Hz air reads
// "*90"; in the sound field's "Both" columns, the loudspeaker's). A text
// that holds no level ("-", or a mark in a masking level's column) holds
// nothing, and the cell is emptied. Returns the
// words said of the change; empty when the cell keeps its text. A value
// outside the cell's field keeps its text (and its mark). Cells of the fixed
// rows and columns, and of a row with no frequency, are left.
std::string settleCurveCell(GridModel& grid, AudGrid which, int row, int col);

// Whether the cell holds a value outside its field, whoever put it there
// (typed, copied from the other ear, opened from a stored test, received):
// such a value is shown as it stands and marked, and never drawn, stored or
// printed.
bool cellHoldsOutsideValue(AudGrid which, const GridModel& grid, int row, int col);

// The first value outside its field, in the three curve grids (right ear,
// left ear, sound field) and then the numeric speech boxes, whoever put it
// there; nothing where every value stands. A save, a print, a target
// conversion, an ear copy and a send to the analyzer go no further while
// there is one (TypedValueRefusal.h).
std::optional<OutsideValue> firstOutsideAudiogramValue(const AudiogramScreen& screen);
// Every value typed into the screen as it stands once it ends: each value
// cell of the three curve grids settled as above, and each numeric speech
// box as leaving it leaves it (speechBoxLeave). A save runs it first, so a
// value still being typed is stored as the window shows it once left.
// Whether any text changed.
bool settleTypedValues(AudiogramScreen& screen);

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
// to the digits after it until the box is left. `selected` is the part of
// the text the box shows selected (the whole text when the box was just
// reached by Tab): a key typed over it replaces it, Backspace removes it.
// `refusal` (when given) receives the words said of a refused key, and is
// emptied for a key taken. `field` is the box's own (`speechBoxField`).
//
// A numeric speech box by its control name: whole numbers from -99 to 200,
// three characters; a word score ("Score (%)") from 0 to 100.
NumberField speechBoxField(const std::string& controlName);

struct TextSelection {
  std::size_t start = 0;
  std::size_t length = 0;
};
bool speechBoxKey(std::string& text, char key, bool textBox, bool& down, bool& refusingDigits,
                  TextSelection selected = {}, std::string* refusal = nullptr,
                  const NumberField& field = speechBoxField({}));
// The control names of the numeric speech boxes ("spcTxt1(0)"), frame by
// frame.
const std::vector<std::string>& numericSpeechBoxes();

// Leaving a numeric speech box: a whole number of its field stays, and so
// does a number outside the field, as typed (the box marks it and a save
// refuses it); any other text (a lone "-") is emptied. The words said of
// an emptied text or of a number outside; empty when the text stands.
std::string speechBoxLeave(std::string& text, const NumberField& field);

// A decay button's next mark: "" / "0", "+" / "1", "-" / "2", then back.
void decayClick(DecayButton& button);

// A key typed into a reflex grid's current cell: any character, four at
// most; the first key in a cell just reached replaces what it held (the
// window sets `replaceOnNextKey` when a reflex cell is reached, as a curve
// cell); `refusal` (when given) receives the words said of a character
// refused past the four, and is emptied otherwise.
CellMove reflexKey(GridModel& grid, char key, bool& replaceOnNextKey, std::string* refusal = nullptr);

}  // namespace orvalis::audiometry
