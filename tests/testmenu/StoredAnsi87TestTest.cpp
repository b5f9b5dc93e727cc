// An ANSI S3.22-1987 test captured from a test data block, saved through
// window I's save, opened again by the stored-test opener, and deleted from
// the test menu with every one of its rows.
#include <gtest/gtest.h>

#include "Ansi87Fixture.h"
#include "OfficeFixture.h"
#include "link/InstrumentModels.h"
#include "shell/ScriptedMessageBoxes.h"
#include "coupler/Ansi87Capture.h"
#include "coupler/ansi87/Ansi87Store.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuCommands.h"

namespace orvalis {
namespace {

using ansi87::couplerWindows;

// Every test starts with an empty office holding one client, Ann, and one aid of hers. Most then
// follow the same path: capture() fills the coupler windows, SaveAnsi87Test writes them to the
// tables, and the test reads the rows back by SQL or clears the windows and lets OPENAnsi87 fill
// them again. The window and test states are global, so whatever a test must not inherit is reset
// by hand.
class StoredAnsi87Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ann = office.client("Ann", "Lee");
    // Read from the inside out: the maker's code goes into the model, the model's code into the
    // aid. M1, 123 and R come back in the status line that the opener test checks.
    aid = office.aid(ann, office.model(office.maker("Acme"), "M1"), "123", "R");
    // The failed-save test expects this flag to be false at its end, so a value left by an earlier
    // test must not survive into it.
    ansi87::couplerWindows().testSavedFlag = false;
    ansi87::resetCouplerWindows();
    couplerTestState() = CouplerTestState{};
    couplerTestState().testState = testStateAnsi87;
  }

  // A captured test in the window, as Get Test leaves it.
  void capture(std::int16_t aidType = 1) {
    // An ASSERT that fails in here leaves only capture(); the calling test runs on.
    CouplerTestState& state = couplerTestState();
    state.tables.distortionBuffer.assign(2, DistortionPoints{});
    AnalyzerTestData block = testing::ansi87FixtureBlock();
    // Word 9 of the block carries the aid type. Elsewhere in these tests 1 is shown as "AGC Aid"
    // and 0 as "Linear".
    block[9] = aidType;
    ASSERT_EQ(decodeAnsi87Block(block, {testStateAnsi87, 2, modelKL82}, state.tables,
                                couplerWindows().testWindow, couplerWindows().dataWindow),
              CaptureVerdict::Accepted);
    // The decoding is called directly here, so the flags are set by hand. A save needs the
    // captured flag for a new test; it clears both flags on success and leaves both set on
    // failure.
    state.newTestFlag = state.testCapturedFlag = true;
    couplerWindows().clientCode = ann;
    couplerWindows().aidCode = aid;
    // The save stores this box as TstComment.
    couplerWindows().testWindow.boxes["HComment"] = "first fit";
  }

  // Counts the rows that hang on one test, following the keys: Test, HitTest and CurveParam by
  // TstCode, HitPm1 through its HitCode, the curve tables through their CurCode. A curve point
  // whose CurveParam row is gone is not counted, so the delete test also counts CurveData as a
  // whole.
  long long rowsOfTest(std::int64_t tst) {
    const char* curveTables[] = {"CurveData", "CrvDistData", "HitCurve"};
    long long n = office.rows("SELECT COUNT(*) FROM Test WHERE TstCode = ?", {tst}) +
                  office.rows("SELECT COUNT(*) FROM HitTest WHERE TstCode = ?", {tst}) +
                  office.rows("SELECT COUNT(*) FROM HitPm1 WHERE HitCode IN (SELECT HitCode FROM HitTest WHERE TstCode = ?)", {tst}) +
                  office.rows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", {tst});
    for (const char* t : curveTables)
      n += office.rows(std::string("SELECT COUNT(*) FROM ") + t + " WHERE CurCode IN (SELECT CurCode FROM CurveParam WHERE TstCode = ?)", {tst});
    return n;
  }

  testing::OfficeDatabase office;
  // Records the boxes that are raised and gives the answers queued with thenAnswer, which must be
  // queued before the command that asks.
  ScriptedMessageBoxes boxes;
  std::int64_t ann = 0, aid = 0;
};

// The first save inserts the test and clears the new and captured flags. The second runs with
// those flags cleared and must update the comment in place: the same number of rows, and still one
// row in Test.
TEST_F(StoredAnsi87Test, SavedOnceThenOnlyItsCommentChanges) {
  capture();
  ASSERT_TRUE(ansi87::SaveAnsi87Test());
  // The save leaves the code of the stored test here; the other tests fetch it the same way.
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  EXPECT_FALSE(couplerTestState().newTestFlag);
  EXPECT_FALSE(couplerTestState().testCapturedFlag);
  EXPECT_TRUE(couplerWindows().testSavedFlag);

  const jet::Row test = office.db->query("SELECT * FROM Test WHERE TstCode = ?", {tst}).at(0);
  EXPECT_EQ(test["CliCode"].asInteger(), ann);
  EXPECT_EQ(test["CliAidCode"].asInteger(), aid);
  // The same number that the opener puts back into testState.
  EXPECT_EQ(test["TstTypeNo"].asInteger(), 4);
  EXPECT_EQ(test["TstComment"].asText(), "first fit");
  const jet::Row hit = office.db->query("SELECT * FROM HitTest WHERE TstCode = ?", {tst}).at(0);
  EXPECT_EQ(hit["HitAidType"].asInteger(), 1);
  EXPECT_EQ(hit["HitbattType"].asInteger(), 13);
  EXPECT_DOUBLE_EQ(hit["HitBattDrain"].asReal(), 1.2);  // 1.25 to one decimal, halves to even
  const jet::Row pm = office.db->query("SELECT * FROM HitPm1 WHERE HitCode = ?", {hit["HitCode"].asInteger()}).at(0);
  EXPECT_EQ(pm["HTestType"].asInteger(), 4);
  EXPECT_EQ(pm["HSrc3"].asInteger(), 65);
  EXPECT_TRUE(pm["HAvFog"].isNull());
  EXPECT_EQ(pm["HF1"].asInteger(), 200);
  EXPECT_EQ(office.rows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", {tst}), 3);  // two curves and the I/O curve
  // One fewer than the CurveParam rows above, so a curve can be stored without a HitCurve row.
  EXPECT_EQ(office.rows("SELECT COUNT(*) FROM HitCurve WHERE CurCode IN (SELECT CurCode FROM CurveParam WHERE TstCode = ?)", {tst}), 2);

  const long long before = rowsOfTest(tst);
  couplerWindows().testWindow.boxes["HComment"] = "refit";
  ASSERT_TRUE(ansi87::SaveAnsi87Test());
  EXPECT_EQ(rowsOfTest(tst), before);
  EXPECT_EQ(office.db->scalar("SELECT TstComment FROM Test WHERE TstCode = ?", {tst}).asText(), "refit");
  EXPECT_EQ(office.rows("SELECT COUNT(*) FROM Test"), 1);
}

// CurType 80 marks the input/output curve. Type 1 gives 2 + 1 = 3 CurveParam rows, types 0 and 2
// give 2 + 0 = 2, and the reopened list has two items in every case.
TEST_F(StoredAnsi87Test, OnlyAnAgcAidStoresAnInputOutputCurve) {
  struct Case {
    std::int16_t aidType;
    long long ioCurves;
    std::size_t reopenedItems;
  };
  // The input/output curve has its own grid and no item in the curve list.
  for (const Case& c : {Case{1, 1, 2}, Case{0, 0, 2}, Case{2, 0, 2}}) {
    SCOPED_TRACE(c.aidType);
    // The previous round left its opened test in the global state, so each round starts from
    // cleared windows. The database is not cleared: tests pile up in it, which is why the counts
    // below are limited to one TstCode.
    ansi87::resetCouplerWindows();
    couplerTestState() = CouplerTestState{};
    couplerTestState().testState = testStateAnsi87;
    capture(c.aidType);
    ASSERT_TRUE(ansi87::SaveAnsi87Test());
    const std::int64_t tst = navigator::testMenuState().currentTestCode;
    EXPECT_EQ(office.rows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ? AND CurType = 80", {tst}), c.ioCurves);
    EXPECT_EQ(office.rows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", {tst}), 2 + c.ioCurves);

    // Cleared again before opening, so that the list can only have been filled from the database.
    ansi87::resetCouplerWindows();
    couplerTestState() = CouplerTestState{};
    ASSERT_TRUE(ansi87::OPENAnsi87(tst));
    const auto& list = couplerWindows().dataWindow.list2;
    EXPECT_EQ(list.size(), c.reopenedItems);
    // EXPECT_EQ does not stop the test, so the loop checks the size as well and a short list is
    // not read past its end.
    for (std::size_t i = 0; i < 2 && i < list.size(); ++i) EXPECT_FALSE(list[i].text.empty());
  }
}

// The points are stored as the grids show them, hundredths included, so
// that an opened test reads and draws what its capture did.
TEST_F(StoredAnsi87Test, StoredPointsKeepWhatTheGridsShow) {
  // The grid cells are changed after the capture, so a stored 98.25 can only have come from the
  // grid's text and not from the decoded block.
  capture();
  auto& grid4 = couplerWindows().dataWindow.grid4;
  // Confirms the layout before cells are overwritten: the points start at row 2, with the
  // frequency in column 0 and the first curve's level in column 1.
  ASSERT_EQ(grid4.textMatrix(2, 0), "200");
  ASSERT_EQ(grid4.textMatrix(3, 0), "300");
  grid4.setTextMatrix(2, 1, "98.25");
  grid4.setTextMatrix(3, 1, "80.75");
  grid4.setTextMatrix(4, 0, "400.05");
  // The input/output grid starts at row 1. Its column 0 is stored as the X value and its column 1
  // as the Y value.
  auto& grid3 = couplerWindows().dataWindow.grid3;
  grid3.setTextMatrix(1, 0, "50.5");
  grid3.setTextMatrix(1, 1, "70.15");
  ASSERT_TRUE(ansi87::SaveAnsi87Test());
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  // Type 80 is left out and the lowest remaining code taken, as the curve shown in column 1 of
  // grid4.
  const jet::Value curve1 =
      office.db->scalar("SELECT MIN(CurCode) FROM CurveParam WHERE TstCode = ? AND CurType <> 80", {tst});
  // The -1 is a level no check expects, so a point without a value fails the comparison.
  auto level = [&](double frequency) {
    return office.db->scalar("SELECT CurDatYVal FROM CurveData WHERE CurCode = ? AND CurDatXVal = ?", {curve1, frequency})
        .asReal(-1);
  };
  EXPECT_DOUBLE_EQ(level(200), 98.25);
  EXPECT_DOUBLE_EQ(level(300), 80.75);
  // Rounded to one decimal, 400.05 would become 400.0 or 400.1 and this count would be 0.
  EXPECT_EQ(office.rows("SELECT COUNT(*) FROM CurveData WHERE CurCode = ? AND CurDatXVal = 400.05", {curve1}), 1);
  const jet::Value io = office.db->scalar("SELECT CurCode FROM CurveParam WHERE TstCode = ? AND CurType = 80", {tst});
  EXPECT_EQ(office.rows("SELECT COUNT(*) FROM CurveData WHERE CurCode = ? AND CurDatXVal = 50.5 AND CurDatYVal = 70.15",
                        {io}),
            1);
}

// The save has to refresh both outlines, so both the record set and the client outline are placed
// on the aid before it. Aids stand at level 2 of the aid outline and level 3 of the client
// outline, with their tests one level deeper.
TEST_F(StoredAnsi87Test, AfterTheSaveBothOutlinesShowTheNewTestUnderItsAid) {
  auto& menu = navigator::testMenuState();
  menu.data2.load(*office.db, navigator::allAidsQuery());
  ASSERT_TRUE(menu.data2.findFirst("CliAidCode", aid));
  navigator::ShowInCliOutline(ann);
  menu.clientOutline.select(menu.clientOutline.find(3, aid));
  capture();
  ASSERT_TRUE(ansi87::SaveAnsi87Test());
  const std::int64_t tst = menu.currentTestCode;

  const int aidLine = menu.aidOutline.find(2, aid);
  // find gives -1 for a missing line, so this stops the test before line() is called with it.
  ASSERT_GT(aidLine, 0);
  EXPECT_TRUE(menu.aidOutline.line(aidLine).expanded);
  // The aid has just this one test, so its line comes directly after the aid's.
  EXPECT_EQ(menu.aidOutline.find(3, tst), aidLine + 1);
  // Looked up again after the save, because a rebuilt outline may have moved the line.
  const int clientAidLine = menu.clientOutline.find(3, aid);
  ASSERT_GT(clientAidLine, 0);
  EXPECT_TRUE(menu.clientOutline.line(clientAidLine).expanded);
  EXPECT_EQ(menu.clientOutline.find(4, tst), clientAidLine + 1);
  // The selection stays on the aid line the person stood on, which the
  // window goes on highlighting; no line of the new test is selected.
  EXPECT_EQ(menu.clientOutline.selected(), clientAidLine);
  EXPECT_EQ(menu.data2.currentCode("CliAidCode"), aid);
}

TEST_F(StoredAnsi87Test, AFailedSaveStoresNothingAndKeepsTheTestUnsaved) {
  capture();
  // A HitPm1 row needs the HitCode of a HitTest row, which in turn needs a TstCode. With the table
  // gone the save can't finish, and no row of Test or CurveParam may be left behind.
  office.db->execute("DROP TABLE HitPm1");
  EXPECT_FALSE(ansi87::SaveAnsi87Test());
  // rfind with position 0 tests for a prefix; the error text after it is left open.
  EXPECT_EQ(boxes.last().text.rfind("SaveAnsi87Test_1_Error: ", 0), 0u);
  // The tables are counted one by one here, since rowsOfTest also reads the dropped HitPm1.
  EXPECT_EQ(office.rows("SELECT COUNT(*) FROM Test"), 0);
  EXPECT_EQ(office.rows("SELECT COUNT(*) FROM CurveParam"), 0);
  // Both flags stay set, so the captured test still counts as new and can be saved again.
  EXPECT_TRUE(couplerTestState().newTestFlag);
  EXPECT_TRUE(couplerTestState().testCapturedFlag);
  EXPECT_FALSE(couplerWindows().testSavedFlag);
}

TEST_F(StoredAnsi87Test, NothingIsStoredForANewTestNeverCaptured) {
  // Only the new flag is set; the captured flag is still false from SetUp. The save must refuse
  // with its message before it writes anything.
  couplerTestState().newTestFlag = true;
  EXPECT_FALSE(ansi87::SaveAnsi87Test());
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "There is no test to save.");
  EXPECT_EQ(office.rows("SELECT COUNT(*) FROM Test"), 0);
  EXPECT_TRUE(couplerTestState().newTestFlag);
}

TEST_F(StoredAnsi87Test, TheOpenerShowsTheStoredTest) {
  capture();
  ASSERT_TRUE(ansi87::SaveAnsi87Test());
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  // Without this the checks below could pass on what the capture left in the windows.
  ansi87::resetCouplerWindows();
  couplerTestState() = CouplerTestState{};

  // The streamed text is evaluated only when the assertion fails, so last() is not called after a
  // successful opening.
  ASSERT_TRUE(ansi87::OPENAnsi87(tst)) << boxes.last().text;
  const auto& w = couplerWindows().testWindow;
  const auto& d = couplerWindows().dataWindow;
  EXPECT_EQ(couplerTestState().testState, 4);
  EXPECT_EQ(w.caption, "Orvalis - ANSI S3.22 - 87 Test");
  // As the capture wrote it.
  EXPECT_EQ(w.boxes.at("HTType"), " ANSI S3.22 - 87");
  EXPECT_EQ(w.boxes.at("HComment"), "first fit");
  EXPECT_EQ(w.boxes.at("HBType"), "13 Silver");
  EXPECT_EQ(w.boxes.at("HBdrain"), "1.2 mA");
  EXPECT_EQ(w.boxes.at("HAidType"), "AGC Aid");
  EXPECT_EQ(w.boxes.at("HHfa"), "105.5 dBSPL.");
  // The box above less 77: 105.5 - 77 = 28.5.
  EXPECT_EQ(w.boxes.at("HHfa77"), "28.5 dB.");
  EXPECT_EQ(w.boxes.at("HCoil"), "OFF");
  EXPECT_EQ(w.boxes.at("hAttack"), "5 ms at 2000 hz.");
  EXPECT_EQ(w.label2.at(52), "HFA SSPL90");
  EXPECT_EQ(w.grid1.textMatrix(1, 0), " < 200");
  EXPECT_EQ(w.grid1.textMatrix(1, 1), " > 5000");
  EXPECT_EQ(couplerWindows().status1, "Client:  Ann Lee Birthdate: 1950/03/04");
  EXPECT_EQ(couplerWindows().status2, "Hearing Aid:  Model: M1 Type: BTE Serial#: 123 Ear: R");
  // Two curves tick the first two boxes; the input/output curve ticks none.
  EXPECT_TRUE(w.chkCurve[0].ticked);
  EXPECT_TRUE(w.chkCurve[1].ticked);
  EXPECT_FALSE(w.chkCurve[2].ticked);
  ASSERT_EQ(d.list2.size(), 2u);  // the I/O curve has its own grid
  EXPECT_EQ(d.grid4.textMatrix(2, 0), "200");
  EXPECT_EQ(d.grid3.textMatrix(1, 0), "50");
  EXPECT_EQ(d.grid3.textMatrix(8, 0), "90");  // eight stored points: the zero output was never stored
  EXPECT_TRUE(d.grid3.textMatrix(9, 0).empty());
  EXPECT_EQ(couplerTestState().tables.curveBuffer.at(1)[79].frequency, 8000.0);
}

// The rows are inserted directly, so the opener meets values that this fixture's capture does not
// produce: an attack of -32768, a release of 0, battery type 99 and a missing upper frequency
// limit.
TEST_F(StoredAnsi87Test, ATestStoredByHandOpensWithTheStoredNumbers) {
  const auto tst = office.test(ann, aid, 4, "2026-11-02", "14:30:00");
  const auto hit = office.db->insert("HitTest", {{"TstCode", tst}, {"HitMaxFrVal", 2500}, {"HitMaxDbVal", 112.5},
                                                 {"HitAttack", -32768}, {"HitRelease", 0}, {"HitAidType", 0},
                                                 {"HitfogSrc", 60}, {"HitbattType", 99}, {"HitBattDrain", 0.9}});
  office.db->insert("HitPm1", {{"HitCode", hit}, {"HTestType", 4}, {"HRefGain", 35.25}, {"HCrvGain", 30},
                               {"HRsLim", 95.5}, {"HCoilSn", 12}, {"HAvSpl", 112}, {"HAvf1", 1600}, {"HAvf2", 2500},
                               {"HAvf3", 4000}, {"HF1", 199}, {"HF2", -32768}});
  const auto curve = office.db->insert("CurveParam", {{"TstCode", tst}, {"CurType", 10}});
  // From 200 to 6400 in steps of 100 makes 63 points, buffer entries 0 to 62. The last one lands
  // in grid row 2 + 62 = 64, and entry 63 must stay empty.
  for (int f = 200; f <= 6400; f += 100) office.db->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", f}, {"CurDatYVal", 90.5}});
  office.db->insert("CrvDistData", {{"CurCode", curve}, {"CDDatXVal", 500}, {"CDDatYVal", 1.5}});
  office.db->insert("HitCurve", {{"CurCode", curve}, {"HcCurType", 10}, {"HcSrcAmp", 90}});

  ansi87::resetCouplerWindows();
  // A marker that the opener has to overwrite: the blank expected below then shows that the box
  // was written and not merely left alone.
  couplerWindows().testWindow.boxes["hAttack"] = "as loaded";
  ASSERT_TRUE(ansi87::OPENAnsi87(tst));
  const auto& w = couplerWindows().testWindow;
  const auto& d = couplerWindows().dataWindow;
  EXPECT_EQ(w.boxes.at("HDate"), "2026/11/02");
  EXPECT_EQ(w.boxes.at("HMSspl"), "Max: 112.5 dB. at 2500 Hz.");
  // An attack time the analyzer did not give is shown as the capture shows it.
  EXPECT_EQ(w.boxes.at("hAttack"), " ");
  EXPECT_EQ(w.boxes.at("hRelease"), " ");
  EXPECT_EQ(w.boxes.at("HAidType"), "Linear");
  // Type 99 has no battery name to show. A NULL type, in the odd-data test further down, gives an
  // empty box instead.
  EXPECT_EQ(w.boxes.at("HBType"), "Not Specified");
  EXPECT_EQ(w.boxes.at("HSpaFog"), "At 60 dB. : 35.2 dB.");  // one decimal, as the capture shows it
  EXPECT_EQ(w.boxes.at("HCoil"), "12 dB");
  // HAvSpl less 77: 112 - 77 = 35, shown without a decimal.
  EXPECT_EQ(w.boxes.at("HHfa77"), "35 dB.");
  // This test stores 1600, 2500 and 4000 as its three averaging frequencies, and its labels say
  // SPA where the captured test's say HFA.
  EXPECT_EQ(w.label2.at(40), "SPA Freq.");
  EXPECT_EQ(w.label2.at(52), "SPA SSPL90");
  EXPECT_EQ(w.grid5.textMatrix(0, 1), "2500");
  EXPECT_EQ(w.grid1.textMatrix(1, 0), " < 199");  // as stored
  // The stored -32768 in HF2 is shown as an empty cell, not as a number.
  EXPECT_EQ(w.grid1.textMatrix(1, 1), "");
  EXPECT_EQ(d.grid4.textMatrix(2, 1), "90.5");
  EXPECT_EQ(d.grid4.textMatrix(2 + 62, 0), "6400");
  EXPECT_EQ(d.grid6.textMatrix(2, 1), "1.5");
  // Headed by the curve's label, as the capture heads it.
  EXPECT_EQ(d.grid4.textMatrix(0, 1), couplerTestState().tables.curveInfoTable.entry(1).field(15).text.value_or(""));
  ASSERT_EQ(d.list2.size(), 1u);
  EXPECT_FALSE(couplerTestState().tables.curveBuffer.at(0)[63].frequency.has_value());
  EXPECT_EQ(couplerTestState().tables.curveBuffer.at(0)[62].level, 90.5);

  // A deleted test opens like a missing one.
  office.db->execute("UPDATE Test SET TstDel = 1 WHERE TstCode = ?", {tst});
  EXPECT_FALSE(ansi87::OPENAnsi87(tst));
  EXPECT_EQ(boxes.last().text, "OPENAnsi87_Error: . 0");
  EXPECT_EQ(boxes.last().title, "Loading failure");
}

TEST_F(StoredAnsi87Test, OddStoredDataOpensWithoutStoppingHalfWay) {
  capture();
  ASSERT_TRUE(ansi87::SaveAnsi87Test());
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  office.db->execute("UPDATE HitTest SET HitbattType = NULL WHERE TstCode = ?", {tst});
  // No WHERE is needed, as the database holds a single HitPm1 row. 32767, the largest 16-bit
  // value, is shown as it is stored, unlike -32768.
  office.db->execute("UPDATE HitPm1 SET HF1 = 32767");
  // Five more curves join the two captured ones, making seven beside the input/output curve, each
  // new one with 90 points. Their types, 90 to 94, keep clear of 80, so they are not taken for
  // input/output curves.
  for (int c = 0; c < 5; ++c) {
    const auto cur = office.db->insert("CurveParam", {{"TstCode", tst}, {"CurType", 90 + c}});
    for (int p = 0; p < 90; ++p) office.db->insert("CurveData", {{"CurCode", cur}, {"CurDatXVal", 100 + p}, {"CurDatYVal", 50}});
  }
  ansi87::resetCouplerWindows();
  ASSERT_TRUE(ansi87::OPENAnsi87(tst));
  const auto& w = couplerWindows().testWindow;
  EXPECT_EQ(w.boxes.at("HBType"), "");
  EXPECT_EQ(w.grid1.textMatrix(1, 0), " < 32767");
  for (const auto& box : w.chkCurve) EXPECT_TRUE(box.ticked);
  // The odd values must not raise a box of any kind, not even a warning.
  EXPECT_TRUE(boxes.asked().empty());
}

TEST_F(StoredAnsi87Test, DeletingFromTheClientOutlineLeavesNoRowOfTheTest) {
  capture();
  ASSERT_TRUE(ansi87::SaveAnsi87Test());
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  // Makes sure there is plenty to delete, so that the zero expected afterwards means something.
  ASSERT_GT(rowsOfTest(tst), 100);
  // Built after the save, so that the test has a line at level 4 to select.
  navigator::ShowInCliOutline(ann);
  auto& outline = navigator::testMenuState().clientOutline;
  outline.select(outline.find(4, tst));
  boxes.thenAnswer(BoxAnswer::Yes);
  navigator::deleteSelectedCliTest();
  EXPECT_EQ(boxes.asked().front().text, " Do you really want to delete this test ?");
  EXPECT_EQ(rowsOfTest(tst), 0);
  // Catches points left behind without their CurveParam row, which rowsOfTest can't see. The whole
  // table may be counted because this was the only test stored.
  EXPECT_EQ(office.rows("SELECT COUNT(*) FROM CurveData"), 0);
  EXPECT_EQ(outline.find(4, tst), -1);

  // Gone already: the line stays and the operator is told.
  navigator::testMenuState().aidOutline.clear();
  navigator::testMenuState().aidOutline.add("Hearing Aids", 1);
  navigator::testMenuState().aidOutline.add("aid", 2, aid);
  navigator::testMenuState().aidOutline.add("1. test", 3, tst);
  navigator::testMenuState().aidOutline.select(2);
  boxes.thenAnswer(BoxAnswer::Yes);
  navigator::deleteSelectedTest();
  EXPECT_EQ(boxes.last().text, " Couldn't Delete the Test. ");
  EXPECT_EQ(navigator::testMenuState().aidOutline.count(), 3);
}

// Another workstation gives the aid to Bob while Ann's outline still lists
// it: the test the person chose under Ann is no longer hers to delete.
// Nothing is deleted, the box says whose the aid is now, and the outline
// shows the test where it is stored.
TEST_F(StoredAnsi87Test, DeletingATestOfAnAidAColleagueGaveAwayDeletesNothing) {
  capture();
  ASSERT_TRUE(ansi87::SaveAnsi87Test());
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  const long long rows = rowsOfTest(tst);
  const std::int64_t bob = office.client("Bob", "Moss");
  navigator::ShowInCliOutline(ann);
  auto& outline = navigator::testMenuState().clientOutline;
  outline.select(outline.find(4, tst));
  // A second connection to the same file plays the other workstation. The change comes after the
  // outline was built and the line selected, so the menu still shows the aid under Ann when the
  // delete is asked for.
  jet::Connection::openFile(office.path)->execute("UPDATE CliAid SET CliCode = ? WHERE CliAidCode = ?", {bob, aid});

  // Emptied so that the count of two below is exactly the question and the refusal.
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  navigator::deleteSelectedCliTest();
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.last().title, "Changed by Another User");
  EXPECT_NE(boxes.last().text.find("This Aid is already belong to 'Bob Moss'"), std::string::npos) << boxes.last().text;
  EXPECT_NE(boxes.last().text.find("so the test was not deleted"), std::string::npos) << boxes.last().text;
  EXPECT_EQ(rowsOfTest(tst), rows);
  // The outline has been rebuilt by the refusal, so the line is looked up again; its client must
  // now be Bob.
  const int line = outline.find(4, tst);
  ASSERT_GE(line, 0);
  outline.select(line);
  EXPECT_EQ(navigator::clientOfSelectedLine(), bob);
}

}  // namespace
}  // namespace orvalis
