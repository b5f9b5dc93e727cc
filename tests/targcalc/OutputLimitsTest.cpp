// Maximum output, aided thresholds, the speech-o-gram and speech discrimination.
#include "TargcalcFixture.h"

namespace orvalis::testing {
namespace {

// Checks the output-side exports against values rebuilt from simpler ones: ear maximum less RECD,
// threshold less formula gain, or aided gain plus speech spectrum. Tests first store individual
// RECD, REDD or REUR rows or a compression threshold, then call the export, because the library
// keeps those settings between calls. GetConversion supplies the per-band thresholds from which
// the expected values are built. Bands without a threshold are tested separately, since they must
// give kNoValue or a zero flag instead of a computed number.
TEST_F(TargcalcTest, CouplerMaximumOutputIsTheEarMaximumLessTheRecd) {
    Row recd;
    // The ramp runs from 3 at band 0 to 12 at band 18, so reading the RECD of the wrong band would
    // change the result.
    for (int b = 0; b < kBands; ++b) recd[b] = 3 + 0.5 * b;
    lib.SetRECDindiv(recd.data());
    Fit f;
    f.bc = {60, 60, 60, 60, 60, 60, 60, 999, 999};
    f.limiting = 2;
    f.channels = 3;
    const Row ear = maximumOutput(f, 0);
    const Row coupler = maximumOutput(f, 1);
    for (int b = 0; b < kBands; ++b) {
        if (b >= B5000) {
            // The RECD is not subtracted from a missing value: both outputs are exactly kNoValue.
            EXPECT_EQ(kNoValue, ear[b]);
            EXPECT_EQ(kNoValue, coupler[b]);
        } else {
            EXPECT_NEAR(ear[b] - recd[b], coupler[b], 1e-9) << b;
        }
    }
}

class AidedThresholds : public TargcalcTest {
protected:
    // The compression thresholds in ct are passed separately from those stored in the library, so
    // callers run CompressionThreshold first when the two have to agree.
    Row aided(const Fit& f, const Row& ct, int32_t reddMode) {
        Row out{};
        EXPECT_EQ(0, lib.AidedThreshold(out.data(), f.ac.data(), f.bc.data(), ct.data(), reddMode, f.other.data(),
                                        f.numAids));
        return out;
    }
};

TEST_F(AidedThresholds, EstimateAtTheCompressionLevelStandsAboveTheThreshold) {
    Fit f;
    f.ac = f.bc = kMildSloping;
    uint8_t oneLevel[19];
    std::fill(std::begin(oneLevel), std::end(oneLevel), 1);
    Row ct{};
    lib.CompressionThreshold(ct.data(), 0, 0, 200, 1, 0, 0, oneLevel);  // far above any estimate
    const auto result = aided(f, ct, 0);

    Row d{};
    std::array<int32_t, 19> H{}, gap{}, A{}, C{};
    lib.GetConversion(d.data(), H.data(), gap.data(), A.data(), C.data(), f.ac.data(), f.bc.data(), f.other.data());
    // X is the mean of H at 500, 1000 and 2000 Hz, the same for every band.
    const double X = (H[B500] + H[B1000] + H[B2000]) / 3.0;
    for (int b = 0; b < kBands; ++b) {
        if (A[b] == 999) {
            EXPECT_EQ(kNoValue, result[b]);
            continue;
        }
        // Level and compression threshold are both 200, so the gain is taken exactly at the
        // threshold. Negative estimates are reported as 0, hence the maximum below.
        const double estimate = A[b] - gainFormula(b, H[b], X, 200, 200, gap[b], A[b], C[b]);
        EXPECT_NEAR(std::max(0.0, estimate), result[b], 1e-9) << b;
    }
}

TEST_F(AidedThresholds, BelowTheCompressionThresholdTheSearchClimbsToTheFirstAidedLevel) {
    Fit f;
    f.ac = f.bc = kMildSloping;
    uint8_t perBand[19] = {};
    Row ct = filled(-100);  // every estimate lies above it
    // Stores the -100 row in the library, so the gains used by the search have the same threshold
    // as the ct passed to aided.
    lib.CompressionThreshold(ct.data(), 0, 0, 0, 1, 0, 0, perBand);
    const Row result = aided(f, ct, 0);

    Row d{};
    std::array<int32_t, 19> H{}, gap{}, A{}, C{};
    lib.GetConversion(d.data(), H.data(), gap.data(), A.data(), C.data(), f.ac.data(), f.bc.data(), f.other.data());
    const double X = (H[B500] + H[B1000] + H[B2000]) / 3.0;
    for (int b = 0; b < kBands; ++b) {
        const double E = result[b];
        // A result of 0 may have been held there, so the inequalities below need not apply to it.
        if (E <= 0) continue;
        // Stored with no channel offset: the band input level is E - 4.
        auto unaided = [&](double e) { return A[b] - gainFormula(b, H[b], X, e - 4, -100, gap[b], A[b], C[b]); };
        // At the reported level the gain must be enough to bring the threshold down to that level,
        // and the result may exceed the unaided threshold by less than 1 dB.
        EXPECT_LE(unaided(E), E) << b;
        EXPECT_LT(E, A[b] + 1.0) << b;
    }
}

TEST_F(AidedThresholds, MissingAirConductionHasNoValueMissingBoneConductionIsComputed) {
    Fit f;
    f.ac = {60, 60, 60, 60, 60, 60, 60, 999, 999};
    // Only the lowest bone threshold is missing. Unlike insertion gain, which then has no value in
    // the low bands, the aided threshold must still be computed there.
    f.bc = {999, 60, 60, 60, 60, 60, 60, 60, 60};
    const Row result = aided(f, filled(50), 0);
    for (int b = 0; b < kBands; ++b) {
        if (b >= B5000) {
            EXPECT_EQ(kNoValue, result[b]) << b;
        } else {
            EXPECT_NE(kNoValue, result[b]) << b;
        }
    }
}

TEST_F(AidedThresholds, ReddModeOneAddsReddLessReur) {
    Fit f;
    const Row before = aided(f, filled(200), 0);
    lib.SetREDDindiv(filled(12).data(), 0);
    lib.SetREURindiv(filled(5).data(), 0, 0, 0, 0);
    // Mode 0 ignores the stored rows, so the result must be unchanged even though both have just
    // been replaced.
    expectRowsNear(aided(f, filled(200), 0), before, 0);
    const Row shifted = aided(f, filled(200), 1);
    for (int b = 0; b < kBands; ++b)
        if (before[b] > 0) {
            // The shift is 12 - 5 = 7. Bands at 0 are skipped because their estimate may have been
            // cut off, which hides the starting point of the shift.
            EXPECT_NEAR(before[b] + 7, shifted[b], 1e-9) << b;
        }
}

TEST_F(TargcalcTest, SpeechOGramPeaksAndValleysLieFifteenDecibelsAround) {
    lib.SetREDDindiv(filled(10).data(), 0);
    Fit f;
    f.ac = f.bc = kMildSloping;
    Row speech{}, peaks{}, valleys{}, thresholds{};
    ASSERT_EQ(0, lib.Speech_o_Gram(speech.data(), peaks.data(), valleys.data(), thresholds.data(), f.ac.data(),
                                   f.bc.data(), 65.0, 0, 0, f.other.data(), 0, 0));
    const Row aided = aidedGain(f);
    Row d{};
    std::array<int32_t, 19> H{}, gap{}, A{}, C{};
    lib.GetConversion(d.data(), H.data(), gap.data(), A.data(), C.data(), f.ac.data(), f.bc.data(), f.other.data());
    for (int b = 0; b < kBands; ++b) {
        // The spectrum table is for speech at 70 dB, so speech at 65 dB lies 5 lower.
        EXPECT_NEAR(aided[b] + kSpeechSpectrum70[b] - 5, speech[b], 1e-9) << b;
        EXPECT_DOUBLE_EQ(speech[b] + 15, peaks[b]);
        EXPECT_DOUBLE_EQ(speech[b] - 15, valleys[b]);
        // The added 10 is the REDD row stored at the start of the test.
        EXPECT_DOUBLE_EQ(A[b] + 10.0, thresholds[b]);
    }

    // Soft speech for normal hearing: the valleys fall below 0 and read 0,
    // while the peaks keep their value.
    const Record normal = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    lib.Speech_o_Gram(speech.data(), peaks.data(), valleys.data(), thresholds.data(), normal.data(), normal.data(),
                      20.0, 0, 0, f.other.data(), 0, 0);
    int clippedValleys = 0;
    for (int b = 0; b < kBands; ++b) {
        // Speech at or below 0 may itself have been cut off, so peaks and valleys cannot be
        // derived from it. A speech value of 10 gives a peak of 25 and a valley of 0.
        if (speech[b] <= 0) continue;
        EXPECT_DOUBLE_EQ(speech[b] + 15, peaks[b]) << b;
        EXPECT_DOUBLE_EQ(std::max(0.0, speech[b] - 15), valleys[b]) << b;
        clippedValleys += valleys[b] == 0.0;
    }
    // Ensures the soft-speech case really reaches the cut-off; otherwise the loop could pass
    // without testing it.
    EXPECT_GT(clippedValleys, 0);
}

TEST_F(TargcalcTest, DiscriminationFlagsPerBand) {
    struct Case {
        int32_t level;
        int32_t hearingLevel;
        // The second case is flagged 1 although its level of 30 is below the hearing level of 40,
        // so the flag is not a plain comparison of the two.
        int32_t flag;
    } cases[] = {{65, 0, 1}, {30, 40, 1}, {30, 60, 0}, {10, 0, 0}};
    for (const Case& c : cases) {
        Record r;
        r.fill(c.hearingLevel);
        std::array<int32_t, 19> out;
        // -1 is neither flag value, so a band left unwritten fails the check.
        out.fill(-1);
        ASSERT_EQ(0, lib.Discrim(c.level, r.data(), r.data(), out.data()));
        for (int b = 0; b < kBands; ++b) EXPECT_EQ(c.flag, out[b]) << c.level << " dB at " << c.hearingLevel;
    }

    // A band without a threshold counts as 999 dB HL: nothing to discriminate.
    const Record no8k = {0, 0, 0, 0, 0, 0, 0, 999, 999};
    std::array<int32_t, 19> out{};
    lib.Discrim(65, no8k.data(), no8k.data(), out.data());
    EXPECT_EQ(1, out[B4000]);
    EXPECT_EQ(0, out[B5000]);
    EXPECT_EQ(0, out[B8000]);
}

}  // namespace
}  // namespace orvalis::testing
