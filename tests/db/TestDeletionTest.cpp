// Deleting a test removes every row that belongs to it, in one transaction,
// and nothing of any other test.
#include <gtest/gtest.h>

#include "OfficeDbFixture.h"
#include "db/TestDeletion.h"

namespace orvalis::testing {
namespace {

class TestDeletionTest : public OfficeDbFixture {
 protected:
  // A test with one row in every table that hangs off it.
  std::int64_t addTestWithRows(jet::Connection& db) {
    const auto tst = db.insert("Test", {{"TstTypeNo", 4}});
    const auto hit = db.insert("HitTest", {{"TstCode", tst}});
    for (const char* t : {"HitPm1", "HitPm2", "HitPm3"}) db.insert(t, {{"HitCode", hit}});
    const auto cur = db.insert("CurveParam", {{"TstCode", tst}, {"CurType", 78}});
    for (const char* t : {"CurveData", "CrvDistData", "CrvInSrcData", "HitCurve"}) db.insert(t, {{"CurCode", cur}});
    db.insert("RefCurve", {{"TstCode", tst}, {"CurCode", cur}});
    const auto aud = db.insert("AudioTest", {{"TstCode", tst}});
    db.insert("AudioParam", {{"AudCode", aud}});
    db.insert("AudioImpedance", {{"AudCode", aud}});
    const auto dsl = db.insert("DSLTest", {{"TstCode", tst}});
    const auto data = db.insert("DSLTestData", {{"DSLTstCode", dsl}});
    db.insert("DSLData", {{"DSLDataCode", data}});
    db.insert("DSLSaveSelections", {{"DSLTstCode", tst}, {"DSLEar", 1}});
    const auto polar = db.insert("PolarTest", {{"TstCode", tst}});
    const auto curve = db.insert("PolarTestCurves", {{"PolarTstCode", polar}});
    db.insert("PolarTestCurveData", {{"PolarTstCurvesCode", curve}});
    db.insert("PolarTestDifferenceData", {{"PolarTstCurvesCode", curve}});
    return tst;
  }
  const std::vector<std::string> testTables = {
      "Test",       "HitTest",     "HitPm1",   "HitPm2",           "HitPm3",       "CurveParam",
      "CurveData",  "CrvDistData", "CrvInSrcData", "HitCurve",     "RefCurve",     "AudioTest",
      "AudioParam", "AudioImpedance", "DSLTest", "DSLTestData",     "DSLData",      "DSLSaveSelections",
      "PolarTest",  "PolarTestCurves", "PolarTestCurveData", "PolarTestDifferenceData"};
  std::string counts(jet::Connection& db) {
    std::string out;
    for (const auto& t : testTables) out += db.scalar("SELECT count(*) FROM " + t).asText() + " ";
    return out;
  }
};

TEST_F(TestDeletionTest, RemovesEveryRowOfTheTestAndNoneOfAnother) {
  auto db = current();
  const auto first = addTestWithRows(*db);
  const auto second = addTestWithRows(*db);
  EXPECT_EQ(db::deleteTestWithRows(*db, first), 1);
  std::string ones;
  for (std::size_t i = 0; i < testTables.size(); ++i) ones += "1 ";
  EXPECT_EQ(counts(*db), ones);
  EXPECT_EQ(db->scalar("SELECT TstCode FROM Test").asInteger(), second);
  EXPECT_EQ(db::deleteTestWithRows(*db, first), 0);
  // A key once used is not handed out again, so nothing left over from an
  // older file can attach itself to a new test.
  EXPECT_GT(db->insert("Test", {{"TstTypeNo", 1}}), second);
}

TEST_F(TestDeletionTest, AFailureLeavesTheTestWhole) {
  auto db = current();
  const auto tst = addTestWithRows(*db);
  db->execute("CREATE TRIGGER refuse BEFORE DELETE ON PolarTest BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const std::string before = counts(*db);
  EXPECT_THROW(db::deleteTestWithRows(*db, tst), jet::DbError);
  EXPECT_EQ(counts(*db), before);
  EXPECT_FALSE(db->inTransaction());
}

TEST_F(TestDeletionTest, FittingSelectionsGoByTheTestsOwnCode) {
  auto db = current();
  // Two DSL/NAL tests whose keys cross: the first test's DSLTest row carries
  // the number that is the second test's TstCode.
  const auto first = db->insert("Test", {{"TstTypeNo", 15}});
  const auto second = db->insert("Test", {{"TstTypeNo", 15}});
  db->insert("DSLTest", {{"DSLTstCode", second}, {"TstCode", first}});
  db->insert("DSLTest", {{"DSLTstCode", second + 100}, {"TstCode", second}});
  for (const auto tst : {first, second})
    for (int ear : {1, 2}) db->insert("DSLSaveSelections", {{"DSLTstCode", tst}, {"DSLEar", ear}});

  EXPECT_EQ(db::deleteTestWithRows(*db, first), 1);
  EXPECT_EQ(db->scalar("SELECT count(*) FROM DSLSaveSelections WHERE DSLTstCode = ?", {first}).asInteger(), 0);
  EXPECT_EQ(db->scalar("SELECT count(*) FROM DSLSaveSelections WHERE DSLTstCode = ?", {second}).asInteger(), 2);
  EXPECT_EQ(db->scalar("SELECT count(*) FROM DSLTest").asInteger(), 1);
}

}  // namespace
}  // namespace orvalis::testing
