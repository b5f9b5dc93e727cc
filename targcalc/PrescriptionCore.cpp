/*
 * Holds the arithmetic behind the gain and limit exports: gain from thresholds and input level,
 * output ceilings, and the level offsets of the compression channels. gainFormula evaluates one
 * polynomial at the input level and at the compression threshold and keeps the smaller result; the
 * aided variant adds the average unaided response. The two setters write into CNL1, where the gain
 * functions find their levels. setChannelLevels belongs before setCTband, which subtracts channel
 * offsets that compressionLevel adds back.
 */
#include "targcalc/PrescriptionCore.h"

#include <cmath>

#include "targcalc/BandRows.h"
#include "targcalc/Numeric.h"

namespace orvalis::targcalc {

// Any nonzero argument counts as 1, so the result stays within 0 to 3: orientation 5 with
// refPosition 0 gives 2.
int soundFieldIndex(int32_t orientation, int32_t refPosition) {
    return (orientation != 0 ? 2 : 0) + (refPosition != 0 ? 1 : 0);
}

// The amount grows with level and shrinks as the ears differ. At level 60, d is 5; thresholds 25
// apart give w 0.5 and r 1.25, and from 50 apart r is 0. A missing other ear counts as threshold
// 0. With numAids nonzero the deduction is capped at gain, so a gain of 0.8 drops to 0, not below.
double binauralCorrection(int32_t numAids, int32_t A, int32_t C, double level, double gain) {
    const double other = C == kMissing ? 0.0 : static_cast<double>(C);
    const double d = Min(Max(level / 15.0 + 1.0, 3.0), 7.0);
    const double w = Min(Max((50.0 - std::fabs(static_cast<double>(A) - other)) * 0.02, 0.0), 1.0);
    const double r = 0.5 * d * w;
    return numAids == 0 ? r : -Min(gain, r);
}

namespace {

double gainAtLevel(const CNL1& nl, int b, double H, double X, double V, double gap, int32_t A,
                   int32_t C, int32_t numAids) {
    const auto& k = nl.GainCoef;
    const double V2 = V * V;
    // Each P is a quadratic in level for one term of Q, which is itself quadratic in H and in X.
    // The coefficient rows are interleaved, so P1 takes 0, 3 and 6 but P4 takes 9, 11 and 13.
    const double P1 = k[0][b] * V2 + k[3][b] * V + k[6][b];
    const double P2 = k[1][b] * V2 + k[4][b] * V + k[7][b];
    const double P3 = k[2][b] * V2 + k[5][b] * V + k[8][b];
    const double P4 = k[9][b] * V2 + k[11][b] * V + k[13][b];
    const double P5 = k[10][b] * V2 + k[12][b] * V + k[14][b];
    const double Q = H * H * P1 + H * P2 + P3 + X * X * P4 + X * P5;
    // The polynomial is raised to 0 before the gap share is added, so a Q of -4 with a gap of 20
    // still gives 15.
    const double G0 = Max(0.0, Q) + 0.75 * gap;
    return G0 + binauralCorrection(numAids, A, C, V, G0);
}

}  // namespace

double gainFormula(const CNL1& nl, int band, int32_t H, double X, double V1, double V2, int32_t gap,
                   int32_t A, int32_t C, int32_t numAids) {
    const int b = holdBand(band);
    const double atInput = gainAtLevel(nl, b, H, X, V1, gap, A, C, numAids);
    const double atThreshold = gainAtLevel(nl, b, H, X, V2, gap, A, C, numAids);
    // Taking the smaller value holds the gain below the compression threshold: 35 at the input and
    // 30 at the threshold give 30, while 22 at a louder input stays 22.
    return Min(atInput, atThreshold);
}

double aidedGainFormula(const CNL1& nl, int band, int32_t H, double X, double V1, double V2,
                        int32_t gap, int32_t A, int32_t C, int32_t numAids, int32_t orientation,
                        int32_t refPosition) {
    const int b = holdBand(band);
    return gainFormula(nl, b, H, X, V1, V2, gap, A, C, numAids) +
           nl.REURavg[soundFieldIndex(orientation, refPosition)][b];
}

void mpoPerBand(const int32_t T[kBands], const int32_t gap[kBands], int32_t channels,
                int32_t limiting, double out[kBands]) {
    // No limiting is expressed as a ceiling of 999, which lets callers use the same cut without a
    // special case.
    if (limiting == 0) {
        for (int b = 0; b < kBands; ++b) out[b] = kNoValue;
        return;
    }
    const int32_t n = holdChannels(channels);
    // Several channels lower the ceiling of each one unless limiting is 1. Two channels give 0.5 *
    // (23 * 0.301 + 4), about 5.5 dB.
    const double correction = (n == 1 || limiting == 1) ? 0.0 : 0.5 * (23.0 * std::log10(n) + 4.0);
    for (int b = 0; b < kBands; ++b) {
        const double t = T[b];
        out[b] = Max(MPOCoef.C[b] * t + MPOCoef.A[b], MPOCoef.D[b] * t + MPOCoef.B[b]) +
                 0.875 * gap[b] - correction;
    }
}

void ssplPerBand(const CNL1& nl, const int32_t T[kBands], const int32_t gap[kBands],
                 int32_t channels, int32_t limiting, double out[kBands]) {
    mpoPerBand(T, gap, channels, limiting, out);
    // Leaves the 999 intact; subtracting the RECD would turn it into an ordinary number.
    if (limiting == 0) return;
    for (int b = 0; b < kBands; ++b) out[b] -= nl.RECDindiv[b];
}

// Stores the thresholds without the channel offset. With ct 52, offset 12 and mle 2, perBandLevel
// 0 stores 38 and compressionLevel returns 50. Changing the offsets afterwards shifts the
// thresholds. A band with useCtLevel 1 takes ctLevel with no microphone correction.
void setCTband(CNL1& nl, const uint8_t useCtLevel[kBands], const double ct[kBands], int32_t ctLevel,
               int32_t perBandLevel, int32_t ctReference, int32_t style, int32_t orientation,
               int32_t refPosition) {
    const int s = soundFieldIndex(orientation, refPosition);
    const int st = holdStyle(style);
    const bool microphoneReference = ctReference == 2 || ctReference == 3;
    for (int b = 0; b < kBands; ++b) {
        const double mle = microphoneReference ? nl.MLE[st][s][b] : 0.0;
        if (useCtLevel[b] == 1) {
            nl.CTband[b] = ctLevel - nl.ChannelLevelOffset[b];
        } else if (perBandLevel == 0) {
            nl.CTband[b] = ct[b] - nl.ChannelLevelOffset[b] - mle;
        } else {
            nl.CTband[b] = ct[b] - nl.LevelOffset - mle;
        }
    }
}

// Reads edges[1] to edges[n - 1]; the outer bounds are fixed. A band exactly on an edge belongs to
// the upper channel.
void setChannelLevels(CNL1& nl, int32_t channels, const double edges[]) {
    const int32_t n = holdChannels(channels);
    for (int32_t s = 1; s <= n; ++s) {
        const double lower = s == 1 ? 0.0 : edges[s - 1];
        const double upper = s == n ? 10000.0 : edges[s];
        int count = 0;
        for (int b = 0; b < kBands; ++b) {
            if (lower <= nl.BandFreq2[b] && nl.BandFreq2[b] < upper) ++count;
        }
        // An empty channel has no level to share, and the logarithm of 0 is avoided.
        if (count == 0) continue;
        const double share = 10.0 * std::log10(static_cast<double>(count));
        for (int b = 0; b < kBands; ++b) {
            // The channel's level is shared among its bands: with 10 bands share is 10 dB, and a
            // spectrum value of 55 gives an offset of 5.
            if (lower <= nl.BandFreq2[b] && nl.BandFreq2[b] < upper)
                nl.ChannelLevelOffset[b] = 70.0 - nl.SpeechSpectrum70[b] - share;
        }
    }
}

ThresholdSummary thresholdStats(const int32_t T[kBands]) {
    ThresholdSummary r;
    double sum = 0.0;
    int count = 0;
    for (int b = B250; b <= B6300; ++b) {
        if (T[b] != kMissing) {
            sum += T[b];
            ++count;
        }
    }
    // Missing bands are left out of the mean, and an ear with no values gets 0 instead of a
    // division by zero.
    r.mean = count > 0 ? sum / count : 0.0;
    r.minimum = T[B250];
    r.maximum = T[B250];
    for (int b = B315; b <= B6300; ++b) {
        if (T[b] < r.minimum) r.minimum = T[b];
        if (T[b] != kMissing && T[b] > r.maximum) r.maximum = T[b];
    }
    return r;
}

// Sorts a[1] to a[n - 1] in ascending order and leaves a[0] alone, which suits arrays counted from
// 1. For n up to 2 nothing moves.
void sortTail(double a[], int32_t n) {
    for (int32_t i = 1; i <= n - 2; ++i) {
        for (int32_t j = i + 1; j <= n - 1; ++j) {
            if (a[i] > a[j]) {
                const double t = a[i];
                a[i] = a[j];
                a[j] = t;
            }
        }
    }
}

void recdTransform(const CNL1& nl, int32_t recdMode, int32_t style, int32_t vent, int32_t tubing,
                   double out[kBands]) {
    const int32_t v = holdVent(vent);
    const int32_t t = holdTubing(tubing);
    for (int b = 0; b < kBands; ++b) {
        out[b] = nl.RECDindiv[b];
        // In mode 2 the stored row is taken as it stands, since adding vent and tubing would count
        // them twice for a row that includes them.
        if (recdMode != 2) {
            out[b] += nl.VentOutTable[v][b];
            if (holdStyle(style) == 3) out[b] += nl.TubingTable[t][b];
        }
    }
}

// With perBandLevel 0 a fractional level passes unchanged; otherwise the shifted level loses its
// fraction. band is not held here, so callers must pass a valid index.
double bandInputLevel(const CNL1& nl, int band, double level, int32_t perBandLevel) {
    if (perBandLevel == 0) return level;
    return truncToInt(level + nl.ChannelLevelOffset[band] - nl.LevelOffset);
}

double compressionLevel(const CNL1& nl, int band) { return nl.CTband[band] + nl.ChannelLevelOffset[band]; }

}  // namespace orvalis::targcalc
