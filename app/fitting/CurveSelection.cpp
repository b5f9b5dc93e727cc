/*
 * Turns clicks, mouse-downs and scroll changes on the fitting window into a selected curve, values
 * in the current ear's record and cells of the assessment grid. A typical handler stores the
 * choice first, marks the test changed, and then has titles, calculation or graph brought up to
 * date. The click and scroll handlers do nothing while the screen is loading, so code that sets
 * controls itself does so under a ScreenLoadingGuard. The two grid tags are shared state: the
 * mouse-downs set them and the clipboard copy reads one of them.
 */
#include "fitting/CurveSelection.h"

#include <cmath>

#include "fitting/FittingErrors.h"
#include "fitting/FittingGraphGeometry.h"
#include "fitting/FittingGraphs.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "fitting/InputLevels.h"
#include "fitting/MeasuredCurves.h"
#include "shell/TextConversion.h"
#include "shell/helpers/GridHelpers.h"

namespace orvalis {

namespace {

FittingWindowModel& window() { return fittingWindowModel(); }

void changeTitles() {
  // The step may not be set, and an empty one must not be called.
  if (dslRefreshSteps().changeTitles) dslRefreshSteps().changeTitles();
}

void changed() { fittingState().session.DSLTestChanged = true; }

// A click on a per-ear option: only the button switched on acts.
void optionClicked(std::int32_t DSLEarData::*field, std::int32_t value, bool on) {
  if (screenLoading() || !on) return;
  // The value goes into the record first, so the titles and the recalculation find it there.
  fittingState().currentEarRecord().*field = value;
  changed();
  changeTitles();
  OnClickRefreshDLL();
}

// The scroll value held to multiples of 10.
bool roundScroll(ScrollControl& bar) {
  if (screenLoading()) return false;
  // Dividing by 10.0 keeps the fraction for the rounding: 47 becomes 4.7, then 5, then 50.
  // Whole-number division would make it 40.
  bar.Value = static_cast<int>(roundHalfEven(bar.Value / 10.0) * 10);
  return true;
}

}  // namespace

bool& hoverBoxState() {
  static bool state = false;
  return state;
}

void CrvLbl3_MouseMove(int index) {
  // Taken before the click toggles the box, so CrvLbl3_Click can still tell whether it was on.
  hoverBoxState() = window().CrvLbl3.at(static_cast<std::size_t>(index)).Value;
}

void CrvLbl3_Click(int index, bool value) {
  if (screenLoading() || index >= 3) return;
  FittingWindowModel& w = window();
  // Judged before DSL_SelectCurve is called, on the selection as it stood. A click on a box that
  // was on but whose curve is not the selected one just selects that curve: the box is switched
  // back on and nothing is redrawn. With curve 0 selected and box 1 on, the first click on box 1
  // selects curve 1 and a second one hides it.
  const bool redraw = index == w.selectedDSLCurve.assessment || !hoverBoxState();
  if (!redraw && !value) w.CrvLbl3[static_cast<std::size_t>(index)].Value = true;
  DSL_SelectCurve(index, "Gr_DSLAssessment");
  if (redraw) DSL_Draw_AssesCurves();
}

void CrvLbl4_Click(int index, bool value) {
  if (screenLoading()) return;
  FittingWindowModel& w = window();
  try {
    const bool measured = index == 1 || index == 3 || index == 5 || index == 7;
    if (measured && index != w.selectedDSLCurve.verification && !value)
      w.CrvLbl4[static_cast<std::size_t>(index)].Value = true;
    // An even box selects the curve of the odd box after it, so box 4 selects curve 5. Box 10
    // switches 10, 11 and 12 together; other indexes change no selection.
    if (measured) DSL_SelectCurve(index, "Gr_DSLMidVerification");
    else if (index == 0 || index == 2 || index == 4 || index == 6) DSL_SelectCurve(index + 1, "Gr_DSLMidVerification");
    else if (index == 10) w.CrvLbl4[10].Value = w.CrvLbl4[11].Value = w.CrvLbl4[12].Value = value;
  } catch (const std::exception&) {
  }
  // Kept apart from the block above, so a selection that fails still lets the grids be filled and
  // the curves drawn.
  try {
    DSL_FillGridsKeepingTyped();
  } catch (const std::exception&) {
  }
  DSL_Draw_VerificationCurves();
}

void DSLSrcList_Click(int index) {
  if (screenLoading()) return;
  try {
    // List 0 belongs to curve 1, list 3 to curve 7. The curve is selected before its measurements
    // are read.
    DSL_SelectCurve(2 * index + 1, "Gr_DSLMidVerification");
    ReadFromMeasurements();
    changeTitles();
    changed();
    OnClickRefreshDLL();
  } catch (const std::exception& e) {
    fittingBox("ControlEvent_ERR: " + fittingError(e).description);
  }
}

// The first button stores 1 and the second 2, whereas SSOption5 stores its index, 0 or 1.
void SSOption1_Click(int index, bool value) { optionClicked(&DSLEarData::DSLMidLData, index == 0 ? 1 : 2, value); }
void SSOption2_Click(int index, bool value) { optionClicked(&DSLEarData::DSLMidLInput, index == 0 ? 1 : 2, value); }

void SSOption5_Click(int index, bool value) {
  if (screenLoading() || !value) return;
  FittingWindowModel& w = window();
  w.SSOption5[0].Value = index == 0;
  w.SSOption5[1].Value = index == 1;
  optionClicked(&DSLEarData::DSLupperLimit, index, value);
  DSL_Draw_AssesCurves();
}

void Gr_DSLAssessment_MouseDown() {
  const int column = window().Gr_DSLAssessment.col();
  if (column == 1) DSL_SelectCurve(0, "Gr_DSLAssessment");
  else if (column == 4 || column == 5) DSL_SelectCurve(1, "Gr_DSLAssessment");
}

void Gr_DSLMidVerification_MouseDown() {
  FittingWindowModel& w = window();
  // Set before the column is looked at, so a click in a fixed column also makes this the grid that
  // copying takes.
  w.Gr_DSLMidVerificationTag = "1";
  w.Gr_DSLH_LVerificationTag = "0";
  const int column = w.Gr_DSLMidVerification.col();
  if (column <= 0) return;
  const bool linear = fittingState().currentEarRecord().DSLCircuitType == 0;
  static constexpr int kLinear[] = {3, 3, 3, 3, 2, 2, 3, 3, 3, 3, 3, 3};
  static constexpr int kOther[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
  if (column > 12) return;
  // Column 1 is entry 0: curve 3 for circuit type 0, curve 0 for the others. Columns above 12 have
  // returned by now, as the tables hold 12 entries.
  DSL_SelectCurve((linear ? kLinear : kOther)[column - 1], "Gr_DSLMidVerification");
}

void Gr_DSLH_LVerification_MouseDown() {
  FittingWindowModel& w = window();
  w.Gr_DSLH_LVerificationTag = "1";
  w.Gr_DSLMidVerificationTag = "0";
  const int column = w.Gr_DSLH_LVerification.col();
  if (column == 1 || column == 2) w.selectedHLCurve = 13;
  else if (column == 3 || column == 4) w.selectedHLCurve = 1;
  else if (column == 5 || column == 6) w.selectedHLCurve = 12;
  else if (column == 7 || column == 8) w.selectedHLCurve = 11;
}

void Grp_Assess_MouseDown(double x, double y) {
  FittingWindowModel& w = window();
  DSLEarData& record = fittingState().currentEarRecord();
  // A point entered for curve 1 needs the second upper-limit option, so it is switched over here.
  // The record is set directly because the buttons change under the guard.
  if (w.SSOption5[0].Value && w.selectedDSLCurve.assessment == 1) {
    ScreenLoadingGuard guard;
    w.SSOption5[0].Value = false;
    w.SSOption5[1].Value = true;
    record.DSLupperLimit = 1;
    changeTitles();
  }
  const int selected = w.selectedDSLCurve.assessment;
  if (selected == 3) return;
  std::int16_t band = 0;
  getFrequencyFromX(x, static_cast<std::int16_t>(std::nearbyint(w.Grp_Assess.ScaleWidth)), band);
  const int row = band;
  const int c = static_cast<int>(roundHalfEven(y));
  const int d = c % 5;
  // Levels go in steps of 5, where a remainder of 0 or 1 goes down and 2 or more goes up: 61 gives
  // 60, 63 gives 65.
  const int level = d < 2 ? c - d : c + (5 - d);
  GridModel& grid = w.Gr_DSLAssessment;
  const int column = grid.fixedCols() + (selected == 1 ? 5 : selected == 2 ? 1 : 0);
  // The band serves as the grid row as it is, so one that falls on the heading rows or past the
  // end is dropped.
  if (row < grid.fixedRows() || row >= grid.rows()) return;
  grid.setCurrentCell(row, column);
  grid.setText(std::to_string(level));
  changed();
  {
    ScreenLoadingGuard guard;
    w.CrvLbl3.at(static_cast<std::size_t>(selected)).Value = true;
  }
  DSL_Draw_AssesCurves();
}

void vsbGraph_Change() {
  try {
    if (!roundScroll(window().vsbGraph)) return;
    if (dslRefreshSteps().refreshNalCurves) dslRefreshSteps().refreshNalCurves();
  } catch (const std::exception& e) {
    fittingBox("vsbGraph_Change_ERR: " + fittingError(e).description);
  }
}

void vsbGraph2_Change() {
  try {
    if (!roundScroll(window().vsbGraph2)) return;
    DSL_Draw_VerificationCurves();
  } catch (const std::exception& e) {
    fittingBox("vsbGraph2_Change_ERR: " + fittingError(e).description);
  }
}

namespace {

const GridModel* gridOfPage() {
  // Pages without a grid give null, and the two copy commands then do nothing.
  FittingWindowModel& w = window();
  switch (w.SSTab1) {
    case 0: return w.Gr_DSLMidVerificationTag == "1" ? &w.Gr_DSLMidVerification : &w.Gr_DSLH_LVerification;
    case 1: return &w.Gr_DSLHASpecifications;
    case 3: return &w.Gr_DSLAssessment;
    case 7: return &w.NALCurvesGrid1;
    default: return nullptr;
  }
}

}  // namespace

void copyToClipboard() {
  try {
    if (const GridModel* grid = gridOfPage()) copyFromMSHFlexGRID(*grid);
  } catch (const std::exception& e) {
    fittingBox("copyToClipboard_ERR: " + fittingError(e).description);
  }
}

void copySelToClipboard() {
  try {
    if (const GridModel* grid = gridOfPage()) copySelectionFromMSHFlexGRID(*grid);
  } catch (const std::exception& e) {
    fittingBox("copySelToClipboard_ERR: " + fittingError(e).description);
  }
}

}  // namespace orvalis
