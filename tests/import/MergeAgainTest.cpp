// The merge import run again: the same source merged twice, and a merge
// killed (SIGKILL, in a child process) right after a chosen unit's commit
// and then run again. Whatever was stored, the office ends holding every
// client, aid, test, charge, payment and repair of the source once, as one
// whole run leaves them; two clients of one source are two clients;
// namesakes born on different days are two clients; a name alone is put
// to the operator; a name too long for its column is cut to it and the cut
// logged.
#include <gtest/gtest.h>

#include <optional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include "MergeFixture.h"
#include "support/BoxPicture.h"
#include "support/QtTestApp.h"
#include "support/RealisticOffice.h"
#include "db/SameStoredTest.h"
#include "import/merge/ExistingRecords.h"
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
  // hold them, and one of another day), charges (two alike for the first
  // client) with their payments, an aid with a repair and coupler tests of
  // four kinds (the last client two aids of one serial number, the second
  // an aid without one), and a DSL test.
  void writeSource() {
    jet::Transaction whole(*source);  // one wait for the disk, not one a row
    const auto model = source->insert("HearingAid", {{"AidModel", "ZX-1"}});
    for (int c = 1; c <= 6; ++c) {
      const auto client = source->insert("Client", {{"CliName", "First" + std::to_string(c)},
                                                    {"CliLastName", "Last"}, {"CliNo", std::to_string(100 + c)}});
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
      if (c == 6) source->insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", "S6"}});
      if (c == 2) source->insert("CliAid", {{"CliCode", client}, {"AidCode", model}});  // no serial number
      source->insert("AidRepair", {{"CliAidCode", aid}, {"RepComment", "new receiver"}, {"RepSentDate", "2006-02-01"}});
      for (int n = 0; n < (c == 1 ? 2 : 1); ++n) {
        const auto charge = source->insert("Services", {{"CliCode", client}, {"AidCode", aid}, {"SerType", "Fitting"},
                                                        {"SerDate", "2006-01-02"}, {"SerCharge", 150000 + c}});
        source->insert("Payments", {{"CliCode", client}, {"serCode", charge}, {"payAmount", 100000 + c}});
      }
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

  // What an office holds of the source: the rows of every table the merge
  // fills, the sums of its money, and the links a finished run sets.
  std::map<std::string, long long> holdings(jet::Connection& db) {
    auto rows = testRows(db);
    for (const char* table : {"Client", "HearingAid", "CliAid", "Services", "Payments", "AidRepair"})
      rows[table] = count(db, std::string("SELECT COUNT(*) FROM ") + table);
    rows["charged"] = count(db, "SELECT IFNULL(SUM(SerCharge), 0) FROM Services");
    rows["paid"] = count(db, "SELECT IFNULL(SUM(payAmount), 0) FROM Payments");
    rows["aids owned"] = count(db, "SELECT COUNT(*) FROM CliAid WHERE CliCode IS NOT NULL");
    rows["charges for an aid"] = count(db, "SELECT COUNT(*) FROM Services WHERE AidCode IS NOT NULL");
    rows["payments of a charge"] = count(db, "SELECT COUNT(*) FROM Payments WHERE serCode IS NOT NULL");
    rows["DSL tests of an aid"] = count(db, "SELECT COUNT(*) FROM DSLTest WHERE DSLAidCode IS NOT NULL");
    return rows;
  }

  std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(MergeAgainTest, TheSameSourceMergedTwiceAddsNothing) {
  writeSource();
  const auto sourceRows = testRows(*source);
  merge();
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  EXPECT_EQ(testRows(*office), sourceRows);  // the two tests alike in the source both came
  const auto once = holdings(*office);
  EXPECT_EQ(once.at("Services"), 7);  // the two charges alike both came
  EXPECT_EQ(once.at("CliAid"), 8);    // and the two aids of one serial number
  EXPECT_EQ(once.at("aids owned"), 8);
  const std::size_t first = log().size();

  // The question before a second run finds nothing to add, and asks nothing.
  EXPECT_TRUE(import::merge::confirmAdditionsToExisting(sourcePath, window.chosen));
  EXPECT_EQ(boxes.count(), 1u);  // the first run's closing box
  source.reset();
  {
    auto readOnly = jet::Connection::openUnchanging(sourcePath);
    EXPECT_FALSE(import::merge::countAdditionsToExisting(*readOnly, *office, window.chosen).any());
  }
  source = jet::Connection::openFile(sourcePath);

  merge();  // "Add only the tests of client": every client and aid is found
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  EXPECT_EQ(counters()[import::merge::kExistingClients], 6);
  EXPECT_EQ(counters()[import::merge::kClients] + counters()[import::merge::kAids] +
                counters()[import::merge::kAudioTests] + counters()[import::merge::kAidTests] +
                counters()[import::merge::kDslTests],
            0);
  EXPECT_EQ(holdings(*office), once);
  const std::string second = log().substr(first);
  EXPECT_EQ(occurrences(second, "Existing - The test is already in the current database"),
            static_cast<std::size_t>(sourceRows.at("Test")))
      << second;
  EXPECT_EQ(occurrences(second, "Existing - The service charge is already in the current database"), 7u);
  EXPECT_EQ(occurrences(second, "Existing - The payment is already in the current database"), 7u);
  EXPECT_EQ(occurrences(second, "Existing - The repair is already in the current database"), 6u);
}

// Each test's link keeps a fingerprint of the source test, which a later
// run takes again by reading the source to tell whether it changed: the
// one a copy keeps, summed from what the copy of its rows read, is the
// same, for rows of every kind, points stored out of their order, points
// refused, a curve without points and points without values.
TEST_F(MergeAgainTest, EachTestsLinkKeepsTheFingerprintItsSourceTestReadsAs) {
  writeSource();
  {
    jet::Transaction whole(*source);
    const auto client = source->insert("Client", {{"CliName", "Odd"}, {"CliLastName", "Points"}, {"CliNo", "900"}});
    const auto model = source->scalar("SELECT MIN(AidCode) FROM HearingAid");
    const auto aid = source->insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", "P-1"}});
    const auto test = source->insert("Test", {{"CliCode", client}, {"CliAidCode", aid}, {"TstTypeNo", 3},
                                              {"TstDate", "2008-09-10"}, {"TstComment", "odd points"}});
    const auto downward = source->insert("CurveParam", {{"TstCode", test}, {"CurType", 82}});
    for (int f : {4000, 2000, 1000, 500}) source->insert("CurveData", {{"CurCode", downward}, {"CurDatXVal", f}, {"CurDatYVal", f / 100.0}});
    source->insert("CurveData", {{"CurCode", downward}});
    source->insert("CurveParam", {{"TstCode", test}, {"CurType", 80}});  // no points
    const auto refused = source->insert("CurveParam", {{"TstCode", test}, {"CurType", 81}});
    source->insert("CurveData", {{"CurCode", refused}, {"CurDatXVal", 500}, {"CurDatYVal", 40}});
    source->insert("CurveData", {{"CurCode", refused}, {"CurDatXVal", 1000}, {"CurDatYVal", "loud"}});
    const auto blob = source->insert("CurveData", {{"CurCode", refused}, {"CurDatXVal", 2000}});
    source->execute("UPDATE CurveData SET CurDatZVal = x'00ff10' WHERE rowid = ?", {jet::Value(static_cast<long long>(blob))});
    whole.commit();
  }
  const long long sourceTests = count(*source, "SELECT COUNT(*) FROM Test");
  merge();
  EXPECT_EQ(counters()[import::merge::kErrors], 2) << log();  // the points "loud" and x'00ff10', left out
  source.reset();
  auto readOnly = jet::Connection::openUnchanging(sourcePath);
  db::TestsOfAnotherDatabase tests(*readOnly, *office);
  long long links = 0;
  for (const jet::Row& link : office->query("SELECT SrcKey, SrcSeen FROM CopiedRecords WHERE SrcTable = 'Test'")) {
    const std::int64_t key = std::stoll(link.at(0).asText());
    const std::string date = db::storedIsoDate(
        readOnly->scalar("SELECT TstDate FROM Test WHERE TstCode = ?", {jet::Value(static_cast<long long>(key))}));
    EXPECT_EQ(link.at(1).asText(), tests.fingerprintOf(key, date)) << "source test " << key;
    ++links;
  }
  EXPECT_EQ(links, sourceTests);
  source = jet::Connection::openFile(sourcePath);
}

// A source filled as an office fills it, whose last maker it holds as
// deleted (copied as deleted): merged again, the models of that maker are
// found as the first run copied them, and so are their aids and tests.
TEST_F(MergeAgainTest, ModelsOfAMakerDeletedAtTheSourceAreFoundAgain) {
  fillRealisticOffice(*source, {.clients = 50, .models = 20, .manufacturers = 4});
  {
    jet::Transaction whole(*source);
    for (const jet::Row& aid : source->query("SELECT CliAidCode, CliCode FROM CliAid ORDER BY CliAidCode"))
      sourceAidTest(aid.at(1).asInteger(0), aid.at(0).asInteger(), 3, {{"TstDate", "2008-04-05"}});
    whole.commit();
  }
  const char* const ofDeletedMaker =
      "SELECT COUNT(*) FROM Test JOIN CliAid ON CliAid.CliAidCode = Test.CliAidCode JOIN HearingAid ON "
      "HearingAid.AidCode = CliAid.AidCode JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode WHERE "
      "Manufacturer.ManDel = 1";
  ASSERT_GT(count(*source, ofDeletedMaker), 0);
  merge();
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  const auto once = holdings(*office);
  EXPECT_EQ(once.at("HearingAid"), count(*source, "SELECT COUNT(*) FROM HearingAid"));
  EXPECT_EQ(once.at("CliAid"), count(*source, "SELECT COUNT(*) FROM CliAid"));
  EXPECT_EQ(current(ofDeletedMaker), count(*source, ofDeletedMaker));

  merge();
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  EXPECT_EQ(counters()[import::merge::kModels] + counters()[import::merge::kAids] +
                counters()[import::merge::kAidTests],
            0);
  EXPECT_EQ(holdings(*office), once);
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

// Killed after a client, after the model, after an aid, while the aids of
// charges and DSL tests are set: run again with the default choice, the
// question before it asks nothing (nothing of what is there would come
// twice), and the office holds what one whole run gives it. Each commit a
// test of its own: all in one ran for minutes on a busy machine under the
// sanitizers.
class MergeKilledTest : public MergeAgainTest, public ::testing::WithParamInterface<int> {};

TEST_P(MergeKilledTest, AMergeKilledAtAUnitAndRunAgainEndsAsAWholeRun) {
  writeSource();
  source.reset();
  const std::string whole = (home / "Whole.mdb").string();
  db::createTemplateDatabase(whole);
  shellState().currentDatabasePath = whole;
  import::merge::ImpOrvalis_DB(sourcePath);
  const auto wholeRun = holdings(*jet::ConnectionRegistry::shared(whole));
  ASSERT_EQ(counters()[import::merge::kErrors], 0) << log();

  const int killAt = GetParam();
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
  {
    auto killed = jet::Connection::openFile(file);
    EXPECT_NE(holdings(*killed), wholeRun);
  }

  shellState().currentDatabasePath = file;
  boxes.clear();
  EXPECT_TRUE(import::merge::confirmAdditionsToExisting(sourcePath, window.chosen));
  EXPECT_EQ(boxes.count(), 0u) << boxes.texts().front();
  import::merge::ImpOrvalis_DB(sourcePath);
  EXPECT_EQ(holdings(*jet::ConnectionRegistry::shared(file)), wholeRun);
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
}

INSTANTIATE_TEST_SUITE_P(AtCommits, MergeKilledTest, ::testing::Values(1, 4, 7, 9, 13, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "KilledRightAfterCommit" + std::to_string(info.param);
                         });

// Two clients of one source are two people, also where nothing but the
// name is there to tell them apart: the older program's codes that are no
// numbers, no birth dates, no name at all, one born on a known day and one
// not. Each keeps its own audiogram and aid; merged again, each is found
// as itself.
TEST_F(MergeAgainTest, TwoClientsOfOneSourceAreNeverOne) {
  struct Pair {
    const char* first;
    const char* last;
    const char* numbers[2];
    const char* born[2];
    const char* addresses[2];
  };
  const Pair pairs[] = {{"John", "Smith", {"C006", "C007"}, {"", ""}, {"12 Oak Ave", "4 Elm St"}},
                        {"", "", {"N-1", "N-2"}, {"", ""}, {"", ""}},
                        {"Ann", "Lee", {"", ""}, {"", "1961-05-06"}, {"", ""}}};
  const auto model = source->insert("HearingAid", {{"AidModel", "ZX-1"}});
  int serial = 0;
  for (const Pair& p : pairs)
    for (int i = 0; i < 2; ++i) {
      const auto client = source->insert(
          "Client", {{"CliName", p.first}, {"CliLastName", p.last}, {"CliNo", p.numbers[i]},
                     {"CliAddress", p.addresses[i]}, {"CliPhone1", "555-010" + std::to_string(i)},
                     {"CliBirthDate", *p.born[i] ? jet::Value(p.born[i]) : jet::Value()}});
      source->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", "2011-01-0" + std::to_string(i + 1)}});
      source->insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", "S" + std::to_string(++serial)}});
    }
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "into an empty office" : "merged again");
    merge();
    EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), 6);
    EXPECT_EQ(counters()[import::merge::kExistingClients], run == 0 ? 0 : 6);
    // Each client with its one audiogram and its one aid.
    EXPECT_EQ(current("SELECT COUNT(*) FROM Client c WHERE (SELECT COUNT(*) FROM Test t WHERE t.CliCode = c.CliCode) = 1 "
                      "AND (SELECT COUNT(*) FROM CliAid a WHERE a.CliCode = c.CliCode) = 1"),
              6);
    EXPECT_EQ(current("SELECT COUNT(*) FROM Client WHERE CliNo = 'C007' AND CliAddress = '4 Elm St' AND "
                      "CliPhone1 = '555-0101'"),
              1);
    EXPECT_EQ(boxes.count(), static_cast<std::size_t>(run + 1)) << boxes.texts().front();  // the closing boxes alone
    EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  }
}

// Where the only link to a client here is the name, the operator says
// before the run whether they are the same persons: the question lists the
// pair with both numbers, birth dates and addresses; No adds the imported
// client as a new one, Yes takes it as the client found.
TEST_F(MergeAgainTest, ANameAloneIsPutToTheOperator) {
  const auto here = office->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", ""},
                                              {"CliAddress", "1 Birch Rd"}, {"CliBirthDate", "1950-03-04"}});
  const auto there = source->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", "C006"},
                                               {"CliAddress", "12 Oak Ave"}, {"CliCity", "Springfield"}});
  source->insert("Services", {{"CliCode", there}, {"SerCharge", 90000}});
  source.reset();
  for (BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
    SCOPED_TRACE(answer == BoxAnswer::Yes ? "Yes" : "No");
    office->execute("DELETE FROM Client WHERE CliCode <> ?", {here});
    office->execute("DELETE FROM Services");
    boxes.clear();
    boxes.thenAnswer(answer).thenAnswer(BoxAnswer::Yes);
    ASSERT_TRUE(import::merge::confirmAdditionsToExisting(sourcePath, window.chosen));
    const auto& question = boxes.asked().at(0);
    EXPECT_EQ(question.title, "Importing Orvalis Database");
    EXPECT_EQ(question.text, "The imported database 'Source.mdb' holds 1 client that shares no more than the name, "
                             "address or phone with a client of this office ('Office.mdb'): no client number or birth "
                             "date is the same on both.\n\nJohn Smith\n   in this office:\n      no number, born "
                             "1950/03/04\n      1 Birch Rd\n   in the imported database:\n      number C006, no birth "
                             "date\n      12 Oak Ave Springfield\n\nAre they the same person?\nYes: they are one person: "
                             "its records are added to the client of this office ('Add only the tests of client')."
                             "\nNo: they are two people: the imported client is added as a new client.\nCancel: "
                             "nothing is imported.");
    // Taken as the client here, the charge is one the client lacks: asked.
    EXPECT_EQ(boxes.count(), answer == BoxAnswer::Yes ? 2u : 1u);
    import::merge::ImpOrvalis_DB(sourcePath);
    EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), answer == BoxAnswer::Yes ? 1 : 2);
    EXPECT_EQ(current("SELECT COUNT(*) FROM Services WHERE CliCode = ?", {here}), answer == BoxAnswer::Yes ? 1 : 0);
  }
  EXPECT_NE(log().find("shares no more than the name, address or phone with the imported client, and you answered "
                       "that they are not the same person: they are two people"),
            std::string::npos)
      << log();
  source = jet::Connection::openFile(sourcePath);
}

// "Do not import any information" over clients the office holds: nothing
// of them comes, their aids (with the aids' repairs and tests) neither, and
// no aid is left without an owner.
TEST_F(MergeAgainTest, ClientsLeftOutBringNoAids) {
  writeSource();
  for (int c = 1; c <= 3; ++c)
    office->insert("Client", {{"CliName", "First" + std::to_string(c)}, {"CliLastName", "Last"},
                              {"CliNo", std::to_string(100 + c)}});
  window.chosen.policyOption = 2;
  merge();
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  EXPECT_EQ(current("SELECT COUNT(*) FROM CliAid WHERE CliCode IS NULL"), 0);
  EXPECT_EQ(current("SELECT COUNT(*) FROM CliAid"), 4);  // clients 4 to 6, the last with two
  EXPECT_EQ(current("SELECT COUNT(*) FROM AidRepair"), 3);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Test WHERE CliAidCode IS NOT NULL"), 3 * 4);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Services WHERE CliCode <= 3"), 0);
  EXPECT_EQ(occurrences(log(), " (No records related to this client imported)."), 3u);
  EXPECT_EQ(occurrences(log(), "Not imported - Hearing Aid: ZX-1: S"), 3u);
  EXPECT_NE(log().find("Not imported - Hearing Aid: ZX-1: S2. Its client (Imported Client Code: 2) is not imported, nor "
                       "are the aid's repairs and tests."),
            std::string::npos)
      << log();
}

// Two John Smiths of one number kept as an older program's code: born on
// different days, the imported one is put to the person with both sides
// shown before the merge writes (No: two people, and the log says which
// client here it is not; Yes: one); born on the same day, or with no birth
// date on one side, one client, without a question.
TEST_F(MergeAgainTest, ANumberHeldHereByOneBornOnAnotherDayIsAsked) {
  const auto senior = office->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", "C001"},
                                                {"CliBirthDate", "1950-03-04"}});
  office->insert("Services", {{"CliCode", senior}, {"SerCharge", 2500000}});
  struct Case {
    const char* born;
    std::optional<BoxAnswer> answer;  // none: nothing is asked
    long long clients;                // in the office after the merge
  };
  const Case cases[] = {{"1988-07-01", BoxAnswer::No, 2},
                        {"1988-07-01", BoxAnswer::Yes, 1},
                        {"1950-03-04", std::nullopt, 1},
                        {"", std::nullopt, 1},
                        {"7/1/1988", BoxAnswer::No, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.born) + (c.answer ? (*c.answer == BoxAnswer::Yes ? " Yes" : " No") : ""));
    office->execute("DELETE FROM Client WHERE CliCode <> ?", {senior});
    // Each case starts from an office that was never asked: the link a
    // case before confirmed is forgotten.
    office->execute("DROP TABLE IF EXISTS ClientLinks");
    office->execute("DELETE FROM Services WHERE SerCharge <> 2500000");
    office->execute("DELETE FROM Test");
    source->execute("DELETE FROM Client");
    source->execute("DELETE FROM Test");
    source->execute("DELETE FROM Services");
    const auto junior = source->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", "C001"},
                                                  {"CliBirthDate", *c.born ? jet::Value(c.born) : jet::Value()}});
    source->insert("Test", {{"CliCode", junior}, {"TstTypeNo", 1}, {"TstDate", "2011-01-01"}});
    source->insert("Services", {{"CliCode", junior}, {"SerCharge", 10000}});
    source.reset();
    boxes.clear();
    if (c.answer) boxes.thenAnswer(*c.answer);
    boxes.alwaysAnswer("Do you want to add them?", BoxAnswer::Yes);
    ASSERT_TRUE(import::merge::confirmAdditionsToExisting(sourcePath, window.chosen));
    if (c.answer) {
      ASSERT_GE(boxes.count(), 1u);
      EXPECT_NE(boxes.texts().front().find("holds the same client number, with another birth date, as the client of "
                                           "this office:\nJohn Smith\n   in this office:\n      number C001, born "
                                           "1950/03/04\n      no address\n   in the imported database:\n      number "
                                           "C001, born 1988/07/01"),
                std::string::npos)
          << boxes.texts().front();
    } else {
      for (const std::string& text : boxes.texts()) EXPECT_EQ(text.find("same person"), std::string::npos) << text;
    }
    import::merge::ImpOrvalis_DB(sourcePath);
    source = jet::Connection::openFile(sourcePath);
    EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), c.clients);
    EXPECT_EQ(current("SELECT COUNT(*) FROM Test WHERE CliCode = ?", {senior}), c.clients == 1 ? 1 : 0);
    EXPECT_EQ(current("SELECT SUM(SerCharge) FROM Services WHERE CliCode = ?", {senior}),
              c.clients == 1 ? 2510000 : 2500000);
    const bool named = log().find("The client found here (Client Code: " + std::to_string(senior) +
                                  ") holds the same client number, with another birth date, as the imported client, "
                                  "and you answered that they are not the same person: they are two people, and the "
                                  "imported client is added as a new client. Imported Client Code: " +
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

namespace orvalis::testing {
namespace {

// Ann Lee #3 (no birth date, another street, the same phone) comes before
// Ann Lee #4 (equal in every field to Ann Lee 102 here): #4 is 102, under
// every choice; #3, linked to 102 by the phone alone and 102 being #4's, is
// a new client with her own audiogram, aid, charge and payment, and the log
// says why. Without #4, #3's weak link is put to the operator, who decides.
class BestSourceClientTest : public MergeFixture {
 protected:
  std::int64_t here = 0;
  std::int64_t model = 0;

  void SetUp() override {
    MergeFixture::SetUp();
    here = office->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliBirthDate", "1961-05-06"},
                                     {"CliAddress", "4 D St"}, {"CliPhone1", "555-1111"}});
    model = source->insert("HearingAid", {{"AidModel", "ZX-1"}});
  }
  std::int64_t sourceClient(const char* born, const char* address, const char* tested, int charge) {
    const auto client = source->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"},
                                                  {"CliBirthDate", *born ? jet::Value(born) : jet::Value()},
                                                  {"CliAddress", address}, {"CliPhone1", "555-1111"}});
    source->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", tested}});
    source->insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", std::string("S-") + tested}});
    const auto service = source->insert("Services", {{"CliCode", client}, {"SerCharge", charge}});
    source->insert("Payments", {{"CliCode", client}, {"serCode", service}, {"payAmount", charge}});
    return client;
  }
  // What the office client `client` holds: "audiogram day, aid serial, charge, payment".
  std::string holdings(std::int64_t client) {
    const jet::Params p{jet::Value(static_cast<long long>(client))};
    return office->scalar("SELECT IFNULL(GROUP_CONCAT(TstDate), '') FROM Test WHERE CliCode = ?", p).asText() + ", " +
           office->scalar("SELECT IFNULL(GROUP_CONCAT(AidSerialNo), '') FROM CliAid WHERE CliCode = ?", p).asText() +
           ", " + office->scalar("SELECT IFNULL(SUM(SerCharge), 0) FROM Services WHERE CliCode = ?", p).asText() + ", " +
           office->scalar("SELECT IFNULL(SUM(payAmount), 0) FROM Payments WHERE CliCode = ?", p).asText();
  }
  // The window's road: its questions, then the run.
  void mergeThroughTheWindow() {
    source.reset();
    ASSERT_TRUE(import::merge::confirmAdditionsToExisting(sourcePath, window.chosen));
    import::merge::ImpOrvalis_DB(sourcePath);
    source = jet::Connection::openFile(sourcePath);
  }
};

TEST_F(BestSourceClientTest, AFullMatchWinsOverAWeakOneWhateverTheOrder) {
  const auto weak = sourceClient("", "3 C St", "2011-03-03", 30000);
  sourceClient("1961-05-06", "4 D St", "2011-04-04", 40000);
  struct Case {
    int option;
    BoxAnswer prompt;  // the answer to "Prompt what to do" about #4
    const char* held;  // what 102 holds afterwards
  };
  const Case cases[] = {{1, BoxAnswer::Yes, "2011-04-04, S-2011-04-04, 40000, 40000"},
                        {2, BoxAnswer::Yes, ", , 0, 0"},
                        {3, BoxAnswer::No, "2011-04-04, S-2011-04-04, 40000, 40000"},
                        {3, BoxAnswer::Yes, ", , 0, 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.option) + (c.prompt == BoxAnswer::Yes ? " Yes" : " No"));
    for (const char* table : {"Test", "CliAid", "Services", "Payments"}) office->execute(std::string("DELETE FROM ") + table);
    office->execute("DELETE FROM Client WHERE CliCode <> ?", {here});
    std::filesystem::remove(home / "ImportOrvalisDB.txt");
    window.chosen.policyOption = c.option;
    ScriptedMessageBoxes boxes;
    boxes.alwaysAnswer("If you want to add new client click 'YES'.", c.prompt);
    boxes.alwaysAnswer("Do you want to add them?", BoxAnswer::Yes);
    mergeThroughTheWindow();
    // No weak link is left to ask about; under "Prompt what to do" #4 alone is asked.
    for (const std::string& text : boxes.texts()) EXPECT_EQ(text.find("Are they the same"), std::string::npos) << text;
    EXPECT_EQ(holdings(here), c.held);
    const auto added = office->query("SELECT CliCode FROM Client WHERE CliCode <> ? ORDER BY CliCode", {here});
    ASSERT_EQ(added.size(), c.held[0] == ',' && c.option != 2 ? 2u : 1u);
    EXPECT_EQ(holdings(added[0].at(0).asInteger()), "2011-03-03, S-2011-03-03, 30000, 30000");
    EXPECT_NE(log().find("The client of the same name found here (Client Code: " + std::to_string(here) +
                         ") stands for another client of the imported database: they are two people, and the imported "
                         "client is added as a new client. Imported Client Code: " + std::to_string(weak) + "."),
              std::string::npos)
        << log();
    EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  }
}

TEST_F(BestSourceClientTest, AWeakLinkAloneIsPutToTheOperatorWithBothSides) {
  sourceClient("", "3 C St", "2011-03-03", 30000);
  for (BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
    SCOPED_TRACE(answer == BoxAnswer::Yes ? "Yes" : "No");
    for (const char* table : {"Test", "CliAid", "Services", "Payments"}) office->execute(std::string("DELETE FROM ") + table);
    office->execute("DELETE FROM Client WHERE CliCode <> ?", {here});
    ScriptedMessageBoxes boxes;
    boxes.alwaysAnswer("Are they the same person?", answer);
    boxes.alwaysAnswer("Do you want to add them?", BoxAnswer::Yes);
    mergeThroughTheWindow();
    ASSERT_GE(boxes.count(), 1u);
    EXPECT_NE(boxes.texts().front().find("Ann Lee\n   in this office:\n      no number, born 1961/05/06, phone "
                                         "555-1111\n      4 D St\n   in the imported database:\n      no number, no "
                                         "birth date, phone 555-1111\n      3 C St"),
              std::string::npos)
        << boxes.texts().front();
    EXPECT_EQ(boxes.asked().front().style.buttons, BoxButtons::YesNoCancel);
    EXPECT_EQ(holdings(here), answer == BoxAnswer::Yes ? "2011-03-03, S-2011-03-03, 30000, 30000" : ", , 0, 0");
    EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), answer == BoxAnswer::Yes ? 1 : 2);
  }
}

// Several weak pairs: the person may answer for all at once, or, where the
// pairs differ, pair by pair, each shown with both sides.
TEST_F(BestSourceClientTest, WeakPairsThatDifferAreAnsweredPairByPair) {
  const auto bo = office->insert("Client", {{"CliName", "Bo"}, {"CliLastName", "Ek"}, {"CliPhone1", "555-2222"}});
  source->insert("Client", {{"CliName", "Bo"}, {"CliLastName", "Ek"}, {"CliPhone1", "555-2222"}, {"CliNo", "B-1"}});
  sourceClient("", "3 C St", "2011-03-03", 30000);
  boxes.thenAnswer(BoxAnswer::Yes).thenAnswer(BoxAnswer::No).thenAnswer(BoxAnswer::Yes);
  boxes.alwaysAnswer("Do you want to add them?", BoxAnswer::Yes);
  mergeThroughTheWindow();
  ASSERT_GE(boxes.count(), 3u);
  EXPECT_EQ(boxes.asked()[0].style.buttons, BoxButtons::YesNoCancel);
  EXPECT_NE(boxes.texts()[0].find("holds 2 clients that share no more than the name, address or phone"), std::string::npos);
  EXPECT_NE(boxes.texts()[0].find("\nYes: you are asked about each pair, one at a time.\nNo: you answer once for all of "
                                  "them, in the next box.\nCancel: nothing is imported."),
            std::string::npos)
      << boxes.texts()[0];
  EXPECT_EQ(boxes.texts()[1],
            "Pair 1 of 2. The imported client shares no more than the name, address or phone with the client of this "
            "office:\n\nBo Ek\n   in this office:\n      no number, no birth date, phone 555-2222\n      no address\n"
            "   in the imported database:\n      number B-1, no birth date, phone 555-2222\n      no address\n\nAre "
            "they the same person?\nYes: they are one person: its records are added to the client of this office "
            "('Add only the tests of client').\nNo: they are two people: it is added as a new client.\nCancel: nothing "
            "is imported.");
  EXPECT_EQ(boxes.texts()[2].rfind("Pair 2 of 2. ", 0), 0u);
  // Bo Ek was said to be another person; Ann Lee the same.
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client WHERE CliName = 'Bo'"), 2);
  EXPECT_EQ(holdings(here), "2011-03-03, S-2011-03-03, 30000, 30000");
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client WHERE CliCode = ? AND IFNULL(CliNo, '') = ''", {bo}), 1);
}


// Two imported John Smiths linked to the one here by the name alone: the
// list counts both, and each is asked about; an answer of No for the first
// leaves the client here to the second. Answered for all at once, Yes gives
// the client here to the first alone (the log says the second stands for
// it), No makes both new. Cancel, in any box, imports nothing. The client
// here taken keeps the imported one's number.
TEST_F(MergeAgainTest, EveryImportedClientLinkedByTheNameAloneIsAsked) {
  const auto here = office->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliAddress", "1 Birch Rd"}});
  const auto c006 = source->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", "C006"}});
  const auto c007 = source->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", "C007"}});
  for (const auto client : {c006, c007}) source->insert("Services", {{"CliCode", client}, {"SerCharge", 10000 * client}});
  source.reset();
  struct Case {
    std::vector<BoxAnswer> answers;  // the list, then pair by pair or all at once
    bool started;
    long long clients;
    std::int64_t taken;  // the imported client taken as the one here, or 0
    std::size_t refused;  // log lines: "you answered that they are not the same person"
    std::size_t standsFor;  // log lines: "stands for another client of the imported database"
  };
  const Case cases[] = {
      {{BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::Yes}, true, 2, c007, 1, 0},
      {{BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::No}, true, 3, 0, 2, 0},
      {{BoxAnswer::No, BoxAnswer::Yes}, true, 2, c006, 0, 1},
      {{BoxAnswer::No, BoxAnswer::No}, true, 3, 0, 2, 0},
      {{BoxAnswer::Cancel}, false, 1, 0, 0, 0},
      {{BoxAnswer::Yes, BoxAnswer::Cancel}, false, 1, 0, 0, 0},
      {{BoxAnswer::No, BoxAnswer::Cancel}, false, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.answers));
    office->execute("DELETE FROM Client WHERE CliCode <> ?", {here});
    office->execute("UPDATE Client SET CliNo = NULL");
    office->execute("DROP TABLE IF EXISTS ClientLinks");
    office->execute("DELETE FROM Services");
    std::filesystem::remove(home / "ImportOrvalisDB.txt");
    boxes.clear();
    for (BoxAnswer answer : c.answers) boxes.thenAnswer(answer);
    boxes.alwaysAnswer("Do you want to add them?", BoxAnswer::Yes);
    EXPECT_EQ(import::merge::confirmAdditionsToExisting(sourcePath, window.chosen), c.started);
    ASSERT_GE(boxes.count(), c.answers.size()) << boxes.texts().front();
    EXPECT_NE(boxes.texts().front().find("holds 2 clients that share no more than the name"), std::string::npos)
        << boxes.texts().front();
    if (c.started) import::merge::ImpOrvalis_DB(sourcePath);
    EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), c.clients);
    EXPECT_EQ(current("SELECT IFNULL(SUM(SerCharge), 0) FROM Services WHERE CliCode = ?", {here}), 10000 * c.taken);
    EXPECT_EQ(office->scalar("SELECT IFNULL(CliNo, '') FROM Client WHERE CliCode = ?", {here}).asText(),
              c.taken == c006 ? "C006" : c.taken == c007 ? "C007" : "");
    const std::string logged = c.started ? log() : std::string();
    EXPECT_EQ(occurrences(logged, "you answered that they are not the same person"), c.refused) << logged;
    EXPECT_EQ(occurrences(logged, "stands for another client of the imported database"), c.standsFor) << logged;
  }
  source = jet::Connection::openFile(sourcePath);
}

// An aid the office holds with no owner (merged with "Hearing Aid" alone
// chosen, or left by a client deleted here) is the aid of the same model
// and serial number that comes with its client, and becomes that client's:
// merged again in either order, the source's aid is one aid, with its
// repair once. The question before the run counts what it would add.
TEST_F(MergeAgainTest, AnAidHeldWithNoOwnerIsTheAidOfItsClient) {
  const auto model = source->insert("HearingAid", {{"AidModel", "ZX-1"}});
  const auto client = source->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", "7"}});
  const auto aid = source->insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", "S1"}});
  source->insert("AidRepair", {{"CliAidCode", aid}, {"RepComment", "new receiver"}, {"RepSentDate", "2006-02-01"}});
  const auto aids = [this] {
    std::vector<std::string> seen;
    for (const jet::Row& r : office->query("SELECT IFNULL((SELECT CliNo || IIF(CliDel, ' deleted', '') FROM Client c "
                                           "WHERE c.CliCode = CliAid.CliCode), 'none'), AidSerialNo, (SELECT COUNT(*) "
                                           "FROM AidRepair p WHERE p.CliAidCode = CliAid.CliAidCode) FROM CliAid ORDER BY "
                                           "CliAidCode"))
      seen.push_back("owner " + r.at(0).asText() + " " + r.at(1).asText() + " repairs " + r.at(2).asText());
    return seen;
  };
  const auto aidsOnly = [this](bool only) {
    window.chosen.allOfficeData = !only;
    window.chosen.officeRows = {false, only, false, false, false};
  };
  for (bool aidsFirst : {false, true}) {
    SCOPED_TRACE(aidsFirst ? "aids first" : "whole first");
    for (const char* table : {"AidRepair", "CliAid", "Client"}) office->execute(std::string("DELETE FROM ") + table);
    aidsOnly(aidsFirst);
    merge();
    aidsOnly(!aidsFirst);
    merge();
    EXPECT_EQ(aids(), std::vector<std::string>{"owner 7 S1 repairs 1"}) << log();
  }
  // Its client deleted here, the aid is held with no owner; the client's
  // source merged again brings the client anew, and the aid is its own.
  office->execute("UPDATE Client SET CliDel = 1");
  office->execute("UPDATE CliAid SET CliCode = NULL");
  office->execute("DELETE FROM AidRepair");
  aidsOnly(false);
  source.reset();
  boxes.clear();
  boxes.alwaysAnswer("Do you want to add them?", BoxAnswer::Yes);
  ASSERT_TRUE(import::merge::confirmAdditionsToExisting(sourcePath, window.chosen));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_NE(boxes.texts().front().find("1 hearing aid found here would receive 1 repair;"), std::string::npos)
      << boxes.texts().front();
  import::merge::ImpOrvalis_DB(sourcePath);
  source = jet::Connection::openFile(sourcePath);
  EXPECT_EQ(aids(), std::vector<std::string>{"owner 7 S1 repairs 1"}) << log();
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client WHERE CliDel = 1"), 1);
  EXPECT_NE(log().find("Existing - Hearing Aid Found: ZX-1: S1. It was held here with no owner, and is now its client's "
                       "(Client Code: " + std::to_string(current("SELECT MAX(CliCode) FROM Client")) + ")."),
            std::string::npos)
      << log();
}
}  // namespace
}  // namespace orvalis::testing

namespace orvalis::testing {
namespace {

// An office with John Smith C1 (born 1950), John Smith C6 (another street)
// and ZOÉ DUPRÉ C4 merges a source whose John Smith and zoé dupré have no
// number, birth date or address, each with an audiogram, a coupler test of
// an aid, a charge and a payment. Whatever the person answers (once for
// all where each may be one client here only, else pair by pair, or
// client by client under "Prompt what to do"), merging the same file again
// asks nothing more of the clients it settled, and adds no client, test,
// aid, charge or payment twice.
class RepeatedMergeTest : public MergeFixture {
 protected:
  std::int64_t c1 = 0, c4 = 0, c6 = 0;
  std::int64_t sourceJohn = 0, sourceZoe = 0;

  void SetUp() override {
    MergeFixture::SetUp();
    c1 = office->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliBirthDate", "1950-03-04"}});
    c4 = office->insert("Client", {{"CliName", "ZOÉ"}, {"CliLastName", "DUPRÉ"}});
    c6 = office->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliAddress", "6 Elm St"}});
    const auto model = source->insert("HearingAid", {{"AidModel", "ZX-1"}});
    int n = 0;
    for (const auto& [first, last] : {std::pair{"John", "Smith"}, std::pair{"zoé", "dupré"}}) {
      ++n;
      const auto client = source->insert("Client", {{"CliName", first}, {"CliLastName", last}});
      (n == 1 ? sourceJohn : sourceZoe) = client;
      source->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", "2011-0" + std::to_string(n) + "-01"}});
      const auto aid = source->insert("CliAid", {{"CliCode", client}, {"AidCode", model},
                                                 {"AidSerialNo", "S-" + std::to_string(n)}});
      sourceAidTest(client, aid, 4, {{"TstDate", "2011-0" + std::to_string(n) + "-02"}});
      const auto service = source->insert("Services", {{"CliCode", client}, {"SerCharge", 10000 * n}});
      source->insert("Payments", {{"CliCode", client}, {"serCode", service}, {"payAmount", 10000 * n}});
    }
  }

  // "clients, tests, aids, charges, payments" of the office.
  std::string counts() {
    std::string text;
    for (const char* table : {"Client", "Test", "CliAid", "Services", "Payments"})
      text += (text.empty() ? "" : ", ") + std::to_string(current(std::string("SELECT COUNT(*) FROM ") + table));
    return text;
  }
  // What an office client holds: "audiogram day, aid serial, charge, payment".
  std::string holdings(std::int64_t client) {
    const jet::Params p{jet::Value(static_cast<long long>(client))};
    return office->scalar("SELECT IFNULL(GROUP_CONCAT(TstDate), '') FROM Test WHERE CliCode = ? AND TstTypeNo = 1", p)
               .asText() +
           ", " + office->scalar("SELECT IFNULL(GROUP_CONCAT(AidSerialNo), '') FROM CliAid WHERE CliCode = ?", p).asText() +
           ", " + office->scalar("SELECT IFNULL(SUM(SerCharge), 0) FROM Services WHERE CliCode = ?", p).asText() + ", " +
           office->scalar("SELECT IFNULL(SUM(payAmount), 0) FROM Payments WHERE CliCode = ?", p).asText();
  }
  // The window's road, the person answering every box of the list: the
  // questions, then the run. The questions asked, but the one about what
  // the merge would add to clients here (answered Yes).
  std::vector<std::string> mergeAnswering(const std::vector<BoxAnswer>& answers,
                                          const std::vector<std::pair<const char*, BoxAnswer>>& always = {},
                                          const std::string& pictures = {}) {
    ScriptedMessageBoxes boxes;
    for (BoxAnswer answer : answers) boxes.thenAnswer(answer);
    for (const auto& [part, answer] : always) boxes.alwaysAnswer(part, answer);
    boxes.alwaysAnswer("Do you want to add them?", BoxAnswer::Yes);
    source.reset();
    if (import::merge::confirmAdditionsToExisting(sourcePath, window.chosen)) import::merge::ImpOrvalis_DB(sourcePath);
    source = jet::Connection::openFile(sourcePath);
    std::vector<std::string> asked;
    for (const std::string& text : boxes.texts())
      if (text.find("is completed!") == std::string::npos && text.find("Do you want to add them?") == std::string::npos)
        asked.push_back(text);
    // Each box as the program draws it, for a person to look at.
    if (!pictures.empty()) {
      qtApp();
      for (std::size_t i = 0; i < boxes.count(); ++i)
        saveBoxPicture(boxes.asked()[i], artefactFolder("merge") / (pictures + "-" + std::to_string(i + 1) + ".png"));
    }
    return asked;
  }
};

TEST_F(RepeatedMergeTest, PairByPairWhereAnImportedClientMayBeEitherOfTwo) {
  // John Smith may be C1 or C6: no answer serves for all; the pairs come
  // one at a time, C1 before C6 (neither equal to him, the lower code).
  const auto asked = mergeAnswering({BoxAnswer::OK, BoxAnswer::No, BoxAnswer::No, BoxAnswer::No}, {}, "pair-by-pair");
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_NE(asked[0].find("so you are asked about each pair in turn, one at a time.\nOK: the first pair is shown."),
            std::string::npos)
      << asked[0];
  EXPECT_EQ(asked[0].find("once for all"), std::string::npos) << asked[0];
  EXPECT_NE(asked[1].find("Pair 1 of 3. "), std::string::npos) << asked[1];
  EXPECT_NE(asked[1].find("in this office:\n      no number, born 1950/03/04\n      no address\n   in the imported "
                          "database:\n      no number, no birth date\n      no address"),
            std::string::npos)
      << asked[1];
  EXPECT_NE(asked[2].find("in this office:\n      no number, no birth date\n      6 Elm St"), std::string::npos) << asked[2];
  EXPECT_NE(asked[3].find("zoé dupré\n   in this office:"), std::string::npos) << asked[3];
  const std::string added = counts();
  EXPECT_EQ(added, "5, 4, 2, 2, 2");  // two new clients, with all they hold
  for (std::int64_t here : {c1, c4, c6}) EXPECT_EQ(holdings(here), ", , 0, 0");

  // Merged again: the two it added hold the imported clients' records, and
  // are them; nothing is asked and nothing added.
  EXPECT_EQ(mergeAnswering({}), std::vector<std::string>{}) << counts();
  EXPECT_EQ(counts(), added);
  EXPECT_EQ(counters()[import::merge::kExistingClients], 2);
}

TEST_F(RepeatedMergeTest, OnceForAllWhereEachMayBeOneClientHere) {
  office->execute("DELETE FROM Client WHERE CliCode = ?", {c6});
  for (BoxAnswer forAll : {BoxAnswer::No, BoxAnswer::Yes}) {
    SCOPED_TRACE(forAll == BoxAnswer::Yes ? "all the same persons" : "all other persons");
    office->execute("DELETE FROM Client WHERE CliCode NOT IN (?, ?)", {c1, c4});
    for (const char* table : {"Test", "CliAid", "Services", "Payments", "HitTest", "HitPm1", "CurveParam", "CurveData"})
      office->execute(std::string("DELETE FROM ") + table);
    const auto asked = mergeAnswering({BoxAnswer::No, forAll}, {}, forAll == BoxAnswer::Yes ? "once-for-all-yes" : "once-for-all-no");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("No: you answer once for all of them, in the next box."), std::string::npos) << asked[0];
    EXPECT_EQ(asked[1].rfind("Are all 2 pairs the same persons?", 0), 0u) << asked[1];
    const std::string added = counts();
    EXPECT_EQ(added, forAll == BoxAnswer::Yes ? "2, 4, 2, 2, 2" : "4, 4, 2, 2, 2");
    EXPECT_EQ(holdings(c1), forAll == BoxAnswer::Yes ? "2011-01-01, S-1, 10000, 10000" : ", , 0, 0");
    EXPECT_EQ(holdings(c4), forAll == BoxAnswer::Yes ? "2011-02-01, S-2, 20000, 20000" : ", , 0, 0");

    EXPECT_EQ(mergeAnswering({}), std::vector<std::string>{}) << counts();
    EXPECT_EQ(counts(), added);
  }
}

// "Prompt what to do" shows each client here John Smith may be: Yes to C1
// shows C6 next, and Yes to the last adds a new client. Merged again, the
// client it added is offered first, and taking it adds nothing twice.
TEST_F(RepeatedMergeTest, PromptWhatToDoWalksEveryCandidate) {
  window.chosen.policyOption = 3;
  const auto asked = mergeAnswering({BoxAnswer::Yes, BoxAnswer::Yes, BoxAnswer::Yes}, {}, "prompt-walks-candidates");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_NE(asked[0].find("no number, born 1950/03/04"), std::string::npos) << asked[0];
  EXPECT_NE(asked[0].find("It is client 1 of 2 of this office that may be this one: 'YES' shows the next of them"),
            std::string::npos)
      << asked[0];
  EXPECT_NE(asked[1].find("6 Elm St"), std::string::npos) << asked[1];
  EXPECT_NE(asked[1].find("It is the last of the 2 clients of this office that may be this one: 'YES' adds a new "
                          "client."),
            std::string::npos)
      << asked[1];
  EXPECT_NE(asked[2].find("zoé dupré\n   in this office:"), std::string::npos) << asked[2];
  const std::string added = counts();
  EXPECT_EQ(added, "5, 4, 2, 2, 2");
  const std::int64_t john = current("SELECT MAX(CliCode) FROM Client WHERE CliName = 'John'");

  // Again: the copy is offered first, without a weak link's words, and No
  // ("Add only the tests of client") brings nothing it holds.
  const auto again = mergeAnswering({BoxAnswer::No, BoxAnswer::No});
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].find("no more than the name"), std::string::npos) << again[0];
  EXPECT_EQ(counts(), added);
  EXPECT_EQ(holdings(john), "2011-01-01, S-1, 10000, 10000");
}

// Two branches merged into one office, each holding its one aid under the
// key 1 and its one repair under the key 1: the second branch's aid and
// repair are its own, added beside the first's, never taken for the
// first's changed, and nothing is asked. Merged again, each is found by
// its own link: still nothing asked, nothing added.
TEST_F(MergeAgainTest, AnotherBranchsAidOfAKeyAlikeIsItsOwn) {
  const auto branch = [&](const std::string& path, const char* first, const char* number, const char* serial,
                          const char* comment) {
    db::createTemplateDatabase(path);
    auto db = jet::Connection::openFile(path);
    const auto model = db->insert("HearingAid", {{"AidModel", "Vita 3"}});
    const auto client = db->insert("Client", {{"CliName", first}, {"CliLastName", "Lund"}, {"CliNo", number}});
    const auto aid = db->insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", serial}});
    db->insert("AidRepair", {{"CliAidCode", aid}, {"RepSentDate", "2020-02-01"}, {"RepComment", comment}});
  };
  const std::string second = (home / "Second.mdb").string();
  source.reset();
  std::filesystem::remove(sourcePath);
  branch(sourcePath, "Eva", "51", "EL-3", "whistles");
  branch(second, "Bo", "61", "BL-9", "dead");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    for (const std::string& path : {sourcePath, second}) {
      import::merge::ImpOrvalis_DB(path);
      EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
    }
    for (const std::string& text : boxes.texts())  // each run's closing box, no question
      EXPECT_NE(text.find("is completed!"), std::string::npos) << text;
    EXPECT_EQ(current("SELECT COUNT(*) FROM CliAid"), 2);
    EXPECT_EQ(current("SELECT COUNT(*) FROM AidRepair"), 2);
    EXPECT_EQ(current("SELECT COUNT(*) FROM CliAid a JOIN Client c ON c.CliCode = a.CliCode WHERE c.CliName = 'Eva' "
                      "AND a.AidSerialNo = 'EL-3'"),
              1);
    EXPECT_EQ(current("SELECT COUNT(*) FROM AidRepair r JOIN CliAid a ON a.CliAidCode = r.CliAidCode WHERE "
                      "a.AidSerialNo = 'BL-9' AND r.RepComment = 'dead'"),
              1);
  }
  source = jet::Connection::openFile(sourcePath);
}

}  // namespace
}  // namespace orvalis::testing
