// Colour texts, booleans and the Q9K curve choice, without windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "shell/ShellState.h"
#include "shell/colours/CurveBoxes.h"
#include "shell/colours/CurveColours.h"
#include "shell/colours/CurveLabelState.h"
#include "shell/colours/Q9KSelectionEditor.h"
#include "shell/colours/ResponseCurveNamesEditor.h"
#include "shell/colours/SettingsBoolean.h"
#include "shell/ScriptedMessageBoxes.h"
#include "support/TempProgramFolder.h"

using namespace orvalis;
using orvalis::testing::TempProgramFolder;
using orvalis::testing::writeFile;

namespace {

struct SettingsFixture : ::testing::Test {
  TempProgramFolder home;
  std::string file = (home / "NOAHModule/Orvalis290S.ini").string();
  void SetUp() override {
    std::filesystem::create_directories(home / "NOAHModule");
    curveLabelState() = CurveLabelState{};
  }
};

}  // namespace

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
  EXPECT_EQ(systemColourIndex(*parseStoredCurveColour("&H80000012")), 18);
}

TEST(ColourText, TheFittingWindowsConversionKeepsTheTrailingAmpersand) {
  EXPECT_EQ(parseColourNumber("&HFF"), 255);
  EXPECT_EQ(parseColourNumber("&HFF&"), std::nullopt);
  EXPECT_EQ(parseColourNumber("12.5"), 12);  // half to even
  EXPECT_EQ(parseColourNumber("13.5"), 14);
  EXPECT_EQ(colourText(rgbColour(40, 84, 166)), "10900520");
}

TEST(SettingsBooleanText, TrueFalseInAnyCaseOrANumber) {
  EXPECT_EQ(settingsBoolean("True"), true);
  EXPECT_EQ(settingsBoolean("FALSE"), false);
  EXPECT_EQ(settingsBoolean("0"), false);
  EXPECT_EQ(settingsBoolean("-1"), true);
  EXPECT_EQ(settingsBoolean("yes"), std::nullopt);
  EXPECT_EQ(settingsBoolean(""), std::nullopt);
}

TEST_F(SettingsFixture, CurveColoursAreReadPerScreenTypeAndBadValuesReadBlack) {
  writeFile(file,
            "[Audio Color Settings R]\n"
            "Curve0=&H80000012\nCurve1=&HFF&\nCurve2=\nCurve3=red\nCurve9=255\n"
            "[Test Color Settings]\ncurve0=255\n"
            "[General Color Settings]\nCurve0=65280\n");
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
  readQ9KMultiCurveSelections(file);
  const Q9KMultiCurveSelections& selections = curveLabelState().q9kSelections;
  EXPECT_TRUE(selections.autoSelect);
  EXPECT_TRUE(selectedQ9KCurveNumbers(selections).empty());

  writeFile(file,
            "[Q9K MultiCurve Selection Settings]\n"
            "AutoSelectCurves=False\nCurve2=True\nReferenceCurve3=1\nReferenceCurve9=true\n");
  readQ9KMultiCurveSelections(file);
  EXPECT_FALSE(selections.autoSelect);
  EXPECT_EQ(selectedQ9KCurveNumbers(selections), (std::vector<int>{1, 6, 12}));
  EXPECT_EQ(q9kCurveKey(0), "Curve1");
  EXPECT_EQ(q9kCurveKey(6), "ReferenceCurve3");

  // A value that is no boolean stops the reading there; later flags keep theirs.
  writeFile(file, "[Q9K MultiCurve Selection Settings]\nAutoSelectCurves=True\nCurve1=maybe\nCurve2=False\n");
  ScriptedMessageBoxes boxes;
  readQ9KMultiCurveSelections(file);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("getQ9KMultiCrvSelections_ERR:", 0), 0u);
  EXPECT_TRUE(selections.autoSelect);
  EXPECT_TRUE(selections.curves[1]);  // not read again
}

namespace {

// A curve-drawing window kept in plain arrays.
struct PlainCurveWindow : CurveBoxOwner {
  std::map<std::string, CurveBoxArray> arrays;
  explicit PlainCurveWindow(std::string name) : name_(std::move(name)) { registerCurveBoxOwner(name_, this); }
  ~PlainCurveWindow() override { unregisterCurveBoxOwner(name_, this); }
  CurveBoxes* curveBoxes(const std::string& arrayName) override {
    auto it = arrays.find(arrayName);
    return it == arrays.end() ? nullptr : &it->second;
  }
  CurveBoxArray& add(const std::string& array, int count) {
    std::vector<CurveBoxArray::Box> boxes(static_cast<std::size_t>(count));
    for (auto& box : boxes) box.foreColour = 77;
    return arrays[array] = CurveBoxArray(std::move(boxes));
  }

 private:
  std::string name_;
};

}  // namespace

TEST_F(SettingsFixture, WindowsPaintTheirBoxesFromTheirOwnKeysOnly) {
  shellState().settingsFilePath = file;
  writeFile(file,
            "[Audio Color Settings L]\nCurve0=&HFF&\nCurve8=65280\nCurve9=255\n"
            "[DSLTest Color Settings]\nCurve3=1\nCurve4=2\nCurve5=5\nCurve18=18\nCurve19=19\n");
  PlainCurveWindow audiogram("frmujoaud");
  CurveBoxArray& left = audiogram.add("CrvLblL", 10);  // one box more than the window kind has
  loadCurveColours(audiogram, kScreenAudiogramLeft);
  EXPECT_EQ(left.foreColour(0), 255);
  EXPECT_EQ(left.foreColour(1), 0);
  EXPECT_EQ(left.foreColour(8), 65280);
  EXPECT_EQ(left.foreColour(9), 77);  // a stored "Curve9" has no effect

  PlainCurveWindow fitting("DSLTestFrm");
  CurveBoxArray& assessment = fitting.add("CrvLbl3", 3);
  CurveBoxArray& dsl = fitting.add("CrvLbl4", 14);
  loadCurveColours(fitting, kScreenFitting);
  EXPECT_EQ(assessment.foreColour(0), 1);
  EXPECT_EQ(assessment.foreColour(1), 2);
  EXPECT_EQ(assessment.foreColour(2), 19);
  EXPECT_EQ(dsl.foreColour(0), 5);
  EXPECT_EQ(dsl.foreColour(13), 18);

  // A fitting window without its DSL boxes is reported.
  PlainCurveWindow broken("Other");
  broken.add("CrvLbl3", 3);
  ScriptedMessageBoxes boxes;
  DSL_LoadCurveColors(broken);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "DSL_LoadCurveColors_Error: 340. There are no curve boxes CrvLbl4. Orvalis");
}

TEST_F(SettingsFixture, OneSlotLabelTakesTwentyCharactersAsCaptionAndName) {
  CurveBoxArray slots(std::vector<CurveBoxArray::Box>(12, CurveBoxArray::Box{"free", true, 0, ""}));
  EXPECT_FALSE(changeOneCurveLabel(slots, 2, ""));
  EXPECT_EQ(slots.caption(2), "free");
  EXPECT_TRUE(changeOneCurveLabel(slots, 2, "Hörgerät-rechts-mit-Schlauch"));
  EXPECT_EQ(slots.caption(2), "3. Hörgerät-rechts-mit-");
  EXPECT_EQ(curveLabelState().responseCurveNames.names[2], "Hörgerät-rechts-mit-");

  EXPECT_EQ(responseSlotCaption(2, "KL82 Curve"), "KL82 Curve");
  curveLabelState().responseCurveNames.manual = true;
  EXPECT_EQ(responseSlotCaption(2, "KL82 Curve"), "3. Hörgerät-rechts-mit-");

  ScriptedMessageBoxes boxes;
  EXPECT_FALSE(changeOneCurveLabel(slots, 12, "x"));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("changeOneCrvLabel_ERR: ", 0), 0u);
}
