#include "shell/graph/IOGraph.h"

#include <iterator>

namespace orvalis {

void drawIOGraph(GraphCanvas& canvas, const IOGraphModel& graph) {
  canvas.clear();
  const bool ranged = graph.yAxisMax > graph.yAxisMin;
  const double top = ranged ? graph.yAxisMax : 1;
  const double bottom = ranged ? graph.yAxisMin : 0;
  // Half a point of room on either side, so the first and last points do not sit on the frame.
  canvas.setScale(0.5, top, ioGraphPoints + 0.5, bottom);
  canvas.setPenWidth(1);
  canvas.setDotted(true);
  const int ticks = ranged && graph.yAxisTicks > 0 ? graph.yAxisTicks : 0;
  for (int t = 1; t < ticks; ++t) {
    const double y = bottom + (top - bottom) * t / ticks;
    canvas.line(0.5, y, ioGraphPoints + 0.5, y, gridGrey);
  }
  for (int p = 1; p <= ioGraphPoints; ++p) canvas.line(p, top, p, bottom, gridGrey);
  canvas.setDotted(false);
  canvas.line(0.5, top, 0.5, bottom, frameBlack);
  canvas.line(0.5, bottom, ioGraphPoints + 0.5, bottom, frameBlack);
  if (!ranged) return;
  canvas.setPenWidth(2);
  // An output beyond the axis is marked where the curve leaves it, never
  // held on the frame as if it were the axis' end.
  auto drawSet = [&](const std::map<int, double>& data, GraphColour colour) {
    CurveThroughWindow drawn(top, bottom, canvasLines(canvas, colour), canvasBeyondMarks(canvas, colour), 0.5);
    for (auto it = data.begin(); it != data.end(); ++it) {
      auto next = std::next(it);
      if (next == data.end()) break;
      // Only neighbouring points are joined; a point without a value leaves a gap.
      if (next->first != it->first + 1) {
        drawn.breakPiece();
        continue;
      }
      drawn.segment(it->first, it->second, next->first, next->second);
    }
    drawn.breakPiece();
    // A lone point still shows, as a short mark.
    for (const auto& [point, value] : data) {
      const bool joined = data.count(point - 1) || data.count(point + 1);
      if (joined) continue;
      drawn.segment(point - 0.125, value, point + 0.125, value);
      drawn.breakPiece();
    }
  };
  auto colourOf = [&](int set) {
    auto it = graph.setColours.find(set);
    return it == graph.setColours.end() ? ioCurveColour : it->second;
  };
  drawSet(graph.graphData, colourOf(1));
  for (const auto& [set, data] : graph.moreSets) drawSet(data, colourOf(set));
  canvas.setPenWidth(1);
}

}  // namespace orvalis
