// The curve graph: the vertical range the curves shown give, the level
// labels, and what is drawn for a curve with a gap, recorded on a canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "shell/FrequencyAxis.h"
#include "shell/ShellTables.h"
#include "support/CanvasMarks.h"
#include "support/TempProgramFolder.h"
#include "shell/graph/CurveGraph.h"

namespace orvalis {
namespace {

// A coupler-test window with curve 1 shown, its levels given per point.
struct OneCurve {
  CurveTables tables;
  AnsiGraphModel window;

  explicit OneCurve(int pointsCode = 2) {
    SetGlobalVariables();
    tables.redimCurves(2);
    tables.curveInfoTable.redim(2);
    tables.curveInfoTable.entry(1).field(13).code = pointsCode;
    window.chkCurve[0] = {"1.Tone. SPL", true, true, graphRgb(255, 0, 0)};
  }
  void level(int j, std::optional<double> level, double frequency) {
    tables.curveBuffer[0][static_cast<std::size_t>(j)] = {frequency, level};
  }
};

TEST(CurveGraphRange, HighestAndLowestTopFollowTheLevelsShown) {
  struct Case {
    std::vector<double> levels;
    int highestTop, lowestTop;
  };
  const Case cases[] = {
      {{45.2, 60, 95.5}, 100, 30},
      {{100.0}, 110, 90},
      {{-0.5, 20}, 30, -20},
      {{kMissingLevel, kMissingLevel}, 40, -30},  // counts as no curve
      {{-327.67}, 40, -30},                       // too low for either bound
  };
  for (const Case& c : cases) {
    OneCurve g;
    for (std::size_t j = 0; j < c.levels.size(); ++j) g.level(static_cast<int>(j), c.levels[j], 100.0 * (j + 1));
    RecordingCanvas canvas;
    SetRange3_1(canvas, g.tables, g.window);
    EXPECT_EQ(g.window.vsbGraph.min, c.highestTop) << c.levels.front();
    EXPECT_EQ(g.window.vsbGraph.max, c.lowestTop) << c.levels.front();
    EXPECT_EQ(g.window.vsbGraph.value, c.highestTop);
    EXPECT_TRUE(g.window.vsbGraph.enabled);
  }
}

TEST(CurveGraphRange, EmptyGraphShowsFortyDownToMinusTwenty) {
  OneCurve g;
  g.window.chkCurve[0].ticked = false;  // nothing counts
  RecordingCanvas canvas;
  SetRange3_1(canvas, g.tables, g.window);
  EXPECT_EQ(g.window.vsbGraph.min, 40);
  EXPECT_EQ(g.window.vsbGraph.max, -30);
  const LevelLabels expected{"-20", "-10", "0", "10", "20", "30", "40"};
  EXPECT_EQ(g.window.lblY, expected);
  const auto ops = canvas.sinceLastClear();
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops[1].kind, GraphOp::Kind::Scale);
  EXPECT_EQ(ops[1].y1, 40);
  EXPECT_EQ(ops[1].y2, -20);
  EXPECT_TRUE(canvas.lines(graphRgb(255, 0, 0)).empty());
}

TEST(CurveGraphDrawing, EightyPointCurveWithAGapIsBridgedByOneSegment) {
  testing::TempProgramFolder home;
  OneCurve g;
  for (int j = 0; j < 80; ++j) g.level(j, (j >= 10 && j <= 19) ? kMissingLevel : 60.0 + j / 4.0, 100.0 * (j + 1));
  CurveSymbols symbols;
  symbols[0] = (home / "Num1.gif").string();
  std::ofstream(symbols[0]) << "GIF89a";

  g.window.vsbGraph.value = 90;
  RecordingCanvas canvas;
  drawAnsiGraph(canvas, g.tables, g.window);
  const auto segments = canvas.lines(graphRgb(255, 0, 0));
  // 79 segments less the ten starts inside the gap, and the first, from
  // 100 Hz off the axis to its start
  ASSERT_EQ(segments.size(), 68u);
  const GraphOp& bridge = segments[8];
  EXPECT_DOUBLE_EQ(bridge.x1, freqToX(1000));
  EXPECT_DOUBLE_EQ(bridge.x2, freqToX(2100));
  EXPECT_DOUBLE_EQ(bridge.y1, 60 + 9 / 4.0);
  EXPECT_DOUBLE_EQ(bridge.y2, 60 + 20 / 4.0);
  EXPECT_EQ(bridge.penWidth, 2);
  EXPECT_NEAR(segments.back().x2, 801.03, 0.01);  // 8000 Hz lies past the right edge

  // Grid: ten dotted frequency lines on the 799 scale and twelve level lines.
  const auto grid = canvas.lines(gridGrey);
  ASSERT_EQ(grid.size(), 22u);
  EXPECT_EQ(grid[3].x1, 349);  // 1000 Hz
  EXPECT_TRUE(grid[3].dotted);
  EXPECT_EQ(grid[10].y1, 85);

  // With curve numbers shown, the pictures of position 0 stand at points 0, 12, 24, ...
  RecordingCanvas withPictures;
  drawAnsiCurve(withPictures, g.tables, g.window, 0, symbols);
  std::vector<double> at;
  for (const GraphOp& p : withPictures.pictures()) at.push_back(p.x1);
  const std::vector<double> expected{freqToX(100), freqToX(2500), freqToX(3700), freqToX(4900), freqToX(6100),
                                     freqToX(7300)};
  EXPECT_EQ(at, expected);
  g.window.crvNum = false;
  RecordingCanvas noPictures;
  drawAnsiCurve(noPictures, g.tables, g.window, 0, symbols);
  EXPECT_TRUE(noPictures.pictures().empty());
}

TEST(CurveGraphDrawing, PointsWithoutValueOrFrequencyDrawNothing) {
  OneCurve g(1);  // 64 points
  for (int j = 0; j < 64; ++j) g.level(j, 70.0, pointFrequency(0, j));
  g.level(63, kMissingLevel, 8000);
  g.level(30, 70.0, 0);  // a present point without a frequency
  g.window.vsbGraph.value = 100;  // the window holds 40 to 100 dB
  RecordingCanvas canvas;
  drawAnsiCurve(canvas, g.tables, g.window, 0, {});
  const auto segments = canvas.lines(graphRgb(255, 0, 0));
  // 0..61 start segments; 29->30 and 30->31 fall out; 62 has no partner with a
  // value (63 missing, 64.. never written), so nothing is drawn for it.
  EXPECT_EQ(segments.size(), 60u);

  OneCurve allMissing;
  for (int j = 0; j < 80; ++j) allMissing.level(j, kMissingLevel, 100.0 * (j + 1));
  RecordingCanvas empty;
  drawAnsiCurve(empty, allMissing.tables, allMissing.window, 0, {});
  EXPECT_TRUE(empty.lines(graphRgb(255, 0, 0)).empty());
}

TEST(CurveGraphDrawing, ResponseGraphCountsPresentPointsForItsPictures) {
  testing::TempProgramFolder home;
  SetGlobalVariables();
  CurveTables tables;
  tables.redimCurves(12);
  tables.curveInfoTable.redim(12);
  tables.curveInfoTable.entry(1).field(13).code = 2;
  for (int j = 0; j < 80; ++j) tables.curveBuffer[0][static_cast<std::size_t>(j)] = {100.0 * (j + 1), 50.0};
  ResponseGraphModel window;
  for (auto& box : window.crLbl1) box = {"<Empty>", false, true, 0};
  window.crLbl1[0] = {"A", true, true, graphRgb(0, 0, 255)};
  window.vsbGraph.value = 60;  // 0 to 60 dB
  CurveSymbols symbols;
  symbols[0] = (home / "Num1.gif").string();
  std::ofstream(symbols[0]) << "GIF89a";
  RecordingCanvas canvas;
  ASSERT_TRUE(drawCurve(canvas, tables, window, 0, false, symbols));
  std::vector<int> at;
  for (const GraphOp& p : canvas.pictures()) at.push_back(static_cast<int>(std::lround(std::pow(10, p.x1 / 500) * 200)));
  EXPECT_EQ(at, (std::vector<int>{100, 200, 800, 1600, 2400, 3200, 4000, 4800, 5600, 6400, 7200}));
}

// A curve running out of the 60 dB window: inside it is drawn as it is;
// beyond it nothing is drawn, not along the frame either; each level beyond
// has an arrow on the edge at its own frequency, none stands where the line
// crosses the edge; a number stands only on a point the window shows.
TEST(CurveGraphDrawing, ALevelBeyondTheWindowIsMarkedOnItsEdgeNeverDrawnOnIt) {
  testing::TempProgramFolder home;
  OneCurve g(2);
  // 50 dB, up to 90 dB (above the 20 to 80 dB window) and down again, half
  // an octave and more apart.
  const double levels[] = {50, 70, 90, 90, 70, 50};
  double f[6] = {1000};
  for (int j = 1; j < 6; ++j) f[j] = f[j - 1] * 1.5;
  for (int j = 0; j < 80; ++j) g.level(j, j < 6 ? std::optional<double>(levels[j]) : std::nullopt, j < 6 ? f[j] : 8000.0);
  g.window.vsbGraph.value = 80;
  g.window.crvNum = true;
  CurveSymbols symbols;
  symbols[0] = (home / "Num1.gif").string();
  std::ofstream(symbols[0]) << "GIF89a";
  RecordingCanvas canvas;
  drawAnsiCurve(canvas, g.tables, g.window, 0, symbols);
  const auto lines = canvas.lines(graphRgb(255, 0, 0));
  ASSERT_FALSE(lines.empty());
  for (const GraphOp& l : lines) {
    EXPECT_LE(std::max(l.y1, l.y2), 80) << "a line above the window";
    EXPECT_FALSE(l.y1 == 80 && l.y2 == 80 && l.x1 != l.x2) << "a line along the window's top";
  }
  // The two 90 dB levels, each at its frequency.
  const auto marks = testing::beyondOpsOf(canvas);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_DOUBLE_EQ(marks[0].x1, freqToX(static_cast<float>(f[2])));
  EXPECT_DOUBLE_EQ(marks[1].x1, freqToX(static_cast<float>(f[3])));
  for (const GraphOp& m : marks) {
    EXPECT_EQ(m.y1, 80);
    EXPECT_FALSE(m.pastLowY) << "the levels lie past the top, the larger level";
    EXPECT_EQ(m.colour, graphRgb(255, 0, 0));
  }
  // Numbers at points 0 and 12, ... of position 0: point 0 (50 dB) only.
  ASSERT_EQ(canvas.pictures().size(), 1u);
  EXPECT_EQ(canvas.pictures()[0].y1, 50);
}

// A response curve measured every 100 Hz lies above the window from 4 kHz
// up: one arrow every 24th of the graph along that stretch, each at one of
// its levels, none at 3.9 kHz where its line crosses the edge.
TEST(CurveGraphDrawing, ACloseCurveBeyondIsMarkedAlongItsStretchAtItsLevels) {
  OneCurve g(2);
  for (int j = 0; j < 80; ++j) g.level(j, j >= 39 ? 100.0 : 60.0, 100.0 * (j + 1));
  g.window.vsbGraph.value = 80;
  RecordingCanvas canvas;
  drawAnsiCurve(canvas, g.tables, g.window, 0, {});
  const auto marks = testing::beyondOpsOf(canvas);
  ASSERT_GE(marks.size(), 3u);
  double last = -1e9;
  for (const GraphOp& m : marks) {
    bool atALevel = false;
    for (int j = 39; j < 80; ++j) atALevel = atALevel || m.x1 == freqToX(100.0f * static_cast<float>(j + 1));
    EXPECT_TRUE(atALevel) << "an arrow at x " << m.x1 << " where no level lies";
    EXPECT_GE(m.x1 - last, 799.0 / 24) << "arrows closer than a 24th of the graph";
    last = m.x1;
  }
  EXPECT_DOUBLE_EQ(marks.front().x1, freqToX(4000));
}

// An 80-point curve's 100 Hz point lies left of the axis (200 Hz at its
// left edge): below the window there, it gives no arrow, which the picture
// would show on the left edge as if the curve at 200 Hz lay below.
TEST(CurveGraphDrawing, WhatLiesLeftOfTheAxisGivesNoBeyondMark) {
  OneCurve g(2);
  for (int j = 0; j < 80; ++j) g.level(j, j == 0 ? 50.0 : 70.0, 100.0 * (j + 1));
  g.window.vsbGraph.value = 120;  // 60 to 120 dB
  RecordingCanvas canvas;
  drawAnsiCurve(canvas, g.tables, g.window, 0, {});
  EXPECT_TRUE(testing::beyondOpsOf(canvas).empty());
  const auto lines = canvas.lines(graphRgb(255, 0, 0));
  ASSERT_FALSE(lines.empty());
  double leftmost = 1e9;
  for (const GraphOp& l : lines) leftmost = std::min({leftmost, l.x1, l.x2});
  EXPECT_DOUBLE_EQ(leftmost, 0);
}

TEST(CurveGraphRange, LiveRangeFollowsOnlyTheNewestShownCurve) {
  SetGlobalVariables();
  graphEventFlags() = GraphEventFlags{};
  CurveTables tables;
  tables.redimCurves(12);
  tables.curveInfoTable.redim(12);
  tables.curveBuffer[0][0] = {1000.0, 120.0};
  tables.curveBuffer[1][0] = {1000.0, 64.5};
  ResponseGraphModel window;
  for (auto& box : window.crLbl1) box = {"<Empty>", false, true, 0};
  window.crLbl1[0] = {"A", true, true, 0};
  window.crLbl1[1] = {"B", false, true, 0};
  window.usedSlotCount = 2;
  window.vsbGraph = {50, -10, 50, false};
  RecordingCanvas canvas;
  SetRange3_OnLine(canvas, tables, window);  // the newest slot is not shown: nothing changes
  EXPECT_EQ(window.vsbGraph.value, 50);
  EXPECT_TRUE(window.vsbGraph.enabled);
  EXPECT_FALSE(graphEventFlags().curveReadInProgress);
  EXPECT_TRUE(canvas.ops().empty());

  window.crLbl1[1].ticked = true;
  SetRange3_OnLine(canvas, tables, window);
  EXPECT_EQ(window.vsbGraph.min, 70);
  EXPECT_EQ(window.vsbGraph.max, 50);
  EXPECT_EQ(window.lblY[6], "70");

  graphEventFlags().suppressControlEvents = false;
  SetRange3(canvas, tables, window);  // every shown slot
  EXPECT_EQ(window.vsbGraph.min, 130);
  EXPECT_EQ(window.vsbGraph.value, 130);
  EXPECT_FALSE(graphEventFlags().suppressControlEvents);
}

}  // namespace
}  // namespace orvalis
