// Sources whose records crowd a few days, merged as a source of spread
// days is: the audiograms of many clients on one day and time (several
// alike in every value), an older office's audiograms on two days with no
// time (two alike on one day of one client among them), and the coupler
// tests of many aids on one day. Merged, merged again, and killed half-way
// and run again, the office holds each record once, as one whole run
// leaves it. The step before a run, cancelled while it works, writes
// nothing and asks nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MergeFixture.h"
#include "import/merge/ExistingRecords.h"
#include "jet/Transaction.h"
#include "support/SliceByUnitClock.h"

namespace orvalis::testing {
namespace {

using import::merge::mergeImport;

class CrowdedDaysTest : public MergeFixture, public ::testing::WithParamInterface<bool> {
 protected:
  // The source, its records on a few days (`crowded`) or each on a day of
  // its own.
  void writeSource(bool crowded) {
    jet::Transaction whole(*source);
    const auto model = source->insert("HearingAid", {{"AidModel", "ZX-1"}});
    int day = 0;
    const auto dayOf = [&](const char* crowdedDay) {
      char spread[11];
      std::snprintf(spread, sizeof spread, "2001-%02d-%02d", 1 + day / 28 % 12, 1 + day % 28);
      ++day;
      return std::string(crowded ? crowdedDay : spread);
    };
    for (int c = 1; c <= 24; ++c) {
      const auto client = source->insert("Client", {{"CliName", "First" + std::to_string(c)},
                                                    {"CliLastName", "Last"}, {"CliNo", std::to_string(c)}});
      // One day and time for all; every third client's audiogram alike.
      const int audiograms = c == 5 ? 2 : 1;
      for (int a = 0; a < audiograms; ++a)
        audiogram(client, dayOf("2009-05-01"), crowded ? jet::Value("10:00:00") : jet::Value("09:15:00"), c % 3);
      const auto aid = source->insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", "S" + std::to_string(c)}});
      sourceAidTest(client, aid, 3, {{"TstDate", dayOf("2006-01-02")}});
    }
    // An older office's: four audiograms each on two days, no time, two
    // alike on one day.
    for (int c = 25; c <= 36; ++c) {
      const auto client = source->insert("Client", {{"CliName", "First" + std::to_string(c)},
                                                    {"CliLastName", "Older"}, {"CliNo", std::to_string(c)}});
      for (int a = 0; a < 4; ++a)
        audiogram(client, dayOf(a % 2 ? "2003-04-04" : "2003-03-03"), jet::Value(), a < 2 ? 0 : a);
    }
    whole.commit();
  }

  void audiogram(std::int64_t client, const std::string& date, const jet::Value& time, int levels) {
    const auto test = source->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", date}, {"TstTime", time}});
    const auto audio = source->insert("AudioTest", {{"TstCode", test}, {"AudCommentR", "right"}});
    source->insert("AudioParam", {{"AudCode", audio}, {"AudLineNo", 1}, {"AudSRTHtl", 30 + levels}});
    const auto curve = source->insert("CurveParam", {{"TstCode", test}, {"CurType", 30}});
    for (int f : {500, 1000, 2000})
      source->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", f}, {"CurDatYVal", 20 + 5 * levels}});
  }

  // Every test an office holds, as its client (or its aid) and its values
  // make it: one line each, sorted.
  std::vector<std::string> tests(jet::Connection& db) {
    std::vector<std::string> lines;
    for (const jet::Row& row : db.query(
             "SELECT IFNULL((SELECT CliNo FROM Client c WHERE c.CliCode = t.CliCode), '-') || ' ' || IFNULL((SELECT "
             "AidSerialNo FROM CliAid a WHERE a.CliAidCode = t.CliAidCode), '-') || ' ' || t.TstTypeNo || ' ' || "
             "IFNULL(t.TstDate, '-') || ' ' || IFNULL(t.TstTime, '-') || ' ' || IFNULL((SELECT group_concat(d.CurDatXVal "
             "|| ':' || d.CurDatYVal, ',') FROM CurveParam p JOIN CurveData d USING (CurCode) WHERE p.TstCode = "
             "t.TstCode), '') || ' ' || IFNULL((SELECT group_concat(ap.AudSRTHtl) FROM AudioTest au JOIN AudioParam ap "
             "USING (AudCode) WHERE au.TstCode = t.TstCode), '') FROM Test t WHERE t.TstDel = 0"))
      lines.push_back(row.at(0).asText());
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

TEST_P(CrowdedDaysTest, EveryRecordIsHeldOnceMergedAgainOrRunAgainAfterAKill) {
  writeSource(GetParam());
  const std::vector<std::string> sourceTests = tests(*source);
  ASSERT_EQ(sourceTests.size(), 25u + 24u + 48u);
  source.reset();

  merge();
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  EXPECT_EQ(tests(*office), sourceTests);
  // Merged again: the question finds nothing to add, the run adds nothing.
  boxes.clear();
  EXPECT_TRUE(import::merge::confirmAdditionsToExisting(sourcePath, window.chosen));
  EXPECT_EQ(boxes.count(), 0u) << boxes.texts().front();
  merge();
  EXPECT_EQ(counters()[import::merge::kAudioTests] + counters()[import::merge::kAidTests], 0) << log();
  EXPECT_EQ(tests(*office), sourceTests);

  // Killed after its sixth commit, and run again.
  const std::string killed = (home / "Killed.mdb").string();
  db::createTemplateDatabase(killed);
  source.reset();
  const pid_t child = ::fork();
  if (child == 0) {
    static int commits = 0;
    struct KillingWindow : RecordingMergeWindow {
      void processEvents() override {
        if (mergeImport().office)
          sqlite3_wal_hook(mergeImport().office->database().getHandle(), [](void*, sqlite3*, const char*, int) {
            if (++commits == 6) ::kill(::getpid(), SIGKILL);
            return SQLITE_OK;
          }, nullptr);
      }
    } killing;
    shellState().currentDatabasePath = killed;
    mergeImport().window = &killing;
    import::merge::ImpOrvalis_DB(sourcePath);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  shellState().currentDatabasePath = killed;
  auto again = jet::ConnectionRegistry::shared(killed);
  ASSERT_LT(tests(*again).size(), sourceTests.size());
  boxes.clear();
  EXPECT_TRUE(import::merge::confirmAdditionsToExisting(sourcePath, window.chosen));
  import::merge::ImpOrvalis_DB(sourcePath);
  EXPECT_EQ(counters()[import::merge::kErrors], 0) << log();
  EXPECT_EQ(tests(*again), sourceTests);
  source = jet::Connection::openFile(sourcePath);
}

INSTANTIATE_TEST_SUITE_P(Days, CrowdedDaysTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Crowded") : std::string("Spread");
                         });

// The office holds the source's clients already; the step before the run,
// cancelled at its third look, ends the merge before any question: nothing
// is asked and nothing written.
TEST_F(CrowdedDaysTest, TheStepBeforeARunCancelledWritesNothing) {
  writeSource(true);
  source.reset();
  merge();
  office->execute("DELETE FROM Test");
  const auto before = tests(*office);
  const long long clients = current("SELECT COUNT(*) FROM Client");
  struct CancellingWindow : RecordingMergeWindow {
    int shown = 0, ended = 0;
    bool showStepProgress(const std::string&, std::size_t, std::size_t) override { return ++shown < 3; }
    void endStepProgress() override { ++ended; }
  } cancelling;
  mergeImport().window = &cancelling;
  // A tenth of a second between any two looks at the clock: the window is
  // told of each client looked at.
  SliceByUnitClock clock;
  Clock* const before_ = setClock(&clock);
  boxes.clear();
  EXPECT_FALSE(import::merge::confirmAdditionsToExisting(sourcePath, cancelling.chosen));
  setClock(before_);
  EXPECT_EQ(cancelling.shown, 3);
  EXPECT_EQ(cancelling.ended, 1);
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_TRUE(mergeImport().weakLinkAnswers.empty());
  EXPECT_EQ(tests(*office), before);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), clients);
  source = jet::Connection::openFile(sourcePath);
}

}  // namespace
}  // namespace orvalis::testing
