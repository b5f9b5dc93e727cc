// The input/output graph (`IOGraph`): output level over input level, one
// point per 5 dB of input from 50 dB (point 1) to 90 dB (point 9), drawn from
// the plain model that the capture and the openers fill. The axis runs from
// `yAxisMin` to `yAxisMax` with `yAxisTicks` divisions; a model without a
// range (no output level) draws the empty frame.
#pragma once

#include "shell/graph/GraphCanvas.h"
#include "shell/graph/GraphModels.h"

namespace orvalis {

inline constexpr int ioGraphPoints = 9;
inline constexpr GraphColour ioCurveColour = graphRgb(0, 0, 255);

void drawIOGraph(GraphCanvas& canvas, const IOGraphModel& graph);

}  // namespace orvalis
