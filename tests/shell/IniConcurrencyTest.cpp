// The settings file shared by two processes: the main program and the NOAH
// module write it at the same time, and neither may lose the other's keys.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "shell/IniSettings.h"
#include "shell/SettingsAccess.h"
#include "support/BoundByFilePermissions.h"
#include "support/TempProgramFolder.h"

using namespace orvalis;
using orvalis::testing::boundByFilePermissions;
using orvalis::testing::readFile;
using orvalis::testing::TempProgramFolder;
using orvalis::testing::writeFile;

namespace {

struct SharedFileFixture : ::testing::Test {
  TempProgramFolder home;
  std::string file = (home / "NOAHModule/Orvalis290S.ini").string();
  void SetUp() override { std::filesystem::create_directories(home / "NOAHModule"); }
};

constexpr int kKeysPerWriter = 200;

pid_t startWriter(const std::string& file, const std::string& section) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int failures = 0;
    for (int i = 0; i < kKeysPerWriter; ++i)
      if (!WriteIniValue(file, section, "Key" + std::to_string(i), "value " + std::to_string(i))) ++failures;
    ::_exit(failures == 0 ? 0 : 1);
  }
  return pid;
}

// Every line of a whole file is a section line or a key line of one writer.
void expectWhole(const std::string& content, std::size_t& keysSeen) {
  if (content.empty()) return;
  ASSERT_EQ(content.back(), '\n') << "file seen half-written";
  std::istringstream lines(content);
  std::string line;
  std::size_t keys = 0;
  while (std::getline(lines, line)) {
    if (line == "[First]" || line == "[Second]") continue;
    ASSERT_EQ(line.rfind("Key", 0), 0u) << "unexpected line: " << line;
    std::string number = line.substr(3, line.find('=') - 3);
    ASSERT_EQ(line, "Key" + number + "=value " + number);
    ++keys;
  }
  // A write never takes away a key another write put there.
  ASSERT_GE(keys, keysSeen);
  keysSeen = keys;
}

TEST_F(SharedFileFixture, TwoProcessesWritingAtOnceLoseNoKey) {
  pid_t first = startWriter(file, "First");
  pid_t second = startWriter(file, "Second");
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);

  std::size_t keysSeen = 0;
  bool firstDone = false, secondDone = false;
  int statusFirst = 0, statusSecond = 0;
  while (!firstDone || !secondDone) {
    expectWhole(readFile(file), keysSeen);
    if (!firstDone) firstDone = ::waitpid(first, &statusFirst, WNOHANG) == first;
    if (!secondDone) secondDone = ::waitpid(second, &statusSecond, WNOHANG) == second;
  }
  ASSERT_TRUE(WIFEXITED(statusFirst) && WEXITSTATUS(statusFirst) == 0);
  ASSERT_TRUE(WIFEXITED(statusSecond) && WEXITSTATUS(statusSecond) == 0);

  for (int i = 0; i < kKeysPerWriter; ++i) {
    EXPECT_EQ(ReadIniValue(file, "First", "Key" + std::to_string(i)), "value " + std::to_string(i));
    EXPECT_EQ(ReadIniValue(file, "Second", "Key" + std::to_string(i)), "value " + std::to_string(i));
  }
  expectWhole(readFile(file), keysSeen);
  EXPECT_EQ(keysSeen, 2u * kKeysPerWriter);
  // Nothing is left behind but the file and its lock.
  std::size_t entries = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(home / "NOAHModule")) ++entries;
  EXPECT_EQ(entries, 2u);
}

TEST_F(SharedFileFixture, ChangesByAnotherWriterAreSeenAtOnce) {
  ASSERT_TRUE(WriteIniValue(file, "NOAH Condition", "NOAHActive", false));
  EXPECT_EQ(ReadIniValue(file, "NOAH Condition", "NOAHActive"), "False");
  // Rewritten in place, same length: only the content differs.
  writeFile(file, "[NOAH Condition]\nNOAHActive=Frue \n");
  EXPECT_EQ(ReadIniValue(file, "NOAH Condition", "NOAHActive"), "Frue");
  std::filesystem::remove(file);
  EXPECT_EQ(ReadIniValue(file, "NOAH Condition", "NOAHActive", "gone"), "gone");
}

TEST_F(SharedFileFixture, MalformedFileNeverStopsReadsOrWrites) {
  static const char kContent[] = "\xff\xfe[broken\n=no name\n  [Good]  \nkey\nk=v\0tail\n[unclosed";
  writeFile(file, std::string(kContent, sizeof kContent - 1));
  EXPECT_EQ(ReadIniValue(file, "Good", "k"), "v");
  EXPECT_EQ(ReadIniValue(file, "Good", "key", 3), "3");
  EXPECT_TRUE(WriteIniValue(file, "Good", "k", "w"));
  EXPECT_EQ(ReadIniValue(file, "good", "K"), "w");
  EXPECT_TRUE(WriteIniValue(file, "New", "x", 1));
  EXPECT_EQ(ReadIniValue(file, "New", "x"), "1");
}

TEST_F(SharedFileFixture, ReadOnlyFolderReportsTheFailedWrite) {
  ASSERT_TRUE(WriteIniValue(file, "S", "k", 1));
  std::filesystem::permissions(home / "NOAHModule", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  boundByFilePermissions([&] { EXPECT_FALSE(WriteIniValue(file, "S", "k", 2)); });
  EXPECT_EQ(ReadIniValue(file, "S", "k"), "1");
  std::filesystem::permissions(home / "NOAHModule", std::filesystem::perms::owner_all);
}

}  // namespace

namespace {

TEST_F(SharedFileFixture, ReadOnlyOrMissingFolderIsNamedOnce) {
  EXPECT_EQ(settingsWriteProblem(file), std::nullopt);
  std::string elsewhere = (home / "NoSuchFolder/Orvalis290S.ini").string();
  auto problem = settingsWriteProblem(elsewhere);
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find(elsewhere), std::string::npos);
  std::filesystem::permissions(home / "NOAHModule", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  boundByFilePermissions([&] { EXPECT_TRUE(settingsWriteProblem(file).has_value()); });
  std::filesystem::permissions(home / "NOAHModule", std::filesystem::perms::owner_all);
}

}  // namespace

namespace {

// The keys of one command go in one replace: the file is replaced once
// (a new inode), holds all of them afterwards, and is left alone when
// every key already holds its value.
TEST_F(SharedFileFixture, TheKeysOfOneCommandGoInOneReplace) {
  ASSERT_TRUE(WriteIniValue(file, "Other", "Kept", "yes"));
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  std::vector<IniWrite> writes;
  for (int i = 0; i < 65; ++i) writes.push_back({"Form", "Sel" + std::to_string(i), i % 2 == 0});
  writes.push_back({"Screen", "Frame", 3});
  ASSERT_TRUE(WriteIniValues(file, writes));
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadIniValue(file, "Form", "Sel64"), "True");
  EXPECT_EQ(ReadIniValue(file, "Screen", "Frame"), "3");
  EXPECT_EQ(ReadIniValue(file, "Other", "Kept"), "yes");

  ASSERT_TRUE(WriteIniValues(file, writes));
  struct stat again {};
  ASSERT_EQ(::stat(file.c_str(), &again), 0);
  EXPECT_EQ(again.st_ino, after.st_ino) << "an unchanged save rewrote the file";
}

// What writers killed before their rename left beside the file goes at the
// next start; names that only look alike stay.
TEST_F(SharedFileFixture, LeftoverTemporariesOfKilledWritersAreRemoved) {
  ASSERT_TRUE(WriteIniValue(file, "Other", "Kept", "yes"));
  for (const char* name : {"Orvalis290S.ini.tmp.4242", "Orvalis290S.ini.tmp.17", "Orvalis290S.ini.tmp.notes",
                           "Other.ini.tmp.4242"})
    writeFile((home / "NOAHModule" / name).string(), "half a file");
  removeLeftoverSettingsTemporaries(file);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(home / "NOAHModule"))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Orvalis290S.ini", "Orvalis290S.ini.lock", "Orvalis290S.ini.tmp.notes",
                                            "Other.ini.tmp.4242"}));
  EXPECT_EQ(ReadIniValue(file, "Other", "Kept"), "yes");
}

}  // namespace
