// The change check against one stored test: each case opens the test in a
// fresh screen, makes one edit and asks whether the screen changed.
#include <functional>
#include <string>

#include "AudiometryFixture.h"
#include "audiometry/AudioTestFields.h"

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
    state.targetConvRuleR = 2;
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
      {"an impedance cell", [](AudiogramScreen& s, AudiometryState&) { s.ImpGrid[2].setTextMatrix(0, 1, "90"); },
       false},
      {"the date, time and notes",
       [](AudiogramScreen& s, AudiometryState&) {
         s.Dtext1 = "2001/01/01";
         s.TText1 = "23:59";
         s.AudNoteTxt = "other";
       },
       false},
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

}  // namespace
}  // namespace orvalis::audiometry
