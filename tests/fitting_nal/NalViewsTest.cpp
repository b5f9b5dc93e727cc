// The NAL tab's table, graph, handlers, deletes and list lookups over stored
// targets and measured curves, with the recording calculator behind them.
#include <gtest/gtest.h>

#include "NalFixture.h"
#include "fitting/NalCurveTable.h"
#include "fitting/NalDeletes.h"
#include "fitting/NalGraph.h"
#include "fitting/NalListHelpers.h"
#include "fitting/NalTabControls.h"
#include "fitting/NalTargets.h"
#include "fitting/SessionReset.h"
#include "fitting/SourceLists.h"

namespace orvalis::testing {
namespace {

// Drives the NAL tab without widgets: a test sets the shared window model, stored targets and
// measured records for ear 1, calls a free function, then reads back the grid, labels, canvas or
// records. The set-up order matters, because the data and signal lists must be in place before an
// audiogram is stored and a view is built. Option buttons are plain flags here, so a test clears
// the old choice by hand before it calls a click handler. The window model, fitting state and
// settings are global, so a later step in a test starts from what the earlier steps left.
class NalViewsTest : public NalFixture {
 protected:
  void SetUp() override {
    NalFixture::SetUp();
    useLibrary(FAKE_TARGCALC);
    initializeCurrentNALData();
    initializeNALSignalFilter();  // 50, 65, 80 dB composite; unaided 65 dB
    audiogram(2, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65});
    audiogram(1, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65});
    // Drawing goes to this recording canvas, which is shared with the fixture so that tests can
    // read texts and lines back after a redraw.
    fittingWindowModel().Grp_NAL.canvas = canvas;
  }
  static FittingWindowModel& w() { return fittingWindowModel(); }
  static NALMeasuredCurve& record(int kind, int slot, int type) { return nalMeasuredRecord(1, kind, slot, type); }
  // State 3 stands for a filled curve and 0 for an emptied one. The values rise by one per slot,
  // so an expected cell tells which slot was read: with base 100, "102" came from slot 2.
  static void measure(int kind, int slot, int type, double base) {
    NALMeasuredCurve& r = record(kind, slot, type);
    r.crvState = 3;
    for (std::size_t j = 0; j < 80; ++j) r.crvValue[j] = base + static_cast<double>(j);
  }
  // Buttons 0 to 2 choose the quantity and 3 or 4 the place; -1 leaves that half of the choice
  // empty.
  static void view(int quantity, int place) {
    for (std::size_t i = 0; i < 5; ++i) w().NALTargetOpt[i].Value = static_cast<int>(i) == quantity || static_cast<int>(i) == place;
  }
  std::shared_ptr<RecordingCanvas> canvas = std::make_shared<RecordingCanvas>();
};

TEST_F(NalViewsTest, TheAidedGainTableShowsTargetsMeasurementsAndTheUnaidedCurve) {
  view(1, 3);
  NALTargetTables& t = fittingState().NALTargets;
  t.reagLevels[1] = {50, 65, 80};
  t.reagTargets[1][0].fill(12.34);
  // 999 marks a missing value. Band 4 is 315 Hz, and two heading rows come first, so the gap shows
  // at grid row 6.
  t.reagTargets[1][0][4] = 999;
  t.reagTargets[1][1].fill(65);
  // A slot's level is 40 + 5 * slot, so slot 2 is 50 dB and slot 5 is 65 dB.
  measure(1, 2, 1, 100);  // curve 1's 50 dB composite
  measure(5, 5, 1, 200);  // unaided 65 dB composite
  // Boxes 0 to 2 are the targets of curves 1 to 3, boxes 3 to 5 their measurements, and box 6 the
  // unaided curve. Target 3 stays clear so that its column can be checked as empty.
  for (std::size_t i : {0u, 1u, 3u, 6u}) w().NALCrvRA[i].Value = true;
  prepareNALCurveTable();
  const GridModel& g = w().NALCurvesGrid1;
  // One frequency column, a target and a measurement column for three curves, and the unaided
  // column make 8; two heading rows and 19 bands make 21.
  ASSERT_EQ(g.cols(), 8);
  ASSERT_EQ(g.rows(), 21);
  EXPECT_EQ(g.textMatrix(0, 3), "NAL Targets & Measurements For REAG Curves");
  EXPECT_EQ(g.textMatrix(1, 0), "Frequency (Hz)");
  EXPECT_EQ(g.textMatrix(1, 1), "Composite. 50 dB (Targ.)");
  EXPECT_EQ(g.textMatrix(1, 7), "UNAIDED: Composite. 65 dB");
  EXPECT_EQ(g.textMatrix(2, 0), "125");
  EXPECT_EQ(g.textMatrix(20, 0), "8000");
  EXPECT_EQ(g.textMatrix(2, 1), "12.3");
  EXPECT_EQ(g.textMatrix(6, 1), "");   // 315 Hz has no target
  EXPECT_EQ(g.textMatrix(2, 3), "65");
  EXPECT_EQ(g.textMatrix(2, 5), "");   // curve 3's target box is clear
  // Measured cells: none at 125, 160, 250, 630, 1250 and 3150 Hz.
  for (int row : {2, 3, 5, 9, 12, 16}) EXPECT_EQ(g.textMatrix(row, 2), "") << row;
  EXPECT_EQ(g.textMatrix(4, 2), "101");   // 200 Hz
  EXPECT_EQ(g.textMatrix(6, 2), "102");   // 315 Hz reads 300 Hz
  EXPECT_EQ(g.textMatrix(20, 2), "179");  // 8000 Hz
  // The unaided column is filled at every band.
  EXPECT_EQ(g.textMatrix(2, 7), "200");
  // Row 16 is 3150 Hz, which reads slot 31, hence 200 + 31. The measured column leaves this same
  // band blank.
  EXPECT_EQ(g.textMatrix(16, 7), "231");
  // The shade marks the target columns 1, 3 and 5; measured and unaided columns stay plain.
  EXPECT_EQ(w().NALCurvesGrid1Look.shaded, (std::vector<bool>{false, true, false, true, false, true, false, false}));

  // Built again where it is shown (a refresh on its page), the table keeps
  // the person's cell and selection.
  w().NALCurvesGrid1.setSelection(15, 2, 17, 3);
  prepareNALCurveTable();
  EXPECT_EQ(g.row(), 15);
  EXPECT_EQ(g.col(), 2);
  EXPECT_EQ(g.rowSel(), 17);
  EXPECT_EQ(g.colSel(), 3);

  // A smaller view leaves nothing of the earlier one.
  view(0, 4);
  prepareNALCurveTable();
  EXPECT_EQ(g.cols(), 3);
  EXPECT_EQ(g.textMatrix(0, 1), "NAL Targets & Measurements For SSPL Curves");
  EXPECT_EQ(g.textMatrix(2, 2), "");
}

TEST_F(NalViewsTest, TheTableChoosesItsViewFromTheOptions) {
  struct Case {
    int quantity, place, view;
  } cases[] = {{-1, -1, 0}, {2, 4, 0}, {1, 4, 0}, {0, 4, 4}, {0, 3, 3}, {1, 3, 1}, {2, 3, 2}};
  for (const Case& c : cases) {
    view(c.quantity, c.place);
    EXPECT_EQ(nalTableView(), c.view);
  }
}

TEST_F(NalViewsTest, OutputLimitingOffPrintsTheWarningOnSplViews) {
  view(0, 3);
  w().NALCrvSPLre[0].Value = true;
  dslEnvironment().NALLimiting = 0;
  NAL_Draw_SPLreCurves();
  const std::vector<GraphOp> texts = canvas->texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].path, " SSPL Target cannot be displayed.");
  EXPECT_EQ(texts[2].path, "  set to OFF in the Settings menu.");
  EXPECT_DOUBLE_EQ(texts[0].x1, w().Grp_NAL.ScaleWidth / 4);
  EXPECT_DOUBLE_EQ(texts[0].y1, 40);
  EXPECT_DOUBLE_EQ(texts[2].y1, 47);
  EXPECT_EQ(texts[0].colour, 0xFF00FF);
  EXPECT_EQ(texts[0].penWidth, 9);
  EXPECT_EQ(w().NALGraphLabel.Caption, "SPL (dB)");

  // Any value but 0 is not assumed here: 2 is the setting tried as "on". The empty text list also
  // shows that the redraw dropped the warning recorded before.
  dslEnvironment().NALLimiting = 2;
  NAL_Draw_SPLreCurves();
  EXPECT_TRUE(canvas->texts().empty());
}

TEST_F(NalViewsTest, LevelLabelsFollowScrollAndScale) {
  w().vsbGraph.Value = 120;
  changeNALLabels(false);
  // Label i reads 70 + 10 * i less the scroll value: 80 - 120 = -40 for label 1 and 160 - 120 = 40
  // for label 9.
  EXPECT_EQ(w().LblY_NAL[1].Caption, "-40");
  EXPECT_EQ(w().LblY_NAL[9].Caption, "40");
  dslEnvironment().NALGainReduce = 40;
  w().vsbGraph.Value = 10;
  changeNALLabels(true);
  // On the gain scale the reduction comes off as well: 80 - 10 - 40 = 30 and 160 - 10 - 40 = 110.
  EXPECT_EQ(w().LblY_NAL[1].Caption, "30");
  EXPECT_EQ(w().LblY_NAL[9].Caption, "110");
  EXPECT_EQ(w().NALGraphLabel.Caption, "GAIN");
}

TEST_F(NalViewsTest, ATargetBridgesItsGapsWithOneLine) {
  view(1, 4);
  NALTargetTables& t = fittingState().NALTargets;
  // Bands 3 and 9 are the two points given a value; the bands between them stay missing, so a
  // single line has to run from one to the other.
  t.couplerGainTargets[1][0][3] = 20;  // 250 Hz
  t.couplerGainTargets[1][0][9] = 30;  // 1000 Hz
  w().NALCrv2cc[0].Value = true;
  // A colour of its own lets the test pick this curve's lines out of everything else drawn.
  w().NALCrv2cc[0].ForeColor = 0x123456;
  dslEnvironment().NALGainReduce = 40;
  NAL_Draw_2ccCurves();
  const auto lines = canvas->lines(0x123456);
  ASSERT_EQ(lines.size(), 1u);
  // The graph opened its level window on the target: 20 and 30 dB inside.
  const double s = w().vsbGraph.Value;
  EXPECT_DOUBLE_EQ(lines[0].y1, 160 - s - 40 - 20);
  EXPECT_DOUBLE_EQ(lines[0].y2, 160 - s - 40 - 30);
  EXPECT_GT(lines[0].y1, 0);
  EXPECT_LT(lines[0].y1, 80);
  EXPECT_TRUE(lines[0].dotted);
}

TEST_F(NalViewsTest, ViewChoiceAndTheCouplerRule) {
  view(1, 4);
  w().NALTargetOpt[1].Value = false;
  w().NALTargetOpt[2].Value = true;
  NALTargetOpt_Click(2, true);
  EXPECT_TRUE(w().NALTargetFrame[2].Visible);
  EXPECT_FALSE(w().NALTargetFrame[0].Visible);
  // Quantity 2 has no coupler form, so the handler moves the place from 4 to 3 and disables button
  // 4.
  EXPECT_TRUE(w().NALTargetOpt[3].Value);
  EXPECT_FALSE(w().NALTargetOpt[4].Value);
  EXPECT_FALSE(w().NALTargetOpt[4].Enabled);
  w().NALTargetOpt[2].Value = false;
  w().NALTargetOpt[0].Value = true;
  NALTargetOpt_Click(0, true);
  // Frame numbers differ from table view numbers: quantity 0 at place 3 is table view 3 but frame
  // 4.
  EXPECT_TRUE(w().NALTargetFrame[4].Visible);
  EXPECT_TRUE(w().NALTargetOpt[4].Enabled);

  // While code sets controls, nothing runs.
  screenLoading() = true;
  NALTargetOpt_Click(1, true);
  RefreshNALCurves();
  screenLoading() = false;
  EXPECT_TRUE(w().NALTargetFrame[4].Visible);
}

TEST_F(NalViewsTest, MeasuredCheckBoxesMoveTheCurrentCurve) {
  view(1, 3);
  // Another curve's measured box: ticked again and made current.
  w().NALCrvRA[4].Value = false;
  NALCrvRA_Click(4);
  EXPECT_TRUE(w().NALCrvRA[4].Value);
  EXPECT_EQ(w().selectedNALCurveRA, 1);
  EXPECT_TRUE(w().NALCrvMarkRA[1].Visible);
  EXPECT_FALSE(w().NALCrvMarkRA[0].Visible);
  // The current curve's box toggles.
  w().NALCrvRA[4].Value = false;
  NALCrvRA_Click(4);
  EXPECT_FALSE(w().NALCrvRA[4].Value);
  // A list pick makes its curve current.
  w().NALTargetSrcRA[3].ListIndex = 2;
  NALTargetSrcRA_Click(3);
  EXPECT_EQ(w().selectedNALCurveRA, 3);
}

TEST_F(NalViewsTest, TransformOptionsKeepTheOperatorsValues) {
  GridModel& grid = w().Gr_DSLAssessment;
  const int first = grid.fixedRows();
  fittingState().nal.NALREDDEntryType[1] = 1;
  grid.setTextMatrix(first, 14, "7");
  // Text that is no number is stored as 999, which the grid later shows as an empty cell.
  grid.setTextMatrix(first + 1, 14, "x");
  w().NALOption[6].Value = true;
  NALOption_Click(6);
  // Leaving the measured setting first saves the typed column into the individual table and then
  // fills it with averages, so option 7 can bring the 7 back.
  EXPECT_EQ(fittingState().nal.NALREDDEntryType[1], 0);
  EXPECT_EQ(fittingState().transforms.reddIndividual[1][0], 7);
  EXPECT_EQ(fittingState().transforms.reddIndividual[1][1], 999);
  EXPECT_EQ(grid.textMatrix(first, 14), "5");  // the calculator's average
  NALOption_Click(7);
  EXPECT_EQ(grid.textMatrix(first, 14), "7");
  EXPECT_EQ(grid.textMatrix(first + 1, 14), "");

  // "Measured" RECD without a coupling: the ear's one RE-to-2cc choice is
  // measured on both its faces; no table to show, the column empties.
  fittingState().nal.NALmeasRECDType[1] = 0;
  grid.setTextMatrix(first, 12, "3");
  NALOption_Click(9);
  EXPECT_EQ(fittingState().nal.NALRECDEntryType[1], 1);
  EXPECT_EQ(grid.textMatrix(first, 12), "");
  EXPECT_EQ(fittingState().DSLEarRight.DSLRECD, 1);
}

TEST_F(NalViewsTest, AllCurvesOnTheAidedViewClearsTheThreeAndTheUnaided) {
  view(1, 3);
  // The delete finds its records through the levels stored here: (50 - 40) / 5 = slot 2, then
  // slots 5 and 8.
  calcNALTargets();  // levels 50, 65, 80; unaided 65
  measure(1, 2, 1, 100);
  measure(1, 5, 1, 100);
  measure(1, 8, 1, 100);
  measure(5, 5, 1, 200);
  measure(1, 3, 1, 100);  // 55 dB: no curve's level
  boxes.thenAnswer(BoxAnswer::Yes);
  DeleteAllNALCurves();
  EXPECT_EQ(boxes.asked()[0].text, "Do you really want to delete all the measurement curves in the current NAL module?");
  for (auto [kind, slot] : {std::pair{1, 2}, {1, 5}, {1, 8}, {5, 5}}) {
    EXPECT_EQ(record(kind, slot, 1).crvState, 0);
    EXPECT_EQ(record(kind, slot, 1).crvValue[10], 999.0);
    // An emptied record keeps the level that belongs to its slot.
    EXPECT_EQ(record(kind, slot, 1).crvSrcVal, 40 + 5 * slot);
  }
  EXPECT_EQ(record(1, 3, 1).crvState, 3);

  // No keeps everything; "Selected Curve" with the unaided curve current.
  measure(1, 2, 1, 100);
  measure(5, 5, 1, 200);
  boxes.thenAnswer(BoxAnswer::No);
  DeleteNALCurve();
  EXPECT_EQ(record(1, 2, 1).crvState, 3);
  // Index 3 is the unaided curve, so this delete must leave the aided 50 dB record alone.
  w().selectedNALCurveRA = 3;
  boxes.thenAnswer(BoxAnswer::Yes);
  DeleteNALCurve();
  EXPECT_EQ(record(5, 5, 1).crvState, 0);
  EXPECT_EQ(record(1, 2, 1).crvState, 3);
}

TEST_F(NalViewsTest, CouplerDeletesFirstChooseTheGainView) {
  // With no quantity chosen the delete cannot tell which curves are meant, so it first switches to
  // gain, button 1, and then empties the kind 0 record.
  view(-1, 4);
  calcNALTargets();
  measure(0, 2, 1, 100);
  boxes.thenAnswer(BoxAnswer::Yes);
  DeleteAllNALCurves();
  EXPECT_TRUE(w().NALTargetOpt[1].Value);
  EXPECT_TRUE(w().NALTargetFrame[0].Visible);
  EXPECT_EQ(record(0, 2, 1).crvState, 0);
}

TEST_F(NalViewsTest, ListLookups) {
  struct Amp {
    std::int16_t amplitude, slot;
  } amps[] = {{40, 0}, {45, 1}, {95, 11}, {100, 12}, {42, 0}, {105, 0}};
  for (const Amp& a : amps) EXPECT_EQ(findNALSourceAmpIndex(a.amplitude), a.slot) << a.amplitude;
  struct Code {
    std::int16_t code, dsl, index;
  } codes[] = {{5, 5, 0}, {6, 6, 1}, {8, 8, 3}, {0, 5, -5}, {9, 5, 4}};
  for (const Code& c : codes) {
    EXPECT_EQ(findDSLSrcTypeFromNAL(c.code), c.dsl) << c.code;
    EXPECT_EQ(findNALSourceTypeIndex(c.code), c.index) << c.code;
  }
  struct Frequency {
    std::int16_t frequency, slot;
  } frequencies[] = {{250, 1}, {1250, 11}, {3150, 31}, {100, 0}, {50, 0}, {8000, 79}, {9000, 79}, {350, 3}};
  for (const Frequency& f : frequencies) EXPECT_EQ(findNALMeasuredFREQUENCYIndex(f.frequency), f.slot) << f.frequency;
}

}  // namespace
}  // namespace orvalis::testing
