#include "audiometry/AudiogramCurveCodes.h"

namespace orvalis::audiometry {

std::optional<AudColumn> curveKindColumn(int ear, int kind) {
  if (kind < 0 || kind > 8) return std::nullopt;
  // Offsets in the ear grid of kinds 0 to 4 and 8, and in the sound-field
  // grid of kinds 5 to 7 (right ear; the left ear's is one column on).
  static constexpr std::array<int, 9> kEarOffset = {0, 1, 3, 4, 5, 0, 3, 6, 7};
  const int offset = kEarOffset[static_cast<std::size_t>(kind)];
  if (ear == kRightEar) {
    if (kind >= 5 && kind <= 7) return AudColumn{AudGrid::Grid3, offset};
    return AudColumn{AudGrid::CrvGrid2, offset};
  }
  if (ear == kLeftEar) {
    if (kind >= 5 && kind <= 7) return AudColumn{AudGrid::Grid3, offset + 1};
    return AudColumn{AudGrid::CrvGrid1, offset};
  }
  return std::nullopt;
}

std::optional<EarCurveKind> columnCurveKind(AudGrid grid, int offset) {
  for (int ear : {kRightEar, kLeftEar})
    for (int kind = 0; kind <= 8; ++kind) {
      const auto column = curveKindColumn(ear, kind);
      if (column && column->grid == grid && column->offset == offset) return EarCurveKind{ear, kind};
    }
  return std::nullopt;
}

const std::array<AudCurveCode, 25>& audiogramCurveCodes() {
  static const std::array<AudCurveCode, 25> codes = {{
      {21, {AudGrid::Grid3, 5}},    // SF B. Unaided
      {22, {AudGrid::Grid3, 4}},    // SF L. Unaided
      {23, {AudGrid::Grid3, 3}},    // SF R. Unaided
      {24, {AudGrid::Grid3, 2}},    // SF B. Aided
      {25, {AudGrid::Grid3, 1}},    // SF L. Aided
      {26, {AudGrid::Grid3, 0}},    // SF R. Aided
      {27, {AudGrid::Grid3, 8}},    // SF B. Other
      {28, {AudGrid::Grid3, 7}},    // SF L. Other
      {29, {AudGrid::Grid3, 6}},    // SF R. Other
      {30, {AudGrid::CrvGrid2, 0}}, // R. Air HTL
      {31, {AudGrid::CrvGrid2, 1}}, // R. Air Masked
      {32, {AudGrid::CrvGrid2, 3}}, // R. UCL
      {33, {AudGrid::CrvGrid2, 4}}, // R. Bone HTL
      {34, {AudGrid::CrvGrid2, 5}}, // R.Bone Masked
      {35, {AudGrid::CrvGrid1, 0}}, // L. Air HTL
      {36, {AudGrid::CrvGrid1, 1}}, // L. Air Masked
      {37, {AudGrid::CrvGrid1, 3}}, // L. UCL
      {38, {AudGrid::CrvGrid1, 4}}, // L. Bone HTL
      {39, {AudGrid::CrvGrid1, 5}}, // L. Bone Masked
      {40, {AudGrid::CrvGrid2, 2}}, // R. Air Mask Level
      {41, {AudGrid::CrvGrid2, 6}}, // R. Bone Mask Level
      {42, {AudGrid::CrvGrid1, 2}}, // L. Air Mask Level
      {43, {AudGrid::CrvGrid1, 6}}, // L. Bone Mask Level
      {51, {AudGrid::CrvGrid2, 7}}, // R. Target
      {52, {AudGrid::CrvGrid1, 7}}, // L. Target
  }};
  return codes;
}

std::optional<AudColumn> curveCodeColumn(int code) {
  for (const AudCurveCode& entry : audiogramCurveCodes())
    if (entry.code == code) return entry.column;
  return std::nullopt;
}

int gridColumn(const AudiogramScreen& screen, const AudColumn& column) {
  return screen.grid(column.grid).fixedCols() + column.offset;
}

}  // namespace orvalis::audiometry
