// The program killed (kill -9) in the middle of its file work, at moments
// chosen through the fault-injection library, then started again: a backup
// leaves no temporary and no journal behind and the copy it leaves is whole
// or the one before; a save's settings are all in the file or none of them.
// Also what the start says when the office file cannot be written, in plain
// words, as soon as the file opens.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "jet/Connection.h"
#include "profile/ProfileFile.h"
#include "FaultProbe.h"
#include "support/SettingsFileNames.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool wholeDatabase(const fs::path& file) {
  auto db = jet::Connection::openUnchanging(file.string());
  return db->scalar("PRAGMA integrity_check").asText() == "ok" && db->tableExists("Client");
}

using Settings = std::map<std::string, std::map<std::string, std::string>>;
Settings settingsIn(const fs::path& file) {
  Settings all;
  for (const SettingsSection& section : settingsFileNames(file))
    for (const std::string& key : section.keys)
      all[section.name][key] = profile::readRawValue(file, section.name, key).value_or("");
  return all;
}

struct KillPoint {
  const char* call;
  const char* pathPart;
  int nth;
};
void PrintTo(const KillPoint& k, std::ostream* os) { *os << k.call << " " << k.pathPart << " #" << k.nth; }

class KilledBackup : public ::testing::TestWithParam<KillPoint> {
 protected:
  TempProgramFolder folder_;
};

TEST_P(KilledBackup, TheNextStartLeavesNoTemporaryAndAWholeCopyOrNone) {
  const KillPoint& k = GetParam();
  // A first backup that goes through, then one killed part-way.
  ASSERT_EQ(runProbe(folder_.path(), {"prepare", "start", "backup"}).exitCode, 0);
  const fs::path backups = folder_.path() / "BackUps";
  ASSERT_EQ(filesIn(backups), std::vector<std::string>{"Orvalis_BackUp.mdb"});
  const std::string kill = std::string(k.call) + ":" + k.pathPart + ":" + std::to_string(k.nth);
  const ProbeRun killed = runProbe(folder_.path(), {"start", "backup"}, {{"ORVALIS_FAULT_ARM_KILL", kill}});
  ASSERT_TRUE(killed.killed) << "the backup was not killed at " << kill << ": " << killed.output;

  const ProbeRun next = runProbe(folder_.path(), {"start"});
  ASSERT_EQ(next.exitCode, 0) << next.output;
  EXPECT_EQ(filesIn(backups), std::vector<std::string>{"Orvalis_BackUp.mdb"});
  EXPECT_TRUE(wholeDatabase(backups / "Orvalis_BackUp.mdb"));
  EXPECT_TRUE(wholeDatabase(folder_.path() / "Orvalis0.mdb"));

  // A later backup goes through and leaves only its copy too.
  ASSERT_EQ(runProbe(folder_.path(), {"start", "backup"}).exitCode, 0);
  EXPECT_EQ(filesIn(backups), std::vector<std::string>{"Orvalis_BackUp.mdb"});
  EXPECT_TRUE(wholeDatabase(backups / "Orvalis_BackUp.mdb"));
}

INSTANTIATE_TEST_SUITE_P(
    EachMoment, KilledBackup,
    ::testing::Values(KillPoint{"pwrite", "Orvalis_BackUp.mdb.", 1}, KillPoint{"pwrite", "Orvalis_BackUp.mdb.", 12},
                      KillPoint{"fsync", "Orvalis_BackUp.mdb.", 1},
                      KillPoint{"rename", "Orvalis_BackUp.mdb.", 1}),
    [](const ::testing::TestParamInfo<KillPoint>& info) {
      return std::string(info.param.call) + std::to_string(info.param.nth);
    });

// A fitting Save writes the screen's choices into the settings file. Killed
// at each of its settings writes in turn, and at each step of a write, the
// file holds every section the save touches either as it was or as the
// whole save leaves it, and the next start removes the temporary. Each kind
// of call a test of its own: all in one ran for minutes on a busy machine
// under the sanitizers.
class KilledSettingsWrite : public ::testing::TestWithParam<const char*> {};

TEST_P(KilledSettingsWrite, EachSectionHoldsItsOldKeysOrAllTheNewOnes) {
  TempProgramFolder reference;
  ASSERT_EQ(runProbe(reference.path(), {"prepare", "start", "fitting-save"}).exitCode, 0);
  const Settings before = settingsIn(reference.path() / "settings-before.ini");
  const Settings after = settingsIn(reference.path() / "NOAHModule" / "Orvalis290S.ini");
  std::vector<std::string> touched;
  for (const auto& [section, keys] : after)
    if (before.count(section) == 0 || before.at(section) != keys) touched.push_back(section);
  ASSERT_FALSE(touched.empty()) << "the save wrote no settings";

  int killedRuns = 0;
  {
    const char* call = GetParam();
    for (int nth = 1;; ++nth) {
      TempProgramFolder folder;
      const std::string kill = std::string(call) + ":Orvalis290S.ini.tmp.:" + std::to_string(nth);
      const ProbeRun run =
          runProbe(folder.path(), {"prepare", "start", "fitting-save"}, {{"ORVALIS_FAULT_ARM_KILL", kill}});
      if (!run.killed) break;  // the save has no more writes of this kind
      ++killedRuns;
      ASSERT_EQ(runProbe(folder.path(), {"start"}).exitCode, 0);
      for (const std::string& name : filesIn(folder.path() / "NOAHModule"))
        EXPECT_EQ(name.find(".tmp."), std::string::npos) << name << " left after " << kill;
      const Settings now = settingsIn(folder.path() / "NOAHModule" / "Orvalis290S.ini");
      for (const std::string& section : touched) {
        const auto found = now.find(section);
        const std::map<std::string, std::string> held = found == now.end() ? decltype(held){} : found->second;
        const auto old = before.find(section);
        const bool asBefore = old == before.end() ? held.empty() : held == old->second;
        EXPECT_TRUE(asBefore || held == after.at(section))
            << "[" << section << "] holds " << held.size() << " keys after " << kill << "; before "
            << (old == before.end() ? 0 : old->second.size()) << ", after " << after.at(section).size();
      }
    }
  }
  EXPECT_GT(killedRuns, 0);
}

INSTANTIATE_TEST_SUITE_P(AtEachCall, KilledSettingsWrite, ::testing::Values("write", "fsync", "rename"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A fitting Save commits the test to the office first and only then keeps
// the screen's choices as its defaults in the settings file: killed while
// the office commits, the settings are as they were before the Save; killed
// at the settings write, the office already holds the test.
TEST(KilledFittingSave, TheSettingsChangeOnlyAfterTheTestIsInTheOffice) {
  struct Kill {
    const char* at;
    bool testStored;
  };
  for (const Kill& kill : {Kill{"pwrite:Orvalis0.mdb-wal:1", false}, Kill{"write:Orvalis290S.ini.tmp.:1", true}}) {
    SCOPED_TRACE(kill.at);
    TempProgramFolder folder;
    const ProbeRun run =
        runProbe(folder.path(), {"prepare", "start", "fitting-save"}, {{"ORVALIS_FAULT_ARM_KILL", kill.at}});
    ASSERT_TRUE(run.killed) << run.output;
    const auto office = jet::Connection::openUnchanging((folder.path() / "Orvalis0.mdb").string());
    EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM DSLTest").asInteger() > 0, kill.testStored);
    if (!kill.testStored) {
      EXPECT_EQ(settingsIn(folder.path() / "NOAHModule" / "Orvalis290S.ini"),
                settingsIn(folder.path() / "settings-before.ini"));
    }
  }
}

// A fitting Save the disk refuses (full, or failing) says the error's own
// number in its box, not a number of none; nothing of the test is stored.
TEST(RefusedFittingSave, TheBoxSaysTheErrorsNumber) {
  for (const auto& [fault, number] : {std::pair{"pwrite:Orvalis0.mdb:ENOSPC", ". No: 3026\n"},
                                      std::pair{"pwrite:Orvalis0.mdb:EIO", ". No: 3043\n"}}) {
    SCOPED_TRACE(fault);
    TempProgramFolder folder;
    const ProbeRun run = runProbe(folder.path(), {"prepare", "start", "fitting-save"}, {{"ORVALIS_FAULT_ARM_FAIL", fault}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.boxes("Sorry an error occured while saving the DSL Test."), 1) << run.output;
    const std::size_t at = run.output.find("box: Sorry an error occured while saving the DSL Test.");
    EXPECT_EQ(run.output.substr(run.output.find('\n', at) + 1 - std::string(number).size(), std::string(number).size()),
              number)
        << run.output;
    const auto office = jet::Connection::openUnchanging((folder.path() / "Orvalis0.mdb").string());
    EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM DSLTest").asInteger(), 0);
  }
}

// A backup onto a full disk: the box says why and then the error's number,
// set apart from the words ("the disk is full. 3026").
TEST(RefusedBackup, TheBoxSetsTheNumberApartFromTheCause) {
  TempProgramFolder folder;
  const ProbeRun run =
      runProbe(folder.path(), {"prepare", "start", "backup"}, {{"ORVALIS_FAULT_ARM_FAIL", "pwrite:BackUps/:ENOSPC"}});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(run.boxes("CreateRep_ERROR: "), 1) << run.output;
  EXPECT_NE(run.output.find(": the disk is full. 3026\n"), std::string::npos) << run.output;
}

// An office file the program cannot write: what the start says of it in
// plain words, and the test menu's one box (not one per list) when the file
// cannot even be opened.
struct Unwritable {
  const char* name;
  const char* fault;       // ORVALIS_FAULT_FAIL
  const char* atStart;     // words of the start's box
  int testMenuBoxes;       // boxes the Test button adds
  bool leavesNoCompanions;  // no -wal or -shm beside the file afterwards
};
void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.name; }

class UnwritableOffice : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableOffice, TheStartSaysWhatIsWrongInPlainWords) {
  const Unwritable& c = GetParam();
  TempProgramFolder folder;
  ASSERT_EQ(runProbe(folder.path(), {"prepare", "start"}).exitCode, 0);
  // Closed as a program that ends cleanly closes it: its log folded in, and
  // nothing left beside it.
  { jet::Connection::openFile((folder.path() / "Orvalis0.mdb").string()); }
  ASSERT_FALSE(fs::exists(folder.path() / "Orvalis0.mdb-wal"));
  const ProbeRun started = runProbe(folder.path(), {"start"}, {{"ORVALIS_FAULT_FAIL", c.fault}});
  ASSERT_EQ(started.exitCode, 0) << started.output;
  EXPECT_EQ(started.boxes(c.atStart), 1) << started.output;
  EXPECT_EQ(started.boxes("Disk or network error"), 0) << started.output;
  const ProbeRun menu = runProbe(folder.path(), {"start", "test-menu"}, {{"ORVALIS_FAULT_FAIL", c.fault}});
  ASSERT_EQ(menu.exitCode, 0) << menu.output;
  EXPECT_EQ(menu.boxes(""), started.boxes("") + c.testMenuBoxes) << menu.output;
  // A file that could not be written has nothing new beside it.
  if (c.leavesNoCompanions) {
    EXPECT_FALSE(fs::exists(folder.path() / "Orvalis0.mdb-wal"));
    EXPECT_FALSE(fs::exists(folder.path() / "Orvalis0.mdb-shm"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachCause, UnwritableOffice,
    ::testing::Values(Unwritable{"WriteProtected", "open:Orvalis0.mdb$:EACCES", "can only be read", 0, true},
                      Unwritable{"FullDisk", "pwrite:Orvalis0.mdb:ENOSPC", "the disk is full", 1, false}),
    [](const ::testing::TestParamInfo<Unwritable>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::testing
