// The input/output graph's drawing from its model.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "shell/graph/IOGraph.h"
#include "support/CanvasMarks.h"

namespace orvalis {
namespace {

std::vector<std::array<double, 4>> curveLines(const RecordingCanvas& canvas) {
  std::vector<std::array<double, 4>> lines;
  for (const GraphOp& op : canvas.lines(ioCurveColour)) lines.push_back({op.x1, op.y1, op.x2, op.y2});
  return lines;
}

TEST(IOGraph, NeighbouringPointsAreJoinedAndAGapStaysOpen) {
  IOGraphModel model;
  model.yAxisMax = 90;
  model.yAxisMin = 40;
  model.yAxisTicks = 5;
  model.graphData = {{1, 60}, {2, 65}, {4, 75}, {5, 80}, {7, 85}};
  RecordingCanvas canvas;
  drawIOGraph(canvas, model);
  EXPECT_EQ(curveLines(canvas), (std::vector<std::array<double, 4>>{
                                    {1, 60, 2, 65}, {4, 75, 5, 80}, {6.875, 85, 7.125, 85}}));
  // Four level lines between five divisions, nine input lines, and the two axes.
  EXPECT_EQ(canvas.lines(gridGrey).size(), 4u + 9u);
  EXPECT_EQ(canvas.lines(frameBlack).size(), 2u);
  ASSERT_FALSE(canvas.ops().empty());
  EXPECT_EQ(canvas.ops()[1].kind, GraphOp::Kind::Scale);
  EXPECT_EQ(canvas.ops()[1].y1, 90);
  EXPECT_EQ(canvas.ops()[1].y2, 40);
}

// An output under the axis (35 dB on a 40 to 90 dB axis) is not drawn on
// the frame as if it read 40: its arrow stands on the floor at its own
// point, and the curve comes in through the floor where its line crosses
// 40 dB with no mark there; a lone point under it is its arrow alone.
TEST(IOGraph, AnOutputBeyondTheAxisIsMarkedAtItsOwnPoint) {
  IOGraphModel model;
  model.yAxisMax = 90;
  model.yAxisMin = 40;
  model.yAxisTicks = 5;
  model.graphData = {{1, 35}, {2, 45}, {3, 55}, {5, 20}};
  RecordingCanvas canvas;
  drawIOGraph(canvas, model);
  EXPECT_EQ(curveLines(canvas), (std::vector<std::array<double, 4>>{{1.5, 40, 2, 45}, {2, 45, 3, 55}}));
  const auto marks = testing::beyondOpsOf(canvas);
  ASSERT_EQ(marks.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(marks[i].x1, i == 0 ? 1 : 5);
    EXPECT_EQ(marks[i].y1, 40);
    EXPECT_TRUE(marks[i].pastLowY);
  }
}

TEST(IOGraph, AModelWithoutARangeDrawsTheEmptyFrame) {
  IOGraphModel model;
  model.graphData = {{1, 60}};
  RecordingCanvas canvas;
  drawIOGraph(canvas, model);
  EXPECT_TRUE(curveLines(canvas).empty());
  EXPECT_EQ(canvas.lines(frameBlack).size(), 2u);
}

}  // namespace
}  // namespace orvalis
