// The plain models of the graph controls that several windows carry: the
// curve check boxes, the graph's scroll bar and level labels, the graph of a
// coupler-test window (five curve positions) and the input/output graph.
// Graph routines and savers read these; the Qt widgets only show them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace orvalis {

// One of the curve check boxes (`chkCurve`, `CrLbl1`). A caption that begins
// with a blank marks a position without a curve.
struct CurveCheckBox {
  std::string caption;
  bool ticked = false;
  bool visible = true;
  std::int32_t foreColour = 0;  // red + 256 green + 65536 blue
};

// The graph's vertical scroll bar: Min is the highest graph top, Max the lowest.
struct GraphScrollBar {
  int min = 40;
  int max = -30;
  int value = 40;
  bool enabled = true;
};

// The level labels beside a graph (`LblY` 0 to 6).
using LevelLabels = std::array<std::string, 7>;

// The curve graph of a coupler-test window: five curve positions with their
// boxes (`chkCurve`), the curve-number box (`CrvNum`), the scroll bar
// (`vsbGraph`) and the level labels (`LblY`).
struct AnsiGraphModel {
  std::array<CurveCheckBox, 5> chkCurve{{{"  Curve - 1"}, {"  Curve - 2"}, {"  Curve - 3"}, {"  Curve - 4"},
                                         {"  Curve - 5"}}};
  bool crvNum = true;
  GraphScrollBar vsbGraph;
  LevelLabels lblY;
};

// The input/output graph (`IOGraph`): points 1 to 9 with or without a value.
// Set 1 is `graphData`; a graph with more curves keeps sets 2, 3, ... in
// `moreSets`, each of nine points and drawn in its colour of `setColours`.
struct IOGraphModel {
  int dataReset = 0;
  int thisSet = 0;
  int thisPoint = 0;
  std::map<int, double> graphData;
  std::map<int, std::map<int, double>> moreSets;
  std::map<int, std::int32_t> setColours;  // by set number; the default blue otherwise

  std::map<int, double>& set(int n) { return n <= 1 ? graphData : moreSets[n]; }
  // Empties every data set (the axis stays).
  void resetData() {
    graphData.clear();
    moreSets.clear();
  }
  double yAxisMax = 0;
  double yAxisMin = 0;
  int yAxisTicks = 0;
  int drawMode = 0;
};

// Flags that keep window handlers out of code that is changing graph
// controls or reading curves.
struct GraphEventFlags {
  bool suppressControlEvents = false;
  bool curveReadInProgress = false;
};
GraphEventFlags& graphEventFlags();

// Keeps the window handlers out for a scope while code sets graph controls
// itself (ticks a curve box, moves the scroll bar, fills the screen), and
// puts back what the flag held.
class QuietGraphControls {
 public:
  QuietGraphControls() : saved_(graphEventFlags().suppressControlEvents) {
    graphEventFlags().suppressControlEvents = true;
  }
  ~QuietGraphControls() { graphEventFlags().suppressControlEvents = saved_; }
  QuietGraphControls(const QuietGraphControls&) = delete;
  QuietGraphControls& operator=(const QuietGraphControls&) = delete;

 private:
  bool saved_;
};

}  // namespace orvalis
