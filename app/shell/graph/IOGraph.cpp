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
  // Each output shown where it was measured, as every framed graph shows
  // its levels: one beyond the axis is marked at its own input, never held
  // on the frame as if it were the axis' end, and nothing marks where a
  // line crosses the frame.
  auto drawSet = [&](const std::map<int, double>& data, GraphColour colour) {
    LevelsThroughWindow drawn(top, bottom, canvasLines(canvas, colour), canvasBeyondMarks(canvas, colour),
                              levelMarkGap(ioGraphPoints));
    // Only neighbouring points are joined; a point without a value leaves a gap.
    for (auto it = data.begin(); it != data.end(); ++it) {
      auto next = std::next(it);
      if (next == data.end()) break;
      if (next->first == it->first + 1) drawn.join(it->first, it->second, next->first, next->second);
    }
    for (const auto& [point, value] : data) {
      if (!drawn.level(point, value)) continue;
      // A lone point still shows, as a short mark.
      const bool joined = data.count(point - 1) || data.count(point + 1);
      if (!joined) drawn.join(point - 0.125, value, point + 0.125, value);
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
