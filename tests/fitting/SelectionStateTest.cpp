// The fitting window's display choices between the window, the selection
// array and the settings file.
#include <gtest/gtest.h>

#include "FittingFixture.h"
#include "fitting/SelectionState.h"
#include "shell/IniSettings.h"

namespace orvalis::testing {
namespace {

// Follows the choices round their whole path. getDSLNALFormControlsStateREGISTERY loads one ear
// from the settings file into DSLSelections, and SetDSLNALFormControlsState puts the current ear's
// entry on the window. getDSLNALFormControlsState takes the window back into that entry, and
// writeDSLNALFormControlsState saves both ears to the file. The two window steps go by
// session.DSLCurrentEar, so it must be set before either is called.
class SelectionStateTest : public FittingFixture {
 protected:
  static FittingWindowModel& window() { return fittingWindowModel(); }
  // Lists with room for every stored position.
  static void fillLists() {
    // A stored position can only be shown if its list is long enough. Twelve entries, 0 to 11,
    // leave room for the highest default, 9.
    for (auto* lists : {&window().DSLSrcVal, &window().DSLSrcType})
      for (ListControl& list : *lists)
        for (int i = 0; i < 12; ++i) list.addItem(std::to_string(i), i);
    for (ListControl& list : window().NALTargetSrcRA)
      for (int i = 0; i < 7; ++i) list.addItem(std::to_string(i), i);
  }
};

TEST_F(SelectionStateTest, EmptySectionsGiveEveryDefault) {
  fillLists();
  fittingState().session.DSLCurrentEar = 2;
  getDSLNALFormControlsStateREGISTERY(2);
  SetDSLNALFormControlsState();
  const DSLSelection& s = fittingState().DSLSelections[2];
  EXPECT_EQ(s.SelDSLCrvSrcAmp, (std::array<std::int16_t, 4>{3, 5, 8, 9}));
  EXPECT_EQ(s.SelDSLCrvSrcType, (std::array<std::int16_t, 4>{1, 1, 2, 3}));
  EXPECT_EQ(s.SelNALREGain.CrvSrcType, (std::array<std::int16_t, 4>{1, 2, 2, 3}));
  EXPECT_EQ(window().DSLSrcVal[3].ListIndex, 9);
  EXPECT_EQ(window().DSLSrcType[2].ListIndex, 2);
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(window().CrvLbl4[static_cast<std::size_t>(i)].Value) << i;
  EXPECT_TRUE(window().NALCrvRA[6].Value);
  EXPECT_TRUE(window().NALTargetFrame[0].Visible);
  EXPECT_FALSE(window().NALTargetFrame[1].Visible);
  // The option buttons follow the visible frame: frame 0 goes with options 1 and 4, while frame 2,
  // in the next test, goes with options 2 and 3.
  EXPECT_TRUE(window().NALTargetOpt[1].Value && window().NALTargetOpt[4].Value);
  EXPECT_FALSE(window().NALTargetOpt[3].Value);
  // The loading flag must be down again once the window has been filled.
  EXPECT_FALSE(screenLoading());
  EXPECT_TRUE(boxes.asked().empty());
}

TEST_F(SelectionStateTest, EachEarComesBackAsItWasLeft) {
  fillLists();
  FittingState& state = fittingState();
  // Right ear: second DSL row at position 7, NAL insertion gain view.
  state.session.DSLCurrentEar = 1;
  getDSLNALFormControlsStateREGISTERY(1);
  SetDSLNALFormControlsState();
  // The default for this row is 5, so a 7 read back later can only be this choice.
  window().DSLSrcVal[1].ListIndex = 7;
  // The chosen view is read from whichever frame is visible, so all are hidden first to leave
  // frame 2 as the only candidate.
  for (FrameControl& f : window().NALTargetFrame) f.Visible = false;
  window().NALTargetFrame[2].Visible = true;
  // The right ear has to be stored before the ear number changes, because both ears share the same
  // controls and the next fill overwrites them.
  getDSLNALFormControlsState();
  // Left ear: LTASS off; the window is closed on it.
  state.session.DSLCurrentEar = 2;
  getDSLNALFormControlsStateREGISTERY(2);
  SetDSLNALFormControlsState();
  window().CrvLbl4[10].Value = false;
  getDSLNALFormControlsState();
  // This one write saves both ears, including the right ear, which by now exists only in the
  // array.
  writeDSLNALFormControlsState();

  // A new start: both ears from the file.
  state.DSLSelections = {};
  // With the array cleared, what is found below must have come from the file. Reading the left ear
  // first shows that the order of the ears does not matter.
  getDSLNALFormControlsStateREGISTERY(2);
  getDSLNALFormControlsStateREGISTERY(1);
  EXPECT_EQ(state.DSLSelections[1].SelDSLCrvSrcAmp[1], 7);
  EXPECT_EQ(state.DSLSelections[1].SelNALFrame, 2);
  EXPECT_TRUE(state.DSLSelections[1].SelDSLLTASS);
  EXPECT_FALSE(state.DSLSelections[2].SelDSLLTASS);
  EXPECT_EQ(state.DSLSelections[2].SelDSLCrvSrcAmp[1], 5);
  state.session.DSLCurrentEar = 1;
  SetDSLNALFormControlsState();
  EXPECT_TRUE(window().NALTargetFrame[2].Visible);
  EXPECT_TRUE(window().NALTargetOpt[2].Value && window().NALTargetOpt[3].Value);
}

TEST_F(SelectionStateTest, ScreenDefaultsKeepTheRecdEntryType) {
  FittingState& state = fittingState();
  // The file's "RECD Selection" carries this entry type. Type 1 is written as "1" and comes back
  // as SelAudRECD false, while the left ear, left at its default, comes back true.
  state.nal.NALRECDEntryType[1] = 1;
  state.DSLSelections[1].SelAudREDD = true;
  state.DSLSelections[2].SelDSLCrvSrcType[3] = 4;
  writeDSLNALFormControlsState();
  EXPECT_EQ(ReadIniValue(shellState().settingsFilePath, "DSL NAL Screen Default Settings 1", "RECD Selection"), "1");
  EXPECT_EQ(ReadIniValue(shellState().settingsFilePath, "DSL NAL Screen Default Settings 2", "NAL: Selected NAL mode 4"),
            "0");
  state.DSLSelections = {};
  readDSLNALFormControlsState();
  EXPECT_FALSE(state.DSLSelections[1].SelAudRECD);  // measured RECD: not predicted
  EXPECT_TRUE(state.DSLSelections[2].SelAudRECD);
  EXPECT_TRUE(state.DSLSelections[1].SelAudREDD);
  EXPECT_EQ(state.DSLSelections[2].SelDSLCrvSrcType[3], 4);

  // A view number outside 0..4 shows the first view; an amplitude beyond its
  // list is skipped like any other list.
  state.session.DSLCurrentEar = 1;
  state.DSLSelections[1].SelNALFrame = 9;
  state.DSLSelections[1].SelNALREGain.CrvSrcAmp[0] = 30;
  SetDSLNALFormControlsState();
  EXPECT_TRUE(window().NALTargetFrame[0].Visible);
  // The position 30 is not applied: the list stays at -1, with no entry chosen, and no box is
  // shown.
  EXPECT_EQ(window().NALTargetSrcRA[0].ListIndex, -1);
  EXPECT_TRUE(boxes.asked().empty());
}

}  // namespace
}  // namespace orvalis::testing
