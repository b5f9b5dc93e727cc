// The converted target curves: each save stores both ears' target columns once
// more as reference curves of the test, marked with the rule that made them,
// for the readers that look for a test's targets by their header words.
#include "audiometry/AudioTestFields.h"
#include "audiometry/AudioTestStore.h"
#include "jet/Connection.h"
#include "shell/TextConversion.h"

namespace orvalis::audiometry {

std::int16_t targetCurveFlag1(int rule) {
  // The target bit 0x0800 with the target kind in the top four bits.
  switch (rule) {
    case 1:
      return 0x0800;  // NAL-R
    case 2:
      return 0x1800;  // POGO
    case 3:
      return 0x2800;  // Berger
    case 4:
      return 0x3800;  // one third
    case 5:
      return 0x5800;  // two thirds
    case 6:
      return 0x4800;  // one half
    case 0:
      return static_cast<std::int16_t>(0xE800);  // other: stored as -6144
    default:
      return 0x0800;
  }
}

namespace {

jet::Value numericCell(const std::string& text) {
  if (!isNumeric(text)) return nullptr;
  const auto whole = wholeNumber(text);
  if (!whole) return nullptr;
  return static_cast<int>(*whole);
}

void saveTargetCurve(jet::Connection& db, const GridModel& grid, int ear, int rule, std::int32_t testCode) {
  const std::int64_t curCode =
      db.insert("CurveParam", {{"TstCode", testCode},
                               {"CurType", 50 + ear},
                               {"CurRef", 1},
                               {"CurXTitle", "Frequency"},
                               {"CurYTitle", "Amplitude"},
                               {"CurZTitle", nullptr},
                               {"CurXMeas", "Hz."},
                               {"CurYMeas", " dB."},
                               {"CurZMeas", nullptr},
                               {"CurPoint", nullptr},
                               {"CurOther", ""},
                               {"CurComment", "Target converted from audiometric test."},
                               {"curfxflag0", 17536},
                               {"CurFxFlag1", static_cast<int>(targetCurveFlag1(rule))}});
  const int targetCol = grid.fixedCols() + 7;
  for (int row = grid.fixedRows(); row < grid.rows(); ++row)
    db.insert("CurveData", {{"CurCode", curCode},
                            {"CurDatXVal", numericCell(grid.textMatrix(row, 0))},
                            {"CurDatYVal", numericCell(grid.textMatrix(row, targetCol))}});
}

}  // namespace

void SaveTargetCurves(jet::Connection& db, const AudiogramScreen& screen, const AudiometryState& state,
                      std::int32_t testCode) {
  saveTargetCurve(db, screen.CrvGrid2, 1, state.targetConvRuleR, testCode);
  saveTargetCurve(db, screen.CrvGrid1, 2, state.targetConvRuleL, testCode);
}

}  // namespace orvalis::audiometry
