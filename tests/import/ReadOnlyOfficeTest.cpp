// Every import of clients on an office that refuses its writes, as a table
// of faults: an office that is write-protected (run as a user whom file
// permissions bind); one with a damaged page, opened as the program opens
// an office, whose person answered No to working on it, or Yes; a program
// folder where the run's log cannot be written; the office's disk failing
// a write in the middle of the run (the fault library, loaded ahead of the
// C library, fails it from the moment the first client is stored); and
// another program holding the office's lock from before the run starts.
// Each import ends with one box that says why and what was stored before
// it (nothing, where it stopped before its first write), "completed" only
// where it completed; the office holds what the box says, the run's log
// names every client stored and the error that stopped it, and a run
// without its log stores nothing. With the fault gone, the same import run
// again leaves the office exactly as one run on a sound office does.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include "EveryImportFixture.h"
#include "LogEntries.h"
#include "SourceWriters.h"
#include "import/merge/ExistingRecords.h"
#include "mapping/ClientStore.h"
#include "mapping/ResetTemplates.h"
#include "noah/MemoryNoah.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlClientList.h"
#include "noah/XmlImportRun.h"
#include "db/OfficeDamage.h"
#include "db/UpgradeSteps.h"
#include "jet/ConnectionRegistry.h"
#include "support/BoundByFilePermissions.h"
#include "support/DamagedOffice.h"
#include "support/SliceByUnitClock.h"
#include "support/OfficeFolderSetUp.h"
#include "support/OfficeWriterProcess.h"

bool faultLibraryIsLoaded();

namespace orvalis::testing::read_only_office {

namespace fs = std::filesystem;

// Two clients of the sources, the first a namesake of the office's own
// client (a question would be asked of an office that took writes).
const char* const kPeople =
    R"([{"first":"Ann","last":"Lee","number":"","xmlNo":3,"oldCode":"C3","born":"","address":"3 C St",)"
    R"("phone":"555-1111","tests":["2019-03-03"],"aids":[{"model":"ZX-1","serial":"S-3","emptySerial":false}]},)"
    R"({"first":"Per","last":"Holm","number":"30","xmlNo":30,"oldCode":"C30","born":"1970-01-01","address":"",)"
    R"("phone":"","tests":["2016-08-08"],"aids":[{"model":"ZX-1","serial":"S-30","emptySerial":false}]}])";

enum class Refusal {
  WriteProtected,
  DamagedAnsweredNo,
  DamagedAnsweredYes,
  UnwritableLog,
  DiskErrorMidRun,
  LockHeldAtStart
};

const std::map<Refusal, const char*> kRefusalNames = {
    {Refusal::WriteProtected, "write-protected"},       {Refusal::DamagedAnsweredNo, "found damaged, answered No"},
    {Refusal::DamagedAnsweredYes, "found damaged, answered Yes"}, {Refusal::UnwritableLog, "log not writable"},
    {Refusal::DiskErrorMidRun, "disk error mid-run"},   {Refusal::LockHeldAtStart, "lock held at the start"}};

const std::map<Import, const char*> kImportNames = {
    {kXml, "NOAH XML"}, {kMerge, "merge"}, {kOlder, "older"}, {kModule, "NOAH module"}};

// Each fault under each import is a test of its own: each runs a whole
// import or three on offices of their own.
struct Case {
  Refusal refusal;
  Import import;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << kRefusalNames.at(c.refusal) << ", " << kImportNames.at(c.import);
}

class ReadOnlyOfficeTest : public EveryImportFixture, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    EveryImportFixture::SetUp();
    ASSERT_EQ(writeSourcesWithPython(home / "sources", kPeople), "");
    fs::create_directories(home / "elsewhere");
  }
  void TearDown() override {
    ::unsetenv("ORVALIS_FAULT_FAIL");
    mergeWindow.onEvents = nullptr;
    olderWindow.onEvents = nullptr;
    EveryImportFixture::TearDown();
  }

  // A fresh office, with nothing open on it: holding Ann Lee when
  // `namesake`; `damaged`, with many more clients and the root page of
  // their last names' index torn, so that every client stored or looked up
  // by name meets the damage. In `folder`, the program folder unless said.
  std::string office(const std::string& name, bool damaged, bool namesake, const fs::path& folder = {}) {
    const std::string path = ((folder.empty() ? home.path() : folder) / name).string();
    db::createTemplateDatabase(path);
    auto db = jet::Connection::openFile(path);
    if (namesake) db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliPhone1", "555-1111"}});
    if (damaged) {
      const IndexPage index = fillClientsOf(*db);
      db->execute("PRAGMA wal_checkpoint(TRUNCATE)");
      db.reset();
      damagePage(path, index, 0);
    }
    return path;
  }
  // What the office holds, read past its (torn) indexes.
  static std::string held(const std::string& path) {
    auto db = jet::Connection::openFile(path, jet::OpenMode::ReadOnly);
    std::string text;
    for (const char* table : {"Client", "Test", "CliAid", "HearingAid", "Services"})
      text +=
          std::string(table) + " " + std::to_string(count(*db, std::string("SELECT COUNT(*) FROM ") + table)) + "; ";
    return text;
  }
  static long long count(jet::Connection& db, const std::string& select) {
    return db.scalar(select + " NOT INDEXED").asInteger();
  }
  static const char* logName(Import import) {
    return import == kMerge ? "ImportOrvalisDB.txt" : import == kOlder ? "ImportOrvadosDB.txt" : nullptr;
  }
  // The clients of the sources that the run's log says it added.
  static std::size_t clientsLogged(Import import, const std::string& log) {
    return import == kMerge ? named(log, "Added - New Client: ", ". \r\n").size()
                            : named(log, " New Client added. First Name: '", "' and Client No:").size();
  }

  // The import of the sources' two clients into the current office.
  void run(Import import) {
    if (import != kModule) return runFileImport(import, home / "sources");
    noah::ClientData data;
    data.firstName = "Ann";
    data.lastName = "Lee";
    data.number = "3";
    noahmodule::ImportClientToOrvalis(std::make_shared<noah::MemoryClient>(data), noahmodule::kAskBeforeDuplicate,
                                      noahmodule::OfficeVariant::module(shellState().currentDatabasePath));
  }

  // What the import leaves in a sound office of its own: what every run
  // with the fault gone must leave.
  std::string soundRun(Import import) {
    const std::string path = office("Sound.mdb", false, false);
    shellState().currentDatabasePath = path;
    run(import);
    boxes.clear();
    return held(path);
  }

  ScriptedMessageBoxes boxes;
};

TEST_P(ReadOnlyOfficeTest, EachImportStopsAtOnceWithOneBoxSayingWhy) {
  ASSERT_TRUE(faultLibraryIsLoaded()) << "the fault library is not loaded ahead of the C library";
  const Refusal refusal = GetParam().refusal;
  const Import import = GetParam().import;
  const char* const refusalName = kRefusalNames.at(refusal);
  const int busyTimeout = jet::ConnectionRegistry::busyTimeoutMs();
  const char* log = logName(import);
  // What a sound office takes from the import: what a run again with the
  // fault gone must leave, and what the NOAH imports, which keep no log,
  // leave where only the log is refused.
  const bool runsAgain =
      refusal == Refusal::UnwritableLog || refusal == Refusal::DiskErrorMidRun || refusal == Refusal::LockHeldAtStart;
  const std::string sound = runsAgain ? soundRun(import) : std::string();
  const bool damaged = refusal == Refusal::DamagedAnsweredNo || refusal == Refusal::DamagedAnsweredYes;
  // The first two are asked before anything is written: the namesake
  // shows that nothing is asked of an office that takes no write.
  const bool namesake = refusal == Refusal::WriteProtected || refusal == Refusal::DamagedAnsweredNo;
  const std::string path = office(std::string(refusalName) + "-" + kImportNames.at(import) + ".mdb", damaged, namesake,
                                  refusal == Refusal::UnwritableLog ? home / "elsewhere" : fs::path());
  const std::string before = held(path);
  shellState().currentDatabasePath = path;
  fs::remove(home / "ImportOrvalisDB.txt");
  fs::remove(home / "ImportOrvadosDB.txt");
  boxes.clear();
  std::unique_ptr<HeldOfficeLock> lock;
  switch (refusal) {
    case Refusal::WriteProtected:
      ::chmod(path.c_str(), 0444);
      boundByFilePermissions([&] { run(import); });
      break;
    case Refusal::UnwritableLog:
      ::chmod(home.path().c_str(), 0555);
      boundByFilePermissions([&] { run(import); });
      ::chmod(home.path().c_str(), 0755);
      break;
    case Refusal::DamagedAnsweredNo:
    case Refusal::DamagedAnsweredYes: {
      // Opened as the program opens its office: the damage is said, and
      // the person answers whether to work on it as it is.
      boxes.thenAnswer(refusal == Refusal::DamagedAnsweredYes ? BoxAnswer::Yes : BoxAnswer::No);
      const db::UpgradeResult opened = db::upgradeDatabaseAt(path);
      ASSERT_TRUE(opened.damaged);
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.last().title, db::kDamagedOfficeTitle);
      boxes.clear();
      run(import);
      break;
    }
    case Refusal::DiskErrorMidRun: {
      // The office's disk fails every write from the moment the run has
      // stored its first client (at the window's turn after it; right
      // after the first slice of the XML import commits, which gives no
      // window a turn and then holds a client a slice: its second commit,
      // the first marking the office as importing); the module's copy of
      // one client meets it at its first write.
      static std::string fault;
      static int commits;
      commits = 0;
      fault = "pwrite:" + fs::path(path).filename().string() + "-wal:EIO";
      const auto armWhenAClientIsStored = [path] {
        if (std::getenv("ORVALIS_FAULT_FAIL")) return;
        if (count(*jet::ConnectionRegistry::shared(path), "SELECT COUNT(*) FROM Client") > 0)
          ::setenv("ORVALIS_FAULT_FAIL", fault.c_str(), 1);
      };
      mergeWindow.onEvents = armWhenAClientIsStored;
      olderWindow.onEvents = armWhenAClientIsStored;
      if (import == kModule) ::setenv("ORVALIS_FAULT_FAIL", fault.c_str(), 1);
      SliceByUnitClock clock;
      Clock* const clockBefore = import == kXml ? setClock(&clock) : nullptr;
      const auto office = jet::ConnectionRegistry::shared(path);
      if (import == kXml)
        sqlite3_wal_hook(
            office->database().getHandle(),
            [](void*, sqlite3*, const char*, int) {
              if (++commits == 2 && !std::getenv("ORVALIS_FAULT_FAIL")) ::setenv("ORVALIS_FAULT_FAIL", fault.c_str(), 1);
              return SQLITE_OK;
            },
            nullptr);
      run(import);
      ::unsetenv("ORVALIS_FAULT_FAIL");
      if (import == kXml) {
        sqlite3_wal_hook(office->database().getHandle(), nullptr, nullptr);
        setClock(clockBefore);
      }
      mergeWindow.onEvents = nullptr;
      olderWindow.onEvents = nullptr;
      break;
    }
    case Refusal::LockHeldAtStart:
      jet::ConnectionRegistry::setBusyTimeoutMs(200);
      lock = std::make_unique<HeldOfficeLock>(path);
      ASSERT_TRUE(lock->held());
      run(import);
      lock.reset();
      jet::ConnectionRegistry::setBusyTimeoutMs(busyTimeout);
      break;
  }
  ASSERT_EQ(boxes.count(), 1u) << ::testing::PrintToString(boxes.texts());
  const std::string box = boxes.last().text;
  const std::string after = held(path);
  auto db = jet::Connection::openFile(path, jet::OpenMode::ReadOnly);
  const long long clients = count(*db, "SELECT COUNT(*) FROM Client") - (namesake ? 1 : 0) - (damaged ? 4000 : 0);
  const std::string logText = log && fs::exists(home / log) ? readFile(home / log) : std::string();

  switch (refusal) {
    case Refusal::WriteProtected:
    case Refusal::DamagedAnsweredNo: {
      // Why: the office's refusal of the write; the module, a process of
      // its own, checks the office itself and says what it found.
      const bool moduleFoundIt = refusal == Refusal::DamagedAnsweredNo && import == kModule;
      EXPECT_NE(box.find(moduleFoundIt ? "' is damaged: " : "3027"), std::string::npos) << box;
      EXPECT_NE(box.find(refusal == Refusal::WriteProtected ? "': the database is read-only"
                         : moduleFoundIt                    ? "Nothing is written to it from NOAH."
                                                            : "found damaged when it was opened"),
                std::string::npos)
          << box;
      EXPECT_EQ(after, before);
      break;
    }
    case Refusal::DamagedAnsweredYes:
      // The first write the torn page refuses stops the run: one box,
      // not one for each client, and nothing is said stored.
      if (import == kModule) {
        EXPECT_NE(box.find("Nothing is written to it from NOAH."), std::string::npos) << box;
      } else {
        EXPECT_NE(box.find("3049"), std::string::npos) << box;
        EXPECT_NE(box.find("the file is damaged"), std::string::npos) << box;
        EXPECT_NE(box.find("Nothing was imported."), std::string::npos) << box;
      }
      if (log) {
        EXPECT_NE(logText.find("Error No: 3049. "), std::string::npos) << logText;
        EXPECT_NE(box.find(" The import stopped when the office database first refused it. "), std::string::npos)
            << box;
      }
      EXPECT_EQ(after, before);
      break;
    case Refusal::UnwritableLog:
      if (log) {
        // Refused before the first write: no run goes without its log.
        EXPECT_NE(box.find("3027"), std::string::npos) << box;
        EXPECT_NE(box.find("The log file '" + (home / log).string() + "' could not be written: Permission denied"),
                  std::string::npos)
            << box;
        EXPECT_NE(box.find("Nothing was imported"), std::string::npos) << box;
        EXPECT_FALSE(fs::exists(home / log));
        EXPECT_EQ(after, before);
      } else {
        // The NOAH imports keep no log: they store as on any office.
        EXPECT_EQ(after, sound);
      }
      break;
    case Refusal::DiskErrorMidRun:
      EXPECT_NE(box.find("3043"), std::string::npos) << box;
      EXPECT_NE(box.find("Disk or network error"), std::string::npos) << box;
      if (log) {
        // The first client is stored, the second refused: the run
        // stops there, and says, logs and holds exactly that one.
        EXPECT_EQ(clients, 1);
        EXPECT_NE(box.find(" The import stopped at the first write the disk refused. "), std::string::npos) << box;
        EXPECT_NE(box.find("By then 1 clients, 0 hearing aids and " +
                           std::to_string(count(*db, "SELECT COUNT(*) FROM Test")) + " tests had been imported."),
                  std::string::npos)
            << box;
        EXPECT_EQ(clientsLogged(import, logText), 1u) << logText;
        EXPECT_NE(logText.find("Error No: 3043. "), std::string::npos) << logText;
      } else if (import == kXml) {
        // Its first client stored whole, the second refused: the run
        // stops there and says what the office holds.
        EXPECT_EQ(clients, 1);
        EXPECT_NE(box.find(" The import stopped at the first write the disk refused. By then 1 clients, 1 hearing "
                           "aids and 1 tests had been imported."),
                  std::string::npos)
            << box;
        EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM CliAid"), 1);
        EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM Test"), 1);
      } else {
        EXPECT_EQ(after, before);
      }
      break;
    case Refusal::LockHeldAtStart:
      // A lock is a busy office, never a damaged one, and said with "try
      // again", before anything is read: an import that cannot mark the
      // office as importing does not start, or a second one started
      // meanwhile would run beside it.
      EXPECT_NE(box.find("' is busy: another workstation holds it while it saves"), std::string::npos) << box;
      EXPECT_NE(box.find("ry again in a moment"), std::string::npos) << box;
      EXPECT_EQ(box.find("damaged"), std::string::npos) << box;
      EXPECT_EQ(boxes.last().title, db::kBusyOfficeTitle);
      EXPECT_EQ(logText, "") << "a run that never started wrote its log";
      EXPECT_EQ(after, before);
      break;
  }
  if (refusal != Refusal::UnwritableLog || log) {
    EXPECT_EQ(box.find("complete"), std::string::npos) << box;
  }
  // A unit is logged only once it is stored, and nothing asked or
  // found of an office that took no write. A closing box counts the
  // errors the log names.
  if (log) {
    EXPECT_EQ(clientsLogged(import, logText), static_cast<std::size_t>(clients)) << logText;
    if (box.find("Operations are recorded in") != std::string::npos) {
      EXPECT_EQ(errorsNotAsLogged(box, logText), "") << box << "\n" << logText;
    }
  }
  if (after == before) {
    for (const char* found : {"Existing Client found", "Existing - Hearing Aid Found"})
      EXPECT_EQ(logText.find(found), std::string::npos) << logText;
  }
  db.reset();

  // The fault gone, the import run again completes what is missing and
  // adds nothing twice.
  if (runsAgain) {
    boxes.clear();
    run(import);
    EXPECT_EQ(held(path), sound) << "run again";
  }
}

std::vector<Case> everyCase() {
  std::vector<Case> cases;
  for (const auto& [refusal, name] : kRefusalNames)
    for (const auto& [import, importName] : kImportNames) cases.push_back({refusal, import});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFault, ReadOnlyOfficeTest, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = std::string(kRefusalNames.at(info.param.refusal)) + " " +
                                              kImportNames.at(info.param.import);
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace orvalis::testing::read_only_office
