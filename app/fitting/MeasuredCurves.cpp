#include "fitting/MeasuredCurves.h"

#include <cmath>

#include "fitting/FittingErrors.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridEditing.h"
#include "fitting/InputLevels.h"
#include "shell/FrequencyAxis.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis {

namespace {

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

int placeOfEar(const DSLEarData& record) { return record.DSLMidLInput == 1 ? 0 : 1; }

int earSlot(std::int32_t ear) {
  if (ear != 1 && ear != 2) throw NumberedError(9, "Subscript out of range");
  return ear;
}

DSLMeasuredCurve& slotOf(std::int32_t ear, int place, std::int16_t level, std::int32_t type) {
  const int n = getLevelIndex(level);
  if (type < 0 || type > 8) throw NumberedError(9, "Subscript out of range");
  return fittingState()
      .DSLMeasuredCurves[static_cast<std::size_t>(earSlot(ear))][static_cast<std::size_t>(place)]
                        [static_cast<std::size_t>(n)][static_cast<std::size_t>(type)];
}

bool gainOptionChosen() { return fittingWindowModel().SSOption1[1].Value; }

}  // namespace

int measuredPointOfFrequencyIndex(int frequencyIndex) {
  return findNALMeasuredFREQUENCYIndex(shellTables().graphFrequencies[static_cast<std::size_t>(frequencyIndex)]);
}

std::int16_t getLevelIndex(std::int16_t level) {
  if (level == 0) return 13;
  if (level >= 45 && level <= 100 && level % 5 == 0) return static_cast<std::int16_t>((level - 40) / 5);
  return 0;
}

std::int16_t measurementPlaceOfCurveCode(std::int16_t code) {
  return (code == 12 || code == 14 || code == 16 || code == 20) ? 1 : 0;
}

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

void ReadFromMeasurements() {
  try {
    FittingState& state = fittingState();
    const std::int32_t ear = state.session.DSLCurrentEar == 1 ? 1 : 2;
    const DSLEarData& record = state.earRecord(ear);
    const int place = placeOfEar(record);
    const FittingWindowModel& window = fittingWindowModel();
    for (int row = 0; row < 4; ++row) {
      const StimulusSource source = stimulusSource(ear, row);
      const MeasuredColumn& column = kColumns[row][place];
      GridModel& grid = dslGridModel(column.grid);
      const int col = grid.fixedCols() + column.offset;
      if (!window.CrvLbl4[static_cast<std::size_t>(2 * row + 1)].Value) continue;
      if (record.DSLMidLData == 2 && source.level == 0) continue;
      const DSLMeasuredCurve& curve = slotOf(ear, place, source.level, source.type);
      for (int k : kShownRows) {
        if (grid.fixedRows() + k >= grid.rows()) break;
        const auto s = static_cast<std::size_t>(measuredPointOfFrequencyIndex(k));
        const double v = roundHalfEven(curve.crvValue[s], 1);
        const double in = roundHalfEven(curve.crvInput[s], 1);
        std::string text;
        if (v != -999 && v != 999) {
          text = numberText(v);
          if (gainOptionChosen() && in != -999 && in != 999) text = numberText(roundHalfEven(v - in, 1));
        }
        grid.setTextMatrix(grid.fixedRows() + k, col, text);
      }
    }
  } catch (const std::exception& e) {
    fittingBox("ReadFromMeasurements_Error: " + descriptionAndNumber(fittingError(e)));
  }
}

std::array<float, 10> ReadMeasValFromGrid(GridModel& grid, int column, std::int16_t code, std::int32_t ear) {
  std::array<float, 10> values{};
  try {
    const DSLCurve inputs = getCurveInputLevels(code, ear, 0);
    const bool shownAsGain = fittingState().earRecord(ear).curve(code).DSLGridFlag;
    for (int r = grid.fixedRows(); r < grid.rows() && r - grid.fixedRows() < 10; ++r) {
      const auto k = static_cast<std::size_t>(r - grid.fixedRows());
      std::string text = grid.textMatrix(r, column);
      if (text.empty()) {
        values[k] = kDslNoValue;
        continue;
      }
      if (text == ".") {
        text = "0.0";
        grid.setTextMatrix(r, column, text);
      }
      const auto number = gridCellNumber(text);
      if (!number) {
        values[k] = kDslNoValue;
        continue;
      }
      const double v = *number;
      if (shownAsGain) {
        if (inputs.Values[k] != dsl::kNoValue) values[k] = static_cast<float>(v + inputs.Values[k] / 10.0);
      } else {
        values[k] = static_cast<float>(v);
      }
    }
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("ReadMeasValFromGrid: " + std::to_string(error.number) + ". " + error.description);
  }
  return values;
}

void WriteToMeasurements(std::int32_t ear) {
  try {
    const DSLEarData& record = fittingState().earRecord(ear);
    const int place = placeOfEar(record);
    for (int row = 0; row < 4; ++row) {
      const StimulusSource source = stimulusSource(ear, row);
      const MeasuredColumn& column = kColumns[row][place];
      const DSLCurve inputTenths = getCurveInputLevels(column.code, ear, 0);
      GridModel& grid = dslGridModel(column.grid);
      const std::array<float, 10> values =
          ReadMeasValFromGrid(grid, grid.fixedCols() + column.offset, column.code, ear);
      DSLMeasuredCurve& curve = slotOf(ear, place, source.level, source.type);
      for (int k : kWrittenRows) {
        const auto i = static_cast<std::size_t>(k);
        const auto s = static_cast<std::size_t>(measuredPointOfFrequencyIndex(k));
        const std::int16_t input = inputTenths.Values[i];
        curve.crvInput[s] = input == dsl::kNoValue ? kDslNoValue : static_cast<float>(std::nearbyint(input / 10.0));
        curve.crvValue[s] = values[i];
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
    const DSLEarData& record = state.earRecord(ear);
    const int place = placeOfEar(record);
    GridModel& model = dslGridModel(grid);
    for (int row = 0; row < 4; ++row) {
      const MeasuredColumn& measured = kColumns[row][place];
      if (measured.grid != grid || model.fixedCols() + measured.offset != column) continue;
      if (dataRow < 0 || dataRow > 8) return;
      const StimulusSource source = stimulusSource(ear, row);
      DSLMeasuredCurve& curve = slotOf(ear, place, source.level, source.type);
      const auto s = static_cast<std::size_t>(measuredPointOfFrequencyIndex(dataRow));
      const DSLCurve inputs = getCurveInputLevels(measured.code, ear, 0);
      const std::int16_t input = inputs.Values[static_cast<std::size_t>(dataRow)];
      if (text.empty()) {
        curve.crvValue[s] = kDslNoValue;
        return;
      }
      const auto number = gridCellNumber(text == "." ? "0" : text);
      if (!number) {
        curve.crvValue[s] = kDslNoValue;
        return;
      }
      double level = *number;
      if (record.curve(measured.code).DSLGridFlag) {
        if (input == dsl::kNoValue) return;  // a gain over no input is no level
        level += input / 10.0;
      }
      curve.crvValue[s] = static_cast<float>(level);
      curve.crvInput[s] = input == dsl::kNoValue ? kDslNoValue : static_cast<float>(std::nearbyint(input / 10.0));
      if (curve.crvState == 0) curve.crvState = 1;
      return;
    }
  } catch (const std::exception& e) {
    fittingBox("storeTypedMeasurement_Error: " + descriptionAndNumber(fittingError(e)));
  }
}

}  // namespace orvalis
