// Two workstations on one office: a long run (a merge of another office, an
// import of an older program's folder, a NOAH XML import) goes on in one
// process while the Office Manager of the other saves a client again and
// again. Every save goes through, none refused as locked, and the run
// brings all it read. The run's turns are this test's: at each (the
// window's turn of the merge and the older import, the moment after each
// commit of the XML import, which gives no window a turn) the run waits
// until this workstation has saved, so every save counted is made while the
// run lasts, however fast or busy the machine. (How long each save waits is
// measured by a benchmark, not here.)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include "OldTableLayouts.h"
#include "db/OfficeDatabaseFile.h"
#include "import/merge/MergeRun.h"
#include "import/merge/MergeState.h"
#include "import/older/ImportRun.h"
#include "import/older/OrvadosImportState.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "mapping/ResetTemplates.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlClientList.h"
#include "noah/XmlImportRun.h"
#include "office/OfficeManager.h"
#include "office/OfficeState.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "support/OfficeFolderSetUp.h"
#include "support/RealisticOffice.h"
#include "support/SliceByUnitClock.h"
#include "support/TempProgramFolder.h"
#include "support/XmlExportOfWholeClients.h"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

// The turns of a run in the other process. At each turn its window says so
// through one pipe and waits on the other until this workstation lets it go
// on; the run closes its end when it ends, and it cannot end while held.
class HeldTurns {
 public:
  // Closed on exec: a program the run starts would keep the run's end open
  // past the run's own end.
  HeldTurns() {
    if (::pipe2(turns_, O_CLOEXEC) != 0 || ::pipe2(go_, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the run's turns");
  }
  ~HeldTurns() {
    for (int fd : {turns_[0], turns_[1], go_[0], go_[1]})
      if (fd >= 0) ::close(fd);
  }
  HeldTurns(const HeldTurns&) = delete;
  HeldTurns& operator=(const HeldTurns&) = delete;

  // Each process keeps its own ends only.
  void asRun() { closeEnds(turns_[0], go_[1]); }
  void asSaver() { closeEnds(turns_[1], go_[0]); }

  // In the run: says the run is at a turn, then waits to be let go on (or
  // until this workstation has gone away).
  void holdHere() {
    char byte = 't';
    if (!retried([&] { return ::write(turns_[1], &byte, 1); })) return;
    retried([&] { return ::read(go_[0], &byte, 1); });
  }
  // On this workstation: true once the run is held at its next turn, false
  // once it has ended.
  bool nextTurn() {
    char byte = 0;
    return retried([&] { return ::read(turns_[0], &byte, 1); });
  }
  void letGo() {
    const char byte = 'g';
    retried([&] { return ::write(go_[1], &byte, 1); });
  }

 private:
  static bool retried(const std::function<ssize_t()>& io) {
    ssize_t n;
    do n = io();
    while (n < 0 && errno == EINTR);
    return n == 1;
  }
  static void closeEnds(int& a, int& b) {
    ::close(a);
    ::close(b);
    a = b = -1;
  }
  int turns_[2]{-1, -1}, go_[2]{-1, -1};
};

// The run's window in the other process: nothing to show, the choices a
// window opens with, and a turn between every two units, each held.
class HeldMergeWindow : public import::merge::MergeWindowPort {
 public:
  explicit HeldMergeWindow(HeldTurns& turns) : turns_(turns) {}
  void showImportCounts(const std::array<int, 11>&) override {}
  void setImportTitle(const std::string&) override {}
  void showRunning(bool) override {}
  void setBusyPointer(bool) override {}
  void processEvents() override { turns_.holdHere(); }
  import::merge::MergeChoices choices() override { return {}; }

 private:
  HeldTurns& turns_;
};

class HeldImportWindow : public import::ImportWindowPort {
 public:
  explicit HeldImportWindow(HeldTurns& turns) : turns_(turns) {}
  void showImportCounts(const std::array<int, 8>&) override {}
  void setImportTitle(const std::string&) override {}
  void showRunning(bool) override {}
  void setBusyPointer(bool) override {}
  void processEvents() override { turns_.holdHere(); }
  int chosenPolicyOption() override { return -1; }

 private:
  HeldTurns& turns_;
};

// A run: what it reads is laid out in `folder` before the fork, `run` goes
// in the other process with its turns held and says whether it brought all
// it read, `lastRecords` the records it brings last (counted by `counted`)
// it should have brought into the office.
struct LongRun {
  const char* name;
  std::function<void(const fs::path& folder)> prepare;
  std::function<bool(const fs::path& folder, HeldTurns& turns)> run;
  int lastRecords;
  const char* counted = "SELECT COUNT(*) FROM Test WHERE CliAidCode IS NOT NULL";
};
void PrintTo(const LongRun& r, std::ostream* os) { *os << r.name; }

// Runs of some hundreds of units, each a turn with saves beside it; larger,
// the sanitizer build spends minutes filling the source alone.
constexpr int kBranchClients = 200, kOldClients = 200, kOldAids = 270, kOldTestsPerAid = 2, kXmlClients = 200;

const LongRun kMerge{
    "Merge",
    [](const fs::path& folder) {
      db::createTemplateDatabase((folder / "Branch.mdb").string());
      auto branch = jet::Connection::openFile((folder / "Branch.mdb").string());
      fillRealisticOffice(*branch, {.clients = kBranchClients, .models = 8});
      addCouplerTests(*branch, 1, 80);
    },
    [](const fs::path& folder, HeldTurns& turns) {
      HeldMergeWindow window(turns);
      import::merge::mergeImport().window = &window;
      import::merge::ImpOrvalis_DB((folder / "Branch.mdb").string());
      const auto& counters = import::merge::mergeImport().counters;
      return counters[import::merge::kErrors] == 0 && counters[import::merge::kAidTests] > 0;
    },
    -1,  // as many as the branch holds
};

const LongRun kOlderImport{
    "OlderImport",
    [](const fs::path& folder) { writeOldFolderOfWholeUnits(folder / "ORVADOS", kOldClients, kOldAids, kOldTestsPerAid); },
    [](const fs::path& folder, HeldTurns& turns) {
      HeldImportWindow window(turns);
      import::orvadosImport().window = &window;
      import::ImportOrvadosDatabase((folder / "ORVADOS").string() + "/");
      return import::orvadosImport().impErrorCount == 0;
    },
    kOldAids * kOldTestsPerAid,
};

const LongRun kXmlImport{
    "XmlImport",
    [](const fs::path& folder) { writeXmlExportOfWholeClients(folder / "export.xml", kXmlClients); },
    [](const fs::path& folder, HeldTurns& turns) {
      // Its slices close on the time: a client or two each, then a turn.
      SliceByUnitClock clock;
      setClock(&clock);
      noahmodule::createInitConditions();
      // Held right after each of the run's commits, its lock let go.
      auto office = jet::ConnectionRegistry::shared(shellState().currentDatabasePath);
      sqlite3_wal_hook(
          office->database().getHandle(),
          [](void* held, sqlite3*, const char*, int) {
            static_cast<HeldTurns*>(held)->holdHere();
            return SQLITE_OK;
          },
          &turns);
      noahxml::ClientCheckList list;
      noahxml::listXmlFile(list, (folder / "export.xml").string());
      const noahxml::ImportOutcome outcome = noahxml::ImportXMLFile(
          noahxml::noahXmlState().xmlImportPath, [&](std::int32_t n) { return noahxml::isClientChecked(list, n); });
      setClock(nullptr);
      return outcome.completed && outcome.failedStores == 0 && outcome.audiogramsStored == kXmlClients;
    },
    kXmlClients,
    "SELECT COUNT(*) FROM CliAid WHERE AidSerialNo LIKE 'S%'",
};

class LongRunBesideASave : public ::testing::TestWithParam<LongRun> {};

TEST_P(LongRunBesideASave, EverySaveOnTheOtherWorkstationGoesThrough) {
  const LongRun& longRun = GetParam();
  TempProgramFolder folder;
  std::string error;
  ASSERT_TRUE(layOutOfficeFolder(folder, error)) << error;
  const std::string office = shellState().currentDatabasePath;
  longRun.prepare(folder.path());
  jet::Connection::openFile(office)->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
  const std::int64_t lastRecords = longRun.lastRecords >= 0
                                       ? longRun.lastRecords
                                       : jet::Connection::openUnchanging((folder / "Branch.mdb").string())
                                             ->scalar(longRun.counted)
                                             .asInteger();
  auto db = db::currentDatabase();
  const auto clientsInOffice = [&] { return db->scalar("SELECT COUNT(*) FROM Client").asInteger(); };
  const auto lastRecordsInOffice = [&] { return db->scalar(longRun.counted).asInteger(); };
  const std::int64_t clientsBefore = clientsInOffice();
  ScriptedMessageBoxes boxes;  // the run's closing box, in the other process too

  // The other workstation: the run, in a process of its own. Its pipes are
  // closed before it is reaped, so a failed check here never leaves it held.
  pid_t running = -1;
  struct Reaped {
    pid_t& pid;
    ~Reaped() {
      int ignored = 0;
      if (pid > 0) ::waitpid(pid, &ignored, 0);
    }
  } reaped{running};
  HeldTurns turns;
  running = ::fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    turns.asRun();
    ::_exit(longRun.run(folder.path(), turns) ? 0 : 1);
  }
  turns.asSaver();

  // This workstation: Ann's last name changed and saved at each of the run's
  // turns, once while the run is held there and once beside its next units.
  office::officeLinks() = {};
  office::OfficeManager manager(db);
  ASSERT_TRUE(manager.load());
  int saves = 0, savesWhileHeld = 0, savesMidWay = 0;
  const auto save = [&] {
    const std::string name = "Lee" + std::to_string(saves);
    manager.controls().setText("LastName", name);
    boxes.clear();
    manager.Office_save();
    ASSERT_TRUE(boxes.asked().empty()) << "save " << saves << ": " << boxes.texts().front();
    ASSERT_EQ(db->scalar("SELECT CliLastName FROM Client WHERE CliName = 'Ann'").asText(), name);
    ++saves;
  };
  while (turns.nextTurn()) {
    // Held, the run has committed all it did so far and has not ended.
    if (clientsInOffice() > clientsBefore && lastRecordsInOffice() < lastRecords) ++savesMidWay;
    ASSERT_NO_FATAL_FAILURE(save());
    ++savesWhileHeld;
    turns.letGo();
    ASSERT_NO_FATAL_FAILURE(save());
  }
  int status = 0;
  ASSERT_EQ(::waitpid(running, &status, 0), running);
  running = -1;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run did not end well";
  EXPECT_GT(savesMidWay, 0) << "no save while the run's first rows were in the office and its last were not all";
  EXPECT_GT(savesWhileHeld, 0);
  EXPECT_EQ(lastRecordsInOffice(), lastRecords);
}

INSTANTIATE_TEST_SUITE_P(EachRun, LongRunBesideASave, ::testing::Values(kMerge, kOlderImport, kXmlImport),
                         [](const ::testing::TestParamInfo<LongRun>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::testing
