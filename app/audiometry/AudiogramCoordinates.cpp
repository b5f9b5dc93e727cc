/*
 * Translates between frequencies, levels, horizontal positions and the rows and columns of the
 * audiogram, and reads or empties curve cells in the screen's grids. Frequency lookups go through
 * one table of 13 ascending values, whose 1-based position is the audiogram column. The text
 * overloads parse their input, put a default in place of unreadable text and hand over to the
 * numeric ones. Most functions are pure; XToAudFreq also records the column it hit in the shared
 * state.
 */
#include "audiometry/AudiogramCoordinates.h"

#include <array>
#include <cmath>
#include <exception>

#include "audiometry/AudiogramCurveCodes.h"
#include "audiometry/AudiogramTyping.h"
#include "shell/FrequencyAxis.h"
#include "shell/MessageBox.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis::audiometry {

const std::array<std::int32_t, 13>& audiogramFrequencyTable() {
  static constexpr std::array<std::int32_t, 13> standard = {125,  250,  500,  750,  1000,  1500, 2000,
                                                            3000, 4000, 6000, 8000, 12000, 16000};
  const auto& table = shellTables().audiogramFrequencies;
  // A first entry of 0 marks the shell's table as not filled in; only that entry is tested.
  return table[0] == 0 ? standard : table;
}

namespace {

// Frequencies from here up lie beyond the audiogram (column 14).
constexpr double kBeyondAudiogram = 18000.0;

// Column 1 to 13 by the bands whose lower edges are the midpoints between
// neighbouring audiogram frequencies. A value in the gap below an edge (the
// bands are given on whole hertz) stays in the lower column.
std::int16_t bandColumn(double frequency) {
  const auto& f = audiogramFrequencyTable();
  std::int16_t column = 1;
  for (std::size_t k = 1; k < f.size(); ++k) {
    // Dividing by 2.0 keeps half hertz: the edge between 125 and 250 is 187.5. Between 1000 and
    // 1500 it is 1250, so 1249.5 stays in column 5 and 1250 gives 6. The last edge passed wins,
    // which relies on the table ascending.
    const double lowerEdge = f[k - 1] + (f[k] - f[k - 1]) / 2.0;
    if (frequency >= lowerEdge) column = static_cast<std::int16_t>(k + 1);
  }
  return column;
}

}  // namespace

std::int16_t FreqToAudCol(double frequency) {
  if (!std::isfinite(frequency)) return 1;
  frequency = std::fabs(frequency);
  // 17999 itself still falls in column 13; anything above it gives 14.
  if (frequency > kBeyondAudiogram - 1.0) return 14;
  return bandColumn(frequency);
}

std::int16_t FreqToAudCol(std::string_view frequency) { return FreqToAudCol(parseNumber(frequency).value_or(1.0)); }

// Unlike FreqToAudCol this has no column 14: however high the frequency, the answer stays within 1
// to 13 and so can index the table after subtracting 1.
std::int16_t SnapAudFreq(double frequency) {
  if (!std::isfinite(frequency)) return 1;
  return bandColumn(std::fabs(frequency));
}

std::int16_t SnapAudFreq(std::string_view frequency) { return SnapAudFreq(parseNumber(frequency).value_or(0.0)); }

// Rows run in steps of 5 from -10: -10 gives 0, 45 gives 11 and 120 gives 26. Row 0 also answers
// for levels below -10 and those off the 5 step, so it does not prove a level of -10.
std::int16_t LevelToAudRow(std::int16_t level) {
  if (level > 120) return 26;
  if (level < -10) return 0;
  if (level % 5 != 0) return 0;
  return static_cast<std::int16_t>((level + 10) / 5);
}

// The result is also written back to the argument. A value that is not finite counts as 0 and so
// ends at 125.
double ClampAudValue(double& frequency) {
  double value = std::isfinite(frequency) ? std::fabs(frequency) : 0.0;
  if (value <= 125.0) value = 125.0;
  if (value >= 16000.0) value = 16000.0;
  frequency = value;
  return value;
}

double ClampAudValue(std::string_view frequency) {
  double value = parseNumber(frequency).value_or(0.0);
  return ClampAudValue(value);
}

std::int16_t XToAudFreq(double x, std::int16_t width, AudiometryState& state) {
  if (!std::isfinite(x)) x = 0.0;
  x = std::fabs(x);
  // A width of 560 gives a step of 20, so x = 130 lies between 6 * 20 and 9 * 20: index 2, column
  // 3, 500 Hz in the standard table.
  const double c = roundToEvenWhole(width / 28.0);
  // Lower bounds of the ranges, in quarter-octave steps.
  static constexpr std::array<int, 13> kLowerSteps = {0, 2, 6, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27};
  std::size_t index = 0;
  for (std::size_t k = 1; k < kLowerSteps.size(); ++k)
    if (x >= kLowerSteps[k] * c) index = k;
  state.audFreqColumn = static_cast<std::uint8_t>(index + 1);
  return static_cast<std::int16_t>(audiogramFrequencyTable()[index]);
}

std::int16_t XToAudFreq(std::string_view x, std::int16_t width, AudiometryState& state) {
  return XToAudFreq(parseNumber(x).value_or(0.0), width, state);
}

// Callers should set both outputs beforehand. An unknown curve or negative index changes neither;
// an empty or unreadable cell clears cellText but leaves levelRow as it was.
void getAudCurveGridColumn(const AudiogramScreen& screen, int ear, int kind, int frequencyIndex,
                           std::int16_t& levelRow, std::string& cellText) {
  const auto column = curveKindColumn(ear, kind);
  if (!column || frequencyIndex < 0) return;
  const GridModel& grid = screen.grid(column->grid);
  int row = grid.fixedRows() + frequencyIndex;
  // An index past the bottom reads the last row instead of failing.
  if (row > grid.rows() - 1) row = grid.rows() - 1;
  std::string text = grid.textMatrix(row, gridColumn(screen, *column));
  if (text.empty() || cellHoldsOutsideValue(column->grid, grid, row, gridColumn(screen, *column))) {
    cellText.clear();
    return;
  }
  if (text.front() == '*') text.erase(0, 1);
  const auto level = parseNumber(text);
  if (!level) {
    cellText.clear();
    return;
  }
  const double whole = roundToEvenWhole(*level);
  // Only the row uses the rounded level. "*42.5" rounds to 42, which is off the 5 step and gives
  // row 0, while cellText keeps "42.5".
  if (whole >= -32768.0 && whole <= 32767.0) levelRow = LevelToAudRow(static_cast<std::int16_t>(whole));
  cellText = text;
}

namespace {

// Starts below the fixed rows so the headings survive. It asks nothing and leaves
// state.pointsNotShown alone, unlike the delete commands.
void clearKind(AudiogramScreen& screen, int ear, int kind) {
  const auto column = curveKindColumn(ear, kind);
  if (!column) return;
  GridModel& grid = screen.grid(column->grid);
  const int col = gridColumn(screen, *column);
  for (int row = grid.fixedRows(); row < grid.rows(); ++row) grid.setTextMatrix(row, col, "");
}

}  // namespace

void ClearCrvGrid2Cols(AudiogramScreen& screen, int kind) { clearKind(screen, kRightEar, kind); }
void ClearCrvGrid1Cols(AudiogramScreen& screen, int kind) { clearKind(screen, kLeftEar, kind); }

// A frequency the axis cannot place yields 0.
std::int16_t audiogramX(std::int16_t width, std::int16_t frequency) {
  return xFromFreqLog125_16000(width, frequency).value_or(0);
}

}  // namespace orvalis::audiometry
