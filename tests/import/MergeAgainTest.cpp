// The merge import run again: the same source merged twice, and a merge
// killed (SIGKILL, in a child process) right after a chosen unit's commit
// and then run again. Whatever was stored, every test of the source is in
// the current database once; namesakes born on different days are two
// clients; a name too long for its column is cut to it and the cut logged.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include "MergeFixture.h"
#include "jet/Transaction.h"

namespace orvalis::testing {
namespace {

using import::merge::mergeImport;

// The tables a test's rows fill, counted together.
const char* const kTestTables[] = {"Test",         "AudioTest",       "AudioParam",         "CurveParam",
                                   "CurveData",    "CrvDistData",     "CrvInSrcData",       "HitCurve",
                                   "HitTest",      "HitPm1",          "HitPm2",             "DSLTest",
                                   "DSLTestData",  "DSLData",         "PolarTest",          "PolarTestCurves",
                                   "PolarTestCurveData", "PolarTestDifferenceData"};

class MergeAgainTest : public MergeFixture {
 protected:
  // Clients with audiograms (two the same in every value, as a source may
  // hold them, and one of another day), an aid with coupler tests of five
  // kinds, a DSL test, services and payments.
  void writeSource() {
    jet::Transaction whole(*source);  // one wait for the disk, not one a row
    const auto model = source->insert("HearingAid", {{"AidModel", "ZX-1"}});
    for (int c = 1; c <= 6; ++c) {
      const auto client = source->insert("Client", {{"CliName", "First" + std::to_string(c)},
                                                    {"CliLastName", "Last"}, {"CliNo", std::to_string(100 + c)}});
      source->insert("Services", {{"CliCode", client}, {"SerCharge", 150000}});
      for (const char* date : {"2004-02-03", "2004-02-03", "2005-06-07"}) {
        const auto test = source->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", date},
                                                  {"TstTime", "10:11:12"}});
        const auto audio = source->insert("AudioTest", {{"TstCode", test}, {"AudCommentR", "right"}});
        for (int line = 1; line <= 5; ++line)
          source->insert("AudioParam", {{"AudCode", audio}, {"AudLineNo", line}, {"AudSRTHtl", 30 + line}});
        const auto curve = source->insert("CurveParam", {{"TstCode", test}, {"CurType", 30}});
        for (int f : {500, 1000, 2000}) source->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", f}, {"CurDatYVal", 20.5}});
      }
      const auto aid = source->insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", "S" + std::to_string(c)}});
      for (int kind : {3, 4, 7, 21}) sourceAidTest(client, aid, kind, {{"TstDate", "2006-01-02"}});
      const auto dslTest = source->insert("Test", {{"CliCode", client}, {"TstTypeNo", 15}, {"TstDate", "2007-03-04"}});
      const auto dsl = source->insert("DSLTest", {{"TstCode", dslTest}, {"DSLAidCode", aid}, {"DSLDataEar", 1}});
      const auto data = source->insert("DSLTestData", {{"DSLTstCode", dsl}, {"DSLDataType", 2}});
      for (int p = 1; p <= 4; ++p) source->insert("DSLData", {{"DSLDataCode", data}, {"DSLXDataVal", p}, {"DSLYDataVal", p * 2.5}});
    }
    whole.commit();
  }

  std::map<std::string, long long> testRows(jet::Connection& db) {
    std::map<std::string, long long> rows;
    for (const char* table : kTestTables) rows[table] = count(db, std::string("SELECT COUNT(*) FROM ") + table);
    return rows;
  }
};

TEST_F(MergeAgainTest, TheSameSourceMergedTwiceAddsEachTestOnce) {
  writeSource();
  const auto sourceRows = testRows(*source);
  merge();
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  EXPECT_EQ(testRows(*office), sourceRows);  // the two tests alike in the source both came
  const std::size_t first = log().size();

  merge();  // "Add only the tests of client": every client and aid is found
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  EXPECT_EQ(counters()[import::merge::kExistingClients], 6);
  EXPECT_EQ(counters()[import::merge::kAudioTests] + counters()[import::merge::kAidTests] +
                counters()[import::merge::kDslTests],
            0);
  EXPECT_EQ(testRows(*office), sourceRows);
  const std::string second = log().substr(first);
  std::size_t passedOver = 0;
  for (auto at = second.find("is already in the current database"); at != std::string::npos;
       at = second.find("is already in the current database", at + 1))
    ++passedOver;
  EXPECT_EQ(passedOver, static_cast<std::size_t>(sourceRows.at("Test"))) << second;
  // Charges are not compared: the question before the run says so.
  EXPECT_EQ(current("SELECT COUNT(*) FROM Services"), 12);
}

int commitsSeen = 0;
int killAtCommit = -1;

int killAfterCommit(void*, sqlite3*, const char*, int) {
  if (++commitsSeen == killAtCommit) ::kill(::getpid(), SIGKILL);
  return SQLITE_OK;
}

// Kills its process right after the n-th commit of the current database.
class KillingMergeWindow : public RecordingMergeWindow {
 public:
  void processEvents() override {
    // SQLite calls the hook once a commit is in the write-ahead log; set at
    // every turn, as the run's own settings replace it when they start.
    if (mergeImport().office)
      sqlite3_wal_hook(mergeImport().office->database().getHandle(), killAfterCommit, nullptr);
  }
};

TEST_F(MergeAgainTest, AMergeKilledAtAUnitAndRunAgainAddsEachTestOnce) {
  writeSource();
  const auto sourceRows = testRows(*source);
  source.reset();
  for (int killAt : {1, 4, 7, 10}) {
    SCOPED_TRACE("killed right after commit " + std::to_string(killAt));
    const std::string file = (home / ("Killed" + std::to_string(killAt) + ".mdb")).string();
    db::createTemplateDatabase(file);
    const pid_t child = ::fork();
    if (child == 0) {
      KillingMergeWindow killing;
      killAtCommit = killAt;
      shellState().currentDatabasePath = file;
      mergeImport().window = &killing;
      import::merge::ImpOrvalis_DB(sourcePath);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    auto killed = jet::Connection::openFile(file);
    EXPECT_LT(count(*killed, "SELECT COUNT(*) FROM Test"), sourceRows.at("Test"));
    killed.reset();

    shellState().currentDatabasePath = file;
    import::merge::ImpOrvalis_DB(sourcePath);
    auto merged = jet::ConnectionRegistry::shared(file);
    EXPECT_EQ(testRows(*merged), sourceRows);
    EXPECT_EQ(count(*merged, "SELECT COUNT(*) FROM Client"), 6);
    EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  }
}

// Two John Smiths of one number kept as an older program's code: born on
// different days they are two people, and the log names the one found here;
// born on the same day, or with no birth date on one side, one client.
TEST_F(MergeAgainTest, NamesakesBornOnDifferentDaysAreTwoClients) {
  const auto senior = office->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", "C001"},
                                                {"CliBirthDate", "1950-03-04"}});
  office->insert("Services", {{"CliCode", senior}, {"SerCharge", 2500000}});
  struct Case {
    const char* born;
    long long clients;  // in the office after the merge
  };
  const Case cases[] = {{"1988-07-01", 2}, {"1950-03-04", 1}, {"", 1}, {"7/1/1988", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.born);
    office->execute("DELETE FROM Client WHERE CliCode <> ?", {senior});
    office->execute("DELETE FROM Services WHERE SerCharge <> 2500000");
    office->execute("DELETE FROM Test");
    source->execute("DELETE FROM Client");
    source->execute("DELETE FROM Test");
    source->execute("DELETE FROM Services");
    const auto junior = source->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", "C001"},
                                                  {"CliBirthDate", *c.born ? jet::Value(c.born) : jet::Value()}});
    source->insert("Test", {{"CliCode", junior}, {"TstTypeNo", 1}, {"TstDate", "2011-01-01"}});
    source->insert("Services", {{"CliCode", junior}, {"SerCharge", 10000}});
    merge();
    EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), c.clients);
    EXPECT_EQ(current("SELECT COUNT(*) FROM Test WHERE CliCode = ?", {senior}), c.clients == 1 ? 1 : 0);
    EXPECT_EQ(current("SELECT SUM(SerCharge) FROM Services WHERE CliCode = ?", {senior}),
              c.clients == 1 ? 2510000 : 2500000);
    const bool named = log().find("The client of the same name found here (Client Code: " + std::to_string(senior) +
                                  ") was born 1950-03-04, and the imported client 1988-07-01: they are two people, "
                                  "and the imported client is added as a new client. Imported Client Code: " +
                                  std::to_string(junior) + ".") != std::string::npos;
    EXPECT_EQ(named, c.clients == 2) << log();
    std::filesystem::remove(home / "ImportOrvalisDB.txt");
  }
}

// A first name longer than its column keeps what the column holds, and the
// log says what was cut; merged again, the client is found by the name as
// it was stored.
TEST_F(MergeAgainTest, ANameTooLongForItsColumnIsCutAndTheCutLogged) {
  const std::string first = std::string(48, 'a') + "éü" + std::string(250, 'z');
  // The column holds 50 characters; a file written by another program held more.
  source->execute("INSERT INTO Client (CliName, CliLastName, CliNo) VALUES (?, 'O''Neil', '7')", {first});
  const auto client = source->lastInsertKey();
  source->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", "2011-01-01"}});
  merge();
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), 1);
  EXPECT_EQ(office->scalar("SELECT CliName FROM Client").asText(), std::string(48, 'a') + "éü");
  EXPECT_EQ(office->scalar("SELECT CliLastName FROM Client").asText(), "O'Neil");
  EXPECT_EQ(counters()[import::merge::kErrors], 1) << log();
  EXPECT_NE(log().find("Client Import: Error No: 3163. The field Client.CliName is too small to accept the amount of "
                       "data you attempted to add (300 characters, at most 50) in row " +
                       std::to_string(client) + " of the imported database. Its first 50 characters are stored; the "
                       "250 characters cut are: '" + std::string(250, 'z') + "'. Imported Client Code: " +
                       std::to_string(client) + ". "),
            std::string::npos)
      << log();
  merge();
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), 1);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Test"), 1);
}

}  // namespace
}  // namespace orvalis::testing
