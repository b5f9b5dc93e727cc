// The DSL/NAL settings window's load and rules on the plain model, with the
// recording calculator behind the fitting window's refresh.
#include <gtest/gtest.h>

#include "NalFixture.h"
#include "fitting/DslOptions.h"

namespace orvalis::testing {
namespace {

// Loads the settings window from stored fitting data, imitates the user's picks, clicks and
// typing, and checks the codes, list texts and boxes that follow. The setup gives both ears codes
// the lists can show and points the fitting side at the recording calculator. Tests change stored
// data before loading when they check the load, and after it when they check a rule. The handlers
// write to the shared fitting state and environment, where the DSL and NAL settings are kept in
// step. The call log shows whether leaving the window refreshed anything.
class DslOptionsTest : public NalFixture {
 protected:
  void SetUp() override {
    NalFixture::SetUp();
    useLibrary(FAKE_TARGCALC);
    // Both ears need valid codes here, because a code without a list item makes the load show an
    // error box and would upset the box counts.
    for (DSLEarData* r : {&fittingState().DSLEarRight, &fittingState().DSLEarLeft}) {
      r->DSLMidLInputType = 1;
      r->DSLCompTh = 50;
      r->DSLResInput = 65;
    }
  }
  static DSLOptionsModel& m() { return dslOptionsModel(); }
  // Choosing the position only moves the list; the second call runs the rules that a user's pick
  // would. Positions count from 1, whereas a ListIndex counts from 0 with -1 for no choice.
  static void pick(int ear, OptionList list, int position) {
    m().list(ear, list).choosePosition(position);
    optionListPicked(ear, list);
  }
  static DSLEarData& right() { return fittingState().DSLEarRight; }
  FakeCalculatorLog log{FAKE_TARGCALC};
};

TEST_F(DslOptionsTest, LoadFillsTheListsAndCorrectsStoredCodes) {
  right().DSLTransducer = 10;
  // Neither 44 nor the left ear's 70 is kept as an unlisted value: the lists settle on positions 2
  // and 7.
  right().DSLCompTh = 44;
  fittingState().DSLEarLeft.DSLTransducer = 7;
  fittingState().DSLEarLeft.DSLCompTh = 70;
  fittingState().nal.NALTransducerTHInputType[1] = 0;
  fittingState().nal.NALTubing[2] = -1;
  fittingState().nal.NALChannels[2] = 0;
  fittingState().nal.NALCompThWBSignal[1] = 55;
  // The fitting window's tab decides which options tab opens: 5 leads to tab 1, and 3, tried at
  // the end, to tab 2.
  fittingWindowModel().SSTab1 = 5;
  DSLOptionsForm_Load();
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_EQ(m().optionsTab, 1);
  EXPECT_EQ(m().list(1, OptionList::Transducer).Text, "Loud Speaker");
  EXPECT_EQ(m().list(1, OptionList::CompTh).position(), 2);
  EXPECT_EQ(m().list(2, OptionList::CompTh).position(), 7);
  EXPECT_EQ(m().list(1, OptionList::ShowHLToSpl).ListIndex, -1);
  EXPECT_EQ(m().list(1, OptionList::ThType).Text, "dB HL");
  // The load writes back to the stored data as well: an input type of 0 becomes 1.
  EXPECT_EQ(fittingState().nal.NALTransducerTHInputType[1], 1);
  EXPECT_EQ(fittingState().nal.NALmeasRECDType[1], 1);
  EXPECT_TRUE(m().measRECDOpt[1][0].Value);
  EXPECT_EQ(m().list(1, OptionList::ThType).Indentation, (std::vector<int>{1, 1, 2}));
  // The trailing space belongs to the item text, so a comparison without it fails.
  EXPECT_EQ(m().list(1, OptionList::ThType).items[2], "(NAL) dB SPL Sound Field ");
  // A stored tubing of -1 and a channel count of 0 both leave their list without a choice, and
  // neither raises a box.
  EXPECT_EQ(m().tubingCombo[2].ListIndex, -1);
  EXPECT_EQ(m().CompChCombo[2].ListIndex, -1);
  EXPECT_EQ(m().NALoptionCT.Text, "55");
  EXPECT_FALSE(m().list(2, OptionList::HLToSpl).Enabled);  // transducer 7
  // The loading flag must be down after the load, since option clicks are ignored while it is up.
  EXPECT_FALSE(screenLoading());

  fittingWindowModel().SSTab1 = 3;
  DSLOptionsForm_Load();
  EXPECT_EQ(m().optionsTab, 2);
}

TEST_F(DslOptionsTest, AStoredCodeWithoutAnItemLeavesOnlyThatListEmpty) {
  // The mid-level input list has no item for code 0.
  right().DSLMidLInputType = 0;
  DSLOptionsForm_Load();
  ASSERT_EQ(boxes.count(), 1u);
  // Searching backwards from position 0 makes this a test of the beginning of the text; what
  // follows the prefix is not compared.
  EXPECT_EQ(boxes.asked()[0].text.rfind("DSLOptions_Load_Error: ", 0), 0u);
  EXPECT_EQ(m().list(1, OptionList::MLInput1).ListIndex, -1);
  EXPECT_EQ(m().list(1, OptionList::AidStyle).Text, "BTE");
  // The other ear's list of the same kind, and lists of the same ear, must still be filled after
  // the error.
  EXPECT_EQ(m().list(2, OptionList::MLInput1).Text, "Constant Level");
  EXPECT_EQ(m().list(2, OptionList::RETo2cc).Text, "Predicted");
}

TEST_F(DslOptionsTest, CustomMoldChangesTheRightEarWithOneCombinedBox) {
  right().DSLAidStyle = 3;  // ITE
  DSLOptionsForm_Load();
  // Set after the load, so that the load cannot correct them before the pick reads them.
  fittingState().nal.NALmeasRECDType[1] = 0;
  fittingState().nal.NALTransducerTHInputType[1] = 2;
  pick(1, OptionList::Transducer, 4);
  // One box tells that there is no predicted RECD; the second gathers the three resulting changes
  // into a single text.
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.asked()[0].text, "DSL formula doesn't generate any predicted RECD for the selected transducer type.");
  EXPECT_EQ(boxes.asked()[1].text,
            "For RIGHT Ear: HL to SPL Transform is changed to 'RECD'.Custom mold transducer needs the RECD to be "
            "measured. RE to 2cc Transform is changed to 'Measured'.Aid style is  changed to 'BTE'.");
  // The transducer's code is not its position: the fourth item stores 6.
  EXPECT_EQ(right().DSLTransducer, 6);
  EXPECT_EQ(right().DSLHLToSPLTransform, 1);
  EXPECT_EQ(right().DSLRECD, 1);
  EXPECT_EQ(right().DSLAidStyle, 0);
  EXPECT_EQ(fittingState().nal.NALThType[1], 7);
  // The lists must follow the corrected codes, or the window would show settings that are no
  // longer in use.
  EXPECT_EQ(m().list(1, OptionList::AidStyle).Text, "BTE");
  EXPECT_EQ(m().list(1, OptionList::RETo2cc).Text, "Measured");
}

TEST_F(DslOptionsTest, HlToSplItemsFollowTheTransducer) {
  right().DSLTransducer = 1;  // TDH
  DSLOptionsForm_Load();
  // With this transducer the third item is refused: the code falls back to 0 and the list returns
  // to Predicted.
  pick(1, OptionList::HLToSpl, 3);  // REUR
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.asked()[0].text,
            "This option is not available for the current selected transducer option. Please select another one.");
  EXPECT_EQ(right().DSLHLToSPLTransform, 0);
  EXPECT_EQ(m().list(1, OptionList::HLToSpl).Text, "Predicted");
  pick(1, OptionList::HLToSpl, 4);  // REDD
  // In this list the code is the position less one, so the fourth item stores 3. The box count
  // stays at 1 because the pick is allowed.
  EXPECT_EQ(right().DSLHLToSPLTransform, 3);
  EXPECT_EQ(boxes.count(), 1u);
}

TEST_F(DslOptionsTest, CompressionThresholdRaisesThe2ccInputLevel) {
  struct Case {
    int position, input, after;
    // The input level is only ever raised. Position 1 lifts 30 to 40 and position 7 lifts 60 to
    // 65, both with a box, while position 6 finds 65 high enough and says nothing.
    bool box;
  } cases[] = {{1, 30, 40, true}, {6, 65, 65, false}, {7, 60, 65, true}};
  DSLOptionsForm_Load();
  for (const Case& c : cases) {
    right().DSLResInput = static_cast<std::int16_t>(c.input);
    // Boxes pile up over the rows, so each row counts just those it adds.
    const std::size_t before = boxes.count();
    pick(1, OptionList::CompTh, c.position);
    EXPECT_EQ(right().DSLResInput, c.after) << c.position;
    EXPECT_EQ(boxes.count() - before, c.box ? 1u : 0u) << c.position;
    // The same threshold has to reach the NAL settings, whether or not a box was shown.
    EXPECT_EQ(fittingState().nal.NALCompThWBSignal[1], right().DSLCompTh);
  }
  EXPECT_EQ(right().DSLCompTh, 65);
  EXPECT_EQ(boxes.asked()[0].text, " Input level for 2cc Target gain will be increased to match Compression Threshold. ");
}

TEST_F(DslOptionsTest, AidStyleOrientationAndThresholdType) {
  DSLOptionsForm_Load();
  // DSL keeps the body aid as code 4, while NAL, which has no such choice, gets type 2; the box
  // announces the difference.
  pick(2, OptionList::AidStyle, 5);  // Body Aid
  EXPECT_EQ(boxes.asked().back().text, "For NAL-NL1; ITE type aid will be used");
  EXPECT_EQ(fittingState().DSLEarLeft.DSLAidStyle, 4);
  EXPECT_EQ(fittingState().nal.NALAidType[2], 2);
  pick(2, OptionList::LLInput, 3);
  EXPECT_EQ(boxes.asked().back().text,
            "Attention: For NAL targets 90 Degree cannot be used. Only DSL targets will be effected");
  // The warning does not undo the pick: DSL keeps the chosen orientation.
  EXPECT_EQ(fittingState().DSLEarLeft.DSLLowLInput, 2);
  EXPECT_EQ(fittingState().nal.NALOrientation[2], 2);
  pick(2, OptionList::ThType, 3);
  EXPECT_EQ(fittingState().nal.NALThType[2], 4);  // ER3 and a sound-field threshold
}

TEST_F(DslOptionsTest, TheWideBandThresholdEntryIsChecked) {
  DSLOptionsForm_Load();
  // A refused entry leaves the box showing the threshold in use; a number
  // past 100 stays as typed, is used by nothing, and keeps the window open.
  struct Case {
    const char* text;
    const char* after;
    const char* box;
    // The rows build on each other. The first puts 100 in use, which is what the refused entries
    // fall back to, so it has to stay first.
    bool stands;  // the window may close and save on it
  } cases[] = {{"100", "100", nullptr, true},
               {"101", "101", nullptr, false},
               {"", "100", "Please enter an integer value for CT of wide band signal.", true},
               {"12.5", "100", "Please enter an integer value for CT of wide band signal.", true},
               {"070", "70", nullptr, true}};
  for (const Case& c : cases) {
    const std::size_t before = boxes.count();
    m().NALoptionCT.Text = c.text;
    // Marks the text as entered by the user, as setting it from code would not count as typing.
    m().NALoptionCT.Typed = true;
    NALoptionCT_Validate();
    EXPECT_EQ(m().NALoptionCT.Text, c.after) << c.text;
    // Boxes are compared before the next call, because that call shows one of its own when the
    // entry does not stand.
    if (c.box) EXPECT_EQ(boxes.asked().back().text, c.box) << c.text;
    else EXPECT_EQ(boxes.count(), before) << c.text;
    EXPECT_EQ(wideBandThresholdStands("The settings are not saved"), c.stands) << c.text;
    if (!c.stands) {
      EXPECT_EQ(boxes.last().text.rfind(std::string("'CTWB, Right Ear' holds ") + c.text + ": " + c.text, 0), 0u)
          << boxes.last().text;
      EXPECT_NE(boxes.last().text.find("The settings are not saved: correct the value first."), std::string::npos);
      // Still the 100 of the first row: neither 101 nor a leading part of it, such as 10, may be
      // stored.
      EXPECT_EQ(fittingState().nal.NALCompThWBSignal[1], 100) << "a part of " << c.text << " was taken";
    }
  }
  // The leading zero of 070 is dropped and the number read as decimal 70.
  EXPECT_EQ(fittingState().nal.NALCompThWBSignal[1], 70);
}

TEST_F(DslOptionsTest, OptionsListsAndSuggestions) {
  DSLOptionsForm_Load();
  // The number is the button's index in its group. Button 8 switches limiting off, which also
  // clears button 6.
  optionButtonClicked("NALOption", 8);  // limiting off
  EXPECT_EQ(dslEnvironment().NALLimiting, 0);
  EXPECT_FALSE(m().NALOption[6].Value);
  optionButtonClicked("SSOption1", 5);  // graph lines no
  EXPECT_FALSE(dslEnvironment().GraphLines);
  optionButtonClicked("NALBCOptionL", 0);
  EXPECT_TRUE(dslEnvironment().UseBCForNAL[2]);
  m().aidNumComboR.ListIndex = 1;
  aidNumComboR_Click();
  // The list stands on the right ear's side, yet the number of aids is written for both ears.
  EXPECT_EQ(fittingState().nal.NALNumOfAids[1], 1);
  EXPECT_EQ(fittingState().nal.NALNumOfAids[2], 1);
  // Rows pair a tubing and a vent with the advice each brings. The spaces at the end of some texts
  // are part of the captions.
  struct Case {
    int tubing, vent;
    const char *tubingText, *ventText;
  } cases[] = {{6, 3, "It would be an unusual hearing aid that benefited from a constricted tubing for someone like this client.",
                "This client is likely to notice the occlusion effect with this vent"},
               {7, 4, "None ", "OK "},
               {2, 6, "OK ", "None"}};
  for (const Case& c : cases) {
    m().tubingCombo[1].ListIndex = c.tubing;
    tubingCombo_Click(1);
    m().VentCombo[1].ListIndex = c.vent;
    VentCombo_Click(1);
    EXPECT_EQ(m().TubingSuggest[1].Caption, c.tubingText);
    EXPECT_EQ(m().VentingSuggest[1].Caption, c.ventText);
  }
  // While the window fills itself, the groups change nothing.
  screenLoading() = true;
  // Button 6 would otherwise act on the limiting, so the 0 left from above shows that the click
  // was ignored.
  optionButtonClicked("NALOption", 6);
  screenLoading() = false;
  EXPECT_EQ(dslEnvironment().NALLimiting, 0);
}

TEST_F(DslOptionsTest, PredictedValuesComeFromTheChosenPrescription) {
  DSLOptionsForm_Load();
  FittingWindowModel& w = fittingWindowModel();
  w.NALOption[6].Value = true;  // REDD predicted
  w.NALOption[11].Value = true;  // REUG measured
  // A flat 3 in the individual REUR can be told apart from the REDD values in the neighbouring
  // column.
  fittingState().transforms.reurIndividual[1].fill(3);
  // Starts at 11, well away from the calculator's average, which starts at 5, so the first cell
  // shows which source was used.
  for (std::size_t i = 0; i < 10; ++i) right().curve(DSLAudREDD).DSLYDataVal[i] = 11.0f + static_cast<float>(i);
  const GridModel& grid = w.Gr_DSLAssessment;
  // Fixed rows are headings; the first data row comes straight after them.
  const int first = grid.fixedRows();
  optionButtonClicked("ShowPredIn", 0);
  EXPECT_TRUE(dslEnvironment().ShowPredictedInDSL);
  EXPECT_EQ(grid.textMatrix(first, 14), "11");
  EXPECT_EQ(grid.textMatrix(first, 13), "3");
  EXPECT_EQ(fittingState().nal.NALREUGEntryType[1], 1);
  optionButtonClicked("ShowPredIn", 1);
  EXPECT_FALSE(dslEnvironment().ShowPredictedInDSL);
  EXPECT_EQ(grid.textMatrix(first, 14), "5");      // the calculator's average
  // The calculator gives 5, 6 and 7 for the first three frequencies. 750 Hz lies between the
  // second and third, so its 6.5 is shown as 6.
  EXPECT_EQ(grid.textMatrix(first + 2, 14), "6");  // 750 Hz: 6.5, half to even
  // While the window fills itself only the flag follows.
  screenLoading() = true;
  optionButtonClicked("ShowPredIn", 0);
  screenLoading() = false;
  EXPECT_TRUE(dslEnvironment().ShowPredictedInDSL);
  EXPECT_EQ(grid.textMatrix(first, 14), "5");
}

TEST_F(DslOptionsTest, LeavingWithFailingParametersRefreshesNothing) {
  DSLOptionsForm_Load();
  right().DSLTransducer = 1;
  // This pair is contradictory, so the parameter check on leaving must fail.
  right().DSLHLToSPLTransform = 1;  // TDH with RECD
  // The load may have called the calculator; clearing the log leaves just the calls made by
  // closing.
  log.reset();
  bool closed = false;
  dslOptionsHooks().closeWindow = [&] { closed = true; };
  closeDSLOptions();
  // Taken away before the second close, as the hook refers to a local variable of this test.
  dslOptionsHooks().closeWindow = nullptr;
  // Failing parameters do not hold the window open; they only keep the calculator from being
  // called.
  EXPECT_TRUE(closed);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.asked()[0].text.rfind("DSL Parameters Error: Trancducer is selected as TDH.", 0), 0u);
  EXPECT_TRUE(log.names().empty());

  right().DSLHLToSPLTransform = 0;
  closeDSLOptions();
  // With the transform back at 0 the check passes, and the same close now reaches the calculator.
  EXPECT_FALSE(log.names().empty());
}

}  // namespace
}  // namespace orvalis::testing
