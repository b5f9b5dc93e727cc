// The change check against one stored test: each case opens the test in a
// fresh screen, makes one edit and asks whether the screen changed.
#include <functional>
#include <string>

#include "AudiometryFixture.h"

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

}  // namespace
}  // namespace orvalis::audiometry
