// The database layer on real SQLite files: opening, sharing, writing with
// declared sizes, transactions, compacted copies and schema changes.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "jet/Connection.h"
#include "support/TableNames.h"
#include "jet/ConnectionRegistry.h"
#include "jet/FastCommits.h"
#include "jet/LibrarySetup.h"
#include "jet/Transaction.h"
#include "jet/WriteTurns.h"
#include "support/BoundByFilePermissions.h"
#include "support/TempProgramFolder.h"

namespace fs = std::filesystem;
using namespace orvalis::jet;
using orvalis::testing::boundByFilePermissions;
using orvalis::testing::TempProgramFolder;
using orvalis::testing::writeFile;

namespace {

class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (folder / "office.mdb").string();
    auto db = Connection::createFile(path);
    db->executeScript(
        "CREATE TABLE Client (CliCode INTEGER PRIMARY KEY AUTOINCREMENT, CliName TEXT(5) COLLATE NOCASE,"
        " CliComment TEXT COLLATE NOCASE, CliDel INTEGER NOT NULL DEFAULT 0, CliBirthDate DATE);");
  }
  TempProgramFolder folder;
  std::string path;
};

DbError errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const DbError& e) {
    return e;
  }
  ADD_FAILURE() << "no DbError thrown";
  return DbError(ErrorKind::Other, "none");
}

TEST_F(ConnectionTest, OpeningAMissingPathCreatesNoFile) {
  const std::string missing = (folder / "missing.mdb").string();
  EXPECT_EQ(errorOf([&] { Connection::openFile(missing); }).kind(), ErrorKind::FileNotFound);
  EXPECT_FALSE(fs::exists(missing));
  const std::string noFolder = (folder / "nofolder" / "x.mdb").string();
  EXPECT_EQ(errorOf([&] { ConnectionRegistry::shared(noFolder); }).kind(), ErrorKind::InvalidPath);
  EXPECT_FALSE(fs::exists(folder / "nofolder"));
}

TEST_F(ConnectionTest, AFileThatIsNoDatabaseIsRefusedAtOpen) {
  const std::string text = (folder / "notes.mdb").string();
  writeFile(text, std::string(4096, 'x'));
  DbError e = errorOf([&] { Connection::openFile(text); });
  EXPECT_EQ(e.kind(), ErrorKind::NotADatabase);
  EXPECT_EQ(e.number(), 3049);
  EXPECT_EQ(orvalis::testing::readFile(text), std::string(4096, 'x'));
}

TEST_F(ConnectionTest, OneSharedConnectionPerFileInWriteAheadMode) {
  auto a = ConnectionRegistry::shared(path);
  fs::create_directories(folder / "sub");
  auto b = ConnectionRegistry::shared((folder / "sub" / ".." / "office.mdb").string());
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a->scalar("PRAGMA journal_mode").asText(), "wal");
  Connection* first = a.get();
  a.reset();
  b.reset();
  auto c = ConnectionRegistry::shared(path);
  EXPECT_NE(c.get(), nullptr);
  (void)first;
}

// A name that reaches the office through a link is one key with the office's
// own name, and names the other office once the link is moved to it, asked
// again and again in between as every look at the office asks.
TEST_F(ConnectionTest, ANameThroughALinkKeysTheFileTheLinkReachesNow) {
  fs::create_directories(folder / "other");
  const std::string otherOffice = (folder / "other" / "office.mdb").string();
  Connection::createFile(otherOffice);
  const fs::path link = folder / "current";
  fs::create_directory_symlink(folder.path(), link);
  const std::string throughLink = (link / "office.mdb").string();
  for (int look = 0; look < 3; ++look)
    EXPECT_EQ(ConnectionRegistry::canonicalKey(throughLink), ConnectionRegistry::canonicalKey(path));
  auto a = ConnectionRegistry::shared(throughLink);
  EXPECT_EQ(a.get(), ConnectionRegistry::shared(path).get());

  fs::remove(link);
  fs::create_directory_symlink(folder / "other", link);
  EXPECT_EQ(ConnectionRegistry::canonicalKey(throughLink), ConnectionRegistry::canonicalKey(otherOffice));
  EXPECT_NE(ConnectionRegistry::canonicalKey(throughLink), ConnectionRegistry::canonicalKey(path));
  auto b = ConnectionRegistry::shared(throughLink);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(b.get(), ConnectionRegistry::shared(otherOffice).get());
}

TEST_F(ConnectionTest, InsertGivesTheNewKeyAndRefusesTooLongTexts) {
  auto db = Connection::openFile(path);
  EXPECT_EQ(db->insert("client", {{"CliName", "Anna"}, {"CliDel", false}}), 1);
  EXPECT_EQ(db->insert("Client", {{"cliname", "Ünal"}}), 2);  // five characters, more bytes
  DbError tooLong = errorOf([&] { db->insert("Client", {{"CliName", "Annabel"}}); });
  EXPECT_EQ(tooLong.kind(), ErrorKind::TextTooLong);
  EXPECT_EQ(tooLong.number(), 3163);
  EXPECT_NE(tooLong.description().find("CliName"), std::string::npos);
  EXPECT_EQ(errorOf([&] { db->update("Client", {{"CliName", "Annabel"}}, "CliCode", 1); }).kind(),
            ErrorKind::TextTooLong);
  EXPECT_EQ(errorOf([&] { db->insert("Client", {{"NoSuch", 1}}); }).kind(), ErrorKind::NoSuchColumn);
  EXPECT_EQ(errorOf([&] { db->insert("Nothing", {}); }).kind(), ErrorKind::NoSuchTable);
  EXPECT_EQ(db->scalar("SELECT count(*) FROM Client").asInteger(), 2);
  // Long texts have no limit; yes/no values are stored as 0 and 1.
  EXPECT_EQ(db->update("Client", {{"CliComment", std::string(5000, 'c')}, {"CliDel", true}}, "CliCode", 1), 1);
  EXPECT_EQ(db->scalar("SELECT CliDel FROM Client WHERE CliCode = 1").asInteger(), 1);
  // Text comparisons are case-blind.
  EXPECT_EQ(db->scalar("SELECT CliCode FROM Client WHERE CliName = ?", {"ANNA"}).asInteger(), 1);
}

TEST_F(ConnectionTest, BoundValuesAreNeverReadAsSql) {
  auto db = Connection::openFile(path);
  db->insert("Client", {{"CliName", "O'Br"}});
  EXPECT_EQ(db->scalar("SELECT count(*) FROM Client WHERE CliName = ?", {"x' OR '1'='1"}).asInteger(), 0);
  EXPECT_EQ(db->scalar("SELECT count(*) FROM Client WHERE CliName = ?", {"o'br"}).asInteger(), 1);
}

// A text that holds no statement (blanks, a comment) is refused with an
// error, whichever way it is run; the connection goes on working.
TEST_F(ConnectionTest, ATextWithoutAStatementIsRefused) {
  auto db = Connection::openFile(path);
  for (const char* text : {"", "   ", "-- nothing here\n"}) {
    SCOPED_TRACE(std::string("'") + text + "'");
    EXPECT_EQ(errorOf([&] { db->execute(text); }).kind(), ErrorKind::Other);
    EXPECT_EQ(errorOf([&] { db->query(text); }).kind(), ErrorKind::Other);
  }
  EXPECT_EQ(db->scalar("SELECT count(*) FROM Client").asInteger(), 0);
}

TEST_F(ConnectionTest, TransactionsRollBackUnlessCommittedAndNest) {
  auto db = Connection::openFile(path);
  {
    Transaction outer(*db);
    db->insert("Client", {{"CliName", "A"}});
    {
      Transaction inner(*db);
      db->insert("Client", {{"CliName", "B"}});
    }  // inner undone
    db->insert("Client", {{"CliName", "C"}});
    outer.commit();
  }
  {
    Transaction dropped(*db);
    db->insert("Client", {{"CliName", "D"}});
  }
  std::string names;
  for (const auto& row : db->query("SELECT CliName FROM Client ORDER BY CliCode")) names += row.at(0).asText();
  EXPECT_EQ(names, "AC");
  EXPECT_FALSE(db->inTransaction());
}

// After some failures SQLite ends the open transaction itself (a disk
// full or failing under a statement that would have needed a journal of
// its own). The work of the units that were to come is then refused as
// that failure was, never stored one statement at a time behind the back
// of the transaction its owners still hold: the file is full here until
// the next statement, and that statement is refused all the same.
TEST_F(ConnectionTest, AfterSQLiteEndsATransactionNoWriteIsStoredOutsideIt) {
  auto db = Connection::openFile(path);
  db->execute("CREATE TABLE Note (Text TEXT)");
  db->execute("PRAGMA max_page_count = " + std::to_string(db->scalar("PRAGMA page_count").asInteger()));
  {
    Transaction outer(*db);
    const DbError full = errorOf([&] {
      for (int i = 0; i < 1000; ++i) db->execute("INSERT INTO Note VALUES (?)", {Value(std::string(2000, 'x'))});
    });
    EXPECT_EQ(full.kind(), ErrorKind::DiskFull);
    ASSERT_TRUE(sqlite3_get_autocommit(db->database().getHandle())) << "SQLite kept the transaction: nothing to show";
    db->database().exec("PRAGMA max_page_count = 1073741823");
    EXPECT_EQ(errorOf([&] { db->insert("Client", {{"CliName", "Later"}}); }).kind(), ErrorKind::DiskFull);
    EXPECT_EQ(errorOf([&] { outer.commit(); }).kind(), ErrorKind::DiskFull);
  }
  EXPECT_FALSE(db->inTransaction());
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Client").asInteger(), 0);
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Note").asInteger(), 0);
  // The next transaction is the file's as ever.
  Transaction next(*db);
  db->insert("Client", {{"CliName", "Next"}});
  next.commit();
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Client").asInteger(), 1);
}

TEST_F(ConnectionTest, ALockedFileFailsWithinTheBusyTimeout) {
  ConnectionRegistry::setBusyTimeoutMs(50);
  auto db = Connection::openFile(path);
  SQLite::Database other(path, SQLite::OPEN_READWRITE);
  other.exec("BEGIN IMMEDIATE");
  EXPECT_EQ(errorOf([&] { Transaction t(*db); }).kind(), ErrorKind::Locked);
  other.exec("ROLLBACK");
  ConnectionRegistry::setBusyTimeoutMs(5000);
  Transaction t(*db);
  t.commit();
}

// A wait for another program's lock is told to the observer when it begins
// and again when its statement gives up (or runs); work that can be done
// another way asks not to wait at all, and is told nothing.
TEST_F(ConnectionTest, ALockWaitIsToldAndWorkThatNeedNotWaitFailsAtOnce) {
  ConnectionRegistry::setBusyTimeoutMs(50);
  std::vector<bool> told;
  ConnectionRegistry::setLockWaitObserver([&](bool waiting) { told.push_back(waiting); });
  auto db = Connection::openFile(path);
  SQLite::Database other(path, SQLite::OPEN_READWRITE);
  other.exec("BEGIN IMMEDIATE");
  EXPECT_EQ(errorOf([&] { db->execute("CREATE INDEX Client_Waited ON Client (CliName)"); }).kind(), ErrorKind::Locked);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  told.clear();
  {
    WithoutLockWait atOnce(*db);
    EXPECT_EQ(errorOf([&] { db->execute("CREATE INDEX Client_Waited ON Client (CliName)"); }).kind(),
              ErrorKind::Locked);
  }
  EXPECT_TRUE(told.empty());
  other.exec("ROLLBACK");
  db->execute("CREATE INDEX Client_Waited ON Client (CliName)");
  EXPECT_TRUE(told.empty());
  ConnectionRegistry::setLockWaitObserver(nullptr);
  ConnectionRegistry::setBusyTimeoutMs(5000);
}

TEST_F(ConnectionTest, AWriteProtectedFileOpensReadOnlyAndRefusesWrites) {
  { Connection::openFile(path)->execute("PRAGMA journal_mode=DELETE"); }
  ::chmod(path.c_str(), 0444);
  boundByFilePermissions([&] {
    auto db = Connection::openFile(path);
    EXPECT_TRUE(db->isReadOnly());
    EXPECT_EQ(errorOf([&] { db->insert("Client", {{"CliName", "A"}}); }).kind(), ErrorKind::ReadOnly);
  });
}

TEST_F(ConnectionTest, ReadOnlyModeRefusesWrites) {
  { Connection::openFile(path)->execute("PRAGMA journal_mode=DELETE"); }
  auto db = Connection::openFile(path, OpenMode::ReadOnly);
  EXPECT_TRUE(db->isReadOnly());
  EXPECT_EQ(errorOf([&] { db->insert("Client", {{"CliName", "A"}}); }).kind(), ErrorKind::ReadOnly);
}

TEST_F(ConnectionTest, CompactCopyIncludesUncheckpointedRowsAndTakesAnyPath) {
  auto db = Connection::openFile(path);
  db->execute("PRAGMA wal_autocheckpoint=0");
  db->insert("Client", {{"CliName", "Wal"}});
  const std::string target = (folder / "it's a copy.mdb").string();
  db->compactCopyTo(target);
  auto copy = Connection::openFile(target);
  EXPECT_EQ(copy->scalar("SELECT CliName FROM Client").asText(), "Wal");
  EXPECT_EQ(errorOf([&] { db->compactCopyTo(target); }).kind(), ErrorKind::AlreadyExists);
  EXPECT_EQ(errorOf([&] { db->compactCopyTo((folder / "no" / "x.mdb").string()); }).kind(), ErrorKind::InvalidPath);
  Transaction open(*db);
  EXPECT_EQ(errorOf([&] { db->compactCopyTo((folder / "y.mdb").string()); }).kind(), ErrorKind::InTransaction);
}

TEST_F(ConnectionTest, ListsTablesAndColumnsAndChangesColumns) {
  auto db = Connection::openFile(path);
  EXPECT_EQ(orvalis::testing::tableNames(*db), std::vector<std::string>{"Client"});
  EXPECT_TRUE(db->tableExists("CLIENT"));
  TableInfo info = db->tableInfo("client");
  ASSERT_EQ(info.columns.size(), 5u);
  EXPECT_EQ(info.columns[1].declaredType, "TEXT(5)");
  EXPECT_EQ(info.columns[1].textSize, 5);
  EXPECT_TRUE(info.columns[0].primaryKey);
  EXPECT_TRUE(info.columns[3].notNull);
  EXPECT_TRUE(info.find("clibirthdate")->isDate());
  db->addColumn("Client", "CliCity", "TEXT(3) COLLATE NOCASE");
  EXPECT_EQ(errorOf([&] { db->insert("Client", {{"CliCity", "Ottawa"}}); }).kind(), ErrorKind::TextTooLong);
  EXPECT_EQ(errorOf([&] { db->addColumn("Client", "clicity", "TEXT"); }).kind(), ErrorKind::ColumnExists);
  db->dropColumn("Client", "CliCity");
  EXPECT_FALSE(db->columnExists("Client", "CliCity"));
  EXPECT_EQ(errorOf([&] { db->dropColumn("Client", "CliCity"); }).kind(), ErrorKind::NoSuchColumn);
}

// A statement the connection keeps is read with the table's columns of now:
// each value under its own column name after a column is added or dropped.
TEST_F(ConnectionTest, AKeptSelectOfEveryColumnFollowsAChangedTable) {
  auto db = Connection::openFile(path);
  db->insert("Client", {{"CliName", "Ann"}});
  const auto nameOfFirst = [&] { return db->query("SELECT * FROM Client").at(0)["CliName"].asText(); };
  EXPECT_EQ(nameOfFirst(), "Ann");
  db->addColumn("Client", "CliCity", "TEXT COLLATE NOCASE");
  db->execute("UPDATE Client SET CliCity = 'Oslo'");
  const Row added = db->query("SELECT * FROM Client").at(0);
  EXPECT_EQ(added["CliName"].asText(), "Ann");
  EXPECT_EQ(added["CliCity"].asText(), "Oslo");
  db->dropColumn("Client", "CliComment");
  EXPECT_EQ(nameOfFirst(), "Ann");
  EXPECT_EQ(db->query("SELECT * FROM Client").at(0)["CliCity"].asText(), "Oslo");
}

// Whatever the SQLite library was built to do, every connection the program
// opens waits for the disk at each commit (2 is FULL).
TEST_F(ConnectionTest, EveryConnectionCommitsToTheDiskItself) {
  const std::string made = (folder / "made.mdb").string();
  const std::vector<std::pair<const char*, std::function<std::shared_ptr<Connection>()>>> opens = {
      {"read and write", [&] { return Connection::openFile(path); }},
      {"read only", [&] { return Connection::openFile(path, OpenMode::ReadOnly); }},
      {"made new", [&] { return Connection::createFile(made); }},
      {"shared", [&] { return ConnectionRegistry::shared(path); }},
  };
  for (const auto& [how, open] : opens) EXPECT_EQ(open()->scalar("PRAGMA synchronous").asInteger(), 2) << how;
}

// A long run between its slices lets a connection that waits for the file
// write first: the waiter's write lands before the run's next one.
TEST_F(ConnectionTest, AWaitingWriterWritesBeforeTheLongRunTakesTheFileAgain) {
  auto run = Connection::openFile(path);
  WriteTurns observer(path + "-wal");
  EXPECT_FALSE(observer.othersWaiting());
  std::optional<Transaction> slice(std::in_place, *run);
  run->insert("Client", {{"CliName", "run1"}});
  std::thread waiter([&] {
    auto other = Connection::openFile(path);
    other->insert("Client", {{"CliName", "save"}});  // waits for the slice
  });
  while (!observer.othersWaiting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  slice->commit();
  slice.reset();
  run->letWaitingWritersGo();
  EXPECT_FALSE(observer.othersWaiting());
  {
    Transaction next(*run);
    run->insert("Client", {{"CliName", "run2"}});
    next.commit();
  }
  waiter.join();
  std::string order;
  for (const auto& row : run->query("SELECT CliName FROM Client ORDER BY CliCode")) order += row.at(0).asText() + " ";
  EXPECT_EQ(order, "run1 save run2 ");
  EXPECT_FALSE(observer.othersWaiting()) << "the waiter's turn ends with its statement";
}

TEST_F(ConnectionTest, FastCommitsOnlyForTheRunsOwnTransactionsAndOnlyOnALoggedFile) {
  auto db = Connection::openFile(path);
  auto synchronous = [](Connection& c) { return c.scalar("PRAGMA synchronous").asInteger(); };
  auto checkpointPages = [](Connection& c) { return c.scalar("PRAGMA wal_autocheckpoint").asInteger(); };
  auto savepointJournal = [](Connection& c) { return c.scalar("PRAGMA temp_store").asInteger(); };
  const auto before = synchronous(*db);
  const auto checkpointBefore = checkpointPages(*db);
  const auto journalBefore = savepointJournal(*db);
  ASSERT_GT(before, 1);  // commits wait for the disk
  ASSERT_NE(journalBefore, 2);  // savepoints journal into temporary files
  int logSyncs = 0;
  {
    FastCommits fast(*db, [&] { return ++logSyncs > 0; });
    EXPECT_EQ(synchronous(*db), before) << "a commit not the run's own waits for the disk";
    EXPECT_EQ(checkpointPages(*db), 0) << "the run copies its log back itself";
    // In memory: in the library's one block, or else as temporary files.
    EXPECT_EQ(savepointJournal(*db), savepointJournalsInOneBlock() ? journalBefore : 2);
    fast.runTransactionBegins();
    {
      Transaction unit(*db);
      EXPECT_EQ(synchronous(*db), 1);
      db->insert("Client", {{"CliName", "Ann"}});
      {
        Transaction inner(*db);  // a savepoint rolled back from its journal in memory
        db->insert("Client", {{"CliName", "Bob"}});
      }
      unit.commit();
    }
    fast.runTransactionEnded(true);
    EXPECT_EQ(synchronous(*db), before);
    // Another save before the run's own sync: the run's commit and its log
    // go to the disk first, then the save itself waits for the disk as ever.
    db->insert("Client", {{"CliName", "Cy"}});
    EXPECT_EQ(logSyncs, 1);
    db->insert("Client", {{"CliName", "Di"}});
    fast.syncWhenDue();
    EXPECT_EQ(logSyncs, 1) << "the run had committed nothing since";
  }
  EXPECT_EQ(synchronous(*db), before);
  EXPECT_EQ(checkpointPages(*db), checkpointBefore);
  EXPECT_EQ(savepointJournal(*db), journalBefore);
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Client").asInteger(), 3);
}

// Each of the run's commits reaches the disk, office then log, before its
// next begins: another program's commit, which makes every commit before it
// durable at a moment the run cannot see, never leaves the disk holding
// more of the run than its log names but the commit in hand. The log is
// copied back into the file once it has grown by a checkpoint's worth; the
// end waits for the disk once more and keeps the file beside.
TEST_F(ConnectionTest, FastCommitsSyncTheOfficeAndTheFileBesideAfterEachRunCommit) {
  auto db = Connection::openFile(path);
  int logSyncs = 0;
  bool logKept = true;
  const auto runCommit = [&](FastCommits& fast, const std::string& name) {
    fast.runTransactionBegins();
    Transaction unit(*db);
    db->insert("Client", {{"CliComment", name + std::string(20000, 'x')}});
    unit.commit();
    fast.runTransactionEnded(true);
    fast.syncWhenDue();
  };
  {
    FastCommits fast(*db, [&] { ++logSyncs; return logKept; }, 30);
    const auto fileSize = [&] { return std::filesystem::file_size(path); };
    const auto sizeBefore = fileSize();
    runCommit(fast, "a");
    EXPECT_EQ(logSyncs, 1);
    EXPECT_EQ(fileSize(), sizeBefore) << "the commit is in the write-ahead log only";
    int commits = 1;
    for (; commits < 8 && fileSize() == sizeBefore; ++commits) runCommit(fast, "b" + std::to_string(commits));
    EXPECT_GT(fileSize(), sizeBefore) << "a checkpoint's worth of log is copied back into the file";
    EXPECT_EQ(logSyncs, commits);
    fast.syncWhenDue();
    EXPECT_EQ(logSyncs, commits) << "nothing was committed since";
    logKept = false;
    EXPECT_FALSE(fast.syncToDisk()) << "the disk refused the file beside";
    EXPECT_EQ(logSyncs, commits + 1);
  }

  // A file without its write-ahead log could be damaged by a power failure
  // under the same setting: it is left as it is, and only the file beside
  // is kept at the end.
  auto memory = Connection::createInMemory();
  auto synchronous = [](Connection& c) { return c.scalar("PRAGMA synchronous").asInteger(); };
  const auto memoryBefore = synchronous(*memory);
  logSyncs = 0;
  logKept = true;
  {
    FastCommits fast(*memory, [&] { ++logSyncs; return logKept; });
    fast.runTransactionBegins();
    EXPECT_EQ(synchronous(*memory), memoryBefore);
    fast.runTransactionEnded(true);
    EXPECT_TRUE(fast.syncToDisk());
    EXPECT_EQ(logSyncs, 1);
  }
  EXPECT_EQ(synchronous(*memory), memoryBefore);
}

}  // namespace

namespace {

// The operating system's own error tells a full or read-only disk from other
// input and output failures, which SQLite reports alike.
TEST(DbErrorTranslation, TheSystemsErrorNamesAFullOrReadOnlyDisk) {
  struct Case {
    int code;
    int systemErrno;
    orvalis::jet::ErrorKind kind;
    const char* says;
  };
  for (const Case& c : {Case{SQLITE_IOERR, ENOSPC, orvalis::jet::ErrorKind::DiskFull, "the disk is full"},
                        Case{SQLITE_CANTOPEN, ENOSPC, orvalis::jet::ErrorKind::DiskFull, "the disk is full"},
                        Case{SQLITE_FULL, 0, orvalis::jet::ErrorKind::DiskFull, "the disk is full"},
                        Case{SQLITE_IOERR, EROFS, orvalis::jet::ErrorKind::ReadOnly, "read-only"},
                        Case{SQLITE_IOERR, EIO, orvalis::jet::ErrorKind::DiskError, "Disk or network error"}}) {
    const orvalis::jet::DbError e =
        orvalis::jet::translateSqliteError(SQLite::Exception("disk I/O error", c.code), "/office/Orvalis0.mdb", c.systemErrno);
    EXPECT_EQ(e.kind(), c.kind) << c.code << " " << c.systemErrno;
    EXPECT_NE(e.description().find(c.says), std::string::npos) << e.description();
  }
}

}  // namespace
