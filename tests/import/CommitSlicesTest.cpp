// The units of a long import in slices: each slice one commit, the turn
// between slices only, a unit that fails taken back alone, and a slice whose
// commit fails taken back whole, every unit of it reported (one error, the
// commit's) and its effects on the run's own state undone, the latest first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "import/common/CommitSlices.h"
#include "import/common/ImportLog.h"
#include "import/common/ImportReporting.h"
#include "jet/Connection.h"
#include "jet/FastCommits.h"
#include "jet/Transaction.h"
#include "shell/Clock.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

class CommitSlicesTest : public ::testing::Test {
 protected:
  // The run's log, as the import's own: what it is told of units lost.
  struct Log : import::ImportErrorLog {
    std::vector<std::string>* lost;
    int errors = 0;
    void write(const std::string& text) override { lost->push_back(text); }
    void countError() override { ++errors; }
    void stopRun() override {}
  };

  void SetUp() override {
    log_.lost = &lost_;
    import::setRunningImportLog(&log_);
    previous_ = setClock(&clock_);
    db_ = jet::Connection::createFile((folder_ / "office.mdb").string());
    // A row whose owner is missing when its slice commits makes the commit
    // fail, as a full disk would.
    db_->executeScript(
        "PRAGMA foreign_keys = ON;"
        "CREATE TABLE Owner (Code INTEGER PRIMARY KEY);"
        "CREATE TABLE Unit (Code INTEGER PRIMARY KEY, Name TEXT,"
        " Owner INTEGER REFERENCES Owner (Code) DEFERRABLE INITIALLY DEFERRED);"
        "INSERT INTO Owner VALUES (1);");
  }
  void TearDown() override {
    setClock(previous_);
    import::setRunningImportLog(nullptr);
  }

  import::SliceRun run(std::int64_t sliceMs) {
    import::SliceRun r;
    r.sliceMs = [sliceMs] { return sliceMs; };
    r.windowTurn = [this] {
      turns_.push_back(db_->scalar("SELECT COUNT(*) FROM Unit").asInteger());
      EXPECT_FALSE(db_->inTransaction()) << "the window's turn inside a slice";
    };
    return r;
  }
  // One unit: a row of `owner`, 30 ms of work; `fails` makes the unit itself fail.
  void unit(import::CommitSlices& slices, const std::string& name, int owner, bool fails = false) {
    slices.betweenUnits();
    try {
      slices.beginUnit();
      jet::Transaction one(*db_);
      db_->execute("INSERT INTO Unit (Name, Owner) VALUES (?, ?)", {jet::Value(name), jet::Value(owner)});
      clock_.advance(std::chrono::milliseconds(30));
      if (fails) throw std::runtime_error("the unit fails");
      one.commit();
      ++counted_;
      slices.unitDone(name, [this, name] {
        --counted_;
        undone_.push_back(name);
      });
    } catch (const std::exception&) {
    }
  }
  std::string stored() {
    std::string names;
    for (const auto& row : db_->query("SELECT Name FROM Unit ORDER BY Code")) names += row.at(0).asText() + " ";
    return names;
  }

  TempProgramFolder folder_;
  ManualClock clock_;
  Clock* previous_ = nullptr;
  std::shared_ptr<jet::Connection> db_;
  std::vector<long long> turns_;
  std::vector<std::string> lost_, undone_;
  Log log_;
  int counted_ = 0;
};

TEST_F(CommitSlicesTest, EachUnitAloneWhenTheWindowWantsATurnBetweenEveryTwo) {
  {
    import::CommitSlices slices(*db_, run(0));
    unit(slices, "a", 1);
    unit(slices, "b", 1, true);
    unit(slices, "c", 1);
  }
  EXPECT_EQ(stored(), "a c ");
  EXPECT_EQ(turns_, (std::vector<long long>{0, 1, 1}));  // a turn before every unit, each after a commit
}

TEST_F(CommitSlicesTest, SlicesAsLongAsTheRunMayGoWithoutATurn) {
  {
    import::CommitSlices slices(*db_, run(100));
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) unit(slices, name, 1);
  }
  EXPECT_EQ(stored(), "a b c d e f ");
  // 30 ms a unit: four units to the first slice, the rest to the last.
  EXPECT_EQ(turns_, (std::vector<long long>{0, 4}));
  EXPECT_TRUE(lost_.empty());
}

TEST_F(CommitSlicesTest, ASliceWhoseCommitFailsIsTakenBackWholeAndReported) {
  // The log's entries held for the slice go before its units are reported.
  int dropped = 0;
  import::SliceRun sliced = run(100);
  sliced.afterRollback = [&] {
    ++dropped;
    EXPECT_TRUE(lost_.empty());
  };
  {
    import::CommitSlices slices(*db_, sliced);
    unit(slices, "a", 1);
    unit(slices, "b", 2);  // no owner 2: the slice cannot commit
    unit(slices, "c", 1);
    unit(slices, "d", 1);
    unit(slices, "e", 1);  // the next slice
  }
  EXPECT_EQ(stored(), "e ");
  // One error, the commit's, named with the first unit; the others were
  // rolled back with it.
  ASSERT_EQ(lost_.size(), 4u);
  for (std::size_t i = 0; i < lost_.size(); ++i) {
    const std::string ending = ". " + std::string(1, static_cast<char>('a' + i)) + " was rolled back and is not imported.";
    EXPECT_TRUE(lost_[i].starts_with(i == 0 ? "Error No: " : "The same error as above. ") && lost_[i].ends_with(ending))
        << lost_[i];
  }
  EXPECT_EQ(log_.errors, 1);
  EXPECT_EQ(undone_, (std::vector<std::string>{"d", "c", "b", "a"}));
  EXPECT_EQ(counted_, 1);
  EXPECT_EQ(dropped, 1);
}

// The log's disk with no room for a slice's entries: the slice is taken
// back whole as a failed commit is, one error, and the run stops on its
// log, which names every unit the office holds. A log write refused after
// a slice committed all the same names the first and the last unit of it,
// which the log lacks.
TEST_F(CommitSlicesTest, ASliceItsLogHasNoRoomForIsTakenBackAndOneTheLogLacksIsNamed) {
  const import::ImportError noRoom{3026, "The log file 'run.txt' could not be written: the disk is full", true};
  int reservations = 0;
  import::SliceRun sliced = run(100);
  sliced.logRoom = [&]() -> std::optional<import::ImportError> {
    if (++reservations == 2) return noRoom;
    return std::nullopt;
  };
  {
    import::CommitSlices slices(*db_, sliced);
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) unit(slices, name, 1);
  }
  EXPECT_EQ(stored(), "a b c d ");
  EXPECT_EQ(undone_, (std::vector<std::string>{"f", "e"}));
  ASSERT_EQ(lost_.size(), 2u);
  EXPECT_EQ(lost_[0], "Error No: 3026. The log file 'run.txt' could not be written: the disk is full. e was rolled back "
                      "and is not imported.");
  EXPECT_EQ(lost_[1], "The same error as above. f was rolled back and is not imported.");
  EXPECT_EQ(log_.errors, 1);
  ASSERT_TRUE(log_.refusal());
  EXPECT_TRUE(log_.refusal()->log && log_.refusal()->logWhole);
  EXPECT_EQ(import::refusalText(*log_.refusal(), "4 clients", "run.txt", 0).find("lacks"), std::string::npos);

  // Committed, then its entries refused.
  Log after;
  after.lost = &lost_;
  import::setRunningImportLog(&after);
  import::SliceRun refusedAfter = run(100);
  // The log's write after the slice's commit is refused (not after a
  // commit of nothing, which writes nothing).
  refusedAfter.afterCommit = [this] {
    if (db_->scalar("SELECT COUNT(*) FROM Unit").asInteger() > 4) import::runsLogRefused("run.txt", ENOSPC);
  };
  {
    import::CommitSlices slices(*db_, refusedAfter);
    for (const char* name : {"g", "h", "i"}) unit(slices, name, 1);
  }
  ASSERT_TRUE(after.refusal());
  EXPECT_EQ(after.refusal()->lacksFrom, "g");
  EXPECT_EQ(after.refusal()->lacksTo, "i");
  EXPECT_NE(import::refusalText(*after.refusal(), "3 clients", "run.txt", ENOSPC)
                .find(" The log file lacks the entries of the last units imported, from g to i, and its closing lines."),
            std::string::npos);
}

// A write refused for a cause that refuses every later write stops the run:
// one error. Met again by the unit's next writes, and by the unit then
// turned away whole, it names what it turned away, and is not counted again.
TEST_F(CommitSlicesTest, ARefusedWriteIsOneErrorHoweverMuchOfTheUnitItTurnsAway) {
  const import::ImportError full{3026, "The disk is full", true};
  {
    import::CommitSlices slices(*db_, run(100));
    unit(slices, "a", 1);
    slices.betweenUnits();
    slices.beginUnit();
    try {
      jet::Transaction b(*db_);
      db_->execute("INSERT INTO Unit (Name, Owner) VALUES ('b', 1)");
      // The unit's steps report a refused write and go on to the next.
      for (const char* part : {"test", "service"})
        import::reportError(full, {}, std::string(". The ") + part + " of b is not imported.");
      import::CommitSlices::storeUnit(b);
      ADD_FAILURE() << "b stored after a write of it was refused";
    } catch (const std::exception& e) {
      import::reportError(import::importErrorOf(e), {}, ". b was rolled back and is not imported.");
    }
  }
  EXPECT_EQ(stored(), "a ");
  EXPECT_EQ(lost_, (std::vector<std::string>{"Error No: 3026. The disk is full. The test of b is not imported.",
                                             "The same error as above. The service of b is not imported.",
                                             "The same error as above. b was rolled back and is not imported."}));
  EXPECT_EQ(log_.errors, 1);
}

// The log's entries held for a slice whose commit fails are dropped, but
// not those naming an error: the cause of every refused write is in the
// log whether or not its slice commits.
TEST_F(CommitSlicesTest, ASliceWhoseCommitFailsKeepsTheErrorsItsUnitsLogged) {
  import::ImportLog file;
  ASSERT_TRUE(file.open((folder_ / "run.txt").string()));
  file.holdWhileOpen(db_.get());
  struct FileLog : import::ImportErrorLog {
    import::ImportLog* file = nullptr;
    void write(const std::string& text) override { file->writeErrorEntry(text); }
    void countError() override {}
    void stopRun() override {}
  } errors;
  errors.file = &file;
  import::setRunningImportLog(&errors);
  import::SliceRun sliced = run(100);
  sliced.afterRollback = [&] { file.dropHeld(); };
  sliced.afterCommit = [&] { file.writeHeld(); };
  {
    import::CommitSlices slices(*db_, sliced);
    for (const auto& [name, owner] : {std::pair{"a", 1}, std::pair{"b", 2}, std::pair{"c", 1}}) {
      slices.betweenUnits();
      slices.beginUnit();
      jet::Transaction one(*db_);
      db_->execute("INSERT INTO Unit (Name, Owner) VALUES (?, ?)", {jet::Value(name), jet::Value(owner)});
      file.write(std::string("Added ") + name);
      if (std::string(name) == "c") import::reportError({3163, "The name of c is too long"}, {}, ". It is cut.");
      one.commit();
      slices.unitDone(name);
    }
  }
  EXPECT_EQ(stored(), "");
  const std::string logged = readFile(folder_ / "run.txt");
  EXPECT_EQ(logged.find("Added "), std::string::npos) << logged;
  EXPECT_TRUE(logged.starts_with("* * *\r\nError No: 3163. The name of c is too long. It is cut.\r\n")) << logged;
  for (const char* name : {"a", "b", "c"})
    EXPECT_NE(logged.find(std::string(". ") + name + " was rolled back and is not imported.\r\n"), std::string::npos)
        << logged;
}

// The log names a slice's units once the slice has committed, never before;
// the slice is one of the run's own transactions, whose units do not wait
// for the disk each, while a save in the window's turn waits as ever; each
// slice's log reaches the disk before the next slice or turn begins.
TEST_F(CommitSlicesTest, TheLogNamesASlicesUnitsOnceItHasCommitted) {
  import::ImportLog log;
  ASSERT_TRUE(log.open((folder_ / "run.txt").string()));
  log.holdWhileOpen(db_.get());
  int logSyncs = 0;
  jet::FastCommits fast(*db_, [&] { ++logSyncs; return log.sync(); });
  const long long waitsForTheDisk = db_->scalar("PRAGMA synchronous").asInteger();
  ASSERT_GT(waitsForTheDisk, 1);
  std::vector<std::string> loggedAtEachUnit;
  import::SliceRun slices = run(100);
  slices.fast = &fast;
  slices.afterCommit = [&] { log.writeHeld(); };
  int logSyncsAtTheSave = -1;
  slices.windowTurn = [&] {
    EXPECT_EQ(db_->scalar("PRAGMA synchronous").asInteger(), waitsForTheDisk);
    if (db_->scalar("SELECT COUNT(*) FROM Unit").asInteger() == 4) {
      logSyncsAtTheSave = logSyncs;
      db_->execute("INSERT INTO Owner VALUES (2)");  // another window's save
    }
  };
  {
    import::CommitSlices sliced(*db_, slices);
    for (const char* name : {"a", "b", "c", "d", "e"}) {
      sliced.betweenUnits();
      sliced.beginUnit();
      EXPECT_EQ(db_->scalar("PRAGMA synchronous").asInteger(), 1) << "the run's own commit does not wait";
      jet::Transaction one(*db_);
      db_->execute("INSERT INTO Unit (Name, Owner) VALUES (?, 1)", {jet::Value(name)});
      log.write(std::string("Added ") + name);
      clock_.advance(std::chrono::milliseconds(30));
      one.commit();
      sliced.unitDone(name);
      loggedAtEachUnit.push_back(readFile(folder_ / "run.txt"));
    }
  }
  // Four units to the first slice: none named before it committed.
  EXPECT_EQ(loggedAtEachUnit[3], "");
  EXPECT_EQ(loggedAtEachUnit[4], "* * *\r\nAdded a\r\n* * *\r\nAdded b\r\n* * *\r\nAdded c\r\n* * *\r\nAdded d\r\n");
  EXPECT_EQ(logSyncsAtTheSave, 1) << "the first slice's log kept on the disk before the turn";
  EXPECT_EQ(logSyncs, 2) << "one wait for each slice, not for each unit";
  EXPECT_TRUE(fast.syncToDisk());
  EXPECT_EQ(readFile(folder_ / "run.txt"), loggedAtEachUnit[4] + "* * *\r\nAdded e\r\n");
  EXPECT_EQ(stored(), "a b c d e ");
}

// The disk space the file at `path` holds, past its length too.
long long allocatedBytes(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_blocks) * 512 : -1;
}

// The log keeps room on the disk past its end while it is open, so that its
// closing entries find a place on a disk the office has filled, and gives
// it back when it closes.
TEST(ImportLogRoom, KeptPastTheEndWhileOpenAndGivenBackAtTheClose) {
  TempProgramFolder folder;
  const std::filesystem::path path = folder.path() / "run.txt";
  {
    const int probe = ::open((folder.path() / "probe").c_str(), O_WRONLY | O_CREAT, 0644);
    const bool keeps = ::fallocate(probe, FALLOC_FL_KEEP_SIZE, 0, 4096) == 0;
    ::close(probe);
    if (!keeps) GTEST_SKIP() << "this file system keeps no room past a file's end";
  }
  import::ImportLog log;
  ASSERT_TRUE(log.open(path.string()));
  log.write("Added - New Client: Ann One. ");
  EXPECT_EQ(readFile(path), "* * *\r\nAdded - New Client: Ann One. \r\n");
  EXPECT_GE(allocatedBytes(path), static_cast<long long>(import::kLogRoomAhead));
  // Still as much ahead after the log has grown past half of it.
  const std::string line(200, 'x');
  for (std::size_t written = 0; written < import::kLogRoomAhead; written += line.size()) log.write(line);
  const auto length = static_cast<long long>(std::filesystem::file_size(path));
  EXPECT_GE(allocatedBytes(path), length + static_cast<long long>(import::kLogRoomAhead) / 2);
  log.close();
  EXPECT_EQ(static_cast<long long>(std::filesystem::file_size(path)), length);
  EXPECT_LT(allocatedBytes(path), length + 64 * 1024);
}

}  // namespace
}  // namespace orvalis::testing
