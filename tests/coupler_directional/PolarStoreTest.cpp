// Storing directional tests on a real office database and reading them back.
#include <gtest/gtest.h>

#include "coupler/directional/PolarTestStore.h"
#include "ansisession/AnsiSession.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/Clock.h"
#include "shell/ScriptedMessageBoxes.h"
#include "support/OfficeFolderSetUp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::directional {
namespace {

// Saves directional sessions into a temporary office folder, then checks the outcome twice: by SQL
// on the rows and by the session that getExistingPolarTest rebuilds from them. Each test starts
// from an empty session and an owner read from an inserted aid, and measure() adds the sparse
// curve whose gaps the row counts and read-back slots depend on. The manual clock fixes the stored
// date and time, and the scripted boxes let refusals be counted. SetUp has to lay out the folder
// before asking for the database, and insert the aid before reading its owner.
class PolarStore : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(testing::layOutOfficeFolder(folder, error)) << error;
    setClock(&clock);
    db = db::currentDatabase();
    const auto client = db->insert("Client", {{"CliName", "Jane"}, {"CliLastName", "Doe"}, {"CliNo", "101"}});
    const auto maker = db->insert("Manufacturer", {{"ManName", "Acme"}});
    const auto aid = db->insert("HearingAid", {{"ManCode", jet::Value(maker)}, {"AidModel", "D-1"}});
    aidCode = db->insert("CliAid", {{"CliCode", jet::Value(client)}, {"AidCode", jet::Value(aid)},
                                    {"AidSerialNo", "S-9"}, {"AidEar", "R"}});
    owner = readPolarTestOwner(0, aidCode);
    InitializePolarTestSession(session);
  }
  // The clock is a member of the fixture, so the pointer given to setClock must be withdrawn
  // before the fixture is destroyed.
  void TearDown() override { setClock(nullptr); }

  std::int64_t count(const char* table) {
    return db->scalar(std::string("SELECT COUNT(*) FROM ") + table).asInteger();
  }

  // Curve 1 with points in slots 3, 1 (angles 90, 45) and one half point.
  void measure() {
    session.isEmpty = false;
    PolarCurve& c = session.polarCurves[1];
    c.isEmpty = false;
    c.isGain = true;
    c.resolution = 25;
    // The used slots leave gaps that reading back closes: 45 degrees moves from slot 1 to slot 0,
    // and 90 from slot 3 to slot 1.
    c.anglePoints[3] = {90, 98.88f};
    c.anglePoints[1] = {45, -3.5f};
    c.anglePoints[0] = {10, kNoValueSingle};  // no output: not stored
    PolarDifference& d = session.polarDifferences[1];
    d.isEmptyDifference = false;
    d.ForwardAngle = 45;
    d.frequencyPoints[5] = {700, 1.25f};
    d.frequencyPoints[2] = {400, 2.0f};
    // A curve with isEmpty set stores nothing, even its difference.
    session.polarDifferences[3].isEmptyDifference = false;
    session.polarDifferences[3].frequencyPoints[0] = {200, 1.0f};
  }

  // Members are destroyed in reverse order, so the connection held in db is released before the
  // folder.
  testing::TempProgramFolder folder;
  ManualClock clock{LocalDateTime{2026, 3, 4, 10, 15, 0, 0}};
  std::shared_ptr<jet::Connection> db;
  std::int64_t aidCode = 0;
  PolarTestOwner owner;
  PolarTestSession session;
  ScriptedMessageBoxes boxes;
};

TEST_F(PolarStore, AMeasuredTestIsStoredAndReadBackInAngleOrder) {
  measure();
  // The test is the ANSI session operator's; a name too long for the column
  // is cut to 50 whole characters, in the session too.
  std::string sixty;
  // Each "é" takes two bytes in UTF-8, so a cut at 50 bytes would leave 25 letters instead of 50.
  for (int i = 0; i < 60; ++i) sixty += "é";
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += "é";
  ansi::ansiSession().operatorName = sixty;
  // With the owner's name cleared, the name found after the save can only have come from the ANSI
  // session.
  owner.operatorName.clear();
  const std::int64_t tst = savePolarTestSession(session, owner);
  ASSERT_GT(tst, 0);
  EXPECT_EQ(session.STATE, kStateStored);
  EXPECT_EQ(owner.operatorName, fifty);
  EXPECT_EQ(ansi::ansiSession().operatorName, fifty);
  EXPECT_EQ(count("PolarTestCurves"), 1);
  // Two of curve 1's three points count, since the one at 10 degrees has no output.
  EXPECT_EQ(count("PolarTestCurveData"), 2);
  EXPECT_EQ(count("PolarTestDifferenceData"), 2);
  const auto test = db->query("SELECT * FROM Test WHERE TstCode = ?", {tst}).front();
  EXPECT_EQ(test["TstTypeNo"].asInteger(), 21);
  EXPECT_EQ(test["TstUser"].asText(), fifty);
  // Outputs are stored as the window shows them.
  EXPECT_EQ(db->scalar("SELECT Output FROM PolarTestCurveData WHERE Angle = 90").asReal(), 98.88);
  EXPECT_EQ(test["CliAidCode"].asInteger(), aidCode);
  EXPECT_EQ(test["CliCode"].asInteger(), owner.clientCode);
  EXPECT_EQ(test["TstDate"].asText(), "2026-03-04");
  EXPECT_EQ(db->scalar("SELECT STATE FROM PolarTest").asInteger(), 0);  // the state before the save

  PolarTestSession read;
  InitializePolarTestSession(read);
  PolarTestOwner readOwner;
  ASSERT_TRUE(getExistingPolarTest(tst, read, readOwner));
  EXPECT_EQ(readOwner.aidCode, aidCode);
  EXPECT_FALSE(read.isEmpty);
  const PolarCurve& c = read.polarCurves[1];
  EXPECT_TRUE(c.isGain);
  EXPECT_EQ(c.resolution, 25);
  EXPECT_EQ(c.anglePoints[0].Angle, 45);
  EXPECT_FLOAT_EQ(c.anglePoints[0].output, -3.5f);
  EXPECT_EQ(c.anglePoints[1].Angle, 90);
  EXPECT_FLOAT_EQ(c.anglePoints[1].output, 98.88f);
  EXPECT_FALSE(c.anglePoints[2].present());
  EXPECT_EQ(read.polarDifferences[1].frequencyPoints[0].Frequency, 400);
  EXPECT_EQ(read.polarDifferences[1].frequencyPoints[1].Frequency, 700);
  EXPECT_EQ(read.polarDifferences[1].ForwardAngle, 45);
  EXPECT_TRUE(read.polarDifferences[3].isEmptyDifference);
  EXPECT_EQ(read.polarTestDate, "2026-03-04");
  EXPECT_EQ(read.polarTestTime, "10:15");
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(PolarStore, AnEmptySessionStoresOnlyItsTestRowsAndTwoSavesGiveTwoTests) {
  const std::int64_t first = savePolarTestSession(session, owner);
  const std::int64_t second = savePolarTestSession(session, owner);
  EXPECT_GT(first, 0);
  // A larger second code shows that saving a stored session again adds a test instead of updating
  // the first.
  EXPECT_GT(second, first);
  EXPECT_EQ(count("Test"), 2);
  EXPECT_EQ(count("PolarTest"), 2);
  EXPECT_EQ(count("PolarTestCurves"), 0);
  // The newest row holds 2, the state the first save left in the session.
  EXPECT_EQ(db->scalar("SELECT STATE FROM PolarTest ORDER BY PolarTstCode DESC").asInteger(), 2);
}

TEST_F(PolarStore, AFailedSaveStoresNothingAndKeepsTheSessionNew) {
  measure();
  // The trigger makes every insert of a difference point fail, and measure() supplies two, so the
  // zero counts below prove that no test or curve rows outlive the failure.
  db->execute("CREATE TRIGGER refuse BEFORE INSERT ON PolarTestDifferenceData BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_EQ(savePolarTestSession(session, owner), 0);
  EXPECT_EQ(session.STATE, kStateNew);
  EXPECT_EQ(count("Test"), 0);
  EXPECT_EQ(count("PolarTestCurveData"), 0);
  ASSERT_EQ(boxes.count(), 1u);
  // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
  // error detail free.
  EXPECT_EQ(boxes.last().text.rfind("saveAPolarTestNew_ERR: ", 0), 0u);
}

TEST_F(PolarStore, ASessionWithoutAnAidIsRefusedBeforeAnythingIsWritten) {
  owner.aidCode = 0;
  EXPECT_EQ(savePolarTestSession(session, owner), 0);
  EXPECT_EQ(count("Test"), 0);
  EXPECT_EQ(boxes.count(), 1u);
}

TEST_F(PolarStore, MissingDeletedAndBrokenTestsDoNotOpen) {
  measure();
  const std::int64_t tst = savePolarTestSession(session, owner);
  PolarTestSession read;
  InitializePolarTestSession(read);
  PolarTestOwner o;
  EXPECT_FALSE(getExistingPolarTest(tst + 100, read, o));
  db->execute("UPDATE Test SET TstDel = 1 WHERE TstCode = ?", {tst});
  EXPECT_FALSE(getExistingPolarTest(tst, read, o));
  EXPECT_TRUE(read.isEmpty);
  // The deletion mark is taken off again so that the next refusal can come only from the changed
  // curve number.
  db->execute("UPDATE Test SET TstDel = 0 WHERE TstCode = ?", {tst});
  db->execute("UPDATE PolarTestCurves SET curveNo = 7");
  EXPECT_FALSE(getExistingPolarTest(tst, read, o));
  EXPECT_TRUE(read.isEmpty);
  // Only the last box is pinned down; the count leaves open whether the earlier refusals showed
  // one.
  ASSERT_GE(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("getExistingPolarTest_ERR: ", 0), 0u);
}

}  // namespace
}  // namespace orvalis::directional
