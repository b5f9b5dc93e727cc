/*
 * Moves measured curves between the shared DSLMeasuredCurves table and the verification grids. The
 * ear's record gives the place, the window's lists give the level and type, and together they
 * select both the grid column and the table slot. measuredCellText and storeMeasuredCell work as a
 * pair: a text produced by the first is recognised by the second as no change, so untouched cells
 * keep their exact values on the way back. Since the source is read at the moment of each call,
 * cells must be written back before a row's stimulus changes, or they land in another slot.
 */
#include "fitting/MeasuredCurves.h"

#include "fitting/FittingErrors.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridEditing.h"
#include "fitting/InputLevels.h"
#include "fitting/MeasuredTables.h"
#include "shell/FrequencyAxis.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis {

namespace {

// `offset` counts from the grid's first column that is not fixed; `code` is the curve whose inputs
// and gain flag go with the column.
struct MeasuredColumn {
  DslGrid grid;
  int offset;
  std::int16_t code;
};

// Per stimulus row: the real-ear and the coupler measured column.
constexpr MeasuredColumn kColumns[4][2] = {
    {{DslGrid::MidVerification, 2, 22}, {DslGrid::MidVerification, 3, 12}},
    {{DslGrid::MidVerification, 6, 24}, {DslGrid::MidVerification, 7, 14}},
    {{DslGrid::MidVerification, 10, 26}, {DslGrid::MidVerification, 11, 16}},
    {{DslGrid::HighLowVerification, 6, 30}, {DslGrid::HighLowVerification, 7, 20}},
};

// The grid rows shown: every row, 250 to 6000 Hz. A row stands for the
// curve's point nearest its frequency, the 250 and 750 Hz rows for the 200
// and 800 Hz points: a value typed there is stored at that point at once and
// is shown in the row it was typed in, on the screen and on the page, when
// the test is opened again.
constexpr int kShownRows[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// The rows a change of the measured place writes back: 500 to 6000 Hz. The
// 200 and 800 Hz points keep their own values, which an analyzer measures
// finer than the grid's tenth.
constexpr int kWrittenRows[] = {1, 3, 4, 5, 6, 7, 8};

// 0 is the real ear and 1 the coupler, the order of the pairs in kColumns and of the table's
// second index. A value other than 1 in the record counts as coupler.
int placeOfEar(const DSLEarData& record) { return record.DSLMidLInput == 1 ? 0 : 1; }

// Ears index the table as 1 and 2 without a shift. The throw stops a wrong ear before it reaches
// the array, and the transfers show it in a message box.
int earSlot(std::int32_t ear) {
  if (ear != 1 && ear != 2) throw NumberedError(9, "Subscript out of range");
  return ear;
}

// Returns the live slot, so writing through it changes the table. A type outside 0 to 8 throws,
// but a level with no index of its own does not: 62 dB goes to index 0, which such levels share.
DSLMeasuredCurve& slotOf(std::int32_t ear, int place, std::int16_t level, std::int32_t type) {
  const int n = getLevelIndex(level);
  if (type < 0 || type > 8) throw NumberedError(9, "Subscript out of range");
  return fittingState()
      .DSLMeasuredCurves[static_cast<std::size_t>(earSlot(ear))][static_cast<std::size_t>(place)]
                        [static_cast<std::size_t>(n)][static_cast<std::size_t>(type)];
}

bool gainOptionChosen() { return fittingWindowModel().SSOption1[1].Value; }

}  // namespace

// Goes by way of the frequency, because the grid rows and the 80-point arrays are spaced
// differently. The index is not checked here; callers pass 0 to 8.
int measuredPointOfFrequencyIndex(int frequencyIndex) {
  return findNALMeasuredFREQUENCYIndex(shellTables().graphFrequencies[static_cast<std::size_t>(frequencyIndex)]);
}

std::int16_t getLevelIndex(std::int16_t level) {
  if (level == 0) return 13;
  // 45 gives 1, 65 gives 5 and 100 gives 12, which leaves 13 free for the spectrum at 0 dB.
  if (level >= 45 && level <= 100 && level % 5 == 0) return static_cast<std::int16_t>((level - 40) / 5);
  return 0;
}

std::int16_t measurementPlaceOfCurveCode(std::int16_t code) {
  return (code == 12 || code == 14 || code == 16 || code == 20) ? 1 : 0;
}

// Uses the same defaults and lists as DSL_getInputs. The two must stay in step, or a curve would
// be filed under one stimulus and its gain taken over another.
StimulusSource stimulusSource(std::int32_t ear, int row) {
  const std::int32_t filter = fittingState().earRecord(ear).dslsignalFilter;
  StimulusSource source{0, 0};
  if (filter == 0) source = {65, 5};
  if (filter == 1) source = {65, 6};
  if (filter == 2) source = {0, 1};
  const FittingWindowModel& window = fittingWindowModel();
  const auto r = static_cast<std::size_t>(row);
  if (window.DSLSrcVal.at(r).hasSelection()) source.level = toInt16Checked(window.DSLSrcVal[r].selectedData());
  if (window.DSLSrcType.at(r).hasSelection()) source.type = window.DSLSrcType[r].selectedData();
  return source;
}

std::optional<double> measuredPointShown(const DSLMeasuredCurve& curve, std::size_t point, bool gain) {
  const double v = roundHalfEven(curve.crvValue[point], 1);
  if (isNoValuePoint(v)) return std::nullopt;
  const double in = roundHalfEven(curve.crvInput[point], 1);
  // Both numbers are rounded before the subtraction, so the gain agrees with the tenths on view:
  // 70.26 over 60.04 shows 70.3 - 60.0 = 10.3, where the raw difference would give 10.2. The outer
  // rounding removes the binary remainder.
  if (gain && !isNoValuePoint(in)) return roundHalfEven(v - in, 1);
  return v;
}

std::string measuredCellText(const DSLMeasuredCurve& curve, std::size_t point, bool gain) {
  const auto shown = measuredPointShown(curve, point, gain);
  return shown ? numberText(*shown) : std::string();
}

bool storeMeasuredCell(DSLMeasuredCurve& curve, std::size_t point, const std::string& text, bool gain,
                       std::int16_t inputTenths) {
  if (text == measuredCellText(curve, point, gain)) return false;
  const auto number = gridCellNumber(text == "." ? "0" : text);
  if (!number) {
    // Only the value is cleared. The old input stays in the point but is no longer used: a number
    // typed later finds no value here and takes the row's present input.
    curve.crvValue[point] = kDslNoValue;
    return true;
  }
  // The input the gain was read over: the point's own where it holds a value
  // (the one its shown gain was taken over), else the row's input now, to the
  // tenth its levels are given in.
  const bool measured = !isNoValuePoint(curve.crvValue[point]);
  const double input = measured ? curve.crvInput[point]
                       : inputTenths == dsl::kNoValue ? kDslNoValue
                                                      : inputTenths / 10.0;
  // Rounded because measuredPointShown subtracts the rounded input. A gain of 10.3 over a stored
  // 60.04 becomes a level of 70.3 and shows as 10.3 again, while the input itself is kept as
  // 60.04.
  const double shownInput = roundHalfEven(input, 1);
  // Outside the gain view, or without an input, the typed number is the level itself. The input is
  // stored in either case, so the gain view can use it later.
  const double level = gain && !isNoValuePoint(shownInput) ? roundHalfEven(*number + shownInput, 1) : *number;
  curve.crvValue[point] = static_cast<float>(level);
  curve.crvInput[point] = static_cast<float>(input);
  return true;
}

bool measuredRowShown(std::int32_t ear, int row) {
  const StimulusSource source = stimulusSource(ear, row);
  if (!fittingWindowModel().CrvLbl4[static_cast<std::size_t>(2 * row + 1)].Value) return false;
  return !(fittingState().earRecord(ear).DSLMidLData == 2 && source.level == 0);
}

int measuredRowOfColumn(DslGrid grid, int column) {
  FittingState& state = fittingState();
  // A current ear other than 1 is taken as 2, which keeps it within what earSlot accepts.
  const std::int32_t ear = state.session.DSLCurrentEar == 1 ? 1 : 2;
  const int place = placeOfEar(state.earRecord(ear));
  const GridModel& model = dslGridModel(grid);
  for (int row = 0; row < 4; ++row) {
    // The answer depends on the ear's place: offset 6 of the MidVerification grid is row 1 for the
    // real ear, but for the coupler row 1 stands at offset 7 and offset 6 gives -1.
    const MeasuredColumn& measured = kColumns[row][place];
    if (measured.grid == grid && model.fixedCols() + measured.offset == column) return row;
  }
  return -1;
}

void ReadFromMeasurements() {
  try {
    FittingState& state = fittingState();
    const std::int32_t ear = state.session.DSLCurrentEar == 1 ? 1 : 2;
    const DSLEarData& record = state.earRecord(ear);
    const int place = placeOfEar(record);
    for (int row = 0; row < 4; ++row) {
      const StimulusSource source = stimulusSource(ear, row);
      const MeasuredColumn& column = kColumns[row][place];
      GridModel& grid = dslGridModel(column.grid);
      const int col = grid.fixedCols() + column.offset;
      // The column of a row not shown is left as it is, not emptied.
      if (!measuredRowShown(ear, row)) continue;
      const DSLMeasuredCurve& curve = slotOf(ear, place, source.level, source.type);
      for (int k : kShownRows) {
        // A grid with fewer rows than the curve has points takes as many as fit.
        if (grid.fixedRows() + k >= grid.rows()) break;
        const auto s = static_cast<std::size_t>(measuredPointOfFrequencyIndex(k));
        grid.setTextMatrix(grid.fixedRows() + k, col, measuredCellText(curve, s, gainOptionChosen()));
      }
    }
  } catch (const std::exception& e) {
    fittingBox("ReadFromMeasurements_Error: " + descriptionAndNumber(fittingError(e)));
  }
}

// The grids hold one ear at a time, so `ear` must be the one they were filled for. Its record
// alone decides which columns are read and which slots are written.
void WriteToMeasurements(std::int32_t ear) {
  try {
    const DSLEarData& record = fittingState().earRecord(ear);
    const int place = placeOfEar(record);
    for (int row = 0; row < 4; ++row) {
      // A row the grids do not show holds nothing of its curve: its curve
      // stays as it is.
      if (!measuredRowShown(ear, row)) continue;
      const StimulusSource source = stimulusSource(ear, row);
      const MeasuredColumn& column = kColumns[row][place];
      // Level 0 asks for the row's own stimulus instead of a fixed level. These inputs matter only
      // for points that hold no value yet.
      const DSLCurve inputTenths = getCurveInputLevels(column.code, ear, 0);
      // ReadFromMeasurements wrote these cells by the window's gain option. When this flag agrees
      // with it, an untouched cell compares equal and its point is left alone.
      const bool gain = record.curve(column.code).DSLGridFlag;
      GridModel& grid = dslGridModel(column.grid);
      const int col = grid.fixedCols() + column.offset;
      DSLMeasuredCurve& curve = slotOf(ear, place, source.level, source.type);
      for (int k : kWrittenRows) {
        const int r = grid.fixedRows() + k;
        if (r >= grid.rows()) break;
        // The zero goes into the grid too, so the screen shows what is stored.
        if (grid.textMatrix(r, col) == ".") grid.setTextMatrix(r, col, "0.0");
        // Two indexes are in play: the table is addressed by the measured point, the inputs by the
        // grid's own frequency row.
        storeMeasuredCell(curve, static_cast<std::size_t>(measuredPointOfFrequencyIndex(k)), grid.textMatrix(r, col), gain,
                          inputTenths.Values[static_cast<std::size_t>(k)]);
      }
    }
  } catch (const std::exception& e) {
    fittingBox("WriteToMeasurements_Error: " + descriptionAndNumber(fittingError(e)));
  }
}

void storeTypedMeasurement(DslGrid grid, int column, int dataRow, const std::string& text) {
  try {
    FittingState& state = fittingState();
    const std::int32_t ear = state.session.DSLCurrentEar == 1 ? 1 : 2;
    const int row = measuredRowOfColumn(grid, column);
    if (row < 0 || dataRow < 0 || dataRow > 8 || !measuredRowShown(ear, row)) return;
    const MeasuredColumn& measured = kColumns[row][placeOfEar(state.earRecord(ear))];
    const StimulusSource source = stimulusSource(ear, row);
    DSLMeasuredCurve& curve = slotOf(ear, placeOfEar(state.earRecord(ear)), source.level, source.type);
    const auto s = static_cast<std::size_t>(measuredPointOfFrequencyIndex(dataRow));
    const DSLCurve inputs = getCurveInputLevels(measured.code, ear, 0);
    const bool gain = state.earRecord(ear).curve(measured.code).DSLGridFlag;
    // An unmeasured slot becomes measured only when a value really landed in it. Clearing a cell
    // or retyping what it shows does not mark it, and a state other than 0 is kept.
    if (storeMeasuredCell(curve, s, text, gain, inputs.Values[static_cast<std::size_t>(dataRow)]) &&
        !isNoValuePoint(curve.crvValue[s]) && curve.crvState == 0)
      curve.crvState = 1;
  } catch (const std::exception& e) {
    fittingBox("storeTypedMeasurement_Error: " + descriptionAndNumber(fittingError(e)));
  }
}

}  // namespace orvalis
