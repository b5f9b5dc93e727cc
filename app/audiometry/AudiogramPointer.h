// What the pointer leaves on an audiogram: the dotted crosshair that follows
// it, snapped to an audiogram frequency and a 5 dB step, and the bursts of
// circles that mark a tone being presented at a press. Both draw straight
// onto the ear's picture, over the curves, until the next redraw.
#pragma once

#include <cstdint>
#include <functional>

#include "shell/graph/GraphCanvas.h"

namespace orvalis::audiometry {

// Where an ear's crosshair was last drawn (x in the picture's units, level in
// dB HL); 0 and 0 before the first one.
struct Crosshair {
  std::int32_t x = 0;
  std::int32_t level = 0;
};

// The crosshair of an ear (1 right, 2 left) at a snapped frequency and level:
// the previous one overdrawn in the grid's grey (white with the grid off),
// the new one dotted red, then the frame's left edge and the 0 dB line again.
// No vertical line at 125 Hz (nor, on the right ear, at 16000 Hz) and no
// horizontal one at -20, 0 or 120 dB, where the frame and the 0 dB line lie.
void drawPointerCrosshair(GraphCanvas& canvas, int ear, Crosshair& cross, std::int32_t frequency,
                          std::int32_t level, bool gridOn);

// The colour of one circle of a burst from two fresh random numbers in
// [0, 1): reds on the right ear, blues on the left.
GraphColour pressCircleColour(int ear, double r1, double r2);

// One pass of the press loop: nine circles centred on the stimulus point, of
// radius 0, 10, ..., 80 in the picture's x units, each in a fresh colour from
// `random` and followed by `afterCircle` (the loop's short pause). The
// pictures are square, so a radius in x units spans 140/3175 as many dB.
void drawPressBurst(GraphCanvas& canvas, int ear, double x, double level, const std::function<double()>& random,
                    const std::function<void()>& afterCircle);

}  // namespace orvalis::audiometry
