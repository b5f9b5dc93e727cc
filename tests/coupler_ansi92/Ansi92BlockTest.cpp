// Decoding an ANSI S3.42-1992 test data block (written by the simulator's
// block writer) into copies of the window, the test-data window and the
// curve tables: the test-id check, the parameters and battery values, the
// crest factor by analyzer, the five curves with their point grids, labels
// and codes, the distortion values of a 64-point curve and the I/O grid.
#include <gtest/gtest.h>

#include <algorithm>

#include "coupler/Ansi92TestBlock.h"
#include "coupler/TestGrids.h"
#include "coupler/ansi92/Ansi92Capture.h"
#include "link/InstrumentModels.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/TextConversion.h"

namespace orvalis {
namespace {

using ansi92::Ansi92Capture;
using ansi92::Ansi92Exchanges;

AnalyzerTestData block(std::int16_t testId = 454) {
  const std::vector<std::int16_t> words = sim::ansi92TestBlock(testId);
  AnalyzerTestData b{};
  std::copy(words.begin(), words.end(), b.begin());
  return b;
}

ansi92::BatteryReading battery125Type12() { return {1.25f, 12.0f}; }
ansi92::BatteryReading noBatteryReply() { return {}; }
std::optional<int> level60() { return 60; }
std::optional<int> levelCancelled() { return std::nullopt; }

Ansi92Capture decoded(const AnalyzerTestData& b, Ansi92Exchanges x) {
  Ansi92Capture c;
  FLoad1ujoremhit(c.dataWindow, c.tables, testStateAnsi92);
  ansi92::decodeAnsi92Block(b, x, c);
  return c;
}

Ansi92Exchanges kl82() { return {modelKL82, testStateAnsi92, battery125Type12, level60}; }

TEST(Ansi92Block, TheTestIdDecidesWhetherTheBlockIsTaken) {
  struct Case {
    std::int16_t id;
    std::int16_t model;
    bool accepted;
  };
  for (const Case& c : {Case{454, modelKL82, true}, Case{454, modelQ9K, true}, Case{0, modelQ3K, true},
                        Case{0, modelQ5K, true}, Case{0, modelKL82, false}, Case{999, modelQ3K, false},
                        Case{362, modelKL82, false}})
    EXPECT_EQ(ansi92::ansi92BlockAccepted(block(c.id), c.model), c.accepted) << c.id << " from " << c.model;
}

TEST(Ansi92Block, ParametersBatteryAndFixedSettings) {
  ScriptedMessageBoxes boxes;
  // Parameter words that end in a half, to show how they are rounded.
  AnalyzerTestData b = block();
  b[4] = 4025;
  b[5] = 11550;
  b[6] = 3225;
  const Ansi92Capture c = decoded(b, kl82());
  const auto& w = c.window;
  EXPECT_EQ(w.caption, "Orvalis -  ANSI s3.42 - 1992 Test");
  EXPECT_EQ(c.dataWindow.caption, "Orvalis -  ANSI s3.42 - 1992 Test");
  EXPECT_EQ(w.box("HTType"), "  ANSI s3.42 - 1992");
  EXPECT_EQ(w.label2.at(4), "  ANSI 92 Test Curves");
  EXPECT_EQ(w.box("HNspl90"), "115.5 dBSPL.");
  EXPECT_EQ(w.box("HFong"), "32.2 dB.");   // 32.25: the half goes to the even digit
  EXPECT_EQ(w.box("HAcRef"), "40.2 dB.");  // 40.25
  EXPECT_EQ(w.box("HSettime"), "150 ms.");
  EXPECT_EQ(w.box("HBdrain"), "1.25 mA");
  EXPECT_EQ(w.box("HBType"), "312 Zinc-Air");
  EXPECT_EQ(w.box("HCFactor"), "6 dB.");
  EXPECT_EQ(w.box("HAMethod"), "Sngl. CH FFT");
  EXPECT_EQ(w.box("HMBWidth"), "200 Hz. - 8000 Hz.");
  EXPECT_EQ(w.box("HMAvrg"), "4X");  // the last curve's averaging
  const TestParamTable& p = c.tables.testParamTable;
  EXPECT_DOUBLE_EQ(p.entry(10).asReal(), 115.5);
  EXPECT_DOUBLE_EQ(p.entry(11).asReal(), 32.2);
  EXPECT_DOUBLE_EQ(p.entry(12).asReal(), 40.2);
  EXPECT_EQ(p.entry(13).asInteger(), 150);
  EXPECT_DOUBLE_EQ(p.entry(14).asReal(), 1.25);
  EXPECT_EQ(p.entry(15).asInteger(), 12);
  EXPECT_EQ(p.entry(24).asInteger(), 5);
  EXPECT_EQ(p.entry(25).asInteger(), 1);
  EXPECT_EQ(p.entry(27).asInteger(), 4);
  EXPECT_EQ(p.entry(28).asInteger(), 6);
  EXPECT_EQ(boxes.count(), 0u);

  // Absent words leave their boxes blank and their fields empty; a battery
  // query that failed measured nothing: no current, no battery code.
  b = block();
  b[5] = b[8] = -32768;
  const Ansi92Capture bare = decoded(b, {modelKL82, testStateAnsi92, noBatteryReply, level60});
  EXPECT_EQ(bare.window.box("HNspl90"), "");
  EXPECT_EQ(bare.window.box("HSettime"), "");
  EXPECT_TRUE(bare.tables.testParamTable.entry(10).isNull());
  EXPECT_TRUE(bare.tables.testParamTable.entry(13).isNull());
  EXPECT_EQ(bare.window.box("HBdrain"), "");
  EXPECT_EQ(bare.window.box("HBType"), "");
  EXPECT_TRUE(bare.tables.testParamTable.entry(14).isNull());
  EXPECT_TRUE(bare.tables.testParamTable.entry(15).isNull());
}

TEST(Ansi92Block, TheCaptionsChangeOnlyForId454InTheAnsi92Window) {
  const std::string design = ansi92::Ansi92WindowModel{}.caption;
  const Ansi92Capture otherKind = decoded(block(), {modelKL82, testStateAnsi96, battery125Type12, level60});
  EXPECT_EQ(otherKind.window.caption, design);
  const Ansi92Capture idZero = decoded(block(0), {modelQ3K, testStateAnsi92, battery125Type12, level60});
  EXPECT_EQ(idZero.window.caption, design);
  EXPECT_EQ(idZero.window.box("HTType"), "ANSI  92 Test");
}

TEST(Ansi92Block, CrestFactorByAnalyzer) {
  struct Case {
    std::int16_t model;
    const char* text;
  };
  for (const Case& c : {Case{modelQ2K, "10 dB."}, Case{modelCrest10A, "10 dB."},
                        Case{modelCrest10B, "10 dB."}, Case{modelKL82, "6 dB."}, Case{modelQ9K, "6 dB."},
                        Case{modelQ3K, "6 dB."}, Case{modelQ5K, "6 dB."}}) {
    const Ansi92Capture cap = decoded(block(), {c.model, testStateAnsi92, battery125Type12, level60});
    EXPECT_EQ(cap.window.box("HCFactor"), c.text) << c.model;
  }
}

TEST(Ansi92Block, FiveCurvesWithTheirPointGridsLabelsAndCodes) {
  const Ansi92Capture c = decoded(block(), kl82());
  const CurveTables& t = c.tables;
  ASSERT_EQ(t.curveBuffer.size(), 5u);
  // Curve 1 has 64 points by the shared rule; the others 79 of 80, from 200 Hz.
  EXPECT_FALSE(t.curveFlags[0]);
  EXPECT_DOUBLE_EQ(*t.curveBuffer[0][0].frequency, 200);
  EXPECT_DOUBLE_EQ(*t.curveBuffer[0][55].frequency, 5800);
  EXPECT_DOUBLE_EQ(*t.curveBuffer[0][63].frequency, 8000);
  EXPECT_FALSE(t.curveBuffer[0][64].level.has_value());
  for (int k = 1; k < 5; ++k) {
    EXPECT_TRUE(t.curveFlags[static_cast<std::size_t>(k)]);
    const CurvePoints& pts = t.curveBuffer[static_cast<std::size_t>(k)];
    EXPECT_DOUBLE_EQ(*pts[0].frequency, 200);
    EXPECT_DOUBLE_EQ(*pts[78].frequency, 8000);
    EXPECT_DOUBLE_EQ(*pts[78].level, sim::ansi92BlockLevel(k + 1, 78) / 100.0);
    EXPECT_FALSE(pts[79].level.has_value());
  }
  // Labels count from the level setting; codes 63 to 67.
  for (int n = 1; n <= 5; ++n) {
    const std::string label = t.curveInfoTable.label(n);
    const std::string start = std::to_string(n) + ". " + std::to_string(50 + 10 * n) + " dB. ";
    EXPECT_EQ(label.rfind(start, 0), 0u) << label;
    EXPECT_EQ(t.curveInfoTable.entry(n).field(15).code.asInteger(), 62 + n);
    EXPECT_EQ(c.window.chkCurve[static_cast<std::size_t>(n - 1)].caption, label);
    EXPECT_TRUE(c.window.chkCurve[static_cast<std::size_t>(n - 1)].ticked);
    EXPECT_EQ(c.dataWindow.list2[static_cast<std::size_t>(n - 1)].curveNumber, n);
  }
  // A level setting given up counts the labels from 0.
  const Ansi92Capture cancelled = decoded(block(), {modelKL82, testStateAnsi92, battery125Type12, levelCancelled});
  EXPECT_EQ(cancelled.tables.curveInfoTable.label(2).rfind("2. 10 dB. ", 0), 0u);
  EXPECT_EQ(cancelled.tables.curveInfoTable.entry(2).field(15).code.asInteger(), 58);

  // The curve-data grid: frequency and level per point, texts as "##.##".
  const GridModel& g4 = c.dataWindow.grid4;
  EXPECT_EQ(g4.textMatrix(2, 0), "200");
  EXPECT_EQ(g4.textMatrix(2, 1), formatNumber(sim::ansi92BlockLevel(1, 0) / 100.0, "##.##"));
  EXPECT_EQ(g4.textMatrix(3, 1), formatNumber(sim::ansi92BlockLevel(1, 1) / 100.0, "##.##"));
  EXPECT_EQ(g4.textMatrix(2 + 78, 2), "8000");
  EXPECT_EQ(g4.textMatrix(2 + 79, 3), "");
  EXPECT_EQ(g4.textMatrix(0, 0), t.curveInfoTable.label(1));
}

// The distortion values follow the 64 levels: the 8000 Hz level (data word
// 63) is the curve's, and data words 64 to 78 the fifteen values.
TEST(Ansi92Block, DistortionOfA64PointCurveFromTheWordAfterItsLastLevel) {
  const Ansi92Capture c = decoded(block(), kl82());
  const DistortionPoints& d = c.tables.distortionBuffer.at(0);
  for (int m = 0; m < 15; ++m) {
    EXPECT_DOUBLE_EQ(*d[static_cast<std::size_t>(m)].frequency, (m + 4) * 100.0);
    EXPECT_DOUBLE_EQ(*d[static_cast<std::size_t>(m)].level, m + 1.0);  // block words 82 to 96
  }
  EXPECT_DOUBLE_EQ(*d[15].level, kMissingLevel);  // no word left in the curve's block
  EXPECT_DOUBLE_EQ(*c.tables.curveBuffer[0][63].level, sim::ansi92BlockLevel(1, 63) / 100.0);  // 8000 Hz
  const GridModel& g6 = c.dataWindow.grid6;
  EXPECT_EQ(g6.textMatrix(2, 0), "400");
  EXPECT_EQ(g6.textMatrix(2, 1), "1.");
  EXPECT_EQ(g6.textMatrix(2 + 15, 0), "1900");
  EXPECT_EQ(g6.textMatrix(2 + 15, 1), "");
  // 80-point curves have no distortion values.
  EXPECT_EQ(g6.textMatrix(2, 2), "");
  EXPECT_FALSE(c.tables.distortionBuffer.at(1)[0].level.has_value());
}

TEST(Ansi92Block, TheInputOutputGridShowsOnlyMeasuredLevelsAndMeansBetweenThem) {
  // Three measured points: 90 and 95 dB at 50 and 60 dB SPL, and 80 dB
  // SPL measured as 0.
  AnalyzerTestData b = block();
  b[449] = 9000;
  b[450] = 9500;
  b[451] = b[453] = -32768;
  b[452] = 0;
  Ansi92Capture c;
  FLoad1ujoremhit(c.dataWindow, c.tables, testStateAnsi92);
  c.dataWindow.grid3.setRows(11);
  for (int r = 1; r < 11; ++r) c.dataWindow.grid3.setTextMatrix(r, 1, "stale");
  ansi92::decodeAnsi92Block(b, kl82(), c);
  const GridModel& g3 = c.dataWindow.grid3;
  ASSERT_EQ(g3.rows(), 11);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"50", "90."}, {"55", "92.5"}, {"60", "95."}, {"65", ""}, {"70", ""},
      {"75", ""},    {"80", "0"},    {"85", ""},    {"90", ""}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int row = 1 + static_cast<int>(i);
    EXPECT_EQ(g3.textMatrix(row, 0), expected[i].first) << row;
    EXPECT_EQ(g3.textMatrix(row, 1), expected[i].second) << row;
  }

  b[449] = b[450] = b[452] = -32768;
  const Ansi92Capture none = decoded(b, kl82());
  EXPECT_EQ(none.tables.testParamTable.entry(25).asInteger(), 0);
  EXPECT_EQ(none.dataWindow.grid3.textMatrix(9, 0), "90");
  EXPECT_EQ(none.dataWindow.grid3.textMatrix(1, 1), "");
}

}  // namespace
}  // namespace orvalis
