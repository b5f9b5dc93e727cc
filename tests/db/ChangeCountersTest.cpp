// The change counters of the office tables lists read: a new file has them,
// the upgrade gives them to a file without (and leaves a file that has them
// unwritten), every row written by any connection advances its own table's
// count and names its key in the ring, and a commit to another table leaves
// a stamp of the list's tables as it was. A file without the counters is
// taken as changed at any commit.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include "OfficeDbFixture.h"
#include "db/ChangeCounters.h"
#include "db/UpgradeSteps.h"

namespace orvalis::testing {
namespace {

class ChangeCountersTest : public OfficeDbFixture {
 protected:
  std::shared_ptr<jet::Connection> other() { return jet::Connection::openFile(current()->path()); }
  // The counting triggers (those of the compared forms aside).
  long long triggers(jet::Connection& db) {
    return db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name NOT LIKE 'ClientCompared%'")
        .asInteger();
  }
};

TEST_F(ChangeCountersTest, ANewFileCountsAndTheUpgradeBringsTheCountersToAFileWithout) {
  auto db = current();
  EXPECT_EQ(triggers(*db), static_cast<long long>(3 * db::countedTables().size()));
  for (const char* table : {"Client", "CliAid", "AidRepair"})
    EXPECT_EQ(db->scalar("SELECT TblChanges FROM TableChanges WHERE TblName = ?", {jet::Value(table)}).asInteger(), 0)
        << table;

  // A file from before the counters: the upgrade adds them, quietly.
  for (const jet::Row& r : db->query("SELECT name FROM sqlite_master WHERE type = 'trigger'"))
    db->execute("DROP TRIGGER " + jet::quoteName(r.at(0).asText()));
  db->execute("DROP TABLE TableChanges");
  db->execute("DROP TABLE RowChanges");
  EXPECT_FALSE(db::changeStamp(*db, {"Client"}).counted);
  const auto result = db::upgradeDatabaseAt(db->path());
  EXPECT_TRUE(result.failedSteps.empty()) << messageTexts();
  EXPECT_TRUE(messages.empty()) << messageTexts();
  EXPECT_EQ(triggers(*db), static_cast<long long>(3 * db::countedTables().size()));
  EXPECT_TRUE(db::changeStamp(*db, {"Client", "CliAid"}).counted);

  // A second upgrade writes nothing.
  const auto version = db->scalar("PRAGMA schema_version").asInteger();
  const auto changes = sqlite3_total_changes64(db->database().getHandle());
  db::UpdateDatabaseChangeCounters(*db);
  EXPECT_EQ(db->scalar("PRAGMA schema_version").asInteger(), version);
  EXPECT_EQ(sqlite3_total_changes64(db->database().getHandle()), changes);
}

TEST_F(ChangeCountersTest, EveryRowWrittenByAnyConnectionCountsInItsOwnTable) {
  auto db = current();
  const db::ChangeStamp before = db::changeStamp(*db, {"Client", "CliAid"});
  ASSERT_TRUE(before.counted);
  {
    auto writer = other();
    // A payment and a test: not tables a list reads.
    writer->insert("Payments", {{"CliCode", 1}, {"payAmount", 500000}});
    writer->insert("Test", {{"CliCode", 1}, {"TstTypeNo", 4}});
  }
  EXPECT_EQ(db::changeStamp(*db, {"Client", "CliAid"}), before);

  std::int64_t aid = 0;
  {
    auto writer = other();
    const auto client = writer->insert("Client", {{"CliName", "Ann"}});
    aid = writer->insert("CliAid", {{"AidSerialNo", "S1"}});
    writer->execute("UPDATE CliAid SET CliCode = ? WHERE CliAidCode = ?", {client, aid});
    writer->execute("DELETE FROM CliAid WHERE CliAidCode = ?", {aid});
  }
  const db::ChangeStamp after = db::changeStamp(*db, {"Client", "CliAid"});
  ASSERT_TRUE(after.counted);
  EXPECT_EQ(after.counts[0], before.counts[0] + 1);
  EXPECT_EQ(after.counts[1], before.counts[1] + 3);
  const auto written = db::rowChangesBetween(*db, "CliAid", before.counts[1], after.counts[1]);
  ASSERT_TRUE(written.has_value());
  ASSERT_EQ(written->size(), 3u);
  EXPECT_EQ((*written)[0].oldKey, std::nullopt);
  EXPECT_EQ((*written)[0].newKey, aid);
  EXPECT_EQ((*written)[1].oldKey, aid);
  EXPECT_EQ((*written)[1].newKey, aid);
  EXPECT_EQ((*written)[2].oldKey, aid);
  EXPECT_EQ((*written)[2].newKey, std::nullopt);

  // Past the ring's reach the rows written are no longer named.
  {
    auto writer = other();
    for (int i = 0; i <= db::kRowChangesKept; ++i) writer->insert("CliAid", {{"AidSerialNo", "S" + std::to_string(i)}});
  }
  const db::ChangeStamp later = db::changeStamp(*db, {"CliAid"});
  EXPECT_FALSE(db::rowChangesBetween(*db, "CliAid", after.counts[1], later.counts[0]).has_value());
  EXPECT_EQ(db::rowChangesBetween(*db, "CliAid", later.counts[0] - 2, later.counts[0])->size(), 2u);
}

TEST_F(ChangeCountersTest, AFileWithoutCountersChangesAtAnyCommit) {
  auto db = current();
  db->execute("DROP TRIGGER Client_Counted_Changed");
  const db::ChangeStamp before = db::changeStamp(*db, {"Client"});
  EXPECT_FALSE(before.counted);
  other()->insert("Payments", {{"CliCode", 1}});
  EXPECT_NE(db::changeStamp(*db, {"Client"}), before);
  const db::ChangeStamp now = db::changeStamp(*db, {"Client"});
  db->insert("Payments", {{"CliCode", 2}});
  EXPECT_NE(db::changeStamp(*db, {"Client"}), now);
}

}  // namespace
}  // namespace orvalis::testing
