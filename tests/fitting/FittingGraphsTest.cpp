// The fitting graphs on a recording canvas: geometry, backgrounds and curves.
#include <gtest/gtest.h>

#include "FittingFixture.h"
#include "fitting/FittingGraphGeometry.h"
#include "fitting/FittingGraphs.h"
#include "fitting/LevelWindow.h"
#include "fitting/MeasuredCurves.h"
#include "fitting/SessionReset.h"
#include "shell/TextConversion.h"

namespace orvalis::testing {
namespace {

constexpr GraphColour kGrey = graphRgb(224, 224, 224);
constexpr GraphColour kCurve = graphRgb(200, 0, 0);

class FittingGraphsTest : public FittingFixture {
 protected:
  void SetUp() override {
    FittingFixture::SetUp();
    initializeCurrentDSLData();
    dslEnvironment().GraphLines = true;
    dslEnvironment().GraphSymbols = true;
    dslEnvironment().DSLGainReduce = 60;
    fittingState().session.DSLCurrentEar = 1;
    fittingState().DSLEarRight.DSLMidLData = 1;
    fittingState().DSLEarRight.DSLMidLInput = 1;
    // Symbol pictures in the program folder.
    ShellTables& t = shellTables();
    for (std::string* path : {&t.picRightAir, &t.picLeftAir, &t.picLtass}) {
      const std::string name = path == &t.picRightAir ? "OSymbol.bmp" : path == &t.picLeftAir ? "XSymbol.bmp" : "LTASS.bmp";
      *path = (home.path() / name).string();
      writeFile(*path, "picture");
    }
    t.fittingCurveMarkers[1].bold = (home.path() / "Num2Bold.bmp").string();
    writeFile(t.fittingCurveMarkers[1].bold, "picture");
  }
  static RecordingCanvas& canvas(FittingGraph& graph) { return static_cast<RecordingCanvas&>(fittingCanvas(graph)); }
  static std::vector<GraphOp> linesNow(FittingGraph& graph, GraphColour colour) {
    std::vector<GraphOp> found;
    for (const GraphOp& op : canvas(graph).sinceLastClear())
      if (op.kind == GraphOp::Kind::Line && op.colour == colour) found.push_back(op);
    return found;
  }
  static std::vector<GraphOp> picturesNow(FittingGraph& graph) {
    std::vector<GraphOp> found;
    for (const GraphOp& op : canvas(graph).sinceLastClear())
      if (op.kind == GraphOp::Kind::Picture) found.push_back(op);
    return found;
  }
  static FittingWindowModel& window() { return fittingWindowModel(); }
};

TEST_F(FittingGraphsTest, ClickRegionsBandsAndLabels) {
  struct Click {
    double x;
    std::int16_t frequency, band;
  } clicks[] = {{261, 125, 1}, {262, 250, 2}, {785.5, 250, 2}, {-500, 250, 2}, {3100, 8000, 11}};
  for (const Click& c : clicks) {
    std::int16_t band = 0;
    EXPECT_EQ(getFrequencyFromX(c.x, 3150, band), c.frequency) << c.x;
    EXPECT_EQ(band, c.band) << c.x;
  }
  std::int16_t band = 0;
  EXPECT_EQ(getFrequencyFromX(std::string("left"), 3150, band), 125);
  EXPECT_EQ(getFrequencyBand(187), 1);
  EXPECT_EQ(getFrequencyBand(187.5), 2);
  EXPECT_EQ(getFrequencyBand(374.5), 2);
  EXPECT_EQ(getFrequencyBand(10000), 12);
  EXPECT_EQ(getFrequencyBand(16000), 13);
  EXPECT_EQ(getFrequencyBand(std::string("high")), 1);

  window().vsbGraph2.Value = 80;
  changeDSLLabels(false);
  EXPECT_EQ(window().LblY_MLevel[1].Caption, "0");
  EXPECT_EQ(window().LblY_MLevel[9].Caption, "80");
  EXPECT_EQ(window().DSLGraphLabel.Caption, "SPL (dB)");
  changeDSLLabels(true);
  EXPECT_EQ(window().LblY_MLevel[1].Caption, "-60");
  EXPECT_EQ(window().LblY_MLevel[9].Caption, "20");
  EXPECT_EQ(window().DSLGraphLabel.Caption, "GAIN");

  const double width = window().Grp_Assess.ScaleWidth;
  EXPECT_EQ(fittingGraphX(width, 125), 0);
  EXPECT_EQ(fittingGraphX(width, 250), 525);  // one octave: W / 6
  EXPECT_EQ(fittingGraphX(width, 8000), 3150);
  setDSLGraphFrequencyLabels();
  EXPECT_EQ(window().LblY_Assess[1].Caption, "140");
  EXPECT_EQ(window().LblY_Assess[8].Caption, "0");
  EXPECT_EQ(window().LblX_MLevel[7].Caption, "8");
}

TEST_F(FittingGraphsTest, BackgroundsWithAndWithoutGridLines) {
  DSL_ClearGraph(4);
  EXPECT_EQ(linesNow(window().Grp_MLevel, frameBlack).size(), 2u);
  const auto grey = linesNow(window().Grp_MLevel, kGrey);
  ASSERT_EQ(grey.size(), 10u + 17u);
  EXPECT_EQ(grey[0].y2, 140);  // verticals run to 140 and end at the edge
  dslEnvironment().GraphLines = false;
  DSL_ClearGraph(3);
  EXPECT_EQ(linesNow(window().Grp_Assess, frameBlack).size(), 2u);
  EXPECT_TRUE(linesNow(window().Grp_Assess, kGrey).empty());
  const auto before = canvas(window().Grp_NAL).ops().size();
  DSL_ClearGraph(5);
  EXPECT_EQ(canvas(window().Grp_NAL).ops().size(), before);
}

TEST_F(FittingGraphsTest, GridColumnJoinsItsValuesAndSymbolsMarkThem) {
  GridModel& grid = window().Gr_DSLAssessment;
  grid.setTextMatrix(3, 1, "20");  // data rows 1, 2 and 5: 500, 750, 2000 Hz
  grid.setTextMatrix(4, 1, "30");
  grid.setTextMatrix(7, 1, "55");
  window().CrvLbl3[0].Value = true;
  window().CrvLbl3[0].ForeColor = kCurve;
  DSL_Draw_AssesCurves();
  const auto lines = linesNow(window().Grp_Assess, kCurve);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].x1, fittingGraphX(3150, 750));
  EXPECT_EQ(lines[1].x2, fittingGraphX(3150, 2000));
  EXPECT_EQ(lines[1].y2, 55);
  EXPECT_EQ(lines[0].penWidth, 2);
  const auto pictures = picturesNow(window().Grp_Assess);
  ASSERT_EQ(pictures.size(), 3u);
  // Each symbol is centred on its point.
  EXPECT_EQ(pictures[0].x1, fittingGraphX(3150, 500));
  EXPECT_EQ(pictures[0].y1, 20);
  EXPECT_TRUE(pictures[0].centred);

  // One value: its symbol only; the left ear takes the X.
  grid.setTextMatrix(3, 1, "");
  grid.setTextMatrix(4, 1, "");
  fittingState().session.DSLCurrentEar = 2;
  DSL_Draw_AssesCurves();
  EXPECT_TRUE(linesNow(window().Grp_Assess, kCurve).empty());
  ASSERT_EQ(picturesNow(window().Grp_Assess).size(), 1u);
  EXPECT_NE(picturesNow(window().Grp_Assess)[0].path.find("XSymbol.bmp"), std::string::npos);
}

TEST_F(FittingGraphsTest, MeasuredCurveBridgesMissingPoints) {
  DSLMeasuredCurve& c = fittingState().DSLMeasuredCurves[1][0][5][5];  // medium row: 65 dB pure tone
  for (std::size_t s = 0; s < 80; ++s) c.crvValue[s] = 100;
  c.crvValue[19] = -999;  // 2000 Hz
  c.crvValue[29] = 999;   // 3000 Hz
  window().CrvLbl4[3].Value = true;
  window().CrvLbl4[3].ForeColor = kCurve;
  DSL_Draw_VerificationCurves();
  const auto lines = linesNow(window().Grp_MLevel, kCurve);
  ASSERT_EQ(lines.size(), 77u);
  EXPECT_EQ(lines[0].x1, 0);  // 100 Hz at the left edge
  // The level window is placed where the measured curve can be read.
  const int window2 = window().vsbGraph2.Value;
  EXPECT_EQ(lines[0].y1, 160 - window2 - 100);
  EXPECT_GT(lines[0].y1, 0);
  EXPECT_LT(lines[0].y1, 80);
  bool bridged2000 = false, bridged3000 = false;
  for (const GraphOp& op : lines) {
    bridged2000 = bridged2000 || (op.x1 == fittingGraphX(3600, 1900) && op.x2 == fittingGraphX(3600, 2100));
    bridged3000 = bridged3000 || (op.x1 == fittingGraphX(3600, 2900) && op.x2 == fittingGraphX(3600, 3100));
  }
  EXPECT_TRUE(bridged2000);
  EXPECT_TRUE(bridged3000);
  EXPECT_EQ(picturesNow(window().Grp_MLevel).size(), 7u);  // nine symbol points less 2000 and 3000 Hz

  // Gain view with the gain reduce value: 100 - 65 = 35 dB gain.
  c.crvInput.fill(65);
  fittingState().DSLEarRight.DSLMidLData = 2;
  DSL_Draw_VerificationCurves();
  const double gainY = linesNow(window().Grp_MLevel, kCurve)[0].y1;
  EXPECT_EQ(gainY, 160 - window().vsbGraph2.Value - 60 - 35);
  EXPECT_GT(gainY, 0);
  EXPECT_LT(gainY, 80);
}

// In SPL the upper limit is a curve to read like the targets: with low
// targets and a high limit that no 80 dB window holds together, the window
// stands where most of both are read, not on the targets alone with the
// limit above its top.
TEST_F(FittingGraphsTest, TheSplLevelWindowTakesTheUpperLimitIn) {
  FittingWindowModel& w = window();
  for (CheckControl& box : w.CrvLbl4) box.Value = false;
  w.CrvLbl4[0].Value = true;  // the first row's targets
  w.CrvLbl4[9].Value = true;  // the upper limit
  fittingState().DSLEarRight.DSLupperLimit = 0;  // predicted
  const double targets[9] = {25, 28, 30, 32, 35, 38, 40, 42, 45};
  const double limit[9] = {97.6, 100, 103, 105, 108, 110, 112, 114, 115.7};
  GridModel& verification = w.Gr_DSLMidVerification;
  GridModel& assessment = w.Gr_DSLAssessment;
  ASSERT_GE(verification.rows(), verification.fixedRows() + 9);
  ASSERT_GE(assessment.rows(), assessment.fixedRows() + 9);
  for (int i = 0; i < 9; ++i) {
    verification.setTextMatrix(verification.fixedRows() + i, 1, numberText(targets[i]));
    assessment.setTextMatrix(assessment.fixedRows() + i, 7, numberText(limit[i]));
  }
  renewLevelWindows();
  DSL_Draw_VerificationCurves();
  const double top = 160 - w.vsbGraph2.Value, bottom = top - 80;
  int limitInside = 0, targetsInside = 0;
  for (double v : limit) limitInside += v > bottom && v < top;
  for (double v : targets) targetsInside += v > bottom && v < top;
  EXPECT_GE(limitInside, 5) << "window " << bottom << " to " << top;
  EXPECT_GE(limitInside + targetsInside, 11) << "window " << bottom << " to " << top;
}

// Every curve shown is read inside the window where one 80 dB window can
// hold them all: a span that fits 80 dB only off the tens (38 to 113.6, the
// road's threshold, soft target and upper limit) stands on a five, with its
// level numbers to match; one that fits on a ten stays on a ten.
TEST_F(FittingGraphsTest, TheSplLevelWindowHoldsEveryCurveThatFitsInIt) {
  struct Case {
    const char* name;
    double threshold[9], target[9], limit[9];
    int floor;  // the window's lowest level, as its bottom number reads
  };
  const Case cases[] = {
      {"off the tens",
       {39, 38, 40, 44, 50, 60, 66, 70, 76},
       {41.2, 43.6, 43.6, 44.5, 50, 60, 66, 70, 76},
       {95.9, 103.7, 104.2, 105, 106.9, 111.7, 113.6, 113.6, 112.1},
       35},
      {"on a ten",
       {45, 44, 46, 50, 55, 60, 66, 70, 76},
       {48, 50, 52, 55, 58, 62, 66, 70, 76},
       {95.9, 98, 99, 101, 103, 104, 105, 106, 107},
       40},
  };
  FittingWindowModel& w = window();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (CheckControl& box : w.CrvLbl4) box.Value = false;
    w.CrvLbl4[0].Value = true;  // the first row's targets
    w.CrvLbl4[8].Value = true;  // the threshold
    w.CrvLbl4[9].Value = true;  // the upper limit
    fittingState().DSLEarRight.DSLupperLimit = 0;
    GridModel& verification = w.Gr_DSLMidVerification;
    GridModel& assessment = w.Gr_DSLAssessment;
    for (int i = 0; i < 9; ++i) {
      verification.setTextMatrix(verification.fixedRows() + i, 1, numberText(c.target[i]));
      assessment.setTextMatrix(assessment.fixedRows() + i, 3, numberText(c.threshold[i]));
      assessment.setTextMatrix(assessment.fixedRows() + i, 7, numberText(c.limit[i]));
    }
    renewLevelWindows();
    DSL_Draw_VerificationCurves();
    const double top = 160 - w.vsbGraph2.Value, bottom = top - 80;
    for (const double* curve : {c.threshold, c.target, c.limit})
      for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(curve[i] > bottom && curve[i] < top) << curve[i] << " outside " << bottom << " to " << top;
    EXPECT_EQ(bottom, c.floor);
    EXPECT_EQ(w.LblY_MLevel[1].Caption, std::to_string(c.floor)) << "the bottom number";
    EXPECT_EQ(w.LblY_MLevel[9].Caption, std::to_string(c.floor + 80)) << "the top number";
  }
}

TEST_F(FittingGraphsTest, LtassBoxDrawsThreeCurvesInSplViewOnly) {
  GridModel& ltass = window().Gr_LTass;
  for (int row = 2; row < 5; ++row)
    for (int col = 1; col <= 3; ++col) ltass.setTextMatrix(row, col, std::to_string(40 + 10 * col + row));
  const GraphColour colours[3] = {graphRgb(1, 2, 3), graphRgb(4, 5, 6), graphRgb(7, 8, 9)};
  for (int i = 0; i < 3; ++i) window().CrvLbl4[static_cast<std::size_t>(10 + i)].ForeColor = colours[i];
  window().CrvLbl4[10].Value = true;
  DSL_Draw_VerificationCurves();
  for (GraphColour colour : colours) EXPECT_EQ(linesNow(window().Grp_MLevel, colour).size(), 2u);
  EXPECT_EQ(picturesNow(window().Grp_MLevel).size(), 3u);  // LTASS symbol on the first curve only
  fittingState().DSLEarRight.DSLMidLData = 2;
  DSL_Draw_VerificationCurves();
  for (GraphColour colour : colours) EXPECT_TRUE(linesNow(window().Grp_MLevel, colour).empty());
}

TEST_F(FittingGraphsTest, NewTestCheckBoxesAndClearing) {
  // Boxes 11 to 13 are hidden by design; one shown is ticked too.
  EXPECT_FALSE(window().CrvLbl4[11].Visible);
  window().CrvLbl4[12].Visible = true;
  DSL_SelectCurvesToDisplayNEWTest();
  EXPECT_TRUE(window().CrvLbl3[0].Value && window().CrvLbl3[1].Value && window().CrvLbl3[2].Value);
  EXPECT_TRUE(window().CrvLbl4[0].Value && window().CrvLbl4[6].Value);
  EXPECT_FALSE(window().CrvLbl4[1].Value);
  EXPECT_FALSE(window().CrvLbl4[11].Value);
  EXPECT_TRUE(window().CrvLbl4[12].Value);
  EXPECT_EQ(window().selectedDSLCurve.verification, 1);
  EXPECT_TRUE(window().CrShp4[0].Visible);
  EXPECT_TRUE(window().CrShp3[0].Visible);
  EXPECT_FALSE(screenLoading());
  DSL_ClearAllCurves();
  for (const CheckControl& box : window().CrvLbl4) EXPECT_FALSE(box.Value);
  EXPECT_EQ(linesNow(window().Grp_Assess, frameBlack).size(), 2u);
}

}  // namespace
}  // namespace orvalis::testing
