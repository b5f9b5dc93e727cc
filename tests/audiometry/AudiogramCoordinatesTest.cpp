// The audiogram coordinates at the edges of their bands and ranges, and the
// cell reader and column blankers over the screen's grids.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "audiometry/AudiogramCoordinates.h"
#include "audiometry/AudiogramScreen.h"
#include "shell/ShellTables.h"

namespace orvalis::audiometry {
namespace {

// Checks the conversions between frequency, level, x position and grid place at the values where
// the answer changes, then the reading and blanking of grid cells. The first two tests run number
// and text inputs through the conversions and compare exact results; the last two build an
// AudiogramScreen and look at its grids directly. Frequency columns count from 1 for 125 Hz to 13
// for 16000 Hz, while the cell reader's index counts from 0 and lies below two heading rows. SetUp
// calls SetGlobalVariables before each test.
class AudiogramCoordinates : public ::testing::Test {
 protected:
  void SetUp() override { SetGlobalVariables(); }
};

TEST_F(AudiogramCoordinates, BandsRowsClampsAndPositionsAtTheirEdges) {
  using Input = std::variant<double, std::string>;
  // The name in what picks the function, and the type held by input picks its number or text
  // overload.
  struct Case {
    const char* what;
    Input input;
    double expected;
  };
  // FreqToAudCol goes on to column 14 at 18000, where SnapAudFreq stays at 13. A negative
  // frequency counts by its size, so -1000 lands in column 5, and empty text gives column 1. A
  // level's row is (level + 10) / 5, so 85 gives 19; 135 is held at the row of 120, and 7, which
  // is no 5 dB step, gives row 0.
  const Case cases[] = {
      {"FreqToAudCol", 10000.0, 12}, {"FreqToAudCol", 11999.0, 12}, {"FreqToAudCol", 12000.0, 12},
      {"FreqToAudCol", 9999.0, 11},  {"FreqToAudCol", 16000.0, 13}, {"FreqToAudCol", 18000.0, 14},
      {"FreqToAudCol", 17999.0, 13}, {"FreqToAudCol", -1000.0, 5},  {"FreqToAudCol", std::string(""), 1},
      {"FreqToAudCol", 186.0, 1},    {"FreqToAudCol", 188.0, 2},    {"FreqToAudCol", 374.0, 2},
      {"FreqToAudCol", 375.0, 3},    {"SnapAudFreq", 18000.0, 13},  {"SnapAudFreq", -1000.0, 5},
      {"SnapAudFreq", std::string(""), 1}, {"SnapAudFreq", 186.0, 1}, {"SnapAudFreq", 188.0, 2},
      {"SnapAudFreq", 374.0, 2},     {"SnapAudFreq", 375.0, 3},     {"SnapAudFreq", 874.0, 4},
      {"SnapAudFreq", 875.0, 5},     {"LevelToAudRow", 120.0, 26},  {"LevelToAudRow", 135.0, 26},
      {"LevelToAudRow", -10.0, 0},   {"LevelToAudRow", -15.0, 0},   {"LevelToAudRow", 7.0, 0},
      {"LevelToAudRow", 0.0, 2},     {"LevelToAudRow", 85.0, 19},   {"ClampAudValue", 100.0, 125},
      {"ClampAudValue", std::string("abc"), 125}, {"ClampAudValue", 20000.0, 16000},
      {"ClampAudValue", -3000.0, 3000},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.what) + " of " +
                             (std::holds_alternative<double>(c.input) ? std::to_string(std::get<double>(c.input))
                                                                      : "'" + std::get<std::string>(c.input) + "'");
    const std::string w(c.what);
    // No case expects a negative result, so a misspelt function name in the table fails.
    double got = -1;
    if (w == "FreqToAudCol")
      got = std::holds_alternative<double>(c.input) ? FreqToAudCol(std::get<double>(c.input))
                                                    : FreqToAudCol(std::string_view(std::get<std::string>(c.input)));
    else if (w == "SnapAudFreq")
      got = std::holds_alternative<double>(c.input) ? SnapAudFreq(std::get<double>(c.input))
                                                    : SnapAudFreq(std::string_view(std::get<std::string>(c.input)));
    else if (w == "LevelToAudRow")
      got = LevelToAudRow(static_cast<std::int16_t>(std::get<double>(c.input)));
    else if (w == "ClampAudValue")
      got = std::holds_alternative<double>(c.input) ? [&] {
        // The number overload writes its result back into its argument, so it needs a variable and
        // not the const case's input.
        double v = std::get<double>(c.input);
        const double r = ClampAudValue(v);
        EXPECT_EQ(v, r) << what << ": the argument takes the result";
        return r;
      }()
                                                    : ClampAudValue(std::string_view(std::get<std::string>(c.input)));
    EXPECT_EQ(got, c.expected) << what;
  }
}

TEST_F(AudiogramCoordinates, PositionsSnapToQuarterOctaveRangesAndRecordTheirColumn) {
  struct Case {
    double x;
    int frequency;
    int column;
  };
  // Over a width of 3136 the seven octaves from 125 to 16000 Hz take 448 each. 250 Hz sits at 448,
  // so its range runs from 224, halfway from 125 Hz, up to 672, halfway to 500 Hz. 1000 Hz sits at
  // 1344 and its range starts a quarter octave lower, at 1232. The sign is dropped, and a position
  // past the width gives 16000 Hz.
  const Case cases[] = {{223.9, 125, 1}, {224, 250, 2},     {671.5, 250, 2},   {672, 500, 3},
                        {1231, 750, 4},  {1232, 1000, 5},   {3023.9, 12000, 12}, {3024, 16000, 13},
                        {5000, 16000, 13}, {-672, 500, 3}};
  for (const Case& c : cases) {
    AudiometryState state;
    // 99 is no column, so the check below passes only if the call stores one.
    state.audFreqColumn = 99;
    EXPECT_EQ(XToAudFreq(c.x, 3136, state), c.frequency) << "x " << c.x;
    EXPECT_EQ(state.audFreqColumn, c.column) << "x " << c.x;
  }
  AudiometryState state;
  // Text that is no number falls in the first range.
  EXPECT_EQ(XToAudFreq(std::string_view("left"), 3136, state), 125);
  EXPECT_EQ(state.audFreqColumn, 1);
}

TEST_F(AudiogramCoordinates, ReadsAKindsCellWithoutItsMarkAndBlanksOneEarsColumnOnly) {
  AudiogramScreen screen;
  screen.CrvGrid2.setTextMatrix(2 + 4, 1, "*85");  // right air HTL at 1000 Hz
  screen.CrvGrid2.setTextMatrix(2 + 5, 1, "ab");
  screen.CrvGrid2.setTextMatrix(15, 1, "40");  // the row below 16000 Hz

  std::int16_t row = -1;
  std::string text = "x";
  // Index 4 is grid row 6. The star is dropped before the level becomes a row: (85 + 10) / 5 = 19.
  getAudCurveGridColumn(screen, 1, 0, 4, row, text);
  EXPECT_EQ(text, "85");
  EXPECT_EQ(row, 19);
  getAudCurveGridColumn(screen, 1, 0, 5, row, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(row, 19) << "letters leave the level row";
  // Index 20 would be row 22, but the grid ends at row 15.
  getAudCurveGridColumn(screen, 1, 0, 20, row, text);
  EXPECT_EQ(text, "40") << "an index past the grid reads its last row";
  text = "kept";
  getAudCurveGridColumn(screen, 3, 0, 4, row, text);
  EXPECT_EQ(text, "kept") << "no third ear";

  for (int col = 1; col <= 9; ++col) screen.Grid3.setTextMatrix(3, col, "30");
  // The current cell is set outside the column to be blanked, so a clear that moved it without
  // putting it back would show.
  screen.Grid3.setCurrentCell(5, 2);
  ClearCrvGrid2Cols(screen, 6);  // right unaided
  EXPECT_EQ(screen.Grid3.textMatrix(3, 4), "");
  EXPECT_EQ(screen.Grid3.textMatrix(3, 5), "30") << "left unaided stays";
  EXPECT_EQ(screen.Grid3.textMatrix(3, 6), "30") << "both unaided stays";
  EXPECT_EQ(screen.Grid3.row(), 5) << "the person's cell stays";
  EXPECT_EQ(screen.Grid3.col(), 2);
  ClearCrvGrid1Cols(screen, 9);
  for (int col = 1; col <= 9; ++col) {
    // Column 4 is already blank from the call before; the others must still hold their 30.
    if (col != 4) {
      EXPECT_EQ(screen.Grid3.textMatrix(3, col), "30") << col;
    }
  }
  ClearCrvGrid1Cols(screen, 8);  // left target
  screen.CrvGrid1.setTextMatrix(5, 8, "");
  EXPECT_EQ(screen.CrvGrid1.textMatrix(0, 8), "Target") << "headings stay";
}

TEST_F(AudiogramCoordinates, GridsAreLaidOutWithHeadingsAndFrequencies) {
  AudiogramScreen screen;
  // Two heading rows, thirteen frequencies and one row without a frequency make 16; Grid3 lacks
  // that last row.
  EXPECT_EQ(screen.CrvGrid2.rows(), 16);
  EXPECT_EQ(screen.CrvGrid2.cols(), 9);
  EXPECT_EQ(screen.Grid3.rows(), 15);
  EXPECT_EQ(screen.Grid3.cols(), 10);
  EXPECT_EQ(screen.CrvGrid1.textMatrix(1, 3), "M.Level");
  EXPECT_EQ(screen.CrvGrid1.textMatrix(14, 0), "16000");
  EXPECT_EQ(screen.CrvGrid1.textMatrix(15, 0), "");
  EXPECT_EQ(screen.Grid3.textMatrix(0, 4), "Unaided");
  EXPECT_EQ(screen.Grid3.textMatrix(1, 9), "Both");
  EXPECT_EQ(screen.ImpGrid[1].cols(), 9);
  ASSERT_NE(screen.box("spcDiscTxt2(17)"), nullptr);
  // Equal addresses show that box returns the screen's own field and not a copy.
  EXPECT_EQ(screen.box("spcDiscTxt2(17)"), &screen.spcDiscTxt2[17]);
  EXPECT_EQ(screen.box("spcTxt2(10)"), nullptr);
  EXPECT_EQ(screen.box("Nothing"), nullptr);
}

}  // namespace
}  // namespace orvalis::audiometry
