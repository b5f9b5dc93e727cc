// The prescription core as the exports show it: audiogram spreading, the gain
// formula and its frequency shape, the binaural correction, maximum output and
// the channel level offsets.
#include <cmath>

#include "TargcalcFixture.h"

namespace orvalis::testing {
namespace {

struct SpreadCase {
    const char* name;
    Record record;
    std::array<int32_t, 19> bands;
};

class AudiogramSpreading : public TargcalcTest, public ::testing::WithParamInterface<SpreadCase> {};

TEST_P(AudiogramSpreading, OverNineteenBands) {
    const SpreadCase& c = GetParam();
    Row asDouble{};
    std::array<int32_t, 19> threshold{}, gap{}, acBand{}, other{};
    ASSERT_EQ(0, lib.GetConversion(asDouble.data(), threshold.data(), gap.data(), acBand.data(), other.data(),
                                   c.record.data(), c.record.data(), kFlat60.data()));
    EXPECT_EQ(c.bands, threshold);
    EXPECT_EQ(c.bands, acBand);
    for (int b = 0; b < kBands; ++b) EXPECT_EQ(60, other[b]) << b;  // the other ear's flat record
    for (int b = 0; b < kBands; ++b) EXPECT_EQ(static_cast<double>(c.bands[b]), asDouble[b]);
}

INSTANTIATE_TEST_SUITE_P(
    Records, AudiogramSpreading,
    ::testing::Values(
        // 1250 Hz: 0.47 * 60 + 0.53 * 65 = 62.65, truncated.
        SpreadCase{"complete",
                   {40, 50, 60, 65, 70, 75, 80, 85, 90},
                   {40, 40, 40, 40, 43, 46, 50, 53, 56, 60, 62, 65, 70, 72, 75, 80, 82, 85, 90}},
        // Without 1500, 3000 and 6000 Hz the neighbours are split in thirds.
        SpreadCase{"thirds",
                   {40, 50, 60, 999, 70, 999, 80, 999, 90},
                   {40, 40, 40, 40, 43, 46, 50, 53, 56, 60, 63, 66, 70, 73, 76, 80, 83, 86, 90}},
        // Without 8000 Hz the 6300 Hz band takes the 6000 Hz value.
        SpreadCase{"no8000",
                   {40, 50, 60, 65, 70, 75, 80, 85, 999},
                   {40, 40, 40, 40, 43, 46, 50, 53, 56, 60, 62, 65, 70, 72, 75, 80, 82, 85, 999}},
        SpreadCase{"no6000no8000",
                   {40, 50, 60, 65, 70, 75, 80, 999, 999},
                   {40, 40, 40, 40, 43, 46, 50, 53, 56, 60, 62, 65, 70, 72, 75, 80, 999, 999, 999}},
        SpreadCase{"no250",
                   {999, 50, 60, 65, 70, 75, 80, 85, 90},
                   {999, 999, 999, 999, 999, 999, 50, 53, 56, 60, 62, 65, 70, 72, 75, 80, 82, 85, 90}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargcalcTest, GapRowIsZeroWhereEitherConductionIsMissing) {
    const Record ac = {50, 60, 70, 75, 80, 85, 90, 999, 999};
    const Record bc = {999, 40, 50, 55, 60, 65, 70, 75, 80};
    Row asDouble{};
    std::array<int32_t, 19> threshold{}, gap{}, acBand{}, other{};
    lib.GetConversion(asDouble.data(), threshold.data(), gap.data(), acBand.data(), other.data(), ac.data(),
                      bc.data(), kNoThresholds.data());
    for (int b = 0; b < kBands; ++b) {
        if (acBand[b] == 999 || threshold[b] == 999)
            EXPECT_EQ(0, gap[b]) << b;
        else
            EXPECT_EQ(acBand[b] - threshold[b], gap[b]) << b;
    }
    EXPECT_EQ(0, gap[B250]);
    EXPECT_EQ(20, gap[B1000]);
    EXPECT_EQ(0, gap[B8000]);

    lib.GetConversion(asDouble.data(), threshold.data(), gap.data(), acBand.data(), other.data(), ac.data(),
                      kNoThresholds.data(), kNoThresholds.data());
    for (int b = 0; b < kBands; ++b) {
        EXPECT_EQ(999, threshold[b]);
        EXPECT_EQ(999.0, asDouble[b]);
        EXPECT_EQ(0, gap[b]);
    }
}

TEST_F(TargcalcTest, GainPolynomialAt1000HzMatchesTheWorkedValues) {
    // Threshold and three-frequency average 60 dB HL; the other ear missing
    // leaves no binaural correction.
    EXPECT_NEAR(38.9, gainFormula(B1000, 60, 60.0, 50, 50), 0.05);
    EXPECT_NEAR(30.9, gainFormula(B1000, 60, 60.0, 65, 65), 0.05);
    EXPECT_NEAR(22.7, gainFormula(B1000, 60, 60.0, 80, 80), 0.05);

    // The same through a whole insertion-gain target with nothing limiting.
    Fit f;
    EXPECT_NEAR(30.9, insertionGain(f)[B1000], 0.05);
}

TEST_F(TargcalcTest, GainFollowsTheNalRShapeAwayFrom1000And4000Hz) {
    // NAL-R offsets interpolated on a log-frequency scale at every band.
    const double nalR[kBands] = {-17, -17, -17, -17, -13.9992, -10.8974, -8, -5.1500, -2.1026, 1,
                                 1,   0.5513, -1, -1.5503, -2, -2, -2, -2, -2};
    for (double level : {50.0, 65.0}) {
        const double at1000 = gainFormula(B1000, 60, 60.0, level, level);
        const double at4000 = gainFormula(B4000, 60, 60.0, level, level);
        for (int b = 0; b < kBands; ++b) {
            const bool low = kBandFreq[b] <= 2000;
            const double expected = low ? at1000 + nalR[b] - nalR[B1000] : at4000 + nalR[b] - nalR[B4000];
            EXPECT_NEAR(expected, gainFormula(b, 60, 60.0, level, level), 1e-3) << "band " << b;
        }
    }
}

TEST_F(TargcalcTest, GainFormulaTakesTheSmallerOfInputAndCompressionLevelGains) {
    const double at50 = gainFormula(B1000, 60, 60.0, 50, 50);
    const double at80 = gainFormula(B1000, 60, 60.0, 80, 80);
    // An input below the compression threshold gets the gain at the threshold.
    EXPECT_DOUBLE_EQ(at80, gainFormula(B1000, 60, 60.0, 50, 80));
    EXPECT_DOUBLE_EQ(at80, gainFormula(B1000, 60, 60.0, 80, 50));
    EXPECT_GT(at50, at80);
}

TEST_F(TargcalcTest, NegativePolynomialCountsAsZeroBeforeTheGap) {
    // Normal hearing at a loud level: the polynomial is negative at 125 Hz.
    EXPECT_DOUBLE_EQ(0.0, gainFormula(B125, 0, 0.0, 100, 100));
    EXPECT_DOUBLE_EQ(7.5, gainFormula(B125, 0, 0.0, 100, 100, 10));
}

TEST_F(TargcalcTest, BinauralCorrection) {
    struct Case {
        int32_t numAids, A, C;
        double level, gain, expected;
    } cases[] = {
        {1, 60, 60, 65, 1.5, -1.5},   // 2.67 dB capped at the gain itself
        {1, 60, 60, 65, 10, -0.5 * (65.0 / 15 + 1)},
        {0, 60, 60, 30, 0, 1.5},      // equal ears, soft
        {0, 60, 60, 20, 0, 1.5},
        {0, 60, 60, 90, 0, 3.5},      // equal ears, loud
        {0, 60, 60, 120, 0, 3.5},
        {0, 60, 35, 30, 0, 0.75},     // 25 dB apart: half the weight
        {0, 60, 10, 30, 0, 0.0},      // 50 dB apart: nothing
        {0, 60, 999, 65, 10, 0.0},    // other ear missing counts as 0 dB HL
        {1, 60, 999, 65, 10, 0.0},
    };
    for (const Case& c : cases) {
        double out = -99;
        EXPECT_EQ(0, lib.GetT(&out, c.numAids, c.A, c.C, c.level, c.gain));
        EXPECT_NEAR(c.expected, out, 1e-12) << c.numAids << " " << c.A << " " << c.C << " " << c.level;
    }
}

TEST_F(TargcalcTest, MaximumOutputPerChannelCountAndLimiting) {
    Fit f;
    f.channels = 4;
    f.limiting = 2;
    // max(0.25 * 60 + 88.9, 0.71 * 60 + 61.3) - 0.5 * (23 log10 4 + 4)
    EXPECT_NEAR(94.98, maximumOutput(f, 0)[B125], 0.005);

    const double twoChannelTerm = 0.5 * (23 * std::log10(2.0) + 4);
    f.channels = 2;
    EXPECT_NEAR(103.9 - twoChannelTerm, maximumOutput(f, 0)[B125], 1e-9);
    f.channels = 1;
    EXPECT_NEAR(103.9, maximumOutput(f, 0)[B125], 1e-9);
    f.channels = 4;
    f.limiting = 1;  // wideband limiting has no channel term
    EXPECT_NEAR(103.9, maximumOutput(f, 0)[B125], 1e-9);
    f.limiting = 0;
    expectRowsNear(maximumOutput(f, 0), filled(kNoValue), 0);
    expectRowsNear(maximumOutput(f, 1), filled(kNoValue), 0);

    // A conductive gap raises the limit by 0.875 dB per dB.
    f.limiting = 1;
    f.ac = {80, 80, 80, 80, 80, 80, 80, 80, 80};
    EXPECT_NEAR(103.9 + 0.875 * 20, maximumOutput(f, 0)[B125], 1e-9);
}

TEST_F(TargcalcTest, ChannelCountOutsideOneToFourIsHeldToThatRange) {
    Fit f;
    f.limiting = 2;
    f.channels = 4;
    const Row four = maximumOutput(f, 0);
    f.channels = 1;
    const Row one = maximumOutput(f, 0);
    for (int32_t channels : {5, 19, 1000, INT32_MAX}) {
        f.channels = channels;
        expectRowsNear(maximumOutput(f, 0), four, 0);
    }
    for (int32_t channels : {0, -1, INT32_MIN}) {
        f.channels = channels;
        expectRowsNear(maximumOutput(f, 0), one, 0);
    }

    // setBWC with too many channels lays out four.
    const double crossOvers[] = {0, 700, 1400, 2800, 10000, 10000, 10000, 10000};
    Row heldOffsets{}, fourOffsets{}, a{}, b{};
    lib.setBWC(7, crossOvers);
    lib.ReturnValues(a.data(), heldOffsets.data(), b.data(), 0, 0);
    lib.setBWC(4, crossOvers);
    lib.ReturnValues(a.data(), fourOffsets.data(), b.data(), 0, 0);
    expectRowsNear(heldOffsets, fourOffsets, 0);
}

TEST_F(TargcalcTest, ChannelLevelOffsetsShareTheSpeechLevelAmongABandsChannel) {
    const double oneChannel[] = {0, 10000};
    lib.setBWC(1, oneChannel);
    Row offsets{}, a{}, b{};
    lib.ReturnValues(a.data(), offsets.data(), b.data(), 0, 0);
    for (int band = 0; band < kBands; ++band)
        EXPECT_NEAR(70 - kSpeechSpectrum70[band] - 12.79, offsets[band], 0.005) << band;

    // A cross-over on a band frequency puts that band in the upper channel:
    // nine bands below 1000 Hz, ten from 1000 Hz up.
    const double twoChannels[] = {0, 1000, 10000};
    lib.setBWC(2, twoChannels);
    lib.ReturnValues(a.data(), offsets.data(), b.data(), 0, 0);
    EXPECT_NEAR(70 - kSpeechSpectrum70[B800] - 10 * std::log10(9.0), offsets[B800], 1e-12);
    EXPECT_NEAR(70 - kSpeechSpectrum70[B1000] - 10.0, offsets[B1000], 1e-12);
}

}  // namespace
}  // namespace orvalis::testing
