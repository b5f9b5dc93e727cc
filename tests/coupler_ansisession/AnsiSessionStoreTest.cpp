// Saving the ANSI session and loading it back, on a real office database file.
#include <gtest/gtest.h>

#include <string>

#include "ansisession/AnsiClientAid.h"
#include "ansisession/AnsiSession.h"
#include "ansisession/AnsiSessionScreen.h"
#include "ansisession/AnsiSessionStore.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/ScriptedMessageBoxes.h"
#include "support/OfficeFolderSetUp.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::ansi {
namespace {

class AnsiSessionStore : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(testing::layOutOfficeFolder(home, error)) << error;
    db = db::currentDatabase();
    client = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
    const std::int64_t man = db->insert("Manufacturer", {{"ManName", "Hearwell"}});
    const std::int64_t model = db->insert("HearingAid", {{"ManCode", man}, {"AidModel", "HW 10"}});
    aid = db->insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", "SN1"}, {"AidEar", "R"}});
    startSession();
  }

  void startSession() {
    ansiSession() = AnsiSession{};
    GetANSIClientData(static_cast<std::int32_t>(client));
    GetANSIAidData(static_cast<std::int32_t>(aid));
    initializeANSITestSession();
  }

  std::int64_t count(const std::string& sql, std::int64_t code) {
    return db->query(sql, {code}).front().at(0).asInteger();
  }
  std::int64_t tests() { return db->query("SELECT COUNT(*) FROM Test").front().at(0).asInteger(); }

  // A measured '96 session with a 60-character operator, SPA 500 and no OSPL90 curve.
  void measure() {
    AnsiSession& s = ansiSession();
    s.ansiType = ansi1996;
    s.hfaSelection = 6;
    s.telecoil = true;
    s.operatorName = std::string(60, 'x');
    s.notes = "left ear, new tubing";
    s.hfaOspl90 = 112.5f;
    s.rtgTarget = 35.5f;
    s.thd[1] = 22.4f;
    s.attackRelease[3] = {2000, 5.0f, 40.0f, 1};
    for (int j = 0; j < 10; ++j) s.ioCurves[2].inputLevel[j] = s.ioCurves[2].outputLevel[j] = noValue;
    s.ioCurves[2].inputLevel[9] = 90.0f;
    s.ioCurves[2].outputLevel[9] = 110.0f;
    s.ioCurves[2].dataState = 5;
    s.curves[0].dataState = 0;
    s.curves[1].dataState = 5;
    s.curves[1].level[15] = 118.0f;
    s.sessionStatus = 0;
  }

  testing::TempProgramFolder home;
  std::shared_ptr<jet::Connection> db;
  ScriptedMessageBoxes boxes;
  std::int64_t client = 0, aid = 0;
};

TEST_F(AnsiSessionStore, ASavedSessionIsOneTestAndOpensAgain) {
  measure();
  ASSERT_TRUE(saveANSISession());
  EXPECT_EQ(boxes.count(), 0u);
  const std::int64_t first = navigator::testMenuState().currentTestCode;
  const jet::Row test = db->query("SELECT * FROM Test WHERE TstCode = ?", {first}).front();
  EXPECT_EQ(test["TstTypeNo"].asInteger(), 6);
  EXPECT_EQ(test["TstUser"].asText(), std::string(50, 'x'));
  EXPECT_EQ(test["CliAidCode"].asInteger(), aid);
  EXPECT_EQ(test["CliCode"].asInteger(), client);
  EXPECT_EQ(test["TstComment"].asText(), "left ear, new tubing");
  EXPECT_EQ(test["TstDel"].asInteger(), 0);
  EXPECT_EQ(ansiSession().operatorName, std::string(50, 'x'));
  EXPECT_EQ(ansiSession().sessionStatus, 3);
  EXPECT_TRUE(ansiSession().couplerTestSavedFlag);
  const jet::Row pm = db->query("SELECT HitPm1.* FROM HitPm1 JOIN HitTest ON HitTest.HitCode = HitPm1.HitCode "
                                "WHERE HitTest.TstCode = ?", {first}).front();
  EXPECT_EQ(pm["HTestType"].asInteger(), 6);
  EXPECT_EQ(pm["HAvf1"].asInteger(), 500);
  EXPECT_DOUBLE_EQ(pm["HThd2"].asReal(), 22.4);
  EXPECT_EQ(pm["HAttack1"].asReal(), -999);
  EXPECT_EQ(pm["HAttack4"].asReal(), 5);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", first), 8);
  // Five input/output curves of ten points, the response's 80, no OSPL90 or SPLITS points.
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ? "
                  "AND CurType BETWEEN 70 AND 74", first), 50);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ?", first), 130);

  // Reopening in a fresh session brings the same values back; the test
  // was measured a while ago.
  db->execute("UPDATE Test SET TstDate = '2019-06-12', TstTime = '08:40:00' WHERE TstCode = ?", {first});
  startSession();
  ASSERT_TRUE(getExistingANSITest(first));
  const AnsiSession& s = ansiSession();
  EXPECT_EQ(s.ansiType, ansi1996);
  EXPECT_EQ(s.hfaSelection, 6);
  EXPECT_TRUE(s.telecoil);
  EXPECT_EQ(s.notes, "left ear, new tubing");
  EXPECT_EQ(s.clientAidCode, aid);
  EXPECT_FLOAT_EQ(s.rtgTarget, 35.5f);
  EXPECT_FLOAT_EQ(s.thd[1], 22.4f);
  EXPECT_EQ(s.attackRelease[0].measured, 1);
  EXPECT_EQ(s.attackRelease[0].attackTime, noValue);
  EXPECT_EQ(s.attackRelease[3].releaseTime, 40.0f);
  EXPECT_EQ(s.curves[0].dataState, 0);
  EXPECT_EQ(s.curves[1].dataState, 5);
  EXPECT_EQ(s.curves[1].level[15], 118.0f);
  EXPECT_EQ(s.curves[1].frequency[15], 1600);
  // The read-out's -999 points sort first; the one measured point comes last.
  EXPECT_EQ(s.ioCurves[2].dataState, 5);
  EXPECT_EQ(s.ioCurves[2].inputLevel[9], 90.0f);
  EXPECT_EQ(s.ioCurves[2].outputLevel[9], 110.0f);

  // Saving the opened test again appends a second test of the same
  // measurement, dated when it was measured; the first stays. Save As New
  // does the same.
  ansiSession().sessionStatus = 2;
  ASSERT_TRUE(saveANSISession());
  const std::int64_t second = navigator::testMenuState().currentTestCode;
  EXPECT_NE(second, first);
  EXPECT_EQ(tests(), 2);
  const auto dated = [&](std::int64_t code) {
    return db->scalar("SELECT TstDate || ' ' || TstTime FROM Test WHERE TstCode = ?", {code}).asText();
  };
  EXPECT_EQ(dated(second), "2019-06-12 08:40:00");
  EXPECT_EQ(ansiSession().testDate, "2019-06-12");
  ansiSession().sessionStatus = 1;
  ASSERT_TRUE(saveANSISession());
  EXPECT_EQ(dated(navigator::testMenuState().currentTestCode), "2019-06-12 08:40:00");
  EXPECT_EQ(tests(), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", first), 8);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ?", first), 130);
  EXPECT_EQ(db->query("SELECT TstComment FROM Test WHERE TstCode = ?", {second}).front().at(0).asText(),
            "left ear, new tubing");
}

// Values an earlier session stored in the float's shortest form (averages in
// thirds, 33.333332) open as those floats; saved again, the opened test is
// left as it was and the new one stores each value as the screen shows it,
// in the 7 digits every window stores.
TEST_F(AnsiSessionStore, ValuesStoredBeforeOpenAsStoredAndSaveAgainAsShown) {
  measure();
  ASSERT_TRUE(saveANSISession());
  const std::int64_t first = navigator::testMenuState().currentTestCode;
  const char* pmOfTest = "SELECT HitPm1.* FROM HitPm1 JOIN HitTest USING (HitCode) WHERE HitTest.TstCode = ?";
  db->execute("UPDATE HitPm1 SET HSplitsAvg = 33.333332, HThd1 = 0.6666667, HAvSpl = 112.33334 WHERE HitCode = ?",
              {db->query(pmOfTest, {first}).front()["HitCode"]});
  db->execute("UPDATE CurveData SET CurDatYVal = 45.666668 WHERE CurDatYVal = 118 AND CurCode IN "
              "(SELECT CurCode FROM CurveParam WHERE TstCode = ?)", {first});
  const jet::Row before = db->query(pmOfTest, {first}).front();

  startSession();
  ASSERT_TRUE(getExistingANSITest(first));
  EXPECT_EQ(ansiSession().hfaSplits, 33.333332f);
  EXPECT_EQ(ansiSession().thd[0], 0.6666667f);
  EXPECT_EQ(ansiSession().hfaOspl90, 112.33334f);
  EXPECT_EQ(ansiSession().curves[1].level[15], 45.666668f);
  ansiSession().sessionStatus = 2;
  ASSERT_TRUE(saveANSISession());
  const std::int64_t second = navigator::testMenuState().currentTestCode;
  ASSERT_NE(second, first);
  const jet::Row kept = db->query(pmOfTest, {first}).front();
  const jet::Row saved = db->query(pmOfTest, {second}).front();
  struct Stored {
    const char* column;
    double asShown;
  } values[] = {{"HSplitsAvg", 33.33333}, {"HThd1", 0.6666667}, {"HAvSpl", 112.3333},
                {"HThd2", 22.4},          {"HCrvGain", 35.5},    {"HAttack4", 5}};
  for (const Stored& v : values) {
    EXPECT_EQ(kept[v.column].asReal(), before[v.column].asReal()) << v.column;
    EXPECT_EQ(saved[v.column].asReal(), v.asShown) << v.column;
  }
  const char* level = "SELECT COUNT(*) FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ? AND CurDatYVal = ?";
  EXPECT_EQ(db->scalar(level, {first, 45.666668}).asInteger(), 1);
  EXPECT_EQ(db->scalar(level, {second, 45.66667}).asInteger(), 1);
}

// The operator column holds 50 characters: a longer name is cut by
// characters, never inside one (each "é" is two bytes), in the session too.
TEST_F(AnsiSessionStore, ALongOperatorNameIsCutToFiftyWholeCharacters) {
  measure();
  std::string sixty, fifty;
  for (int i = 0; i < 60; ++i) sixty += "é";
  for (int i = 0; i < 50; ++i) fifty += "é";
  ansiSession().operatorName = sixty;
  ASSERT_TRUE(saveANSISession());
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  EXPECT_EQ(db->query("SELECT TstUser FROM Test WHERE TstCode = ?", {tst}).front().at(0).asText(), fifty);
  EXPECT_EQ(ansiSession().operatorName, fifty);
}

TEST_F(AnsiSessionStore, AFailedSaveLeavesNoRowAndTheSessionUnchanged) {
  measure();
  // The fifth curve row of any test is refused.
  db->executeScript("CREATE TRIGGER refuse_fifth BEFORE INSERT ON CurveParam "
          "WHEN (SELECT COUNT(*) FROM CurveParam WHERE TstCode = NEW.TstCode) >= 4 "
          "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  EXPECT_FALSE(saveANSISession());
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_NE(boxes.last().text.find("saveANSITestNew_ERR: "), std::string::npos);
  EXPECT_EQ(tests(), 0);
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM HitTest").front().at(0).asInteger(), 0);
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM HitPm1").front().at(0).asInteger(), 0);
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM CurveParam").front().at(0).asInteger(), 0);
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM CurveData").front().at(0).asInteger(), 0);
  EXPECT_EQ(ansiSession().sessionStatus, 0);
  EXPECT_FALSE(ansiSession().couplerTestSavedFlag);
  EXPECT_EQ(ansiSession().operatorName.size(), 60u);
}

TEST_F(AnsiSessionStore, ASessionWithoutAnAidSavesNothing) {
  measure();
  ansiSession().clientAidCode = 0;
  EXPECT_FALSE(saveANSISession());
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "There is no Hearing Aid to save this test for.");
  EXPECT_EQ(tests(), 0);
}

// What makes a session a measured one: any single measured value is enough
// to store it; the set-up a read writes with every result is not.
struct OneValue {
  const char* name;
  void (*set)(AnsiSession&);
  bool stored;
};
void PrintTo(const OneValue& c, std::ostream* os) { *os << c.name; }

class SessionWithOneValue : public AnsiSessionStore, public ::testing::WithParamInterface<OneValue> {};

TEST_P(SessionWithOneValue, IsStoredOnlyWhenTheValueWasMeasured) {
  const OneValue& c = GetParam();
  AnsiSession& s = ansiSession();
  s.ansiType = ansi1996;
  s.sessionStatus = 0;
  c.set(s);
  EXPECT_EQ(saveANSISession(), c.stored);
  EXPECT_EQ(tests(), c.stored ? 1 : 0);
  if (c.stored) {
    EXPECT_EQ(boxes.count(), 0u);
  } else {
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, kNothingMeasuredText);
    EXPECT_EQ(boxes.last().title, "Save Session");
    EXPECT_EQ(ansiSession().sessionStatus, 0);
    EXPECT_FALSE(ansiSession().couplerTestSavedFlag);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachValue, SessionWithOneValue,
    ::testing::Values(
        OneValue{"Nothing", [](AnsiSession&) {}, false},
        // What every read writes, measured or not, and the typed notes.
        OneValue{"SetUpOnly",
                 [](AnsiSession& s) {
                   s.distortionFrequency = {500, 800, 1600};
                   s.distortionSourceLevel = {70, 70, 65};
                   s.fogSourceLevel = 60.0f;
                   s.rtgTarget = 37.5f;
                   s.notes = "aid did not switch on";
                   s.operatorName = "Kim";
                 },
                 false},
        // A curve marked as holding data whose points are all no value, and
        // curves of zeros not marked: nothing measured.
        OneValue{"EmptyCurves",
                 [](AnsiSession& s) {
                   s.curves[1].dataState = 5;
                   s.curves[0].level.fill(0.0f);
                   s.ioCurves[2].dataState = 5;
                 },
                 false},
        OneValue{"OsplMax", [](AnsiSession& s) { s.osplMax = 112.0f; }, true},
        OneValue{"ZeroDistortion", [](AnsiSession& s) { s.thd[2] = 0.0f; }, true},
        OneValue{"F2", [](AnsiSession& s) { s.f2 = 6900; }, true},
        OneValue{"ResponsePoint",
                 [](AnsiSession& s) {
                   s.curves[1].dataState = 5;
                   s.curves[1].level[15] = 95.0f;
                 },
                 true},
        OneValue{"IOPoint",
                 [](AnsiSession& s) {
                   s.ioCurves[2].dataState = 1;
                   s.ioCurves[2].outputLevel[4] = 99.0f;
                 },
                 true},
        OneValue{"Release", [](AnsiSession& s) { s.attackRelease[3].releaseTime = 50.0f; }, true}),
    [](const ::testing::TestParamInfo<OneValue>& info) { return std::string(info.param.name); });

TEST_F(AnsiSessionStore, AYesToTheClearQuestionSavesFirstAndAFailedSaveRefusesTheChange) {
  AnsiSessionScreen screen;
  screen.redraw = [] {};
  measure();
  ansiSession().measurementsCleared = false;
  boxes.thenAnswer(BoxAnswer::Yes);
  EXPECT_TRUE(changeSessionOption(screen, SessionOption::HfaSelection, 2));
  EXPECT_EQ(tests(), 1);
  EXPECT_EQ(ansiSession().hfaSelection, 2);
  EXPECT_EQ(ansiSession().curves[1].dataState, 0);  // cleared after the save

  // Without an aid the save fails: nothing is cleared and the setting stays.
  measure();
  ansiSession().measurementsCleared = false;
  ansiSession().clientAidCode = 0;
  boxes.thenAnswer(BoxAnswer::Yes);
  EXPECT_FALSE(changeSessionOption(screen, SessionOption::HfaSelection, 3));
  EXPECT_EQ(boxes.last().text, "There is no Hearing Aid to save this test for.");
  EXPECT_EQ(tests(), 1);
  EXPECT_EQ(ansiSession().hfaSelection, 6);
  EXPECT_EQ(ansiSession().curves[1].dataState, 5);
}

class StoredAnsiTests : public AnsiSessionStore {
 protected:
  std::int64_t addTest(int kind, jet::Value hAvSpl, jet::Value hCrvGain, bool deleted = false) {
    const std::int64_t tst = db->insert("Test", {{"TstTypeNo", kind}, {"CliCode", client}, {"CliAidCode", aid},
                                                 {"TstDel", deleted ? 1 : 0}});
    const std::int64_t hit = db->insert("HitTest", {{"TstCode", tst}, {"HitAttack", 7.0}, {"HitRelease", 60.0},
                                                    {"HitMaxDbVal", 0.0}});
    db->insert("HitPm1", {{"HitCode", hit}, {"HAvSpl", hAvSpl}, {"HCrvGain", hCrvGain}, {"HCoilSn", -32768},
                          {"HAvf1", 2500}});
    return tst;
  }
  void addCurve(std::int64_t tst, int curType, std::initializer_list<std::pair<double, double>> points) {
    const std::int64_t cur = db->insert("CurveParam", {{"TstCode", tst}, {"CurType", curType}});
    for (const auto& [x, y] : points) db->insert("CurveData", {{"CurCode", cur}, {"CurDatXVal", x}, {"CurDatYVal", y}});
  }
};

TEST_F(StoredAnsiTests, LegacyKindsLoadWithTheirAttackReleaseAt2000Hz) {
  const std::int64_t tst = addTest(6, 118.0, 0.0);
  addCurve(tst, 80, {{50, 90}, {60, 100}});
  addCurve(tst, 81, {{1000, 110}, {1600, 112}, {2500, 112}});
  addCurve(tst, 82, {{1000, 40}});
  startSession();
  ASSERT_TRUE(getExistingANSITest(tst));
  const AnsiSession& s = ansiSession();
  EXPECT_EQ(s.ansiType, ansi1996);
  EXPECT_FLOAT_EQ(s.rtgTarget, 41.0f);
  EXPECT_FALSE(s.telecoil);
  EXPECT_EQ(s.hfaSelection, 1);
  EXPECT_EQ(s.attackRelease[3].measured, 1);
  EXPECT_EQ(s.attackRelease[3].attackTime, 7.0f);
  EXPECT_EQ(s.attackRelease[3].releaseTime, 60.0f);
  EXPECT_EQ(s.attackRelease[0].measured, 0);
  // No stored maximum: the OSPL90 curve's first highest point gives it.
  EXPECT_EQ(s.osplMax, 112.0f);
  EXPECT_EQ(s.osplMaxFrequency, 1600);
  EXPECT_EQ(s.ioCurves[0].dataState, 5);
  EXPECT_EQ(s.ioCurves[0].outputLevel[1], 100.0f);
  EXPECT_EQ(s.curves[1].level[9], 40.0f);
}

// The coupler-test window stores an ANSI S3.22-1987 test's curves under the
// plain curve kind: opened here, the one measured at 90 dB SPL is the SSPL90
// curve and the other the response curve; without a kept source level the
// first by number is the SSPL90 curve. A '96 test's plain curve stays out.
TEST_F(StoredAnsiTests, AnAnsi87TestsPlainCurvesOpenAsItsSsplAndResponseCurves) {
  struct Case {
    const char* name;
    int kind;
    std::vector<int> sources;  // each stored curve's source level, in storing order; 0: none kept
    int ssplCurve, responseCurve;  // which stored curve each slot shows; -1: none
  };
  const Case cases[] = {
      {"SSPL90 first", 4, {90, 60}, 0, 1},
      {"response first", 4, {60, 90}, 1, 0},
      {"no source levels", 4, {0, 0}, 0, 1},
      {"a '96 test", 6, {90, 60}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t tst = addTest(c.kind, 105.5, 35.5);
    std::vector<float> levels;
    for (std::size_t i = 0; i < c.sources.size(); ++i) {
      const float level = 100.0f - 30.0f * static_cast<float>(i);
      levels.push_back(level);
      const std::int64_t cur = db->insert("CurveParam", {{"TstCode", tst}, {"CurType", 1}});
      db->insert("CurveData", {{"CurCode", cur}, {"CurDatXVal", 1000}, {"CurDatYVal", level}});
      if (c.sources[i]) db->insert("HitCurve", {{"CurCode", cur}, {"HcSrcAmp", c.sources[i]}, {"HcCType", 1}});
    }
    startSession();
    ASSERT_TRUE(getExistingANSITest(tst));
    const AnsiSession& s = ansiSession();
    for (auto [slot, curve] : {std::pair{0, c.ssplCurve}, std::pair{1, c.responseCurve}}) {
      SCOPED_TRACE(slot);
      EXPECT_EQ(s.curves[slot].dataState, curve < 0 ? 0 : 5);
      // 1000 Hz is slot 9 of a frequency curve.
      EXPECT_EQ(s.curves[slot].level[9], curve < 0 ? noValue : levels[static_cast<std::size_t>(curve)]);
    }
  }
}

// The battery test is a setting the analyzer's read-out turns on; a stored
// test that holds a battery current or chemistry opens with its battery rows
// shown, whatever the session defaults say; one without them opens without.
TEST_F(StoredAnsiTests, TheBatteryRowsFollowWhatTheTestStored) {
  struct Case {
    jet::Value current, type;
    bool shown;
  };
  const Case cases[] = {{1.25, 13, true}, {-999.0, 61, true}, {-999.0, -999, false}, {-999.0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current.asText() + " / " + c.type.asText());
    const std::int64_t tst = addTest(20, 118.0, 30.0);
    db->execute("UPDATE HitTest SET HitBattDrain = ?, HitbattType = ? WHERE TstCode = ?", {c.current, c.type, tst});
    addCurve(tst, 77, {{1000, 110}});
    startSession();
    ansiSession().battery = !c.shown;  // the defaults say otherwise
    ASSERT_TRUE(getExistingANSITest(tst));
    EXPECT_EQ(ansiSession().battery, c.shown);
    AnsiSessionScreen screen;
    modifyANSIScreen(screen);
    EXPECT_EQ(screen["AnsiBattCurrent"].visible, c.shown);
    EXPECT_EQ(screen["AnsiBattType"].visible, c.shown);
  }
}

TEST_F(StoredAnsiTests, TheTargetFollowsTheOsplAverageWhenStoredAsTheMarker) {
  for (const double marker : {0.0, 999.0, -999.0}) {
    const std::int64_t tst = addTest(20, 118.0, marker);
    addCurve(tst, 77, {});
    startSession();
    ASSERT_TRUE(getExistingANSITest(tst)) << marker;
    EXPECT_FLOAT_EQ(ansiSession().rtgTarget, 41.0f) << marker;
    EXPECT_EQ(ansiSession().ansiType, ansi2003);
  }
}

// The coupler-test window stores an ANSI S3.22 test in the same columns with
// its own meanings (the full-on gain in HRefGain, the measured reference test
// gain in HCrvGain, the telecoil sensitivity in HCoilSn, the analyzer's words
// for F1 and F2) and keeps all three averaging frequencies, never a full-on
// gain in HAvFog. Opened here each result stands under its own label, with
// the numbers that window showed; a test the session stored reads as before.
TEST_F(StoredAnsiTests, EachResultOfATestStoredByTheCouplerTestWindowShowsUnderItsOwnLabel) {
  const float none = noValue;
  struct Case {
    const char* name;
    int kind;
    jet::Value refGain, curveGain, avFog, avf2, coil, splits;
    float fog, rtgMeasured, rtgTarget, hfaSplits, rsets;
    bool telecoil;
    std::int16_t f1, f2;
    const char *f1Label, *f2Label;
  };
  const Case cases[] = {
      {"1987, telecoil", 4, 35.2, 28.8, jet::Value(), 1600, 12.5, jet::Value(), 35.2f, 28.8f, 28.5f, 12.5f, none, true,
       200, 6900, "F1 <", "F2 >"},
      {"1996", 6, 46.0, 32.5, jet::Value(), 1600, 98.5, 93.5, 46.0f, 32.5f, 28.5f, 93.5f, 1.0f, true, 201, 6899,
       "F1 <", "F2 >"},
      {"1996, no telecoil", 6, 46.0, 32.5, jet::Value(), 1600, 0, -32768, 46.0f, 32.5f, 28.5f, none, none, false, 201,
       6899, "F1 <", "F2 >"},
      {"stored by the session", 6, 30.0, 31.0, 40.0, jet::Value(), 0, jet::Value(), 40.0f, 30.0f, 31.0f, none, none,
       false, 200, 6900, "F1 <", "F2 ="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t tst = addTest(c.kind, 105.5, c.curveGain);
    db->execute("UPDATE HitPm1 SET HRefGain = ?, HAvFog = ?, HAvf1 = 1000, HAvf2 = ?, HCoilSn = ?, HSplitsAvg = ?, "
                "HF1 = 200, HF2 = 6900 WHERE HitCode = (SELECT HitCode FROM HitTest WHERE TstCode = ?)",
                {c.refGain, c.avFog, c.avf2, c.coil, c.splits, tst});
    addCurve(tst, 77, {{1000, 110}});
    startSession();
    ASSERT_TRUE(getExistingANSITest(tst));
    const AnsiSession& s = ansiSession();
    EXPECT_FLOAT_EQ(s.fog, c.fog);
    EXPECT_FLOAT_EQ(s.rtgMeasured, c.rtgMeasured);
    EXPECT_FLOAT_EQ(s.rtgTarget, c.rtgTarget);
    EXPECT_FLOAT_EQ(s.hfaSplits, c.hfaSplits);
    EXPECT_FLOAT_EQ(s.rsets, c.rsets);
    EXPECT_EQ(s.telecoil, c.telecoil);
    AnsiSessionScreen screen;
    displayANSIParameters(screen);
    EXPECT_EQ(screen["AnsiF1ValLabel"].caption + " " + screen["AnsiF1Val"].caption,
              std::string(c.f1Label) + " " + std::to_string(c.f1));
    EXPECT_EQ(screen["AnsiF2ValLabel"].caption + " " + screen["AnsiF2Val"].caption,
              std::string(c.f2Label) + " " + std::to_string(c.f2));
  }
}

// The session keeps its telecoil switch in HCoilSn and an ANSI S3.22-1987
// telecoil sensitivity in HSplitsAvg, which it always writes; the older
// program's import keeps the sensitivity itself in HCoilSn and writes no
// HSplitsAvg. Each opens with the telecoil ticked only where it was on, and
// with the value that was measured, never an empty box for a stored value.
TEST_F(StoredAnsiTests, AnAnsi87TelecoilReadsAsTheWindowThatStoredItMeantIt) {
  const float none = noValue;
  struct Case {
    const char* name;
    jet::Value coil, splits, avFog, avf2;
    bool telecoil;
    float hfaSplits;
    const char* shown;
  };
  const Case cases[] = {
      {"imported, 20 dB", 20, jet::Value(), 40, 1600, true, 20.0f, "20 dB"},
      {"imported, 1 dB", 1, jet::Value(), 40, 1600, true, 1.0f, "1 dB"},
      {"imported, no telecoil", 0, jet::Value(), 40, 1600, false, none, ""},
      {"the session's, measured", 1, 18.5, 40, jet::Value(), true, 18.5f, "18.5 dB"},
      {"the session's, on but not measured", 1, -999, 40, jet::Value(), true, none, ""},
      {"the session's, off", 0, -999, 40, jet::Value(), false, none, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t tst = addTest(4, 110.0, jet::Value());
    db->execute("UPDATE HitPm1 SET HAvFog = ?, HAvf1 = 1000, HAvf2 = ?, HCoilSn = ?, HSplitsAvg = ? "
                "WHERE HitCode = (SELECT HitCode FROM HitTest WHERE TstCode = ?)",
                {c.avFog, c.avf2, c.coil, c.splits, tst});
    addCurve(tst, 77, {{1000, 95}});
    startSession();
    ASSERT_TRUE(getExistingANSITest(tst));
    EXPECT_EQ(ansiSession().telecoil, c.telecoil);
    EXPECT_FLOAT_EQ(ansiSession().hfaSplits, c.hfaSplits);
    AnsiSessionScreen screen;
    displayANSIParameters(screen);
    EXPECT_EQ(screen["AnsiHFASPLITS"].visible, c.telecoil);
    if (c.telecoil) {
      EXPECT_EQ(screen["AnsiHFASPLITSLabel"].caption + ": " + screen["AnsiHFASPLITS"].caption,
                std::string("Telecoil: ") + c.shown);
    }
  }
}

TEST_F(StoredAnsiTests, MissingDeletedOrCurvelessTestsDoNotOpen) {
  const std::int64_t deleted = addTest(6, 118.0, 30.0, true);
  addCurve(deleted, 77, {{1000, 100}});
  const std::int64_t curveless = addTest(6, 118.0, 30.0);
  startSession();
  EXPECT_FALSE(getExistingANSITest(deleted));
  EXPECT_FALSE(getExistingANSITest(curveless));
  EXPECT_FALSE(getExistingANSITest(curveless + 100));
  EXPECT_EQ(boxes.count(), 0u);
}

}  // namespace
}  // namespace orvalis::ansi
