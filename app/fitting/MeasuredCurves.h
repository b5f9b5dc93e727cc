// The measured DSL verification curves: the table addressed by ear, place,
// level index and source type, and the moves between it and the measured
// columns of the two verification grids.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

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
// 500 to 6000 Hz of the rows shown (storeMeasuredCell).
void WriteToMeasurements(std::int32_t ear);

// A value the operator typed into a measured column: stored at once in the
// slot of that row's source at the row's point (storeMeasuredCell), and the
// slot counts as measured from then on. `dataRow` counts from the first
// frequency row; an empty text clears the point.
void storeTypedMeasurement(DslGrid grid, int column, int dataRow, const std::string& text);

// What a measured point shows, in the grids, on the graph and on paper: its
// level, or in the gain view the level less the input it was measured at,
// each taken to the tenth the grid shows; a point without an input shows its
// level. Nothing for a point without a value.
std::optional<double> measuredPointShown(const DSLMeasuredCurve& curve, std::size_t point, bool gain);
std::string measuredCellText(const DSLMeasuredCurve& curve, std::size_t point, bool gain);

// A measured cell's text into its point, so that the point shows that text
// again (measuredCellText): a gain is stored as the level it makes over the
// input the point was measured at, or, for a point measured afresh, over the
// row's input now (`inputTenths`, tenths of a dB, -999 none), which is kept
// with it. A text the point shows already changes nothing (an analyzer's
// finer level stays as it was read); an empty text, or one that is no
// number, leaves the point without a value. Whether the point changed.
bool storeMeasuredCell(DSLMeasuredCurve& curve, std::size_t point, const std::string& text, bool gain,
                       std::int16_t inputTenths);

// Whether the verification grids show stimulus row 0..3's measured curve:
// its measured box is ticked, and in the gain view its source has a level
// (a spectrum alone has no input to take a gain over). Only a row shown
// takes typing, and only a row shown is read back.
bool measuredRowShown(std::int32_t ear, int row);

// The stimulus row 0..3 whose measured column of the current ear's place is
// `column` of `grid`; -1 for a column that is no measured column there.
int measuredRowOfColumn(DslGrid grid, int column);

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
