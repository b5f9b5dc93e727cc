// The fitting grids as a view of the current ear's record.
#include <array>
#include <gtest/gtest.h>

#include "FakeDslLibrary.h"
#include "FittingFixture.h"
#include "fitting/FittingGraphs.h"
#include "fitting/GridTransfer.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::testing {
namespace {

class GridTransferTest : public FittingFixture {
 protected:
  void SetUp() override {
    FittingFixture::SetUp();
    fittingState().session.DSLCurrentEar = 1;
  }
  static FittingWindowModel& window() { return fittingWindowModel(); }
  static DSLEarData& right() { return fittingState().DSLEarRight; }
  static void fillCurveAt(DSLEarData& record, int code, float value) { record.curve(code).DSLYDataVal.fill(value); }
};

TEST_F(GridTransferTest, CellFormatsAsTheGridsShowThem) {
  struct Case {
    float value, input;
    int mode;
    const char* text;
  } cases[] = {
      {85, 650, 2, "20."}, {85, 845, 2, ".5"},   {85, 850, 2, "0.0"}, {85, 650, 1, "85"},  {65.5f, 0, 1, "65.5"},
      {-999, 650, 2, ""},  {999, 650, 1, ""},    {80, -999, 2, "80"}, {97.34f, 650, 2, "32.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(dslCellText(c.value, c.input, c.mode), c.text) << c.value << " " << c.input;
}

TEST_F(GridTransferTest, FillGridsPlacesCurvesByViewPlaceAndCheckBoxes) {
  DSLEarData& r = right();
  r.dslsignalFilter = 0;  // every row 65 dB pure tone: input 650
  r.DSLMidLData = 2;
  r.DSLMidLInput = 2;
  for (int code : {11, 13, 21, 23, 1, 33}) fillCurveAt(r, code, 85);
  window().CrvLbl4[0].Value = true;
  window().CrvLbl4[2].Value = true;
  DSL_FillGrids();
  const GridModel& mid = window().Gr_DSLMidVerification;
  EXPECT_EQ(mid.textMatrix(2, 2), "20.");  // soft coupler target, gain view
  EXPECT_EQ(mid.textMatrix(2, 1), "");     // soft real-ear target: coupler place
  EXPECT_EQ(mid.textMatrix(2, 5), "20.");  // medium real-ear target is shown anyway
  EXPECT_TRUE(r.curve(11).DSLGridFlag);
  EXPECT_FALSE(r.curve(1).DSLGridFlag);
  EXPECT_EQ(window().Gr_DSLAssessment.textMatrix(2, 1), "85");
  EXPECT_EQ(window().Gr_DSLHASpecifications.textMatrix(2, 1), "85");
  // SPL view.
  r.DSLMidLData = 1;
  DSL_FillGrids();
  EXPECT_EQ(mid.textMatrix(2, 2), "85");
  // Soft target unchecked: both soft columns empty.
  window().CrvLbl4[0].Value = false;
  DSL_FillGrids();
  EXPECT_EQ(mid.textMatrix(2, 2), "");
  EXPECT_EQ(mid.textMatrix(2, 6), "85");
}

TEST_F(GridTransferTest, PredictedTransformsShowOnlyWhenAskedAndAreNeverReadBack) {
  DSLEarData& r = right();
  r.DSLPredictedREDD.fill(16);
  r.curve(DSLAudREDD).DSLYDataVal.fill(21);
  GridModel& grid = window().Gr_DSLAssessment;
  grid.setTextMatrix(2, 14, "keep");
  DSL_FillGrids();
  EXPECT_EQ(grid.textMatrix(2, 14), "keep");
  dslEnvironment().ShowPredictedInDSL = true;
  window().NALOption[6].Value = true;  // REDD "Predicted"
  DSL_FillGrids();
  EXPECT_EQ(grid.textMatrix(2, 14), "16");
  // Typed over the prediction: not stored while Predicted is on.
  grid.setTextMatrix(2, 14, "30");
  DSL_WriteToTest();
  EXPECT_EQ(r.curve(DSLAudREDD).DSLYDataVal[0], 21.0f);
  window().NALOption[6].Value = false;
  DSL_FillGrids();
  EXPECT_EQ(grid.textMatrix(2, 14), "21");
  grid.setTextMatrix(2, 14, "30");
  DSL_WriteToTest();
  EXPECT_EQ(r.curve(DSLAudREDD).DSLYDataVal[0], 30.0f);
}

TEST_F(GridTransferTest, WriteToTestReadsTheEnteredColumnsIntoTheCurrentEar) {
  GridModel& grid = window().Gr_DSLAssessment;
  fittingState().session.DSLCurrentEar = 3;
  window().TestComment.Text = "left comment";
  grid.setTextMatrix(2, 1, "42.55");
  grid.setTextMatrix(11, 1, "70");  // 8000 Hz
  grid.setTextMatrix(3, 6, "95");   // measured upper limit
  grid.setTextMatrix(2, 3, "77");   // threshold in SPL: computed, not read back
  DSL_WriteToTest();
  const DSLEarData& left = fittingState().DSLEarLeft;
  EXPECT_EQ(fittingState().session.DSLCurrentEar, 2);
  EXPECT_EQ(fittingState().session.DSLCommentLeft, "left comment");
  EXPECT_FLOAT_EQ(left.curve(DSLAudThHL).DSLYDataVal[0], 42.6f);
  EXPECT_EQ(left.curve(DSLAudThHL).DSLYDataVal[9], 70.0f);
  EXPECT_EQ(left.curve(DSLAudThHL).DSLYDataVal[1], -999.0f);
  // A point that held no value and still holds none is left as it was read.
  EXPECT_EQ(left.curve(DSLAudThHL).DSLInputVal[1], 0.0f);
  EXPECT_EQ(left.curve(DSLAudULHLm).DSLYDataVal[1], 95.0f);
  EXPECT_EQ(left.curve(DSLAudThSPL_RE).DSLYDataVal[0], -999.0f);
  EXPECT_EQ(right().curve(DSLAudThHL).DSLYDataVal[0], -999.0f);
  // A value the operator cleared is no value, its input none either.
  grid.setTextMatrix(11, 1, "");
  DSL_WriteToTest();
  EXPECT_EQ(left.curve(DSLAudThHL).DSLYDataVal[9], -999.0f);
  EXPECT_EQ(left.curve(DSLAudThHL).DSLInputVal[9], -999.0f);
}

TEST_F(GridTransferTest, WriteToTestTakesOnlyTheDatesThePickersHold) {
  struct Case {
    const char* testPicker;
    const char* lastSavePicker;
    const char* testDate;
    const char* lastSaveDate;
  } cases[] = {
      {"2024-05-06", "2024-06-07", "2024-05-06", "2024-06-07"},
      {"", "", "2020-01-02", "2021-03-04"},
      {"", "2024-06-07", "2020-01-02", "2024-06-07"},
      // Text typed that names no date in the picker's pattern: the save
      // refuses it, and meanwhile the session keeps its dates.
      {"12/31/2026", "2024/02/30", "2020-01-02", "2021-03-04"},
  };
  for (const Case& c : cases) {
    FittingSession& s = fittingState().session;
    s.DSLTestDate = "2020-01-02";
    s.DSLLastSaveDate = "2021-03-04";
    window().tstDate.Text = c.testPicker;
    window().tstLSDate.Text = c.lastSavePicker;
    DSL_WriteToTest();
    EXPECT_EQ(s.DSLTestDate, c.testDate) << c.testPicker;
    EXPECT_EQ(s.DSLLastSaveDate, c.lastSaveDate) << c.lastSavePicker;
  }
}

// A cell holding no number (a lone "-" or "." left by typing, or any other
// text) gives its point no value, and every cell below it is read as it
// stands: a save never drops the typed rows under such a cell.
TEST_F(GridTransferTest, ACellThatIsNoNumberGivesNoValueAndTheRestOfItsColumnIsRead) {
  GridModel& grid = window().Gr_DSLAssessment;
  const char* column[] = {"40", "-", "50", ".", "forty-five", "60", "65", "70", "75", "80"};
  for (int k = 0; k < 10; ++k) grid.setTextMatrix(2 + k, 1, column[k]);
  grid.setTextMatrix(2, 2, "10");  // bone conduction, the next code read
  DSL_WriteToTest();
  EXPECT_EQ(boxes.count(), 0u) << boxes.texts().front();
  const std::array<float, 10> expected = {40, -999, 50, -999, -999, 60, 65, 70, 75, 80};
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(right().curve(DSLAudThHL).DSLYDataVal[k], expected[k]) << "row " << k;
  EXPECT_EQ(right().curve(DSLAudThBCHL).DSLYDataVal[0], 10.0f);
}

TEST_F(GridTransferTest, RefreshWritesBackValidatesRecomputesAndRefills) {
  FakeDslLibrary fake;
  fake.answer(DslFunction::CalcThreshold, [](const auto&, std::vector<DSLCurve>& c) {
    for (std::size_t i = 0; i < 9; ++i) c[3].Values[i] = static_cast<std::int16_t>(c[0].Values[i] + 100);
  });
  right().DSLTransducer = 1;
  right().DSLHLToSPLTransform = 1;
  window().Gr_DSLAssessment.setTextMatrix(5, 1, "50");
  DSL_Refresh();
  EXPECT_EQ(right().DSLHLToSPLTransform, 0);  // corrected with its box
  EXPECT_EQ(boxes.count(), 1u);
  EXPECT_EQ(right().curve(DSLAudThSPL_RE).DSLYDataVal[3], 60.0f);
  EXPECT_EQ(window().Gr_DSLAssessment.textMatrix(5, 3), "60");
  // Both graphs were drawn again.
  auto& assessment = static_cast<RecordingCanvas&>(fittingCanvas(window().Grp_Assess));
  EXPECT_FALSE(assessment.sinceLastClear().empty());
  // The pointer stack is where it was, the arrow showing.
  EXPECT_EQ(mousePointerDepth(), -1);
  EXPECT_EQ(screenPointer(), kPointerArrow);
}

}  // namespace
}  // namespace orvalis::testing
