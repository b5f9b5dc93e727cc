// What a graph widget's picture holds now: its user scale and the straight
// lines across it, by the level or x they stand at. The caption tests check
// each caption against the lines the graph really drew.
#pragma once

#include <QLabel>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/GraphCanvas.h"

namespace orvalis::testing {

struct DrawnGraph {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool scaled = false;
  std::vector<double> rows, columns;  // horizontal lines by level, vertical by x
};

// Lines of every colour, or of `only` (the grid's grey, leaving out curves
// and frame).
inline DrawnGraph drawnOn(const ui::CurveGraphWidget& graph, std::optional<GraphColour> only = std::nullopt) {
  DrawnGraph d;
  for (const GraphOp& op : graph.currentOps()) {
    if (op.kind == GraphOp::Kind::Scale) d = DrawnGraph{op.x1, op.y1, op.x2, op.y2, true, {}, {}};
    if (op.kind != GraphOp::Kind::Line || (only && op.colour != *only)) continue;
    if (op.y1 == op.y2) d.rows.push_back(op.y1);
    if (op.x1 == op.x2) d.columns.push_back(op.x1);
  }
  return d;
}

inline bool holds(const std::vector<double>& lines, double at) {
  return std::find(lines.begin(), lines.end(), at) != lines.end();
}

}  // namespace orvalis::testing
