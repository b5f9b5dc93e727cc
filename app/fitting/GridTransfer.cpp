#include "fitting/GridTransfer.h"
#include "fitting/FittingTypedValues.h"

#include <cmath>

#include "fitting/AudiogramRead.h"
#include "fitting/CalculationChain.h"
#include "fitting/DslEnvironment.h"
#include "fitting/DslSpinners.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingGraphs.h"
#include "fitting/GridEditing.h"
#include "fitting/MeasuredTables.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/InputLevels.h"
#include "fitting/MeasuredCurves.h"
#include "fitting/ParameterValidation.h"
#include "fitting/TargetsWithheld.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/FieldValidators.h"
#include "shell/helpers/GridHelpers.h"

namespace orvalis {

namespace {

enum class Fill { Always, Never, IfShowPredicted, IfCheck, IfCheckAndRealEar };
enum class ReadBack { No, Yes, UnlessPredicted };

struct Placement {
  int code;
  DslGrid grid;
  int offset;
  Fill fill;
  int checkBox;  // CrvLbl4 index, or the NALOption index of "Predicted"
  bool viewMode;
  ReadBack readBack;
};

using G = DslGrid;
constexpr Placement kPlacements[] = {
    {1, G::Assessment, 0, Fill::Always, 0, false, ReadBack::Yes},
    {40, G::Assessment, 1, Fill::Always, 0, false, ReadBack::Yes},
    {8, G::Assessment, 2, Fill::Always, 0, false, ReadBack::No},
    {37, G::Assessment, 3, Fill::Always, 0, false, ReadBack::No},
    {2, G::Assessment, 4, Fill::Always, 0, false, ReadBack::No},
    {3, G::Assessment, 5, Fill::Always, 0, false, ReadBack::Yes},
    {9, G::Assessment, 6, Fill::Always, 0, false, ReadBack::No},
    {10, G::Assessment, 7, Fill::Always, 0, false, ReadBack::Yes},
    {38, G::Assessment, 8, Fill::Always, 0, false, ReadBack::No},
    {39, G::Assessment, 9, Fill::Always, 0, false, ReadBack::Yes},
    {4, G::Assessment, 10, Fill::Always, 0, false, ReadBack::Yes},
    {5, G::Assessment, 11, Fill::IfShowPredicted, 8, false, ReadBack::UnlessPredicted},
    {6, G::Assessment, 12, Fill::IfShowPredicted, 10, false, ReadBack::UnlessPredicted},
    {7, G::Assessment, 13, Fill::IfShowPredicted, 6, false, ReadBack::UnlessPredicted},
    {21, G::MidVerification, 0, Fill::IfCheckAndRealEar, 0, true, ReadBack::No},
    {11, G::MidVerification, 1, Fill::IfCheck, 0, true, ReadBack::No},
    {22, G::MidVerification, 2, Fill::Never, 0, true, ReadBack::No},
    {12, G::MidVerification, 3, Fill::Never, 0, true, ReadBack::No},
    {23, G::MidVerification, 4, Fill::IfCheck, 2, true, ReadBack::No},
    {13, G::MidVerification, 5, Fill::IfCheck, 2, true, ReadBack::No},
    {24, G::MidVerification, 6, Fill::Never, 0, true, ReadBack::No},
    {14, G::MidVerification, 7, Fill::Never, 0, true, ReadBack::No},
    {25, G::MidVerification, 8, Fill::IfCheck, 4, true, ReadBack::No},
    {15, G::MidVerification, 9, Fill::IfCheck, 4, true, ReadBack::No},
    {26, G::MidVerification, 10, Fill::Never, 0, true, ReadBack::No},
    {16, G::MidVerification, 11, Fill::Never, 0, true, ReadBack::No},
    {27, G::HighLowVerification, 0, Fill::Always, 0, true, ReadBack::No},
    {17, G::HighLowVerification, 1, Fill::Always, 0, true, ReadBack::No},
    {28, G::HighLowVerification, 2, Fill::Never, 0, true, ReadBack::No},
    {18, G::HighLowVerification, 3, Fill::Never, 0, true, ReadBack::No},
    {29, G::HighLowVerification, 4, Fill::IfCheck, 6, true, ReadBack::No},
    {19, G::HighLowVerification, 5, Fill::IfCheck, 6, true, ReadBack::No},
    {30, G::HighLowVerification, 6, Fill::Never, 0, true, ReadBack::No},
    {20, G::HighLowVerification, 7, Fill::Never, 0, true, ReadBack::No},
    {31, G::HighLowVerification, 8, Fill::Always, 0, false, ReadBack::No},
    // The measured aided sound-field threshold is typed in its column: the
    // record keeps it, as it keeps the thresholds typed in the assessment.
    {32, G::HighLowVerification, 9, Fill::Always, 0, false, ReadBack::Yes},
    {33, G::HASpecifications, 0, Fill::Always, 0, false, ReadBack::No},
    {34, G::HASpecifications, 1, Fill::Always, 0, false, ReadBack::No},
    {35, G::HASpecifications, 2, Fill::Always, 0, false, ReadBack::No},
    {36, G::HASpecifications, 3, Fill::Always, 0, false, ReadBack::No},
};

const Placement* placementOf(int code) {
  for (const Placement& p : kPlacements)
    if (p.code == code) return &p;
  return nullptr;
}

bool noValue(float v) { return isNoValuePoint(static_cast<double>(v)); }


int columnOf(const GridModel& grid, int offset) { return grid.fixedCols() + offset; }

// With "show predicted" on, a transform column shows the program's
// prediction while its Predicted option is on, and what was entered otherwise.
const DslPoints& shownTransform(const DSLEarData& record, int code, bool predictedChosen) {
  if (!predictedChosen) return record.curve(code).DSLYDataVal;
  if (code == DSLAudRECD) return record.DSLPredictedRECD;
  if (code == DSLAudREUG) return record.DSLPredictedREUG;
  return record.DSLPredictedREDD;
}

}  // namespace

GridModel& dslGridModel(DslGrid grid) {
  FittingWindowModel& w = fittingWindowModel();
  switch (grid) {
    case DslGrid::Assessment: return w.Gr_DSLAssessment;
    case DslGrid::MidVerification: return w.Gr_DSLMidVerification;
    case DslGrid::HighLowVerification: return w.Gr_DSLH_LVerification;
    case DslGrid::HASpecifications: return w.Gr_DSLHASpecifications;
  }
  return w.Gr_DSLAssessment;
}

std::optional<int> dslCurveOfColumn(DslGrid grid, int column) {
  const GridModel& model = dslGridModel(grid);
  for (const Placement& p : kPlacements)
    if (p.grid == grid && columnOf(model, p.offset) == column) return p.code;
  return std::nullopt;
}

std::optional<DslGridColumn> dslColumnOfCurve(int code) {
  const Placement* p = placementOf(code);
  if (!p) return std::nullopt;
  return DslGridColumn{p->grid, columnOf(dslGridModel(p->grid), p->offset)};
}

std::string dslCellText(float value, float inputTenths, std::int32_t mode) {
  if (noValue(value)) return std::string();
  if (mode != 1 && !noValue(inputTenths)) {
    const std::string text = formatNumber(static_cast<double>(value) - static_cast<double>(inputTenths) / 10.0, ".#");
    return text == "." ? std::string("0.0") : text;
  }
  const std::string text = singleText(value);
  return text == "." ? std::string("0.0") : text;
}

void DSL_WriteToGrid(GridModel& grid, int column, const DslPoints& values, const DslPoints& inputs,
                     std::int32_t mode) {
  try {
    // Cell by cell, never through the current cell: the person's place in
    // the grid stays where it is while a record is shown in it.
    for (int k = 0; k < kDslPoints && grid.fixedRows() + k < grid.rows(); ++k) {
      const auto i = static_cast<std::size_t>(k);
      grid.setTextMatrix(grid.fixedRows() + k, column, dslCellText(values[i], inputs[i], mode));
    }
  } catch (const std::exception& e) {
    fittingBox("DSL_WriteToGrid_ERR: " + fittingError(e).description);
  }
}

void DSL_EmptyCalculatedCells() {
  for (const Placement& p : kPlacements) {
    // (A column read back into the record is left: emptied, it would empty
    // the record's curve with it.)
    if (!isDslCalculatedCurve(p.code) || p.readBack != ReadBack::No) continue;
    GridModel& grid = dslGridModel(p.grid);
    const int column = columnOf(grid, p.offset);
    if (column >= grid.cols()) continue;
    for (int row = grid.fixedRows(); row < grid.rows(); ++row) grid.setTextMatrix(row, column, std::string());
  }
}

void DSL_FillGrids() {
  try {
    FittingState& state = fittingState();
    FittingWindowModel& window = fittingWindowModel();
    const bool showPredicted = dslEnvironment().ShowPredictedInDSL;
    // The grids show the record anew: the next key typed starts a new value.
    for (LastKeyCell* typed : {&lastKeyCellAssessment(), &lastKeyCellMid(), &lastKeyCellHL()}) gridValueEnds(*typed);
    clearGridCells(window.Gr_DSLMidVerification);
    clearGridCells(window.Gr_DSLH_LVerification);
    ReadFromMeasurements();
    const std::int32_t ear = state.session.DSLCurrentEar == 1 ? 1 : 2;
    DSLEarData& record = state.earRecord(ear);
    window.lblAudiogramRead.Caption = audiogramReadNotesText(ear);
    const std::int32_t view = record.DSLMidLData;
    const std::int32_t place = record.DSLMidLInput;
    for (int code = 1; code <= kDslCurveKinds; ++code) {
      const Placement* p = placementOf(code);
      if (!p) continue;
      const bool checked = window.CrvLbl4[static_cast<std::size_t>(p->checkBox)].Value;
      switch (p->fill) {
        case Fill::IfShowPredicted:
          if (!showPredicted) continue;
          break;
        case Fill::IfCheck:
          if (!checked) continue;
          break;
        case Fill::IfCheckAndRealEar:
          if (!checked || place != 1) continue;
          break;
        default: break;
      }
      const std::int32_t mode = p->viewMode ? view : 1;
      const DSLCurve inputCurve = getCurveInputLevels(static_cast<std::int16_t>(code), ear, 0);
      DslPoints inputs{};
      bool anyInput = false;
      for (std::size_t i = 0; i < inputs.size(); ++i) {
        inputs[i] = inputCurve.Values[i];
        if (inputCurve.Values[i] != 0) anyInput = true;
      }
      DSLEarCurve& curve = record.curve(code);
      curve.DSLGridFlag = mode == 2;
      if (p->fill == Fill::Never || !anyInput) continue;
      const DslPoints& values =
          p->fill == Fill::IfShowPredicted
              ? shownTransform(record, code, window.NALOption[static_cast<std::size_t>(p->checkBox)].Value)
              : curve.DSLYDataVal;
      GridModel& grid = dslGridModel(p->grid);
      DSL_WriteToGrid(grid, columnOf(grid, p->offset), values, inputs, mode);
    }
    // What the last calculation gave is listed only while the levels shown
    // give it.
    dslTargetsShown();
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox(error.description + " No: " + std::to_string(error.number));
  }
}

void DSL_FillGridsKeepingTyped() {
  DSL_WriteToTest();
  DSL_FillGrids();
  // No cell a refusal emptied stays empty once the levels give it again.
  targetsFollowLevels(TargetFamily::Dsl);
}

void DSL_ReadFromGrid(GridModel& grid, int column, std::int32_t code, std::int32_t ear) {
  try {
    const DSLCurve inputCurve = getCurveInputLevels(static_cast<std::int16_t>(code), ear, 0);
    DSLEarCurve& curve = fittingState().earRecord(ear).curve(code);
    for (int k = 0; k < kDslPoints && grid.fixedRows() + k < grid.rows(); ++k) {
      const auto i = static_cast<std::size_t>(k);
      const int row = grid.fixedRows() + k;
      // A value past its field goes into the record as the cell shows it:
      // the cell stands for that value, never for the one it replaced, and
      // every calculation and save that reads the record refuses it until
      // the cell is corrected.
      const auto number = gridCellNumber(grid.textMatrix(row, column));
      // A text that is no number (a lone "-" left by typing) is taken as no
      // value, and shown so: the grid never shows what the record lacks.
      if (!number && !grid.textMatrix(row, column).empty()) grid.setTextMatrix(row, column, std::string());
      if (!number) {
        // A point that held no value and still holds none is left as it
        // was read: taking the grid back changes only what was changed.
        if (noValue(curve.DSLYDataVal[i])) continue;
        curve.DSLYDataVal[i] = kDslNoValue;
        curve.DSLInputVal[i] = kDslNoValue;
      } else if (static_cast<float>(*number) != curve.DSLYDataVal[i]) {
        curve.DSLInputVal[i] = inputCurve.Values[i];
        curve.DSLYDataVal[i] = static_cast<float>(*number);
      }
      // A value the grid shows as the record holds it is the record's, with
      // the level it was measured at (a RECD or REDD written from its
      // measurement window): taking the grid back changes only what changed.
    }
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox(std::to_string(error.number) + ". " + error.description);
  }
}

void DSL_WriteToTest() {
  try {
    // The Info screen's boxes go into the record with the grids.
    takeDerivationBoxes(false);
    FittingState& state = fittingState();
    FittingWindowModel& window = fittingWindowModel();
    // A cleared picker keeps the session's dates: the report and the next save
    // would otherwise show a test without a date. So does a text typed that
    // is no date, which the save refuses.
    if (!window.tstDate.Text.empty() && isPickedDate(window.tstDate.Text)) {
      state.session.DSLTestDate = window.tstDate.Text;
      if (window.tstDate.Typed) state.session.DSLTestDateTyped = true;
    }
    if (!window.tstLSDate.Text.empty() && isPickedDate(window.tstLSDate.Text))
      state.session.DSLLastSaveDate = window.tstLSDate.Text;
    if (state.session.DSLCurrentEar == 1) {
      state.session.DSLCommentRight = window.TestComment.Text;
    } else {
      state.session.DSLCurrentEar = 2;
      state.session.DSLCommentLeft = window.TestComment.Text;
    }
    for (int code = 1; code <= kDslCurveKinds; ++code) {
      const Placement* p = placementOf(code);
      if (!p || p->readBack == ReadBack::No) continue;
      if (p->readBack == ReadBack::UnlessPredicted && window.NALOption[static_cast<std::size_t>(p->checkBox)].Value)
        continue;
      GridModel& grid = dslGridModel(p->grid);
      DSL_ReadFromGrid(grid, columnOf(grid, p->offset), code, state.session.DSLCurrentEar);
    }
  } catch (const std::exception& e) {
    fittingBox("DSL_WriteToTest_Error: " + descriptionAndNumber(fittingError(e)));
  }
}

void DSL_WriteNALAudioToTest() {
  try {
    GridModel& grid = fittingWindowModel().Gr_DSLAssessment;
    const std::int32_t ear = fittingState().session.DSLCurrentEar;
    for (int code : {DSLAudThHL, DSLAudULHLp, DSLAudULHLm, DSLAudThBCHL})
      DSL_ReadFromGrid(grid, columnOf(grid, placementOf(code)->offset), code, ear);
  } catch (const std::exception& e) {
    fittingBox("DSL_WriteNALAudioToTest_Error: " + descriptionAndNumber(fittingError(e)));
  }
}

namespace {

// The field of an entry's column, whether or not a window shows it: the
// frequency is the grids' one fixed column. Nothing for a curve the person
// does not type.
std::optional<NumberField> entryField(const Placement& p) {
  if (p.readBack == ReadBack::No) return std::nullopt;
  constexpr int kFrequencyColumns = 1;
  if (p.grid == G::Assessment) return assessmentField(kFrequencyColumns + p.offset);
  if (p.grid == G::MidVerification || p.grid == G::HighLowVerification) return verificationField();
  return std::nullopt;
}

// The field one point of an entry is judged by: the audiogram's scale while
// it holds the level the client's audiogram gave it, else its column's.
std::optional<NumberField> pointField(const Placement& p, std::int32_t ear, int point, const std::string& text) {
  const std::optional<NumberField> column = entryField(p);
  if (!column) return std::nullopt;
  if (const auto number = gridCellNumber(text))
    if (auto audiogram = audiogramFieldOfPoint(ear, p.code, point, static_cast<float>(*number))) return audiogram;
  return column;
}

// The points an entry's grid shows: the verification grids end at 6000 Hz.
int entryPoints(const Placement& p) { return p.grid == G::Assessment ? kDslPoints : kDslPoints - 1; }

bool looked(const Placement& p, std::initializer_list<int> codes) {
  if (codes.size() == 0) return true;
  for (int code : codes)
    if (code == p.code) return true;
  return false;
}

}  // namespace

std::optional<EarEntryPastField> earEntryPastItsField(std::int32_t ear, bool fromGrids,
                                                     std::initializer_list<int> codes) {
  ear = ear == 1 ? 1 : 2;
  const FittingWindowModel& window = fittingWindowModel();
  const DSLEarData& record = fittingState().earRecord(ear);
  for (const Placement& p : kPlacements) {
    const std::optional<NumberField> field = entryField(p);
    if (!field || !looked(p, codes)) continue;
    const GridModel& grid = dslGridModel(p.grid);
    const int column = columnOf(grid, p.offset);
    // A column whose transform the window predicts is not read back: the
    // record keeps what was entered there.
    const bool fromThisGrid =
        fromGrids && !(p.readBack == ReadBack::UnlessPredicted &&
                       window.NALOption[static_cast<std::size_t>(p.checkBox)].Value);
    for (int k = 0; k < entryPoints(p); ++k) {
      const int row = grid.fixedRows() + k;
      const float value = record.curve(p.code).DSLYDataVal[static_cast<std::size_t>(k)];
      const bool inGrid = row < grid.rows() && column < grid.cols();
      const std::string text = fromThisGrid ? (inGrid ? grid.textMatrix(row, column) : std::string())
                               : noValue(value) ? std::string()
                                                : dslCellText(value, kDslNoValue, 1);
      if (text.empty()) continue;
      const std::optional<NumberField> judged = pointField(p, ear, k, text);
      if (outsideOfField(text, *judged, true))
        return EarEntryPastField{ear, p.code, p.grid, row, column, text, *judged};
    }
  }
  return std::nullopt;
}

bool earRecordValuesStand(std::int32_t ear, std::initializer_list<int> codes) {
  return !earEntryPastItsField(ear, false, codes);
}

DslRefreshSteps& dslRefreshSteps() {
  static DslRefreshSteps steps;
  return steps;
}

void DSL_CalculateTargets() {
  // What the Info screen's boxes hold is read before the titles show the
  // record in them again.
  takeDerivationBoxes(false);
  DslRefreshSteps& steps = dslRefreshSteps();
  if (steps.changeTitles) steps.changeTitles();
  DSL_WriteToTest();
  if (DSL_ValidateAllDataNoMsg()) {
    MakeDSLDLLCalls32();
    DSL_DrawCurves();
  }
}

void DSL_Refresh() {
  // The targets are never worked out from a value typed outside its field,
  // nor from the value it stands in front of.
  if (!fittingValuesStand("The targets are not calculated")) return;
  try {
    pushHourglassPointer();
    DSL_CalculateTargets();
    DslRefreshSteps& steps = dslRefreshSteps();
    if (steps.refreshNalCurves) steps.refreshNalCurves();
    if (fittingWindowModel().SSTab1 == 7 && steps.prepareNalCurveTable) steps.prepareNalCurveTable();
    if (steps.nalParameterUpdate) steps.nalParameterUpdate();
    popMousePointer();
    setScreenPointer(kPointerArrow);
  } catch (const std::exception& e) {
    popMousePointer();
    setScreenPointer(kPointerArrow);
    fittingBox("DSL_Refresh_Error: " + descriptionAndNumber(fittingError(e)));
  }
}

}  // namespace orvalis
