// The start-up work without windows: settings defaults, instrument ports, the
// office database with its fallback and upgrade, and the NOAH hand-over.
#include <filesystem>

#include "ShellWindowsFixture.h"
#include "shell/ShellTables.h"
#include "shell/startup/WindowHandOver.h"

namespace fs = std::filesystem;
using namespace orvalis;
using orvalis::testing::ShellWindowsTest;

namespace {

using StartUpTest = ShellWindowsTest;

// What StartUp works out shows in three places, the returned result, the shared shellState() and
// the settings file. The database path, for one, must be the same in the last two.
TEST_F(StartUpTest, FreshFolderGetsDefaultsAndADatabaseFromTheTemplate) {
  layOutFolder();
  StartUpResult result = StartUp(folder_.path());

  EXPECT_TRUE(result.loaded);
  EXPECT_TRUE(result.databaseUsable);
  EXPECT_FALSE(result.noahStart);
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
  EXPECT_EQ(shellState().settingsFilePath, (folder_.path() / "NOAHModule" / "Orvalis290S.ini").string());
  EXPECT_EQ(shellState().versionText, "Orvalis ver: 3.00 - Feb 25, 2010");
  EXPECT_EQ(shellState().productName, "Orvalis");
  EXPECT_TRUE(fs::is_regular_file(folder_ / "Templates/OrvalisTemp0.mdb"));
  EXPECT_EQ(shellState().currentDatabasePath, defaultDatabase());
  EXPECT_EQ(setting("DB Files", "Default"), defaultDatabase());
  // The defaults pass writes both ports as 2 on a file without the section.
  EXPECT_EQ(setting("Com Ports", "Analyzer Port"), "2");
  // The file holds the port number and the state holds a zero-based index, so the stored 2 becomes
  // 1.
  EXPECT_EQ(shellState().analyzerPortIndex, 1);
  EXPECT_EQ(shellState().audiometerPortIndex, 1);
  // The new database holds the office tables and the upgrade's code rows.
  auto db = openDefaultDatabase();
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Client").asInteger(), 0);
  EXPECT_GT(db->scalar("SELECT COUNT(*) FROM \"Test Type\"").asInteger(), 0);
}

// An accepted number n gives index n - 1. Anything else gives index 0, and its text stays in the
// file as it was.
TEST_F(StartUpTest, PortNumbersBecomeZeroBasedIndexes) {
  layOutFolder();
  struct Case {
    const char* stored;  // nullptr: key absent
    int index;
    const char* afterwards;
  };
  // "9" gives 8, but "10" is already out of range and gives 0, the same index as "1". Only the
  // absent key gets a value written, "1", while " 4 " is accepted as 4 and reads back without its
  // blanks.
  const Case cases[] = {
      {nullptr, 0, "1"}, {"1", 0, "1"}, {"9", 8, "9"}, {"10", 0, "10"},
      {"0", 0, "0"},     {"-3", 0, "-3"}, {"abc", 0, "abc"}, {" 4 ", 3, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    // Set afresh in each round and read last: 5 must still give 4 whatever the other port's key
    // holds.
    putSetting("Com Ports", "Audiometer Port", 5);
    if (c.stored) putSetting("Com Ports", "Analyzer Port", c.stored);
    else {
      // An empty value reads as absent.
      putSetting("Com Ports", "Analyzer Port", "");
    }
    EXPECT_EQ(readInstrumentPortIndex("Analyzer Port"), c.index);
    EXPECT_EQ(setting("Com Ports", "Analyzer Port"), c.afterwards);
    EXPECT_EQ(readInstrumentPortIndex("Audiometer Port"), 4);
  }
}

TEST_F(StartUpTest, MissingDatabaseFallsBackToTheDefaultAndUpgradesIt) {
  layOutFolder();
  InitIniDefaults();
  const std::string missing = (folder_.path() / "gone" / "Office.mdb").string();
  // Stored after the defaults pass, so that this path is the one StartUp finds.
  putSetting("DB Files", "Default", missing);
  auto db = openDefaultDatabase();
  // Dropping a table makes the upgrade visible: PolarTest can be back at the end only if the
  // upgrade ran on this very file.
  db->execute("DROP TABLE PolarTest");
  // Gives up the test's own connection before StartUp opens the same file.
  db.reset();

  StartUpResult result = StartUp(folder_.path());

  // An ASSERT, because last() below needs a box to look at.
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().text, "Database file: " + missing + " can not be found. " +
                                    " The database will be changed to Orvalis default database: " + defaultDatabase());
  EXPECT_TRUE(result.databaseUsable);
  EXPECT_EQ(shellState().currentDatabasePath, defaultDatabase());
  EXPECT_EQ(setting("DB Files", "Default"), defaultDatabase());
  // The upgrade ran on the default database.
  db = openDefaultDatabase();
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'PolarTest'").asInteger(), 1);
}

TEST_F(StartUpTest, WithNoDatabaseAtAllTheStartWarnsOnceAndGoesOn) {
  layOutFolder();
  // Takes away the file the fallback would turn to, so no usable database is left.
  fs::remove(defaultDatabase());
  StartUpResult result = StartUp(folder_.path());
  EXPECT_TRUE(result.loaded);
  EXPECT_FALSE(result.databaseUsable);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().title, "Warning!");
  EXPECT_EQ(boxes_.last().style.icon, BoxIcon::Exclamation);
  EXPECT_NE(boxes_.last().text.find("Orvalis will not run without a database."), std::string::npos);
}

TEST_F(StartUpTest, DamagedDatabaseFileDoesNotStopTheStart) {
  layOutFolder();
  ::orvalis::testing::writeFile(defaultDatabase(), "this is not a database");
  // With a client handed over, the start also has to look in the damaged file, and that must end
  // in a normal start too.
  handOver("Anna", "Lee", "17");
  StartUpResult result = StartUp(folder_.path());
  EXPECT_TRUE(result.loaded);
  EXPECT_FALSE(result.noahStart);
  EXPECT_GE(boxes_.count(), 1u);  // the upgrade and the hand-over report their own failures
}

TEST_F(StartUpTest, HandOverOfAKnownClientWithAnAudiometricTestIsANoahStart) {
  layOutFolder();
  auto db = openDefaultDatabase();
  const std::int64_t client = addClient(*db, "Anna", "Lee", "17");
  // The 1 is the test's kind, which comes back below as result.testKind and makes the test
  // audiometric.
  const std::int64_t test = addTest(*db, client, 1);
  db.reset();
  handOver("Anna", "Lee", "17", test);

  StartUpResult result = StartUp(folder_.path());

  EXPECT_TRUE(result.noahStart);
  EXPECT_EQ(result.clientCode, client);
  EXPECT_EQ(result.testCode, test);
  EXPECT_EQ(result.testKind, 1);
  EXPECT_TRUE(isAudiometricTest(result.testKind));
  const WindowHandOver& handed = windowHandOver();
  // The hand-over to the windows is shared state apart from the result, so the test and client
  // codes are checked in both.
  EXPECT_EQ(handed.testState, 1);
  EXPECT_EQ(handed.currentTestCode, test);
  EXPECT_EQ(handed.audiogramClientCode, client);
  EXPECT_FALSE(handed.newAudiogramFlag);
  // The reader never changes the hand-over.
  EXPECT_EQ(setting("NOAH Condition", "NOAHActive"), "True");
}

TEST_F(StartUpTest, StaleOrForeignHandOversStartNormally) {
  layOutFolder();
  auto db = openDefaultDatabase();
  addClient(*db, "Anna", "Lee", "17", /*deleted=*/true);
  db.reset();
  struct Case {
    const char* name;
    const char* active;
  };
  // The table's only client is a deleted Anna Lee, so Anna finds a deleted record and Bert finds
  // none.
  for (const Case& c : {Case{"Anna", "True"}, Case{"Bert", "True"}, Case{"Anna", "true"}}) {
    SCOPED_TRACE(std::string(c.name) + " " + c.active);
    handOver(c.name, "Lee", "17");
    // Written after handOver so that this value is the one StartUp reads.
    putSetting("NOAH Condition", "NOAHActive", c.active);
    StartUpResult result = StartUp(folder_.path());
    EXPECT_TRUE(result.loaded);
    EXPECT_FALSE(result.noahStart);
    // -1 stands for no client.
    EXPECT_EQ(result.clientCode, -1);
  }
  // Checked after all three rounds: a hand-over that is turned down brings up no message.
  EXPECT_TRUE(boxes_.asked().empty());
}

}  // namespace
