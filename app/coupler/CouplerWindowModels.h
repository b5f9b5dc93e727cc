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

#include "shell/graph/GraphModels.h"
#include "shell/helpers/GridModel.h"

namespace orvalis {

// Layout of a flexible grid that the model itself does not keep.
struct GridLayout {
  std::vector<int> columnWidths;   // twips
  std::vector<int> columnAlignment;
  bool mergeHeadingRow = false;
  bool doubleHeightHeading = false;
};

// The coupler-test window (`ujoansi2`, and `FrmAnsi92` for its graph).
struct CouplerTestWindowModel : AnsiGraphModel {
  std::string caption;
  std::map<std::string, std::string> boxes;       // text boxes by name: HTType, HHfa, ...
  std::map<std::string, bool> visible;           // visibility of named controls: Grid1, HHfa, Label2(52) ...
  std::map<int, std::string> label2;             // Label2(i) captions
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
  int list2Index = -1;  // the selected item of List2; -1 for none
  GridModel grid1{13, 23, 1, 1};  // curve parameters
  GridModel grid3{10, 2, 1, 0};   // input/output
  GridModel grid4{82, 10, 2, 0};  // curve data
  GridModel grid6{18, 10, 2, 0};  // distortion
  GridLayout grid1Layout, grid3Layout, grid4Layout, grid6Layout;
  std::array<std::string, 22> cprm1;
  bool label3Visible = true;
};

// Window II of an ANSI S3.22-1996 test (`Ansi96_2`): attack and release times
// at five frequencies and the five input/output curves on two graphs. The
// model outlives the window, so closing the window loses no value.
inline constexpr int ansi96IOCurveCount = 5;
struct Ansi96WindowModel {
  std::string caption = "Orvalis - Ansi S3.22 - 1996 Test: Window II";
  GridModel grid1{7, 3, 2, 1};  // attack and release times
  GridModel grid2{1, 3, 0, 1};  // the "MAX:" row, its caption the row's heading
  // Curve boxes chkCurve(0) to (4), all ticked at design.
  std::array<bool, ansi96IOCurveCount> chkCurve{true, true, true, true, true};
  IOGraphModel ioGraph1;  // curves 1 to 3 (250, 500, 1000 Hz)
  IOGraphModel ioGraph2;  // curves 4 and 5 (2000, 4000 Hz)

  Ansi96WindowModel() {
    static const char* const frequencies[5] = {" 250 ", " 500 ", " 1000 ", " 2000 ", " 4000 "};
    grid1.setTextMatrix(0, 0, "FREQ");
    for (int r = grid1.fixedRows(); r < grid1.rows(); ++r)
      grid1.setTextMatrix(r, 0, frequencies[r - grid1.fixedRows()]);
    grid2.setTextMatrix(0, 0, "MAX:");
    grid1.setTextMatrix(0, 1, "ATTACK");
    grid1.setTextMatrix(0, 2, "RELEASE");
    grid1.setTextMatrix(1, 0, "(Hz)");
    grid1.setTextMatrix(1, 1, "(MSec)");
    grid1.setTextMatrix(1, 2, "(MSec)");
  }
};

}  // namespace orvalis
