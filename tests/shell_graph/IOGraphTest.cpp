// The input/output graph's drawing from its model.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "shell/graph/IOGraph.h"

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
