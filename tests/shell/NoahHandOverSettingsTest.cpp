// The NOAH hand-over keys as the module writes them.
#include <gtest/gtest.h>

#include "shell/IniSettings.h"
#include "shell/NoahHandOverSettings.h"
#include "support/TempProgramFolder.h"

using namespace orvalis;
using orvalis::testing::readFile;
using orvalis::testing::TempProgramFolder;

TEST(NoahHandOver, WrittenAndResetInTheSettingsFile) {
  TempProgramFolder home;
  std::filesystem::create_directories(home / "NOAHModule");
  std::string file = (home / "NOAHModule/Orvalis290S.ini").string();
  ASSERT_TRUE(SetOrvalisRegistry(file, {"Ann", "Marie", "O'Neil", "C-17", "1961-05-06"}));
  ASSERT_TRUE(SetAudiogramOrvalisRegistry(file, 4711));
  EXPECT_EQ(readFile(file),
            "[NOAH Condition]\nNOAHActive=True\n"
            "[Current NOAH Client]\nName=Ann\nMiddleName=Marie\nLastName=O'Neil\nCliNo=C-17\nBirthDate=1961-05-06\n"
            "CliCode=-1\n"
            "[Selected Orvalis Audiogram]\nTestSelected=True\nTestCode=4711\n");
  // The module names the office client its list found.
  ASSERT_TRUE(SetOrvalisClientOfHandOver(file, 12));
  EXPECT_EQ(ReadIniValue(file, "Current NOAH Client", "CliCode"), "12");
  ASSERT_TRUE(ResetOrvalisRegistry(file));
  ASSERT_TRUE(ReSetAudiogramOrvalisRegistry(file));
  EXPECT_EQ(readFile(file),
            "[NOAH Condition]\nNOAHActive=False\n"
            "[Current NOAH Client]\nName=\nMiddleName=\nLastName=\nCliNo=\nBirthDate=\nCliCode=-1\n"
            "[Selected Orvalis Audiogram]\nTestSelected=False\nTestCode=-1\n");
  std::string missing = (home / "NoFolder/Orvalis290S.ini").string();
  EXPECT_FALSE(SetOrvalisRegistry(missing, {"A", "", "B", "1"}));
}

TEST(NoahHandOver, ModuleFolderHelpAndDatabaseKeys) {
  TempProgramFolder home;
  std::filesystem::create_directories(home / "NOAHModule");
  std::string file = (home / "NOAHModule/Orvalis290S.ini").string();
  EXPECT_EQ(noahModuleHelpPath(file, "/prog/NOAHModule/Help/module.chm"), "/prog/NOAHModule/Help/module.chm");
  ASSERT_TRUE(writeProgramPath(file, "/prog"));
  EXPECT_EQ(readProgramPath(file), "/prog");
  EXPECT_EQ(readFile(file),
            "[HELP File Settings]\nNoah Orvalis Module Help File Location=/prog/NOAHModule/Help/module.chm\n"
            "[Orvalis System]\nProgram Path=/prog\n");
  EXPECT_EQ(noahModuleHelpPath(file, "/other.chm"), "/prog/NOAHModule/Help/module.chm");
  orvalis::WriteIniValue(file, "HELP File Settings", "Main Help File Location", "/main.chm");
  orvalis::WriteIniValue(file, "HELP File Settings", "Noah Orvalis Module Help File Location", "/own.chm");
  EXPECT_EQ(noahModuleHelpPath(file, "/other.chm"), "/own.chm");
  EXPECT_EQ(orvalis::ReadIniValue(file, "HELP File Settings", "Main Help File Location"), "/main.chm");
  EXPECT_EQ(readOfficeDatabasePath(file), "");
  orvalis::WriteIniValue(file, "DB Files", "Default", "/prog/Orvalis0.mdb");
  EXPECT_EQ(readOfficeDatabasePath(file), "/prog/Orvalis0.mdb");
}
