// The IEC 118-7 and JIS decoding of a test data block, worked into copies of
// the window models as the capture does: parameters and their texts, the
// curve grids with their distortion values, the reference test gain, the JIS
// response limit with F1 and F2, the KL86's block order and refused blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "coupler/TestGrids.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/iecjis/IecJisCapture.h"
#include "coupler/iecjis/IecJisCurveGrids.h"
#include "coupler/iecjis/IecJisParams.h"
#include "link/InstrumentModels.h"
#include "shell/ScriptedMessageBoxes.h"
#include "sim/coupler/IecJisTestBlocks.h"

namespace orvalis {
namespace {

using iecjis::IecJisCapture;

AnalyzerTestData blockOf(const sim::IecJisBlockWriter& writer) {
  AnalyzerTestData b{};
  std::copy(writer.words().begin(), writer.words().end(), b.begin());
  return b;
}

// A fresh capture laid out for `kind`, as window I and its test-data window load.
IecJisCapture freshCapture(std::int32_t kind) {
  IecJisCapture c;
  ansi87::layoutTestWindow(c.window1, kind);
  FLoad1ujoremhit(c.dataWindow, c.tables, kind);
  return c;
}

IecJisCapture decoded(std::int32_t kind, const sim::IecJisBlockWriter& writer, std::int16_t model = modelKL82) {
  IecJisCapture c = freshCapture(kind);
  EXPECT_EQ(iecjis::decodeIecJisBlock(blockOf(writer), kind, model, c), CaptureVerdict::Accepted);
  return c;
}

const std::string& box(const IecJisCapture& c, const char* name) { return c.window1.boxes.at(name); }

class IecJisBlock : public ::testing::Test {
 protected:
  ScriptedMessageBoxes boxes;
};

TEST_F(IecJisBlock, AnIecBlockShowsItsParametersGainAndCurves) {
  const IecJisCapture c = decoded(testStateIec, sim::iecFixtureBlock());
  EXPECT_EQ(c.window1.caption, "Orvalis - IEC 94 Test");
  EXPECT_EQ(c.dataWindow.caption, "Orvalis - IEC 94 Test");
  EXPECT_EQ(box(c, "HTType"), " IEC 118-7, 94 Test");
  EXPECT_EQ(box(c, "HRtg"), "37 dB.");
  EXPECT_EQ(box(c, "HHfa77"), "112 dB @ 1600 Hz");
  EXPECT_EQ(box(c, "HFogsrc"), " 60 @ 1600 Hz 45 dB");
  EXPECT_EQ(box(c, "HSpaFog"), "1.5% : 1600 Hz. at 70 dB.");
  EXPECT_EQ(box(c, "HCoil"), "1.5 %");
  EXPECT_EQ(box(c, "HMSspl"), "Max: 112 dB.at 1600 Hz.");
  EXPECT_EQ(box(c, "hAttack"), "5 ms at 2000 hz.");
  EXPECT_EQ(c.window1.label2.at(8), "at 1600 Hz.");
  const TestParamTable& p = c.tables.testParamTable;
  EXPECT_EQ(p.entry(15).asReal(), 37);
  EXPECT_EQ(p.entry(16).asReal(), 1600);
  EXPECT_EQ(p.entry(17).asReal(), 1600);
  EXPECT_EQ(p.entry(25).asReal(), 1600);
  EXPECT_EQ(p.entry(26).asReal(), 112);
  EXPECT_TRUE(p.entry(1).isNull());
  EXPECT_TRUE(boxes.asked().empty());

  // Three curves listed and ticked, numbered among those present.
  ASSERT_EQ(c.dataWindow.list2.size(), 3u);
  EXPECT_EQ(c.dataWindow.list2[2].curveNumber, 3);
  EXPECT_EQ(c.window1.chkCurve[0].caption.rfind("1. ", 0), 0u) << c.window1.chkCurve[0].caption;
  EXPECT_TRUE(c.window1.chkCurve[2].ticked);

  // Curve data: the 80-point OSPL90 at 1600 Hz in row 2 + 15; the 64-point
  // FOG curve at 1600 Hz in row 2 + 14, its distortion values from the
  // words of its own block (169 on), the 80-point curves without any.
  const GridModel& g4 = c.dataWindow.grid4;
  EXPECT_EQ(g4.textMatrix(17, 0), "1600");
  EXPECT_EQ(g4.textMatrix(17, 1), "112.");
  EXPECT_EQ(g4.textMatrix(16, 2), "1600");
  EXPECT_EQ(g4.textMatrix(16, 3), "105.");
  const GridModel& g6 = c.dataWindow.grid6;
  EXPECT_EQ(g6.textMatrix(2, 2), "400");
  EXPECT_EQ(g6.textMatrix(2, 3), "1");
  EXPECT_EQ(g6.textMatrix(3, 3), "1.2");  // 125: 1.25 to one decimal, halves to even
  EXPECT_EQ(g6.textMatrix(17, 2), "1900");
  EXPECT_EQ(g6.textMatrix(2, 0), "");
  EXPECT_EQ(g6.textMatrix(2, 4), "");
  EXPECT_EQ(c.tables.distortionBuffer.at(1)[0].level.value_or(-1), 1.0);

  // The input/output grid from words 278 on.
  EXPECT_EQ(c.dataWindow.grid3.textMatrix(1, 0), "50");
  EXPECT_EQ(c.dataWindow.grid3.textMatrix(1, 1), "87");
  EXPECT_EQ(c.dataWindow.grid3.textMatrix(9, 1), "110.3");
}

TEST_F(IecJisBlock, TheReferenceTestGainByTheWordsThatGiveIt) {
  struct Case {
    const char* name;
    std::function<void(sim::IecJisBlockWriter&)> change;
    const char* hrtg;
    double field15;
  };
  const Case cases[] = {
      {"input level 60: OSPL90 - 75", [](auto&) {}, "37 dB.", 37},
      // The full-on gain at 1600 Hz (FOG curve word 105 + 14) only 38 dB.
      {"input level 60, too little gain: full-on gain - 7", [](auto& b) { b.set(105 + 14, 9800); }, "31 dB.", 31},
      {"input level 50: OSPL90 - 75", [](auto& b) { b.set(6, 5000); }, "37 dB.", 37},
      {"a tenth of a dB kept as shown", [](auto& b) { b.set(6, 5000).set(17 + 15, 11230); }, "37.3 dB.", 37.3},
      {"the analyzer's gain, one decimal", [](auto& b) { b.set(7, 2537); }, "25.4 dB.", 25.4},
      {"the analyzer's gain of 0", [](auto& b) { b.set(7, 0); }, "0 dB.", 0},
      // A gain that cannot be worked out is stored as not measured, never 0.
      {"no OSPL90 level at the reference frequency", [](auto& b) { b.set(17 + 15, -32768); }, "N/A", -32768},
      {"no reference frequency", [](auto& b) { b.set(3, 0); }, "N/A", -32768},
      // At input level 60 the gain needs the full-on gain curve's level at 1600 Hz.
      {"no full-on gain level at the reference frequency", [](auto& b) { b.set(105 + 14, -32768); }, "N/A", -32768},
  };
  for (const Case& k : cases) {
    sim::IecJisBlockWriter b = sim::iecFixtureBlock();
    k.change(b);
    const IecJisCapture c = decoded(testStateIec, b);
    EXPECT_EQ(box(c, "HRtg"), k.hrtg) << k.name;
    EXPECT_DOUBLE_EQ(c.tables.testParamTable.entry(15).asReal(), k.field15) << k.name;
  }
  // Without the full-on gain curve's level the FOG box gives the source alone, never a gain.
  {
    sim::IecJisBlockWriter b = sim::iecFixtureBlock();
    b.set(105 + 14, -32768);
    EXPECT_EQ(box(decoded(testStateIec, b), "HFogsrc"), " 60 @ 1600 Hz N/A");
  }
  // Without a reference frequency the OSPL90 box says so and the FOG box keeps the parameter's text.
  sim::IecJisBlockWriter b = sim::iecFixtureBlock();
  b.set(3, -32768);
  const IecJisCapture c = decoded(testStateIec, b);
  EXPECT_EQ(box(c, "HHfa77"), "N/A");
  EXPECT_EQ(box(c, "HFogsrc"), "60 dB.");
  EXPECT_EQ(c.tables.testParamTable.entry(16).asReal(), -32768);
}

// The sister routines on blocks that differ in one word.
TEST_F(IecJisBlock, TheSistersDifferInTheirTexts) {
  struct Case {
    std::int32_t kind;
    int word;
    std::int16_t value;
    const char* box;
    const char* expected;
  };
  const Case cases[] = {
      {testStateIec, 275, 0, "HCoil", "0 %"},
      {testStateIec, 275, -32768, "HSpaFog", ""},
      {testStateJis, 3, 0, "HHfa77", "0 Hz."},
      {testStateJis, 3, 0, "hAttack", "5 ms at 1600 hz."},
      {testStateIec, 3, 0, "HHfa77", "N/A"},
      {testStateIec, 185, 32767, "HBdrain", " "},
      {testStateJis, 185, 32767, "HBdrain", "N/A"},
      {testStateIec, 186, 32767, "HBType", ""},
      {testStateJis, 186, 32767, "HBType", "N/A"},
      {testStateIec, 6, 0, "HFogsrc", "0 dB."},
      {testStateJis, 6, 0, "HFogsrc", " "},
      {testStateIec, 8, 0, "HRtgCrv", "0 dB."},
      {testStateJis, 8, 0, "HRtgCrv", "N/A"},
      {testStateJis, 7, 1225, "HRLim", "12.2 dB."},
      {testStateJis, 7, 1275, "HRtg", "12.8 dB."},
      {testStateIec, 288, -32768, "hAttack", ""},
  };
  for (const Case& k : cases) {
    sim::IecJisBlockWriter b = k.kind == testStateIec ? sim::iecFixtureBlock() : sim::jisFixtureBlock(false);
    b.set(k.word, k.value);
    TestParamTable params;
    CouplerTestWindowModel w;
    TestDataWindowModel d;
    const iecjis::ParamTargets targets{params, w, d, k.kind};
    if (k.kind == testStateIec) iecjis::IECparam(blockOf(b), targets);
    else iecjis::JISparam(blockOf(b), targets);
    EXPECT_EQ(w.boxes[k.box], k.expected) << k.kind << " word " << k.word << " = " << k.value;
  }
  EXPECT_TRUE(boxes.asked().empty());
}

TEST_F(IecJisBlock, DistortionValuesInEachSistersForm) {
  struct Case {
    std::int32_t kind;
    std::int16_t word;
    const char* expected;
  };
  const Case cases[] = {{testStateIec, 1225, "12.2"}, {testStateJis, 1225, "12.25"}, {testStateIec, 1200, "12"},
                        {testStateJis, 1200, "12."},  {testStateIec, 0, "0"},        {testStateJis, -32768, ""}};
  for (const Case& k : cases) {
    sim::IecJisBlockWriter b = k.kind == testStateIec ? sim::iecFixtureBlock() : sim::jisFixtureBlock(false);
    std::array<std::int16_t, 16> distortion{};
    distortion.fill(300);
    distortion[0] = k.word;
    b.curve64(1, [](int) { return static_cast<std::int16_t>(7000); }, 6000, distortion);
    const IecJisCapture c = decoded(k.kind, b);
    EXPECT_EQ(c.dataWindow.grid6.textMatrix(2, 3), k.expected) << k.kind << " " << k.word;
    EXPECT_EQ(c.dataWindow.grid6.textMatrix(2, 2), "400") << k.kind << " " << k.word;
  }
}

TEST_F(IecJisBlock, JisResponseLimitAndRangeOnEachAnalyzer) {
  struct Case {
    const char* name;
    bool kl86Order;
    std::int16_t model;
  };
  const Case cases[] = {{"KL86, response in block 1", true, modelKL86},
                        {"KL82", false, modelKL82},
                        {"Q9K, in the KL82's order", false, modelQ9K},
                        {"no analyzer answered", false, modelNone}};
  for (const Case& k : cases) {
    const IecJisCapture c = decoded(testStateJis, sim::jisFixtureBlock(k.kl86Order), k.model);
    EXPECT_EQ(c.window1.caption, "Orvalis - JIS 2000 Test") << k.name;
    EXPECT_EQ(box(c, "HTType"), "JIS - 2000 Test") << k.name;
    EXPECT_EQ(box(c, "HCoil"), "73.9 dB ") << k.name;
    EXPECT_EQ(c.window1.label2.at(11), "Resp. Limit") << k.name;
    EXPECT_EQ(c.window1.grid1.textMatrix(1, 0), " < 400") << k.name;
    EXPECT_EQ(c.window1.grid1.textMatrix(1, 1), " > 8000") << k.name;
    EXPECT_EQ(c.window1.grid1.textMatrix(0, 0), "F1 (Hz.)") << k.name;
    EXPECT_EQ(c.window1.grid1.textMatrix(0, 1), "F2 (Hz.)") << k.name;
    EXPECT_EQ(box(c, "HHfa"), "99.9 dB") << k.name;
    EXPECT_EQ(box(c, "HHfa77"), "105.9 dB @ 1000 Hz") << k.name;
    EXPECT_EQ(box(c, "HRtg"), "28.9 dB.") << k.name;
    const TestParamTable& p = c.tables.testParamTable;
    EXPECT_EQ(p.entry(1).asReal(), 400) << k.name;
    EXPECT_EQ(p.entry(2).asReal(), 8000) << k.name;
    EXPECT_FLOAT_EQ(static_cast<float>(p.entry(17).asReal()), 73.9f) << k.name;
    // Curve 1 is the OSPL90 curve (source 90 dB) from whichever block held it.
    EXPECT_EQ(c.tables.curveHeaderTable.at(1)[4], 9000) << k.name;
    EXPECT_EQ(c.tables.curveHeaderTable.at(3)[4], 6000) << k.name;
    EXPECT_EQ(c.dataWindow.grid4.textMatrix(0, 1).rfind("1. SSPL90 Src:", 0), 0u) << c.dataWindow.grid4.textMatrix(0, 1);
    EXPECT_EQ(c.dataWindow.grid4.textMatrix(6, 5), "79.88") << k.name;  // response at 500 Hz
  }
}

TEST_F(IecJisBlock, NoResponseLevelAtTheReferenceFrequencyGivesNoLimit) {
  for (std::int16_t level : {std::int16_t{-32768}}) {
    sim::IecJisBlockWriter b = sim::jisFixtureBlock(true);
    b.set(17 + 9, level);  // the response curve at 1000 Hz, block 1 on the KL86
    IecJisCapture c = freshCapture(testStateJis);
    c.window1.grid1.setTextMatrix(1, 0, "earlier");
    ASSERT_EQ(iecjis::decodeIecJisBlock(blockOf(b), testStateJis, modelKL86, c), CaptureVerdict::Accepted);
    EXPECT_EQ(box(c, "HCoil"), "N/A");
    EXPECT_EQ(c.window1.grid1.textMatrix(1, 0), "earlier");
    EXPECT_EQ(c.window1.grid1.textMatrix(0, 0), "F1 (Hz)");
    EXPECT_TRUE(c.tables.testParamTable.entry(1).isNull());
    // No limit is stored as not measured, never as the analyzer's gain.
    EXPECT_DOUBLE_EQ(c.tables.testParamTable.entry(17).asReal(), -32768);
  }
}

TEST_F(IecJisBlock, ResponseLimitRoundingAndTheRangeScan) {
  TestParamTable params;
  params.redim(27);
  std::optional<float> limit = 70.25f;
  EXPECT_TRUE(iecjis::calcJISRespLimit(limit, params));
  EXPECT_FLOAT_EQ(*limit, 70.2f);
  EXPECT_EQ(params.entry(17).asReal(), 70.2);  // stored as the number shown, not the float's double
  for (std::optional<float> none : {std::optional<float>(-32768.0f), std::optional<float>()}) {
    TestParamTable untouched;
    untouched.redim(27);
    EXPECT_FALSE(iecjis::calcJISRespLimit(none, untouched));
    EXPECT_TRUE(untouched.entry(17).isNull());
  }

  // A response curve of 64 points: 72 dB at 400 Hz, a dip of 62 at 500,
  // 75 at 600, a missing level at 700; points 64 to 79 never filled.
  CurveBuffer curves(3);
  for (int j = 0; j < 64; ++j) curves[2][static_cast<std::size_t>(j)] = {pointFrequency(0, j), 50.0};
  curves[2][2].level = 72.0;
  curves[2][3].level = 62.0;
  curves[2][4].level = 75.0;
  curves[2][5].level = kMissingLevel;
  struct Case {
    float limit;
    int f1, f2;
  };
  for (const Case& k : {Case{65, 400, 600}, Case{80, 0, 0}, Case{50, 200, 8000}, Case{-40000, 200, 8000}}) {
    int f1 = -1, f2 = -1;
    EXPECT_TRUE(iecjis::calcJISF1F2(f1, f2, curves, k.limit));
    EXPECT_EQ(f1, k.f1) << k.limit;
    EXPECT_EQ(f2, k.f2) << k.limit;
  }
}

// A level equal to the limit counts, though the level is held as a double and
// the limit in single precision (70.3 is not 70.3f); a level just below it
// does not.
TEST_F(IecJisBlock, JisF1AndF2TakeALevelEqualToTheLimit) {
  CurveBuffer curves(3);
  for (int j = 0; j < 80; ++j) curves[2][static_cast<std::size_t>(j)] = {100.0 * (j + 1), 50.0};
  const float limit = 70.3f;  // as the response limit is kept
  struct Case {
    double level;
    int f1, f2;
  };
  for (const Case& k : {Case{70.3, 400, 400}, Case{70.29, 0, 0}}) {
    curves[2][3].level = k.level;  // 400 Hz
    int f1 = -1, f2 = -1;
    EXPECT_TRUE(iecjis::calcJISF1F2(f1, f2, curves, limit));
    EXPECT_EQ(f1, k.f1) << k.level;
    EXPECT_EQ(f2, k.f2) << k.level;
  }
}

TEST_F(IecJisBlock, BlocksOfAnotherKindAreRefused) {
  struct Case {
    std::int32_t kind;
    std::int16_t testId;
    CaptureVerdict verdict;
    const char* text;
  };
  const Case cases[] = {
      {testStateJis, 289, CaptureVerdict::WrongFormat, "The data is not compatible with JIS Test. "},
      {testStateJis, 277, CaptureVerdict::WrongFormat, "The data is not compatible with JIS Test. "},
      {testStateIec, 291, CaptureVerdict::WrongFormat, "The data is not compatible with IEC Test. "},
      {testStateIec, 0, CaptureVerdict::WrongFormat, "The data is not compatible with IEC Test. "},
      {testStateAnsi96, 289, CaptureVerdict::WrongMode, "This test data cannot be captured from here."},
  };
  for (const Case& k : cases) {
    IecJisCapture c = freshCapture(k.kind);
    EXPECT_EQ(iecjis::decodeIecJisBlock(blockOf(sim::iecFixtureBlock(k.testId)), k.kind, modelKL82, c), k.verdict);
    EXPECT_EQ(iecjis::iecJisRefusalText(k.verdict, k.kind), k.text);
    EXPECT_TRUE(c.dataWindow.list2.empty());
  }
  // Either member of a pair is accepted.
  EXPECT_EQ(decoded(testStateIec, sim::iecFixtureBlock(277)).window1.caption, "Orvalis - IEC 94 Test");
  EXPECT_EQ(decoded(testStateJis, sim::jisFixtureBlock(false, 279)).window1.caption, "Orvalis - JIS 2000 Test");
}

TEST_F(IecJisBlock, ACurveWithoutLevelsIsNeitherListedNorShown) {
  sim::IecJisBlockWriter b = sim::iecFixtureBlock();
  for (int j = 0; j < 80; ++j) b.set(17 + j, j % 2 ? 0 : -32768);  // OSPL90: only 0 and no value
  const IecJisCapture c = decoded(testStateIec, b);
  ASSERT_EQ(c.dataWindow.list2.size(), 2u);
  EXPECT_EQ(c.dataWindow.list2[0].curveNumber, 2);
  EXPECT_EQ(c.window1.chkCurve[1].caption.rfind("1. ", 0), 0u);
  EXPECT_FALSE(c.window1.chkCurve[0].visible);
  EXPECT_EQ(box(c, "HMSspl"), "Max: 0 dB.at  Hz.");
  EXPECT_TRUE(c.tables.testParamTable.entry(25).isNull());
}

}  // namespace
}  // namespace orvalis
