// Two workstations on one office: a long run (a merge of another office, an
// import of an older program's folder) goes on in one process while the
// Office Manager of the other saves a client again and again. Every save
// goes through, none refused as locked, and the run brings all it read.
// (How long each save waits is measured by a benchmark, not here.)
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "OldTableLayouts.h"
#include "db/OfficeDatabaseFile.h"
#include "import/merge/MergeRun.h"
#include "import/merge/MergeState.h"
#include "import/older/ImportRun.h"
#include "import/older/OrvadosImportState.h"
#include "jet/Connection.h"
#include "office/OfficeManager.h"
#include "office/OfficeState.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "support/OfficeFolderSetUp.h"
#include "support/RealisticOffice.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

// A run unattended: what it reads is laid out in `folder` before the fork,
// `run` goes in the other process and says whether it brought all it read,
// `aidTests` the aid tests it should have brought into the office.
struct LongRun {
  const char* name;
  std::function<void(const fs::path& folder)> prepare;
  std::function<bool(const fs::path& folder)> run;
  int aidTests;
};
void PrintTo(const LongRun& r, std::ostream* os) { *os << r.name; }

// Runs long enough for tens of saves beside them even in the release build;
// larger, the sanitizer build spends minutes filling the source alone.
constexpr int kBranchClients = 200, kOldClients = 200, kOldAids = 270, kOldTestsPerAid = 2;

const LongRun kMerge{
    "Merge",
    [](const fs::path& folder) {
      db::createTemplateDatabase((folder / "Branch.mdb").string());
      auto branch = jet::Connection::openFile((folder / "Branch.mdb").string());
      fillRealisticOffice(*branch, {.clients = kBranchClients, .models = 8});
      addCouplerTests(*branch, 1, 80);
    },
    [](const fs::path& folder) {
      import::merge::mergeImport().window = nullptr;
      import::merge::ImpOrvalis_DB((folder / "Branch.mdb").string());
      const auto& counters = import::merge::mergeImport().counters;
      return counters[import::merge::kErrors] == 0 && counters[import::merge::kAidTests] > 0;
    },
    -1,  // as many as the branch holds
};

const LongRun kOlderImport{
    "OlderImport",
    [](const fs::path& folder) { writeOldFolderOfWholeUnits(folder / "ORVADOS", kOldClients, kOldAids, kOldTestsPerAid); },
    [](const fs::path& folder) {
      import::orvadosImport().window = nullptr;
      import::ImportOrvadosDatabase((folder / "ORVADOS").string() + "/");
      return import::orvadosImport().impErrorCount == 0;
    },
    kOldAids * kOldTestsPerAid,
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
  ScriptedMessageBoxes boxes;  // the run's closing box, in the other process too

  // The other workstation: the run, in a process of its own.
  const pid_t running = ::fork();
  if (running == 0) ::_exit(longRun.run(folder.path()) ? 0 : 1);

  // This workstation: Ann's last name changed and saved, again and again,
  // while the run lasts.
  auto db = db::currentDatabase();
  office::officeLinks() = {};
  office::OfficeManager manager(db);
  ASSERT_TRUE(manager.load());
  int saves = 0, savesWhileRunning = 0, status = 0;
  bool ended = false;
  for (; saves < 400 && !ended; ++saves) {
    const std::string name = "Lee" + std::to_string(saves);
    manager.controls().setText("LastName", name);
    boxes.clear();
    manager.Office_save();
    ASSERT_TRUE(boxes.asked().empty()) << "save " << saves << ": " << boxes.texts().front();
    ASSERT_EQ(db->scalar("SELECT CliLastName FROM Client WHERE CliName = 'Ann'").asText(), name);
    ended = ::waitpid(running, &status, WNOHANG) == running;
    if (!ended) ++savesWhileRunning;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!ended) ::waitpid(running, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run did not end well";
  EXPECT_GT(savesWhileRunning, 0) << "the run ended before the first save";
  const int aidTests = longRun.aidTests >= 0
                           ? longRun.aidTests
                           : static_cast<int>(jet::Connection::openUnchanging((folder / "Branch.mdb").string())
                                                  ->scalar("SELECT COUNT(*) FROM Test WHERE CliAidCode IS NOT NULL")
                                                  .asInteger());
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Test WHERE CliAidCode IS NOT NULL").asInteger(), aidTests);
}

INSTANTIATE_TEST_SUITE_P(EachRun, LongRunBesideASave, ::testing::Values(kMerge, kOlderImport),
                         [](const ::testing::TestParamInfo<LongRun>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::testing
