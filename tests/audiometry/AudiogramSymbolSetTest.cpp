// The symbol set as the audiometric window switches it: the standard kept
// program-wide and the legend pictures each set gives, in their load order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audiometry/AudiogramSymbolSet.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellTables.h"
#include "support/TempProgramFolder.h"

namespace orvalis::audiometry {
namespace {

class AudiogramSymbolSet : public ::testing::Test {
 protected:
  void SetUp() override {
    SetGlobalVariables();
    ProjectLOAD();  // the start-up picture paths the O/X set keeps for its masked curves
  }
  void TearDown() override {
    reportHeaderGlobals().symbolStandard = 1;
    changeAudiometricSymbols(1);
  }
  testing::TempProgramFolder home;
  ScriptedMessageBoxes boxes;
};

std::vector<std::string> legendFiles() {
  std::vector<std::string> files;
  for (const LegendPicture& legend : symbolLegendPictures())
    files.push_back(std::to_string(legend.slot) + " " + std::filesystem::path(legend.path).filename().string());
  return files;
}

TEST_F(AudiogramSymbolSet, EachSetGivesItsLegendsInTheLoadOrder) {
  struct Case {
    std::int32_t chosen, kept;
    std::vector<std::string> legends;
  };
  const Case cases[] = {
      {1, 1,
       {"2 OSymbol.bmp", "0 ucgen.bmp", "3 U.gif", "4 kucuktur.bmp", "5 AyirR.bmp", "10 XSymbol.bmp", "1 kare.bmp",
        "11 U.gif", "12 buyuktur.bmp", "13 AyirL.bmp"}},
      // The British set draws masked and unmasked curves of a kind alike.
      {2, 2,
       {"2 British_AC_R.bmp", "0 British_AC_R.bmp", "3 British_UL_R.bmp", "4 British_BC_R.bmp", "5 British_BC_R.bmp",
        "10 British_AC_L.bmp", "1 British_AC_L.bmp", "11 British_UL_L.bmp", "12 British_BC_L.bmp",
        "13 British_BC_L.bmp"}},
      {0, 1, {}},
      {5, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(chooseSymbolStandard(c.chosen), c.kept);
    EXPECT_EQ(reportHeaderGlobals().symbolStandard, c.kept);
    if (!c.legends.empty()) { EXPECT_EQ(legendFiles(), c.legends); }
  }
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AudiogramSymbolSet, AStandardThatIsNoSetIsShownAndKeptAsTheOXSet) {
  for (const auto& [stored, shown] : {std::pair{1, 1}, {2, 2}, {0, 1}, {3, 1}, {-2, 1}}) {
    reportHeaderGlobals().symbolStandard = stored;
    EXPECT_EQ(shownSymbolStandard(), shown) << stored;
    EXPECT_EQ(reportHeaderGlobals().symbolStandard, shown) << stored;
  }
}

}  // namespace
}  // namespace orvalis::audiometry
