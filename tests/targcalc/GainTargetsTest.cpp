// Insertion, real-ear aided, 2cc coupler and ear-simulator gain targets, and
// the gain of each channel at its centre band.
#include "TargcalcFixture.h"

namespace orvalis::testing {
namespace {

// The band threshold row of a record, as the calculator spreads it.
std::array<int32_t, 19> bandsOf(TargcalcLibrary& lib, const Record& r) {
    Row d{};
    std::array<int32_t, 19> t{}, gap{}, ac{}, other{};
    // The one record fills all three input rows, and of the five rows written only the second, the
    // band thresholds, is handed on. The expected gains therefore start from the library's own
    // spreading of the record, which is not checked here.
    lib.GetConversion(d.data(), t.data(), gap.data(), ac.data(), other.data(), r.data(), r.data(), r.data());
    return t;
}

TEST_F(TargcalcTest, InsertionGainWithoutLimitingIsTheGainFormulaRaisedToZero) {
    Fit f;
    f.ac = f.bc = kMildSloping;
    const auto H = bandsOf(lib, kMildSloping);
    // The thresholds are whole numbers, so dividing by 3.0 keeps the fraction: 40, 45 and 55 give
    // 46.67, not 46.
    const double X = (H[B500] + H[B1000] + H[B2000]) / 3.0;
    for (int32_t level : {50, 65, 80}) {
        f.level = level;
        const Row gain = insertionGain(f);
        for (int b = 0; b < kBands; ++b) {
            // Compression level 0 before any threshold is stored.
            const double G = gainFormula(b, H[b], X, level, 0.0, 0, H[b], 999);
            EXPECT_NEAR(std::max(0.0, G), gain[b], 1e-9) << "band " << b << " at " << level;
        }
    }
}

TEST_F(TargcalcTest, InsertionGainEchoesItsSevenInputs) {
    Fit f;
    int32_t echo[7] = {};
    Row out{};
    lib.RealEarInsertionGain(echo, out.data(), f.ac.data(), f.bc.data(), 65, 2, 3, 1, 0, f.other.data(), 1, 1);
    // The echo holds the whole-number arguments in call order and skips the rows between them: 65,
    // 2, 3, 1, 0 come before f.other and 1, 1 after it.
    EXPECT_EQ((std::array<int32_t, 7>{65, 2, 3, 1, 0, 1, 1}), std::to_array(echo));
}

TEST_F(TargcalcTest, GainsBelowZeroReadZero) {
    // Four-channel limiting at a very loud input leaves no room for gain.
    Fit f;
    f.level = 130;
    f.limiting = 2;
    f.channels = 4;
    // Tolerance 0 asks for exactly 0.0 in each band of all four targets.
    for (const Row& r : {insertionGain(f), aidedGain(f), couplerGain(f), earSimulatorGain(f)})
        expectRowsNear(r, filled(0.0), 0);
}

TEST_F(TargcalcTest, FixedLimitLevelLimitsAsIfTheInputWereThatLevel) {
    Fit unlimited;
    unlimited.level = 80;
    const Row G = aidedGain(unlimited);

    // Copied from the unlimited fit, so the loss and the input level of 80 stay the same and only
    // the limiter settings differ.
    Fit fixed = unlimited;
    fixed.limiting = 2;
    fixed.channels = 4;
    fixed.fixLimit = 1;
    fixed.limitLevel = 65;
    const Row M = maximumOutput(fixed, 0);
    const Row limited = aidedGain(fixed);
    // The limit is applied to the output at 65 dB, although the input is 80. With a gain of 30 and
    // a maximum output of 90, 30 + 65 = 95 is cut to 90 and the gain becomes 25; limiting at the
    // real input would leave only 10.
    for (int b = 0; b < kBands; ++b)
        EXPECT_NEAR(std::max(0.0, std::min(G[b] + 65, M[b]) - 65), limited[b], 1e-9) << b;
}

TEST_F(TargcalcTest, CouplerGainFromAverageOrIndividualReurDiffersByTheirDifference) {
    Row reur;
    for (int b = 0; b < kBands; ++b) reur[b] = 0.5 * b;
    // Code 0 stores the caller's values, and this has to happen before the first gain is computed.
    // The row differs from band to band, so a value taken from the wrong band shows up.
    lib.SetREURindiv(reur.data(), 0, 0, 0, 0);

    Fit f;
    f.orientation = 1;  // sound field 2
    const Row individual = couplerGain(f);
    f.reurSource = 1;
    const Row average = couplerGain(f);
    for (int b = 0; b < kBands; ++b) {
        // A gain raised to zero would no longer carry the full open-ear response, and the
        // difference below would not hold. Both gains must therefore be positive first.
        ASSERT_GT(individual[b], 0.0) << b;
        ASSERT_GT(average[b], 0.0) << b;
        EXPECT_NEAR(kREURavg[2][b] - reur[b], average[b] - individual[b], 1e-9) << b;
    }
}

TEST_F(TargcalcTest, EarSimulatorGainIsCouplerGainPlusTheEarSimulatorDifference) {
    const double recd[9] = {4, 5, 7, 8, 9, 10, 11, 12, 12};
    lib.SetRECDindiv9(recd);
    Fit f;
    f.ac = f.bc = kMildSloping;
    f.style = 2;
    f.vent = 3;
    const Row coupler = couplerGain(f);
    const Row earSim = earSimulatorGain(f);
    for (int b = 0; b < kBands; ++b) {
        // Bands at zero are left out because raising to zero hides the true value: a coupler gain
        // of -3 with a difference of 4 gives 1 at the ear simulator, not 0 + 4.
        if (coupler[b] > 0.0) {
            EXPECT_NEAR(coupler[b] + kCouplerToEarSim[b], earSim[b], 1e-9) << b;
        }
    }
}

TEST_F(TargcalcTest, VentFlagsMarkSoftGainBandsThatTheVentPassesDirectly) {
    // A mild loss needs little gain, so many bands fall below 2 dB.
    Fit f;
    f.ac = f.bc = {10, 10, 10, 10, 10, 10, 10, 10, 10};
    f.level = 80;
    Flags flags{};
    couplerGain(f, &flags);
    int flagged = 0;
    for (int b = 0; b < kBands; ++b) {
        // The tight vent passes -5 to -2 dB up to 800 Hz: never enough to flag.
        if (b <= B800) {
            EXPECT_EQ(0, flags[b]) << b;
        }
        flagged += flags[b];
    }
    // Bands up to 800 Hz were just required to be 0, so the sum has to come from the bands above
    // them.
    EXPECT_GT(flagged, 0);

    Flags earSimFlags{};
    earSimulatorGain(f, &earSimFlags);
    EXPECT_EQ(flags, earSimFlags);
}

TEST_F(TargcalcTest, VentNoneHasNoEffectAndNeverFlags) {
    Fit f;
    f.ac = f.bc = {10, 10, 10, 10, 10, 10, 10, 10, 10};
    f.level = 80;
    f.vent = 0;  // the tight vent: no change to the RECD either
    Flags tightFlags{};
    const Row tight = couplerGain(f, &tightFlags);
    f.vent = 6;  // "NONE"
    Flags noneFlags;
    // Starting from -1 shows that the call writes a 0 for each band and does not merely leave the
    // flags alone.
    noneFlags.fill(-1);
    const Row none = couplerGain(f, &noneFlags);
    expectRowsNear(none, tight, 0);
    EXPECT_EQ(Flags{}, noneFlags);

    f.vent = 5;
    const Row open = couplerGain(f);
    // This guards the comparison above: if the vent were ignored altogether, vents 0 and 6 would
    // agree as well.
    EXPECT_NE(open, none);

    Row ventOut = filled(-1);
    Row9 ventOut9{};
    ventOut9.fill(-1);
    lib.GetVentOut(ventOut.data(), 6);
    lib.GetVentOut9(ventOut9.data(), 6);
    expectRowsNear(ventOut, filled(0), 0);
    for (double v : ventOut9) EXPECT_EQ(0.0, v);
}

TEST_F(TargcalcTest, GainAtFillsOneValuePerChannelAtItsCentreBand) {
    // Channels count from 1, so element 0 is not used; channel 1 is centred on band 6 and channel
    // 2 on band 12.
    const int32_t centres[5] = {0, 6, 12, 0, 0};
    Fit f;
    f.ac = f.bc = kMildSloping;
    auto gainAt = [&](int32_t kind, int32_t channels, int32_t level) {
        // The -7 marks elements that the call must leave untouched, such as 0 and 3 with two
        // channels.
        Row out = filled(-7);
        EXPECT_EQ(0, lib.GainAt(out.data(), level, channels, 0, kind, centres, f.ac.data(), f.bc.data(), 0, 0, 0,
                                0, 1, f.other.data(), 0, 7, 0, 0));
        return out;
    };

    const Row aided = gainAt(1, 2, 65);
    EXPECT_EQ(-7, aided[0]);
    EXPECT_EQ(-7, aided[3]);
    // gainAt passes its own level and does not look at f.level, so the level has to be set here
    // for the two results to be comparable.
    f.level = 65;
    const Row aidedRow = aidedGain(f);
    EXPECT_DOUBLE_EQ(aidedRow[6], aided[1]);
    EXPECT_DOUBLE_EQ(aidedRow[12], aided[2]);

    // Insertion gain is the aided gain less the open-ear response.
    const Row insertion = gainAt(0, 2, 65);
    EXPECT_NEAR(aided[1] - kREURavg[0][6], insertion[1], 1e-9);
    EXPECT_NEAR(aided[2] - kREURavg[0][12], insertion[2], 1e-9);

    const Row coupler = gainAt(2, 2, 65);
    const Row earSim = gainAt(3, 2, 65);
    EXPECT_NEAR(coupler[1] + kCouplerToEarSim[6], earSim[1], 1e-9);
    EXPECT_NEAR(coupler[2] + kCouplerToEarSim[12], earSim[2], 1e-9);

    // A kind outside 0 to 3 writes nothing, yet the call still returns 0, as gainAt checks.
    expectRowsNear(gainAt(5, 2, 65), filled(-7), 0);
}

TEST_F(TargcalcTest, Gain50And80DropTheFractionOfTheirCentreBands) {
    // Rounding to the nearest band would give 5 and 12; dropping the fraction gives the 4 and 11
    // of the row below.
    const double centres[5] = {0, 4.9, 11.99, 0, 0};
    const int32_t whole[5] = {0, 4, 11, 0, 0};
    Fit f;
    f.ac = f.bc = kMildSloping;
    for (int32_t level : {50, 80}) {
        Row expected = filled(-7), actual = filled(-7);
        lib.GainAt(expected.data(), level, 2, 0, 1, whole, f.ac.data(), f.bc.data(), 0, 0, 0, 0, 1,
                   f.other.data(), 0, 7, 0, 0);
        // Gain50 and Gain80 take no level argument, so the level picks the function while GainAt
        // is given it directly.
        auto gain = level == 50 ? lib.Gain50 : lib.Gain80;
        EXPECT_EQ(0, gain(actual.data(), 2, 0, 1, centres, f.ac.data(), f.bc.data(), 0, 0, 0, 0, 1, f.other.data(),
                          0, 7, 0, 0));
        // The rows are compared exactly and in full, so the elements outside the two channels must
        // still hold -7.
        EXPECT_EQ(expected, actual) << level;
    }
}

}  // namespace
}  // namespace orvalis::testing
