// The older-program import killed while it runs: a child process runs the
// import and is killed (SIGKILL) at chosen moments (inside a unit, between
// units, as a commit of the office file begins, right after one) and at
// random moments from outside. Whatever the moment, the office file is
// whole, every client and aid it holds came with all its tests, and the log
// names no row the file lacks; the log may lack the units of the one slice
// whose commit the kill came right after, never name one that is not
// stored.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <string_view>
#include <algorithm>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include "OldFolderFixture.h"
#include "LogEntries.h"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;
using import::orvadosImport;

// Small enough for the sanitizer build to run every kill below in a minute
// or so: each moment is chosen relative to the run, so a larger folder
// only makes each run longer.
constexpr int kClients = 8;
constexpr int kAids = 16;
constexpr int kTestsPerAid = 2;

// Where a child run kills itself: at the n-th progress text, the n-th pass
// between units, as the n-th commit of the office file begins (all of a
// slice's work done, none of it in the file) or right after the n-th commit
// (the slice's rows in the file, the run not yet gone on).
// `groupMs` is how long the window lets the run go without a turn: 0 gives
// a commit per unit, more gives several units to a commit.
struct KillAt {
  int title = -1, pass = -1, commit = -1;
  std::int64_t groupMs = 0;
  int beforeCommit = -1;
};

int commitsSeen = 0;
int killAtCommit = -1;
int commitsBegun = 0;
int killAtCommitBegun = -1;

int killAfterCommit(void*, sqlite3*, const char*, int) {
  if (++commitsSeen == killAtCommit) ::kill(::getpid(), SIGKILL);
  return SQLITE_OK;
}

int killAsCommitBegins(unsigned, void*, void*, void* sql) {
  if (std::string_view(static_cast<const char*>(sql)) == "COMMIT" && ++commitsBegun == killAtCommitBegun)
    ::kill(::getpid(), SIGKILL);
  return 0;
}

class KillingWindow : public import::ImportWindowPort {
 public:
  explicit KillingWindow(KillAt at) : at_(at) {
    killAtCommit = at.commit;
    killAtCommitBegun = at.beforeCommit;
  }
  void showImportCounts(const std::array<int, 8>&) override {}
  void setImportTitle(const std::string&) override {
    if (++titles_ == at_.title) ::kill(::getpid(), SIGKILL);
  }
  void showRunning(bool) override {}
  void setBusyPointer(bool) override {}
  void processEvents() override {
    if (++passes_ == at_.pass) ::kill(::getpid(), SIGKILL);
    // SQLite calls this hook once a commit is in the write-ahead log. Set at
    // every pass, as the run's own settings replace it when they start.
    if (at_.commit > 0 && orvadosImport().office)
      sqlite3_wal_hook(orvadosImport().office->database().getHandle(), killAfterCommit, nullptr);
    if (at_.beforeCommit > 0 && orvadosImport().office)
      sqlite3_trace_v2(orvadosImport().office->database().getHandle(), SQLITE_TRACE_STMT, killAsCommitBegins, nullptr);
  }
  int chosenPolicyOption() override { return 0; }
  std::int64_t msBetweenInput() const override { return at_.groupMs; }

 private:
  KillAt at_;
  int titles_ = 0, passes_ = 0;
};

class OrvadosImportKillTest : public OldFolderFixture {
 protected:
  void writeOldFolder() { writeOldFolderOfWholeUnits(old, kClients, kAids, kTestsPerAid); }

  // Runs the import in a child process on a new office file; the child kills
  // itself at the given moment, or the parent kills it after `delay` (when
  // not negative). Returns the office file and whether the child was killed.
  std::pair<std::string, bool> runChild(KillAt at, std::chrono::microseconds delay) {
    const std::string file = (home / ("Killed" + std::to_string(runs_++) + ".mdb")).string();
    // Each run on a copy of one new office file: made anew, each would wait
    // for the disk many times over.
    if (emptyOffice_.empty()) {
      emptyOffice_ = (home / "Empty.mdb").string();
      db::createTemplateDatabase(emptyOffice_);
    }
    fs::copy_file(emptyOffice_, file);
    fs::remove(home / "ImportOrvadosDB.txt");
    const pid_t child = ::fork();
    if (child == 0) {
      KillingWindow killing(at);
      shellState().currentDatabasePath = file;
      orvadosImport().window = &killing;
      import::ImportOrvadosDatabase(source());
      ::_exit(0);
    }
    if (delay.count() >= 0) {
      // A moment chosen at random from outside: what the child is doing then
      // is whatever it is doing; the checks hold for every moment alike.
      ::usleep(static_cast<useconds_t>(delay.count()));
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return {file, WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL};
  }

  // What the log names agrees with what the office file holds.
  void expectLogAndOfficeAgree(const std::string& file) {
    const std::string text = log();
    auto db = jet::Connection::openFile(file);
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").asText(), "ok");

    // Clients, then aids, in the order they were stored: the log names the
    // first of them, in that order; those it does not name were committed
    // right before the kill came, and come after all it names.
    std::vector<std::string> stored;
    for (const auto& row : db->query("SELECT CliName, CliLastName FROM Client ORDER BY CliCode"))
      stored.push_back(row.at(0).asText() + " " + row.at(1).asText());
    std::vector<std::string> clientNames;
    for (const auto& entry : named(text, " New Client added. First Name: '", "' and Client No:"))
      clientNames.push_back(entry.substr(0, entry.find('\'')) + " " + entry.substr(entry.rfind('\'') + 1));
    const auto loggedAids = named(text, "Added - New Hearing Aid: ", ".\r\n");
    std::vector<std::string> storedAids;
    for (const auto& row : db->query("SELECT h.AidModel, c.AidSerialNo FROM CliAid c JOIN HearingAid h USING (AidCode) "
                                     "ORDER BY c.CliAidCode"))
      storedAids.push_back(row.at(0).asText() + ": " + row.at(1).asText());
    // How many of the stored units the log names, all of them first.
    const auto expectLoggedFirst = [](const std::vector<std::string>& logged, const std::vector<std::string>& held,
                                      const char* what) {
      EXPECT_LE(logged.size(), held.size()) << what << "s logged that are not stored";
      const std::size_t named = std::min(logged.size(), held.size());
      for (std::size_t i = 0; i < named; ++i) EXPECT_EQ(logged[i], held[i]) << what << " " << i;
      return named;
    };
    const std::size_t clientsNamed = expectLoggedFirst(clientNames, stored, "client");
    const std::size_t aidsNamed = expectLoggedFirst(loggedAids, storedAids, "aid");
    if (clientsNamed < stored.size()) {
      EXPECT_TRUE(storedAids.empty()) << "aids stored while clients stored before them are not logged";
    }

    // Tests: each stored client and aid came whole, and the log names each
    // of its tests unless the log does not name the unit yet; it names no
    // test the file lacks.
    std::map<long long, long long> audiogramsLogged, curveTestsLogged;
    for (const auto& code : named(text, "Added - Audiometric Test: Client Code: ", "\r\n")) ++audiogramsLogged[std::stoll(code)];
    for (const auto& code : named(text, "Added - Single/Multi Curve Test: Aid Code: ", "\r\n")) ++curveTestsLogged[std::stoll(code)];
    std::size_t place = 0;
    for (const auto& row : db->query("SELECT c.CliCode, (SELECT COUNT(*) FROM Test t WHERE t.CliCode = c.CliCode), "
                                     "(SELECT COUNT(*) FROM CurveParam p JOIN Test t USING (TstCode) "
                                     "WHERE t.CliCode = c.CliCode) FROM Client c ORDER BY c.CliCode")) {
      EXPECT_EQ(row.at(1).asInteger(), 1) << "client " << row.at(0).asInteger();
      EXPECT_EQ(row.at(2).asInteger(), 3) << "client " << row.at(0).asInteger();
      EXPECT_EQ(audiogramsLogged[row.at(0).asInteger()], place++ < clientsNamed ? 1 : 0) << "client " << row.at(0).asInteger();
    }
    place = 0;
    for (const auto& row : db->query("SELECT a.CliAidCode, a.CliCode IS NOT NULL, "
                                     "(SELECT COUNT(*) FROM Test t WHERE t.CliAidCode = a.CliAidCode), "
                                     "(SELECT COUNT(*) FROM CurveData d JOIN CurveParam p USING (CurCode) JOIN Test t "
                                     "USING (TstCode) WHERE t.CliAidCode = a.CliAidCode) FROM CliAid a "
                                     "ORDER BY a.CliAidCode")) {
      const long long aid = row.at(0).asInteger();
      EXPECT_EQ(row.at(1).asInteger(), 1) << "aid " << aid << " has no owner";
      EXPECT_EQ(row.at(2).asInteger(), kTestsPerAid) << "aid " << aid;
      EXPECT_EQ(row.at(3).asInteger(), kTestsPerAid * 2 * 64) << "aid " << aid;
      EXPECT_EQ(curveTestsLogged[aid], place++ < aidsNamed ? kTestsPerAid : 0) << "aid " << aid;
    }
    for (const auto& [code, n] : audiogramsLogged)
      EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Client WHERE CliCode = ?", {code}).asInteger(), 1)
          << n << " audiograms logged for client " << code << ", which is not stored";
    for (const auto& [code, n] : curveTestsLogged)
      EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CliAid WHERE CliAidCode = ?", {code}).asInteger(), 1)
          << n << " tests logged for aid " << code << ", which is not stored";
  }

  int runs_ = 0;
  std::string emptyOffice_;
};

// With a commit for each unit and with several units to a commit, each a
// test of its own: both in one ran for minutes on a busy machine under the
// sanitizers.
class OrvadosImportKilled : public OrvadosImportKillTest, public ::testing::WithParamInterface<std::int64_t> {};

TEST_P(OrvadosImportKilled, TheLogAndTheOfficeFileAgreeWhereverTheRunIsKilled) {
  writeOldFolder();
  office.reset();

  // A whole run, for reference and to time the random moments by.
  const auto started = std::chrono::steady_clock::now();
  const auto [whole, killedWhole] = runChild({}, std::chrono::microseconds(-1));
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  ASSERT_FALSE(killedWhole);
  {
    auto db = jet::Connection::openFile(whole);
    ASSERT_EQ(db->scalar("SELECT COUNT(*) FROM Client").asInteger(), kClients);
    ASSERT_EQ(db->scalar("SELECT COUNT(*) FROM CliAid").asInteger(), kAids);
  }
  expectLogAndOfficeAgree(whole);
  EXPECT_NE(log().find("Finish - Import Operation is Finished."), std::string::npos);

  // Chosen moments: the n-th progress text (inside a client, an aid or one
  // of its tests), the n-th pass between units, as the n-th commit begins
  // (a log written before its commit would name the slice already) and
  // right after it, spread over the run; then random moments from outside
  // over the length of a whole run.
  const int titles = 3 + kClients + kAids * (2 + kTestsPerAid);
  std::mt19937 random(2024);
  std::uniform_int_distribution<long long> moment(0, took.count());
  const auto killedAt = [&](KillAt at, std::chrono::microseconds delay) {
    const auto [file, killed] = runChild(at, delay);
    if (delay.count() < 0) {
      EXPECT_TRUE(killed);
    }
    expectLogAndOfficeAgree(file);
  };
  {
    const std::int64_t groupMs = GetParam();
    const std::chrono::microseconds chosen(-1);
    for (int n : {1, titles / 3, 2 * titles / 3, titles - 5}) {
      SCOPED_TRACE("killed at progress text " + std::to_string(n));
      killedAt({n, -1, -1, groupMs}, chosen);
    }
    // With several units to a commit, a run has only a few turns and commits.
    const std::vector<int> passes = groupMs ? std::vector<int>{1, 3} : std::vector<int>{1, 3, kClients + 2, kClients + kAids - 1};
    const std::vector<int> commits = groupMs ? std::vector<int>{1, 2} : std::vector<int>{1, kClients, kClients + 1, kClients + kAids - 2};
    for (int n : passes) {
      SCOPED_TRACE("killed at pass " + std::to_string(n));
      killedAt({-1, n, -1, groupMs}, chosen);
    }
    for (int n : commits) {
      {
        SCOPED_TRACE("killed as commit " + std::to_string(n) + " begins");
        killedAt({-1, -1, -1, groupMs, n}, chosen);
      }
      SCOPED_TRACE("killed right after commit " + std::to_string(n));
      killedAt({-1, -1, n, groupMs}, chosen);
    }
    for (int i = 0; i < 4; ++i) {
      const std::chrono::microseconds delay(moment(random));
      SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " microseconds");
      killedAt({-1, -1, -1, groupMs}, delay);
    }
  }
}

// The window's turns: after every unit (a commit each), and every 15 ms
// (several units to a commit).
INSTANTIATE_TEST_SUITE_P(WindowTurns, OrvadosImportKilled, ::testing::Values(std::int64_t{0}, std::int64_t{15}),
                         [](const ::testing::TestParamInfo<std::int64_t>& info) {
                           return info.param ? "Every" + std::to_string(info.param) + "Ms" : std::string("EveryUnit");
                         });

}  // namespace
}  // namespace orvalis::testing
