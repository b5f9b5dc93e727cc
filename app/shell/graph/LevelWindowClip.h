// A curve segment as a graph with a level window shows it: the part of the
// line inside the window as it is, and what lies beyond the window's top or
// bottom held on that edge. A level outside the window is thus never lost and
// never drawn past the frame, and a line leaving the window meets the edge
// where the true line crosses it. Every graph and printed graph that holds
// its levels to a window draws its segments through this.
#pragma once

#include <vector>

namespace orvalis {

struct HeldSegment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The pieces of the line from (x1, y1) to (x2, y2), in order, on a picture
// whose window lies between y = `edgeA` and y = `edgeB` (either order). A
// line of no length comes back as one dot, held to the window.
std::vector<HeldSegment> segmentHeldToWindow(double x1, double y1, double x2, double y2, double edgeA, double edgeB);

// The same held also between x = `left` and x = `right`: what lies beyond a
// side is left out (a frequency or input past the axis has no place on it).
std::vector<HeldSegment> segmentHeldToBox(double x1, double y1, double x2, double y2, double left, double right,
                                          double edgeA, double edgeB);

// Whether y lies in the window (its edges included).
bool insideLevelWindow(double y, double edgeA, double edgeB);

}  // namespace orvalis
