// The measured verification curves between the table and the grids.
#include <gtest/gtest.h>

#include "FittingFixture.h"
#include "fitting/GridTransfer.h"
#include "fitting/MeasuredCurves.h"
#include "fitting/SessionReset.h"

namespace orvalis::testing {
namespace {

class MeasuredCurvesTest : public FittingFixture {
 protected:
  void SetUp() override {
    FittingFixture::SetUp();
    initializeCurrentDSLData();
    fittingState().session.DSLCurrentEar = 1;
    DSLEarData& r = fittingState().DSLEarRight;
    r.dslsignalFilter = 0;  // rows default to 65 dB pure tone (level index 5, type 5)
    r.DSLMidLInput = 1;
    r.DSLMidLData = 1;
    for (int row = 0; row < 4; ++row) fittingWindowModel().CrvLbl4[static_cast<std::size_t>(2 * row + 1)].Value = true;
  }
  static DSLMeasuredCurve& mediumRealEar() { return fittingState().DSLMeasuredCurves[1][0][5][5]; }
  static void gainView() {
    fittingState().DSLEarRight.DSLMidLData = 2;
    fittingWindowModel().SSOption1[1].Value = true;
  }
  static GridModel& mid() { return fittingWindowModel().Gr_DSLMidVerification; }
};

TEST_F(MeasuredCurvesTest, LevelIndexAndPlace) {
  const std::pair<std::int16_t, std::int16_t> levels[] = {{0, 13}, {40, 0}, {41, 0}, {45, 1},
                                                           {65, 5}, {100, 12}, {105, 0}, {-5, 0}};
  for (auto [level, index] : levels) EXPECT_EQ(getLevelIndex(level), index) << level;
  EXPECT_EQ(measurementPlaceOfCurveCode(14), 1);
  EXPECT_EQ(measurementPlaceOfCurveCode(24), 0);
  EXPECT_EQ(measurementPlaceOfCurveCode(11), 0);
  EXPECT_EQ(measurementPlaceOfCurveCode(30), 0);
}

TEST_F(MeasuredCurvesTest, MeasuredColumnsInBothViews) {
  DSLMeasuredCurve& c = mediumRealEar();
  c.crvValue[9] = 80;  // 1000 Hz
  c.crvInput[9] = 65;
  c.crvValue[14] = 70;  // 1500 Hz without input
  c.crvInput[14] = -999;
  c.crvValue[19] = 999;
  c.crvValue[1] = 55;  // 200 Hz: the 250 Hz row stands for it
  ReadFromMeasurements();
  EXPECT_EQ(mid().textMatrix(5, 7), "80");
  EXPECT_EQ(mid().textMatrix(7, 7), "");
  EXPECT_EQ(mid().textMatrix(2, 7), "55");
  EXPECT_EQ(mid().textMatrix(4, 7), "") << "800 Hz holds nothing";
  gainView();
  ReadFromMeasurements();
  EXPECT_EQ(mid().textMatrix(5, 7), "15");
  EXPECT_EQ(mid().textMatrix(6, 7), "70");
  // An unchecked row is left alone.
  fittingWindowModel().CrvLbl4[3].Value = false;
  mid().setTextMatrix(5, 7, "x");
  ReadFromMeasurements();
  EXPECT_EQ(mid().textMatrix(5, 7), "x");
}

TEST_F(MeasuredCurvesTest, TypedValueIsStoredAtOnceAndSurvivesARefill) {
  DSL_FillGrids();
  mid().setTextMatrix(5, 7, "77.5");
  storeTypedMeasurement(DslGrid::MidVerification, 7, 3, "77.5");
  EXPECT_EQ(mediumRealEar().crvValue[9], 77.5f);
  EXPECT_EQ(mediumRealEar().crvState, 1);
  DSL_FillGrids();
  EXPECT_EQ(mid().textMatrix(5, 7), "77.5");
  // In the gain view a typed gain is stored as gain + input.
  gainView();
  DSL_FillGrids();
  storeTypedMeasurement(DslGrid::MidVerification, 7, 8, "20");
  EXPECT_EQ(mediumRealEar().crvValue[59], 85.0f);
  // A target column takes nothing.
  storeTypedMeasurement(DslGrid::MidVerification, 5, 3, "99");
  EXPECT_EQ(mediumRealEar().crvValue[9], 77.5f);
}

// A cell's text into its point and back: the point shows the text again, in
// the gain view over an input given in tenths (a speech or composite
// spectrum), over the finer input an analyzer measured, and over none.
TEST_F(MeasuredCurvesTest, APointShowsAgainWhatWasTypedIntoItsCell) {
  struct Case {
    const char* what;
    bool gain;
    float levelBefore, inputBefore;  // the point as it was; -999 none
    std::int16_t rowInputTenths;     // the row's input now
    const char* typed;
    float level, input;  // the point once typed
  } cases[] = {
      {"a gain over an input with a tenth", true, -999, 0, 688, "30", 98.8f, 68.8f},
      {"the next", true, -999, 0, 678, "31", 98.8f, 67.8f},
      {"an input of a half", true, -999, 0, 665, "32", 98.5f, 66.5f},
      {"a gain with a tenth", true, -999, 0, 688, "30.5", 99.3f, 68.8f},
      {"a gain over an analyzer's finer input", true, 98.83f, 68.34f, 650, "31", 99.3f, 68.34f},
      {"a gain over no input shows as the level", true, -999, 0, -999, "30", 30.0f, -999.0f},
      {"a level", false, -999, 0, 688, "77.5", 77.5f, 68.8f},
      {"a level over an analyzer's point", false, 98.83f, 68.34f, 650, "90", 90.0f, 68.34f},
      {"a lone point", false, -999, 0, 650, ".", 0.0f, 65.0f},
      {"emptied", true, 98.8f, 68.8f, 688, "", -999.0f, 68.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DSLMeasuredCurve curve;
    curve.crvValue[9] = c.levelBefore;
    curve.crvInput[9] = c.inputBefore;
    EXPECT_TRUE(storeMeasuredCell(curve, 9, c.typed, c.gain, c.rowInputTenths));
    EXPECT_FLOAT_EQ(curve.crvValue[9], c.level);
    EXPECT_FLOAT_EQ(curve.crvInput[9], c.input);
    const std::string shown = std::string(c.typed) == "." ? "0" : c.typed;
    EXPECT_EQ(measuredCellText(curve, 9, c.gain), shown);
  }
  // A text the point shows already leaves an analyzer's finer level as it is.
  DSLMeasuredCurve analyzer;
  analyzer.crvValue[9] = 98.83f;
  analyzer.crvInput[9] = 68.34f;
  EXPECT_FALSE(storeMeasuredCell(analyzer, 9, "30.5", true, 650));
  EXPECT_FLOAT_EQ(analyzer.crvValue[9], 98.83f);
}

// A stimulus row whose measured curve the grids do not show takes no typing
// and is not read back: its curve stays as it is when the place changes.
TEST_F(MeasuredCurvesTest, ARowNotShownKeepsItsCurve) {
  DSLMeasuredCurve& c = mediumRealEar();
  c.crvValue[9] = 80;
  c.crvInput[9] = 65;
  c.crvState = 3;
  fittingWindowModel().CrvLbl4[3].Value = false;
  DSL_FillGrids();
  EXPECT_EQ(mid().textMatrix(5, 7), "");
  EXPECT_EQ(measuredRowOfColumn(DslGrid::MidVerification, 7), 1);
  EXPECT_FALSE(measuredRowShown(1, 1));
  storeTypedMeasurement(DslGrid::MidVerification, 7, 3, "70");
  WriteToMeasurements(1);
  EXPECT_EQ(c.crvValue[9], 80.0f);
  // In the gain view a row without a level (a spectrum alone) is not shown.
  fittingWindowModel().CrvLbl4[3].Value = true;
  EXPECT_TRUE(measuredRowShown(1, 1));
  gainView();
  fittingWindowModel().DSLSrcVal[1].addItem("0 (Spectrum)", 0);
  fittingWindowModel().DSLSrcVal[1].ListIndex = 0;
  EXPECT_FALSE(measuredRowShown(1, 1));
}

TEST_F(MeasuredCurvesTest, WriteThenReadLeavesTheColumnsAndTheUnshownPoints) {
  for (bool gain : {false, true}) {
    SCOPED_TRACE(gain ? "gain" : "SPL");
    initializeCurrentDSLData();
    if (gain) gainView();
    DSLMeasuredCurve& c = mediumRealEar();
    for (std::size_t s = 0; s < 80; ++s) {
      c.crvValue[s] = 60.0f + static_cast<float>(s) / 4.0f;
      c.crvInput[s] = 65;
    }
    c.crvState = 3;
    DSL_FillGrids();
    const GridModel before = mid();
    WriteToMeasurements(1);
    ReadFromMeasurements();
    for (int row = 2; row < mid().rows(); ++row)
      for (int col = 1; col < mid().cols(); ++col) EXPECT_EQ(mid().textMatrix(row, col), before.textMatrix(row, col));
    EXPECT_EQ(c.crvValue[1], 60.25f);  // 200 Hz: untouched
    EXPECT_EQ(c.crvValue[7], 61.75f);  // 800 Hz: untouched
    EXPECT_EQ(c.crvState, 3);
  }
}

TEST_F(MeasuredCurvesTest, CouplerPlaceWritesOnlyCouplerSlots) {
  fittingState().DSLEarRight.DSLMidLInput = 2;
  // The other rows at other levels, so that only the medium row is this slot.
  const std::int32_t levels[4] = {50, 65, 80, 90};
  for (std::size_t row = 0; row < 4; ++row) {
    fittingWindowModel().DSLSrcVal[row].addItem(std::to_string(levels[row]), levels[row]);
    fittingWindowModel().DSLSrcVal[row].ListIndex = 0;
  }
  mid().setTextMatrix(5, 8, "71");
  mid().setTextMatrix(5, 7, "99");
  WriteToMeasurements(1);
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  EXPECT_EQ(fittingState().DSLMeasuredCurves[1][1][5][5].crvValue[9], 71.0f);
  EXPECT_EQ(mediumRealEar().crvValue[9], -999.0f);
}

TEST_F(MeasuredCurvesTest, SourceTypeOutsideTheTableEndsWithItsBox) {
  ListControl& type = fittingWindowModel().DSLSrcType[0];
  type.addItem("odd", 12);
  type.ListIndex = 0;
  ReadFromMeasurements();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "ReadFromMeasurements_Error: Subscript out of range. 9");
}

TEST_F(MeasuredCurvesTest, ResetsAndNalAudiograms) {
  const FittingState& s = fittingState();
  EXPECT_EQ(s.DSLMeasuredCurves[2][1][13][0].crvSrcVal, 105);
  EXPECT_EQ(s.DSLMeasuredCurves[2][1][0][5].crvSrcVal, 40);
  EXPECT_EQ(s.DSLMeasuredCurves[2][1][0][5].crvSrcType, 1);
  EXPECT_EQ(s.DSLMeasuredCurves[2][1][0][0].crvDataType, 14);
  EXPECT_EQ(s.DSLMeasuredCurves[1][0][0][0].crvDataType, 24);
  EXPECT_EQ(s.DSLEarLeft.DSLCurves[40].DSLDataType, 41);
  EXPECT_EQ(s.DSLEarLeft.DSLCurves[0].DSLInputVal[4], 0.0f);

  fittingState().DSLEarRight.DSLCircuitType = 2;
  initializeCurrentDSLData();
  EXPECT_EQ(s.DSLEarRight.DSLCircuitType, 2);

  initializeCurrentNALData();
  for (std::size_t e = 0; e < 4; ++e) {
    EXPECT_EQ(s.nal.NALTubing[e], 7);
    EXPECT_EQ(s.nal.NALprmGainAt2Selection[e], 80);
    EXPECT_EQ(s.NALMeasuredCurves[e][5][12][3].crvSrcVal, 100);
    EXPECT_EQ(s.NALMeasuredCurves[e][5][12][3].crvSpcWeightType, 8);
    EXPECT_EQ(s.NALMeasuredCurves[e][0][0][0].crvSrcType, 1);
    EXPECT_EQ(s.NALMeasuredCurves[e][0][0][0].crvValue[79], 999.0);
    EXPECT_EQ(s.transforms.recdIndividualHA2[e][9], 999.0);
  }
  EXPECT_EQ(dslEnvironment().NALLimiting, 2);
  EXPECT_EQ(dslEnvironment().NALrefPosition, 1);

  // setNALData: the grid's thresholds into the record, 750 Hz left out.
  for (std::int32_t currentNal : {1, 2}) {
    fittingState().session.NALCurrentEar = currentNal;
    GridModel& grid = fittingWindowModel().Gr_DSLAssessment;
    grid.setTextMatrix(2, 1, "42.5");
    grid.setTextMatrix(3, 1, "43.5");
    grid.setTextMatrix(4, 1, "10");  // 750 Hz
    grid.setTextMatrix(5, 1, "");
    grid.setTextMatrix(2, 2, "20");
    setNALData();
    const auto& ac = s.NALAudiogramAC[1];
    EXPECT_EQ(ac[0], 42);
    EXPECT_EQ(ac[1], 44);
    EXPECT_EQ(ac[2], 999);  // 1000 Hz, empty
    EXPECT_EQ(s.NALAudiogramBC[1][0], 20);
    EXPECT_EQ(s.NALAudiogramAC[2][0], 999);  // the left ear has nothing
  }
}

}  // namespace
}  // namespace orvalis::testing
