// The office held by the program's shared connection, as a window holds
// it, while another workstation (a process of its own) opens and closes
// it: every check and copy of the office file (recognised, checked for
// damage, upgraded, backed up) keeps the program's locks on it, so the
// other workstation's close leaves the log where the program writes, and
// the program's next save is read there and after both have closed it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "OfficeDbFixture.h"
#include "db/OfficeDamage.h"
#include "db/UpgradeSteps.h"
#include "support/OfficeWriterProcess.h"
#include "support/ProcessLocks.h"

namespace fs = std::filesystem;

namespace orvalis::testing {
namespace {

struct OfficeRoad {
  const char* name;
  std::function<void(const std::string& office)> road;
};
void PrintTo(const OfficeRoad& c, std::ostream* os) { *os << c.name; }

class OfficeHeldHere : public OfficeDbFixture, public ::testing::WithParamInterface<OfficeRoad> {
 protected:
  void SetUp() override {
    OfficeDbFixture::SetUp();
    office = shellState().currentDatabasePath;
    held = current();
    client = held->insert("Client", {{"CliName", "Abel"}, {"CliLastName", "Marsh"}});
    ASSERT_TRUE(holdsTheOfficeLocks(office));
  }
  std::string readElsewhere(const std::string& sql) {
    return readFromAnotherProcess(office, sql).value_or("(unread)");
  }
  std::string office;
  std::shared_ptr<jet::Connection> held;
  std::int64_t client = 0;
};

TEST_P(OfficeHeldHere, KeepsTheLocksAndTheNextSaveReachesTheOtherWorkstation) {
  GetParam().road(office);
  EXPECT_TRUE(holdsTheOfficeLocks(office)) << "the program's locks on the office are gone";
  ASSERT_TRUE(commitFromAnotherProcess(office, {"SELECT COUNT(*) FROM Client"}));
  EXPECT_TRUE(fs::exists(office + "-wal")) << "the other workstation removed the log under the program";
  held->update("Client", {{"CliName", "Abelard"}}, "CliCode", client);
  const std::string name = "SELECT CliName FROM Client WHERE CliCode = " + std::to_string(client);
  EXPECT_EQ(readElsewhere(name), "Abelard");
  held.reset();
  EXPECT_EQ(readElsewhere(name), "Abelard");
  EXPECT_EQ(readElsewhere("PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    EachCheck, OfficeHeldHere,
    ::testing::Values(
        OfficeRoad{"Recognised", [](const std::string& p) { db::recogniseOfficeDatabase(p); }},
        OfficeRoad{"HoldsTheOfficeTables", [](const std::string& p) { EXPECT_TRUE(db::holdsOfficeTables(p)); }},
        OfficeRoad{"Usable", [](const std::string& p) { EXPECT_TRUE(db::isUsableOfficeDatabase(p)); }},
        OfficeRoad{"CheckedForDamage", [](const std::string& p) { EXPECT_FALSE(db::officeCheckOf(p).damaged()); }},
        OfficeRoad{"CheckedForDamageMeanwhile",
                   [](const std::string& p) {
                     db::startDamageCheck(p);
                     EXPECT_TRUE(db::holdsOfficeTables(p));
                     db::awaitDamageCheck(p);
                     EXPECT_FALSE(db::officeCheckOf(p).damaged());
                   }},
        OfficeRoad{"Upgraded", [](const std::string& p) { EXPECT_TRUE(db::upgradeDatabaseAt(p).officeDatabase); }},
        OfficeRoad{"BackedUp", [](const std::string&) { EXPECT_TRUE(db::SaveToBackUpDatabase()); }},
        OfficeRoad{"ItsLogAndSharedMemoryLookedAt",
                   [](const std::string& p) {
                     for (const std::string& companion : {p + "-wal", p + "-shm"})
                       EXPECT_FALSE(db::isUsableOfficeDatabase(companion)) << companion;
                   }}),
    [](const ::testing::TestParamInfo<OfficeRoad>& info) { return std::string(info.param.name); });

// A backup that would be put in the place of a file a window still works
// on (the backup opened as the office in an earlier switch): the file
// stays, said, and the window's saves still reach it.
TEST_F(OfficeDbFixture, ABackupIsNeverPutInThePlaceOfAFileAWindowWorksOn) {
  ASSERT_TRUE(db::SaveToBackUpDatabase());
  const std::string backup = db::backupDatabasePath();
  auto window = jet::ConnectionRegistry::shared(backup);
  window->insert("Client", {{"CliName", "Kept"}});
  EXPECT_FALSE(db::SaveToBackUpDatabase());
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().text.find("'" + backup + "' is open in this program"), std::string::npos)
      << messages.back().text;
  window->insert("Client", {{"CliName", "Later"}});
  EXPECT_EQ(window->scalar("SELECT COUNT(*) FROM Client WHERE CliName IN ('Kept', 'Later')").asInteger(), 2);
  EXPECT_EQ(readFromAnotherProcess(backup, "SELECT COUNT(*) FROM Client WHERE CliName IN ('Kept', 'Later')"), "2");
}

}  // namespace
}  // namespace orvalis::testing
