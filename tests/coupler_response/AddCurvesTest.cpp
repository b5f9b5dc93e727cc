// The stored-curve chooser and the loading of chosen curves: pages of 21
// aids with a step of 20, the basket's limit and renumbering, the window's
// limit of twelve slots, and the subtype a curve without header codes gets.
#include "ResponseFixture.h"

#include "coupler/response/ResponseSaver.h"
#include "testmenu/OutlineBuilder.h"

namespace orvalis {
namespace {

using response::addCurvesChooser;
using response::AddCurvesChooser;
using response::responseWindow;

// In the aid view the outline puts aids on level 2, tests on level 3 and curves on level 4. The
// helpers and the test bodies reach one chooser and one window through accessor functions, so a
// change made by one is seen by the others.
class AddCurvesTest : public testing::ResponseFixture {
 protected:
  // Keeps the outline's own order, so front() is the first aid on the page shown. Keys are
  // narrowed to int, which is enough for the small keys a test database hands out.
  std::vector<int> aidLineKeys() const {
    std::vector<int> keys;
    for (const auto& line : addCurvesChooser().outCurve.lines())
      if (line.level == 2) keys.push_back(static_cast<int>(line.key));
    return keys;
  }
  // The level is part of the search because aids, tests and curves each have their own keys, and a
  // bare number would not say which kind of line is meant.
  void selectLine(int level, std::int64_t key) {
    AddCurvesChooser& c = addCurvesChooser();
    c.outCurve.select(c.outCurve.find(level, key));
  }
  void newWindow() { response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aidA); }
};

TEST_F(AddCurvesTest, PagesHoldTwentyOneAidsAndStepByTwenty) {
  const std::int64_t model = office.model(office.maker("Zeta"), "Z9");
  std::vector<std::int64_t> aids;
  // With the fixture's two aids this makes 27 records. Those two come first, so aids[i] is record
  // i + 3 when counting from 1.
  for (int i = 0; i < 25; ++i) aids.push_back(office.aid(ann, model, "S" + std::to_string(i), "R"));
  // aids[20] is record 23, so its test and curve can show up on the second page only.
  const std::int64_t tst = office.test(ann, aids[20], 3, "2024-02-03", "08:00:00");
  const std::int64_t cur = curve(tst, 10, "a", "", {{500, 40}});
  curve(tst, 60, "b", "", {{500, 40}});  // a kind the chooser leaves out

  AddCurvesChooser& c = addCurvesChooser();
  response::loadAddCurves(c);  // no current aid: every aid
  EXPECT_EQ(response::addCurvesView(), response::kAidView);
  EXPECT_EQ(c.outCurve.line(0).text, "Hearing Aids");
  ASSERT_EQ(aidLineKeys().size(), 21u);
  EXPECT_EQ(aidLineKeys().front(), aidA);  // "Acme" sorts before "Zeta"

  response::showNextCurveList(c);
  // The second page starts after 20 records, which leaves 27 - 20 = 7.
  ASSERT_EQ(aidLineKeys().size(), 7u);
  EXPECT_EQ(aidLineKeys().front(), aids[18]);  // record 21 of page 1 is record 1 of page 2
  const int testLine = c.outCurve.find(3, tst);
  ASSERT_GT(testLine, 0);
  EXPECT_EQ(c.outCurve.line(testLine).text, "TEST - MultiCurve - 2024/02/03 - 08:00");
  ASSERT_EQ(c.outCurve.line(testLine + 1).key, cur);
  EXPECT_EQ(c.outCurve.line(testLine + 1).text, " Response: comp. SPL. Src: 60.");
  // Had the kind-60 curve been offered, a level 4 line would stand here in place of the next aid.
  EXPECT_EQ(c.outCurve.line(testLine + 2).level, 2);  // the kind-60 curve is not offered

  response::showNextCurveList(c);
  EXPECT_EQ(c.outCurve.count(), 1);  // past the end: the root alone
  // Two steps back reach the first page again; the third shows that the start stops at 0 and does
  // not turn negative.
  response::showPreviousCurveList(c);
  response::showPreviousCurveList(c);
  response::showPreviousCurveList(c);
  EXPECT_EQ(c.curveListStart, 0);
}

TEST_F(AddCurvesTest, TheTestViewNamesTheAidAndTheClient) {
  const std::int64_t tst = office.test(ann, aidA, 3, "2024-02-03", "08:00:00");
  curve(tst, 10, "a", "", {{500, 40}});
  AddCurvesChooser& c = addCurvesChooser();
  response::loadAddCurves(c);
  // Switching the view rebuilds the outline as root, test and curve, hence three lines. With no
  // aid line above it, the curve moves up from level 4 to level 3, and the test line has to carry
  // the aid and client itself.
  response::AddCurves_DoCurveList1(c, response::kTestView, 0, 0);
  ASSERT_EQ(c.outCurve.count(), 3);
  EXPECT_EQ(c.outCurve.line(1).text, "MultiCurve - 2024/02/03. Aid: Model: M1. S/N: 111. Ear: R. Client: Ann Lee");
  EXPECT_EQ(c.outCurve.line(2).text, "Response: comp. SPL. Src: 60");
  EXPECT_EQ(c.outCurve.line(2).level, 3);
}

TEST_F(AddCurvesTest, TheBasketHoldsTwelveAndRenumbersAfterARemoval) {
  const std::int64_t tst = office.test(ann, aidA, 3, "2024-02-03", "08:00:00");
  const std::int64_t cur = curve(tst, 10, "a", "", {{500, 40}});
  AddCurvesChooser& c = addCurvesChooser();
  response::loadAddCurves(c);
  selectLine(3, tst);
  response::addcurves_Add(c);  // a test line goes nowhere
  EXPECT_TRUE(c.list1.empty());
  selectLine(4, cur);
  // The same curve is added each time, so duplicates are accepted and count toward the limit. The
  // thirteenth attempt is refused with one box.
  for (int i = 0; i < 13; ++i) response::addcurves_Add(c);
  EXPECT_EQ(c.list1.size(), 12u);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text,
            "You can only add up to 12 curves for one specific test. To add different curves you should remove some "
            "other selected ones from the basket. ");

  // Known texts replace the twelve equal entries so that the renumbering can be seen. The index
  // counts from 0, so 1 removes "2. second", and "3. third" must then become "2. third".
  c.list1 = {{"1. first", 1}, {"2. second", 2}, {"3. third", 3}};
  c.list1Index = 1;
  response::removeBasketCurve(c);
  ASSERT_EQ(c.list1.size(), 2u);
  EXPECT_EQ(c.list1[0].text, "1. first");
  EXPECT_EQ(c.list1[1].text, "2. third");
}

TEST_F(AddCurvesTest, LoadingStopsAtTwelveSlotsAndSaysSo) {
  const std::int64_t tst = office.test(ann, aidB, 3, "2024-02-03", "08:00:00");
  // The last argument gives the curve three distortion points, which the grid check below looks
  // for.
  const std::int64_t cur = curve(tst, 10, "a", "", {{500, 40}}, true, 0, {{500, 1}, {800, 2}, {1600, 3}});
  newWindow();
  // Fills ten of the twelve slots directly, without the basket, so two stay free.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(response::AddSingleCurves1(responseWindow(), cur));
  // Rows 2, 3 and 4 take 500, 800 and 1600, so the last point stands in row 4.
  EXPECT_EQ(responseWindow().curves.grid6.textMatrix(4, 2), "1600");  // three distortion rows from row 2
  AddCurvesChooser& c = addCurvesChooser();
  // Four entries compete for two free slots: two are loaded and two are left over, yet a single
  // box reports them. loadBasket still returns true and empties the basket.
  for (int i = 0; i < 4; ++i) c.list1.push_back({"x", cur});
  EXPECT_TRUE(response::loadBasket(c, responseWindow()));
  EXPECT_EQ(responseWindow().graph.usedSlotCount, 12);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Some curves in the basket cannot be added. Only 12 curves can displayed at a time. ");
  EXPECT_TRUE(c.list1.empty());  // the chooser closed
  EXPECT_TRUE(responseWindow().hasUnsavedCurves());

  EXPECT_FALSE(response::AddSingleCurves1(responseWindow(), cur));
  EXPECT_EQ(responseWindow().graph.usedSlotCount, 12);  // never past the last slot
}

TEST_F(AddCurvesTest, ACurveThatNoLongerExistsIsSkipped) {
  newWindow();
  // No curve has this key. The call must fail before it takes a slot or adds a list line, and it
  // does so without a box.
  EXPECT_FALSE(response::AddSingleCurves1(responseWindow(), 4242));
  EXPECT_EQ(responseWindow().graph.usedSlotCount, 0);
  EXPECT_TRUE(responseWindow().curves.list2.empty());
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AddCurvesTest, ACurveWithoutHeaderCodesGetsItsTargetRule) {
  struct Case {
    int kind;
    int flag1;
    const char* text;
    int code;
  };
  // 0xF003 is above the largest signed 16-bit value, so the cast turns it into -4093, the form a
  // signed header word has. The check in the loop narrows the flag the same way before comparing.
  const Case cases[] = {{52, 0x2005, "BERGER", 23}, {51, static_cast<std::int16_t>(0xF003), "Direct", 28}, {10, 0x3000, "UnKnown", 14}};
  const std::int64_t tst = office.test(ann, aidB, 3, "2024-02-03", "08:00:00");
  newWindow();
  int n = 0;
  for (const Case& k : cases) {
    const std::int64_t cur = curve(tst, k.kind, "a", "", {{500, 40}}, false, k.flag1);
    ASSERT_TRUE(response::AddSingleCurves1(responseWindow(), cur));
    // Curve numbers start at 1 in the info and header tables, while the label and list arrays used
    // after the loop start at 0.
    ++n;
    const CurveInfoEntry& entry = responseWindow().tables.curveInfoTable.entry(n);
    EXPECT_EQ(entry.field(16).text.value_or(""), k.text) << k.kind;
    EXPECT_EQ(entry.field(16).code.asInteger(), k.code) << k.kind;
    EXPECT_EQ(responseWindow().tables.curveHeaderTable.at(n)[1], static_cast<std::int16_t>(k.flag1));
  }
  EXPECT_EQ(responseWindow().graph.crLbl1[0].caption, "L. Target");
  EXPECT_EQ(responseWindow().curves.list2[0].text, "1. L. Target");
  EXPECT_EQ(responseWindow().curves.grid4.textMatrix(0, 0), "L. Target");
}

}  // namespace
}  // namespace orvalis

namespace orvalis {
namespace {

TEST_F(AddCurvesTest, TheChooserOpensOnTheTestMenusAid) {
  // An empty client value makes this an aid that belongs to nobody. The next aid belongs to a
  // different client, so a list that ignored the client would show it.
  const std::int64_t stock = office.aid(jet::Value(), office.model(office.maker("Beta"), "B2"), "999", "L");
  office.aid(office.client("Bob", "Roe"), office.model(office.maker("Gamma"), "G3"), "555", "R");
  auto& menu = navigator::testMenuState();
  struct Case {
    std::int64_t current;
    std::vector<int> aids;
  };
  // A current aid with a client brings up that client's aids, here both of Ann's; one without a
  // client brings up itself alone.
  const Case cases[] = {{aidA, {static_cast<int>(aidA), static_cast<int>(aidB)}}, {stock, {static_cast<int>(stock)}}};
  for (const Case& c : cases) {
    menu.data2.load(*office.db, navigator::allAidsQuery());
    // The chooser takes its aid from the row this recordset stands on, so the row must be found
    // before the chooser loads.
    ASSERT_TRUE(menu.data2.findFirst("CliAidCode", c.current));
    response::loadAddCurves(addCurvesChooser());
    EXPECT_EQ(aidLineKeys(), c.aids) << c.current;
  }
  // Closing the recordset leaves no current aid, so the two fixture aids and the two made here are
  // all listed.
  menu.data2.close();
  response::loadAddCurves(addCurvesChooser());
  EXPECT_EQ(aidLineKeys().size(), 4u);  // no current aid: every aid
  const int stockLine = addCurvesChooser().outCurve.find(2, stock);
  EXPECT_EQ(addCurvesChooser().outCurve.line(stockLine).text, " Model: B2. S/N: 999.. Ear: L");
  // No aid is current at this point, so the star cannot mark the current one: it stands on the aid
  // that has a client, while the stock aid's line begins with a blank.
  EXPECT_EQ(addCurvesChooser().outCurve.line(addCurvesChooser().outCurve.find(2, aidA)).text,
            "* Model: M1. S/N: 111.. Ear: R. Client: Ann Lee");
}

}  // namespace
}  // namespace orvalis
