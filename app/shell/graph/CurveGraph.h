// The shared curve graph: level in dB over a logarithmic frequency axis, a
// window 60 dB high whose upper edge (the graph top) is the scroll bar's
// value. The coupler-test windows show up to five curves, the response window
// twelve slots, and its live form the newest curve read. Drawing goes through
// a GraphCanvas; the range rule sets the scroll bar from the curves shown.
#pragma once

#include <array>
#include <string>

#include "shell/graph/CurveTables.h"
#include "shell/graph/GraphModels.h"
#include "shell/graph/GraphCanvas.h"

namespace orvalis {

// The abscissa of a curve point: 500 units per decade, 200 Hz at 0.
double freqToX(float frequency);

// The numbered pictures of curve positions and slots (index 0 is picture 1).
using CurveSymbols = std::array<std::string, 12>;
const CurveSymbols& curveSymbols();

// The graph of the response curves window (`ujohit2`): twelve slot boxes.
struct ResponseGraphModel {
  std::array<CurveCheckBox, 12> crLbl1;
  bool crvNum = true;
  GraphScrollBar vsbGraph;
  LevelLabels lblY;
  bool connectedLive = false;
  int usedSlotCount = 1;
};

// ---- drawing ----------------------------------------------------------------

// Curve position 0 to 4 of a coupler-test window.
void drawAnsiCurve(GraphCanvas& canvas, const CurveTables& tables, const AnsiGraphModel& window, int position,
                   const CurveSymbols& symbols = curveSymbols());
// Slot 0 to 11 of the response window; false when a failure stopped it (the
// operator has been told).
bool drawCurve(GraphCanvas& canvas, const CurveTables& tables, const ResponseGraphModel& window, int slot,
               bool symbolsOff, const CurveSymbols& symbols = curveSymbols());

void drawAnsiGraph(GraphCanvas& canvas, const CurveTables& tables, const AnsiGraphModel& window);
void drawResponseGraph(GraphCanvas& canvas, const CurveTables& tables, const ResponseGraphModel& window);
void drawOnlineGraphGrid(GraphCanvas& canvas, const ResponseGraphModel& window);
void redrawOnlineGraph(GraphCanvas& canvas, const CurveTables& tables, const ResponseGraphModel& window);

inline constexpr int kAnsiGraphWidth = 799;

// ---- labels and range ----------------------------------------------------------

// Label i shows T - 60 + 10 i.
void setLevelLabels(LevelLabels& labels, int top);
void SetAnsiGraphYLabels(GraphCanvas& canvas, const CurveTables& tables, AnsiGraphModel& window);
void SetRespGraphYLabels(GraphCanvas& canvas, const CurveTables& tables, ResponseGraphModel& window);

// The coupler-test window's scroll handler: the value goes to the nearest
// multiple of 10, then labels and redraw.
void ansiGraphScrolled(GraphCanvas& canvas, const CurveTables& tables, AnsiGraphModel& window);

// Highest and lowest graph top for the levels of the given curves (from 0).
struct GraphRange {
  int highestTop = 40;
  int lowestTop = -30;
  bool anyLevel = false;
};
GraphRange graphRangeOf(const CurveBuffer& buffer, const std::vector<int>& curves);

void SetRange3_1(GraphCanvas& canvas, const CurveTables& tables, AnsiGraphModel& window);
// The range rule of SetRange3_1 on the window's model alone (scroll bar and
// level labels, no drawing): what opening a stored test sets, so that every
// view of the test, the printed graph included, starts on its curves
// whether or not the window has drawn them yet.
void setAnsiGraphRange(const CurveTables& tables, AnsiGraphModel& window);
void SetRange3(GraphCanvas& canvas, const CurveTables& tables, ResponseGraphModel& window);
void SetRange3_OnLine(GraphCanvas& canvas, const CurveTables& tables, ResponseGraphModel& window);

}  // namespace orvalis
