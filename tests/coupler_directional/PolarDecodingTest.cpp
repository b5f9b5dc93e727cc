// The directional test's decoding of the analyzer's words and its texts, as
// one table each: curve settings blocks, curve headers, angle, output and
// difference blocks, the settings boxes and the report's settings line.
#include <gtest/gtest.h>

#include <vector>

#include "coupler/directional/PolarMeasurement.h"
#include "coupler/directional/PolarTestSession.h"

namespace orvalis::directional {
namespace {

// The lowest 16-bit value, fed in below as a word without a value: an angle of X decodes to
// kNoValue, a source level of X to 999, and a reverse angle of X leaves the session's 180 as it
// was.
constexpr std::int16_t X = -32768;

// A curve block: word 0 unused, header w0..w7, then the points.
std::vector<std::int16_t> block(std::int16_t w0, std::int16_t w1, std::int16_t w4, std::int16_t w5,
                                std::int16_t w7, const std::vector<std::int16_t>& points) {
  // Header word n sits at index n + 1, so w4 goes to b[5] and w7 to b[8]. Points start at index 9,
  // which leaves room for at most 992 of them. Header words that have no parameter stay 0.
  std::vector<std::int16_t> b(1001, 0);
  b[1] = w0, b[2] = w1, b[5] = w4, b[6] = w5, b[8] = w7;
  for (std::size_t i = 0; i < points.size(); ++i) b[9 + i] = points[i];
  return b;
}

// Each case starts from its own initialised session, because the decoders write into the session
// they are given and would otherwise see the results of the case before.
PolarTestSession fresh() {
  PolarTestSession s;
  InitializePolarTestSession(s);
  return s;
}

// Reply of cmdReadParameter [38, n]: echo, then words 2..11.
std::vector<std::int16_t> settings(int n, std::int16_t points, std::int16_t signal, std::int16_t fwd, std::int16_t rev) {
  // The first two words must echo the command and the curve number, or the reply is refused. The
  // fixed 7 is the start delay checked below. Angles are in 64ths of a degree, so fwd = 2880 means
  // 45.
  return {38, static_cast<std::int16_t>(n), 0, points, signal, 7, 8, 0, fwd, rev, 1000, 0};
}

TEST(PolarDecoding, AnglesAndOutputsOfAPolarBlock) {
  PolarTestSession s = fresh();
  // The curve's resolution bounds the points taken from a block without a custom count. With 9,
  // the tenth words (777 and 448) must not reach the session.
  s.polarCurves[0].resolution = 9;
  decodeOutputBlock(s, 0, block(0, 0, 6550, 0, 0, {9725, X, 0, 5000, 1, 2, 3, 4, 5, 777}));
  // 5760 / 64 gives 90 degrees, while outputs are in hundredths, so 9725 gives 97.25. The last
  // argument ends up in the curve's isGain, as the second half shows with true.
  decodeAngleBlock(s, 0, block(1, 0, 6550, 0, 0, {5760, 0, X, 64, 128, 192, 256, 320, 384, 448}), false);
  const auto& p = s.polarCurves[0].anglePoints;
  EXPECT_EQ(p[0].Angle, 90);
  EXPECT_FLOAT_EQ(p[0].output, 97.25f);
  EXPECT_EQ(p[1].Angle, 0);  // an angle of 0 is not data, but it is a point
  // The missing output is replaced and not scaled, which would have given -327.68.
  EXPECT_FLOAT_EQ(p[1].output, -32767.0f);
  EXPECT_EQ(p[2].Angle, kNoValue);
  EXPECT_FLOAT_EQ(p[2].output, 0.0f);
  EXPECT_EQ(p[9].Angle, kNoValue);  // beyond the 9 points of the curve
  EXPECT_FLOAT_EQ(p[9].output, kNoValueSingle);
  EXPECT_FALSE(s.polarCurves[0].isEmpty);
  EXPECT_EQ(s.polarCurves[0].srcLevel, 66);  // 65.5 to the even neighbour
  EXPECT_EQ(s.polarCurves[0].srcType, 6);

  PolarTestSession zero = fresh();
  // With no angle other than 0 in the block, neither the curve nor the session counts as filled,
  // yet the gain flag is still set.
  decodeAngleBlock(zero, 1, block(0, 0, 6000, 0, 0, {0, 0, 0}), true);
  EXPECT_TRUE(zero.polarCurves[1].isEmpty);
  EXPECT_TRUE(zero.isEmpty);
  EXPECT_TRUE(zero.polarCurves[1].isGain);
}

// w0 and w1 together choose signal and filter, and w4 is the source level in hundredths. The noise
// reduction code is the position of a single bit in the low byte of w7: 2, 4, 8 and 16 give 1 to
// 4, while 0 and 3 give 0.
TEST(PolarDecoding, HeaderWords) {
  struct Case {
    std::int16_t w0, w1, w4, w7;
    std::int32_t signal, filter, nr;
    float level;
  };
  const std::vector<Case> cases = {
      {0, 0, 6550, 0, 21, 2, 0, 65.5f},          // s 0 with the 64-point layout
      {0x0400, 0, 6000, 2, 6, 0, 1, 60.0f},      // s 0 with the 80-point layout
      {1, 0, X, 4, 6, 0, 2, 999.0f},             // no source level
      {0, 8, 7000, 8, 24, 2, 3, 70.0f},
      {0, 64, 7000, 16, 23, 2, 4, 70.0f},
      {1, 64, 7000, 0x1102, 9, 0, 1, 70.0f},     // only the low byte of w7
      {1, 80, 7000, X, 9, 1, 0, 70.0f},
      {0, 16, 7000, 3, 6, 5, 0, 70.0f},          // any other signal index
  };
  for (const Case& c : cases) {
    PolarCurveParameters p;
    // headerWords holds word n at index n, without the leading unused word that block() adds.
    p.headerWords = {c.w0, c.w1, 0, 0, c.w4, 0, 0, c.w7, 0};
    parseCurveParameters(p);
    EXPECT_EQ(p.signalType, c.signal) << c.w0 << "/" << c.w1;
    EXPECT_EQ(p.filterType, c.filter) << c.w0 << "/" << c.w1;
    EXPECT_EQ(p.noiseReductionCode, c.nr) << c.w7;
    EXPECT_FLOAT_EQ(p.sourceLevel, c.level);
  }
}

// Counts of 9, 25 and 72 have plot types of their own and 0 means off; the others become type 10.
// A custom count includes both ends of the turn, so 13 points read as 12 steps of 360 / 12 = 30
// degrees. One point would divide by zero and reads as 0 and 0.
TEST(PolarDecoding, SettingsBlocksGiveTypesAnglesAndTexts) {
  struct Case {
    std::int16_t points;
    std::int32_t type;
    std::string text;
  };
  const std::vector<Case> cases = {
      {9, 1, "Quick, 8 Points (45\xC2\xB0)"},
      {25, 0, "Standard, 24 Points (15\xC2\xB0)"},
      {72, 2, "High Resolution, 72 Points (5\xC2\xB0)"},
      {73, 10, "Custom, 72 Points (5 \xC2\xB0)"},
      {13, 10, "Custom, 12 Points (30 \xC2\xB0)"},
      {1, 10, "Custom, 0 Points (0 \xC2\xB0)"},
      {0, 3, "OFF"},
  };
  for (const Case& c : cases) {
    PolarTestSession s = fresh();
    // Curve numbers in the command count from 1, so curve 2 fills index 1 of both the curves and
    // the differences.
    ASSERT_TRUE(applyCurveSettingsReply(s, 2, settings(2, c.points, 0, 2880, X)));
    const PolarCurve& curve = s.polarCurves[1];
    EXPECT_EQ(curve.polarPlotType, c.type) << c.points;
    EXPECT_EQ(plotTypeText(curve.polarPlotType, curve.resolution), c.text);
    EXPECT_EQ(curve.polarPlotSignal, 1);
    EXPECT_EQ(s.polarDifferences[1].ForwardAngle, 45);
    EXPECT_EQ(s.polarDifferences[1].ReverseAngle, 180);  // -32768 leaves it
    EXPECT_EQ(s.polarDifferences[1].startDelay, 7);
  }
  EXPECT_EQ(customPlotTypeText(kNoValue), "Custom, 0 Points (0 \xC2\xB0)");
  PolarTestSession s = fresh();
  EXPECT_FALSE(applyCurveSettingsReply(s, 3, settings(2, 9, 0, 0, 0)));  // a stale echo changes nothing
  // 24 is the resolution the session was initialised with; the refused reply carried 9.
  EXPECT_EQ(s.polarCurves[2].resolution, 24);
}

// The 0x1000 bit in word 0 makes word 5 the point count, and the resolution passed in is then
// ignored. Without it the resolution is the count, and an unusable one such as 0 or 400 falls back
// to 9. A custom count that is too large throws instead of falling back.
TEST(PolarDecoding, PointCountOfABlock) {
  PolarCurveParameters custom;
  custom.headerWords[0] = 0x1000;
  custom.headerWords[5] = 25;
  EXPECT_EQ(polarPointCount(custom, 9), 25);
  PolarCurveParameters standard;
  EXPECT_EQ(polarPointCount(standard, 25), 25);
  EXPECT_EQ(polarPointCount(standard, 0), 9);
  EXPECT_EQ(polarPointCount(standard, 400), 9);
  custom.headerWords[5] = 362;
  EXPECT_THROW(polarPointCount(custom, 9), std::exception);
}

TEST(PolarDecoding, DifferenceBlocks) {
  // 80-point layout: points 0 to 78 at 200 to 8000 Hz.
  std::vector<std::int16_t> eighty(80, 150);
  // Point i of this layout takes its gain from entry i + 1. The 0 here is therefore point 0, a
  // real gain of 0 at 200 Hz, and the X after it leaves point 1 without a frequency. Point 78
  // reads the last entry.
  eighty[1] = 0;
  eighty[2] = X;
  PolarTestSession s = fresh();
  decodeDifferenceBlock(s, 0, block(0x0400, 0, 0, 0, 0, eighty));
  const auto& d = s.polarDifferences[0];
  EXPECT_FALSE(d.isEmptyDifference);
  EXPECT_EQ(d.frequencyPoints[0].Frequency, 200);
  EXPECT_FLOAT_EQ(d.frequencyPoints[0].differenceGain, 0.0f);
  EXPECT_EQ(d.frequencyPoints[1].Frequency, kNoValue);
  EXPECT_EQ(d.frequencyPoints[78].Frequency, 8000);
  EXPECT_FLOAT_EQ(d.frequencyPoints[78].differenceGain, 1.5f);
  EXPECT_EQ(d.frequencyPoints[79].Frequency, kNoValue);

  // 64-point layout: the count of non-zero gains names the signal.
  for (const auto& [nonZero, signal] : std::vector<std::pair<int, std::int32_t>>{{20, 23}, {61, 24}, {10, 22}, {40, 21}}) {
    std::vector<std::int16_t> points(64, 0);
    // Only the number of non-zero gains changes between the runs. The frequencies checked below
    // stay the same, even for points whose gain is 0.
    for (int i = 0; i < nonZero; ++i) points[static_cast<std::size_t>(i)] = 125;
    PolarTestSession t = fresh();
    decodeDifferenceBlock(t, 2, block(0, 0, 0, 0, 0, points));
    EXPECT_EQ(t.polarCurves[2].srcType, signal) << nonZero;
    EXPECT_EQ(t.polarDifferences[2].frequencyPoints[55].Frequency, 5800);
    EXPECT_EQ(t.polarDifferences[2].frequencyPoints[63].Frequency, 8000);
    EXPECT_FALSE(t.isEmpty);
  }
  EXPECT_EQ(sourceTypeText(23), "");
  EXPECT_EQ(sourceTypeText(24), "Long");

  PolarTestSession other = fresh();
  // The same gains under a word 0 that names neither layout are not decoded, so the difference
  // stays empty.
  decodeDifferenceBlock(other, 0, block(0x0800, 0, 0, 0, 0, eighty));
  EXPECT_TRUE(other.polarDifferences[0].isEmptyDifference);
}

TEST(PolarDecoding, TheReportsSettingsLine) {
  PolarTestSession s = fresh();
  PolarCurve& c = s.polarCurves[0];
  c.polarPlotType = 1;
  c.polarPlotSignal = 1;
  c.srcLevel = 65;
  EXPECT_EQ(printPolarCurveSettings(s, 0),
            "Non-Simultaneous, Quick, 8 Points (45\xC2\xB0), Plot Signal: Auto, NR: OFF, Src: 65 dB, 1000 Hz, "
            "Composite-ANSI, Difference curve - Fwd: 0\xC2\xB0, Rev: 180\xC2\xB0");
  // An index beyond the curves gives the line of the first curve.
  EXPECT_EQ(printPolarCurveSettings(s, 9), printPolarCurveSettings(s, 0));
  // Plot signal 5 and source type 23 have no text, so their places stay blank and only the filter
  // follows the dash. A missing reverse angle drops the whole "Rev" part.
  c.polarPlotSignal = 5;
  c.srcType = 23;
  c.srcFilter = 1;
  s.polarDifferences[0].ReverseAngle = kNoValue;
  EXPECT_EQ(printPolarCurveSettings(s, 0),
            "Non-Simultaneous, Quick, 8 Points (45\xC2\xB0), Plot Signal: , NR: OFF, Src: 65 dB, 1000 Hz, "
            "-ICRA, Difference curve - Fwd: 0\xC2\xB0");
}

}  // namespace
}  // namespace orvalis::directional
