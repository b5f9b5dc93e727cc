// The shared layout and fill routines of the coupler-test windows: the four
// grids of the test-data window for each test kind, the curve-parameter grid
// and field boxes from the curve information table, the input/output graph
// from the input/output grid, the graph frame around the curve picture, the
// parameter panel's captions per test kind, and the new Test row a save starts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shell/Clock.h"
#include "coupler/CouplerTestState.h"
#include "coupler/CouplerWindowModels.h"
#include "coupler/StoredCurveRows.h"

namespace orvalis {

// Curve slots the test-data window gives a test kind; 0 for other kinds.
int curveSlotsFor(std::int32_t testState);

// Lays out the test-data window's grids for `testState` and re-creates the
// curve and distortion buffers empty. Shows its error box on failure.
void FLoad1ujoremhit(TestDataWindowModel& window, CurveTables& tables, std::int32_t testState);

// One row of the curve-parameter grid per curve (up to `limit` when 0 < limit
// < the table's last curve) and the field boxes of curve `selected` (of the
// last curve written when `selected` is 0 or less).
void writeCurveParamGrid(std::int16_t selected, TestDataWindowModel& window, const CurveInfoTable& table,
                         std::int16_t limit);
void writeCurveHeaderRow(std::int16_t curve, TestDataWindowModel& window, const CurveInfoTable& table);

// The input/output graph from the input/output grid.
void setupIOGraph(IOGraphModel& graph, GridModel& ioGrid);

// Where the frame of the coupler-test graph goes, in twips.
struct GraphFrameInput {
  double picLeft = 0, picTop = 0, picWidth = 0, picHeight = 0;
  std::array<double, 6> lblXWidth{};
};
struct GraphFrame {
  std::array<double, 6> line1X{};  // vertical lines at 250 Hz to 8000 Hz
  std::array<double, 6> lblXLeft{};
  std::array<double, 7> line2Y{};  // level lines
};
GraphFrame layoutAnsiGraphFrame(const GraphFrameInput& in);

// The caption of `HFogsrc` (Label2(16)) while it holds the source level of
// the full-on gain alone, and while it holds the level, the frequency and
// the gain at it (the IEC and JIS tests with a reference frequency).
inline constexpr const char* kFogSourceCaption = "FOG Source:";
inline constexpr const char* kFogAtReferenceCaption = "FOG:";

// Captions and visibility of the parameter panel by test kind.
void setupAnsi87Grids(CouplerTestWindowModel& window, std::int32_t testState);
void setupIecJisGrids(CouplerTestWindowModel& window, std::int32_t testState);

}  // namespace orvalis
