// The fitting window's commands without widgets: screens, the save
// question, the test header, the ear switch and the client's test list.
#include <gtest/gtest.h>

#include "FittingWindowFixture.h"
#include "fitting/GridEditing.h"
#include "fitting/GridTitles.h"
#include "fitting/SourceLists.h"
#include "fitting/TestHeader.h"
#include "support/LanguageLocale.h"

namespace orvalis::testing {
namespace {

// Runs the fitting window's commands against a test database, a settable clock and queued message
// box answers, then checks the window model, the session and the stored rows. Most tests begin
// with startSession, which loads the window, opens a new test for the client and drops the boxes
// raised so far. Command words then go through DSL_RunCommand, which may ask the save question
// before it acts, so the answer must be queued before the command runs. Window model and session
// are held by reference, so they show the new test once a command has replaced the old one.
class FittingCommandsTest : public FittingWindowFixture {
 protected:
  // The window has to be loaded before a test can be opened in it. Clearing the boxes last lets
  // the tests count from zero.
  void startSession() {
    DSLTestFrm_Load();
    DSL_OpenNewTest(clientCode(), false);
    boxes.clear();
  }
  // Counts rows in the database, so it tells a saved test from one that merely exists in the
  // session.
  std::int64_t storedTests() { return db->scalar("SELECT COUNT(*) FROM Test WHERE TstTypeNo = 15").asInteger(); }
};

TEST_F(FittingCommandsTest, LoadAndScreens) {
  DSLTestFrm_Load();
  FittingWindowModel& w = fittingWindowModel();
  EXPECT_FALSE(screenLoading());
  EXPECT_EQ(w.SSTab1, 3);
  EXPECT_EQ(w.Caption, "Orvalis DSL/NAL Test");
  EXPECT_EQ(w.mnuDeleteAll.Caption, "Delete All Audiometric Meas.");
  EXPECT_TRUE(w.CrShp4[1].Visible);
  EXPECT_FALSE(w.CrShp4[0].Visible);
  EXPECT_TRUE(w.CrShp3[0].Visible);
  // The window starts with NAL frame 1 shown and the other four hidden.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(w.NALTargetFrame[i].Visible, i == 1) << i;
  const GridModel& a = w.Gr_DSLAssessment;
  // Two heading rows and ten frequencies, from 250 Hz in row 2 to 8000 Hz in row 11.
  EXPECT_EQ(a.rows(), 12);
  EXPECT_EQ(a.cols(), 15);
  EXPECT_EQ(a.textMatrix(11, 0), "8000");
  EXPECT_EQ(a.textMatrix(1, 0), "Frequency (Hz)");
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(a.textMatrix(0, c), "Audiometric Information");
  for (int c = 11; c <= 14; ++c) EXPECT_EQ(a.textMatrix(0, c), "DSL/NAL Transforms");
  for (int c = 1; c <= 14; ++c)
    EXPECT_EQ(w.Gr_DSLAssessmentLook.shaded[static_cast<std::size_t>(c)], !(c == 1 || c == 2 || c == 6 || c == 11))
        << c;
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(w.Gr_DSLH_LVerificationLook.widths[static_cast<std::size_t>(c)], 0);
  // The speech spectrum grid is filled.
  EXPECT_EQ(w.Gr_LTass.textMatrix(0, 1), "LTass Data");
  EXPECT_EQ(w.Gr_LTass.textMatrix(1, 2), "LTass + 12 ");
  // NAL levels chosen: 50, 65, 80 dB.
  EXPECT_EQ(w.NALTargetSrc2cc[2].Text, "80");
  EXPECT_EQ(w.NALTargetSrcRA[3].Text, "65");
  EXPECT_EQ(w.LblY_NAL[1].Caption, "-20");

  showScreen(4);
  // Screen numbers are not tab numbers: screen 4 opens tab 1 and screen 3 opens tab 5. Screen 4
  // has nothing to delete, so the menu entries and the button go off together.
  EXPECT_EQ(w.SSTab1, 1);
  EXPECT_FALSE(w.mnuDeleteAll.Enabled);
  EXPECT_FALSE(w.mnuDeleteCurves.Enabled);
  EXPECT_FALSE(w.delCurveEnabled);
  showScreen(2);
  EXPECT_TRUE(w.mnuDeleteAll.Enabled);
  EXPECT_EQ(w.mnuDeleteAll.Caption, "Delete All DSL Meas.");
  EXPECT_EQ(w.delCurvesText, "Delete All DSL Meas. ");
  showScreen(3);
  EXPECT_EQ(w.SSTab1, 5);
  EXPECT_EQ(w.Caption, "Orvalis DSL/NAL Test: NAL");
  // Words in any case; an unknown word does nothing.
  DSL_RunCommand("NoSuchWord");
  EXPECT_TRUE(boxes.asked().empty());
  // Capitals show that the word is matched regardless of case; the NAL colour command leaves the
  // NAL tab in front.
  DSL_RunCommand("CRVNALCOLOR");
  EXPECT_EQ(w.SSTab1, 5);
}

TEST_F(FittingCommandsTest, SaveQuestionBeforeANewTest) {
  startSession();
  FittingSession& s = fittingState().session;
  // Cancel keeps everything.
  fittingWindowModel().TestComment.Text = "kept";
  boxes.thenAnswer(BoxAnswer::Cancel);
  DSL_RunCommand("new");
  // The count is asserted first, because last() needs a box to return.
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Do you want to save the current test? ");
  EXPECT_EQ(fittingWindowModel().TestComment.Text, "kept");
  EXPECT_EQ(storedTests(), 0);
  // No goes on without saving.
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::No);
  DSL_RunCommand("newempty");
  EXPECT_EQ(boxes.count(), 1u);
  EXPECT_EQ(storedTests(), 0);
  EXPECT_EQ(fittingWindowModel().TestComment.Text, "");
  // Yes saves first.
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  DSL_RunCommand("new");
  EXPECT_EQ(storedTests(), 1);
  // The session reference now shows the new test, which has no stored row yet, although the test
  // before it was just saved.
  EXPECT_EQ(s.DSLTestStored, 0);  // the new test
  // An opened test that nobody changed asks nothing.
  boxes.clear();
  // One fitting test is stored at this point, so the query needs no further condition to find its
  // code.
  DSL_Open_EXISTINGTest(static_cast<std::int32_t>(db->scalar("SELECT TstCode FROM Test WHERE TstTypeNo = 15").asInteger()));
  boxes.clear();
  int shown = 0;
  // The hook counts how often the list is offered. It captures a local by reference and may be
  // called only while this test runs.
  fittingWindowHooks().showOpenTests = [&](const std::vector<OpenTestItem>&) { ++shown; };
  DSL_RunCommand("Open");
  EXPECT_TRUE(boxes.asked().empty());
  EXPECT_EQ(shown, 1);
  // An opened test with an edit asks.
  fittingWindowModel().Gr_DSLAssessment.setCurrentCell(3, 1);
  // One typed key is enough to mark an opened test as changed, and the question's wording differs
  // from that for a new test.
  assessmentKeyDown('5');
  boxes.thenAnswer(BoxAnswer::Cancel);
  DSL_RunCommand("open");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Do you want to save the changes?");
  // Cancel stops the command before the list is offered a second time.
  EXPECT_EQ(shown, 1);
  // Exit takes the question too; No closes.
  int closed = 0;
  fittingWindowHooks().closeWindow = [&] { ++closed; };
  // The edit is still unsaved, so Exit asks again, and this answer must be queued before it.
  boxes.thenAnswer(BoxAnswer::No);
  DSL_RunCommand("Exit");
  EXPECT_EQ(closed, 1);
}

TEST_F(FittingCommandsTest, TestHeaderShowsNamesAndForgetsUnknownInstruments) {
  const auto per = db->insert("Personel", {{"PerName", "Jo"}, {"PerLastName", "Bell"}});
  // A person marked as deleted must not appear in the operator list.
  db->insert("Personel", {{"PerName", "Gone"}, {"PerLastName", "Away"}, {"PerDel", 1}});
  const auto analyzer =
      db->insert("Instrument", {{"InsModel", "FP40"}, {"InsSerialNo", "12"}, {"InsType", "Analyzer"}});
  // An instrument of the combined type belongs in both lists. It is inserted after the other one
  // but listed first, which shows that the list is sorted by text.
  db->insert("Instrument", {{"InsModel", "AU9"}, {"InsSerialNo", "3"}, {"InsType", "Audiometer & Analyzer"}});
  // The header lists are filled in here, so the people and instruments have to be in the database
  // before this call.
  startSession();
  FittingSession& s = fittingState().session;
  FittingWindowModel& w = fittingWindowModel();
  EXPECT_EQ(w.HOpr.items, std::vector<std::string>{"Jo Bell"});
  EXPECT_EQ(w.HAnalyzer.items, (std::vector<std::string>{"AU9. Sn:  3", "FP40. Sn:  12"}));
  EXPECT_EQ(w.HAudiometer.items, std::vector<std::string>{"AU9. Sn:  3"});
  s.DSLOperatorCode = static_cast<std::int32_t>(per);
  s.DSLInsCode_2 = static_cast<std::int32_t>(analyzer);
  // No instrument has this code, so the header must clear the field instead of keeping the name
  // left from an earlier test.
  s.DSLInsCode_1 = 4711;
  s.DSLAudiometerName = "an earlier test's audiometer";
  DSL_ShowTestHeader();
  EXPECT_EQ(w.HOpr.Text, "Jo Bell");
  EXPECT_EQ(w.HAnalyzer.Text, "FP40. Sn:  12");
  EXPECT_EQ(w.HAudiometer.Text, "");
  // A pick goes into the session.
  w.HAudiometer.ListIndex = 0;
  HAudiometer_Click();
  EXPECT_EQ(s.DSLAudiometerName, "AU9. Sn:  3");

  struct Age {
    int months;
    const char* text;
  } ages[] = {{0, "0"}, {1, "1"}, {60, "60"}, {61, "Adult"}, {100, "Adult"}};
  for (const Age& a : ages) EXPECT_EQ(clientAgeText(a.months), a.text) << a.months;
  EXPECT_EQ(w.StatusBar1[2], "Client: Ann Lee . Age(M): Adult");
}

TEST_F(FittingCommandsTest, EarSwitchKeepsEachEarsEntriesAndComment) {
  startSession();
  FittingSession& s = fittingState().session;
  FittingWindowModel& w = fittingWindowModel();
  EXPECT_EQ(w.EarCmd.Caption, "Ear: RIGHT");
  w.Gr_DSLAssessment.setCurrentCell(5, 1);
  // Keys arrive one at a time and build up the cell: "4" and then "45".
  for (int key : {'4', '5'}) assessmentKeyDown(key);
  w.TestComment.Text = "right comment";
  // The other ear's comment is put straight into the session, so that the switch has something to
  // bring in.
  s.DSLCommentLeft = "left comment";
  DSL_RunCommand("left");
  // The DSL and NAL sides keep separate ear fields, and one command has to move both.
  EXPECT_EQ(s.DSLCurrentEar, 2);
  EXPECT_EQ(s.NALCurrentEar, 2);
  EXPECT_EQ(w.EarCmd.Caption, "Ear: LEFT");
  EXPECT_EQ(w.EarCmd.ForeColor, 10900520);
  EXPECT_TRUE(w.mnuLeft.Checked);
  EXPECT_EQ(w.StatusBar1[1], "Ear: LEFT");
  EXPECT_EQ(w.TestComment.Text, "left comment");
  EXPECT_EQ(w.Gr_DSLAssessment.textMatrix(5, 1), "");
  {
    // A command word reads the same on a workstation whose "I" is no
    // capital of "i".
    LanguageLocale turkish(kTurkishLocale);
    ASSERT_TRUE(turkish.active());
    DSL_RunCommand("RIGHT");
  }
  EXPECT_EQ(w.Gr_DSLAssessment.textMatrix(5, 1), "45");
  EXPECT_EQ(w.TestComment.Text, "right comment");
  // Switching ears moved the cell into the right ear's record: grid row 5 less the two heading
  // rows is data index 3.
  EXPECT_EQ(fittingState().DSLEarRight.curve(DSLAudThHL).DSLYDataVal[3], 45.0f);
}

TEST_F(FittingCommandsTest, TheClientsTestsAreListedByDateAndCode) {
  startSession();
  fittingWindowModel().TestComment.Text = "first";
  DSL_Test_Save();
  // The clock goes back two days, so the second test gets the later code but the earlier date. It
  // must come first in the list, which shows that the date is compared before the code.
  clock.set(LocalDateTime{2026, 3, 1, 9, 0, 0, 0});
  // Saving as a new test asks for confirmation, so the answer is queued first.
  boxes.thenAnswer(BoxAnswer::Yes);
  DSL_Test_SaveAsNew();
  const auto items = listClientTests(clientCode());
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "DSL/NAL Test");
  EXPECT_EQ(items[0].created, "2026/03/01. 09:00");
  EXPECT_EQ(items[1].created, "2026/03/03. 10:15");
  EXPECT_EQ(items[1].lastSaved, "2026/03/03. 10:15");
  EXPECT_EQ(items[1].code, "Code: " + std::to_string(items[1].tstCode));
  // A test without a right-ear row shows no last save.
  db->execute("DELETE FROM DSLTest WHERE TstCode = ? AND DSLDataEar = 1", {items[0].tstCode});
  EXPECT_EQ(listClientTests(clientCode())[0].lastSaved, "");
  EXPECT_TRUE(listClientTests(clientCode() + 1).empty());
}

TEST_F(FittingCommandsTest, TitlesHideColumnsBySettings) {
  DSLTestFrm_Load();
  FittingWindowModel& w = fittingWindowModel();
  DSLEarData& r = fittingState().DSLEarRight;
  // A hidden column is one of width 0. The search starts at 1 because column 0 holds the
  // frequencies.
  auto hidden = [](const GridLook& look) {
    std::vector<int> columns;
    for (std::size_t c = 1; c < look.widths.size(); ++c)
      if (look.widths[c] == 0) columns.push_back(static_cast<int>(c));
    return columns;
  };
  struct Mode {
    int input, data;
    std::vector<int> hl, mid;
    const char* hlText;
  } modes[] = {
      {2, 1, {1, 2, 3, 4, 5, 7}, {1, 3, 5, 7, 9, 11}, " Coup SPL"},
      {2, 2, {1, 2, 3, 4, 5, 7}, {1, 3, 5, 7, 9, 11}, " Coup Gain"},
      {1, 1, {1, 2, 3, 4, 6, 8}, {2, 4, 6, 8, 10, 12}, " RE SPL"},
      {0, 2, {1, 2, 3, 4, 6, 8}, {2, 4, 6, 8, 10, 12}, " RE Gain"},
  };
  // Input 2 is the coupler and hides the real-ear columns, 5 and 7 in the first grid and the odd
  // ones in the second; inputs 0 and 1 hide the coupler's partners, 6 and 8 and the even ones.
  // Data 1 is SPL and 2 is gain, which changes the title but not the columns.
  for (const Mode& m : modes) {
    r.DSLMidLInput = m.input;
    r.DSLMidLData = m.data;
    DSL_ChangeTitles();
    EXPECT_EQ(hidden(w.Gr_DSLH_LVerificationLook), m.hl) << m.input << m.data;
    EXPECT_EQ(hidden(w.Gr_DSLMidVerificationLook), m.mid) << m.input << m.data;
    // Column 1 is hidden in all four modes, yet its title is still written and can be read.
    EXPECT_EQ(w.Gr_DSLH_LVerification.textMatrix(0, 1), m.hlText);
    EXPECT_EQ(w.SSOption2[0].Value, m.input == 1);
    EXPECT_EQ(w.FrameAssess.Visible, m.data == 1);
  }
  // The loudspeaker's azimuth reads in degrees over the aided thresholds.
  const std::pair<int, const char*> azimuths[] = {{0, "0\u00B0"}, {1, "45\u00B0"}, {2, "90\u00B0"}};
  for (const auto& [input, azimuth] : azimuths) {
    r.DSLLowLInput = input;
    DSL_ChangeTitles();
    // The input number times 45 gives the angle, and the target and the measured column must carry
    // the same one.
    EXPECT_EQ(w.Gr_DSLH_LVerification.textMatrix(1, 9), std::string("Aided  SF Threshold ") + azimuth + " (Tar.)");
    EXPECT_EQ(w.Gr_DSLH_LVerification.textMatrix(1, 10), std::string("Aided  SF Threshold ") + azimuth + " (Meas.)");
  }
  struct Limit {
    int upper, audio;
    std::vector<int> hidden;
    bool measured;
  } limits[] = {{0, 1, {4, 6, 8, 9, 10}, false},
                {0, 2, {3, 6, 7, 8, 10}, false},
                {1, 1, {4, 5, 7, 9, 10}, true},
                {1, 2, {3, 5, 7, 8, 9}, true}};
  // The audio setting keeps column 3 or 4, and the upper limit setting keeps 5 when predicted or 6
  // when measured. Of columns 7 to 10 one stays for the pair: with limit 1 and audio 2 the visible
  // ones are 4, 6 and 10.
  for (const Limit& l : limits) {
    r.DSLupperLimit = l.upper;
    r.DSLAudioData = l.audio;
    DSL_ChangeTitles();
    EXPECT_EQ(hidden(w.Gr_DSLAssessmentLook), l.hidden) << l.upper << l.audio;
    EXPECT_EQ(w.SSOption5[1].Value, l.measured);
  }
  EXPECT_TRUE(w.Gr_DSLAssessmentLook.shaded[14]);
  // Index 1 is the right ear. Once its REDD is set to measured, column 14 loses its shade at the
  // next title update.
  fittingState().nal.NALREDDEntryType[1] = 1;
  DSL_ChangeTitles();
  EXPECT_FALSE(w.Gr_DSLAssessmentLook.shaded[14]);
  // Curve labels: no type, a type alone, a type and a level.
  EXPECT_EQ(verificationCurveLabel(1), "CRV 1:  ");
  // The lists count from 0 and the labels from 1, so list 1 belongs to curve 2.
  w.DSLSrcType[1].addItem("Pure Tone", 5);
  w.DSLSrcType[1].ListIndex = 0;
  EXPECT_EQ(verificationCurveLabel(2), "CRV 2: Pure Tone");
  w.DSLSrcVal[1].addItem("65", 65);
  w.DSLSrcVal[1].ListIndex = 0;
  EXPECT_EQ(verificationCurveLabel(2), "CRV 2: Pure Tone. 65 dB");
  EXPECT_FALSE(screenLoading());
}

TEST_F(FittingCommandsTest, SourceListsFollowTheSignalSetting) {
  DSLTestFrm_Load();
  FittingWindowModel& w = fittingWindowModel();
  struct Filter {
    int filter;
    bool stored;
    std::vector<std::string> firstTypes;
    std::vector<std::string> selectedTypes;  // curves 1..4, "" for none
    std::vector<std::string> selectedLevels;
    bool levelsShown;
  } filters[] = {
      {0, false, {"Pure Tone"}, {"Pure Tone", "Pure Tone", "Pure Tone", "Pure Tone"}, {"50", "65", "70", "80"}, true},
      {0, true, {"Pure Tone"}, {"", "", "", ""}, {"50", "65", "70", "80"}, true},
      {1, false, {"Pure Tone", "Composite", "DS ICRA", "DS ANSI"},
       {"Composite", "Composite", "Composite", "Composite"}, {"50", "65", "70", "80"}, true},
      {2, false, {"UWO (Child)", "Cox & Moore", "International", "SOFT", "LOUD"},
       {"Cox & Moore", "International", "SOFT", "LOUD"}, {"", "", "", ""}, false},
  };
  for (const Filter& f : filters) {
    // A stored test gets no default signal type, since its own choice has to come from the saved
    // data; the levels are chosen in both cases.
    fittingState().session.DSLTestStored = f.stored ? 1 : 0;
    changeDSLSignalFilter(1, f.filter);
    EXPECT_EQ(fittingState().DSLEarRight.dslsignalFilter, f.filter);
    EXPECT_EQ(w.DSLSrcType[0].items, f.firstTypes) << f.filter;
    EXPECT_EQ(w.DSLSrcVal[0].ListCount(), 14);
    EXPECT_EQ(w.DSLSrcVal[0].Visible, f.levelsShown);
    // With filter 2, curve i takes list entry i + 1, so the child spectrum at the top is offered
    // but not preselected, and the level lists are hidden although they stay filled with 14
    // entries.
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(w.DSLSrcType[i].hasSelection() ? w.DSLSrcType[i].Text : "", f.selectedTypes[i]) << f.filter << i;
      EXPECT_EQ(w.DSLSrcVal[i].hasSelection() ? w.DSLSrcVal[i].Text : "", f.selectedLevels[i]) << f.filter << i;
    }
  }
  // An unknown filter is stored and leaves the lists alone.
  changeDSLSignalFilter(2, 3);
  EXPECT_EQ(fittingState().DSLEarLeft.dslsignalFilter, 3);
  EXPECT_EQ(w.DSLSrcType[0].ListCount(), 5);
  // The first fill picks 55 dB for curve 2.
  fittingState().DSLEarRight.dslsignalFilter = 1;
  initializeDSLSignalFilter();
  EXPECT_EQ(w.DSLSrcVal[1].Text, "55");
  // NAL lists: FLAT and normal; an unchanged output type rebuilds nothing.
  fittingState().session.NALCurrentEar = 1;
  changeNALSignalFilter(1, 1);
  EXPECT_EQ(w.NALTargetTypRA[0].items, std::vector<std::string>{"Pure Tone"});
  EXPECT_EQ(w.Label1[7].Caption, "Src(FLAT)");
  EXPECT_EQ(w.NALTargetSrc2cc[0].Text, "50");
  // Going from type 1 to type 0 rebuilds the lists with new defaults: Composite instead of Pure
  // Tone, and 65 to 85 dB instead of starting at 50.
  changeNALSignalFilter(1, 0);
  EXPECT_EQ(w.NALTargetTypRA[0].Text, "Composite");
  EXPECT_EQ(w.NALTargetTypSPLc[0].Text, "Composite");
  EXPECT_EQ(w.NALTargetSrc2cc[0].Text, "65");
  EXPECT_EQ(w.NALTargetSrc2cc[2].Text, "85");
  EXPECT_EQ(w.Label1[22].Caption, "Amplitude");
  // The selection is moved off its default first. A rebuild would put it back to 65 dB, so index 0
  // afterwards shows that the lists were left alone.
  w.NALTargetSrc2cc[0].ListIndex = 0;
  changeNALSignalFilter(1, 0);
  EXPECT_EQ(w.NALTargetSrc2cc[0].ListIndex, 0);
  // The first fill brings back its own defaults whatever was chosen before, with the unaided
  // level, index 3, at 65 dB.
  initializeNALSignalFilter();
  EXPECT_EQ(w.NALTargetTypSPLre[0].Text, "Pure Tone");
  EXPECT_EQ(w.NALTargetSrcRA[3].Text, "65");
  EXPECT_FALSE(screenLoading());
}

}  // namespace
}  // namespace orvalis::testing
