// The test menu's outlines on a real office database: pages of clients, the
// lines of one client, sort orders from the settings, and the test commands
// (open by kind, delete with every row).
#include <gtest/gtest.h>

#include <string>

#include "OfficeFixture.h"
#include "shell/ScriptedMessageBoxes.h"
#include "testmenu/OutlineBuilder.h"
#include "coupler/CouplerTestState.h"
#include "testmenu/TestMenuCommands.h"

namespace orvalis {
namespace {

using namespace navigator;

// Level 2 holds the client names; the heading above and the aids and tests below are skipped. The
// result is a copy of the current page, so it has to be fetched again after each paging call.
std::vector<std::string> clientLines() {
  std::vector<std::string> out;
  for (const OutlineLine& l : testMenuState().clientOutline.lines())
    if (l.level == 2) out.push_back(l.text);
  return out;
}

class Navigator : public ::testing::Test {
 protected:
  testing::OfficeDatabase office;
  ScriptedMessageBoxes boxes;
};

TEST_F(Navigator, PagesThroughSeventyFiveClients) {
  for (int i = 1; i <= 75; ++i) {
    char last[16];
    // The two-digit padding makes text order agree with creation order. Without it Last10 would
    // sort before Last2 and the expected page edges would be wrong.
    std::snprintf(last, sizeof last, "Last%02d", i);
    office.client("Ann", last);
  }
  First_Clients();
  auto lines = clientLines();
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines.front(), " Ann Last01.");
  // The record set holds all 75 clients although the outline shows a page of 30.
  EXPECT_EQ(testMenuState().data1.count(), 75);
  EXPECT_EQ(testMenuState().data1.currentCode("CliCode"), 1);  // the first of the whole set

  // The page starts go 0, 30, 60, then 90. With 75 clients the last full page starts at 75 - 30 =
  // 45, which covers rows 45 to 74, or Last46 to Last75.
  Next_Clients();
  Next_Clients();
  Next_Clients();  // start 90, clamped to 45
  EXPECT_EQ(shellTables().clientOutlinePageFirst, 45);
  lines = clientLines();
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines.front(), " Ann Last46.");
  EXPECT_EQ(lines.back(), " Ann Last75.");

  // Going back 30 from 45 gives 15, so the page runs from Last16 to Last45. This depends on the
  // clamped start having been stored: 90 - 30 would give 60 instead.
  Previous_Clients();
  lines = clientLines();
  EXPECT_EQ(lines.front(), " Ann Last16.");
  EXPECT_EQ(lines.back(), " Ann Last45.");

  Last_Clients();
  EXPECT_EQ(clientLines().front(), " Ann Last46.");
  // Running past the end is handled by clamping, without a message to the user.
  EXPECT_TRUE(boxes.asked().empty());
}

TEST_F(Navigator, PagesThroughFortyHearingAids) {
  const auto model = office.model(office.maker("Acme"), "M1");
  for (int i = 1; i <= 40; ++i) {
    const std::string serial = (i < 10 ? "0" : "") + std::to_string(i);
    office.aid(nullptr, model, serial, "R");
  }
  // The aid pages are cut from this record set, so it is loaded before the first paging call.
  testMenuState().data2.load(*office.db, allAidsQuery());
  auto aidLines = [] {
    std::vector<std::string> out;
    for (const OutlineLine& l : testMenuState().aidOutline.lines())
      if (l.level == 2) out.push_back(l.text);
    return out;
  };
  First_Aids();
  ASSERT_EQ(aidLines().size(), 30u);
  // The second page starts at 30, which is still inside the 40 aids, so it is not pulled back to a
  // full page. It keeps the 10 aids left over, S/N 31 to 40.
  Next_Aids();
  ASSERT_EQ(aidLines().size(), 10u);
  EXPECT_EQ(aidLines().front(), " Acme. M1. S/N: 31. Ear: R");

  // One aid shown alone keeps the pages to that aid until Reset List.
  ShowInAidOutline(testMenuState().data2.row(0)["CliAidCode"].asInteger());
  First_Aids();
  EXPECT_EQ(aidLines().size(), 1u);
  // Refreshing with index 1 drops the restriction to one aid, and the first page has its 30 lines
  // again.
  refreshOutline(1);
  EXPECT_EQ(aidLines().size(), 30u);
}

TEST_F(Navigator, PageWindowClampsLikeTheRebuild) {
  // A start inside the set is kept even if one row remains, as with 31 and 30. A start past the
  // end moves back to the last full page: 45 rows and start 60 give 15. With 20 rows the page
  // begins at 0 while the start becomes 20. A negative start shows the page from 0 but is itself
  // left at -10, and an empty set leaves the start alone.
  struct Case {
    int count, start, first, size, startAfter;
  } cases[] = {{31, 30, 30, 1, 30}, {45, 60, 15, 30, 15}, {20, 60, 0, 20, 20}, {40, -10, 0, 30, -10}, {0, 5, 0, 0, 5}};
  for (const Case& c : cases) {
    // Both bounds are plain variables because pageWindow can write a corrected start back, which
    // the last check in the loop reads.
    int start = c.start, end = c.start + 30;
    const PageWindow page = pageWindow(c.count, start, end);
    EXPECT_EQ(page.first, c.first) << c.count << "/" << c.start;
    EXPECT_EQ(page.size, c.size) << c.count << "/" << c.start;
    EXPECT_EQ(start, c.startAfter);
  }
}

TEST_F(Navigator, StoredTimesShowInTheGeneralTimeFormat) {
  struct Case {
    const char* format;
    const char* stored;
    const char* shown;
  };
  // In these formats nn stands for minutes and a single h drops the leading zero, so 09:30:00
  // becomes 9.30. Text that is no time, such as "late", is shown as stored.
  for (const Case& c : {Case{"hh:mm", "14:05:09", "14:05"}, Case{"hh:mm:ss", "14:05:09", "14:05:09"},
                        Case{"h.nn", "09:30:00", "9.30"}, Case{"hh:mm", "late", "late"}}) {
    shellTables().generalTimeFormat = c.format;
    EXPECT_EQ(outlineTimeText(jet::Value(std::string(c.stored))), c.shown) << c.format << " " << c.stored;
  }
  shellTables().generalTimeFormat = "hh:mm";
  const auto ann = office.client("Ann", "Lee");
  const auto a1 = office.aid(ann, office.model(office.maker("Acme"), "M1"), "123", "R");
  office.test(ann, a1, 13, "2026-12-10", "16:45:30");
  ShowInCliOutline(ann);
  // The client has one aid with one test, so that test is the last line. Its stored seconds are
  // dropped: 16:45:30 shows as 16:45.
  EXPECT_EQ(testMenuState().clientOutline.lines().back().text, "1. ACIC test. Date: 2026/12/10. Time: 16:45.");
}

TEST_F(Navigator, OneClientWithTwoAidsTheirTestsAndItsOwnTests) {
  const auto ann = office.client("Ann", "Lee");
  const auto maker = office.maker("Acme");
  const auto m1 = office.model(maker, "M1");
  const auto a1 = office.aid(ann, m1, "123", "R");
  // An empty serial number leaves the S/N part out of the line, and this aid sorts ahead of the
  // one numbered 123.
  const auto a2 = office.aid(ann, m1, "", "L");
  office.aid(nullptr, m1, "999", "");  // in stock, belongs to nobody
  const auto t1 = office.test(ann, a1, 13, "2026-12-10", "09:05");
  // A date that cannot be read must neither hide the test nor stop the outline; its text is shown
  // unchanged.
  office.test(ann, a1, 7, "bad date", "10:00");
  office.test(ann, a1, 1, "2026-12-10", "09:00");  // an audiogram: never under an aid
  const auto own = office.test(ann, nullptr, 1, "2026-12-11", "11:00");
  const auto gone = office.test(ann, a1, 13, "2026-12-12", "08:00");
  // The row stays in the table with its delete mark set. The expected lines below have no test of
  // 2026/12/12, so marked tests are left out of the outline.
  office.db->execute("UPDATE Test SET TstDel = 1 WHERE TstCode = ?", {gone});

  ShowInCliOutline(ann);
  const auto& lines = testMenuState().clientOutline.lines();
  std::vector<std::string> texts;
  // The level is put before the text so that one comparison checks nesting, order and wording
  // together.
  for (const auto& l : lines) texts.push_back(std::to_string(l.level) + "|" + l.text);
  // Tests under an aid are numbered from 1. Audiograms stand at level 3 beside the aids, without a
  // number, even when the test row names an aid.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "1|Clients", "2| Ann Lee.", "3|AID: Acme. M1. Ear: L.", "3|AID: Acme. M1. S/N: 123. Ear: R.",
                       "4|1. ACIC test. Date: 2026/12/10. Time: 09:05.",
                       "4|2. IEC test. Date: bad date. Time: 10:00.",
                       "3|TEST: Audiogram. Date: 2026/12/10. Time: 09:00.",
                       "3|TEST: Audiogram. Date: 2026/12/11. Time: 11:00."}))
      << "test kind names come from the code table";
  (void)t1;
  (void)own;
  (void)a2;

  // The hearing-aid outline marks aids that belong to a client.
  testMenuState().data2.load(*office.db, allAidsQuery());
  PosAidOutline();
  std::vector<std::string> aids;
  for (const auto& l : testMenuState().aidOutline.lines())
    if (l.level == 2) aids.push_back(l.text);
  // The star marks the two aids that have a client. The stock aid has none, and its blank ear
  // leaves out the Ear part.
  EXPECT_EQ(aids, (std::vector<std::string>{"* Acme. M1. Ear: L", "* Acme. M1. S/N: 123. Ear: R", " Acme. M1. S/N: 999."}));
}

TEST_F(Navigator, ASortOrderNamingAnUnknownColumnFallsBackToTheDefault) {
  // Zed is created before Abe, so the expected order below cannot come from insertion order by
  // chance.
  office.client("Bob", "Zed");
  office.client("Cy", "Abe");
  shellTables().sortOrderTexts.testClient = " CliName; DROP TABLE Client ";
  PosCliOutline();
  EXPECT_EQ(clientLines(), (std::vector<std::string>{" Cy Abe.", " Bob Zed."}));
  // The text from the settings must not reach the database as a statement of its own, so the table
  // has to be there still.
  EXPECT_TRUE(office.db->tableExists("Client"));
  shellTables().sortOrderTexts.testClient = " cliName DESC ";
  PosCliOutline();
  EXPECT_EQ(clientLines(), (std::vector<std::string>{" Cy Abe.", " Bob Zed."}));
  // An order passed as an argument takes effect in place of the one in the settings, and a known
  // column is accepted with its direction.
  PosCliOutline(" Order By CliLastName DESC");
  EXPECT_EQ(clientLines(), (std::vector<std::string>{" Bob Zed.", " Cy Abe."}));
}

TEST_F(Navigator, FindersReadTheParentLines) {
  const auto ann = office.client("Ann", "Lee");
  const auto bob = office.client("Bob", "Ray");
  const auto m1 = office.model(office.maker("Acme"), "M1");
  const auto aid = office.aid(ann, m1, "1", "R");
  // Bob's own test gets the same number as Ann's aid: a search by key finds the aid line.
  office.db->execute("INSERT INTO Test (TstCode, CliCode, TstTypeNo, TstDate) VALUES (?, ?, 1, '2026-01-01')", {aid, bob});
  PosCliOutline();
  Outline& outline = testMenuState().clientOutline;
  // The key alone is ambiguous here, since Ann's aid line carries the same number. The TEST prefix
  // picks out the line that belongs to Bob.
  int bobsTest = -1;
  for (int i = 0; i < outline.count(); ++i)
    if (outline.line(i).key == aid && outline.line(i).text.rfind("TEST", 0) == 0) bobsTest = i;
  ASSERT_GE(bobsTest, 0);
  outline.select(bobsTest);
  // The owner has to come from the client line above the selection. A search by key would stop at
  // Ann's aid and return Ann.
  EXPECT_EQ(clientOfSelectedLine(), bob);
}

TEST_F(Navigator, OpenDispatchesByKindAndNamesAnUnknownKind) {
  const auto ann = office.client("Ann", "Lee");
  const auto aid = office.aid(ann, office.model(office.maker("Acme"), "M1"), "1", "R");
  const auto ansi87 = office.test(ann, aid, 4, "2026-12-10", "09:05");
  const auto audiogram = office.test(ann, aid, 1, "2026-12-10", "09:06");
  std::vector<std::string> opened;
  // The openers are shared by the whole program, so they are cleared first and then just the one
  // under test is filled in.
  testWindowOpeners() = TestWindowOpeners{};
  testWindowOpeners().openStoredAnsiSessionTest = [&](std::int64_t c, std::int64_t a) {
    opened.push_back("ansi " + std::to_string(c) + "/" + std::to_string(a));
  };
  PosCliOutline();
  Outline& outline = testMenuState().clientOutline;
  // An aid's test is at level 4 in the client outline, below client and aid. In the hearing-aid
  // outline the same test is at level 3.
  outline.select(outline.find(4, ansi87));
  Open_CliTest();  // aid test lines of the client outline open at once
  EXPECT_EQ(opened, (std::vector<std::string>{"ansi " + std::to_string(ann) + "/" + std::to_string(aid)}));
  // Opening a stored test must leave the flag for a new test off.
  EXPECT_FALSE(couplerTestState().newTestFlag);

  // From the hearing-aid outline: the first Open selects, the second opens.
  testMenuState().data2.load(*office.db, allAidsQuery());
  PosAidOutline();
  ShowInAidOutline(aid);
  Outline& aids = testMenuState().aidOutline;
  office.db->execute("UPDATE Test SET TstTypeNo = 1 WHERE TstCode = ?", {audiogram});
  ShowInAidOutline(aid);
  aids.select(aids.find(3, ansi87));
  Open_AidTest();
  EXPECT_EQ(opened.size(), 1u);
  Open_AidTest();
  EXPECT_EQ(opened.size(), 2u);

  // The row is deleted but the outline is not rebuilt, so the selected line still names the test.
  // Its kind can no longer be read and counts as 0, which is reported instead of opening a window.
  office.db->execute("DELETE FROM Test WHERE TstCode = ?", {ansi87});
  Open_AidTest();
  EXPECT_EQ(boxes.last().text, "Test Type: 0 is not recognized. Unable to open the selected test ");
  EXPECT_EQ(boxes.last().title, "Open Test Session");
}

TEST_F(Navigator, OpenOnTheCurrentRecordStartsANewTest) {
  const auto ann = office.client("Ann", "Lee");
  const auto aid = office.aid(ann, office.model(office.maker("Acme"), "M1"), "1", "R");
  // Counters instead of flags show that the first Open launches nothing and the second launches
  // exactly once.
  int launched = 0, chooser = 0;
  testWindowOpeners() = TestWindowOpeners{};
  testWindowOpeners().showLauncher = [&] { ++launched; };
  testWindowOpeners().showClientTests = [&] { ++chooser; };
  testMenuState().data2.load(*office.db, allAidsQuery());
  testMenuState().data2.moveTo(-1);  // no aid current yet
  PosCliOutline();
  Outline& outline = testMenuState().clientOutline;
  outline.select(outline.find(3, aid));
  Open_CliTest();  // makes the aid current and shows it alone
  EXPECT_EQ(launched, 0);
  // The outline now holds two lines: the heading and the one aid.
  EXPECT_EQ(testMenuState().aidOutline.count(), 2);
  EXPECT_EQ(testMenuState().currentClientCode, ann);
  // The selection has not changed between the two calls. What differs is that the first call made
  // this aid the current record.
  Open_CliTest();  // the aid was current: the launcher
  EXPECT_EQ(launched, 1);

  outline.select(outline.find(2, ann));
  Open_CliTest();  // Ann is current already: the Client Tests window
  EXPECT_EQ(chooser, 1);
}

TEST_F(Navigator, NewOnTheHearingAidTabWithoutAnAidSaysSo) {
  testWindowOpeners() = TestWindowOpeners{};
  bool launched = false;
  testWindowOpeners().showLauncher = [&] { launched = true; };
  // Nothing has been loaded or selected yet, so the command must stop at the message and leave the
  // launcher closed.
  New_AidTest();
  EXPECT_FALSE(launched);
  EXPECT_EQ(boxes.last().text, "There is no Hearing Aid to run a test.");

  const auto aid = office.aid(office.client("Ann", "Lee"), office.model(office.maker("Acme"), "M1"), "1", "R");
  testMenuState().data2.load(*office.db, allAidsQuery());
  PosAidOutline();
  testMenuState().aidOutline.select(1);
  New_AidTest();
  EXPECT_TRUE(launched);
  // The command also makes the selected aid current, so the new test is tied to that aid.
  EXPECT_EQ(testMenuState().currentAidCode, aid);
}

}  // namespace
}  // namespace orvalis
