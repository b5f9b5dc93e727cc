// The beyond marks a drawer put on a recording canvas, read as the tests of
// the drawers read its lines and pictures.
#pragma once

#include <vector>

#include "shell/graph/GraphCanvas.h"

namespace orvalis::testing {

// The beyond marks drawn since the canvas' last clear, in order.
inline std::vector<GraphOp> beyondOpsOf(const RecordingCanvas& canvas) {
  std::vector<GraphOp> marks;
  for (const GraphOp& op : canvas.sinceLastClear())
    if (op.kind == GraphOp::Kind::Beyond) marks.push_back(op);
  return marks;
}

}  // namespace orvalis::testing
