// Two workstations on one office file: the other one is
// orvalis-office-writer, run as a process of its own, committing to the
// file this one has open. What it writes to a row on a page this one holds
// shows at the next read of that page, in the client list (read through
// its index), in the hearing-aid list in an order across its tables and in
// the hearing-aid search (read in orders sorted in memory). A commit to a
// table a list does not read, a payment, costs the list nothing; rows it
// writes in the aid tables are followed in that order by their keys, and
// only a change to another table the order reads sorts it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListsFixture.h"
#include "office/lists/RecordSearch.h"
#include "support/OfficeWriterProcess.h"
#include "support/RealisticOffice.h"

namespace orvalis::testing {
namespace {

class TwoWorkstationsTest : public ListsFixture {
 protected:
  void SetUp() override {
    ListsFixture::SetUp();
    loadSmallRealisticOffice();
  }

  bool otherCommits(const std::vector<std::string>& statements) {
    return commitFromAnotherProcess(db->path(), statements);
  }

  // The hearing-aid list's rows (model and aid in one number) in a plain
  // ORDER BY of these columns, then the model and the aid.
  std::vector<std::int64_t> plainAidOrder(const std::string& columns) {
    std::vector<std::int64_t> keys;
    for (const jet::Row& r : db->query(
             "SELECT HearingAid.AidCode * 1000000 + COALESCE(CliAid.CliAidCode, 0) FROM HearingAid LEFT JOIN CliAid ON "
             "HearingAid.AidCode = CliAid.AidCode LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode "
             "WHERE HearingAid.AidDel = 0 ORDER BY " +
             columns + ", HearingAid.AidCode, CliAid.CliAidCode"))
      keys.push_back(r.at(0).asInteger());
    return keys;
  }
  static std::int64_t modelAndAid(const jet::Row& r) {
    const jet::Value& aid = r["CliAidCode"];
    return r["HearingAid.AidCode"].asInteger() * 1000000 + (aid.isNull() ? 0 : aid.asInteger());
  }
  std::vector<std::int64_t> listed() {
    std::vector<std::int64_t> keys;
    for (int r = 0; r < list.rowCount(); ++r)
      if (const jet::Row* row = list.source().row(r)) keys.push_back(modelAndAid(*row));
    return keys;
  }
};

TEST_F(TwoWorkstationsTest, AChangeToARowOnAHeldPageShowsAtTheNextRead) {
  // The client list, read through its index: the fifth client's phone.
  ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
  ASSERT_FALSE(list.cellText(5, 4).empty());
  const auto client = list.source().row(5)->operator[]("CliCode").asInteger();
  ASSERT_TRUE(otherCommits({"UPDATE Client SET CliPhone1 = '(555) 000 0005' WHERE CliCode = " + std::to_string(client)}));
  EXPECT_EQ(list.cellText(5, 4), "(555) 000 0005");

  // The hearing-aid list by maker, read in its order in memory: the fifth
  // row's type, and its serial number, which moves it in the serial order.
  shellTables().sortOrderTexts.listAidModel = " ManName ";
  ASSERT_TRUE(list.fill(db, 1, 1, manager.get()));
  ASSERT_TRUE(readsOrderInMemory(list.source(), *db));
  list.cellText(5, 2);
  const jet::Value aid = list.source().row(5)->operator[]("CliAidCode");
  ASSERT_FALSE(aid.isNull());
  ASSERT_TRUE(otherCommits({"UPDATE CliAid SET HAType = 'XX' WHERE CliAidCode = " + aid.asText()}));
  EXPECT_EQ(list.cellText(5, 2), "XX");

  shellTables().sortOrderTexts.listAidModel = " AidSerialNo ";
  ASSERT_TRUE(list.fill(db, 1, 1, manager.get()));
  const int last = list.rowCount() - 1;
  const jet::Value lastAid = list.source().row(last)->operator[]("CliAidCode");
  ASSERT_FALSE(lastAid.isNull());
  ASSERT_TRUE(otherCommits({"UPDATE CliAid SET AidSerialNo = '' WHERE CliAidCode = " + lastAid.asText()}));
  EXPECT_NE(list.source().row(last)->operator[]("CliAidCode").asText(), lastAid.asText());
  EXPECT_EQ(listed(), plainAidOrder("CliAid.AidSerialNo"));

  // The hearing-aid search, letters typed in the maker's box.
  office::lists::RecordSearch search;
  search.setUp(db, 2, 1, manager.get());
  search.boxChanged(0, "S");
  ASSERT_GT(search.rowCount(), 3);
  const auto found = search.row(3);
  ASSERT_TRUE(found.key.has_value());
  ASSERT_TRUE(otherCommits({"UPDATE CliAid SET HAType = 'YY' WHERE CliAidCode = " + std::to_string(*found.key)}));
  EXPECT_EQ(search.row(3).subItems[1], "YY");
}

TEST_F(TwoWorkstationsTest, AnOrderInMemoryIsSortedAgainOnlyWhenAnotherTableItReadsChanges) {
  shellTables().sortOrderTexts.listAidModel = " ManName DESC, AidSerialNo ";
  const std::string order = "Manufacturer.ManName DESC, CliAid.AidSerialNo";
  ASSERT_TRUE(list.fill(db, 1, 1, manager.get()));
  ASSERT_TRUE(readsOrderInMemory(list.source(), *db));
  ASSERT_EQ(listed(), plainAidOrder(order));
  for (int r = 0; r < 64; ++r) ASSERT_NE(list.source().row(r), nullptr);

  {
    // A payment: the list reads again nothing at all.
    StatementTrace trace(*db);
    ASSERT_TRUE(otherCommits({"INSERT INTO Payments (CliCode, payAmount) VALUES (1, 500000)"}));
    for (int r = 0; r < 64; ++r) ASSERT_NE(list.source().row(r), nullptr);
    for (const std::string& sql : trace.statements())
      EXPECT_EQ(sql.find("CliAid"), std::string::npos) << sql;
  }
  {
    // Aids written, added and deleted: followed by their keys.
    StatementTrace trace(*db);
    const auto first = db->scalar("SELECT MIN(CliAidCode) FROM CliAid").asInteger();
    const auto model = db->scalar("SELECT AidCode FROM CliAid WHERE CliAidCode = ?", {first}).asInteger();
    ASSERT_TRUE(otherCommits({"UPDATE CliAid SET AidSerialNo = 'A0' WHERE CliAidCode = " + std::to_string(first),
                              "DELETE FROM CliAid WHERE CliAidCode = " + std::to_string(first + 1),
                              "INSERT INTO CliAid (AidCode, AidSerialNo) VALUES (" + std::to_string(model) + ", 'A1')"}));
    EXPECT_EQ(listed(), plainAidOrder(order));
    EXPECT_EQ(trace.wholeAidReads(), 0);
  }
  {
    // Every aid of a model gone: the model stands alone in its place.
    StatementTrace trace(*db);
    const auto model = db->scalar("SELECT AidCode FROM CliAid WHERE AidCode IN (SELECT AidCode FROM HearingAid WHERE "
                                  "AidDel = 0) GROUP BY AidCode ORDER BY COUNT(*), AidCode LIMIT 1")
                           .asInteger();
    ASSERT_TRUE(otherCommits({"DELETE FROM CliAid WHERE AidCode = " + std::to_string(model)}));
    EXPECT_EQ(listed(), plainAidOrder(order));
    EXPECT_EQ(trace.wholeAidReads(), 0);
  }
  {
    // A maker renamed: sorted again, from the aids' own columns as held and
    // the models' read again.
    StatementTrace trace(*db);
    ASSERT_TRUE(otherCommits({"UPDATE Manufacturer SET ManName = 'Zzyzx' WHERE ManCode = 2"}));
    EXPECT_EQ(listed(), plainAidOrder(order));
    EXPECT_EQ(trace.wholeAidReads(), 0);
  }
  {
    // A maker renamed and an aid written in one commit: read whole again.
    StatementTrace trace(*db);
    const auto first = db->scalar("SELECT MIN(CliAidCode) FROM CliAid").asInteger();
    ASSERT_TRUE(otherCommits({"UPDATE Manufacturer SET ManName = 'Aabbey' WHERE ManCode = 2",
                              "UPDATE CliAid SET AidSerialNo = 'Z9' WHERE CliAidCode = " + std::to_string(first)}));
    EXPECT_EQ(listed(), plainAidOrder(order));
    EXPECT_EQ(trace.wholeAidReads(), 1);
  }
}

}  // namespace
}  // namespace orvalis::testing
