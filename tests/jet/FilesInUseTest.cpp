// An office held by a connection of this process, with another workstation
// on it in a process of its own (orvalis-office-writer): every way the
// database layer reads, copies or syncs the file beside that connection
// keeps the process's locks on it, so the other workstation's close leaves
// the log where this one writes, and this one's next save is read there.
// Where the locks were lost all the same (the file read and closed with the
// system's own calls, as the program once did), the other workstation's
// close removes the log under this one, and this one's next save is
// refused and said, never kept where nobody reads it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "jet/Connection.h"
#include "jet/DbError.h"
#include "jet/FilesInUse.h"
#include "jet/Transaction.h"
#include "support/HeldOffice.h"
#include "support/OfficeWriterProcess.h"
#include "support/ProcessLocks.h"
#include "support/TempProgramFolder.h"

namespace fs = std::filesystem;
using namespace orvalis::jet;
using orvalis::testing::commitFromAnotherProcess;
using orvalis::testing::holdsTheOfficeLocks;
using orvalis::testing::readFromAnotherProcess;
using orvalis::testing::TempProgramFolder;

namespace {

class HeldOffice : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (folder / "office.mdb").string();
    office = orvalis::testing::holdNewOffice(path);
    ASSERT_TRUE(holdsTheOfficeLocks(path));
  }
  // Another workstation opens the office and closes it again: were it the
  // only one that had it open, its close would copy the log into the file
  // and remove it.
  void anotherWorkstationComesAndGoes() {
    ASSERT_TRUE(commitFromAnotherProcess(path, {"SELECT COUNT(*) FROM Client"}));
  }
  std::string readElsewhere(const std::string& sql) { return readFromAnotherProcess(path, sql).value_or("(unread)"); }

  TempProgramFolder folder;
  std::string path;
  std::shared_ptr<Connection> office;
};

// Each way of the layer that reads, copies or syncs a file, on the held
// office (or its log), then the other workstation, then a save here.
struct BesideAHeldOffice {
  const char* name;
  std::function<void(const std::string& office, Connection& held)> road;
};
void PrintTo(const BesideAHeldOffice& c, std::ostream* os) { *os << c.name; }

class EveryRoadBesideAHeldOffice : public HeldOffice, public ::testing::WithParamInterface<BesideAHeldOffice> {};

TEST_P(EveryRoadBesideAHeldOffice, KeepsTheLocksAndTheNextSaveReachesTheOtherWorkstation) {
  GetParam().road(path, *office);
  EXPECT_TRUE(holdsTheOfficeLocks(path)) << "this process's locks on the office are gone";
  anotherWorkstationComesAndGoes();
  EXPECT_TRUE(fs::exists(path + "-wal")) << "the other workstation removed the log under this one";
  office->update("Client", {{"CliName", "Abelard"}}, "CliCode", 1);
  EXPECT_EQ(readElsewhere("SELECT CliName FROM Client WHERE CliCode = 1"), "Abelard");
  office.reset();
  EXPECT_EQ(readElsewhere("SELECT CliName FROM Client WHERE CliCode = 1"), "Abelard");
  EXPECT_EQ(readElsewhere("PRAGMA integrity_check"), "ok");
}

long long clientsIn(Connection& c) { return c.scalar("SELECT COUNT(*) FROM Client").asInteger(); }

INSTANTIATE_TEST_SUITE_P(
    Layer, EveryRoadBesideAHeldOffice,
    ::testing::Values(
        BesideAHeldOffice{"ReadOnlyConnection",
                          [](const std::string& p, Connection&) {
                            EXPECT_EQ(clientsIn(*Connection::openFile(p, OpenMode::ReadOnly)), 1);
                          }},
        BesideAHeldOffice{"SecondConnection", [](const std::string& p, Connection&) { EXPECT_EQ(clientsIn(*Connection::openFile(p)), 1); }},
        // The log holds work: a source a merge reads unchanging.
        BesideAHeldOffice{"UnchangingWithWorkInTheLog",
                          [](const std::string& p, Connection&) { EXPECT_EQ(clientsIn(*Connection::openUnchanging(p)), 1); }},
        BesideAHeldOffice{"UnchangingWithAnEmptyLog",
                          [](const std::string& p, Connection& held) {
                            held.execute("PRAGMA wal_checkpoint(TRUNCATE)");
                            EXPECT_EQ(clientsIn(*Connection::openUnchanging(p)), 1);
                          }},
        BesideAHeldOffice{"CompactedCopy",
                          [](const std::string& p, Connection& held) {
                            const std::string copy = fs::path(p).replace_filename("copy.mdb").string();
                            held.compactCopyTo(copy);
                            EXPECT_EQ(clientsIn(*Connection::openUnchanging(copy)), 1);
                          }},
        // Named where a database is asked for: refused unopened.
        BesideAHeldOffice{"ItsLogAndSharedMemoryOpenedAsADatabase",
                          [](const std::string& p, Connection&) {
                            for (const std::string& file : {p + "-wal", p + "-shm"}) {
                              for (const auto& open : std::vector<std::function<void()>>{
                                       [&] { Connection::openFile(file, OpenMode::ReadOnly); },
                                       [&] { Connection::openUnchanging(file); }}) {
                                try {
                                  open();
                                  ADD_FAILURE() << file << " opened as a database";
                                } catch (const DbError& e) {
                                  EXPECT_EQ(e.kind(), ErrorKind::NotADatabase) << file;
                                }
                              }
                            }
                          }},
        BesideAHeldOffice{"SyncOfTheFile", [](const std::string& p, Connection&) { EXPECT_EQ(syncPath(p, false), 0); }},
        BesideAHeldOffice{"SyncOfTheLog", [](const std::string& p, Connection&) { EXPECT_EQ(syncPath(p + "-wal", false), 0); }},
        BesideAHeldOffice{"SyncOfTheSharedMemory",
                          [](const std::string& p, Connection&) { EXPECT_EQ(syncPath(p + "-shm", false), 0); }},
        BesideAHeldOffice{"ReadWithTheSystemsCalls",
                          [](const std::string& p, Connection&) {
                            for (const std::string& file : {p, p + "-wal", p + "-shm"})
                              EXPECT_FALSE(whileNotHeld(file, [&] { ADD_FAILURE() << file << " was opened beside the connection"; }));
                          }}),
    [](const ::testing::TestParamInfo<BesideAHeldOffice>& info) { return std::string(info.param.name); });

// Once no connection holds it, the file is the program's to read.
TEST_F(HeldOffice, AFileNoConnectionHoldsIsReadWithTheSystemsCalls) {
  EXPECT_TRUE(heldByThisProcess(path));
  office.reset();
  EXPECT_FALSE(heldByThisProcess(path));
  EXPECT_FALSE(heldByThisProcess(path + "-wal"));
  bool read = false;
  EXPECT_TRUE(whileNotHeld(path, [&] { read = true; }));
  EXPECT_TRUE(read);
}

// The fault itself: the file opened and closed beside the connection with
// the system's own calls. The process's locks are gone, the other
// workstation's close removes the log, and the next save here is refused
// as a refused write is, with the reason: nothing is said saved that
// nobody else can read.
TEST_F(HeldOffice, ASaveIntoALogRemovedUnderTheConnectionIsRefusedAndSaid) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ::close(fd);
  ASSERT_FALSE(holdsTheOfficeLocks(path)) << "the close kept the locks: the fault is not shown";
  anotherWorkstationComesAndGoes();
  ASSERT_FALSE(fs::exists(path + "-wal")) << "the other workstation left the log";

  DbError refused(ErrorKind::Other, "none");
  try {
    office->update("Client", {{"CliName", "Abelard"}}, "CliCode", 1);
    ADD_FAILURE() << "the save into the removed log was said saved";
  } catch (const DbError& e) {
    refused = e;
  }
  EXPECT_EQ(refused.kind(), ErrorKind::DiskError);
  EXPECT_TRUE(refusesEveryLaterWrite(refused.kind()));
  EXPECT_NE(refused.description().find("write-ahead log ('" + path + "-wal') was removed or replaced"), std::string::npos)
      << refused.description();
  // A transaction is refused at its commit, and undone whole.
  {
    Transaction t(*office);
    office->insert("Client", {{"CliName", "Cain"}});
    EXPECT_THROW(t.commit(), DbError);
  }
  EXPECT_EQ(readElsewhere("SELECT group_concat(CliName) FROM Client"), "Abel");
  office.reset();
  EXPECT_EQ(readElsewhere("SELECT group_concat(CliName) FROM Client"), "Abel");
  EXPECT_EQ(readElsewhere("PRAGMA integrity_check"), "ok");
}

// The file itself replaced under the connection (another file renamed onto
// its name): what it would save goes into the file nobody finds any more.
TEST_F(HeldOffice, ASaveIntoAFileReplacedUnderTheConnectionIsRefused) {
  const std::string other = (folder / "other.mdb").string();
  Connection::createFile(other)->executeScript("CREATE TABLE Client (CliCode INTEGER PRIMARY KEY, CliName TEXT(50));");
  fs::rename(other, path);
  try {
    office->insert("Client", {{"CliName", "Cain"}});
    ADD_FAILURE() << "the save into the replaced file was said saved";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::DiskError);
    EXPECT_NE(e.description().find("the file was moved, removed or replaced"), std::string::npos) << e.description();
  }
}

// The connection's own switch of journal mode removes its log and makes
// another: no replacement, and its saves go on.
TEST_F(HeldOffice, TheConnectionsOwnSwitchOfJournalModeIsNoReplacement) {
  office->execute("PRAGMA journal_mode=DELETE");
  office->insert("Client", {{"CliName", "Cain"}});
  office->execute("PRAGMA journal_mode=WAL");
  office->insert("Client", {{"CliName", "Seth"}});
  EXPECT_EQ(readElsewhere("SELECT COUNT(*) FROM Client"), "3");
}

}  // namespace
