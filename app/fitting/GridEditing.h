// Typing into the fitting window's grids. The grids have no edit box: the
// assessment grid builds its cell text from key codes and keeps numbers
// between -100 and 200 (whole dB, and tenths in the individual-transform
// columns RECD, REUG and REDD, which it also stores at once in the ear's NAL
// correction tables); the two verification grids build their text from
// characters, keep plain decimal numbers and hand each measured value to the
// measured-curve table as it is typed.
//
// What a cell shows is only ever what the person typed: the keys go through
// the program's one reader of typed numbers (shell/TypedNumber), so a key
// that would take a value past its range or make it no number is refused and
// the cell keeps its text (the window says why), a separator the cell cannot
// take refuses the digits after it too ("40.5" never becomes 405), and the
// first digit typed into a cell just reached, or after Return, starts a new
// value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shell/TypedNumber.h"
#include "shell/helpers/GridModel.h"

namespace orvalis {

// Key codes the assessment grid knows.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyDelete = 46;
inline constexpr int kKeyMinus = 189;
// The decimal separator: the point, or the workstation's decimal mark, on
// the main keyboard or the keypad.
inline constexpr int kKeySeparator = 190;
// A separator that is no decimal mark here (a comma in C, a blank).
inline constexpr int kKeyOtherSeparator = 188;
// Keys that move the current cell: Tab, the page keys, End, Home, arrows.
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
// True for Return and the keys that move the current cell.
constexpr bool endsGridValue(int keyCode) {
  return keyCode == kKeyReturn || keyCode == kKeyTab || (keyCode >= kKeyPageUp && keyCode <= kKeyDown);
}

// Cursor moves the verification grids ask for after Tab and Enter.
enum class GridMove { None, Right, Down };

// Key-down in `Gr_DSLAssessment` for the current ear at the grid's current
// cell. Return and the keys that move the cell end the value typed; any
// other key changes nothing.
void assessmentKeyDown(int keyCode);
// The key code of a character typed into a fitting grid: a digit, the
// minus, a separator (the point or the workstation's decimal mark, or
// another); 0 for any other character.
int gridCharacterCode(char character);
// True when the column takes keys for the current ear (and shows).
bool assessmentColumnEditable(int column);
// True for the columns measured in tenths of a dB (RECD, REUG, REDD).
bool assessmentColumnTakesTenths(int column);
// What a cell takes: the assessment grid -100 to 200 dB, whole dB but for
// the transforms' tenths; the verification grids' measured levels and gains
// 0 to 200 dB to the tenth.
NumberField assessmentField(int column);
NumberField verificationField();

// Key-press in `Gr_DSLMidVerification` or `Gr_DSLH_LVerification`; the move
// the window makes after the handler returned. The workstation's decimal
// mark is taken as the decimal point (the cell shows a point, as every grid
// of the program does).
GridMove verificationKeyPress(GridModel& grid, char character);
// The measured aided sound-field threshold's column of `Gr_DSLH_LVerification`.
inline constexpr int kAidedThresholdMeasuredColumn = 10;
// True for a measured column of the grid that the view shows and that keeps
// what is typed there: the aided sound-field threshold, and the measured
// curve of a stimulus row whose measured curve the grids show.
bool verificationColumnEditable(const GridModel& grid, int column);

// Where the last key went in a grid (column, row), and how the value typed
// there stands.
struct LastKeyCell {
  std::int16_t col = 0;
  std::int16_t row = 0;
  // A separator was refused: the digits after it are refused too, until
  // the value ends (Backspace, Delete, another cell).
  bool refusingDigits = false;
  // Return, a move or the grid losing the focus ended the value: the next
  // digit starts a new one even in the same cell.
  bool valueEnded = true;
  // The words said of the last key where it was refused; empty where the
  // last key was taken.
  std::string refusal;
};
LastKeyCell& lastKeyCellMid();
LastKeyCell& lastKeyCellHL();
LastKeyCell& lastKeyCellAssessment();

// The person left the grid (the focus went elsewhere): the next key typed
// into it starts a new value.
void gridValueEnds(LastKeyCell& cell);

// The number a fitting grid cell holds for every read of the grids (a save,
// Refresh, the graphs, the transform tables), to the tenth: nothing for an
// empty cell and for a text that is no number, such as a lone "-" or "."
// left by typing. Such a cell never stops the read of the cells after it:
// each cell is taken as it stands.
std::optional<double> gridCellNumber(const std::string& text);

}  // namespace orvalis
