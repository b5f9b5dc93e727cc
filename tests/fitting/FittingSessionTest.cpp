// The fitting session on a real office database in a temporary program
// folder: new, save, re-save, reopen, a failed save, the client's newest
// curves and the loader's conversions.
#include <gtest/gtest.h>

#include "db/TestFiling.h"
#include "FakeDslLibrary.h"
#include "FittingFixture.h"
#include "db/OfficeDatabaseFile.h"
#include "db/TestFiling.h"
#include "db/UpgradeSteps.h"
#include "fitting/DslEnvironment.h"
#include "fitting/SessionReset.h"
#include "fitting/TestSession.h"
#include "fitting/TestStorage.h"
#include "jet/ConnectionRegistry.h"
#include "shell/Clock.h"
#include "support/OfficeFolderSetUp.h"
#include "support/OfficeWriterProcess.h"

namespace orvalis::testing {
namespace {

class FittingSessionTest : public FittingFixture {
 protected:
  void SetUp() override {
    FittingFixture::SetUp();
    std::string error;
    ASSERT_TRUE(layOutOfficeFolder(home, error)) << error;
    db::UpdateDatabase();
    previousClock = setClock(&clock);
    db = fittingDatabase();
    client = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliBirthDate", "2020-01-15"}});
    db->insert("CliAid", {{"CliCode", client}, {"AidEar", "L"}});
  }
  void TearDown() override { setClock(previousClock); }

  // An audiometric test with one curve of `curveCode`, points (frequency, level).
  void audiogram(const char* date, int curveCode, std::vector<std::pair<double, double>> points, double z = 0) {
    const auto test = db->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", date}});
    const auto curve = db->insert("CurveParam", {{"TstCode", test}, {"CurType", curveCode}});
    for (auto [x, y] : points)
      db->execute("INSERT INTO CurveData (CurCode, CurDatXVal, CurDatYVal, CurDatZVal) VALUES (?, ?, ?, ?)",
                  {curve, x, y, z});
  }
  std::int64_t count(const char* table) { return db->scalar(std::string("SELECT COUNT(*) FROM ") + table).asInteger(); }

  ManualClock clock{LocalDateTime{2026, 3, 3, 10, 15, 0, 0}};
  Clock* previousClock = nullptr;
  std::shared_ptr<jet::Connection> db;
  std::int64_t client = 0;
  FakeDslLibrary fake;
};

TEST_F(FittingSessionTest, NewSessionSavedReSavedAndReopened) {
  audiogram("2026-03-01", 30, {{125, 5}, {250, 20}, {500, 25}, {1000, 40}, {8000, 70}});
  DSL_OpenNewTest(static_cast<std::int32_t>(client));
  FittingState& s = fittingState();
  EXPECT_EQ(s.DSLClient.CliName, "Ann");
  EXPECT_EQ(s.session.DSLClientAgeMonths, 74);
  EXPECT_EQ(s.DSLEarRight.curve(DSLAudThHL).DSLYDataVal[0], 20.0f);
  EXPECT_EQ(s.DSLEarRight.curve(DSLAudThHL).DSLYDataVal[9], 70.0f);
  EXPECT_EQ(s.DSLEarLeft.curve(DSLAudThHL).DSLYDataVal[0], -999.0f);
  EXPECT_NE(s.earAid(2).DSLAidCode, 0);
  EXPECT_EQ(s.earAid(1).DSLAidCode, s.earAid(2).DSLAidCode);  // no right aid: the client's first

  // Something worth storing beyond the audiogram.
  s.DSLEarRight.DSLCircuitType = 2;
  s.DSLEarLeft.DSLCompTh = 55;
  s.nal.NALTubing[1] = 3;
  fittingWindowModel().CrvLbl4[5].Value = false;  // the right ear's third measured curve hidden
  s.DSLSelections[2].SelAudREUG = true;
  DSLMeasuredCurve& measured = s.DSLMeasuredCurves[1][0][5][5];
  measured.crvState = 3;
  measured.crvValue.fill(77);
  NALMeasuredCurve& nal = s.NALMeasuredCurves[2][1][5][1];
  nal.crvState = 5;
  nal.crvSrcVal = 65;
  nal.crvSpcWeightType = 6;
  nal.crvValue.fill(33.25);
  // An aided sound-field threshold measured in the right ear, typed at 500 Hz.
  fittingWindowModel().Gr_DSLH_LVerification.setTextMatrix(3, 10, "42.5");

  DSL_Test_Save();
  ASSERT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  EXPECT_EQ(s.session.DSLTestStored, 1);
  EXPECT_EQ(count("Test WHERE TstTypeNo = 15"), 1);
  EXPECT_EQ(count("DSLTest WHERE DSLVersion = 3"), 2);
  EXPECT_EQ(count("DSLSaveSelections"), 2);
  // Per ear the seven curves in their order, and the aided threshold where
  // one was measured; one measurement each.
  for (int ear : {1, 2}) {
    const auto kinds = db->query(
        "SELECT DSLDataType FROM DSLTestData JOIN DSLTest USING (DSLTstCode) WHERE DSLDataEar = ? AND DSLDataType < 100 "
        "ORDER BY DSLDataCode",
        {ear});
    std::vector<std::int64_t> order;
    for (const auto& k : kinds) order.push_back(k.at(0).asInteger());
    EXPECT_EQ(order, ear == 1 ? (std::vector<std::int64_t>{4, 5, 7, 6, 40, 1, 3, 32})
                              : (std::vector<std::int64_t>{4, 5, 7, 6, 40, 1, 3}));
  }
  EXPECT_EQ(count("DSLTestData WHERE DSLDataType = 200"), 1);
  EXPECT_EQ(count("DSLTestData WHERE DSLDataType = 300"), 1);
  EXPECT_EQ(count("DSLData"), 2 * 70 + 10 + 80 + 80);
  EXPECT_EQ(db->query("SELECT DSLXDataVal FROM DSLData ORDER BY rowid LIMIT 10").back().at(0).asInteger(), 8000);

  const auto testCode = s.session.DSLCurrentTstCode;
  DSL_Test_Save();
  EXPECT_EQ(count("Test"), 2);  // the audiogram and the fitting test
  EXPECT_EQ(count("DSLTest"), 2);
  EXPECT_EQ(count("DSLTestData"), 17);
  EXPECT_EQ(count("DSLData"), 2 * 70 + 10 + 160);
  EXPECT_EQ(count("DSLSaveSelections"), 2);

  // Reopen into a cleared session.
  const DSLEarData right = s.DSLEarRight, left = s.DSLEarLeft;
  initializeCurrentDSLData();
  s.earAid(2).DSLAidCode = 0;
  s.DSLEarRight.DSLCircuitType = 0;
  s.DSLSelections[1].SelDSLCrvM[2] = true;
  fittingWindowModel().CrvLbl4[5].Value = true;
  DSL_Open_EXISTINGTest(testCode);
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  EXPECT_EQ(s.DSLEarRight.DSLCircuitType, 2);
  EXPECT_EQ(s.DSLEarLeft.DSLCompTh, 55);
  EXPECT_EQ(s.nal.NALTubing[1], 3);
  EXPECT_EQ(right.curve(DSLHiLAidedSFThM).DSLYDataVal[1], 42.5f);
  for (int kind : {1, 3, 4, 5, 6, 7, 40, 32}) {
    EXPECT_EQ(s.DSLEarRight.curve(kind).DSLYDataVal, right.curve(kind).DSLYDataVal) << kind;
    EXPECT_EQ(s.DSLEarLeft.curve(kind).DSLYDataVal, left.curve(kind).DSLYDataVal) << kind;
  }
  EXPECT_FALSE(s.DSLSelections[1].SelDSLCrvM[2]);
  EXPECT_FALSE(fittingWindowModel().CrvLbl4[5].Value);
  EXPECT_TRUE(fittingWindowModel().CrvLbl4[3].Value);
  EXPECT_TRUE(s.DSLSelections[2].SelAudREUG);
  EXPECT_EQ(s.DSLMeasuredCurves[1][0][5][5].crvState, 3);
  EXPECT_EQ(s.DSLMeasuredCurves[1][0][5][5].crvValue[40], 77.0f);
  EXPECT_EQ(s.NALMeasuredCurves[2][1][5][1].crvState, 5);
  EXPECT_EQ(s.NALMeasuredCurves[2][1][5][1].crvValue[79], 33.25);
  EXPECT_NE(s.earAid(2).DSLAidCode, 0);
}

TEST_F(FittingSessionTest, AReSaveKeepsTheTestsOwnRowsAndCodes) {
  const auto per = db->insert("Personel", {{"PerName", "Jo"}, {"PerLastName", "Bell"}});
  const auto audiometer = db->insert("Instrument", {{"InsModel", "AU49"}});
  DSL_OpenNewTest(static_cast<std::int32_t>(client));
  FittingState& s = fittingState();
  s.session.DSLOperatorCode = static_cast<std::int32_t>(per);
  s.session.DSLInsCode_1 = static_cast<std::int32_t>(audiometer);
  DSL_Test_Save();
  ASSERT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  const auto code = s.session.DSLCurrentTstCode;
  auto selectionRows = [&] {
    std::vector<std::int64_t> rows;
    for (const auto& r : db->query("SELECT DSLSaveSelCode FROM DSLSaveSelections WHERE DSLTstCode = ? ORDER BY DSLEar",
                                   {code}))
      rows.push_back(r.at(0).asInteger());
    return rows;
  };
  const std::vector<std::int64_t> before = selectionRows();
  ASSERT_EQ(before.size(), 2u);

  // A session that has lost its operator and audiometer saves again: the
  // test keeps its own, and the selection rows are edited where they are.
  s.session.DSLOperatorCode = 0;
  s.session.DSLInsCode_1 = 0;
  // (The shown ear's element comes from the window at a save; the other's stays.)
  const std::int32_t other = s.session.DSLCurrentEar == 1 ? 2 : 1;
  s.DSLSelections[static_cast<std::size_t>(other)].SelNALFrame = 3;
  DSL_Test_Save();
  ASSERT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  const auto test = db->query("SELECT PerCode, InsCode FROM Test WHERE TstCode = ?", {code});
  ASSERT_EQ(test.size(), 1u);
  EXPECT_EQ(test.front().at(0).asInteger(), per);
  EXPECT_EQ(test.front().at(1).asInteger(), audiometer);
  EXPECT_EQ(selectionRows(), before);
  EXPECT_EQ(db->scalar("SELECT SelNALFrame FROM DSLSaveSelections WHERE DSLTstCode = ? AND DSLEar = ?", {code, other})
                .asInteger(),
            3);
}

TEST_F(FittingSessionTest, CopyEarTakesTheEarsTransformTablesAlong) {
  DSL_OpenNewTest(static_cast<std::int32_t>(client));
  FittingState& s = fittingState();
  s.session.DSLCurrentEar = 1;
  fittingWindowModel().SSTab1 = 3;
  for (std::size_t i = 0; i < 9; ++i) {
    s.transforms.reddIndividual[1][i] = 10.0 + static_cast<double>(i);
    s.transforms.recdIndividualHA1[1][i] = 20.0 + static_cast<double>(i);
    s.transforms.reurIndividual[1][i] = 30.0 + static_cast<double>(i);
  }
  s.DSLEarRight.DSLCircuitType = 2;
  boxes.thenAnswer(BoxAnswer::Yes);
  DSL_CopyToOtherEar();
  EXPECT_EQ(s.DSLEarLeft.DSLCircuitType, 2);
  EXPECT_EQ(s.transforms.reddIndividual[2], s.transforms.reddIndividual[1]);
  EXPECT_EQ(s.transforms.recdIndividualHA1[2], s.transforms.recdIndividualHA1[1]);
  EXPECT_EQ(s.transforms.reurIndividual[2], s.transforms.reurIndividual[1]);
}

TEST_F(FittingSessionTest, AFailedSaveWritesNothingAndKeepsTheSessionUnsaved) {
  DSL_OpenNewTest(static_cast<std::int32_t>(client));
  db->executeScript(
      "CREATE TRIGGER refuse_right BEFORE INSERT ON DSLTest WHEN NEW.DSLDataEar = 1 "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
  const auto tests = count("Test"), rows = count("DSLTestData"), selections = count("DSLSaveSelections");
  DSL_Test_Save();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("Sorry an error occured while saving the DSL Test. ", 0), 0u);
  EXPECT_EQ(count("Test"), tests);
  EXPECT_EQ(count("DSLTest"), 0);
  EXPECT_EQ(count("DSLTestData"), rows);
  EXPECT_EQ(count("DSLSaveSelections"), selections);
  EXPECT_EQ(fittingState().session.DSLTestStored, 0);
  EXPECT_EQ(fittingState().session.DSLTestSaved, 0);
}

// A save that another program's lock holds back past the wait says the
// lock's own number, 3218 (the disk's refusals are shown by the assembled
// program under the fault library). Nothing is written.
TEST_F(FittingSessionTest, ASaveALockHoldsBackSaysTheLocksNumber) {
  DSL_OpenNewTest(static_cast<std::int32_t>(client));
  const auto tests = count("Test");
  const int waited = jet::ConnectionRegistry::busyTimeoutMs();
  jet::ConnectionRegistry::setBusyTimeoutMs(200);
  {
    HeldOfficeLock lock(db->path());
    ASSERT_TRUE(lock.held());
    DSL_Test_Save();
  }
  jet::ConnectionRegistry::setBusyTimeoutMs(waited);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Sorry an error occured while saving the DSL Test. Could not use '" + db->path() +
                                   "': it is locked by another user or program. Try again in a moment. No: 3218");
  EXPECT_EQ(count("Test"), tests);
  EXPECT_EQ(fittingState().session.DSLTestStored, 0);
}

TEST_F(FittingSessionTest, ReSavingAVanishedTestOrEar) {
  DSL_OpenNewTest(static_cast<std::int32_t>(client));
  DSL_Test_Save();
  const auto code = fittingState().session.DSLCurrentTstCode;
  // A lost ear row is a change to the test since it was shown: the save
  // asks, and Yes brings the row back.
  db->execute("DELETE FROM DSLTest WHERE TstCode = ? AND DSLDataEar = 2", {code});
  boxes.thenAnswer(BoxAnswer::Yes);
  DSL_Test_Save();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, db::kTestChangedText);
  EXPECT_EQ(count("DSLTest"), 2);
  boxes.clear();
  // A test another user deleted is said so, nothing is written for it, and
  // the session stays unsaved on the screen.
  jet::Connection::openFile(db->path())->execute("DELETE FROM Test WHERE TstCode = ?", {code});
  const auto rows = count("DSLTestData");
  clock.set(LocalDateTime{2026, 3, 9, 8, 0, 0, 0});
  fittingState().session.DSLTestChanged = true;
  DSL_Test_Save();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().title, "Deleted by Another User");
  EXPECT_EQ(boxes.last().text,
            "Another user has deleted this test since it was shown here, so the test was not saved. "
            "The test is still on the screen.");
  EXPECT_TRUE(fittingState().session.DSLTestChanged);
  EXPECT_EQ(count("DSLTestData"), rows);
  EXPECT_EQ(count("Test WHERE TstTypeNo = 15"), 0);
  EXPECT_EQ(fittingState().session.DSLLastSaveDate, "2026-03-03");
}

TEST_F(FittingSessionTest, NewestCurveWinsByDay) {
  // A fitting test saved on 3 March with a stored right threshold, typed into
  // the assessment grid (the save reads the grids back).
  DSL_OpenNewTest(static_cast<std::int32_t>(client));
  GridModel& grid = fittingWindowModel().Gr_DSLAssessment;
  for (int row = 2; row < 12; ++row) grid.setTextMatrix(row, 1, row == 4 ? "" : "55");
  DSL_Test_Save();
  ASSERT_TRUE(boxes.asked().empty());
  // An audiogram of the same day keeps the audiogram.
  audiogram("2026-03-03", 30, {{125, 1}, {250, 30}, {750, 31}});
  initializeCurrentDSLData();
  GetClientDSLAudio(static_cast<std::int32_t>(client), 30, DSLAudThHL, 1);
  EXPECT_EQ(fittingState().DSLEarRight.curve(DSLAudThHL).DSLYDataVal[0], 30.0f);
  EXPECT_EQ(fittingState().DSLEarRight.curve(DSLAudThHL).DSLYDataVal[2], 31.0f);
  EXPECT_EQ(fittingState().DSLEarRight.curve(DSLAudThHL).DSLYDataVal[1], -999.0f);
  // Saved again on 4 March: the stored curve wins whole, -999 included.
  clock.set(LocalDateTime{2026, 3, 4, 9, 0, 0, 0});
  DSL_Test_Save();
  initializeCurrentDSLData();
  GetClientDSLAudio(static_cast<std::int32_t>(client), 30, DSLAudThHL, 1);
  EXPECT_EQ(fittingState().DSLEarRight.curve(DSLAudThHL).DSLYDataVal[0], 55.0f);
  EXPECT_EQ(fittingState().DSLEarRight.curve(DSLAudThHL).DSLYDataVal[2], -999.0f);
  // Points with a third coordinate are not thresholds.
  audiogram("2026-03-05", 35, {{500, 42}}, 5);
  initializeCurrentDSLData();
  GetClientDSLAudio(static_cast<std::int32_t>(client), 35, DSLAudThHL, 2);
  EXPECT_EQ(fittingState().DSLEarLeft.curve(DSLAudThHL).DSLYDataVal[1], -999.0f);
}

TEST_F(FittingSessionTest, LoaderConversionsAndOldCurves) {
  const auto test = db->insert("Test", {{"CliCode", client}, {"TstTypeNo", 15}, {"TstDate", "2020-05-05"}});
  auto ear = [&](int earCode, int transducer, jet::Value version) {
    return db->insert("DSLTest", {{"TstCode", test},           {"DSLDataEar", earCode},   {"DSLAidCode", 0},
                                  {"DSLCircuitType", 1},       {"DSLupperLimit", 0},      {"DSLLoudnessFn", 0},
                                  {"DSLRECD", 0},              {"DSLHLToSPLTransform", 0}, {"DSLTransducer", transducer},
                                  {"DSLspeechSpectrum", 1},    {"DSLHighLData", 1},       {"DSLHighLInput", 1},
                                  {"DSLMidLData", 1},          {"DSLMidLInput", 1},       {"DSLMidLInputType", 1},
                                  {"DSLLowLInput", 0},         {"DSLAidStyle", 0},        {"DSLCompTh", 50},
                                  {"DSLAudioData", 1},         {"DSLInsCode_1", 0},       {"DSLInsCode_2", 0},
                                  {"DSLComment", ""},          {"DSLLastSaveDate", "2020-05-05"},
                                  {"DSLLastSaveTime", "10:00:00"}, {"NALTransducerTHInputType", 1}, {"DSLVersion", version}});
  };
  ear(1, 3, jet::Value());
  const auto left = ear(2, 7, 3);
  // An old measured medium real-ear curve with inputs of 65 dB.
  const auto old = db->insert("DSLTestData", {{"DSLTstCode", left}, {"DSLDataType", 24}});
  const int frequencies[10] = {250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000};
  for (int i = 0; i < 10; ++i)
    db->execute("INSERT INTO DSLData (DSLDataCode, DSLXDataVal, DSLYDataVal, DSLInputVal) VALUES (?, ?, ?, ?)",
                {old, frequencies[i], 80.0 + i, 650.0});
  initializeCurrentDSLData();
  fittingState().DSLMeasuredCurves[1][0][5][5].crvValue[9] = 12;  // must survive a Null version
  DSL_Test_Open_Ear(*db, test, 1);
  DSL_Test_Open_Ear(*db, test, 2);
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  FittingState& s = fittingState();
  // A loudspeaker stays the loudspeaker it was stored as, so that saving
  // the opened test stores it unchanged.
  EXPECT_EQ(s.DSLEarRight.DSLTransducer, 3);
  EXPECT_EQ(s.nal.NALThType[1], 3);
  EXPECT_EQ(s.DSLEarLeft.DSLTransducer, 0);
  EXPECT_EQ(s.nal.NALThType[2], 4);
  EXPECT_EQ(s.nal.NALAidType[2], 3);
  EXPECT_EQ(s.DSLMeasuredCurves[1][0][5][5].crvValue[9], 12.0f);
  const DSLMeasuredCurve& mirrored = s.DSLMeasuredCurves[2][0][5][5];
  EXPECT_EQ(mirrored.crvState, 1);
  EXPECT_EQ(mirrored.crvSrcVal, 65);
  EXPECT_EQ(mirrored.crvValue[9], 83.0f);   // 1000 Hz
  EXPECT_EQ(mirrored.crvValue[1], 80.0f);   // 250 Hz in the 200 Hz slot
  EXPECT_EQ(mirrored.crvValue[11], 83.4f);  // between 1000 and 1500 Hz
  EXPECT_EQ(mirrored.crvInput[0], 65.0f);

  // Rows stored without the calculator's own settings read as such rows
  // always did: the wide-band threshold is the compression threshold, the
  // orientation follows the azimuth. Rows that hold them read them back, the
  // reference conditions and the maximum-output choice too.
  EXPECT_EQ(s.nal.NALCompThWBSignal[1], 50);
  EXPECT_EQ(s.nal.NALOrientation[1], 0);
  EXPECT_EQ(s.DSLEarRight.DSLMax, 0);
  db->execute("UPDATE DSLTest SET NALCompThWBSignal = 70, NALOrientation = 2, DSLMax = 1, NALrefPosition = 0, "
              "NALTargetTypeSelection = 1, DSLAidStyle = 4 WHERE DSLDataEar = 1");
  dslEnvironment().NALrefPosition = 1;
  DSL_Test_Open_Ear(*db, test, 1);
  EXPECT_EQ(s.nal.NALCompThWBSignal[1], 70);
  EXPECT_EQ(s.nal.NALOrientation[1], 2);
  EXPECT_EQ(s.DSLEarRight.DSLMax, 1);
  EXPECT_EQ(dslEnvironment().NALrefPosition, 0);
  EXPECT_EQ(dslEnvironment().NALTargetTypeSelection, 1);
  EXPECT_EQ(s.nal.NALAidType[1], 2);  // the body aid, calculated as an ITE
}

// An office the program could only read is not upgraded: written by an
// older program, it has no column for the maximum-output choice, and its
// tests open all the same, each ear as it was stored.
TEST_F(FittingSessionTest, ATestOfAnOfficeWithoutTheNewerColumnOpensAsStored) {
  DSL_OpenNewTest(static_cast<std::int32_t>(client));
  FittingState& s = fittingState();
  s.DSLEarRight.DSLCircuitType = 2;
  DSL_Test_Save();
  ASSERT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  db->execute("ALTER TABLE DSLTest DROP COLUMN DSLMax");
  initializeCurrentDSLData();
  s.DSLEarRight.DSLCircuitType = 0;
  DSL_Open_EXISTINGTest(s.session.DSLCurrentTstCode);
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  EXPECT_EQ(s.DSLEarRight.DSLCircuitType, 2);
  EXPECT_EQ(s.DSLEarRight.DSLMax, 0);
}

// "Use BC Data for NAL" is stored with each ear and comes back with the
// test, so that it computes the targets it was saved with. A test saved
// before the choice was kept (its column empty, or an office without the
// column) had its targets computed with the bone thresholds: it opens with
// them used.
TEST_F(FittingSessionTest, TheBoneChoiceOfEachEarComesBackWithTheTest) {
  DSL_OpenNewTest(static_cast<std::int32_t>(client));
  DSLEnvironment& env = dslEnvironment();
  env.UseBCForNAL[1] = true;
  env.UseBCForNAL[2] = false;
  DSL_Test_Save();
  ASSERT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  const std::int32_t test = fittingState().session.DSLCurrentTstCode;
  const auto reopened = [&] {
    DSL_OpenNewTest(static_cast<std::int32_t>(client));
    env.UseBCForNAL = {true, false, true, false};
    DSL_Open_EXISTINGTest(test);
    EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
    return std::make_pair(env.UseBCForNAL[1], env.UseBCForNAL[2]);
  };
  EXPECT_EQ(reopened(), std::make_pair(true, false));
  db->execute("UPDATE DSLTest SET NALUseBCValues = NULL");
  EXPECT_EQ(reopened(), std::make_pair(true, true)) << "a test saved before the choice was kept";
  db->execute("ALTER TABLE DSLTest DROP COLUMN NALUseBCValues");
  EXPECT_EQ(reopened(), std::make_pair(true, true)) << "an office without the column";
}

TEST_F(FittingSessionTest, RefusesWhatIsNotThere) {
  DSL_Open_EXISTINGTest(4242);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"The DSL/NAL test was not found."});
  EXPECT_EQ(fittingState().session.DSLTestStored, 0);
  boxes.clear();
  DSL_OpenNewTest(9999);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("GetDSLClientData_Error: ", 0), 0u);
  EXPECT_EQ(fittingState().session.DSLCliCode, 0);
}

TEST_F(FittingSessionTest, AgeInMonthsCountsCalendarMonthsCrossed) {
  struct Case {
    LocalDateTime today;
    const char* birth;
    int months;
  } cases[] = {
      {{2026, 2, 1, 9, 0, 0, 0}, "2026-01-31", 1},    // one day, one month boundary
      {{2026, 1, 31, 9, 0, 0, 0}, "2026-01-01", 0},   // born this month
      {{2026, 3, 3, 9, 0, 0, 0}, "2026-02-04", 1},    // the day of the month plays no part
      {{2026, 3, 3, 9, 0, 0, 0}, "2026-02-03", 1},
      {{2026, 1, 1, 9, 0, 0, 0}, "2025-12-31", 1},    // across the year
      {{2026, 3, 3, 9, 0, 0, 0}, "2021-03-31", 60},
      {{2026, 3, 3, 9, 0, 0, 0}, "2021-04-01", 59},
      {{2026, 3, 3, 9, 0, 0, 0}, "2026-04-01", 100},  // not born yet: no age
      {{2026, 3, 3, 9, 0, 0, 0}, "", 100},
      {{2026, 3, 3, 9, 0, 0, 0}, "soon", 100},
  };
  for (const Case& c : cases) {
    clock.set(c.today);
    EXPECT_EQ(getClientAgeMonths(c.birth), c.months) << c.birth << " on " << c.today.year << "-" << c.today.month << "-"
                                                     << c.today.day;
  }
}

}  // namespace
}  // namespace orvalis::testing
