// Where each audiogram curve lives: the nine curve kinds of each ear with
// their grid columns, and the stored curve codes 21 to 43, 51 and 52 with
// theirs. Save, load, change check, drawing and reports all go by these two
// tables, so a curve is written and read back in one column.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "audiometry/AudiogramScreen.h"

namespace orvalis::audiometry {

// Ears: 1 right, 2 left.
inline constexpr int kRightEar = 1;
inline constexpr int kLeftEar = 2;

// A column of one of the audiogram grids, as an offset from its first
// non-fixed column.
struct AudColumn {
  AudGrid grid = AudGrid::CrvGrid2;
  int offset = 0;
};

// The column of curve kind 0 to 8 of an ear; nullopt for any other ear or kind.
std::optional<AudColumn> curveKindColumn(int ear, int kind);

// The ear and curve kind a column holds; nullopt for a column that is no
// drawn curve (the masking levels, the sound field's "Both" columns).
struct EarCurveKind {
  int ear;
  int kind;
};
std::optional<EarCurveKind> columnCurveKind(AudGrid grid, int offset);

// One stored audiogram curve code and its column.
struct AudCurveCode {
  std::int16_t code;
  AudColumn column;
};

// The 25 codes in the order the save walks them (21 to 43, then 51 and 52),
// which is also ascending code order.
const std::array<AudCurveCode, 25>& audiogramCurveCodes();

// The column of a stored code; nullopt for 0, 44 to 50, 53 and above.
std::optional<AudColumn> curveCodeColumn(int code);

// The grid column index of a column (fixed columns plus offset).
int gridColumn(const AudiogramScreen& screen, const AudColumn& column);

}  // namespace orvalis::audiometry
