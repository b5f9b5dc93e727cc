// The change check against one stored test: each case opens the test in a
// fresh screen, makes one edit and asks whether the screen changed. Every
// value the window lets a person change counts: the test's date, time,
// operator, audiometer and notes, the ear, speech and sound-field boxes, the
// impedance page and every curve cell. Leaving the window and New ask about
// each, and Yes stores it.
#include <functional>
#include <string>

#include "AudiometryFixture.h"
#include "audiometry/AudioTestFields.h"
#include "audiometry/AudiogramCommands.h"

namespace orvalis::audiometry {
namespace {

class AudioChangeCheck : public AudiometryFixture {
 protected:
  void SetUp() override {
    AudiometryFixture::SetUp();
    screen.spcTxt1[0] = "35";                                          // speech, right SRT
    screen.Text5 = "Good";                                             // left reliability
    screen.CrvGrid2.setTextMatrix(freqRow(1), offsetCol(3), "0");      // right UCL 250 Hz: level 0
    screen.CrvGrid2.setTextMatrix(freqRow(8), offsetCol(0), "*110");   // right air 4000 Hz
    screen.CrvGrid2.setTextMatrix(freqRow(2), offsetCol(0), "40");     // right air 500 Hz
    screen.Dtext1 = "2024/04/03";
    screen.TText1 = "09:05";
    screen.TympoPeak[0] = "-20";
    screen.impDecay1[1] = decayButtonFor("1");
    state.targetConvRuleR = 2;
    operatorCode = db->insert("Personel", {{"PerName", "Pat"}, {"PerLastName", "Ray"}, {"PerDel", 0}});
    audiometerCode = db->insert("Instrument", {{"InsModel", "AU49"}, {"InsDel", 0}});
    ASSERT_TRUE(AudioSave(screen, state));
    testCode = state.currentTestCode;
  }

  bool changedAfter(const std::function<void(AudiogramScreen&, AudiometryState&)>& edit) {
    AudiogramScreen fresh;
    AudiometryState freshState;
    open(testCode, fresh, freshState);
    edit(fresh, freshState);
    return dataHasChanged(fresh, freshState);
  }

  std::int32_t testCode = 0;
  std::int64_t operatorCode = 0, audiometerCode = 0;
};

TEST_F(AudioChangeCheck, OneEditPerCase) {
  using Edit = std::function<void(AudiogramScreen&, AudiometryState&)>;
  auto cell = [](AudGrid grid, int row, int col, std::string text) -> Edit {
    return [=](AudiogramScreen& s, AudiometryState&) { s.grid(grid).setTextMatrix(row, col, text); };
  };
  struct Case {
    const char* what;
    Edit edit;
    bool changed;
  };
  const Case cases[] = {
      {"untouched", [](AudiogramScreen&, AudiometryState&) {}, false},
      {"35 against 35.0", [](AudiogramScreen& s, AudiometryState&) { s.spcTxt1[0] = "35.0"; }, true},
      {"35 against '35 '", [](AudiogramScreen& s, AudiometryState&) { s.spcTxt1[0] = "35 "; }, true},
      {"Good against good", [](AudiogramScreen& s, AudiometryState&) { s.Text5 = "good"; }, true},
      {"null against a blank", [](AudiogramScreen& s, AudiometryState&) { s.Text4 = " "; }, true},
      {"null list box against text", [](AudiogramScreen& s, AudiometryState&) { s.spcTxt2[9] = "live"; }, true},
      {"level 0 against empty", cell(AudGrid::CrvGrid2, freqRow(1), offsetCol(3), ""), false},
      {"level 0 against 0", cell(AudGrid::CrvGrid2, freqRow(1), offsetCol(3), "0"), false},
      {"level 0 against 5", cell(AudGrid::CrvGrid2, freqRow(1), offsetCol(3), "5"), true},
      {"*110 against 110", cell(AudGrid::CrvGrid2, freqRow(8), offsetCol(0), "110"), true},
      {"*110 against *110", cell(AudGrid::CrvGrid2, freqRow(8), offsetCol(0), "*110"), false},
      {"a point without level against a value", cell(AudGrid::CrvGrid2, freqRow(3), offsetCol(0), "25"), true},
      // The row below 16000 Hz counts as the 125 Hz row, which the stored
      // curve has a point for; the save never stores that row.
      {"the row below 16000 Hz of a stored curve", cell(AudGrid::CrvGrid2, 15, offsetCol(0), "25"), false},
      {"the row below 16000 Hz of no stored curve", cell(AudGrid::CrvGrid2, 15, offsetCol(4), "25"), true},
      {"a value where no curve is stored", cell(AudGrid::Grid3, freqRow(4), offsetCol(0), "30"), true},
      {"a value in the unstored left target", cell(AudGrid::CrvGrid1, freqRow(4), offsetCol(7), "30"), true},
      // A cell without a level stores none: it reads as the empty cell it
      // reopens as, in a stored curve and where none is stored.
      {"a lone * where a stored point has no level", cell(AudGrid::CrvGrid2, freqRow(3), offsetCol(0), "*"), false},
      {"a lone * where no curve is stored", cell(AudGrid::Grid3, freqRow(4), offsetCol(0), "*"), false},
      {"a lone - where no curve is stored", cell(AudGrid::CrvGrid1, freqRow(4), offsetCol(0), "-"), false},
      {"a half step against the stored level", cell(AudGrid::CrvGrid2, freqRow(2), offsetCol(0), "39.5"), true},
      {"another rule", [](AudiogramScreen&, AudiometryState& st) { st.targetConvRuleR = 3; }, true},
      {"a reflex cell", [](AudiogramScreen& s, AudiometryState&) { s.ImpGrid[2].setTextMatrix(0, 1, "90"); }, true},
      {"a reflex decay", [](AudiogramScreen& s, AudiometryState&) { s.impDecay1[5] = decayButtonFor("2"); }, true},
      {"a decay back to none", [](AudiogramScreen& s, AudiometryState&) { s.impDecay1[1] = decayButtonFor("0"); },
       true},
      {"a tympanometry box", [](AudiogramScreen& s, AudiometryState&) { s.TympoVol[1] = "1.2"; }, true},
      {"a tympanometry box emptied", [](AudiogramScreen& s, AudiometryState&) { s.TympoPeak[0].clear(); }, true},
      {"the pure-tone frequency", [](AudiogramScreen& s, AudiometryState&) { s.TympoPTFreq = "1000"; }, true},
      {"the date retyped", [](AudiogramScreen& s, AudiometryState&) { s.Dtext1 = "2023/06/05"; }, true},
      {"the same date retyped", [](AudiogramScreen& s, AudiometryState&) { s.Dtext1 = "2024/4/3"; }, false},
      {"a date that is none", [](AudiogramScreen& s, AudiometryState&) { s.Dtext1 = "2024/04/31"; }, true},
      {"the date emptied", [](AudiogramScreen& s, AudiometryState&) { s.Dtext1.clear(); }, true},
      {"the time retyped", [](AudiogramScreen& s, AudiometryState&) { s.TText1 = "23:59"; }, true},
      {"the same time retyped", [](AudiogramScreen& s, AudiometryState&) { s.TText1 = "9:05"; }, false},
      {"a time that is none", [](AudiogramScreen& s, AudiometryState&) { s.TText1 = "25:70"; }, true},
      {"the general notes", [](AudiogramScreen& s, AudiometryState&) { s.AudNoteTxt = "Patient had a cold"; }, true},
      {"an operator chosen", [this](AudiogramScreen& s, AudiometryState&) { s.DBCombo3 = operatorCode; }, true},
      {"an audiometer chosen", [this](AudiogramScreen& s, AudiometryState&) { s.DBCombo4 = audiometerCode; }, true},
  };
  for (const Case& c : cases) EXPECT_EQ(changedAfter(c.edit), c.changed) << c.what;
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AudioChangeCheck, StoredRowsTheScreenDoesNotKeep) {
  const std::int64_t audCode = db->scalar("SELECT AudCode FROM AudioTest").asInteger();
  auto untouched = [](AudiogramScreen&, AudiometryState&) {};

  // A speech line 6 counts when it holds a value.
  db->insert("AudioParam", {{"AudCode", audCode}, {"AudLineNo", 6}});
  EXPECT_FALSE(changedAfter(untouched)) << "an empty line 6";
  db->execute("UPDATE AudioParam SET audMCL = 60 WHERE AudLineNo = 6");
  EXPECT_TRUE(changedAfter(untouched)) << "line 6 with a value";
  db->execute("DELETE FROM AudioParam WHERE AudLineNo = 6");

  // Binaural masking is never compared.
  db->execute("UPDATE AudioParam SET AudSRTML = 50 WHERE AudLineNo = 3");
  EXPECT_FALSE(changedAfter(untouched));

  // A null stored rule never differs.
  db->execute("UPDATE AudioTest SET TargetConvR = NULL");
  EXPECT_FALSE(changedAfter([](AudiogramScreen&, AudiometryState& st) { st.targetConvRuleR = 3; }));

  // A curve coded 44 is no audiogram curve.
  const auto curve = db->insert("CurveParam", {{"TstCode", testCode}, {"CurType", 44}});
  db->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", 1000}, {"CurDatYVal", 70}});
  EXPECT_FALSE(changedAfter(untouched));

  // A point at 0 Hz or without a frequency is passed over by loader and
  // check alike.
  const auto air = db->scalar("SELECT CurCode FROM CurveParam WHERE CurType = 30").asInteger();
  db->insert("CurveData", {{"CurCode", air}, {"CurDatXVal", 0}, {"CurDatYVal", 70}});
  db->insert("CurveData", {{"CurCode", air}, {"CurDatYVal", 75}});
  EXPECT_FALSE(changedAfter(untouched));
}

TEST_F(AudioChangeCheck, ACheckThatFailsAnswersChanged) {
  db->execute("ALTER TABLE AudioParam RENAME TO AudioParamGone");
  AudiogramScreen fresh;
  AudiometryState freshState;
  freshState.currentClientCode = clientCode;
  freshState.currentTestCode = testCode;
  EXPECT_TRUE(dataHasChanged(fresh, freshState));
  ASSERT_GE(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("dataHasChanged: ", 0), 0u) << boxes.last().text;
}

// What a cell shows once saved and reopened: the level as stored, the mark
// kept, nothing for a cell without a level.
TEST(StoredCellText, IsTheLevelAsStored) {
  const std::pair<const char*, const char*> cases[] = {
      {"29.5", "29.5"}, {"30.5", "30.5"}, {"52.5", "52.5"}, {"*32.5", "*32.5"}, {"*", ""}, {"-", ""}, {"*-", ""},
      {"*-5", "*-5"}, {"0", "0"},     {"045", "45"},  {"", ""},         {"*90", "*90"}};
  for (const auto& [cell, shown] : cases) EXPECT_EQ(storedCellText(cell), shown) << cell;
}

// A save leaves a saved window: the cells show what was stored, the check
// finds nothing changed, saving again writes the same rows, and the reopened
// test shows the same cells. A lone no-response mark is stored at the level
// the audiogram draws it at, its transducer's limit.
TEST_F(AudioChangeCheck, ASavedScreenIsUnchangedAndShowsWhatWasStored) {
  AudiogramScreen live;
  AudiometryState liveState;
  open(testCode, live, liveState);
  live.CrvGrid2.setTextMatrix(freqRow(4), offsetCol(0), "29.5");   // a live half-step level
  live.CrvGrid2.setTextMatrix(freqRow(6), offsetCol(0), "*");      // a lone mark in a stored curve
  live.CrvGrid1.setTextMatrix(freqRow(4), offsetCol(4), "*");      // the only mark of a bone curve
  live.Grid3.setTextMatrix(freqRow(2), offsetCol(3), "*32.5");     // a half step without response
  live.CrvGrid2.setTextMatrix(15, offsetCol(0), "25");             // a row without a frequency
  ASSERT_TRUE(dataHasChanged(live, liveState));
  ASSERT_TRUE(AudioSave(live, liveState));

  EXPECT_EQ(live.CrvGrid2.textMatrix(freqRow(4), offsetCol(0)), "29.5");
  EXPECT_EQ(live.CrvGrid2.textMatrix(freqRow(6), offsetCol(0)), "*110");  // air at 2000 Hz
  EXPECT_EQ(live.CrvGrid1.textMatrix(freqRow(4), offsetCol(4)), "*60");   // bone at 1000 Hz
  EXPECT_EQ(live.Grid3.textMatrix(freqRow(2), offsetCol(3)), "*32.5");
  EXPECT_EQ(live.CrvGrid2.textMatrix(15, offsetCol(0)), "25") << "a row the save does not store keeps its text";
  EXPECT_FALSE(dataHasChanged(live, liveState));

  // A half step is stored as measured, never rounded to a level no one
  // measured.
  EXPECT_EQ(value("SELECT CurDatYVal FROM CurveData JOIN CurveParam USING (CurCode) "
                  "WHERE TstCode = ? AND CurType = 30 AND CurDatXVal = 1000",
                  {testCode})
                .asReal(),
            29.5);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ? AND CurType = 38 "
                  "AND CurDatXVal = 1000 AND CurDatYVal = 60 AND CurDatZVal = 1",
                  {testCode}),
            1)
      << "a lone mark is a no-response point at the bone's limit";
  const long long rows = count("SELECT COUNT(*) FROM CurveData");
  ASSERT_TRUE(AudioSave(live, liveState));
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData"), rows) << "saving again writes the same points";
  EXPECT_FALSE(dataHasChanged(live, liveState));

  AudiogramScreen reopened;
  AudiometryState reopenedState;
  open(testCode, reopened, reopenedState);
  for (AudGrid grid : {AudGrid::CrvGrid2, AudGrid::CrvGrid1, AudGrid::Grid3})
    for (int row = 2; row <= 14; ++row)
      for (int col = 1; col < live.grid(grid).cols(); ++col)
        EXPECT_EQ(reopened.grid(grid).textMatrix(row, col), live.grid(grid).textMatrix(row, col))
            << "grid " << static_cast<int>(grid) << " row " << row << " col " << col;
  EXPECT_EQ(boxes.count(), 0u);
}

// Every curve cell a person can type in, right, left and sound field: a
// value where none is stored, or another where one is, is a change.
TEST_F(AudioChangeCheck, EveryCurveCellIsAChange) {
  for (AudGrid grid : {AudGrid::CrvGrid2, AudGrid::CrvGrid1, AudGrid::Grid3}) {
    AudiogramScreen probe;
    const GridModel& shape = probe.grid(grid);
    for (int row = shape.fixedRows(); row < shape.fixedRows() + 13; ++row)
      for (int col = shape.fixedCols(); col < shape.cols(); ++col) {
        SCOPED_TRACE("grid " + std::to_string(static_cast<int>(grid)) + " row " + std::to_string(row) + " col " +
                     std::to_string(col));
        EXPECT_TRUE(changedAfter([&](AudiogramScreen& s, AudiometryState&) {
          GridModel& g = s.grid(grid);
          g.setTextMatrix(row, col, g.textMatrix(row, col) == "35" ? "45" : "35");
        }));
      }
  }
  EXPECT_EQ(boxes.count(), 0u);
}

// Every box of the speech, sound-field, curve-data and impedance pages: a
// text where the stored test holds none is a change.
TEST_F(AudioChangeCheck, EveryBoxIsAChange) {
  std::vector<std::string> names = {"CRText", "Text4", "Text14", "Text13", "Text8",   "Text5",  "Text12", "Text11",
                                    "Dsc1Val", "Dsc2Val", "TMedia", "STtext1", "STtext2", "TympoPTFreq"};
  for (int i = 0; i < 13; ++i) names.push_back("spcTxt1(" + std::to_string(i) + ")");
  for (int i = 0; i < 10; ++i) names.push_back("spcTxt2(" + std::to_string(i) + ")");
  for (int i = 0; i < 18; ++i) names.push_back("spcDiscTxt1(" + std::to_string(i) + ")");
  for (int i = 0; i < 18; ++i) names.push_back("spcDiscTxt2(" + std::to_string(i) + ")");
  for (const char* tymp : {"TympoType", "TympoPeak", "TympoVol", "TympoStatic", "TympoHeight", "TympoGradient"})
    for (int i = 0; i < 2; ++i) names.push_back(std::string(tymp) + "(" + std::to_string(i) + ")");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(changedAfter([&](AudiogramScreen& s, AudiometryState&) {
      std::string* box = s.box(name);
      ASSERT_NE(box, nullptr);
      *box = *box == "55" ? "60" : "55";
    }));
  }
  for (int n = 0; n < 4; ++n)
    for (int c = 0; c < 9; ++c)
      EXPECT_TRUE(changedAfter([&](AudiogramScreen& s, AudiometryState&) { s.ImpGrid[static_cast<std::size_t>(n)].setTextMatrix(0, c, "NR"); }))
          << "reflex " << n << "," << c;
  for (std::size_t d = 0; d < 8; ++d)
    EXPECT_TRUE(changedAfter([&](AudiogramScreen& s, AudiometryState&) {
      s.impDecay1[d] = decayButtonFor(s.impDecay1[d].tag == "2" ? "1" : "2");
    })) << "decay " << d;
  EXPECT_EQ(boxes.count(), 0u);
}

// A stored test left in each way after one edit (a date, a note, a time, a
// threshold): leaving asks "Do you want to save the changes?", and Yes
// stores the edit; New asks the same, Cancel keeps the window as it was and
// No starts the new test with the stored one as it was.
TEST_F(AudioChangeCheck, LeavingOrNewAsksAboutEachEditAndYesStoresIt) {
  struct Edit {
    const char* what;
    std::function<void(AudiogramScreen&)> edit;
    const char* sql;  // the stored value after Yes
    const char* stored;
  };
  const Edit edits[] = {
      {"a date", [](AudiogramScreen& s) { s.Dtext1 = "2023/06/05"; }, "SELECT TstDate FROM Test WHERE TstCode = ?",
       "2023-06-05"},
      {"a note", [](AudiogramScreen& s) { s.AudNoteTxt = "Patient had a cold"; },
       "SELECT TstComment FROM Test WHERE TstCode = ?", "Patient had a cold"},
      {"a time", [](AudiogramScreen& s) { s.TText1 = "14:30"; }, "SELECT TstTime FROM Test WHERE TstCode = ?",
       "14:30:00"},
      {"a threshold", [](AudiogramScreen& s) { s.CrvGrid2.setTextMatrix(freqRow(2), offsetCol(0), "55"); },
       "SELECT CurDatYVal FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ? AND CurType = 30 "
       "AND CurDatXVal = 500",
       "55"},
  };
  const auto stored = [&](const Edit& e) { return value(e.sql, {testCode}).asText(); };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    const std::string before = stored(e);
    // New, answered Cancel (the window stays as it was) and No (a new,
    // empty test is shown); the stored test stays as it was.
    for (const BoxAnswer answer : {BoxAnswer::Cancel, BoxAnswer::No}) {
      SCOPED_TRACE(answer == BoxAnswer::Cancel ? "New, Cancel" : "New, No");
      AudiogramScreen s;
      AudiometryState st;
      open(testCode, s, st);
      e.edit(s);
      const AudiogramScreen typed = s;
      boxes.clear();
      boxes.thenAnswer(answer);
      EXPECT_EQ(Audio_New(s, st), answer == BoxAnswer::No);
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.last().text, "Do you want to save the changes?");
      EXPECT_EQ(boxes.last().title, "Saving Test");
      if (answer == BoxAnswer::Cancel) {
        EXPECT_EQ(s.Dtext1, typed.Dtext1);
        EXPECT_EQ(s.AudNoteTxt, typed.AudNoteTxt);
        EXPECT_EQ(s.CrvGrid2.textMatrix(freqRow(2), offsetCol(0)), typed.CrvGrid2.textMatrix(freqRow(2), offsetCol(0)));
        EXPECT_EQ(st.currentTestCode, testCode);
      } else {
        EXPECT_TRUE(st.isNewAudiogram);
        EXPECT_EQ(s.CrvGrid2.textMatrix(freqRow(2), offsetCol(0)), "") << "a new, empty test is shown";
      }
      EXPECT_EQ(stored(e), before);
    }
    {
      SCOPED_TRACE("Back, Yes");
      AudiogramScreen s;
      AudiometryState st;
      open(testCode, s, st);
      e.edit(s);
      boxes.clear();
      boxes.thenAnswer(BoxAnswer::Yes);
      EXPECT_TRUE(confirmAudiogramClose(s, st));
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.last().text, "Do you want to save the changes?");
      EXPECT_EQ(stored(e), e.stored);
    }
    // The stored test as it was, for the next edit.
    db->execute(std::string("UPDATE Test SET TstDate = '2024-04-03', TstTime = '09:05:00', TstComment = NULL "
                            "WHERE TstCode = ") + std::to_string(testCode));
    db->execute("UPDATE CurveData SET CurDatYVal = 40 WHERE CurDatXVal = 500 AND CurCode IN (SELECT CurCode FROM "
                "CurveParam WHERE CurType = 30)");
  }
  // An unchanged stored test is replaced by New, and left, without a question.
  AudiogramScreen s;
  AudiometryState st;
  open(testCode, s, st);
  boxes.clear();
  EXPECT_TRUE(confirmAudiogramClose(s, st));
  open(testCode, s, st);
  EXPECT_TRUE(Audio_New(s, st));
  EXPECT_EQ(boxes.count(), 0u) << boxes.last().text;
}

// The time as stored is kept whole by a save that leaves its box alone,
// though the office's time format shows no seconds: the open test is
// unchanged, and saving it writes the time back as read.
TEST_F(AudioChangeCheck, ATimeWithSecondsLeftAloneIsUnchangedAndKept) {
  db->execute("UPDATE Test SET TstTime = '09:05:30' WHERE TstCode = " + std::to_string(testCode));
  AudiogramScreen s;
  AudiometryState st;
  open(testCode, s, st);
  EXPECT_EQ(s.TText1, "09:05");
  EXPECT_FALSE(dataHasChanged(s, st));
  s.AudNoteTxt = "a note";
  ASSERT_TRUE(AudioSave(s, st));
  EXPECT_EQ(value("SELECT TstTime FROM Test WHERE TstCode = ?", {testCode}).asText(), "09:05:30");
  EXPECT_FALSE(dataHasChanged(s, st));
  EXPECT_EQ(boxes.count(), 0u) << boxes.last().text;
}

}  // namespace
}  // namespace orvalis::audiometry
