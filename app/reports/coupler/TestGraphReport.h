// The graph block of the test data report: the frequency-response frame with
// its grid, the open test's ticked curves and their legend, the tables beside
// the frame by test kind, and under it the input/output graphs of the
// ANSI-type tests. It draws in a scale 2000 units high with square units.
#pragma once

#include <cstdint>

#include "print/Printer.h"
#include "reports/coupler/CouplerReportView.h"

namespace orvalis::reports {

struct TestGraphLayout {
  double pageWidth = 0;  // W
  int top = 40;          // V: the window graph's top level
  double frameLeft = 0, frameRight = 0, frameTop = 0, frameBottom = 0;
  int bottomLevel() const { return top - 60; }
  double graphX(double frequency) const;
  // A level beyond the window lies beyond the frame: the curve's drawing
  // clips it there and marks it, so the scale itself never holds it in.
  double graphY(double level) const;
};

struct IOGraphLayout {
  double top = 0, bottom = 0;
  double side = 500;  // each graph's width and height: 50 dB either way
  double left1 = 0, right1 = 0, left2 = 0, right2 = 0;
};

// The slot count of the graph for a test kind (3, 5 or 12).
int graphSlotCount(std::int32_t testState);
// The output axis top for a maximum output: rounded up to a multiple of 10.
double ioAxisTop(double maximum);

// Prints the whole graph block from `start` down; shows its own error boxes.
// Returns the layout it used.
TestGraphLayout PrnGraphII_1(CouplerReportView& view, print::Printer& printer, double start);

}  // namespace orvalis::reports
