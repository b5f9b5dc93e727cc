// IEC 118-7 and JIS tests stored on a real office database file: the whole
// new test in one transaction, the parameter row of each kind, the curves
// read back from the grids, the comment-only second save, and the opener
// that shows a stored test again, including stored data it has no room for.
#include <gtest/gtest.h>

#include <algorithm>

#include "OfficeFixture.h"
#include "coupler/TestGrids.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/iecjis/IecJisCapture.h"
#include "coupler/iecjis/IecJisStore.h"
#include "link/InstrumentModels.h"
#include "shell/ScriptedMessageBoxes.h"
#include "sim/coupler/IecJisTestBlocks.h"

namespace orvalis {
namespace {

using ansi87::couplerWindows;

// Each test gets its own office database with one client and one hearing aid. The coupler state,
// the windows and the test menu state are reached through global accessors and shared with the
// code under test, so a test drives the store by setting them, calling SaveIECTest or reopen, and
// then reading back the database and the same globals.
class IecJisStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ann = office.client("Ann", "Lee");
    aid = office.aid(ann, office.model(office.maker("Acme"), "M1"), "123", "R");
    // This state does not belong to the fixture, so a captured or new-test flag left by the test
    // before would carry over if it were not reset here.
    couplerTestState() = CouplerTestState{};
    couplerWindows().testSavedFlag = false;
  }

  // A new window of `kind` that has captured `writer`'s block, as Get Test leaves it.
  void capture(std::int32_t kind, const sim::IecJisBlockWriter& writer, std::int16_t model = modelKL82) {
    // The kind and the new-test flag are set before the window loads, and the window loads before
    // the capture copies it. Loading later would wipe the codes and the decoded text.
    CouplerTestState& state = couplerTestState();
    state.testState = kind;
    state.newTestFlag = true;
    ansi87::resetCouplerWindows();
    ansi87::FLoad1ujoansi2();
    auto& cw = couplerWindows();
    cw.clientCode = ann;
    cw.aidCode = aid;
    // The decoder works on copies of the tables and both windows. They are moved back after the
    // block is accepted, so a refused block leaves the shared state as it was loaded.
    iecjis::IecJisCapture c{state.tables, cw.testWindow, cw.dataWindow};
    AnalyzerTestData b{};
    std::copy(writer.words().begin(), writer.words().end(), b.begin());
    // A failed ASSERT returns from this helper and not from the calling test, which then goes on
    // with testCapturedFlag still unset.
    ASSERT_EQ(iecjis::decodeIecJisBlock(b, kind, model, c), CaptureVerdict::Accepted);
    state.tables = std::move(c.tables);
    cw.testWindow = std::move(c.window1);
    cw.dataWindow = std::move(c.dataWindow);
    cw.shownKind = kind;
    state.testCapturedFlag = true;
  }

  // The stored test opened in a fresh window, as the test menu opens it.
  void reopen(std::int64_t tst) {
    // The cleared new-test flag and the current test code tell the load which stored test to show,
    // so both must be set before FLoad1ujoansi2 runs. The reset in between makes sure that what is
    // read afterwards came from the database and not from the earlier capture.
    couplerTestState().newTestFlag = false;
    navigator::testMenuState().currentTestCode = tst;
    ansi87::resetCouplerWindows();
    ansi87::FLoad1ujoansi2();
  }

  // Sorted by type, so the comparison does not depend on the order in which the curves were
  // stored. A curve stored twice would show as a repeated number.
  std::vector<long long> curveTypes(std::int64_t tst) {
    std::vector<long long> types;
    for (const jet::Row& r : office.db->query("SELECT CurType FROM CurveParam WHERE TstCode = ? ORDER BY CurType", {tst}))
      types.push_back(r.at(0).asInteger());
    return types;
  }
  // The table name is joined into the SQL because a name cannot be a bound parameter. COUNT(*)
  // counts rows whose value is null too, which the blank-value test relies on.
  long long pointsOf(std::int64_t tst, int curType, const char* table = "CurveData") {
    return office.rows(std::string("SELECT COUNT(*) FROM ") + table +
                           " JOIN CurveParam USING (CurCode) WHERE TstCode = ? AND CurType = ?",
                       {tst, curType});
  }
  // The reference points into the live window, so a later capture or reopen changes what it reads.
  const std::string& box(const char* name) { return couplerWindows().testWindow.boxes[name]; }

  testing::OfficeDatabase office;
  ScriptedMessageBoxes boxes;
  std::int64_t ann = 0, aid = 0;
};

TEST_F(IecJisStore, AnIecTestIsStoredWholeAndOpensAgain) {
  capture(testStateIec, sim::iecFixtureBlock());
  couplerWindows().testWindow.boxes["HComment"] = "left aid";
  // Copies, not references: the reopen further down resets the windows these are compared with.
  const auto captured = couplerWindows().testWindow.boxes;
  const auto capturedList = couplerWindows().dataWindow.list2;
  ASSERT_TRUE(iecjis::SaveIECTest());
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  EXPECT_EQ(office.rows("SELECT COUNT(*) FROM Test WHERE TstCode = ? AND TstTypeNo = 7 AND CliAidCode = ? AND CliCode = ? "
                        "AND TstComment = 'left aid'",
                        {tst, aid, ann}),
            1);
  // Saving turns the captured test into a stored one. The second save below starts from these
  // flags and must not insert another test.
  EXPECT_FALSE(couplerTestState().newTestFlag);
  EXPECT_FALSE(couplerTestState().testCapturedFlag);
  EXPECT_TRUE(couplerWindows().testSavedFlag);

  const jet::Row hit = office.db->query("SELECT * FROM HitTest WHERE TstCode = ?", {tst}).at(0);
  EXPECT_EQ(hit["HitMaxDbVal"].asReal(), 112);
  EXPECT_EQ(hit["HitMaxFrVal"].asReal(), 1600);
  EXPECT_EQ(hit["HitfogSrc"].asReal(), 60);
  EXPECT_EQ(hit["HitAidType"].asInteger(), 1);
  const jet::Row pm = office.db->query("SELECT * FROM HitPm2 WHERE HitCode = ?", {hit["HitCode"].asInteger()}).at(0);
  EXPECT_EQ(pm["HTestType"].asInteger(), 7);
  EXPECT_EQ(pm["HDstFr"].asReal(), 1600);
  EXPECT_EQ(pm["HTHD500"].asReal(), 1.5);
  EXPECT_EQ(pm["HRefFr"].asReal(), 1600);
  EXPECT_EQ(pm["HTgrtg"].asReal(), 37);
  // -32768 stands for a gain that is not there and is stored as a number. Columns that do not
  // belong to this kind of test are null instead, as the loop below checks; the JIS test fills six
  // of those seven.
  EXPECT_EQ(pm["HRtgCalc"].asReal(), -32768);
  EXPECT_EQ(pm["HRtgCalc2"].asReal(), 37);
  for (const char* empty : {"HF1", "HF2", "HRsLim", "HThd800", "HThd1600", "Hdst", "HMsRtg"})
    EXPECT_TRUE(pm[empty].isNull()) << empty;

  // 77 is the OSPL90, 78 the response, 90 the input/output curve and 93 the full-on gain (FOG).
  EXPECT_EQ(curveTypes(tst), (std::vector<long long>{77, 78, 90, 93}));
  EXPECT_EQ(pointsOf(tst, 90), 9);
  EXPECT_EQ(pointsOf(tst, 77), 80);
  EXPECT_EQ(pointsOf(tst, 93), 64);
  EXPECT_EQ(pointsOf(tst, 93, "CrvDistData"), 16);
  EXPECT_EQ(pointsOf(tst, 77, "CrvDistData"), 0);
  EXPECT_EQ(office.rows("SELECT COUNT(*) FROM HitCurve JOIN CurveParam USING (CurCode) WHERE TstCode = ?", {tst}), 3);
  // The FOG curve's distortion rows are the words of its own block, 169 on.
  const auto dist = office.db->query(
      "SELECT CDDatXVal, CDDatYVal FROM CrvDistData JOIN CurveParam USING (CurCode) WHERE TstCode = ? AND CurType = 93 "
      "ORDER BY CDDatXVal",
      {tst});
  // Sixteen rows from 400 to 1900 Hz fit a step of 100 Hz: (1900 - 400) / 100 + 1 = 16.
  EXPECT_EQ(dist.front().at(0).asReal(), 400);
  EXPECT_EQ(dist.front().at(1).asReal(), 1);
  EXPECT_EQ(dist.back().at(0).asReal(), 1900);
  EXPECT_EQ(dist.back().at(1).asReal(), 4.8);  // 475 to one decimal, halves to even

  // A second Save changes only the comment.
  couplerWindows().testWindow.boxes["HComment"] = "checked twice";
  ASSERT_TRUE(iecjis::SaveIECTest());
  EXPECT_EQ(office.rows("SELECT COUNT(*) FROM Test"), 1);
  EXPECT_EQ(office.rows("SELECT COUNT(*) FROM CurveParam"), 4);
  EXPECT_EQ(office.db->scalar("SELECT TstComment FROM Test").asText(), "checked twice");

  reopen(tst);
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  const auto& w = couplerWindows().testWindow;
  const auto& d = couplerWindows().dataWindow;
  // It reads as the capture wrote it, box by box.
  EXPECT_EQ(w.caption, "Orvalis - IEC 94 Test");
  EXPECT_EQ(d.caption, "Orvalis - IEC 94 Test");
  // HComment is left out because the second save changed it after the snapshot; it is checked on
  // its own below. The date and time boxes are not held to the snapshot.
  for (const auto& [name, text] : captured)
    if (name != "HDate" && name != "HTime" && name != "HComment") { EXPECT_EQ(box(name.c_str()), text) << name; }
  EXPECT_EQ(box("HComment"), "checked twice");
  EXPECT_EQ(box("HTType"), " IEC 118-7, 94 Test");
  EXPECT_EQ(box("HSpaFog"), "1.5% : 1600 Hz. at 70 dB.");
  EXPECT_EQ(box("HFogsrc"), " 60 @ 1600 Hz 45 dB");
  EXPECT_EQ(box("HMSspl"), "Max: 112 dB.at 1600 Hz.");
  EXPECT_EQ(couplerTestState().testState, testStateIec);
  EXPECT_EQ(couplerWindows().shownKind, testStateIec);
  // The curves in the order they were captured and stored (OSPL90, full-on
  // gain, response); the input/output curve has its own grid.
  ASSERT_EQ(d.list2.size(), capturedList.size());
  // The sizes were asserted equal just above, so the index stays inside both lists.
  for (std::size_t i = 0; i < capturedList.size(); ++i) EXPECT_EQ(d.list2[i].text, capturedList[i].text) << i;
  // The points start in row 2, under two heading rows, at 100 Hz and go up by 100 Hz, so row 17
  // holds (17 - 1) * 100 = 1600 Hz. Each curve has a pair of columns, frequency then level. A
  // whole level keeps its decimal point, hence "112.".
  EXPECT_EQ(d.grid4.textMatrix(17, 0), "1600");
  EXPECT_EQ(d.grid4.textMatrix(17, 1), "112.");
  // Columns 2 and 3 are the pair of the second curve, the full-on gain, and row 2 is its first
  // distortion row.
  EXPECT_EQ(d.grid6.textMatrix(2, 2), "400");
  EXPECT_EQ(d.grid6.textMatrix(2, 3), "1");
  // Column 0 is the input and column 1 the output. Row 1 is the first of the nine points and row 9
  // the last.
  EXPECT_EQ(d.grid3.textMatrix(1, 0), "50");
  EXPECT_EQ(d.grid3.textMatrix(9, 1), "110.3");
  EXPECT_TRUE(w.chkCurve[2].ticked);
  EXPECT_FALSE(couplerTestState().newTestFlag);
}

// A frequency whose value the grid leaves blank is kept: stored with an
// empty value and shown blank again, for points and distortion rows alike.
TEST_F(IecJisStore, AFrequencyWithABlankValueIsStoredEmptyAndReopensBlank) {
  capture(testStateIec, sim::iecFixtureBlock());
  auto& d = couplerWindows().dataWindow;
  const std::string pointFrequency = d.grid4.textMatrix(17, 0);
  // The FOG curve is the second, captured and opened again alike.
  const std::string distortionFrequency = d.grid6.textMatrix(2, 2);
  ASSERT_EQ(pointFrequency, "1600");
  ASSERT_EQ(distortionFrequency, "400");
  // The level is blanked and its frequency left in place, so the row still says where a value is
  // missing.
  d.grid4.setTextMatrix(17, 1, "");
  d.grid6.setTextMatrix(2, 3, "");
  // The row after the blank one is remembered to show that reopening does not close the gap and
  // move later values up.
  const std::string nextDistortion = d.grid6.textMatrix(3, 3);
  ASSERT_TRUE(iecjis::SaveIECTest());
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  EXPECT_EQ(pointsOf(tst, 77), 80);
  EXPECT_EQ(pointsOf(tst, 93, "CrvDistData"), 16);
  // The two tables name their columns differently, so each case has its own SQL; the three
  // parameters keep the same order in both.
  struct Case {
    const char* sql;
    int curType;
    double frequency;
  };
  const Case cases[] = {
      {"SELECT CurDatYVal FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ? AND CurType = ? "
       "AND CurDatXVal = ?",
       77, 1600},
      {"SELECT CDDatYVal FROM CrvDistData JOIN CurveParam USING (CurCode) WHERE TstCode = ? AND CurType = ? "
       "AND CDDatXVal = ?",
       93, 400},
  };
  for (const Case& c : cases) {
    const auto rows = office.db->query(c.sql, {tst, c.curType, c.frequency});
    // Exactly one row must come back before its value is looked at: a frequency dropped by the
    // save would give no row, which is not the same as a null value.
    ASSERT_EQ(rows.size(), 1u) << c.sql;
    EXPECT_TRUE(rows.front().at(0).isNull()) << c.sql;
  }

  reopen(tst);
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  const auto& shown = couplerWindows().dataWindow;
  EXPECT_EQ(shown.grid4.textMatrix(17, 0), "1600");
  EXPECT_EQ(shown.grid4.textMatrix(17, 1), "");
  EXPECT_EQ(shown.grid6.textMatrix(2, 2), "400");
  EXPECT_EQ(shown.grid6.textMatrix(2, 3), "");
  EXPECT_EQ(shown.grid6.textMatrix(3, 3), nextDistortion);
}

TEST_F(IecJisStore, IoRowsAreKeptByTheirOutputAndCurvePointsKeepTwoDecimals) {
  capture(testStateIec, sim::iecFixtureBlock());
  auto& d = couplerWindows().dataWindow;
  const int first = d.grid3.fixedRows();
  ASSERT_FALSE(d.grid3.textMatrix(first, 1).empty()) << "the fixture has an I/O curve";
  // The reverse of the blank level above: an input/output row counts by its output, so with no
  // input it must still be stored, with a null X value.
  d.grid3.setTextMatrix(first, 0, "");  // an output with no input
  const std::string frequency = d.grid4.textMatrix(18, 0);
  // 35.25 is exact in binary and needs both decimals, so a save that rounded to one decimal would
  // fail the comparison below.
  d.grid4.setTextMatrix(18, 1, "35.25");
  ASSERT_TRUE(iecjis::SaveIECTest());
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  const auto noInput = office.db->query(
      "SELECT CurDatYVal FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ? AND CurType = 90 "
      "AND CurDatXVal IS NULL",
      {tst});
  EXPECT_EQ(noInput.size(), 1u);
  // The point is looked up by the frequency read from the grid. std::stod throws on an empty text,
  // so row 18 must hold one.
  const auto point = office.db->query(
      "SELECT CurDatYVal FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ? AND CurType = 77 "
      "AND CurDatXVal = ?",
      {tst, std::stod(frequency)});
  ASSERT_EQ(point.size(), 1u);
  EXPECT_DOUBLE_EQ(point.front().at(0).asReal(), 35.25);
}

TEST_F(IecJisStore, AJisTestKeepsItsLimitAndRange) {
  capture(testStateJis, sim::jisFixtureBlock(true), modelKL86);
  ASSERT_TRUE(iecjis::SaveIECTest());
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  // HitPm2 carries no test code of its own here; it is reached through HitTest by HitCode.
  const jet::Row pm = office.db->query("SELECT HitPm2.* FROM HitPm2 JOIN HitTest USING (HitCode) WHERE TstCode = ?", {tst}).at(0);
  EXPECT_EQ(pm["HTestType"].asInteger(), 8);
  EXPECT_EQ(pm["HF1"].asReal(), 400);
  EXPECT_EQ(pm["HF2"].asReal(), 8000);
  EXPECT_EQ(pm["HRsLim"].asReal(), 73.9);
  // The kinds fill different columns: an IEC test stores its distortion frequency here, while a
  // JIS test leaves it null and fills Hdst and the two HThd columns.
  EXPECT_TRUE(pm["HDstFr"].isNull());
  EXPECT_EQ(pm["Hdst"].asReal(), 500);
  EXPECT_EQ(pm["HThd800"].asReal(), 1.5);
  EXPECT_EQ(pm["HThd1600"].asReal(), 12.2);
  EXPECT_EQ(pm["HRefFr"].asReal(), 1000);
  EXPECT_EQ(pm["HRtgCalc2"].asReal(), 28.9);
  EXPECT_EQ(curveTypes(tst), (std::vector<long long>{77, 78, 90, 93}));

  reopen(tst);
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  const auto& w = couplerWindows().testWindow;
  EXPECT_EQ(w.caption, "Orvalis - JIS 2000 Test");
  EXPECT_EQ(couplerWindows().dataWindow.caption, "Orvalis - JIS 2000 Test");
  EXPECT_EQ(box("HTType"), "JIS - 2000 Test");
  // This box shows the stored HRsLim for a JIS test; for an IEC test the same box holds a
  // percentage.
  EXPECT_EQ(box("HCoil"), "73.9 dB ");
  EXPECT_EQ(box("HRLim"), "28.9 dB.");
  EXPECT_EQ(box("hAttack"), "5 ms at 1000 hz.");
  // The limits are stored as the bare numbers 400 and 8000, and the "<" and ">" signs are put back
  // on opening.
  EXPECT_EQ(w.grid1.textMatrix(1, 0), " < 400");
  EXPECT_EQ(w.grid1.textMatrix(1, 1), " > 8000");
  EXPECT_EQ(w.grid2.textMatrix(3, 0), "12.2 %");
  EXPECT_EQ(box("HHfa"), "99.9 dB");
  EXPECT_EQ(box("HHfa77"), "105.9 dB @ 1000 Hz");
  // The full-on gain as the curve gives it (33.88 dB), not -20.
  EXPECT_EQ(box("HFogsrc"), " 60 @ 1000 Hz 33.9 dB");
  EXPECT_FALSE(w.visible.at("HSpaFog"));
  EXPECT_EQ(couplerWindows().dataWindow.grid3.textMatrix(1, 1), "78.9");
}

// A reference test gain the capture could not work out reads "N/A" and is
// stored as not measured; opened again it still reads "N/A", never "0 dB.".
// Every other box reads as the capture wrote it.
TEST_F(IecJisStore, AGainNeverMeasuredStaysNotMeasured) {
  sim::IecJisBlockWriter block = sim::jisFixtureBlock(false);
  block.set(7, -32768);                                  // the analyzer reports no gain
  // and no OSPL90 at its reference frequency (1000 Hz) to work it out from
  block.set(sim::IecJisBlockWriter::kPoints[0] + 9, -32768);
  capture(testStateJis, block);
  EXPECT_EQ(box("HRtg"), "N/A");
  EXPECT_EQ(box("HHfa77"), "N/A");  // no OSPL90 level at 1000 Hz, never "0 dB"
  const auto captured = couplerWindows().testWindow.boxes;
  ASSERT_TRUE(iecjis::SaveIECTest());
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  // The query selects the value itself and not a count, so rows() gives back the stored gain here.
  EXPECT_EQ(office.rows("SELECT HTgrtg FROM HitPm2 JOIN HitTest USING (HitCode) WHERE TstCode = ?", {tst}), -32768);

  reopen(tst);
  EXPECT_EQ(box("HRtg"), "N/A");
  for (const auto& [name, text] : captured)
    if (name != "HDate" && name != "HTime") { EXPECT_EQ(box(name.c_str()), text) << name; }
}

TEST_F(IecJisStore, AFailedSaveStoresNothingAndTheTestStaysUnsaved) {
  capture(testStateIec, sim::iecFixtureBlock());
  // With this table gone the save must fail. The empty tables checked below show that nothing
  // written before the failure was kept; HitCurve is not among them because it no longer exists.
  office.db->execute("DROP TABLE HitCurve");
  EXPECT_FALSE(iecjis::SaveIECTest());
  ASSERT_EQ(boxes.count(), 1u);
  // rfind with position 0 tests for a prefix. The error text after it is not fixed by this test.
  EXPECT_EQ(boxes.last().text.rfind("SaveIECTest_1_Error: ", 0), 0u) << boxes.last().text;
  for (const char* table : {"Test", "HitTest", "HitPm2", "CurveParam", "CurveData", "CrvDistData"})
    EXPECT_EQ(office.rows(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  // The flags must survive the failure, or the captured test would no longer count as unsaved and
  // could be lost without a question.
  EXPECT_TRUE(couplerTestState().newTestFlag);
  EXPECT_TRUE(couplerTestState().testCapturedFlag);
  EXPECT_FALSE(couplerWindows().testSavedFlag);
}

TEST_F(IecJisStore, NothingIsStoredWithoutACaptureOrAHearingAid) {
  couplerTestState().testState = testStateJis;
  couplerTestState().newTestFlag = true;
  ansi87::resetCouplerWindows();
  ansi87::FLoad1ujoansi2();
  // The aid is set, so a missing aid cannot be what stops this save. The windows are prepared by
  // hand because capture() would set the captured flag.
  couplerWindows().aidCode = aid;
  EXPECT_FALSE(iecjis::SaveIECTest());
  // Nothing was captured: the save says there is no test, as the program's other saves do.
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"There is no test to save."});

  capture(testStateJis, sim::jisFixtureBlock(false));
  // Now the test is captured and the aid is missing, which ends in the save's error box instead of
  // the plain message above.
  couplerWindows().aidCode.reset();
  EXPECT_FALSE(iecjis::SaveIECTest());
  EXPECT_EQ(boxes.last().text.rfind("SaveIECTest_1_Error: ", 0), 0u);
  EXPECT_EQ(office.rows("SELECT COUNT(*) FROM Test"), 0);
}

TEST_F(IecJisStore, StoredDataBeyondTheWindowsRoomStopsTheOpeningWithItsBox) {
  capture(testStateIec, sim::iecFixtureBlock());
  ASSERT_TRUE(iecjis::SaveIECTest());
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  const std::int64_t fog = office.db->scalar("SELECT CurCode FROM CurveParam WHERE TstCode = ? AND CurType = 93", {tst}).asInteger();
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  // Each case goes just past a limit. The full-on gain has 64 points, and 9000 to 9016 adds 17,
  // which makes 81; its 16 distortion rows become 17.
  const Case cases[] = {
      {"a sixth curve",
       [&] {
         // The input/output curve has its own grid, so the three other stored curves and these
         // three make six, one more than the window's five curve boxes.
         for (int type : {10, 11, 12})
           office.db->insert("CurveParam", {{"TstCode", tst}, {"CurType", type}});
       }},
      {"a point past 80", [&] { for (int f = 9000; f <= 9016; ++f) office.db->insert("CurveData", {{"CurCode", fog}, {"CurDatXVal", f}, {"CurDatYVal", 1}}); }},
      {"a distortion row past 16", [&] { office.db->insert("CrvDistData", {{"CurCode", fog}, {"CDDatXVal", 5000}, {"CDDatYVal", 1}}); }},
  };
  for (const Case& k : cases) {
    // The savepoint lets each case spoil the same stored test and then be undone, so the next case
    // starts from the test as it was saved.
    office.db->execute("SAVEPOINT probe");
    k.change();
    boxes.clear();
    reopen(tst);
    ASSERT_EQ(boxes.count(), 1u) << k.name;
    EXPECT_EQ(boxes.last().text.rfind("OPEN_IEC_Error: ", 0), 0u) << k.name << ": " << boxes.last().text;
    EXPECT_EQ(boxes.last().title, "Loading failure") << k.name;
    office.db->execute("ROLLBACK TO probe");
    // Rolling back to a savepoint leaves it open, so it must also be released before the next
    // round sets it again.
    office.db->execute("RELEASE probe");
  }

  // A test that is gone shows nothing of the test shown before it.
  reopen(tst);
  // The windows must be filled first, or finding them empty afterwards would prove nothing.
  ASSERT_FALSE(couplerWindows().dataWindow.list2.empty());
  boxes.clear();
  navigator::testMenuState().currentTestCode = tst + 100;
  // The opener is called directly, without the window reset that reopen does, so the clearing
  // checked below has to come from OPEN_IEC itself. One test is stored, so the code 100 above its
  // own belongs to none.
  iecjis::OPEN_IEC(tst + 100);
  EXPECT_TRUE(boxes.asked().empty());
  EXPECT_TRUE(couplerWindows().dataWindow.list2.empty());
  EXPECT_EQ(couplerWindows().dataWindow.grid4.textMatrix(17, 0), "");
  EXPECT_EQ(couplerWindows().dataWindow.grid3.textMatrix(1, 1), "");
  EXPECT_EQ(couplerTestState().tables.curveInfoTable.lastCurve(), 0);
}

}  // namespace
}  // namespace orvalis
