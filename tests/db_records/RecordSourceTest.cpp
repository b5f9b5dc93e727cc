// The office record sources on a real office database: live rows only, the
// settings' sort order (or the kind's default when it names an unknown
// column), clamped moves, finds by key, the reposition notice, and the
// joined and computed columns beside the base table.
#include <gtest/gtest.h>

#include <algorithm>

#include "db/OfficeDatabaseFile.h"
#include "db/records/RecordSource.h"
#include "office/OfficeKinds.h"
#include "support/OfficeFolderSetUp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

using db::RecordSource;

// Google Test builds a new fixture object for each test, so SetUp lays the folder out again before
// every body. The exact counts, orders and empty-table checks below depend on Client holding no
// live rows at that point.
class RecordSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // ASSERT in SetUp is fatal, so a folder that could not be laid out ends the test here with its
    // error text, and the body does not run on an unset database pointer.
    ASSERT_TRUE(layOutOfficeFolder(folder, error)) << error;
    database = db::currentDatabase();
  }
  // Returns the new row's key, the value later compared with currentKey() and CliCode. A deleted
  // value of 1 makes a row that stays in the table but must not appear in a source.
  std::int64_t client(const std::string& first, const std::string& last, int deleted = 0) {
    return database->insert("Client", {{"CliName", first}, {"CliLastName", last}, {"CliDel", deleted}});
  }
  // The source comes back with its order set but not yet filled: the caller must call refresh()
  // first, which leaves room to install a reposition handler before that. The result of
  // setSortOrder is dropped, so pass only orders known to be accepted.
  RecordSource clients(const std::string& order) {
    RecordSource source(database, office::recordSourceDefinition(office::kClient));
    source.setSortOrder(order);
    return source;
  }
  // Moves the source itself. The loop is bounded by count() and not by an end test, because
  // moveNext on the last row stays there; the one extra move at the end is therefore harmless.
  std::vector<std::string> walk(RecordSource& source) {
    std::vector<std::string> names;
    source.moveFirst();
    for (int i = 0; i < source.count(); ++i) {
      names.push_back(source.value("CliName").asText() + " " + source.value("CliLastName").asText());
      source.moveNext();
    }
    return names;
  }

  TempProgramFolder folder;
  std::shared_ptr<jet::Connection> database;
};

TEST_F(RecordSourceTest, HoldsLiveRowsInTheSettingsOrderOrTheDefault) {
  client("Bob", "Young");
  client("Ann", "Young");
  client("Cid", "Adams");
  client("Dan", "Gone", 1);

  struct Case {
    const char* order;
    bool known;
    std::vector<std::string> names;
  };
  // The default order gives the same names as the first case, so only the known flag tells an
  // accepted order from a fallback. The DESC case differs from both: Cid, Bob, Ann. The blanks
  // around the text and the small c in cliLastName must not matter.
  const std::vector<Case> cases = {
      {" cliLastName, cliName ", true, {"Cid Adams", "Ann Young", "Bob Young"}},
      {" CliName DESC ", true, {"Cid Adams", "Bob Young", "Ann Young"}},
      {" cliLastName; DROP TABLE Client ", false, {"Cid Adams", "Ann Young", "Bob Young"}},
      {" NoSuchColumn ", false, {"Cid Adams", "Ann Young", "Bob Young"}},
      {"", false, {"Cid Adams", "Ann Young", "Bob Young"}},
  };
  for (const Case& c : cases) {
    RecordSource source(database, office::recordSourceDefinition(office::kClient));
    EXPECT_EQ(source.setSortOrder(c.order), c.known) << c.order;
    source.refresh();
    EXPECT_EQ(source.count(), 3);
    EXPECT_EQ(source.countLive(), 3);
    EXPECT_EQ(walk(source), c.names) << c.order;
  }
  // Three live rows plus the one marked deleted make four. The count also shows that the order
  // text holding DROP TABLE was not run as SQL.
  EXPECT_EQ(database->query("SELECT * FROM Client").size(), 4u) << "the table itself is untouched";
}

TEST_F(RecordSourceTest, MovesStopAtBothEndsAndFindsByKeyWithANoticeEachTime) {
  const auto a = client("A", "A");
  client("B", "B");
  const auto c = client("C", "C");
  RecordSource source = clients(" cliLastName ");
  int notices = 0;
  // Installed before the first refresh so that the notice for the initial fill is counted as well.
  source.setRepositionHandler([&] { ++notices; });
  source.refresh();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(source.currentKey(), a);
  source.movePrevious();
  EXPECT_EQ(source.currentKey(), a) << "Previous on the first row stays";
  source.moveLast();
  source.moveNext();
  EXPECT_EQ(source.currentKey(), c) << "Next on the last row stays";
  EXPECT_TRUE(source.findKey(a));
  // Column names are matched without regard to case: the row was inserted under CliName.
  EXPECT_EQ(source.value("cliname").asText(), "A");
  EXPECT_FALSE(source.findKey(9999));
  EXPECT_EQ(source.currentKey(), a) << "a failed find keeps the position";
  // One notice each for refresh, movePrevious, moveLast, moveNext and the successful find makes
  // five. The moves that stayed put count, while the failed find adds none.
  EXPECT_EQ(notices, 5);
}

TEST_F(RecordSourceTest, AnEmptyTableStandsBeforeItsFirstRow) {
  // The only row is marked deleted, so the table has a row but the source has none.
  client("Gone", "Away", 1);
  RecordSource source = clients(" cliLastName ");
  source.refresh();
  EXPECT_TRUE(source.bof());
  EXPECT_EQ(source.currentRow(), nullptr);
  // Moves on an empty source must leave it at bof. The key is then an empty optional and a column
  // reads as null, so callers can ask without checking for a row first.
  source.moveNext();
  source.moveLast();
  EXPECT_TRUE(source.bof());
  EXPECT_FALSE(source.currentKey());
  EXPECT_TRUE(source.value("CliName").isNull());
}

TEST_F(RecordSourceTest, ShowsJoinedAndComputedColumnsAndSortsByThem) {
  const auto acme = database->insert("Manufacturer", {{"ManName", "Acme"}});
  const auto zeta = database->insert("Manufacturer", {{"ManName", "Zeta"}});
  database->insert("HearingAid", {{"AidModel", "M1"}, {"ManCode", zeta}});
  database->insert("HearingAid", {{"AidModel", "M2"}, {"ManCode", acme}});
  // No ManCode, so there is no manufacturer to join. The model must still be listed, with a null
  // manName.
  database->insert("HearingAid", {{"AidModel", "M3"}});
  RecordSource models(database, office::recordSourceDefinition(office::kAidModel));
  models.setSortOrder(" manName, aidModel ");
  models.refresh();
  std::vector<std::string> seen;
  // No moveFirst here: the loop relies on refresh() standing on the first row.
  for (int i = 0; i < models.count(); ++i, models.moveNext())
    seen.push_back(models.value("AidModel").asText() + "/" + models.value("manName").asText());
  // The null manName sorts ahead of Acme and reads as empty text, which gives "M3/". Insertion
  // order was M1, M2, M3, so the result can only come from sorting on the joined column.
  EXPECT_EQ(seen, (std::vector<std::string>{"M3/", "M2/Acme", "M1/Zeta"}));

  database->insert("Personel", {{"PerName", "Pat"}, {"PerLastName", "O'Neil"}});
  database->insert("Personel", {{"PerLastName", "Solo"}});
  RecordSource people(database, office::recordSourceDefinition(office::kPersonnel));
  people.setSortOrder(" perLastName, perName ");
  people.refresh();
  EXPECT_EQ(people.value("perShow").asText(), "Pat O'Neil");
  people.moveNext();
  // perShow puts a space between first and last name even when the first is null, hence the
  // leading blank. A null part does not turn the whole text null.
  EXPECT_EQ(people.value("perShow").asText(), " Solo");
}

TEST_F(RecordSourceTest, ARowGoneSinceTheRefreshReadsAsNull) {
  const auto a = client("A", "A");
  RecordSource source = clients(" cliLastName ");
  source.refresh();
  ASSERT_EQ(source.currentKey(), a);
  // Deletes through the connection, behind the source's back, so the source still holds what it
  // learned at the refresh.
  database->execute("DELETE FROM Client WHERE CliCode = ?", {jet::Value(a)});
  // Moving on reads the table as it is now: nothing after, nothing to show.
  source.moveNext();
  EXPECT_EQ(source.currentRow(), nullptr);
  // A find for the deleted key fails even before the next refresh. Only after that refresh does
  // the source count as empty and stand at bof.
  EXPECT_FALSE(source.findKey(a));
  source.refresh();
  EXPECT_TRUE(source.bof());
}

TEST_F(RecordSourceTest, ALargeTableReadsTheSameOrderFromEitherEndAndFindsAnyRow) {
  // 200 clients in three pages and a bit, with equal and null last names.
  std::vector<std::int64_t> codes;
  // Every fifth client has a null last name, 40 in all. Full ties occur too: i = 1 and i = 92 are
  // both N1 L1, so the two name columns alone do not fix the order.
  for (int i = 0; i < 200; ++i)
    codes.push_back(database->insert("Client", {{"CliName", "N" + std::to_string(i % 7)},
                                                {"CliLastName", i % 5 == 0 ? jet::Value() : jet::Value("L" + std::to_string(i % 13))}}));
  for (const char* order : {" cliLastName, cliName ", " cliLastName DESC, cliName "}) {
    SCOPED_TRACE(order);
    std::vector<std::int64_t> expected;
    // The reference order ends in CliCode, which settles ties between equal names. The source is
    // given only the name columns and must break ties the same way, in both directions.
    for (const jet::Row& row : database->query(std::string("SELECT CliCode FROM Client ORDER BY ") +
                                               (std::string(order).find("DESC") != std::string::npos
                                                    ? "CliLastName DESC, CliName, CliCode"
                                                    : "CliLastName, CliName, CliCode")))
      expected.push_back(row.at(0).asInteger());

    RecordSource fromEnd = clients(order);
    fromEnd.refresh();
    fromEnd.moveLast();
    std::vector<std::int64_t> backwards;
    // Starts at the last row without having walked there, so rows are read from the far end first.
    // The final movePrevious on the first row stays, and currentKey() is dereferenced only while a
    // row is current.
    for (int i = 0; i < fromEnd.count(); ++i, fromEnd.movePrevious()) backwards.push_back(*fromEnd.currentKey());
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, expected);

    RecordSource fresh = clients(order);
    fresh.refresh();
    // Jumps forwards and backwards over a source that has only been refreshed, including the last
    // row (199) and the first (0); position() counts from 0.
    for (int position : {150, 3, 199, 64, 0}) {
      ASSERT_TRUE(fresh.findKey(expected[static_cast<std::size_t>(position)]));
      EXPECT_EQ(fresh.position(), position);
      EXPECT_EQ(fresh.value("CliCode").asInteger(), expected[static_cast<std::size_t>(position)]);
    }
  }
}

}  // namespace
}  // namespace orvalis::testing
