// The settings file's reading and writing rules.
#include <gtest/gtest.h>

#include "shell/IniSettings.h"
#include "support/TempProgramFolder.h"

using namespace orvalis;
using orvalis::testing::readFile;
using orvalis::testing::TempProgramFolder;
using orvalis::testing::writeFile;

namespace {

struct IniFixture : ::testing::Test {
  TempProgramFolder home;
  std::string file = (home / "NOAHModule/Orvalis290S.ini").string();
  void SetUp() override { std::filesystem::create_directories(home / "NOAHModule"); }
};

TEST_F(IniFixture, ReadRulesFromTheFile) {
  writeFile(file,
            "[Orvalis System]\r\n"
            "curve3=  blue  \r\n"
            "Empty=\r\n"
            "PRINTING: PaperSize =9\r\n"
            "[orvalis system]\r\n"
            "Curve3=second section never wins\r\n");
  struct Case {
    const char* key;
    IniValue def;
    const char* expected;
  } cases[] = {
      {"Curve3", IniValue(), "blue"},                 // case-blind, trimmed, first section wins
      {"Empty", IniValue(true), "True"},              // empty value reads as the default
      {"Missing", IniValue(227), "227"},              // absent with default: its text
      {"Missing", IniValue(), ""},                    // absent without default: empty
      {"Missing", IniValue(" padded "), "padded"},    // absent default is trimmed
      {"Empty", IniValue(" padded "), " padded "},    // empty value: default as given
      {"PRINTING: PaperSize ", IniValue(1), "9"},     // trailing blank is part of the name
      {"PRINTING: PaperSize", IniValue(1), "1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadIniValue(file, "Orvalis System", c.key, c.def), c.expected) << c.key;
}

TEST_F(IniFixture, WriteRules) {
  EXPECT_TRUE(WriteIniValue(file, "A", "one", 1));
  EXPECT_TRUE(WriteIniValue(file, "B", "two", true));
  EXPECT_TRUE(WriteIniValue(file, "a", "three", "x"));   // joins section A, at its end
  EXPECT_TRUE(WriteIniValue(file, "A", "ONE", "  11 "));  // replaced in place, spelling kept
  EXPECT_EQ(readFile(file), "[A]\none=  11 \nthree=x\n[B]\ntwo=True\n");
  EXPECT_EQ(ReadIniValue(file, "a", "one"), "11");

  std::string before = readFile(file);
  EXPECT_FALSE(WriteIniValue(file, "A", "one", IniValue::null()));
  EXPECT_EQ(readFile(file), before);

  EXPECT_TRUE(WriteIniValue(file, "A", "nul", std::string("abc\0def", 7)));
  EXPECT_EQ(ReadIniValue(file, "A", "nul"), "abc");
}

TEST_F(IniFixture, LongValuesAreCutTo254Characters) {
  std::string longValue(300, 'v');
  ASSERT_TRUE(WriteIniValue(file, "S", "k", longValue));
  EXPECT_EQ(ReadIniValue(file, "S", "k"), std::string(254, 'v'));
}

TEST_F(IniFixture, MissingFileAndMissingFolder) {
  EXPECT_EQ(ReadIniValue(file, "S", "k", 5), "5");
  std::string elsewhere = (home / "NoSuchFolder/Orvalis290S.ini").string();
  EXPECT_FALSE(WriteIniValue(elsewhere, "S", "k", 1));
  EXPECT_FALSE(std::filesystem::exists(home / "NoSuchFolder"));
  EXPECT_EQ(ReadIniValue(elsewhere, "S", "k", "d"), "d");
}

}  // namespace
