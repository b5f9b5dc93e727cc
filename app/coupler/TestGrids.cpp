/*
 * Prepares the window models of a coupler test: grid sizes and headings, curve parameter rows, the
 * input/output graph, the lines of the graph frame and the panel captions. The layout routine
 * comes before the fill routines, because it sets the columns they write to and gives the curve
 * tables their slots. It stops at its first failure and reports it, while the fill routines drop a
 * failing step and carry on. The graph is derived from the text in the input/output grid, so it
 * shows what that grid holds at the time of the call.
 */
#include "coupler/TestGrids.h"

#include <cmath>
#include <exception>
#include <functional>

#include "shell/FrequencyAxis.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/ErrorBox.h"

namespace orvalis {

namespace {

constexpr int alignLeftBottom = 2;
constexpr int alignCentre = 4;

// The layout and fill routines skip a statement that fails and go on.
void skipping(const std::function<void()>& statement) {
  // Whatever the statement changed before it failed stays changed, and the caller is not told, so
  // each call should wrap only steps that may be lost together.
  try {
    statement();
  } catch (const std::exception&) {
  }
}

// Heading p goes into both columns of its pair, 2p and 2p + 1, so heading 1 fills columns 2 and 3.
// The column count must be set beforehand.
void pairHeadings(GridModel& grid, int row, const std::vector<std::string>& headings) {
  for (std::size_t p = 0; p < headings.size(); ++p) {
    grid.setTextMatrix(row, static_cast<int>(2 * p), headings[p]);
    grid.setTextMatrix(row, static_cast<int>(2 * p + 1), headings[p]);
  }
}

void curveDataGrid(GridModel& grid, GridLayout& layout, const char* valueHeading) {
  grid.setCols(10);
  // Leaves at least one row below the two heading rows; a grid that already has more rows keeps
  // them.
  if (grid.rows() < 3) grid.setRows(3);
  grid.setFixedRows(2);
  grid.setFixedCols(0);
  pairHeadings(grid, 0, {"Curve - 1", "Curve - 2", "Curve - 3", "Curve - 4", "Curve - 5"});
  for (int col = 0; col < 10; ++col) grid.setTextMatrix(1, col, col % 2 == 0 ? "Freq.(Hz)" : valueHeading);
  layout.columnWidths.assign(10, 880);
  layout.columnAlignment.assign(10, alignLeftBottom);
  layout.mergeHeadingRow = true;
  layout.doubleHeightHeading = true;
}

}  // namespace

int curveSlotsFor(std::int32_t testState) {
  switch (testState) {
    case testStateAnsi87:
    case testStateAcic: return 2;
    case testStateAnsi92: return 5;
    case testStateAnsi96: return 6;
    case testStateIec:
    case testStateJis: return 3;
    default: return 0;
  }
}

void FLoad1ujoremhit(TestDataWindowModel& w, CurveTables& tables, std::int32_t testState) {
  try {
    if (testState == testStateAnsi87 || testState == testStateAcic || testState == testStateIec ||
        testState == testStateJis)
      w.label3Visible = true;
    else if (testState == testStateAnsi92)
      w.label3Visible = false;
    // A test kind without slots leaves the curve tables as they are.
    if (const int slots = curveSlotsFor(testState); slots > 0) {
      tables.redimCurves(slots);
      tables.distortionBuffer.assign(static_cast<std::size_t>(slots), DistortionPoints{});
    }

    w.grid3.setCols(2);
    w.grid3.setRows(10);
    w.grid3.setFixedRows(1);
    w.grid3.setFixedCols(0);
    w.grid3.setTextMatrix(0, 0, "In(dBSPL)");
    w.grid3.setTextMatrix(0, 1, "Out (dBSPL)");
    w.grid3Layout.columnWidths.assign(2, 1968);
    w.grid3Layout.columnAlignment.assign(2, alignLeftBottom);
    w.grid3Layout.mergeHeadingRow = true;

    // Column 0 names the curve and columns 1 to 22 hold the fields, so field k sits in column k.
    if (w.grid1.cols() < 23) w.grid1.setCols(23);
    for (int k = 1; k <= 22; ++k) w.grid1.setTextMatrix(0, k, "Curve Prm." + std::to_string(k));
    w.grid1Layout.columnWidths.assign(23, 1500);
    w.grid1Layout.columnWidths[0] = 1000;
    w.grid1Layout.columnAlignment.assign(23, alignCentre);
    w.grid1Layout.columnAlignment[0] = alignLeftBottom;

    curveDataGrid(w.grid4, w.grid4Layout, " (dB)");
    curveDataGrid(w.grid6, w.grid6Layout, "(%)");

    // Runs after the general layout because it overrides it: 10 rows become 11 and the heading
    // rows 2, which still leaves nine rows for readings. The 12 columns are six input/output
    // pairs.
    if (testState == testStateAnsi96) {
      w.grid3.setRows(w.grid3.rows() + 1);
      w.grid3.setCols(12);
      w.grid3.setFixedRows(2);
      w.grid3Layout.columnWidths.assign(12, 880);
      w.grid3Layout.columnAlignment.assign(12, alignLeftBottom);
      pairHeadings(w.grid3, 0, {"I/O Curve", "I/O 250 Hz", "I/O 500 Hz", "I/O 1000 Hz", "I/O 2000 Hz", "I/O 4000 Hz"});
      for (int col = 0; col < 12; ++col) w.grid3.setTextMatrix(1, col, col % 2 == 0 ? "In (dB)" : "Out (dB)");
    }
  } catch (const std::exception& e) {
    const ErrorInfo info = ErrorInfo::from(e);
    messageBox("FLoad1ujoremhit_Error: " + info.description + ". " + std::to_string(info.number), BoxButtons::OK);
  }
}

void writeCurveHeaderRow(std::int16_t c, TestDataWindowModel& w, const CurveInfoTable& table) {
  skipping([&] { w.grid1.setTextMatrix(c, 0, "Curve - " + std::to_string(c)); });
  // Fields count from 1 but the boxes from 0. A field without text empties its box yet leaves the
  // grid cell as it was. The two writes are skipped separately, so a failing one does not cost the
  // other.
  for (int k = 1; k <= curveInfoFields; ++k) {
    skipping([&] {
      const std::optional<std::string>& text = table.entry(c).field(k).text;
      w.cprm1[static_cast<std::size_t>(k - 1)] = text.value_or(std::string());
    });
    skipping([&] {
      const std::optional<std::string>& text = table.entry(c).field(k).text;
      if (text) w.grid1.setTextMatrix(c, k, *text);
    });
  }
}

void writeCurveParamGrid(std::int16_t selected, TestDataWindowModel& w, const CurveInfoTable& table,
                         std::int16_t limit) {
  int last = table.lastCurve();
  if (limit > 0 && limit < last) last = limit;
  for (int c = 1; c <= last; ++c) {
    skipping([&] { w.grid1.setTextMatrix(c, 0, "Curve - " + std::to_string(c)); });
    for (int k = 1; k <= curveInfoFields; ++k) {
      skipping([&] {
        // With no curve selected, each pass overwrites the boxes, so the last curve's fields
        // remain. With one selected, each pass writes that same curve again.
        const int shown = selected > 0 ? selected : c;
        w.cprm1[static_cast<std::size_t>(k - 1)] = table.entry(shown).field(k).text.value_or(std::string());
      });
      skipping([&] {
        const std::optional<std::string>& text = table.entry(c).field(k).text;
        if (text) w.grid1.setTextMatrix(c, k, *text);
      });
    }
  }
}

void setupIOGraph(IOGraphModel& g, GridModel& grid) {
  skipping([&] {
    g.dataReset = 1;
    g.graphData.clear();
    g.thisSet = 1;
  });
  // Finds the highest output, taken to one decimal; a level whose formatted text does not read
  // back counts unrounded. Cells that are not numbers are passed over.
  double highest = 0;
  for (int row = grid.rows() - 1; row >= grid.fixedRows(); --row) {
    skipping([&] {
      if (const std::optional<double> v = parseNumber(grid.textMatrix(row, 1))) {
        const double rounded = parseNumber(formatNumber(*v, ".#")).value_or(*v);
        if (rounded > highest) highest = rounded;
      }
    });
  }
  if (highest > 0) {
    // The top is the next multiple of ten and the axis spans 50 below it: 112.3 gives 70 to 120. A
    // highest level of 43 would give 50, so the axis never starts below 0.
    double top = std::ceil(highest / 10.0) * 10.0;
    if (top < 50) top = 50;
    const double bottom = top - 50;
    g.yAxisMax = top;
    g.yAxisMin = bottom;
    g.yAxisTicks = 5;
    // Eleven rows are enough for nine readings under one or two heading rows.
    skipping([&] { grid.setRows(11); });
    // Only rows that hold an output are points: a row without one (as a
    // reopened test with fewer than nine points leaves) draws nothing, so the
    // curve never runs on flat with an earlier level.
    int p = 0;
    for (int i = 0; i < 9; ++i) {
      skipping([&] {
        const int row = grid.fixedRows() + i;
        if (const std::optional<double> input = parseNumber(grid.textMatrix(row, 0))) {
          // Inputs of 50 to 90 in steps of 5 map to points 1 to 9: 65 gives (65 - 45) / 5 = 4.
          // Inputs outside that range are held at the nearest end, and when two rows land on one
          // point the later output stands.
          p = static_cast<int>(roundToEvenWhole((*input - 45) / 5));
          p = p < 1 ? 1 : p > 9 ? 9 : p;
        } else {
          // A row without an input takes the point after the previous row's. After point 9 this
          // gives 10, which the check below keeps out of the graph.
          ++p;
        }
        g.thisPoint = p;
        const std::optional<double> output = parseNumber(grid.textMatrix(row, 1));
        // The level as measured: one beyond the axis is the graph's to mark.
        if (output && p <= 9) g.graphData[p] = *output;
      });
    }
  }
  // Also reached when no output is above zero; the points are then cleared and the axis keeps its
  // earlier range.
  g.drawMode = 2;
}

GraphFrame layoutAnsiGraphFrame(const GraphFrameInput& in) {
  GraphFrame f;
  const auto width = static_cast<std::int16_t>(std::lround(in.picWidth));
  for (int i = 0; i < 6; ++i) {
    skipping([&] {
      // Doubles from 250 at each step, reaching 8000 at i = 5.
      const auto freq = static_cast<std::int16_t>(250 << i);
      const double x = in.picLeft + xFromFreqLog200_8000(width, freq).value_or(0);
      f.line1X[static_cast<std::size_t>(i)] = x;
      f.lblXLeft[static_cast<std::size_t>(i)] = x - in.lblXWidth[static_cast<std::size_t>(i)] / 8;
    });
  }
  // The level lines lie a sixth of the height apart, with the outer two moved inside the picture.
  // For a top of 100 and a height of 1200 they run 105, 300, 500 and so on to 1290.
  const double h = in.picHeight / 12;
  f.line2Y[0] = in.picTop + 5;
  for (int i = 1; i <= 6; ++i) f.line2Y[static_cast<std::size_t>(i)] = in.picTop + 2 * i * h;
  f.line2Y[6] -= 10;
  return f;
}

void setupAnsi87Grids(CouplerTestWindowModel& w, std::int32_t testState) {
  // Only the wording of three captions depends on this, OSPL or SSPL; every other test kind gets
  // SSPL.
  const bool ansi96 = testState == testStateAnsi96;
  w.label2[1] = "Resp. Curve Gain ";
  w.label2[9] = ansi96 ? "HFA OSPL90-77" : "HFA SSPL90-77";
  w.label2[11] = "Telecoil";
  w.label2[39] = "SPA FOG";
  // The box beside it holds the source level of the full-on gain, which
  // the full-on gain's own box gives with its value: "FOG:" alone would
  // read the source level as the gain.
  w.label2[16] = kFogSourceCaption;
  w.label2[40] = "SPA Freqs.";
  w.visible["Label2(40)"] = true;
  for (const char* name : {"Label2(41)", "Label2(47)", "hRelease", "hAttack"}) w.visible[name] = true;
  w.visible["Label2(50)"] = false;
  w.visible["HRtg"] = false;
  w.label2[51] = "Response Limit";
  w.label2[52] = ansi96 ? "HFA OSPL90" : "HFA SSPL90";
  w.visible["Label2(52)"] = true;
  w.visible["HHfa"] = true;
  w.label2[53] = ansi96 ? "Max OSPL" : "Max SSPL";
  w.visible["Grid1"] = true;
  w.visible["Grid5"] = true;
}

void setupIecJisGrids(CouplerTestWindowModel& w, std::int32_t testState) {
  // Any state other than IEC is laid out as JIS. Several labels are reused with another meaning,
  // so a caption and the visibility of the box beside it must change together.
  const bool iec = testState == testStateIec;
  w.label2[1] = "RTG Measured ";
  w.label2[9] = "OSPL90 @ Ref. Freq.";
  w.label2[11] = iec ? "Dist. Value" : "Resp Limit ";
  w.label2[39] = "Tot.Hrm.Dist.";
  w.label2[16] = kFogSourceCaption;
  w.visible["Label2(39)"] = iec;
  w.visible["HSpaFog"] = iec;
  w.label2[40] = iec ? " IEC Test" : " JIS Test";
  w.visible["Label2(40)"] = false;
  for (const char* name : {"Label2(41)", "Label2(47)", "hRelease", "hAttack"}) w.visible[name] = !iec;
  if (iec) w.label2[50] = "RTG Calc. ";
  w.visible["Label2(50)"] = iec;
  w.visible["HRtg"] = iec;
  w.label2[51] = iec ? "Dist. Freq." : "RTG Calc ";
  w.visible["Label2(51)"] = !iec;
  w.visible["HRLim"] = !iec;
  if (!iec) w.label2[52] = "OSPL90 @ 500 Hz";
  w.visible["Label2(52)"] = !iec;
  w.visible["HHfa"] = !iec;
  w.label2[53] = "Max OSPL.";
  w.visible["Grid1"] = !iec;
  w.visible["Grid2"] = !iec;
  w.visible["Grid5"] = false;
}

}  // namespace orvalis
