// The shared test grids: layout per test kind, the curve-parameter grid with
// its limit and null fields, the input/output graph's axis and points, the
// graph frame and the parameter panel per test kind.
#include <gtest/gtest.h>

#include "coupler/TestGrids.h"

namespace orvalis {
namespace {

TEST(TestGrids, LayoutFollowsTheTestKind) {
  for (std::int32_t state : {testStateAnsi87, testStateAnsi96, testStateAnsi92}) {
    TestDataWindowModel w;
    CurveTables tables;
    FLoad1ujoremhit(w, tables, state);
    EXPECT_EQ(tables.curveBuffer.size(), static_cast<std::size_t>(curveSlotsFor(state)));
    EXPECT_EQ(tables.distortionBuffer.size(), static_cast<std::size_t>(curveSlotsFor(state)));
    EXPECT_EQ(w.grid1.textMatrix(0, 22), "Curve Prm.22");
    EXPECT_EQ(w.grid4.textMatrix(0, 2), "Curve - 2");
    EXPECT_EQ(w.grid4.textMatrix(0, 3), "Curve - 2");
    EXPECT_EQ(w.grid4.textMatrix(1, 1), " (dB)");
    EXPECT_EQ(w.grid6.textMatrix(1, 9), "(%)");
    EXPECT_EQ(w.grid4.fixedRows(), 2);
    EXPECT_EQ(w.label3Visible, state != testStateAnsi92);
    if (state == testStateAnsi96) {
      EXPECT_EQ(w.grid3.cols(), 12);
      EXPECT_EQ(w.grid3.fixedRows(), 2);
      EXPECT_EQ(w.grid3.rows(), 11);
      EXPECT_EQ(w.grid3.textMatrix(0, 11), "I/O 4000 Hz");
      EXPECT_EQ(w.grid3.textMatrix(1, 1), "Out (dB)");
    } else {
      EXPECT_EQ(w.grid3.cols(), 2);
      EXPECT_EQ(w.grid3.textMatrix(0, 1), "Out (dBSPL)");
    }
  }
}

TEST(TestGrids, CurveParameterGridHonoursItsLimitAndNullFields) {
  CurveInfoTable table;
  table.redim(5);
  for (int c = 1; c <= 5; ++c)
    for (int k = 1; k <= 22; ++k) table.entry(c).field(k).text = std::to_string(c) + "/" + std::to_string(k);
  for (int limit : {3, 0, 7}) {
    TestDataWindowModel w;
    writeCurveParamGrid(1, w, table, static_cast<std::int16_t>(limit));
    const int filled = limit == 3 ? 3 : 5;
    EXPECT_EQ(w.grid1.textMatrix(filled, 0), "Curve - " + std::to_string(filled));
    EXPECT_EQ(w.grid1.textMatrix(filled, 22), std::to_string(filled) + "/22");
    if (filled < 5) { EXPECT_EQ(w.grid1.textMatrix(filled + 1, 1), ""); }
    EXPECT_EQ(w.cprm1[0], "1/1");
  }
  TestDataWindowModel w;
  writeCurveParamGrid(0, w, table, 0);
  EXPECT_EQ(w.cprm1[21], "5/22");  // the last curve written
  table.entry(2).field(4).text = std::nullopt;
  writeCurveHeaderRow(2, w, table);
  EXPECT_EQ(w.cprm1[3], "");
  EXPECT_EQ(w.grid1.textMatrix(2, 4), "2/4");  // the cell keeps its text
}

TEST(TestGrids, InputOutputGraphAxisAndPoints) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> rows;
    double top, bottom;
    std::map<int, double> points;
  };
  // Rows as the capture leaves them: nine input levels, outputs where measured.
  auto rows = [](std::map<int, std::string> outputs, std::map<int, std::string> inputs = {}) {
    std::vector<std::pair<std::string, std::string>> r;
    for (int i = 0; i < 9; ++i) {
      const std::string in = inputs.count(i) ? inputs[i] : std::to_string(50 + 5 * i);
      r.push_back({in, outputs.count(i) ? outputs[i] : ""});
    }
    return r;
  };
  std::vector<Case> cases = {
      // A blank output after a level inside the axis gives no point.
      {rows({{0, "70"}, {1, "87.44"}}), 90, 40, {{1, 70}, {2, 87.44}}},
      // Nor does one after a level on the axis edge.
      {rows({{0, "90"}}), 90, 40, {{1, 90}}},
      // Inputs outside 50 to 90 dB are held to the first and last point.
      {rows({{0, "30"}, {8, "20"}}, {{0, "40"}, {8, "100"}}), 50, 0, {{1, 30}, {9, 20}}},
      // An output beyond the axis keeps its level (the graph marks it).
      {rows({{0, "40"}, {1, "95"}}), 100, 50, {{1, 40}, {2, 95}}},
      // A row without an input is the point after the one before it.
      {rows({{0, "60"}, {1, "65"}, {2, "70"}}, {{1, ""}}), 70, 20, {{1, 60}, {2, 65}, {3, 70}}},
  };
  // A reopened test fills only the rows it has points for: three points draw
  // three, never a line on to the last input.
  {
    std::vector<std::pair<std::string, std::string>> reopened = {{"50", "80"}, {"60", "85"}, {"70", "90"}};
    reopened.resize(9);
    cases.push_back({reopened, 90, 40, {{1, 80}, {3, 85}, {5, 90}}});
  }
  for (const Case& c : cases) {
    GridModel grid(10, 2, 1, 0);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      grid.setTextMatrix(static_cast<int>(i) + 1, 0, c.rows[i].first);
      grid.setTextMatrix(static_cast<int>(i) + 1, 1, c.rows[i].second);
    }
    IOGraphModel graph;
    setupIOGraph(graph, grid);
    EXPECT_EQ(graph.yAxisMax, c.top);
    EXPECT_EQ(graph.yAxisMin, c.bottom);
    EXPECT_EQ(graph.yAxisTicks, 5);
    EXPECT_EQ(graph.graphData, c.points);
    EXPECT_EQ(graph.drawMode, 2);
    EXPECT_EQ(grid.rows(), 11);
  }
  GridModel empty(10, 2, 1, 0);
  IOGraphModel graph;
  graph.graphData[3] = 50;
  setupIOGraph(graph, empty);
  EXPECT_TRUE(graph.graphData.empty());
  EXPECT_EQ(graph.drawMode, 2);
}

TEST(TestGrids, GraphFrameAndParameterPanel) {
  GraphFrameInput in;
  in.picLeft = 500;
  in.picTop = 200;
  in.picWidth = 8000;
  in.picHeight = 3600;
  in.lblXWidth.fill(400);
  const GraphFrame f = layoutAnsiGraphFrame(in);
  EXPECT_EQ(f.line1X[2] - in.picLeft, 3490);  // 1000 Hz
  EXPECT_EQ(f.lblXLeft[2], f.line1X[2] - 50);
  EXPECT_EQ(f.line2Y[0], 205);
  EXPECT_EQ(f.line2Y[1], 800);
  EXPECT_EQ(f.line2Y[6], 200 + 3600 - 10);

  CouplerTestWindowModel iec, jis, ansi96;
  setupIecJisGrids(iec, testStateIec);
  setupIecJisGrids(jis, testStateJis);
  setupAnsi87Grids(ansi96, testStateAnsi96);
  EXPECT_EQ(iec.label2[11], "Dist. Value");
  EXPECT_TRUE(iec.visible["HSpaFog"]);
  EXPECT_FALSE(iec.visible["Grid1"]);
  EXPECT_EQ(jis.label2[52], "OSPL90 @ 500 Hz");
  EXPECT_FALSE(jis.visible["Grid5"]);
  EXPECT_TRUE(jis.visible["hAttack"]);
  EXPECT_EQ(ansi96.label2[53], "Max OSPL");
  EXPECT_FALSE(ansi96.visible["HRtg"]);
}

}  // namespace
}  // namespace orvalis
