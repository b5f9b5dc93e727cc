// What the capture, the grid routines and the curve graph write into the
// coupler-test windows, held in plain C++ so that savers, reports and tests
// read the same values the operator sees. The windows show these models; a
// control is found by its given name (`HHfa`, `Label2(9)`, `Grid4`).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/helpers/GridModel.h"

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

// Layout of a flexible grid that the model itself does not keep.
struct GridLayout {
  std::vector<int> columnWidths;   // twips
  std::vector<int> columnAlignment;
  bool mergeHeadingRow = false;
  bool doubleHeightHeading = false;
};

// The input/output graph (`IOGraph`): points 1 to 9 with or without a value.
struct IOGraphModel {
  int dataReset = 0;
  int thisSet = 0;
  int thisPoint = 0;
  std::map<int, double> graphData;
  double yAxisMax = 0;
  double yAxisMin = 0;
  int yAxisTicks = 0;
  int drawMode = 0;
};

// The coupler-test window (`ujoansi2`, and `FrmAnsi92` for its graph).
struct CouplerTestWindowModel {
  std::string caption;
  std::map<std::string, std::string> boxes;       // text boxes by name: HTType, HHfa, ...
  std::map<std::string, bool> visible;           // visibility of named controls: Grid1, HHfa, Label2(52) ...
  std::map<int, std::string> label2;             // Label2(i) captions
  std::array<CurveCheckBox, 5> chkCurve{{{"  Curve - 1"}, {"  Curve - 2"}, {"  Curve - 3"}, {"  Curve - 4"},
                                         {"  Curve - 5"}}};
  bool crvNum = true;
  GraphScrollBar vsbGraph;
  LevelLabels lblY;
  GridModel grid1{2, 2, 1, 0};  // frequency range
  GridModel grid2{4, 3, 1, 0};  // distortion
  GridModel grid5{1, 3, 0, 0};  // averaging frequencies
  IOGraphModel ioGraph;
};

// An item of a curve list (`List2`): the text and the curve number.
struct CurveListItem {
  std::string text;
  int curveNumber = 0;
};

// The test-data window (`ujoremhit`), and the curve parts of the response window.
struct TestDataWindowModel {
  std::string caption;
  std::vector<CurveListItem> list2;
  GridModel grid1{13, 23, 1, 1};  // curve parameters
  GridModel grid3{10, 2, 1, 0};   // input/output
  GridModel grid4{82, 10, 2, 0};  // curve data
  GridModel grid6{18, 10, 2, 0};  // distortion
  GridLayout grid1Layout, grid3Layout, grid4Layout, grid6Layout;
  std::array<std::string, 22> cprm1;
  bool label3Visible = true;
};

}  // namespace orvalis
