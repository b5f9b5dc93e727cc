// A start whose settings name an empty file as the current database: the file
// is looked at without being opened for writing, and after the start it is
// still empty, with no -wal or -shm file beside it.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/IniSettings.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/startup/StartUpSequence.h"
#include "support/TempProgramFolder.h"

namespace fs = std::filesystem;

namespace orvalis::testing {
namespace {

TEST(EmptyDatabaseStart, AnEmptyFileNamedAsTheDatabaseIsLeftEmpty) {
  TempProgramFolder folder;
  ScriptedMessageBoxes boxes;
  setProgramIdentity(folder.path());
  std::string error;
  ASSERT_TRUE(prepareProgramFolder(folder.path(), error)) << error;
  const fs::path empty = folder.path() / "Empty.mdb";
  writeFile(empty, "");
  ASSERT_TRUE(WriteIniValue(shellState().settingsFilePath, "DB Files", "Default", empty.string()));

  const StartUpResult result = StartUp(folder.path());
  EXPECT_TRUE(result.loaded);
  EXPECT_EQ(shellState().currentDatabasePath, empty.string());
  EXPECT_EQ(fs::file_size(empty), 0u);
  EXPECT_FALSE(fs::exists(empty.string() + "-wal"));
  EXPECT_FALSE(fs::exists(empty.string() + "-shm"));
  bool told = false;
  for (const std::string& text : boxes.texts())
    told = told || text == "UpdateDatabase_Error: The file '" + empty.string() +
                               "' is not an Orvalis office database (it has no Client and Test tables). It was not "
                               "changed.";
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace orvalis::testing
