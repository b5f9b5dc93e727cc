// The delete commands of the fitting window, answered by a scripted operator.
#include <gtest/gtest.h>

#include "FittingFixture.h"
#include "fitting/FittingDeletes.h"
#include "fitting/SessionReset.h"

namespace orvalis::testing {
namespace {

// Runs the delete-all and delete-current commands on one planted session and checks what goes from
// the grids, the measured curves and the level list. Each test queues the operator's answers
// before calling a command, because the question is asked inside the call. The argument is the
// tab, which decides whether a question comes up and, for the current curve, which selection
// counts.
class FittingDeletesTest : public FittingFixture {
 protected:
  void SetUp() override {
    // Has to come first: it replaces the whole fitting state and window model, which would wipe
    // the values planted below.
    FittingFixture::SetUp();
    initializeCurrentDSLData();
    fittingState().session.DSLCurrentEar = 1;
    fittingState().DSLEarRight.DSLMidLInput = 1;
    fittingState().DSLEarRight.dslsignalFilter = 0;
    ListControl& level = window().DSLSrcVal[1];
    for (int l : {50, 65, 80}) level.addItem(std::to_string(l), l);
    // Medium row: 65 dB pure tone, nothing selected yet.
    measured(5).crvState = 3;
    // Slot 9 is 1000 Hz, as the slots run in steps of 100 Hz from 100 Hz.
    measured(5).crvValue[9] = 80;
    measured(6).crvState = 3;  // the same row at 70 dB
    measured(6).crvValue[9] = 85;
    window().Gr_DSLMidVerification.setTextMatrix(5, 7, "80");
    window().Gr_DSLH_LVerification.setTextMatrix(5, 7, "90");
    window().Gr_DSLAssessment.setTextMatrix(5, 1, "40");
  }
  static FittingWindowModel& window() { return fittingWindowModel(); }
  static DSLMeasuredCurve& measured(int levelIndex) {
    return fittingState().DSLMeasuredCurves[1][0][static_cast<std::size_t>(levelIndex)][5];
  }
};

TEST_F(FittingDeletesTest, NoChangesNothing) {
  boxes.thenAnswer(BoxAnswer::No).thenAnswer(BoxAnswer::No).thenAnswer(BoxAnswer::No);
  DSL_DeleteCurves(4);
  DSL_DeleteCurves(3);
  window().selectedDSLCurve.verification = 3;
  DSL_DeleteCurrentCurve(4);
  EXPECT_EQ(boxes.count(), 3u);
  EXPECT_EQ(boxes.asked()[0].text, "Do you really want to delete all the DSL measurement curves?");
  EXPECT_EQ(window().Gr_DSLMidVerification.textMatrix(5, 7), "80");
  EXPECT_EQ(window().Gr_DSLAssessment.textMatrix(5, 1), "40");
  EXPECT_EQ(measured(5).crvState, 3);
  // A No leaves even the level unselected, whereas a Yes ends with the row's default chosen.
  EXPECT_EQ(window().DSLSrcVal[1].ListIndex, -1);
}

TEST_F(FittingDeletesTest, DeleteAllClearsOnlyEachRowsCurrentSlot) {
  boxes.thenAnswer(BoxAnswer::Yes);
  window().selectedDSLCurve.verification = 5;
  DSL_DeleteCurves(4);
  EXPECT_EQ(window().Gr_DSLMidVerification.textMatrix(5, 7), "");
  EXPECT_EQ(window().Gr_DSLH_LVerification.textMatrix(5, 7), "");
  EXPECT_EQ(measured(5).crvState, 0);
  EXPECT_EQ(measured(5).crvValue[9], -999.0f);
  EXPECT_EQ(measured(5).crvInput[9], 0.0f);
  // The 70 dB slot belongs to the same row but is not its current level, so its curve stays.
  EXPECT_EQ(measured(6).crvState, 3);
  EXPECT_EQ(measured(6).crvValue[9], 85.0f);
  EXPECT_EQ(window().selectedDSLCurve.verification, 5);
  // The row's default level is now selected in its list.
  ASSERT_EQ(window().DSLSrcVal[1].ListIndex, 1);
  EXPECT_EQ(window().DSLSrcVal[1].selectedData(), 65);
}

TEST_F(FittingDeletesTest, CurrentCurve) {
  // A target selected: asked, nothing goes.
  boxes.thenAnswer(BoxAnswer::Yes);
  window().selectedDSLCurve.verification = 2;
  DSL_DeleteCurrentCurve(4);
  EXPECT_EQ(boxes.count(), 1u);
  EXPECT_EQ(window().Gr_DSLMidVerification.textMatrix(5, 7), "80");
  // Row 3's measured curve: the high-level grid's real-ear column only.
  boxes.thenAnswer(BoxAnswer::Yes);
  window().selectedDSLCurve.verification = 7;
  DSL_DeleteCurrentCurve(0);
  EXPECT_EQ(window().Gr_DSLH_LVerification.textMatrix(5, 7), "");
  // The medium grid holds a value in the same cell, so a delete that reached the wrong grid would
  // show here.
  EXPECT_EQ(window().Gr_DSLMidVerification.textMatrix(5, 7), "80");
  // The current audiometric curve: AC threshold column 1.
  boxes.thenAnswer(BoxAnswer::Yes);
  window().selectedDSLCurve.assessment = 0;
  DSL_DeleteCurrentCurve(3);
  EXPECT_EQ(window().Gr_DSLAssessment.textMatrix(5, 1), "");
  EXPECT_EQ(boxes.last().text, "Do you really want to delete the current audiometric measurement curve?");
  // Tabs without a role ask nothing.
  const auto asked = boxes.count();
  DSL_DeleteCurves(1);
  DSL_DeleteCurrentCurve(2);
  // Tab 0 did ask for the current curve above, so the two commands do not serve the same tabs.
  DSL_DeleteCurves(0);
  EXPECT_EQ(boxes.count(), asked);
}

}  // namespace
}  // namespace orvalis::testing
