// The response window's logic against a real office database: a stored test
// opened and saved again, a new test stored from chosen curves, what a failed
// save leaves, the graph's range, scrolling and centring, and the save-first
// questions of New and Exit.
#include "ResponseFixture.h"

#include "coupler/response/ResponseOpener.h"
#include "coupler/response/ResponseSaver.h"
#include "testmenu/TestMenuState.h"

namespace orvalis {
namespace {

using response::responseWindow;
using response::ResponseTest;

// Works on the logic behind the window without any widgets: tests change the window's model, call
// the save, exit or scroll functions, and check the model, the message boxes and the rows in the
// database.
class ResponseTestTest : public testing::ResponseFixture {
 protected:
  // A stored real-ear test of three curves; the third has no HitCurve row.
  void storeKind10Test() {
    // Leaves three curves with four points in all and one distortion point on the first; later
    // tests count on these numbers.
    tst = office.test(ann, aidA, 10, "2024-05-06", "10:20:00");
    office.db->update("Test", {{"TstComment", "first fit"}}, "TstCode", tst);
    c1 = curve(tst, 10, "a", " Ear", {{250, 60.5}, {1000, 70}}, true, 0, {{500, 1.5}});
    c2 = curve(tst, 10, "b", " Mic", {{500, 55}});
    c3 = curve(tst, 10, "c", " Gain", {{2000, 80}}, false);
  }
  // Opens a stored test: the new-test argument is false and neither client nor aid is given, so
  // both have to come from the stored row.
  void open(std::int64_t code, std::int32_t kind) {
    response::loadResponseWindow(responseWindow(), kind, false, code, std::nullopt, std::nullopt);
  }

  // Set by storeKind10Test and zero before it. c3 is inserted last, so any curve row written by a
  // later save has a greater code.
  std::int64_t tst = 0, c1 = 0, c2 = 0, c3 = 0;
};

// Opens, drops one curve, saves and opens again. A save replaces the curve rows rather than
// updating them, and the curves that remain close up into the first slots at the next opening.
TEST_F(ResponseTestTest, AStoredRealEarTestOpensWithItsCurvesAndSavesAgainWhole) {
  storeKind10Test();
  open(tst, 3);
  ResponseTest& w = responseWindow();
  // The window was asked for kind 3, but the kind stored with the test wins.
  EXPECT_EQ(w.testState, 10);
  EXPECT_EQ(w.caption, "Orvalis: PROBE Test");
  // The caption is the slot number, a point and the stored comment. The blank between them comes
  // from the comment itself, " Ear", so a save that stored an added blank would widen it each
  // time.
  EXPECT_EQ(w.graph.crLbl1[0].caption, "1. Ear");
  EXPECT_EQ(w.graph.crLbl1[1].caption, "2. Mic");
  EXPECT_EQ(w.graph.crLbl1[2].caption, "3. Gain");
  EXPECT_EQ(w.graph.crLbl1[3].caption, "<Empty>");
  EXPECT_FALSE(w.graph.crLbl1[3].visible);
  EXPECT_EQ(w.graph.usedSlotCount, 3);
  EXPECT_EQ(w.boxes["HComment"], "first fit");
  EXPECT_EQ(w.status1, "Client:  Ann Lee. D.O.B. : 1950/03/04");
  // Curve n has its frequencies in column 2(n - 1) and its levels in the next one, below two
  // heading rows. Curve 3 therefore starts at column 4, and its only point, 2000 Hz, is in row 2.
  EXPECT_EQ(w.curves.grid4.textMatrix(2, 0), "250");
  EXPECT_EQ(w.curves.grid4.textMatrix(2, 1), "60.5");
  EXPECT_EQ(w.curves.grid4.textMatrix(3, 0), "1000");
  EXPECT_EQ(w.curves.grid4.textMatrix(2, 4), "2000");
  EXPECT_EQ(w.curves.grid4.textMatrix(1, 1), "(dB)");
  EXPECT_EQ(w.curves.grid6.textMatrix(2, 1), "1.5");
  EXPECT_EQ(w.curves.grid1.textMatrix(1, 0), "Curve - 1");
  EXPECT_EQ(w.curves.grid1.textMatrix(2, 0), "Curve - 2");
  ASSERT_EQ(w.curves.list2.size(), 3u);
  EXPECT_EQ(w.curves.list2[2].text, "");  // no HitCurve row, no label
  EXPECT_EQ(w.tables.curveHeaderTable.at(1)[6], 65);
  EXPECT_FALSE(w.hasUnsavedCurves());

  // An unticked slot is left out of the save, which for a stored test means that its curve is
  // deleted.
  response::slotBoxClicked(w, 1, false);
  w.boxes["HComment"] = "";
  ASSERT_TRUE(response::SngTestSave(w));
  EXPECT_EQ(boxes.count(), 0u);
  const auto rows = office.db->query("SELECT CurCode, CurRef FROM CurveParam WHERE TstCode = ? ORDER BY CurRef", {tst});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["CurRef"].asText(), "a");
  EXPECT_EQ(rows[1]["CurRef"].asText(), "c");
  // Codes above c3 prove that the curves were written anew, and the loop after this that the old
  // ones left no child rows behind.
  for (const jet::Row& r : rows) EXPECT_GT(r["CurCode"].asInteger(), c3);
  for (const char* table : {"CurveData", "CrvDistData", "HitCurve"})
    EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE CurCode IN (?, ?, ?)", {c1, c2, c3}), 0)
        << table;
  EXPECT_EQ(office.db->scalar("SELECT TstComment FROM Test WHERE TstCode = ?", {tst}).asText(), "");
  EXPECT_EQ(office.db->scalar("SELECT TstTypeNo FROM Test WHERE TstCode = ?", {tst}).asInteger(), 10);

  // Curve c was in slot 2 and is now in slot 1, so its number changes from 3 to 2 while its label
  // stays.
  open(tst, 10);
  EXPECT_EQ(responseWindow().graph.crLbl1[0].caption, "1. Ear");  // one blank, save after save
  EXPECT_EQ(responseWindow().graph.crLbl1[1].caption, "2. Gain");
  EXPECT_EQ(responseWindow().curves.grid4.textMatrix(3, 1), "70");
}

// Levels an earlier save wrote in 7 significant digits, as a window showed
// them: opened and saved again, each is stored as the same number.
TEST_F(ResponseTestTest, ATestStoredBeforeSavesItsLevelsAsTheyWereStored) {
  // Typed levels are rounded to two decimals on saving, as 95.456 is to 95.46 in the new-test
  // case. Levels that were only loaded must not take that path, or 33.33333 would become 33.33.
  const std::vector<testing::StoredPoint> levels = {
      {250, 33.33333}, {500, 0.6666667}, {1000, 62.38}, {2000, 98.88}, {4000, -36.883}, {6000, 112.3333}};
  tst = office.test(ann, aidA, 10, "2024-05-06", "10:20:00");
  curve(tst, 10, "a", " Ear", levels);
  open(tst, 10);
  ASSERT_TRUE(response::SngTestSave(responseWindow()));
  const auto rows = office.db->query(
      "SELECT CurDatXVal, CurDatYVal FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ? "
      "ORDER BY CurDatXVal", {tst});
  ASSERT_EQ(rows.size(), levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Exact comparison on purpose: a difference in the last binary digit would mean that the level
    // was converted on its way through the window.
    EXPECT_EQ(rows[i]["CurDatXVal"].asReal(), levels[i].frequency);
    EXPECT_EQ(rows[i]["CurDatYVal"].asReal(), levels[i].level) << levels[i].frequency << " Hz";
  }
}

// The refusal comes in the middle of the save, at the 1000 Hz point of the first curve. The old
// rows and the old comment must all be back afterwards, so the save has to work as one
// transaction.
TEST_F(ResponseTestTest, AFailedResaveLeavesTheStoredTestAsItWas) {
  storeKind10Test();
  open(tst, 10);
  refusePointsAt1000Hz();
  ResponseTest& w = responseWindow();
  w.boxes["HComment"] = "changed";
  EXPECT_FALSE(response::SngTestSave(w));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().title, " Error on saving ");
  EXPECT_EQ(boxes.last().text.rfind("SavesingleTest_2_Error: ", 0), 0u);
  // Counted by the old codes, so curves written again under new codes would not pass. The four
  // points are the two, one and one of storeKind10Test.
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ? AND CurCode IN (?, ?, ?)", {tst, c1, c2, c3}), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData WHERE CurCode IN (?, ?, ?)", {c1, c2, c3}), 4);
  EXPECT_EQ(office.db->scalar("SELECT TstComment FROM Test WHERE TstCode = ?", {tst}).asText(), "first fit");
}

TEST_F(ResponseTestTest, AMissingTestSaysSoAndLeavesTheWindowEmpty) {
  storeKind10Test();
  // A test marked as deleted keeps its row but counts as missing when opened.
  office.db->update("Test", {{"TstDel", 1}}, "TstCode", tst);
  open(tst, 10);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Sorry! Problem occured while loading the Test. 0: ");
  EXPECT_EQ(boxes.last().title, "Loading failure");
  for (const CurveCheckBox& box : responseWindow().graph.crLbl1) EXPECT_EQ(box.caption, "<Empty>");
}

// Goes over both limits at once: 13 curves for 12 slots, and 85 points for 80 places in the first
// curve. One message reports both losses, 1 curve and 5 points.
TEST_F(ResponseTestTest, ThirteenCurvesOpenTwelveAndSayWhatWasLeftOut) {
  tst = office.test(ann, aidA, 3, "2024-05-06", "10:20:00");
  std::vector<testing::StoredPoint> many;
  // The points run from 100 to 8500 Hz. The 80th, 8000 Hz, is the last one kept and stands in grid
  // row 81.
  for (int k = 1; k <= 85; ++k) many.push_back({100.0 * k, 50});
  for (int i = 0; i < 13; ++i) curve(tst, 10, std::string(1, static_cast<char>('a' + i)), " C" + std::to_string(i), i == 0 ? many : std::vector<testing::StoredPoint>{{500, 40}});
  open(tst, 3);
  ResponseTest& w = responseWindow();
  EXPECT_EQ(w.graph.usedSlotCount, 12);
  EXPECT_EQ(w.graph.crLbl1[11].caption, "12. C11");
  EXPECT_TRUE(w.graph.crLbl1[11].ticked);
  EXPECT_EQ(w.curves.list2.size(), 12u);
  EXPECT_EQ(w.curves.grid4.textMatrix(81, 0), "8000");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().title, "Loading failure");
  EXPECT_NE(boxes.last().text.find("1 curve(s) left out"), std::string::npos);
  EXPECT_NE(boxes.last().text.find("5 point(s) left out"), std::string::npos);
}

// The curves come from a test of the other aid, and the test menu is moved to that aid before the
// save, so only the aid remembered by the window gives the right row.
TEST_F(ResponseTestTest, ANewTestStoresTheTickedSlotsForTheAidItWasOpenedFor) {
  const std::int64_t source = office.test(ann, aidB, 3, "2024-01-01", "09:00:00");
  std::vector<std::int64_t> codes;
  for (int i = 0; i < 7; ++i) codes.push_back(curve(source, 10, "a", "", {{500, 40.0 + i}, {1000, 50}}));
  response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aidA);
  ResponseTest& w = responseWindow();
  EXPECT_TRUE(response::newResponseTestFlag());
  // A new test starts with its frequency columns filled, 100 Hz in row 2 up to 8000 Hz in row 81.
  // Column 22 is the frequency column of the twelfth curve.
  EXPECT_EQ(w.curves.grid4.textMatrix(2, 0), "100");
  EXPECT_EQ(w.curves.grid4.textMatrix(81, 22), "8000");
  EXPECT_FALSE(w.graph.crLbl1[0].visible);

  response::AddCurvesChooser& chooser = response::addCurvesChooser();
  for (std::int64_t c : codes) chooser.list1.push_back({"x", c});
  ASSERT_TRUE(response::loadBasket(chooser, w));
  EXPECT_EQ(w.graph.usedSlotCount, 7);
  EXPECT_TRUE(w.hasUnsavedCurves());
  // Slots 2 and 6 stay ticked. They are stored under the letters of their slots, "c" and "g", not
  // as the first two letters.
  for (int slot = 0; slot < 7; ++slot)
    if (slot != 2 && slot != 6) response::slotBoxClicked(w, slot, false);
  // Column 5 holds the levels of slot 2. The save rounds to two decimals, so 95.456 is stored as
  // 95.46 and 0.004 as 0. The row with "n/a" has a frequency but no number for a level, so it is
  // not stored and two points remain.
  w.curves.grid4.setTextMatrix(2, 5, "95.456");
  w.curves.grid4.setTextMatrix(3, 5, "0.004");
  w.curves.grid4.setTextMatrix(4, 4, "1500");
  w.curves.grid4.setTextMatrix(4, 5, "n/a");
  navigator::testMenuState().currentAidCode = aidB;  // the test menu moved on

  ASSERT_TRUE(response::SngTestSave(w));
  const auto tests = office.db->query("SELECT * FROM Test WHERE TstCode <> ?", {source});
  ASSERT_EQ(tests.size(), 1u);
  const std::int64_t stored = tests[0]["TstCode"].asInteger();
  EXPECT_EQ(tests[0]["TstTypeNo"].asInteger(), 3);
  EXPECT_EQ(tests[0]["CliAidCode"].asInteger(), aidA);
  EXPECT_EQ(tests[0]["CliCode"].asInteger(), ann);
  // Nothing was entered as a comment, and the row holds null rather than an empty text.
  EXPECT_TRUE(tests[0]["TstComment"].isNull());
  const auto curves = office.db->query("SELECT * FROM CurveParam WHERE TstCode = ? ORDER BY CurRef", {stored});
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0]["CurRef"].asText(), "c");
  EXPECT_EQ(curves[1]["CurRef"].asText(), "g");
  const std::string caption = w.graph.crLbl1[2].caption;
  // The title is the caption after the slot number and its point, cut to 20 characters.
  EXPECT_EQ(curves[0]["CurZTitle"].asText(), caption.substr(caption.find('.') + 1).substr(0, 20));
  const auto points = office.db->query("SELECT CurDatXVal, CurDatYVal FROM CurveData WHERE CurCode = ? ORDER BY CurDatXVal",
                                       {curves[0]["CurCode"]});
  ASSERT_EQ(points.size(), 2u);
  EXPECT_DOUBLE_EQ(points[0].at(1).asReal(), 95.46);
  EXPECT_DOUBLE_EQ(points[1].at(1).asReal(), 0);
  EXPECT_FALSE(w.hasUnsavedCurves());
  EXPECT_FALSE(response::newResponseTestFlag());

  // Saved again: the same Test row, its curves replaced.
  ASSERT_TRUE(response::SngTestSave(w));
  // The source test and the stored one. The first save has to hand its test code to the window, or
  // this one would add a third row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", {stored}), 2);
}

// A failed first save must leave no Test row behind, and the window must still count as new and
// unsaved so that the user can try again or is asked on leaving.
TEST_F(ResponseTestTest, AFailedNewSaveStoresNothingAndExitStillAsks) {
  const std::int64_t source = office.test(ann, aidB, 3, "2024-01-01", "09:00:00");
  const std::int64_t c = curve(source, 10, "a", "", {{500, 40}, {1000, 50}});
  response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aidA);
  ResponseTest& w = responseWindow();
  ASSERT_TRUE(response::AddSingleCurves1(w, c));
  // Adding a curve by this direct call is not what marks the test as changed, so the flag is set
  // by hand.
  w.curvesChangedFlag = true;
  refusePointsAt1000Hz();
  EXPECT_FALSE(response::SngTestSave(w));
  EXPECT_EQ(boxes.last().title, " Fail to Save");
  EXPECT_EQ(boxes.last().text.rfind("Sorry! Problem occured when saving data. ", 0), 0u);
  // The one test and the one curve left are the source rows stored at the start.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveParam"), 1);
  EXPECT_TRUE(response::newResponseTestFlag());
  EXPECT_TRUE(w.hasUnsavedCurves());

  // Forgets the box of the first failure, so the two counted below are the question and the error
  // of the second attempt.
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);  // save first: it fails again, so the window stays
  EXPECT_FALSE(response::confirmExit(w));
  EXPECT_EQ(boxes.texts().front(), "Do you want to save the test? ");
  EXPECT_EQ(boxes.count(), 2u);
  EXPECT_TRUE(w.hasUnsavedCurves());
}

// The two refusals have an order: without a change the save stops at the first message and does
// not look at the slots; with a change it looks for a slot that is both visible and ticked.
TEST_F(ResponseTestTest, SavesRefuseNothingMeasuredAndNothingTicked) {
  response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aidA);
  ResponseTest& w = responseWindow();
  EXPECT_FALSE(response::SngTestSave(w));
  EXPECT_EQ(boxes.last().text, "there are no measurements to save. ");
  w.curvesChangedFlag = true;
  w.graph.crLbl1[4].ticked = true;  // New leaves hidden slots ticked: they do not count
  EXPECT_FALSE(response::SngTestSave(w));
  EXPECT_EQ(boxes.last().text, "there are no curves selected to save. ");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 0);
}

// The points of a stored test typed over by keys: a level typed past its
// field stays as typed, is no point of the curve (the buffer holds no level
// there, nor the digits before the key that took it out), and the save
// names it and stores nothing until it is corrected. A level in a row with
// no frequency (past the curve's last point; a curve without distortion)
// takes no key, which is said; typing the row's frequency first gives it one.
TEST_F(ResponseTestTest, ATypedPointOutsideItsFieldOrWithoutAFrequencyIsNeverStored) {
  storeKind10Test();
  open(tst, 3);
  ResponseTest& w = responseWindow();
  GridModel& points = w.curves.grid4;
  // Types like a user: select the cell, send the keys one by one, then hand the finished cell to
  // the window. With afresh true the first key replaces the old content, so 70 becomes 250 and not
  // 70250.
  const auto type = [&](GridModel& grid, int row, int col, const std::string& keys) {
    grid.setCurrentCell(row, col);
    bool refusing = false, afresh = true;
    for (char c : keys) response::gridKeyPress(grid, c, refusing, afresh);
    response::typedPointTaken(w, grid, row, col);
  };
  // After two keys the cell reads 25, a valid level. The third key takes it out of range, and the
  // buffer must then hold no level at all rather than the 25.
  type(points, 3, 1, "250");  // 1000 Hz of curve 1
  EXPECT_EQ(points.textMatrix(3, 1), "250");
  EXPECT_FALSE(w.tables.curveBuffer[0][1].levelPresent()) << "a part of 250 is a point of the curve";
  EXPECT_FALSE(response::SngTestSave(w));
  EXPECT_NE(boxes.last().text.find("holds 250"), std::string::npos) << boxes.last().text;
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData WHERE CurCode = ? AND CurDatYVal = 25", {c1}), 0);
  // The stored 70 is still there, so the refusal came before any stored row was replaced.
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData WHERE CurCode = ? AND CurDatXVal = 1000 AND CurDatYVal = 70", {c1}), 1)
      << "the refused save changed the stored test";

  // Past the curve's last point, and where the curve has no distortion.
  for (GridModel* grid : {&points, &w.curves.grid6}) {
    // Curve 1 has two points in rows 2 and 3, which makes row 4 the first empty one. Curve 2 has
    // no distortion, so its first row, in columns 2 and 3, is empty too.
    const int row = grid == &points ? 4 : 2;
    const int col = grid == &points ? 1 : 3;  // curve 1's level under its last point; curve 2's distortion
    ASSERT_EQ(grid->textMatrix(row, col - 1), "") << "the row has a frequency";
    EXPECT_NE(response::responseCellRefusal(w, *grid, row, col), "") << "a level with no frequency takes keys";
    EXPECT_EQ(response::responseCellRefusal(w, *grid, row, col - 1), "") << "the frequency takes no keys";
    // The frequency cell takes keys at any time, and once it is filled the level beside it does as
    // well.
    type(*grid, row, col - 1, "3000");
    EXPECT_EQ(response::responseCellRefusal(w, *grid, row, col), "") << "a level with its frequency takes no keys";
  }
  // Corrects the 250 and completes the new point at 3000 Hz. The frequency typed for curve 2's
  // distortion stays without a level and does not stop the save.
  type(points, 3, 1, "75");
  type(points, 4, 1, "80");
  boxes.clear();
  ASSERT_TRUE(response::SngTestSave(w)) << (boxes.count() ? boxes.last().text : std::string());
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData d JOIN CurveParam p ON p.CurCode = d.CurCode WHERE p.TstCode = ? "
                  "AND d.CurDatXVal = 3000 AND d.CurDatYVal = 80",
                  {tst}),
            1);
}

// With no levels to go by, the top of the graph is 40 and the seven labels go down from it in
// tens, lblY[6] being the top and lblY[0] = 40 - 60 = -20.
TEST_F(ResponseTestTest, TheRangeOfNoValueIsFortyAndScrollingSnapsToTens) {
  response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aidA);
  ResponseTest& w = responseWindow();
  response::SetRange3(w);
  EXPECT_EQ(w.graph.vsbGraph.value, 40);
  EXPECT_EQ(w.graph.vsbGraph.max, -30);
  EXPECT_EQ(w.graph.lblY[0], "-20");
  EXPECT_EQ(w.graph.lblY[6], "40");
  // A value halfway between two tens goes to the even ten: 15 is 1.5 tens and becomes 2, while 25
  // is 2.5 and becomes 2 as well. Rounding halves upwards would give 30 for the second.
  const std::pair<int, int> scrolls[] = {{15, 20}, {25, 20}, {-15, -20}};
  for (auto [to, top] : scrolls) {
    response::vsbGraphChange(w, to);
    EXPECT_EQ(w.graph.vsbGraph.value, top) << to;
  }
}

TEST_F(ResponseTestTest, CentringPutsThePeakUnderTheTop) {
  response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aidA);
  ResponseTest& w = responseWindow();
  // The tops agree with the peak plus 10, snapped in the same way: 25 goes to 20, 35 to 40 and 45
  // to 40. A peak of 300 is past the scale and leaves the graph where it was.
  const std::pair<double, int> peaks[] = {{15, 20}, {25, 40}, {35, 40}, {300, 7}};
  for (auto [peak, top] : peaks) {
    // 7 is not a multiple of ten, so a top that was not moved cannot be mistaken for a computed
    // one.
    w.graph.vsbGraph.value = 7;
    w.tables.curveBuffer[0][0] = {500.0, peak - 5};
    w.tables.curveBuffer[0][1] = {1000.0, peak};
    w.selectedSlot = 0;
    response::centerOnGraph(w);
    EXPECT_EQ(w.graph.vsbGraph.value, top) << peak;
  }
}

// The highest level is sought over all 80 points: a peak at the last one
// (8000 Hz) is centred like any other.
TEST_F(ResponseTestTest, CentringFindsAPeakAtTheLastPoint) {
  response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aidA);
  ResponseTest& w = responseWindow();
  // The other 79 points are level at 20, so the expected top of 40 can only come from the 35 at
  // the end.
  for (int j = 0; j < curvePointSlots; ++j) w.tables.curveBuffer[0][static_cast<std::size_t>(j)] = {100.0 * (j + 1), 20.0};
  w.tables.curveBuffer[0][curvePointSlots - 1].level = 35.0;
  w.graph.vsbGraph.value = 7;
  w.selectedSlot = 0;
  response::centerOnGraph(w);
  EXPECT_EQ(w.graph.vsbGraph.value, 40);
}

// Cancel must stop both actions with the curve, its slot and the unsaved state intact, whereas No
// lets New go on and empties the window without saving.
TEST_F(ResponseTestTest, NewAndExitWithUnsavedCurvesAskAndCancelKeepsAll) {
  const std::int64_t source = office.test(ann, aidB, 3, "2024-01-01", "09:00:00");
  const std::int64_t c = curve(source, 10, "a", "", {{500, 40}});
  response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aidA);
  ResponseTest& w = responseWindow();
  ASSERT_TRUE(response::AddSingleCurves1(w, c));
  w.curvesChangedFlag = true;
  // One answer for each of the two questions, used in turn.
  boxes.thenAnswer(BoxAnswer::Cancel).thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(response::startNewTest(w));
  EXPECT_FALSE(response::confirmExit(w));
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{
                               "Do you want to save the current test, before you start a new test session? ",
                               "Do you want to save the test? "}));
  EXPECT_EQ(boxes.last().title, "Save Test");
  EXPECT_EQ(w.graph.usedSlotCount, 1);
  EXPECT_TRUE(w.graph.crLbl1[0].visible);
  EXPECT_TRUE(w.hasUnsavedCurves());

  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_TRUE(response::startNewTest(w));
  EXPECT_EQ(w.graph.usedSlotCount, 0);
  EXPECT_EQ(w.graph.crLbl1[0].caption, "<Empty>");
}

// The ticked slots are the ones deleted. Unticking 0, 2 and 4 leaves 1 and 3 to go, and the other
// three keep their places and numbers.
TEST_F(ResponseTestTest, DeleteCurvesFreesTheTickedSlotsAndListsTheRest) {
  const std::int64_t source = office.test(ann, aidB, 3, "2024-01-01", "09:00:00");
  const std::int64_t c = curve(source, 10, "a", "", {{500, 40}});
  response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aidA);
  ResponseTest& w = responseWindow();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(response::AddSingleCurves1(w, c));
  for (int slot : {0, 2, 4}) response::slotBoxClicked(w, slot, false);
  boxes.thenAnswer(BoxAnswer::Yes);
  response::SingleTstClear(w);
  EXPECT_EQ(w.graph.crLbl1[1].caption, "<Empty>");
  EXPECT_EQ(w.graph.crLbl1[3].caption, "<Empty>");
  // Slot 4 was unticked before the call; the curves that stay are ticked again afterwards.
  EXPECT_TRUE(w.graph.crLbl1[4].ticked);
  // Still 5 with three curves left: the count reaches up to the last slot in use and does not drop
  // for gaps below it.
  EXPECT_EQ(w.graph.usedSlotCount, 5);
  ASSERT_EQ(w.curves.list2.size(), 3u);
  // The second entry of the list is curve 3, because the list skips freed slots without
  // renumbering.
  EXPECT_EQ(w.curves.list2[1].curveNumber, 3);
  EXPECT_EQ(w.curves.grid4.textMatrix(2, 2), "");
}

TEST_F(ResponseTestTest, GridKeysTakeDigitsMinusAndPointOnly) {
  GridModel grid(4, 4, 2, 0);
  grid.setCurrentCell(2, 1);
  bool refusing = false, afresh = true;
  // The letter is dropped without disturbing the keys after it, so the cell reads 12.5.
  for (int key : {'1', '2', 'a', '.', '5'}) response::gridKeyPress(grid, key, refusing, afresh);
  EXPECT_EQ(grid.textMatrix(2, 1), "12.5");
  // Key 13 is Enter and moves one row down in the same column. Key 8 is Backspace, which leaves an
  // empty cell empty.
  response::gridKeyPress(grid, 13, refusing, afresh);
  EXPECT_EQ(grid.row(), 3);
  response::gridKeyPress(grid, 8, refusing, afresh);
  EXPECT_EQ(grid.textMatrix(3, 1), "");
  // A minus on its own is accepted although it is not yet a number, because it has to be typed
  // before the digits.
  response::gridKeyPress(grid, '-', refusing, afresh);
  EXPECT_EQ(grid.textMatrix(3, 1), "-");
}

// The number in front comes from the slot, and only the text after it is replaced. The 30
// characters typed are cut to 20, a to t, not counting the "2. " before them.
TEST_F(ResponseTestTest, ChangeLabelCaptionsTheSlotAndAnEmptyAnswerChangesNothing) {
  response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aidA);
  ResponseTest& w = responseWindow();
  w.graph.crLbl1[1].caption = "2. Old";
  w.selectedSlot = 1;
  EXPECT_FALSE(response::changeOneCrvLabel(w, ""));
  EXPECT_EQ(w.graph.crLbl1[1].caption, "2. Old");
  EXPECT_TRUE(response::changeOneCrvLabel(w, "abcdefghijklmnopqrstuvwxyz1234"));
  EXPECT_EQ(w.graph.crLbl1[1].caption, "2. abcdefghijklmnopqrst");
}

}  // namespace
}  // namespace orvalis
