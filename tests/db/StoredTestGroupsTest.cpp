// How the imports find a test the office holds already: among the tests of
// one owner, kind, day and time, by what they hold, each group read once
// through the owner's index however many tests of other owners share the
// day; the tests of a day, whoever's, that no link names; and the
// fingerprint a link keeps of its source test, the same for the same
// content in any order of its rows.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <set>
#include <string>

#include "OfficeDbFixture.h"
#include "db/SameStoredTest.h"
#include "db/SchemaDefinition.h"

namespace orvalis::testing {
namespace {

class StoredTestGroupsTest : public OfficeDbFixture {
 protected:
  // An audiogram of `client` (or of `aid`) on 2009-05-01 at `time`, its
  // curve holding `levels` at 500 and 1000 Hz, in that order or the other.
  std::int64_t audiogram(jet::Connection& db, jet::Value client, jet::Value aid, const jet::Value& time, int levels,
                         bool reversed = false) {
    const auto test = db.insert("Test", {{"CliCode", client}, {"CliAidCode", aid}, {"TstTypeNo", 1},
                                         {"TstDate", "2009-05-01"}, {"TstTime", time}});
    const auto curve = db.insert("CurveParam", {{"TstCode", test}, {"CurType", 30}});
    for (int f : reversed ? std::vector<int>{1000, 500} : std::vector<int>{500, 1000})
      db.insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", f}, {"CurDatYVal", levels + f / 500}});
    return test;
  }
};

// Forty clients' audiograms on one day and time, every fourth alike; one
// client holds three more of that day, two of them alike. Its own are
// found by what they hold, below the key given, with the statement the
// owner's index of days serves; the same with the groups as without.
TEST_F(StoredTestGroupsTest, AClientsTestsOfACrowdedDayAreFoundByWhatTheyHold) {
  auto db = current();
  for (int c = 1; c <= 40; ++c) audiogram(*db, jet::Value(c), {}, jet::Value("10:00:00"), c % 4);
  const jet::Value client(7);
  const auto first = audiogram(*db, client, {}, jet::Value("10:00:00"), 1);
  const auto second = audiogram(*db, client, {}, jet::Value("10:00:00"), 1, true);
  const auto other = audiogram(*db, client, {}, jet::Value("10:00:00"), 2);
  const auto untimed = audiogram(*db, client, {}, jet::Value(), 1);
  std::set<std::string> plans;
  sqlite3_trace_v2(
      db->database().getHandle(), SQLITE_TRACE_STMT,
      [](unsigned, void* into, void* statement, void*) {
        const std::string sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql.rfind("SELECT TstCode FROM Test WHERE Cli", 0) == 0) static_cast<std::set<std::string>*>(into)->insert(sql);
        return 0;
      },
      &plans);
  db::StoredTestGroups groups(*db);
  const db::TestIdentity identity{client, {}, jet::Value(1), jet::Value("2009-05-01"), jet::Value("10:00:00")};
  const std::string content = groups.contentOf(first);
  EXPECT_EQ(groups.holding(identity, other + 1, content), (std::vector<std::int64_t>{first, second}));
  EXPECT_EQ(groups.holding(identity, second, content), (std::vector<std::int64_t>{first}));
  EXPECT_TRUE(groups.holding(identity, first, content).empty());
  EXPECT_TRUE(groups.any(identity, second));
  // The untimed one is of another group: no time is no time, not any.
  const db::TestIdentity noTime{client, {}, jet::Value(1), jet::Value("2009-05-01"), jet::Value()};
  EXPECT_EQ(groups.holding(noTime, untimed + 1, content), (std::vector<std::int64_t>{untimed}));
  for (std::int64_t test : {second, other, untimed})
    EXPECT_EQ(db::earlierSameTest(*db, test, test + 1, {}, &groups), db::earlierSameTest(*db, test, test + 1)) << test;
  EXPECT_EQ(db::earlierSameTest(*db, second, second + 1, {}, &groups), first);
  sqlite3_trace_v2(db->database().getHandle(), 0, nullptr, nullptr);
  ASSERT_FALSE(plans.empty());
  for (const std::string& sql : plans) {
    std::string used;
    for (const jet::Row& step : db->query("EXPLAIN QUERY PLAN " + sql)) used += step.at(3).asText() + "\n";
    EXPECT_NE(used.find("USING INDEX Test_ClientDay"), std::string::npos) << used << sql;
  }
}

// The tests of a day, whoever's, that hold a source test's content are
// found once each, linked ones left to their links; a fingerprint is the
// same for the same content in any order of its rows, and another for a
// value changed.
TEST_F(StoredTestGroupsTest, CopiesOfADayAndFingerprints) {
  auto office = current();
  const std::string sourcePath = (folder.path() / "Source.mdb").string();
  db::createTemplateDatabase(sourcePath);
  auto source = jet::Connection::openFile(sourcePath);
  const auto asCopied = audiogram(*source, jet::Value(1), {}, jet::Value("10:00:00"), 3);
  const auto reordered = audiogram(*source, jet::Value(2), {}, jet::Value("10:00:00"), 3, true);
  const auto changed = audiogram(*source, jet::Value(3), {}, jet::Value("10:00:00"), 4);
  std::vector<std::int64_t> copies;
  for (int c = 1; c <= 5; ++c) copies.push_back(audiogram(*office, jet::Value(c), {}, jet::Value("10:00:00"), c == 5 ? 4 : 3));
  if (!office->tableExists("CopiedRecords"))
    for (const std::string& statement : db::tableDefinitionStatements("CopiedRecords")) office->execute(statement);
  office->insert("CopiedRecords", {{"OfficeTable", "Test"}, {"OfficeKey", copies[1]}});
  db::TestsOfAnotherDatabase tests(*source, *office);
  const jet::Value day("2009-05-01"), kind(1), time("10:00:00");
  EXPECT_EQ(tests.copiesOfDay(asCopied, day, kind, time), (std::vector<std::int64_t>{copies[0], copies[2], copies[3]}));
  EXPECT_EQ(tests.copiesOfDay(changed, day, kind, time), (std::vector<std::int64_t>{copies[4]}));
  EXPECT_TRUE(tests.copiesOfDay(asCopied, jet::Value("2009-05-02"), kind, time).empty());
  EXPECT_EQ(tests.fingerprintOf(asCopied, "2009-05-01"), tests.fingerprintOf(reordered, "2009-05-01"));
  EXPECT_NE(tests.fingerprintOf(asCopied, "2009-05-01"), tests.fingerprintOf(changed, "2009-05-01"));
  EXPECT_NE(tests.fingerprintOf(asCopied, "2009-05-01"), tests.fingerprintOf(asCopied, "2009-05-02"));
  // Points of every kind of value, read from another office (summed inside
  // SQLite) and from the office itself (read row by row): one fingerprint.
  source->execute("UPDATE CurveData SET CurDatZVal = CASE CurDatXVal WHEN 500 THEN 'Ab' ELSE X'00FF' END");
  source->execute("UPDATE CurveData SET CurDatYVal = CurDatYVal + 0.5 WHERE rowid % 2 = 0");
  db::TestsOfAnotherDatabase itself(*source, *source);
  for (const auto test : {asCopied, reordered, changed})
    EXPECT_EQ(db::TestsOfAnotherDatabase(*source, *office).fingerprintOf(test, "2009-05-01"),
              itself.fingerprintOf(test, "2009-05-01"))
        << test;
}

}  // namespace
}  // namespace orvalis::testing
