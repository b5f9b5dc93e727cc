#include "fitting/measure/MeasuredRowTransfer.h"

#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "shell/TextConversion.h"

namespace orvalis::measure {

void writeMeasuredRowToSession(const MeasuredRow& row) {
  FittingState& state = fittingState();
  DSLEarData record = state.earRecord(row.ear);
  DSLEarCurve& curve = record.curve(row.curveCode);
  for (std::size_t i = 0; i < static_cast<std::size_t>(kDslPoints); ++i) {
    curve.DSLInputVal[i] = row.inputLevel;
    if (row.values[i]) {
      const double whole = roundToEvenWhole(*row.values[i]);
      curve.DSLYDataVal[i] = static_cast<float>(whole);
      (*row.nalValues)[i] = whole;
    } else {
      curve.DSLYDataVal[i] = kDslNoValue;
      (*row.nalValues)[i] = kNalNoValue;
    }
  }
  state.earRecord(row.ear) = record;
  // The grid shows the current ear: another ear's row is not put there.
  if (row.ear == state.session.DSLCurrentEar) {
    GridModel& grid = fittingWindowModel().Gr_DSLAssessment;
    DSL_WriteToGrid(grid, grid.fixedCols() + row.gridColumn, curve.DSLYDataVal, dslEmptyPoints(), 0);
  }
  screenLoading() = true;
  fittingWindowModel().NALOption[static_cast<std::size_t>(row.measuredOption - 1)].Value = false;
  fittingWindowModel().NALOption[static_cast<std::size_t>(row.measuredOption)].Value = true;
  *row.entryType = 1;
  state.mirrorRecdChoice(row.ear);
  screenLoading() = false;
  // What was written is reckoned at once: the targets, limits and marks
  // follow the measured values, as they do when the test is opened again.
  DSL_Refresh();
}

}  // namespace orvalis::measure
