// Where the module finds the main program and the office database, and how
// it starts the program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "ModuleFixture.h"
#include "logic/ModuleCommands.h"
#include "logic/ProgramLocator.h"

namespace orvalis::testing {
namespace {

using namespace noahmodule;
namespace fs = std::filesystem;

// Gives each test its own search tree and start log under the fixture's folder.
// ORVALIS_SEARCH_ROOT points the module's search at that tree, so only programs a test installs
// there can be found.
class ProgramLocatingTest : public ModuleFixture {
 protected:
  // The base set-up runs first because the paths below are built on its folder.
  void SetUp() override {
    ModuleFixture::SetUp();
    searchRoot = folder / "search";
    fs::create_directories(searchRoot);
    ::setenv("ORVALIS_SEARCH_ROOT", searchRoot.c_str(), 1);
    log = folder / "starts.log";
    model.settingsFilePath = settings;
  }
  // The environment outlives a test within the process, so the variable is removed before the base
  // cleans up.
  void TearDown() override {
    ::unsetenv("ORVALIS_SEARCH_ROOT");
    ModuleFixture::TearDown();
  }

  // Returns the folder, not the script in it, because the module's program paths name folders. The
  // script needs its execute bits to be startable.
  fs::path installProgram(const fs::path& where) {
    fs::create_directories(where);
    writeFile(where / "orvalis32", programScript(log));
    ::chmod((where / "orvalis32").c_str(), 0755);
    return where;
  }

  // The stand-in program runs detached: wait (bounded) for its line in the log.
  std::string startsLogged(std::size_t lines) {
    for (int i = 0; i < 3000; ++i) {  // up to a minute on a loaded machine
      const std::string text = readFile(log);
      // Counting newlines, not bytes, keeps a half-written line from being taken for a finished
      // one.
      if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After 3000 waits of 20 ms the log is returned as it stands, so the caller's comparison fails
    // and shows its content.
    return readFile(log);
  }

  fs::path searchRoot;
  fs::path log;
};

TEST_F(ProgramLocatingTest, NoProgramPathAnsweredNoLeavesBothPathsEmpty) {
  addAnnLee();
  boxes.thenAnswer(BoxAnswer::No);
  start();
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"orvalis32 is not found. Do you want to search for it?",
                                                     "The Orvalis database is not set."}));
  EXPECT_EQ(boxes.asked()[0].style.buttons, BoxButtons::YesNoCancel);
  EXPECT_EQ(model.programPath, "");
  EXPECT_EQ(model.databasePath, "");
  EXPECT_EQ(model.panel2, "Database: ");
  // The key is written even without a path, with nothing after the equals sign.
  EXPECT_EQ(readFile(settings).find("Program Path=\n") != std::string::npos, true);
}

TEST_F(ProgramLocatingTest, TheWalkFindsInstallationsLastFolderFirst) {
  installProgram(searchRoot / "a" / "x");
  installProgram(searchRoot / "b");
  installProgram(searchRoot / "b" / "inner");  // found first: ends the walk of b
  fs::create_directories(searchRoot / "c" / "empty");
  // Followed, this link would lead to b a second time; the expected list has no path through it.
  fs::create_directory_symlink(searchRoot / "b", searchRoot / "d-link");
  std::vector<std::string> found;
  EXPECT_FALSE(DirDriverHandler(model, searchRoot, found));
  // b comes before a, and b itself is missing because its subfolder inner already ended that walk.
  // The empty folder under c adds nothing.
  EXPECT_EQ(found, (std::vector<std::string>{(searchRoot / "b" / "inner").string(), (searchRoot / "a" / "x").string()}));

  boxes.thenAnswer(BoxAnswer::Yes);
  // Of the two folders found, the first in walk order is returned, shown and stored.
  EXPECT_EQ(FindOrvalisPath(model), (searchRoot / "b" / "inner").string());
  EXPECT_EQ(boxes.texts().back(), "File Found: " + (searchRoot / "b" / "inner").string());
  EXPECT_EQ(ini("Orvalis System", "Program Path"), (searchRoot / "b" / "inner").string());
}

TEST_F(ProgramLocatingTest, NothingFoundSaysSo) {
  boxes.thenAnswer(BoxAnswer::Yes);
  EXPECT_EQ(FindOrvalisPath(model), "");
  EXPECT_EQ(boxes.texts().back(), "File not Found: ");
}

TEST_F(ProgramLocatingTest, AMovedProgramIsSearchedStartedFromItsNewFolderAndRemembered) {
  // This folder is never created, so the remembered path leads nowhere.
  const fs::path old = folder / "gone";
  // Settings and model both hold the old path, so the checks below prove that each was replaced.
  WriteIniValue(settings, "Orvalis System", "Program Path", old.string());
  model.programPath = old.string();
  const fs::path moved = installProgram(searchRoot / "moved");
  boxes.thenAnswer(BoxAnswer::Yes);
  startOrvalisCommand(model);
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Cannot find orvalis32. Do you want to search for it?",
                                                     "File Found: " + moved.string()}));
  EXPECT_EQ(model.programPath, moved.string());
  EXPECT_EQ(ini("Orvalis System", "Program Path"), moved.string());
  EXPECT_EQ(startsLogged(1), "start 0\n");
  EXPECT_EQ(ini("Selected Orvalis Audiogram", "TestSelected"), "False");
}

}  // namespace
}  // namespace orvalis::testing
