// Typing into the fitting window's grids. The grids have no edit box: the
// assessment grid builds its cell text from key codes and keeps whole
// numbers between -100 and 200, storing the individual-transform columns at
// once in the ear's NAL correction tables; the two verification grids build
// their text from characters, keep only plain decimal numbers and hand each
// measured value to the measured-curve table as it is typed.
#pragma once

#include <cstdint>

#include "shell/helpers/GridModel.h"

namespace orvalis {

// Key codes the assessment grid knows.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyDelete = 46;
inline constexpr int kKeyMinus = 189;

// Cursor moves the verification grids ask for after Tab and Enter.
enum class GridMove { None, Right, Down };

// Key-down in `Gr_DSLAssessment` for the current ear at the grid's current cell.
void assessmentKeyDown(int keyCode);
// True when the column takes keys for the current ear.
bool assessmentColumnEditable(int column);

// Key-press in `Gr_DSLMidVerification` or `Gr_DSLH_LVerification`; the move
// the window makes after the handler returned.
GridMove verificationKeyPress(GridModel& grid, char character);
bool verificationColumnEditable(const GridModel& grid, int column);

// Where the last key went in each verification grid (column, row).
struct LastKeyCell {
  std::int16_t col = 0;
  std::int16_t row = 0;
};
LastKeyCell& lastKeyCellMid();
LastKeyCell& lastKeyCellHL();

}  // namespace orvalis
