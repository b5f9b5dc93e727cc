/*
 * Each test puts rows into the office database, calls load(), then fills a RecordsList by kind
 * number and reads back its columns, cells or current row. Opening a row is judged from outside
 * the list: by the manager's tab and current key, the hide callback and the recorded message
 * boxes. The last test goes below the list to its page source and compares every way of reaching a
 * row with one plain sorted query.
 */
#include "ListsFixture.h"

#include <algorithm>

#include "jet/Transaction.h"

namespace orvalis::testing {
namespace {

using office::lists::RecordsList;

TEST_F(ListsFixture, ClientListShowsItsColumnsInLastThenFirstNameOrderWithDatesInTheGeneralFormat) {
  // Inserted out of order on purpose: Anna and Carl tie on Adams, so only the first name can put
  // Anna, the last one inserted, at the top.
  client("Bob", "Zeta", {{"CliBirthDate", "1950-03-04"}});
  client("Carl", "Adams");
  client("Anna", "Adams", {{"CliLastEntryDate", "2011-12-01"}});
  load();
  ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
  EXPECT_EQ(list.caption(), "Client Records");
  std::vector<std::string> captions;
  for (const auto& c : list.columns()) captions.push_back(c.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Last Name", "First Name", "Client #", "Zipcode", "Phone", "Last Visit",
                                                "D.O.B."}));
  EXPECT_EQ(column(list, 1), (std::vector<std::string>{"Anna", "Carl", "Bob"}));
  EXPECT_EQ(list.cellText(0, 5), "2011/12/01");
  EXPECT_EQ(list.cellText(2, 6), "1950/03/04");
  EXPECT_NE(office::officeState().listBaseSource.find("Client"), std::string::npos);
}

TEST_F(ListsFixture, ASavedGridLayoutKeepsAHiddenColumnAsZeroAndComesBackSo) {
  client("Anna", "Adams");
  load();
  ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
  list.getGridSettings();
  EXPECT_EQ(list.rowHeight, 250);
  EXPECT_EQ(list.columnWidths[6], 1440);
  // A hidden column has no setting of its own: it is saved as width 0, and a width of 0 read back
  // means hidden. A second RecordsList reads the layout, so the state can only have come from the
  // settings file.
  list.columnVisible[2] = false;
  list.saveGridSettings();
  EXPECT_EQ(ini("Client List Grid Layout", "colWidth2"), "0");
  EXPECT_EQ(ini("Client List Grid Layout", "colWidth0"), "1870");
  RecordsList again;
  ASSERT_TRUE(again.fill(db, 0, 1, manager.get()));
  again.getGridSettings();
  EXPECT_FALSE(again.columnVisible[2]);
  EXPECT_TRUE(again.columnVisible[1]);
}

TEST_F(ListsFixture, RepairListHasOneRowPerRepairAndOffersNoSort) {
  const auto m = model("Alpha");
  const auto a = aid(m, "S1", "L");
  const auto maker = db->insert("Manufacturer", {{"ManName", "Fixit"}});
  db->insert("AidRepair", {{"CliAidCode", a}, {"ManCode", maker}, {"RepComment", "first"}});
  db->insert("AidRepair", {{"CliAidCode", a}, {"ManCode", maker}, {"RepComment", "second"}});
  // The third repair hangs on an aid whose model is flagged deleted, so it must drop out. The two
  // repairs of aid S1 stay separate rows, which gives a count of 2.
  const auto gone = model("Gone");
  db->execute("UPDATE HearingAid SET AidDel = 1 WHERE AidCode = ?", {jet::Value(gone)});
  db->insert("AidRepair", {{"CliAidCode", aid(gone, "S9", "R")}, {"RepComment", "hidden"}});
  load();
  ASSERT_TRUE(list.fill(db, office::lists::kRepairList, 4, manager.get()));
  EXPECT_FALSE(list.sortOffered());
  EXPECT_EQ(list.rowCount(), 2);
  EXPECT_EQ(list.cellText(0, 6), "Fixit");
}

TEST_F(ListsFixture, AnEmptyKindHasNothingToList) {
  load();
  // Kind 2 lists the manufacturers and none was inserted; fill reports that by returning false.
  EXPECT_FALSE(list.fill(db, 2, 1, manager.get()));
}

TEST_F(ListsFixture, OpenOnAClientRowShowsThatClientAndHidesTheList) {
  client("Anna", "Adams");
  const auto bob = client("Bob", "Brown");
  load();
  ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
  bool hidden = false;
  list.view.hide = [&] { hidden = true; };
  // Adams sorts before Brown, so row 1 is Bob. Row 0 would prove less, as the manager could be on
  // its first client without having moved.
  list.currentRow = 1;
  list.openListRecord();
  EXPECT_TRUE(hidden);
  EXPECT_EQ(manager->tab(), 0);
  EXPECT_EQ(manager->source(0).currentKey(), bob);
}

TEST_F(ListsFixture, OpenOnAModelWithoutAidsFindsTheModelWithNoAidSelected) {
  client("Anna", "Adams");
  model("Alpha");
  const auto beta = model("Beta");
  load();
  ASSERT_TRUE(list.fill(db, 1, 1, manager.get()));
  // A model without aids still has one row, so Beta is row 1 after Alpha. That row has no aid key,
  // hence the selection of -1 below.
  list.currentRow = 1;
  list.openListRecord();
  EXPECT_EQ(manager->tab(), 1);
  EXPECT_EQ(manager->source(1).currentKey(), beta);
  EXPECT_EQ(manager->controls().list("aidListBox").selected(), -1);
}

TEST_F(ListsFixture, OpenWithANewClientPendingOnlySaysSo) {
  const auto anna = client("Anna", "Adams");
  client("Bob", "Brown");
  load();
  ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
  manager->Office_new();
  // Cleared after Office_new, so that the count of one box below covers only what openListRecord
  // says.
  boxes.clear();
  bool hidden = false;
  list.view.hide = [&] { hidden = true; };
  list.currentRow = 1;
  list.openListRecord();
  EXPECT_FALSE(hidden);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_NE(boxes.last().text.find("'Save' the new"), std::string::npos);
  (void)anna;
}

TEST_F(ListsFixture, OpenOnAnEmptyListHasNoRecordToGo) {
  client("Anna", "Adams");
  load();
  ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
  // The list does hold Anna; -1 means that no row is current, and that is what the message
  // answers.
  list.currentRow = -1;
  list.openListRecord();
  EXPECT_EQ(boxes.last().text, "There is no record to go!");
}

// A list several pages long, with names that differ only in case, empty and
// missing names, equal names and deleted clients: each row is the same
// whether its page is reached by scrolling from the top, by a jump into it
// with no page near it held, or from the end.
TEST_F(ListsFixture, EveryPageHoldsTheListOrdersRowsHoweverItIsReached) {
  // Seven last names against thirteen first names repeat a full name every 91 rows: i = 1 and i =
  // 92 are both "adams", "N1", and only the key orders them. Every eleventh last name is NULL, and
  // every ninth client is deleted, which leaves 533 of the 600.
  const std::vector<const char*> lasts = {"Adams", "adams", "", "Zeta", "Mé", "ADAMS", "Berg"};
  {
    jet::Transaction t(*db);
    for (int i = 0; i < 600; ++i) {
      jet::Value last = i % 11 == 0 ? jet::Value() : jet::Value(lasts[i % lasts.size()]);
      db->execute("INSERT INTO Client (CliName, CliLastName, CliDel) VALUES (?, ?, ?)",
                  {std::string("N") + std::to_string(i % 13), last, i % 9 == 0 ? 1 : 0});
    }
    t.commit();
  }
  std::vector<std::int64_t> expected;
  // NOT INDEXED keeps SQLite from using an index, so the expected order does not depend on any
  // index the list itself may read through.
  db->forEach("SELECT CliCode FROM Client NOT INDEXED WHERE CliDel = 0 ORDER BY CliLastName, CliName, CliCode", {},
              [&](const jet::Row& r) {
                expected.push_back(r.at(0).asInteger());
                return true;
              });
  load();
  ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
  ASSERT_EQ(list.rowCount(), static_cast<int>(expected.size()));
  auto keyAt = [&](int position) {
    // The seven shown columns are 0 to 6, and the client's key follows them at 7. A row that
    // cannot be read gives -1 and so fails the comparison.
    const jet::Row* row = list.source().row(position);
    return row ? row->at(7).asInteger() : -1;
  };
  std::vector<std::int64_t> scrolled;
  for (int r = 0; r < list.rowCount(); ++r) scrolled.push_back(keyAt(r));
  EXPECT_EQ(scrolled, expected);

  const int pageSize = office::lists::ListSource::kPageSize;
  // With 533 rows this jumps to row 266 first and to row 532 last. The positions index expected
  // without a bounds check, so the rows made above must stay more than three pages and five.
  for (int position : {list.rowCount() / 2, pageSize * 3 + 5, list.rowCount() - pageSize - 1, pageSize, 1,
                       list.rowCount() - 1}) {
    // Drops the pages held, so that each position is reached without help from the jump before it.
    list.source().refresh();
    EXPECT_EQ(keyAt(position), expected[position]) << position;
    // The neighbour is the next row, or the previous one when the jump landed on the last row.
    EXPECT_EQ(keyAt(position + 1 < list.rowCount() ? position + 1 : position - 1),
              expected[position + 1 < list.rowCount() ? position + 1 : position - 1])
        << position;
  }
  // Scrolling up from a jump reads the pages before it in order.
  list.source().refresh();
  std::vector<std::int64_t> upwards(expected.size());
  for (int r = list.rowCount() / 2; r >= 0; --r) upwards[r] = keyAt(r);
  // Only rows 0 to rowCount / 2 were read on the way up; the rest of upwards is still zero and is
  // left out of the comparison.
  EXPECT_TRUE(std::equal(upwards.begin(), upwards.begin() + list.rowCount() / 2 + 1, expected.begin()));
}

}  // namespace
}  // namespace orvalis::testing
