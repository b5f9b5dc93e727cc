/*
 * Computes a row of gains over the 19 bands for one ear and one input level, as insertion,
 * real-ear aided or coupler gain. The three row functions follow the same path: work out the
 * output ceiling per band, cut the formula gain so that input plus gain stays within it, then
 * raise negatives to 0. Bands with a missing threshold come out as 999. The compression
 * thresholds, level offsets and individual transforms are read from CNL1, so they must be set
 * beforehand.
 */
#include "targcalc/GainRows.h"

#include "targcalc/Numeric.h"
#include "targcalc/PrescriptionCore.h"

namespace orvalis::targcalc {

void raiseNegatives(double* row, int64_t count) {
    for (int64_t i = 0; i < count; ++i) row[i] = Max(0.0, row[i]);
}

void realEarInsertionGainRow(const CNL1& nl, const EarBands& ear, int32_t level, int32_t limiting,
                             int32_t channels, int32_t orientation, int32_t refPosition,
                             int32_t numAids, int32_t perBandLevel, double out[kBands]) {
    double mpo[kBands];
    mpoPerBand(ear.H, ear.gap, channels, limiting, mpo);
    const int s = soundFieldIndex(orientation, refPosition);
    for (int b = 0; b < kBands; ++b) {
        if (ear.H[b] == kMissing) {
            out[b] = kNoValue;
            continue;
        }
        const double V1 = bandInputLevel(nl, b, level, perBandLevel);
        const double G = gainFormula(nl, b, ear.H[b], ear.X, V1, compressionLevel(nl, b), ear.gap[b],
                                     ear.A[b], ear.C[b], numAids);
        const double R = nl.REURavg[s][b];
        // The ceiling applies to input, unaided response and gain together, so V1 and R are added
        // before the cut and taken off after it. With G 30, V1 65, R 5 and a ceiling of 95, the
        // sum of 100 is cut to 95 and the gain becomes 25.
        out[b] = Min(G + V1 + R, mpo[b]) - V1 - R;
    }
    raiseNegatives(out, kBands);
}

void realEarAidedGainRow(const CNL1& nl, const EarBands& ear, int32_t level, int32_t orientation,
                         int32_t refPosition, int32_t limiting, int32_t channels, int32_t numAids,
                         bool fixLimit, int32_t limitLevel, int32_t perBandLevel, double out[kBands]) {
    double mpo[kBands];
    mpoPerBand(ear.H, ear.gap, channels, limiting, mpo);
    for (int b = 0; b < kBands; ++b) {
        if (ear.H[b] == kMissing) {
            out[b] = kNoValue;
            continue;
        }
        const double V1 = bandInputLevel(nl, b, level, perBandLevel);
        const double G = aidedGainFormula(nl, b, ear.H[b], ear.X, V1, compressionLevel(nl, b),
                                          ear.gap[b], ear.A[b], ear.C[b], numAids, orientation,
                                          refPosition);
        // G already contains the unaided response, so just the level is added. With fixLimit the
        // cut is made at limitLevel whatever the input: G 30, ceiling 100 and limitLevel 80 give
        // 20, while V1 50 without fixLimit leaves 30.
        out[b] = fixLimit ? Min(G + limitLevel, mpo[b]) - limitLevel : Min(G + V1, mpo[b]) - V1;
    }
    raiseNegatives(out, kBands);
}

void couplerGainRow(const CNL1& nl, const EarBands& ear, int32_t level, const CouplerOptions& o,
                    bool fixLimit, int32_t limitLevel, int32_t perBandLevel, bool earSimulator,
                    double out[kBands], int32_t ventFlags[kBands]) {
    double sspl[kBands];
    double recd[kBands];
    double insertion[kBands];
    ssplPerBand(nl, ear.H, ear.gap, o.channels, o.limiting, sspl);
    recdTransform(nl, o.recdMode, o.style, o.vent, o.tubing, recd);
    const int s = soundFieldIndex(o.orientation, o.refPosition);
    const int style = holdStyle(o.style);
    const int vent = holdVent(o.vent);

    for (int b = 0; b < kBands; ++b) {
        const double V1 = bandInputLevel(nl, b, level, perBandLevel);
        const double V2 = compressionLevel(nl, b);
        const double mle = nl.MLE[style][s][b];
        // The aid's microphone hears the sound field through the microphone
        // location effect, as a whole number of dB.
        const double m = truncToInt(V1 - mle);
        // Worked out for missing bands too, because the vent flags below read the whole insertion
        // row, before any limiting.
        insertion[b] = gainFormula(nl, b, ear.H[b], ear.X, m, V2, ear.gap[b], ear.A[b], ear.C[b], o.numAids);
        if (ear.H[b] == kMissing) {
            out[b] = kNoValue;
            continue;
        }
        double R = o.reurSource == 0
                       ? insertion[b] + nl.REURindiv[b]
                       : aidedGainFormula(nl, b, ear.H[b], ear.X, m, V2, ear.gap[b], ear.A[b], ear.C[b],
                                          o.numAids, o.orientation, o.refPosition);
        R = R - mle - recd[b];
        if (earSimulator) {
            // sspl is a coupler level, so the ear-simulator offset is added after the cut.
            // fixLimit has no effect on this branch.
            out[b] = Min(R + V1, sspl[b]) - V1 + nl.CouplerToEarSim[b];
        } else if (fixLimit) {
            out[b] = Min(R + limitLevel, sspl[b]) - limitLevel;
        } else {
            out[b] = Min(R + V1, sspl[b]) - V1;
        }
    }
    raiseNegatives(out, kBands);
    for (int b = 0; b < kBands; ++b)
        ventFlags[b] = (insertion[b] < 2.0 && nl.VentDirectTable[vent][b] > -2.0) ? 1 : 0;
}

}  // namespace orvalis::targcalc
