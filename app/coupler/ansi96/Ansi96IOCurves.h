// The five input/output curves of an ANSI S3.22-1996 test (250, 500, 1000,
// 2000 and 4000 Hz; outputs at the inputs 50 to 90 dB SPL). The capture puts
// them into the test-data window's input/output grid; window II's two graphs
// are always drawn back from that grid, so a stored test and a captured one
// look alike.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "coupler/CouplerWindowModels.h"

namespace orvalis::ansi96 {

inline constexpr int ioPoints = 9;

// One point: the input level and the output as the grid shows it ("0", a
// level text, or no value).
struct IOPoint {
  std::optional<double> input;
  std::optional<std::string> output;
};
using IOCurves = std::array<std::array<IOPoint, ioPoints>, ansi96IOCurveCount>;

// The axis of a graph from its highest output: 50 dB wide, its top the next
// multiple of 10 at or above the output and at least 50.
struct IOAxis {
  double bottom = 0;
  double top = 50;
};
IOAxis ioAxisFor(double highestOutput);

// Writes the curves into columns 2 to 11 of `Grid3` (the general pair in
// columns 0 and 1 stays).
void drawAnsi96IOCurves(const IOCurves& curves, GridModel& grid3);

// Draws the ticked curves of window II from `Grid3`: curves 1 to 3 on
// `IOGraph1`, 4 and 5 on `IOGraph2`, each graph with its own axis.
void findIOCurveMax(const GridModel& grid3, Ansi96WindowModel& window2);

}  // namespace orvalis::ansi96
