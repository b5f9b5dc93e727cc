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
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

struct ProbeRun {
  bool killed = false;  // ended by SIGKILL, as the fault asked
  int exitCode = -1;
  std::string output;   // the "box: " lines
  int boxes(const std::string& part) const {
    int n = 0;
    for (std::size_t at = 0; (at = output.find("box: ", at)) != std::string::npos; ++at) {
      const std::size_t end = output.find('\n', at);
      if (output.substr(at, end - at).find(part) != std::string::npos) ++n;
    }
    return n;
  }
};

// orvalis-fault-probe FOLDER STEPS..., with the fault library loaded and the
// variables given.
ProbeRun runProbe(const fs::path& folder, const std::vector<std::string>& steps,
                  const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("LD_PRELOAD", ORVALIS_FAULT_LIBRARY, 1);
    // The library comes before the sanitizers' runtime in a sanitizer build.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
      ::setenv("ASAN_OPTIONS", (std::string(asan) + ":verify_asan_link_order=0").c_str(), 1);
    for (int n = 1; n <= 9; ++n)
      ::setenv(("TOVREX_COM" + std::to_string(n)).c_str(), (folder / "missing/ttyCOM").c_str(), 1);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<std::string> args{ORVALIS_FAULT_PROBE, folder.string()};
    args.insert(args.end(), steps.begin(), steps.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ProbeRun run;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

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
  for (const std::string& section : profile::sectionNames(file))
    for (const std::string& key : profile::keyNames(file, section))
      all[section][key] = profile::readRawValue(file, section, key).value_or("");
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
// whole save leaves it, and the next start removes the temporary.
TEST(KilledSettingsWrite, EachSectionHoldsItsOldKeysOrAllTheNewOnes) {
  TempProgramFolder reference;
  ASSERT_EQ(runProbe(reference.path(), {"prepare", "start", "fitting-save"}).exitCode, 0);
  const Settings before = settingsIn(reference.path() / "settings-before.ini");
  const Settings after = settingsIn(reference.path() / "NOAHModule" / "Orvalis290S.ini");
  std::vector<std::string> touched;
  for (const auto& [section, keys] : after)
    if (before.count(section) == 0 || before.at(section) != keys) touched.push_back(section);
  ASSERT_FALSE(touched.empty()) << "the save wrote no settings";

  int killedRuns = 0;
  for (const char* call : {"write", "fsync", "rename"}) {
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

// An office file the program cannot write: what the start says of it in
// plain words, and the test menu's one box (not one per list) when the file
// cannot even be opened.
struct Unwritable {
  const char* name;
  const char* fault;       // ORVALIS_FAULT_FAIL
  const char* atStart;     // words of the start's box
  int testMenuBoxes;       // boxes the Test button adds
};
void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.name; }

class UnwritableOffice : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableOffice, TheStartSaysWhatIsWrongInPlainWords) {
  const Unwritable& c = GetParam();
  TempProgramFolder folder;
  ASSERT_EQ(runProbe(folder.path(), {"prepare", "start"}).exitCode, 0);
  const ProbeRun started = runProbe(folder.path(), {"start"}, {{"ORVALIS_FAULT_FAIL", c.fault}});
  ASSERT_EQ(started.exitCode, 0) << started.output;
  EXPECT_EQ(started.boxes(c.atStart), 1) << started.output;
  EXPECT_EQ(started.boxes("Disk or network error"), 0) << started.output;
  const ProbeRun menu = runProbe(folder.path(), {"start", "test-menu"}, {{"ORVALIS_FAULT_FAIL", c.fault}});
  ASSERT_EQ(menu.exitCode, 0) << menu.output;
  EXPECT_EQ(menu.boxes(""), started.boxes("") + c.testMenuBoxes) << menu.output;
}

INSTANTIATE_TEST_SUITE_P(
    EachCause, UnwritableOffice,
    ::testing::Values(Unwritable{"WriteProtected", "open:Orvalis0.mdb$:EACCES", "can only be read", 0},
                      Unwritable{"FullDisk", "pwrite:Orvalis0.mdb:ENOSPC", "the disk is full", 1}),
    [](const ::testing::TestParamInfo<Unwritable>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::testing
