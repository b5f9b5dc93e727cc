#include "fitting/FittingDeletes.h"

#include "fitting/FittingErrors.h"
#include "fitting/FittingGraphs.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/MeasuredCurves.h"
#include "shell/MessageBox.h"
#include "shell/helpers/GridHelpers.h"

namespace orvalis {

namespace {

bool confirmed(const char* question) { return messageBox(question, BoxButtons::YesNo) == BoxAnswer::Yes; }

void blankColumn(GridModel& grid, int column) {
  for (int row = grid.fixedRows(); row < grid.rows(); ++row) grid.setTextMatrix(row, column, std::string());
}

void blankAll(GridModel& grid) {
  for (int column = grid.fixedCols(); column < grid.cols(); ++column) blankColumn(grid, column);
}

// The row's stimulus: a list without a selection gets its default selected
// (the list's own click handling kept out) and that default is used.
StimulusSource settleStimulus(std::int32_t ear, int row) {
  const StimulusSource source = stimulusSource(ear, row);
  FittingWindowModel& window = fittingWindowModel();
  ScreenLoadingGuard quiet;
  auto selectData = [](ListControl& list, std::int32_t data) {
    if (list.hasSelection()) return;
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.itemData[static_cast<std::size_t>(i)] == data) list.ListIndex = i;
  };
  selectData(window.DSLSrcVal[static_cast<std::size_t>(row)], source.level);
  selectData(window.DSLSrcType[static_cast<std::size_t>(row)], source.type);
  return source;
}

void clearStoredMeasurement(std::int32_t ear, int row) {
  const StimulusSource source = settleStimulus(ear, row);
  const DSLEarData& record = fittingState().earRecord(ear);
  const int place = record.DSLMidLInput == 1 ? 0 : 1;
  if (source.type < 0 || source.type > 8) throw NumberedError(9, "Subscript out of range");
  DSLMeasuredCurve& curve = fittingState()
                                .DSLMeasuredCurves[static_cast<std::size_t>(ear)][static_cast<std::size_t>(place)]
                                                  [static_cast<std::size_t>(getLevelIndex(source.level))]
                                                  [static_cast<std::size_t>(source.type)];
  curve.crvState = 0;
  curve.crvInput.fill(0);
  curve.crvValue.fill(kDslNoValue);
}

// The measured column of a stimulus row for the place: the mid grid's 3/4,
// 7/8, 11/12 and the high-level grid's 7/8.
GridModel& measuredGrid(int row) {
  FittingWindowModel& w = fittingWindowModel();
  return row == 3 ? w.Gr_DSLH_LVerification : w.Gr_DSLMidVerification;
}
int measuredColumn(int row, int place) {
  static constexpr int kColumns[4][2] = {{3, 4}, {7, 8}, {11, 12}, {7, 8}};
  return kColumns[row][place];
}

std::int32_t currentEar() { return fittingState().session.DSLCurrentEar == 1 ? 1 : 2; }

}  // namespace

NalDeletes& nalDeletes() {
  static NalDeletes deletes;
  return deletes;
}

void DSL_DeleteCurves(std::int16_t tab) {
  try {
    FittingWindowModel& w = fittingWindowModel();
    if (tab == 3) {
      if (!confirmed("Do you really want to delete all the Audiometric measurement curves (Including REDD, RECD and "
                     "REUG)?"))
        return;
      const int kept = w.selectedDSLCurve.assessment;
      blankAll(w.Gr_DSLAssessment);
      w.selectedDSLCurve.assessment = kept;
      DSL_Draw_AssesCurves();
    } else if (tab == 4) {
      if (!confirmed("Do you really want to delete all the DSL measurement curves?")) return;
      const int kept = w.selectedDSLCurve.verification;
      blankAll(w.Gr_DSLMidVerification);
      blankAll(w.Gr_DSLH_LVerification);
      w.selectedDSLCurve.verification = kept;
      for (int row = 0; row < 4; ++row) clearStoredMeasurement(currentEar(), row);
      DSL_Draw_VerificationCurves();
    } else if (tab == 5) {
      if (nalDeletes().deleteAll) nalDeletes().deleteAll();
    }
  } catch (const std::exception& e) {
    fittingBox("DSL_DeleteCurves_Error: " + fittingError(e).description);
  }
}

void DSL_DeleteCurrentCurve(std::int16_t tab) {
  try {
    FittingWindowModel& w = fittingWindowModel();
    if (tab == 3) {
      if (!confirmed("Do you really want to delete the current audiometric measurement curve?")) return;
      static constexpr int kColumns[] = {1, 6, 2};
      const int current = w.selectedDSLCurve.assessment;
      if (current < 0 || current > 2) return;
      blankColumn(w.Gr_DSLAssessment, kColumns[current]);
      DSL_Draw_AssesCurves();
    } else if (tab == 4 || tab == 0) {
      if (!confirmed("Do you really want to delete the current DSL measurement curve?")) return;
      const int current = w.selectedDSLCurve.verification;
      if (current % 2 == 0 || current < 0 || current > 7) return;  // a target: nothing to delete
      const int row = (current - 1) / 2;
      const int place = fittingState().earRecord(currentEar()).DSLMidLInput == 1 ? 0 : 1;
      blankColumn(measuredGrid(row), measuredColumn(row, place));
      clearStoredMeasurement(currentEar(), row);
      DSL_Draw_VerificationCurves();
    } else if (tab == 5) {
      if (nalDeletes().deleteCurrent) nalDeletes().deleteCurrent();
    }
  } catch (...) {
    // Ends quietly; what was done stays.
  }
}

}  // namespace orvalis
