// The NAL/NL1 outputs panel and the DSL 2cc spin buttons.
#include <gtest/gtest.h>

#include <set>

#include "NalFixture.h"
#include "fitting/DslSpinners.h"
#include "fitting/NalOutputsPanel.h"
#include "fitting/NalTabControls.h"
#include "fitting/SourceLists.h"
#include "shell/TextConversion.h"

namespace orvalis::testing {
namespace {

class NalPanelTest : public NalFixture {
 protected:
  void SetUp() override {
    NalFixture::SetUp();
    useLibrary(FAKE_TARGCALC);
    NALSettings& n = fittingState().nal;
    n.NALprmGainAt1Selection[1] = 50;
    n.NALprmGainAt2Selection[1] = 65;
    n.NALprmGainAt3Selection[1] = 80;
    audiogram(2, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65});
    audiogram(1, {20, 30, 30, 35, 40, 45, 50, 55, 60, 65});
  }
  static FittingWindowModel& w() { return fittingWindowModel(); }
};

TEST_F(NalPanelTest, FourChannelsShowThreeCrossOversAndEveryBandOnce) {
  fittingState().nal.NALChannels[1] = 4;
  NALParameterUpdate();
  for (std::size_t k = 0; k < 4; ++k) EXPECT_TRUE(w().NALChannels[k].Visible);
  EXPECT_TRUE(w().NALCFFrame.Visible);
  const char* crossOvers[] = {"1000", "2000", "4000"};  // 1000.5 and so on, halves to even
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_TRUE(w().NALtstCrossOver[k].Visible);
    EXPECT_EQ(w().NALtstCrossOver[k].Text, crossOvers[k]);
  }
  std::multiset<std::int32_t> bands;
  for (const ListControl& list : w().NALtstFreq)
    for (std::int32_t band : list.itemData) bands.insert(band);
  EXPECT_EQ(bands.size(), 19u);
  EXPECT_EQ(std::set<std::int32_t>(bands.begin(), bands.end()).size(), 19u);
  // Ratios to two decimals in their shortest form; gains and thresholds whole.
  EXPECT_EQ(w().NALTstCompRt[0].Text, "1.5");
  EXPECT_EQ(w().NALTstCompRt[1].Text, "1.62");
  EXPECT_EQ(w().NALtstGainAt1[0].Text, "51");
  EXPECT_EQ(w().NALtstGainAt3[3].Text, "24");
  EXPECT_EQ(w().NALtstCompTh[0].Text, "46");  // band 5's 45.5, half to even
  EXPECT_EQ(w().NALTstdBList[1].Text, "65");
  EXPECT_FALSE(screenLoading());
}

TEST_F(NalPanelTest, NoChannelsBecomeOneWithoutCrossOvers) {
  fittingState().nal.NALChannels[1] = 0;
  NALParameterUpdate();
  EXPECT_EQ(fittingState().nal.NALChannels[1], 1);
  EXPECT_TRUE(w().NALChannels[0].Visible);
  for (std::size_t k = 1; k < 4; ++k) EXPECT_FALSE(w().NALChannels[k].Visible);
  EXPECT_FALSE(w().NALCFFrame.Visible);
  EXPECT_FALSE(w().NALCFLabel.Visible);
  EXPECT_EQ(w().NALtstFreq[0].ListCount(), 19);
}

TEST_F(NalPanelTest, AChosenTestBandStaysOnlyForATestFrequencyRefresh) {
  fittingState().nal.NALChannels[1] = 4;
  NALParameterUpdate();
  ListControl& second = w().NALtstFreq[1];
  const int item = static_cast<int>(std::find(second.items.begin(), second.items.end(), "1250") - second.items.begin());
  ASSERT_LT(item, second.ListCount());
  second.ListIndex = item;
  NALtstFreq_Click(1);
  EXPECT_EQ(w().NALtstFreq[1].Text, "1250");
  // A new input level goes back to the centre band.
  w().NALTstdBList[0].ListIndex = 0;  // 40 dB
  NALTstdBList_Click(0);
  EXPECT_EQ(fittingState().nal.NALprmGainAt1Selection[1], 40);
  EXPECT_EQ(w().NALtstFreq[1].Text, "1600");
}

TEST_F(NalPanelTest, AnIncompleteAudiogramEmptiesTheValuesAndCrossOvers) {
  fittingState().nal.NALChannels[1] = 3;
  NALParameterUpdate();
  ASSERT_FALSE(w().NALtstCrossOver[0].Text.empty());
  audiogram(1, {20, 30, 30, 35, 40, -999, 50, 55, 60, 65});
  NALParameterUpdate();
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(w().NALtstCompTh[k].Text, "");
    EXPECT_EQ(w().NALtstGainAt2[k].Text, "");
  }
  EXPECT_EQ(w().NALtstCrossOver[0].Text, "");
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(NalPanelTest, NinetyDegreesCancelledLeavesThePanel) {
  fittingState().nal.NALChannels[1] = 2;
  fittingState().nal.NALOrientation[1] = 2;
  boxes.thenAnswer(BoxAnswer::Cancel);
  NALParameterUpdate();
  EXPECT_EQ(boxes.count(), 1u);
  EXPECT_EQ(fittingState().nal.NALOrientation[1], 2);
  EXPECT_EQ(w().NALtstGainAt1[0].Text, "");
  EXPECT_FALSE(screenLoading());
}

// A measured transform is shown as it is stored, tenths included, so that
// the grid read back by a refresh or a save gives the same values.
TEST_F(NalPanelTest, MeasuredTransformsAreWrittenToTheAssessmentGridAsStored) {
  NALSettings& n = fittingState().nal;
  n.NALREDDEntryType[1] = 1;
  fittingState().transforms.reddIndividual[1] = {2.5, 3.5, 999, 4, 5, 6, 7, 8, 9, -2.5};
  NALParameterUpdate();
  const GridModel& grid = w().Gr_DSLAssessment;
  EXPECT_EQ(grid.textMatrix(grid.fixedRows(), 14), "2.5");
  EXPECT_EQ(grid.textMatrix(grid.fixedRows() + 1, 14), "3.5");
  EXPECT_EQ(grid.textMatrix(grid.fixedRows() + 2, 14), "");
  EXPECT_EQ(grid.textMatrix(grid.fixedRows() + 9, 14), "-2.5");
  EXPECT_TRUE(w().NALOption[7].Value);
  EXPECT_FALSE(w().NALOption[6].Value);
}

struct SpinCase {
  const char* text;
  int compressionThreshold;
  bool up;
  const char* after;
  bool message;
};

class SpinnerTest : public FittingFixture {};

TEST_F(SpinnerTest, InputLevelStepsWithinItsLimits) {
  const SpinCase cases[] = {
      {"65", 50, false, "60", false}, {"65", 50, true, "65", false}, {"45", 45, false, "45", true},
      {"50", 30, false, "45", false}, {"40", 30, false, "40", false}, {"62", 30, true, "62", false},
      {"70", 30, true, "62", false},  {"42", 30, false, "42", false}, {"50", 55, true, "55", false},
      {"50", 55, false, "55", true},  {"65", 70, false, "70", true},  {"65", 70, true, "65", false},
      {"42.5", 30, false, "42.5", false}, {"62 dB", 30, true, "62 dB", false},
  };
  for (const SpinCase& c : cases) {
    fittingState().session.DSLCurrentEar = 2;
    fittingState().DSLEarLeft.DSLCompTh = c.compressionThreshold;
    fittingWindowModel().tTxtInput_HA.Text = c.text;
    const std::size_t before = boxes.count();
    if (c.up) SpinButton5_SpinUp();
    else SpinButton5_SpinDown();
    EXPECT_EQ(fittingWindowModel().tTxtInput_HA.Text, c.after) << c.text << (c.up ? " up" : " down");
    EXPECT_EQ(boxes.count() - before, c.message ? 1u : 0u) << c.text;
    EXPECT_EQ(fittingState().DSLEarLeft.DSLResInput, static_cast<std::int16_t>(roundToEvenWhole(*leadingNumber(c.after))));
  }
  EXPECT_EQ(boxes.asked()[0].text, "Input Level for 2cc Target gain cannot be less than Compression Threshold.");
}

TEST_F(SpinnerTest, ReserveGainStepsWithinItsLimits) {
  // A reserve past its field (typed, or shown from a record) is no value to
  // step from: the spin steps from the reserve in use.
  const SpinCase cases[] = {{"0", 0, false, "0", false},   {"20", 0, true, "20", false}, {"-3", 0, false, "19", false},
                            {"10", 0, true, "11", false}, {"25", 0, true, "12", false}, {"5", 0, false, "4", false}};
  // A reserve typed past 20 steps from the reserve in use, never from the
  // number typed.
  fittingState().DSLEarRight.DSLResGain = 12;
  fittingWindowModel().tTxtReserveGain = {"25", true, true, true};
  SpinButton6_SpinDown();
  EXPECT_EQ(fittingWindowModel().tTxtReserveGain.Text, "11");
  for (const SpinCase& c : cases) {
    fittingState().session.DSLCurrentEar = 1;
    fittingWindowModel().tTxtReserveGain.Text = c.text;
    if (c.up) SpinButton6_SpinUp();
    else SpinButton6_SpinDown();
    EXPECT_EQ(fittingWindowModel().tTxtReserveGain.Text, c.after) << c.text;
    EXPECT_EQ(fittingState().DSLEarRight.DSLResGain, static_cast<std::int16_t>(*leadingNumber(c.after)));
  }
  EXPECT_EQ(boxes.count(), 0u);
}

// What is typed into the two boxes is read when the boxes are read: a value
// of the box's range goes into the ear's record and the box shows it as
// stored; a number past the range stays as typed, still to be read, and the
// record keeps its value; anything else is refused with its box, and the box
// shows the value in use again. A box nobody typed into is left as it is.
TEST_F(SpinnerTest, TypedBoxesAreReadIntoTheRecordOrRefusedToTheValueInUse) {
  struct Case {
    TextControl FittingWindowModel::*box;
    const char* text;
    int compressionThreshold;
    const char* shown;
    std::int16_t inUse;  // the record's value after the read
    const char* said;    // nullptr: no box
  } cases[] = {
      {&FittingWindowModel::tTxtReserveGain, "15", 40, "15", 15, nullptr},
      {&FittingWindowModel::tTxtReserveGain, "07", 40, "7", 7, nullptr},
      {&FittingWindowModel::tTxtReserveGain, "", 40, "10", 10,
       "Please enter an integer value between 0 and 20 for Reserve Gain (dB)."},
      {&FittingWindowModel::tTxtReserveGain, "25", 40, "25", 10, nullptr},
      {&FittingWindowModel::tTxtInput_HA, "55", 40, "55", 55, nullptr},
      {&FittingWindowModel::tTxtInput_HA, "62", 40, "62", 62, nullptr},
      {&FittingWindowModel::tTxtInput_HA, "3", 40, "3", 65, nullptr},
      {&FittingWindowModel::tTxtInput_HA, "", 40, "65", 65,
       "Please enter an integer value between 40 and 65 for Input (dB)."},
      {&FittingWindowModel::tTxtInput_HA, "45", 50, "65", 65,
       "Input Level for 2cc Target gain cannot be less than Compression Threshold."},
      {&FittingWindowModel::tTxtInput_HA, "70", 70, "70", 70, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box == &FittingWindowModel::tTxtInput_HA ? "input " : "reserve ") + "\"" + c.text + "\"");
    DSLEarData& record = fittingState().DSLEarRight;
    fittingState().session.DSLCurrentEar = 1;
    record.DSLResGain = 10;
    record.DSLResInput = 65;
    record.DSLCompTh = c.compressionThreshold;
    TextControl& box = fittingWindowModel().*c.box;
    box.Text = c.text;
    box.Typed = true;
    const std::size_t before = boxes.count();
    takeDerivationBoxes(false);
    EXPECT_EQ(box.Text, c.shown);
    EXPECT_EQ(c.box == &FittingWindowModel::tTxtInput_HA ? record.DSLResInput : record.DSLResGain, c.inUse);
    if (c.said) EXPECT_EQ(boxes.count() > before ? boxes.last().text : "", c.said);
    else EXPECT_EQ(boxes.count(), before);
    // Read once: the box shows the value in use, and a second read asks nothing.
    takeDerivationBoxes(false);
    EXPECT_EQ(boxes.count(), before + (c.said ? 1 : 0));
  }
  // A text nobody typed is no entry, whatever it holds.
  fittingWindowModel().tTxtInput_HA = {"30", true, true, false};
  takeDerivationBoxes(false);
  EXPECT_EQ(fittingState().DSLEarRight.DSLResInput, 70);
}

}  // namespace
}  // namespace orvalis::testing
