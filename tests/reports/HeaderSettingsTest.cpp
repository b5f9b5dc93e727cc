// The report header settings: refusals around the "Long" logo, Save's keys,
// and paper codes.
#include <gtest/gtest.h>

#include "reports/header/HeaderSettings.h"
#include "shell/IniSettings.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

// Each test starts from default globals and a settings path inside its own temporary folder. The
// globals are shared by the whole process, so without this reset a paper code or header line left
// by one test would show up in the next.
class HeaderSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    reportHeaderGlobals() = ReportHeaderGlobals{};
    shellState().settingsFilePath = (home / "OrvalisS.STD").string();
  }
  // Reads the file itself rather than the globals. The "<absent>" fallback tells a key that was
  // never written from one written empty.
  std::string read(std::string_view section, std::string_view key) {
    return ReadIniValue(shellState().settingsFilePath, section, key, IniValue("<absent>"));
  }
  TempProgramFolder home;
  ScriptedMessageBoxes boxes;
};

TEST_F(HeaderSettings, LongLogoAndHeaderLinesExcludeEachOther) {
  // Must be set before the form loads, because the form takes its enabled state and tab caption
  // from this global.
  reportHeaderGlobals().showHeader = 1;
  auto s = reports::loadHeaderForm();
  EXPECT_EQ(s.tab1Caption, "Report Header (Enabled)");
  // Slot 2 is the "Long" logo. Choosing it changes the form and the global at once, with no Save
  // in between.
  reports::logoSlotClicked(s, 2);
  EXPECT_EQ(boxes.last().text, "Setting logo to 'Long' will disable the appearance of 'Report Header' on the reports.");
  EXPECT_FALSE(s.enableHeader);
  EXPECT_EQ(s.tab1Caption, "Report Header (Disabled)");
  EXPECT_EQ(reportHeaderGlobals().showHeader, 0);

  // Slot 2 is still chosen here, so the request is refused: the call returns false and leaves the
  // caption and the global as they were.
  EXPECT_FALSE(reports::enableHeaderChanged(s, true));
  EXPECT_EQ(boxes.last().text, "To Enable header, you must set the logo option different from 'Long' .");
  EXPECT_EQ(s.tab1Caption, "Report Header (Disabled)");
  EXPECT_EQ(reportHeaderGlobals().showHeader, 0);
}

TEST_F(HeaderSettings, SaveWritesEveryKeyAndTheChosenSlot) {
  auto s = reports::loadHeaderForm();
  s.lines = {"Orvalis Hearing", "1 Main St", ""};
  // Logo keys count from 0 and header keys from 1: logoPaths[1] is stored as LogoPath1, while
  // lines[0] is stored as Header1.
  s.logoPaths[1] = "/pics/medium.png";
  reports::logoSlotClicked(s, 1);
  reports::paperChosen(s, 9);
  ASSERT_TRUE(reports::saveReportHeaderSettings(s));
  EXPECT_EQ(read("Report Parameters", "ShowLogoV0"), "False");
  EXPECT_EQ(read("Report Parameters", "ShowLogoV1"), "True");
  EXPECT_EQ(read("Report Parameters", "ShowLogoV2"), "False");
  EXPECT_EQ(read("Report Parameters", "LogoPath1"), "/pics/medium.png");
  EXPECT_EQ(read("Report Parameters", "Header1"), "Orvalis Hearing");
  EXPECT_EQ(read("Report Parameters", "ShowHeader"), "0");
  EXPECT_EQ(read("Orvalis System", "PRINTING: PaperSize "), "9");
  EXPECT_EQ(read("Orvalis System", "Audiometry: Standard Symbols "), "1");
  EXPECT_EQ(reportHeaderGlobals().headerLines[0], "Orvalis Hearing");
}

TEST_F(HeaderSettings, PaperCodesAndExitWithoutSave) {
  // Neither 0 nor 5 is kept as a paper code. Loading the form falls back to 1 and also writes that
  // 1 back to the global.
  for (int stored : {0, 5}) {
    reportHeaderGlobals().paperSizeCode = static_cast<std::int16_t>(stored);
    EXPECT_EQ(reports::loadHeaderForm().paperCode, 1);
    EXPECT_EQ(reportHeaderGlobals().paperSizeCode, 1);
  }
  auto s = reports::loadHeaderForm();
  reports::paperChosen(s, 9);
  // Changes only the form's copy. Unlike the paper, which paperChosen puts in the global at once,
  // header lines reach the globals through Save.
  s.lines[0] = "never saved";
  // Leaving without Save: the next report takes the paper, the file stays.
  EXPECT_EQ(reportHeaderGlobals().paperSizeCode, 9);
  EXPECT_EQ(reportHeaderGlobals().headerLines[0], "");
  EXPECT_EQ(read("Orvalis System", "PRINTING: PaperSize "), "<absent>");
}

}  // namespace
}  // namespace orvalis::testing
