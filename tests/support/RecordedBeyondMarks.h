// The beyond marks a graph drew on a recording canvas since it was last
// cleared, in order: the arrows that say a curve lies beyond the level
// window, read from the operations the canvas recorded.
#pragma once

#include <vector>

#include "shell/graph/GraphCanvas.h"

namespace orvalis::testing {

inline std::vector<GraphOp> beyondMarksOf(const RecordingCanvas& canvas) {
  std::vector<GraphOp> marks;
  for (const GraphOp& op : canvas.sinceLastClear())
    if (op.kind == GraphOp::Kind::Beyond) marks.push_back(op);
  return marks;
}

}  // namespace orvalis::testing
