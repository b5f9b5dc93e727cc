// Channel layout, compression thresholds and ratios, and input/output curves.
#include <cmath>

#include "TargcalcFixture.h"

namespace orvalis::testing {
namespace {

struct CrossOverCase {
    const char* name;
    Record ac;
    int32_t channels;
    std::array<double, 5> expected;  // elements 0 .. channels
};

class CrossOvers : public TargcalcTest, public ::testing::WithParamInterface<CrossOverCase> {};

TEST_P(CrossOvers, SplitTheAudiogramAndPlaceEveryBand) {
    const CrossOverCase& c = GetParam();
    std::array<double, 6> crossOvers;
    crossOvers.fill(-1);
    std::array<int32_t, 19> bandChannel{};
    ASSERT_EQ(0, lib.CrossOverFrequencies(crossOvers.data(), c.channels, c.ac.data(), c.ac.data(),
                                          bandChannel.data()));
    for (int k = 0; k <= c.channels; ++k) EXPECT_NEAR(c.expected[k], crossOvers[k], 0.01) << "element " << k;
    EXPECT_EQ(-1, crossOvers[c.channels + 1]);
    for (int b = 0; b < kBands; ++b) {
        const int k = bandChannel[b];
        ASSERT_GE(k, 1) << b;
        ASSERT_LE(k, c.channels) << b;
        EXPECT_GE(kBandFreq[b], crossOvers[k - 1]) << b;
        EXPECT_LT(kBandFreq[b], crossOvers[k]) << b;
    }
}

// Worked by hand from the split levels (mean, minimum, maximum of 250 to 6300
// Hz) and the band positions where the audiogram crosses them.
INSTANTIATE_TEST_SUITE_P(
    Audiograms, CrossOvers,
    ::testing::Values(
        CrossOverCase{"oneChannel", kMildSloping, 1, {0, 10000}},
        // Flat: nothing crosses the mean, the split is raised to 700 Hz.
        CrossOverCase{"flatTwo", kFlat60, 2, {0, 700, 10000}},
        // One crossing of the mean 50.4 between 1250 and 1600 Hz: 125 * 2^(10.9/3).
        CrossOverCase{"slopingTwo", kMildSloping, 2, {0, 1551.145, 10000}},
        // A notch crosses the mean twice: the split lies between the two crossings.
        CrossOverCase{"notchTwo", {60, 40, 30, 40, 60, 70, 50, 60, 70}, 2, {0, 787.8151, 10000}},
        // Splits at 1161 and 1602 Hz are moved apart to an octave about their mean.
        CrossOverCase{"steepThree", {20, 25, 30, 60, 70, 75, 80, 85, 90}, 3, {0, 964.3121, 1928.6241, 10000}},
        CrossOverCase{"notchThree", {60, 40, 30, 40, 60, 70, 50, 60, 70}, 3, {0, 842.6072, 3000, 10000}},
        CrossOverCase{"flatThree", kFlat60, 3, {0, 500, 1000, 10000}},
        // A missing 250 Hz is the maximum, so the upper split level is never crossed.
        CrossOverCase{"no250Three", {999, 30, 40, 50, 60, 70, 80, 90, 100}, 3, {0, 500, 1423.3192, 10000}},
        CrossOverCase{"heldFour", {10, 20, 40, 60, 65, 70, 75, 80, 85}, 4, {0, 681.894, 1170.128, 2000, 10000}},
        CrossOverCase{"notchFour", {60, 40, 30, 40, 60, 70, 50, 60, 70}, 4, {0, 704.4803, 1118.2927, 4000, 10000}},
        CrossOverCase{"steepFour", {20, 25, 30, 60, 70, 75, 80, 85, 90}, 4, {0, 887.0475, 1408.1002, 2235.2197, 10000}},
        CrossOverCase{"flatFour", kFlat60, 4, {0, 500, 1000, 2000, 10000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargcalcTest, CentreBandsOfTheChannels) {
    Row centres = filled(-1);
    const double one[] = {0, 10000};
    lib.CenterFrequencies(centres.data(), one, 1);
    EXPECT_EQ(11.0, centres[1]);  // 1600 Hz
    EXPECT_EQ(-1, centres[2]);

    // 250 to 1000 Hz centres exactly on 500 Hz, which the rounded 1/log10(2)
    // puts in the band below (400 Hz).
    const double three[] = {0, 1000, 2000, 10000};
    lib.CenterFrequencies(centres.data(), three, 3);
    EXPECT_EQ(5.0, centres[1]);
    EXPECT_EQ(10.0, centres[2]);
    EXPECT_EQ(14.0, centres[3]);
}

TEST_F(TargcalcTest, CompressionThresholdsHandBackTheCallersTerms) {
    const uint8_t perBand[19] = {};
    Row ct = {0.3, -0.3, 0.5, -0.5, 40, 50, 60, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45};
    const Row asGiven = ct;
    lib.CompressionThreshold(ct.data(), 0, 0, 0, 1, 0, 0, perBand);
    EXPECT_EQ(0.0, ct[0]);
    EXPECT_EQ(0.0, ct[1]);
    EXPECT_EQ(0.5, ct[2]);
    EXPECT_EQ(-0.5, ct[3]);
    for (int b = 4; b < kBands; ++b) EXPECT_DOUBLE_EQ(asGiven[b], ct[b]);

    // One level for every band, after a channel layout: the level comes back.
    const double crossOvers[] = {0, 1200, 10000};
    lib.setBWC(2, crossOvers);
    Row offsets{}, a{}, b{};
    lib.ReturnValues(a.data(), offsets.data(), b.data(), 0, 0);
    uint8_t oneLevel[19];
    std::fill(std::begin(oneLevel), std::end(oneLevel), 1);
    lib.CompressionThreshold(ct.data(), 0, 0, 50, 1, 0, 0, oneLevel);
    expectRowsNear(ct, filled(50), 1e-9);
    Row stored{};
    lib.ReturnCtValues(stored.data());
    for (int band = 0; band < kBands; ++band) EXPECT_NEAR(50 - offsets[band], stored[band], 1e-12);

    // At the microphone reference the stored value leaves out the microphone
    // location effect and the handed-back value puts it in again.
    Row atMic = filled(55);
    lib.CompressionThreshold(atMic.data(), 1, 2, 0, 0, 0, 0, perBand);
    lib.ReturnCtValues(stored.data());
    for (int band = 0; band < kBands; ++band) {
        EXPECT_NEAR(55 - 4 - kMLEstyle0[0][band], stored[band], 1e-12) << band;
        EXPECT_NEAR(55, atMic[band], 1e-12) << band;
    }
}

TEST_F(TargcalcTest, CompressionRatioIsTheInverseSlopeOfTheInputOutputCurve) {
    Fit f;
    f.ac = f.bc = kMildSloping;
    const double crossOvers[] = {0, 1551.145, 10000};
    lib.setBWC(2, crossOvers);
    uint8_t oneLevel[19];
    std::fill(std::begin(oneLevel), std::end(oneLevel), 1);
    Row ct{};
    lib.CompressionThreshold(ct.data(), 0, 0, 45, 1, 0, 0, oneLevel);
    Row stored{};
    lib.ReturnCtValues(stored.data());

    const int32_t centres[3] = {0, 6, 12};
    Row ratios = filled(-1);
    ASSERT_EQ(0, lib.CompressionRatio(ratios.data(), 2, crossOvers, centres, f.ac.data(), f.bc.data(), 0, 0, 0,
                                      f.other.data(), 0));

    for (int k = 1; k <= 2; ++k) {
        const int band = centres[k];
        // The real-ear curve from the average open ear computes the same
        // output per input level; fit a line through it from the threshold up.
        const int from = static_cast<int>(stored[band]) + 4;
        std::array<double, 200> limited{}, unlimited{};
        lib.RealEarInputOutputCurve(limited.data(), unlimited.data(), f.ac.data(), f.bc.data(), band, from, 90, 0,
                                    0, 0, 2, 1, f.other.data(), 0);
        double n = 0, sI = 0, sO = 0, sIO = 0, sII = 0;
        for (int I = from; I <= 90; ++I) {
            const double O = unlimited[I - from];
            n += 1, sI += I, sO += O, sIO += I * O, sII += double(I) * I;
        }
        const double slope = (n * sIO - sI * sO) / (n * sII - sI * sI);
        EXPECT_NEAR(1.0 / slope, ratios[k], 1e-9) << "channel " << k;
        EXPECT_GT(ratios[k], 1.0);
        EXPECT_LT(ratios[k], 3.0);
    }
    EXPECT_EQ(-1, ratios[0]);
    EXPECT_EQ(-1, ratios[3]);

    // A threshold whose output already reaches the limit leaves no line to fit.
    lib.CompressionThreshold(ct.data(), 0, 0, 120, 1, 0, 0, oneLevel);
    lib.CompressionRatio(ratios.data(), 2, crossOvers, centres, f.ac.data(), f.bc.data(), 0, 0, 1, f.other.data(), 0);
    EXPECT_EQ(999.0, ratios[1]);
    EXPECT_EQ(999.0, ratios[2]);
}

TEST_F(TargcalcTest, RealEarInputOutputCurveFillsOneValuePerDecibel) {
    Fit f;
    std::array<double, 90> limited, unlimited;
    limited.fill(-1);
    unlimited.fill(-1);
    lib.RealEarInputOutputCurve(limited.data(), unlimited.data(), f.ac.data(), f.bc.data(), B1000, 20, 100, 0, 0,
                                0, 1, 1, f.other.data(), 0);
    for (int j = 0; j < 81; ++j) EXPECT_EQ(limited[j], unlimited[j]) << j;  // no limiting
    for (int j = 1; j < 81; ++j) EXPECT_GT(unlimited[j], unlimited[j - 1]) << j;
    EXPECT_EQ(-1, limited[81]);
    EXPECT_EQ(-1, unlimited[81]);

    lib.RealEarInputOutputCurve(limited.data(), unlimited.data(), f.ac.data(), f.bc.data(), B1000, 20, 100, 0, 0,
                                2, 4, 1, f.other.data(), 0);
    const double mpo = maximumOutput(Fit{.limiting = 2, .channels = 4} , 0)[B1000];
    for (int j = 0; j < 81; ++j) EXPECT_EQ(std::min(unlimited[j], mpo), limited[j]) << j;
    EXPECT_EQ(mpo, limited[80]);

    // A band without a threshold has no curve.
    Fit none;
    none.bc = {60, 60, 60, 60, 60, 60, 60, 999, 999};
    lib.RealEarInputOutputCurve(limited.data(), unlimited.data(), none.ac.data(), none.bc.data(), B8000, 20, 100,
                                0, 0, 0, 1, 1, none.other.data(), 0);
    for (int j = 0; j < 81; ++j) {
        EXPECT_EQ(999.0, limited[j]);
        EXPECT_EQ(999.0, unlimited[j]);
    }
}

TEST_F(TargcalcTest, CouplerCurvesStopAtOneHundredSteps) {
    Fit f;
    std::array<double, 120> limited, unlimited, earLimited, earUnlimited;
    std::array<int32_t, 120> flags, earFlags;
    limited.fill(-1), unlimited.fill(-1), earLimited.fill(-1), earUnlimited.fill(-1);
    flags.fill(-1), earFlags.fill(-1);
    lib.TccInputOutputCurve(limited.data(), unlimited.data(), f.ac.data(), f.bc.data(), B2000, 0, 150, 0, 0, 0, 1,
                            0, 1, f.other.data(), 0, 7, 0, 0, flags.data());
    lib.EarSimulatorInputOutputCurve(earLimited.data(), earUnlimited.data(), f.ac.data(), f.bc.data(), B2000, 0,
                                     150, 0, 0, 0, 1, 0, 1, f.other.data(), 0, 7, 0, 0, earFlags.data());
    EXPECT_NE(-1, limited[99]);
    EXPECT_EQ(-1, limited[100]);
    EXPECT_EQ(-1, unlimited[100]);
    EXPECT_EQ(-1, flags[100]);
    for (int j = 0; j < 100; ++j) {
        if (unlimited[j] > 0) {
            EXPECT_NEAR(unlimited[j] + kCouplerToEarSim[B2000], earUnlimited[j], 1e-9) << j;
        }
        EXPECT_EQ(flags[j], earFlags[j]);
    }

    // The coupler curve at one level agrees with the coupler gain target there
    // when both take the band level.
    Fit at65;
    at65.perBandLevel = 1;
    const Row gain = couplerGain(at65);
    lib.TccInputOutputCurve(limited.data(), unlimited.data(), f.ac.data(), f.bc.data(), B2000, 65, 65, 0, 0, 0, 1,
                            0, 1, f.other.data(), 0, 7, 0, 0, flags.data());
    EXPECT_NEAR(gain[B2000] + 65, unlimited[0], 1e-9);
}

}  // namespace
}  // namespace orvalis::testing
