// A program folder with the template and the default database, the shell's
// paths pointing into it and the settings file ready, and every box the
// manager shows answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "shell/IniSettings.h"
#include "shell/ProgramFolder.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "support/OfficeFolderSetUp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

class ManagerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ShellState& shell = shellState();
    shell.backupOnExit = false;
    std::string error;
    ASSERT_TRUE(layOutOfficeFolder(folder, error)) << error;
    WriteIniValue(shell.settingsFilePath, "DB Files", "Default", shell.currentDatabasePath);
  }

  std::string settingsDefault() const {
    return ReadIniValue(shellState().settingsFilePath, "DB Files", "Default");
  }
  std::string path(const std::string& name) const { return (folder / name).string(); }
  std::string folderText() const { return folder.path().string(); }

  TempProgramFolder folder;
  ScriptedMessageBoxes boxes;
};

}  // namespace orvalis::testing
