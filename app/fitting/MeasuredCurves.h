// The measured DSL verification curves: the table addressed by ear, place,
// level index and source type, and the moves between it and the measured
// columns of the two verification grids.
#pragma once

#include <array>
#include <cstdint>

#include "fitting/FittingState.h"
#include "fitting/GridTransfer.h"
#include "shell/helpers/GridModel.h"

namespace orvalis {

// 1..12 for 45..100 dB in steps of 5, 13 for 0 ("0 (Spectrum)"), else 0.
std::int16_t getLevelIndex(std::int16_t level);
// 1 for the coupler codes 12, 14, 16, 20; 0 for every other code.
std::int16_t measurementPlaceOfCurveCode(std::int16_t code);

// The current ear's measured curves into the verification grids' measured
// columns (rows 250 to 6000 Hz of the checked rows; the 250 and 750 Hz rows
// show the 200 and 800 Hz points, where a value typed in them is stored).
void ReadFromMeasurements();
// The measured columns back into the table, for the ear's place; the rows of
// 500 to 6000 Hz.
void WriteToMeasurements(std::int32_t ear);
// One measured column as levels in dB (a column shown as gain: gain + input).
std::array<float, 10> ReadMeasValFromGrid(GridModel& grid, int column, std::int16_t code, std::int32_t ear);

// A value the operator typed into a measured column: stored at once in the
// slot of that row's source at the row's point (a gain view stores the gain
// plus the input level), and the slot counts as measured from then on.
// `dataRow` counts from the first frequency row; an empty text clears the point.
void storeTypedMeasurement(DslGrid grid, int column, int dataRow, const std::string& text);

// The source level and type of stimulus row 0..3 (defaults by the ear's
// signal filter when a list has no selection).
struct StimulusSource {
  std::int16_t level;
  std::int32_t type;
};
StimulusSource stimulusSource(std::int32_t ear, int row);

// The slot of a point in the 80-point arrays for a DSL frequency index.
int measuredPointOfFrequencyIndex(int frequencyIndex);

}  // namespace orvalis
