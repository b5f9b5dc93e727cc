// The stand-in DSL library over a table of inputs, called as the program calls
// it: loaded from disk by the DSL layer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dsl/DslLibrary.h"

namespace orvalis {
namespace {

class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv(kDslLibraryVariable, DSL_STANDIN_LIBRARY, 1);
    unloadDslLibrary();
  }
  void TearDown() override { unsetenv(kDslLibraryVariable); }

  static DSLCurve all(std::int16_t v) {
    DSLCurve c;
    for (std::size_t i = 0; i < 9; ++i) c.Values[i] = v;
    return c;
  }

  // Real-ear and coupler output of one input over one threshold and limit.
  static std::pair<DSLCurve, DSLCurve> output(std::int16_t circuit, DSLCurve input, DSLCurve threshold,
                                              DSLCurve limit, DSLCurve recd = all(-999)) {
    DSLCurve loudness = all(10), predicted = limit, outRE, outCoup;
    callDslFunction(DslFunction::CalcOutput, {100, 0, 0, circuit, 1, 0, 0},
                    {&input, &loudness, &recd, &threshold, &limit, &predicted, &outRE, &outCoup});
    return {outRE, outCoup};
  }
};

TEST_F(StandInTest, OutputsRiseWithInputAndThresholdAndStayBetweenThresholdAndLimit) {
  const std::int16_t thresholds[] = {100, 300, 450, 600, 800};
  const std::int16_t ranges[] = {0, 150, 400, 700};
  const std::int16_t inputs[] = {0, 200, 450, 500, 650, 800, 900, 1000};
  for (std::int16_t circuit : {0, 1, 2}) {
    for (std::int16_t range : ranges) {
      std::int16_t previousForThreshold[std::size(inputs)] = {};
      for (std::int16_t th : thresholds) {
        std::int16_t previousForInput = -32768;
        for (std::size_t n = 0; n < std::size(inputs); ++n) {
          const std::int16_t ul = static_cast<std::int16_t>(th + range);
          const auto [re, coupler] = output(circuit, all(inputs[n]), all(th), all(ul));
          SCOPED_TRACE(::testing::Message() << "circuit " << circuit << " TH " << th << " UL " << ul << " input "
                                            << inputs[n]);
          for (std::size_t i = 0; i < 9; ++i) {
            EXPECT_GE(re.Values[i], th);
            EXPECT_LE(re.Values[i], ul);
            EXPECT_NE(coupler.Values[i], -999);
          }
          EXPECT_GE(re.Values[4], previousForInput);
          previousForInput = re.Values[4];
          if (th != thresholds[0]) {
            EXPECT_GE(re.Values[4], previousForThreshold[n]);
          }
          previousForThreshold[n] = re.Values[4];
        }
      }
    }
  }
}

TEST_F(StandInTest, KnownPointsOfTheRules) {
  // Linear: 65 dB input, TH 50, UL 100 gives 65 + 75 - 65 = 75 dB.
  EXPECT_EQ(output(0, all(650), all(500), all(1000)).first.Values[0], 750);
  // WDRC: 55 dB input is half way: 50 + 50 x 0.5 = 75 dB.
  EXPECT_EQ(output(1, all(550), all(500), all(1000)).first.Values[0], 750);
  // Coupler with a RECD: real ear - RECD.
  EXPECT_EQ(output(1, all(550), all(500), all(1000), all(100)).second.Values[0], 650);
  // Coupler without: real ear - (A - K); adult 1000 Hz: 9.0 - 4.9.
  EXPECT_EQ(output(1, all(550), all(500), all(1000)).second.Values[3], 709);
}

TEST_F(StandInTest, NoValueInAnyUsedInputGivesNoValueThere) {
  DSLCurve input = all(650), threshold = all(500), limit = all(1000);
  input.Values[0] = -999;
  threshold.Values[1] = -999;
  limit.Values[2] = -999;
  for (std::int16_t circuit : {0, 2}) {
    const auto [re, coupler] = output(circuit, input, threshold, limit);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(re.Values[i], -999);
      EXPECT_EQ(coupler.Values[i], -999);
    }
    EXPECT_NE(re.Values[3], -999);
  }

  DSLCurve level = all(400), transform = all(-999), recd = all(-999), outRE, outCoup;
  level.Values[5] = -999;
  callDslFunction(DslFunction::CalcThreshold, {100, 1, 0, 0, 0}, {&level, &transform, &recd, &outRE, &outCoup});
  EXPECT_EQ(outRE.Values[5], -999);
  EXPECT_EQ(outCoup.Values[5], -999);
  EXPECT_EQ(outRE.Values[4], 500);  // 40 + 10.0 (adult, 1500 Hz)

  DSLCurve loudness = all(10), c1 = threshold, c2 = limit, c3 = limit, a, b, out;
  callDslFunction(DslFunction::CalcCompRatio, {100, 0, 0, 1, 1, 0}, {&recd, &c1, &c2, &c3, &a, &b});
  EXPECT_EQ(a.Values[1], -999);
  EXPECT_EQ(a.Values[3], 14);  // 700 / 50 dB = 1.4
  callDslFunction(DslFunction::CalcAidedSF, {100, 0, 0, 1, 1, 0, 0, 0}, {&loudness, &recd, &c1, &c2, &c3, &out});
  EXPECT_EQ(out.Values[1], -999);
  // 50 - (WDRC output at 50 dB - 50): 50 - (50 + 50 x 30/70 - 50) = 28.57 dB.
  EXPECT_EQ(out.Values[3], 286);
}

TEST_F(StandInTest, TransformsOfTheThreshold) {
  DSLCurve level = all(400), transform = all(120), recd = all(80), outRE, outCoup;
  // Kind 1 (RECD): K + transform; the coupler takes the RECD off.
  callDslFunction(DslFunction::CalcThreshold, {100, 0, 1, 0, 1}, {&level, &transform, &recd, &outRE, &outCoup});
  EXPECT_EQ(outRE.Values[3], 400 + 49 + 120);
  EXPECT_EQ(outCoup.Values[3], 400 + 49 + 120 - 80);
  // Kind 3 (REDD): the transform alone; a child's table is not used.
  callDslFunction(DslFunction::CalcThreshold, {6, 0, 3, 0, 1}, {&level, &transform, &recd, &outRE, &outCoup});
  EXPECT_EQ(outRE.Values[3], 520);
  // Kind 0 at 6 months: A of the first age band (15.7 dB at 1000 Hz).
  callDslFunction(DslFunction::CalcThreshold, {6, 0, 0, 0, 0}, {&level, &transform, &recd, &outRE, &outCoup});
  EXPECT_EQ(outRE.Values[3], 557);
}

}  // namespace
}  // namespace orvalis
