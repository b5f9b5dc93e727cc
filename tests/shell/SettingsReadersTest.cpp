// Start-up readers of the settings and the program-wide tables and paths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell/BaudTable.h"
#include "shell/IniSettings.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ProgramFolder.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "support/TempProgramFolder.h"

using namespace orvalis;
using orvalis::testing::TempProgramFolder;

namespace {

// Starts each test from reset shared tables and an existing settings folder without a settings
// file. The pictures path ends in a slash so that tests can append a file name directly.
struct Readers : ::testing::Test {
  TempProgramFolder home;
  std::string file;
  std::string pictures;
  ScriptedMessageBoxes boxes;

  void SetUp() override {
    std::filesystem::create_directories(home / "NOAHModule");
    file = settingsFilePathFor(home.path());
    pictures = home.path().string() + "/pictures/";
    // The reset comes first, because it would also wipe the settings path set on the next line.
    shellState() = ShellState{};
    shellState().settingsFilePath = file;
    shellTables() = ShellTables{};
    reportHeaderGlobals() = ReportHeaderGlobals{};
  }

};

TEST_F(Readers, BaudCodesPerPort) {
  GetBaudRates();
  // No settings file exists yet, so this is the code used for a missing key.
  for (std::int32_t code : shellTables().baudCodePerPort) EXPECT_EQ(code, 227);
  EXPECT_TRUE((boxes.count() == 0));

  ASSERT_TRUE(WriteIniValue(file, "BaudRates", "BaudRate3", "35"));
  GetBaudRates();
  EXPECT_EQ(shellTables().baudCodePerPort[3], 35);

  // A bad value stops the reading there: COM4 to COM9 keep their codes.
  ASSERT_TRUE(WriteIniValue(file, "BaudRates", "BaudRate1", 163));
  ASSERT_TRUE(WriteIniValue(file, "BaudRates", "BaudRate3", "x"));
  ASSERT_TRUE(WriteIniValue(file, "BaudRates", "BaudRate5", 67));
  GetBaudRates();
  // Port 1 is read before the bad value and takes its new code. Port 3 keeps the 35 of the
  // previous call, and port 5 keeps 227 although the file says 67: the reader does not clear old
  // codes first.
  EXPECT_EQ(shellTables().baudCodePerPort[1], 163);
  EXPECT_EQ(shellTables().baudCodePerPort[3], 35);
  EXPECT_EQ(shellTables().baudCodePerPort[5], 227);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.asked()[0].text, "GetBaudRates_Error: Problem occured while retriving Baud Rate List. 13. Type mismatch");
  EXPECT_EQ(boxes.asked()[0].style.icon, BoxIcon::Exclamation);
}

TEST_F(Readers, BaudTableAsSettingsFilesHoldIt) {
  GetBaudRates();
  const auto& table = shellTables().baudTable;
  const BaudPair expected[] = {{2400, 163}, {4800, 195}, {9600, 227}, {19200, 3},
                               {28800, 35}, {38400, 67}, {57600, 99}, {115200, 131}};
  // The loop below indexes the expected list by the table's size, so the sizes must agree before
  // it runs.
  ASSERT_EQ(table.size(), std::size(expected));
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].rate, expected[i].rate) << i;
    EXPECT_EQ(table[i].code, expected[i].code) << i;
  }
  EXPECT_EQ(baudRateForCode(163), 2400);
  EXPECT_EQ(baudRateForCode(195), 4800);
  // A code that is not in the table gives no rate rather than a default one.
  EXPECT_EQ(baudRateForCode(1), std::nullopt);
}

TEST_F(Readers, Q9KSelections) {
  getQ9KMultiCrvSelections();
  // This is a reference to the shared table, so the checks after the second call see the new
  // values without fetching it again.
  const auto& s = shellTables().q9kMultiCurveSelections;
  EXPECT_TRUE(s.autoSelect);
  for (bool b : s.curves) EXPECT_FALSE(b);

  ASSERT_TRUE(WriteIniValue(file, "Q9K MultiCurve Selection Settings", "Curve2", true));
  ASSERT_TRUE(WriteIniValue(file, "Q9K MultiCurve Selection Settings", "ReferenceCurve1", "sure"));
  ASSERT_TRUE(WriteIniValue(file, "Q9K MultiCurve Selection Settings", "ReferenceCurve9", true));
  getQ9KMultiCrvSelections();
  // "Curve2" is entry 1, read before the bad "ReferenceCurve1", so its value is kept.
  // "ReferenceCurve9" comes after it and stays off although the file turns it on.
  EXPECT_TRUE(s.curves[1]);
  EXPECT_FALSE(s.curves[12]);  // "ReferenceCurve9"
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.asked()[0].text, "getQ9KMultiCrvSelections_ERR:Type mismatch");
}

TEST_F(Readers, SymbolSets) {
  ProjectLOAD();
  const ShellTables& t = shellTables();
  // Standard 0 must give the same British pictures as 2. In this set a masked air symbol uses the
  // same file as the unmasked one.
  for (int standard : {2, 0}) {
    changeAudiometricSymbols(standard);
    EXPECT_EQ(t.picRightAir, pictures + "British_AC_R.bmp");
    EXPECT_EQ(t.picLeftAirBlue, pictures + "British_AC_L_BLUE.gif");
    EXPECT_EQ(t.picAudiogramUclLeft, pictures + "British_UL_L.bmp");
    EXPECT_EQ(t.picAudiogramMaskedAirRight, pictures + "British_AC_R.bmp");
    EXPECT_EQ(t.picAudiogramMaskedBoneLeft, pictures + "British_BC_L.bmp");
    EXPECT_EQ(t.picRightBone, pictures + "British_BC_R.bmp");
  }
  // The British paths are still in the tables at this point, so these checks also show that the
  // change replaces them.
  changeAudiometricSymbols(1);
  EXPECT_EQ(t.picRightAir, pictures + "OSymbol.bmp");
  EXPECT_EQ(t.picRightAirRed, pictures + "OSymbolRED.gif");
  EXPECT_EQ(t.picAudiogramUclRight, pictures + "U.gif");
  EXPECT_EQ(t.picRightUclRed, pictures + "URED.gif");
  EXPECT_EQ(t.picAudiogramMaskedAirRight, t.picMaskedAirRight);
  EXPECT_EQ(t.picAudiogramMaskedAirLeft, pictures + "kare.bmp");
  EXPECT_EQ(t.picAudiogramMaskedBoneRight, pictures + "AyirR.bmp");
  // The lower-case name is deliberate in this check: the target symbol for the right bone uses
  // "Kucuktur.bmp", and a case-sensitive file system treats the two as different files.
  EXPECT_EQ(t.picRightBone, pictures + "kucuktur.bmp");
  EXPECT_EQ(t.picLeftBone, pictures + "buyuktur.bmp");
}

// Only some keys are written, so the test also covers missing ones: ShowHeader reads as 0 and the
// first header line as empty.
TEST_F(Readers, ReportParameters) {
  ASSERT_TRUE(WriteIniValue(file, "Report Parameters", "ShowLogoV1", "True"));
  ASSERT_TRUE(WriteIniValue(file, "Report Parameters", "ShowLogo", 1));
  ASSERT_TRUE(WriteIniValue(file, "Report Parameters", "header3", " Third line "));
  ASSERT_TRUE(WriteIniValue(file, "Report Parameters", "LogoPath2", "/logos/long.bmp"));
  ReadReportParameters();
  const ReportHeaderGlobals& g = reportHeaderGlobals();
  EXPECT_EQ(g.showLogo, 1);
  EXPECT_EQ(g.showHeader, 0);
  EXPECT_EQ(g.headerLines[0], "");
  // Header keys count from 1, so header3 is entry 2, and its outer blanks are trimmed. The number
  // in LogoPath2 and ShowLogoV1 is the array index itself.
  EXPECT_EQ(g.headerLines[2], "Third line");
  EXPECT_EQ(g.logoPaths[2], "/logos/long.bmp");
  EXPECT_EQ(g.logoLayoutChosen, (std::array<bool, 3>{false, true, false}));

  // Hand-edited nonsense reads as "not shown", without a box.
  ASSERT_TRUE(WriteIniValue(file, "Report Parameters", "ShowLogo", 300));
  ASSERT_TRUE(WriteIniValue(file, "Report Parameters", "ShowHeader", "yes"));
  ASSERT_TRUE(WriteIniValue(file, "Report Parameters", "ShowLogoV1", "maybe"));
  ReadReportParameters();
  // This was 1 after the first reading. Unlike the baud codes, a bad value here does not keep the
  // old one: 300, "yes" and "maybe" each turn their setting off.
  EXPECT_EQ(g.showLogo, 0);
  EXPECT_EQ(g.showHeader, 0);
  EXPECT_FALSE(g.logoLayoutChosen[1]);
  EXPECT_TRUE((boxes.count() == 0));
}

// Needs no fixture, because the lists are built without the settings file. Codes count from 1 in
// list order and match the numbers a first start writes, such as 675=5 under "Battery Size".
TEST(FixedLists, ItemsAndCodes) {
  QuickEntryLists quick = FillQuickEntryLists();
  EXPECT_EQ(quick.aBattSize, (std::vector<ListItem>{{"13", 1}, {"312", 2}, {"10A", 3}, {"5", 4}, {"675", 5},
                                                    {"AA", 6}, {"Other", 7}}));
  EXPECT_EQ(quick.aClass.size(), 5u);
  EXPECT_EQ(quick.aType.back(), (ListItem{"Body", 5}));
  EXPECT_EQ(quick.aBattType[1], (ListItem{"High Output Zinc-Air", 2}));
  OfficeLists office = FillOfficeLists();
  EXPECT_EQ(office.AType, quick.aClass);
  EXPECT_EQ(office.BType1, quick.aBattType);
  EXPECT_EQ(office.IType1, (std::vector<ListItem>{{"Audiometer", 1}, {"Analyzer", 2}, {"Aid Programmer", 3},
                                                  {"Audiometer & Analyzer", 4}}));
}

TEST_F(Readers, ProjectLoadStartValuesAndPaths) {
  // Both flags are set beforehand so that finding them off later proves that ProjectLOAD cleared
  // them.
  shellState().testMenuLoaded = shellState().aidWindowLoaded = true;
  int resets = 0;
  // The hook is shared by the whole process and captures a local counter by reference, so it has
  // to be emptied before this test returns.
  audiogramConditionsReset() = [&] { ++resets; };
  ProjectLOAD();
  audiogramConditionsReset() = nullptr;
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(shellState().testMenuLoaded);
  EXPECT_FALSE(shellState().aidWindowLoaded);

  const ShellTables& t = shellTables();
  std::string folder = home.path().string();
  EXPECT_EQ(t.quoteChar, '"');
  EXPECT_EQ(t.apostropheChar, '\'');
  EXPECT_EQ(t.picturesFolder, folder + "/pictures/");
  EXPECT_EQ(t.picRightAir, folder + "/pictures/OSymbol.bmp");
  EXPECT_EQ(t.olderImportLogPath, folder + "/ImportOrvadosDB.txt");
  EXPECT_EQ(t.clientOutlinePageFirst, 0);
  EXPECT_EQ(t.clientOutlinePageLast, 30);
  EXPECT_EQ(t.aidOutlinePageFirst, 0);
  EXPECT_EQ(t.aidOutlinePageLast, 30);
  // Entries count from 0 and file names from 1. The extension varies between slots, so a name
  // cannot be built from the slot number alone.
  EXPECT_EQ(t.curveSlotSymbols[0], pictures + "Num1.gif");
  EXPECT_EQ(t.curveSlotSymbols[11], pictures + "Num12.bmp");
  EXPECT_EQ(t.fittingCurveMarkers[3].bold, pictures + "Num4Bold.bmp");
  EXPECT_EQ(t.fittingCurveMarkers[0].plain, pictures + "Num1.bmp");
  EXPECT_EQ(t.picTargetRightBone, pictures + "Kucuktur.bmp");
  EXPECT_EQ(t.curAudiogramCross, pictures + "H_CROSS.cur");
  // The tables the start fills from the settings file.
  EXPECT_EQ(t.baudCodePerPort[8], 227);
  EXPECT_TRUE(t.q9kMultiCurveSelections.autoSelect);
  EXPECT_TRUE((boxes.count() == 0));
}

TEST_F(Readers, FrequencyAndCorrectionTables) {
  ProjectLOAD();
  const ShellTables& t = shellTables();
  EXPECT_EQ(t.thirdOctaveFrequencies.front(), 125);
  EXPECT_EQ(t.thirdOctaveFrequencies[14], 3150);
  EXPECT_EQ(t.thirdOctaveFrequencies.back(), 8000);
  EXPECT_EQ(t.audiogramFrequencies[3], 750);
  EXPECT_EQ(t.audiogramFrequencies.back(), 16000);
  EXPECT_EQ(t.dslFrequencies.back(), 6000);
  EXPECT_EQ(t.graphFrequencies.back(), 8000);
  // The levels run from 40 to 100 in steps of 5, which makes 13 entries: the last is 40 + 5 * 12 =
  // 100.
  for (std::size_t i = 0; i < t.nalInputLevels.size(); ++i) EXPECT_EQ(t.nalInputLevels[i], 40 + 5 * int(i));
  EXPECT_EQ(t.nalInputLevels.size(), 13u);
  EXPECT_EQ(t.nalInputLevels.back(), 100);
  // Row 1000 Hz (index 3), age group 3; and the last row's oldest group.
  EXPECT_FLOAT_EQ(t.upperLimitAgeTable[3 * 5 + 3], 12.5f);
  EXPECT_FLOAT_EQ(t.upperLimitAgeTable[8 * 5 + 1], 17.8f);
  EXPECT_FLOAT_EQ(t.upperLimitAgeTable[44], 16.0f);
  EXPECT_FLOAT_EQ(t.upperLimitMeasuredOffset[5], 11.0f);
}

TEST_F(Readers, CompositeSpectra) {
  ProjectLOAD();
  const ShellTables& t = shellTables();
  struct Point {
    int hz;
    float ansi;
  } points[] = {{100, -11.053f}, {1000, -14.492f}, {2000, -18.737f}, {4000, -24.171f}, {8000, -30.032f}};
  // The spectrum has one entry for each 100 Hz, starting at 100 Hz: 100 Hz is index 0, 1000 Hz is
  // index 9 and 8000 Hz is index 79.
  for (const Point& p : points) EXPECT_FLOAT_EQ(t.compositeSpectrumANSI[p.hz / 100 - 1], p.ansi) << p.hz;
  // The first five entries are level, and the next one is already 2 lower, so an offset of one
  // entry in the table would show up here.
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(t.compositeSpectrumICRA[i], -8.5705f);
  EXPECT_FLOAT_EQ(t.compositeSpectrumICRA[5], -10.5705f);
  EXPECT_FLOAT_EQ(t.compositeSpectrumICRA[41], -36.8830f);
  EXPECT_FLOAT_EQ(t.compositeSpectrumICRA[79], -45.5705f);
}

}  // namespace
