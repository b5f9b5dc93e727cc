// Colour texts and the Q9K curve choice, without windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "shell/SettingsReaders.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/colours/CurveBoxes.h"
#include "shell/colours/CurveColours.h"
#include "shell/colours/CurveLabelState.h"
#include "shell/colours/Q9KSelectionEditor.h"
#include "shell/colours/ResponseCurveNamesEditor.h"
#include "shell/ScriptedMessageBoxes.h"
#include "support/TempProgramFolder.h"

using namespace orvalis;
using orvalis::testing::TempProgramFolder;
using orvalis::testing::writeFile;

namespace {

// Checks how colour texts, curve colours, the Q9K curve choice and slot labels are read, converted
// and stored. The fixture points the shell state at a settings file in a temporary folder and
// resets the shared tables, since these are global and would carry values from one test to the
// next. It creates only the folder; each test writes the file it needs, and one first reads
// without it to see the defaults. Errors that the readers report are caught by scripted message
// boxes.
struct SettingsFixture : ::testing::Test {
  TempProgramFolder home;
  std::string file = (home / "NOAHModule/Orvalis290S.ini").string();
  void SetUp() override {
    std::filesystem::create_directories(home / "NOAHModule");
    shellState().settingsFilePath = file;
    curveLabelState() = CurveLabelState{};
    shellTables().q9kMultiCurveSelections = Q9KMultiCurveSelections{};
    shellTables().responseCurveNames = ResponseCurveNames{};
  }
};

}  // namespace

// The lowest byte is red and the third is blue, so &HC00000 is a blue of 192, and 40 + 84 * 256 +
// 166 * 65536 gives 10900520. Hex may use all 32 bits, whereas a decimal has to fit a signed
// 32-bit number: -2147483630 is the same pattern as &H80000012, but 2147483648 is refused.
TEST(ColourText, StoredCurveColoursAcceptHexWithOrWithoutTrailingAmpersandAndDecimal) {
  struct Case {
    const char* text;
    std::optional<ColourValue> expected;
  } cases[] = {
      {"&HFF&", 255},
      {"&HFF", 255},
      {"255", 255},
      {" 255 ", 255},
      {"&hc00000&", rgbColour(0, 0, 192)},
      {"&H00C00000 ", rgbColour(0, 0, 192)},
      {"10900520", rgbColour(40, 84, 166)},
      {"&H80000012", static_cast<ColourValue>(0x80000012u)},  // a system colour stays itself
      {"-2147483630", static_cast<ColourValue>(0x80000012u)},
      {"red", std::nullopt},
      {"", std::nullopt},
      {"&H", std::nullopt},
      {"&H1FFFFFFFF", std::nullopt},  // beyond 32 bits
      {"2147483648", std::nullopt},
      {"255&&", std::nullopt},        // only one trailing "&" is dropped
  };
  for (const Case& c : cases) EXPECT_EQ(parseStoredCurveColour(c.text), c.expected) << c.text;
  EXPECT_TRUE(isSystemColour(*parseStoredCurveColour("&H80000012")));
  // The index is what remains without the top bit: 0x12 is 18.
  EXPECT_EQ(systemColourIndex(*parseStoredCurveColour("&H80000012")), 18);
}

// This parser is a separate one from parseStoredCurveColour: it refuses the trailing "&" that the
// other drops, but accepts fractions and rounds them.
TEST(ColourText, TheFittingWindowsConversionKeepsTheTrailingAmpersand) {
  EXPECT_EQ(parseColourNumber("&HFF"), 255);
  EXPECT_EQ(parseColourNumber("&HFF&"), std::nullopt);
  EXPECT_EQ(parseColourNumber("12.5"), 12);  // half to even
  EXPECT_EQ(parseColourNumber("13.5"), 14);
  EXPECT_EQ(colourDecimalText(rgbColour(40, 84, 166)), "10900520");
}

TEST_F(SettingsFixture, CurveColoursAreReadPerScreenTypeAndBadValuesReadBlack) {
  // Key names match whatever their case: the lower-case curve0 is found when Curve0 is asked for.
  writeFile(file,
            "[Audio Color Settings R]\n"
            "Curve0=&H80000012\nCurve1=&HFF&\nCurve2=\nCurve3=red\nCurve9=255\n"
            "[Test Color Settings]\ncurve0=255\n"
            "[General Color Settings]\nCurve0=65280\n");
  // A count of 9 covers Curve0 to Curve8, so the stored Curve9 is not among the results.
  std::vector<ColourValue> right = readCurveColours(file, 9, kScreenAudiogramRight);
  ASSERT_EQ(right.size(), 9u);
  EXPECT_EQ(right[0], static_cast<ColourValue>(0x80000012u));
  EXPECT_EQ(right[1], 255);
  EXPECT_EQ(right[2], 0);  // empty value
  EXPECT_EQ(right[3], 0);  // not a number
  EXPECT_EQ(right[4], 0);  // absent

  // Both coupler windows (and the alias of the first) share one set of keys;
  // an unknown code falls back to the response window's section.
  for (int type : {11, 12, 13}) EXPECT_EQ(readCurveColours(file, 1, type)[0], 255) << type;
  EXPECT_EQ(readCurveColours(file, 1, 15)[0], 65280);
  EXPECT_EQ(readCurveColours(file, 1, 14)[0], 65280);
  EXPECT_EQ(curveColourSection(19), "DSLTest Color Settings");
  EXPECT_EQ(curveColourSection(18), "Audio Color Settings L");
}

TEST_F(SettingsFixture, Q9KChoiceReadsWithItsDefaultsAndGivesTheCurvesToCapture) {
  getQ9KMultiCrvSelections();
  // A reference, not a copy, so the later readings show through it.
  const Q9KMultiCurveSelections& selections = shellTables().q9kMultiCurveSelections;
  EXPECT_TRUE(selections.autoSelect);
  EXPECT_TRUE(selections.markedCurveNumbers().empty());

  writeFile(file,
            "[Q9K MultiCurve Selection Settings]\n"
            "AutoSelectCurves=False\nCurve2=True\nReferenceCurve3=1\nReferenceCurve9=true\n");
  getQ9KMultiCrvSelections();
  EXPECT_FALSE(selections.autoSelect);
  // CurveN has the number N - 1 and ReferenceCurveN the number N + 3: Curve2 gives 1,
  // ReferenceCurve3 gives 6 and ReferenceCurve9 gives 12. Both "1" and "true" count as set.
  EXPECT_EQ(selections.markedCurveNumbers(), (std::vector<std::int16_t>{1, 6, 12}));
  EXPECT_EQ(q9kCurveKey(0), "Curve1");
  EXPECT_EQ(q9kCurveKey(6), "ReferenceCurve3");

  // A value that is no boolean stops the reading there; later flags keep theirs.
  writeFile(file, "[Q9K MultiCurve Selection Settings]\nAutoSelectCurves=True\nCurve1=maybe\nCurve2=False\n");
  ScriptedMessageBoxes boxes;
  getQ9KMultiCrvSelections();
  ASSERT_EQ(boxes.count(), 1u);
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(boxes.last().text.rfind("getQ9KMultiCrvSelections_ERR:", 0), 0u);
  EXPECT_TRUE(selections.autoSelect);
  // Curve2=False comes after the bad Curve1, so the flag keeps the True of the previous reading.
  EXPECT_TRUE(selections.curves[1]);  // not read again
}

TEST_F(SettingsFixture, WindowsReadTheirColoursFromTheirOwnKeysOnly) {
  shellState().settingsFilePath = file;
  writeFile(file,
            "[Audio Color Settings L]\nCurve0=&HFF&\nCurve8=65280\nCurve9=255\n"
            "[DSLTest Color Settings]\nCurve3=1\nCurve4=2\nCurve5=5\nCurve18=18\nCurve19=19\n");
  const std::vector<ColourValue> left = GetCurveColors(9, kScreenAudiogramLeft);
  ASSERT_EQ(left.size(), 9u);  // a stored "Curve9" has no effect
  EXPECT_EQ(left[0], 255);
  EXPECT_EQ(left[8], 65280);

  // Twenty curves use the keys Curve0 to Curve19, so the highest stored key still counts.
  const std::vector<ColourValue> fitting = GetCurveColors(20, kScreenFitting);
  ASSERT_EQ(fitting.size(), 20u);
  const std::pair<std::size_t, ColourValue> stored[] = {{3, 1}, {4, 2}, {5, 5}, {18, 18}, {19, 19}};
  for (const auto& [key, colour] : stored) EXPECT_EQ(fitting[key], colour) << key;
}

TEST_F(SettingsFixture, OneSlotLabelTakesTwentyCharactersAsCaptionAndName) {
  CurveBoxArray curveBoxes(std::vector<CurveBoxArray::Box>(12, CurveBoxArray::Box{"free", true, 0, ""}));
  // An empty label is refused and the caption stays as it was.
  EXPECT_FALSE(changeOneCurveLabel(curveBoxes, 2, ""));
  EXPECT_EQ(curveBoxes.caption(2), "free");
  // The cut counts characters, not bytes: the twenty that are kept take 22 bytes in UTF-8, because
  // "ö" and "ä" need two each. The caption gets the slot number in front, index 2 plus one, while
  // the stored name goes without it.
  EXPECT_TRUE(changeOneCurveLabel(curveBoxes, 2, "Hörgerät-rechts-mit-Schlauch"));
  EXPECT_EQ(curveBoxes.caption(2), "3. Hörgerät-rechts-mit-");
  EXPECT_EQ(shellTables().responseCurveNames.names[2], "Hörgerät-rechts-mit-");

  ScriptedMessageBoxes boxes;
  // Twelve boxes have the indices 0 to 11, so 12 is just past the end: the call returns false and
  // reports one error.
  EXPECT_FALSE(changeOneCurveLabel(curveBoxes, 12, "x"));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("changeOneCrvLabel_ERR: ", 0), 0u);
}
