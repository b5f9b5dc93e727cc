// Compression: channel layout (cross-overs, centres, level offsets),
// compression thresholds and ratios, and the input/output curves of one band.
#include <cmath>

#include "targcalc/BandRows.h"
#include "targcalc/GainRows.h"
#include "targcalc/Numeric.h"
#include "targcalc/PrescriptionCore.h"
#include "targcalc/Targcalc.h"

using namespace orvalis::targcalc;

namespace {

// Sizes the arrays indexed by split number; slot 0 is no split, so four channels use slots 1 to 3.
constexpr int kMaxChannels = 4;

// The coupler and ear-simulator curves compute at most this many input steps.
constexpr int64_t kMaxCouplerCurveSteps = 100;

// A compression ratio is fitted over at most this many 1 dB input steps; far
// more than the input range of any fitting, so only a nonsensical stored
// threshold can reach it.
constexpr int kMaxRatioPoints = 1000;

double holdBetween(double v, double lo, double hi) { return Min(Max(v, lo), hi); }

// Moves two cross-over frequencies apart about their geometric mean until
// their ratio is at least `ratio`.
void spreadApart(double& lower, double& upper, double ratio) {
    // Dividing one and multiplying the other by the same factor keeps their product, and so the
    // geometric mean: 1000 and 1000 Hz with ratio 2 become about 707 and 1414 Hz.
    const double r = upper / lower;
    if (r < ratio) {
        const double f = std::sqrt(ratio / r);
        lower = lower / f;
        upper = upper * f;
    }
}

}  // namespace

// Splits the audiogram's range into threshold levels, takes the frequencies where the audiogram
// crosses them as cross-overs, then holds these to limits and minimum spacings. crossOvers needs n
// + 1 entries, as it gets 0 in front and 10000 behind the n - 1 splits; bandChannel19 gets channel
// numbers from 1.
int32_t CrossOverFrequencies(double* crossOvers, int32_t channels, const int32_t* ac, const int32_t* bc,
                             int32_t* bandChannel19) {
    const CNL1& nl = calculator();
    const int32_t n = holdChannels(channels);
    int32_t A[kBands];
    spreadAudiogram(ac, A);

    for (int32_t k = 0; k < n; ++k) crossOvers[k] = 0.0;

    double F[kMaxChannels] = {};  // F[1] .. F[n-1]
    if (n != 1) {
        const ThresholdSummary t = thresholdStats(A);
        double L[kMaxChannels] = {};
        if (n == 2) {
            L[1] = t.mean;
        } else if (n == 3) {
            L[1] = (2 * t.mean + t.minimum) / 3;
            L[2] = (2 * t.mean + t.maximum) / 3;
        } else {
            // With minimum 20, mean 50 and maximum 80, four channels split at 35, 50 and 65; three
            // channels would split at 40 and 60.
            L[1] = (t.minimum + t.mean) / 2;
            L[2] = t.mean;
            L[3] = (t.maximum + t.mean) / 2;
        }
        // Where the audiogram crosses each split level; with several crossings
        // the split lies between the last two.
        for (int32_t k = 1; k < n; ++k) {
            bool found = false;
            double previous = 0.0;
            for (int b = B250; b <= B6300; ++b) {
                if (A[b] == kMissing) continue;
                // A missing 5000 Hz band holds 999, which would look like a steep rise from 4000
                // Hz and add a false crossing.
                if (b == B4000 && A[B5000] == kMissing) continue;
                const double a0 = A[b];
                const double a1 = A[b + 1];
                const double level = L[k];
                // One side of each comparison is strict, so two equal neighbours never count as a
                // crossing. A flat audiogram therefore leaves F[k] at 0, and the limits further
                // down lift it to a usable frequency.
                if (!((a0 <= level && level < a1) || (a0 >= level && level > a1))) continue;
                // The position is interpolated in band indices: level 50 between 40 at band 9 and
                // 60 at band 10 gives 9.5. When the next band is missing there is no slope to
                // follow, so the half-way point is used.
                const double p = (A[b + 1] == A[b] || A[b + 1] == kMissing)
                                     ? b + 0.5
                                     : b + (level - a0) / (a1 - a0);
                // Three bands make an octave above 125 Hz, so index 9 is 1000 Hz and 9.5 about
                // 1122 Hz. Dividing the sum of two positions by 6 averages them, which is the
                // geometric mean of the two frequencies.
                F[k] = found ? 125.0 * std::pow(2.0, (p + previous) / 6.0) : 125.0 * std::pow(2.0, p / 3.0);
                previous = p;
                found = true;
            }
        }
        // The limits that follow belong to positions, not to split levels, so the order has to be
        // settled first.
        sortTail(F, n);

        if (n == 2) {
            F[1] = holdBetween(F[1], 700, 2000);
        } else if (n == 3) {
            F[1] = holdBetween(F[1], 500, 1500);
            F[2] = holdBetween(F[2], 1000, 3000);
            spreadApart(F[1], F[2], 2.0);
        } else {
            F[1] = holdBetween(F[1], 500, 1000);
            F[2] = holdBetween(F[2], 1000, 2000);
            F[3] = holdBetween(F[3], 2000, 4000);
            // Two third-octave bands, a ratio of about 1.59, is the least spacing with four
            // channels.
            const double R = std::pow(2.0, 2.0 / 3.0);
            spreadApart(F[1], F[2], R);
            spreadApart(F[2], F[3], R);
            const double outer = F[3] / F[1];
            // The second spreadApart may lower F[2] and so narrow the gap the first one had
            // opened. This happens exactly when the outer ratio is below R * R; then the outer
            // pair is widened to R * R and F[2] set to its geometric mean, making both gaps R.
            // Splits of 1000, 1500 and 2000 Hz end near 924, 1467 and 2328 Hz.
            if (R * R > outer) {
                const double root = std::sqrt(outer);
                F[1] = F[1] * root / R;
                F[3] = F[3] * R / root;
                F[2] = std::sqrt(F[1] * F[3]);
            }
        }
    }

    for (int32_t k = 1; k < n; ++k) crossOvers[k] = F[k];
    // The last channel's end is exclusive, so it must lie above the 8000 Hz band for that band to
    // get a channel.
    crossOvers[n] = 10000.0;

    for (int32_t k = 1; k <= n; ++k) {
        for (int b = 0; b < kBands; ++b) {
            // A band exactly on a cross-over belongs to the upper channel.
            if (nl.BandFreq[b] >= crossOvers[k - 1] && nl.BandFreq[b] < crossOvers[k]) bandChannel19[b] = k;
        }
    }
    return 0;
}

// Writes centreBands[1] to centreBands[n] as band indices and leaves slot 0 alone. It expects
// crossOvers laid out as CrossOverFrequencies fills it.
int32_t CenterFrequencies(double* centreBands, const double* crossOvers, int32_t channels) {
    const int32_t n = holdChannels(channels);
    if (n == 1) {
        centreBands[1] = 11.0;
        return 0;
    }
    for (int32_t k = 1; k <= n; ++k) {
        // The outer channels are measured from 250 and to 8000 Hz instead of the 0 and 10000
        // stored at the ends, since a geometric mean with 0 would be 0. One cross-over at 1000 Hz
        // puts the upper centre at about 2828 Hz, position 13.5 before truncToInt. The constant's
        // digits matter: a 500 Hz centre comes out just under 6.
        const double f1 = k == 1 ? 250.0 : crossOvers[k - 1];
        const double f2 = k == n ? 8000.0 : crossOvers[k];
        // 3.321928 stands for 1 / log10(2), as the channel centres have always
        // been placed.
        centreBands[k] = truncToInt(3 * 3.321928 * std::log10(0.008 * std::sqrt(f1 * f2)));
    }
    return 0;
}

// Works on the shared calculator, so the channel levels set here stay in force for later calls on
// thresholds, ratios and curves until they are set again.
int32_t setBWC(int32_t channels, const double* crossOvers) {
    setChannelLevels(calculator(), holdChannels(channels), crossOvers);
    return 0;
}

int32_t CompressionThreshold(double* ct19, int32_t perBandLevel, int32_t ctReference, int32_t ctLevel,
                             int32_t style, int32_t orientation, int32_t refPosition,
                             const uint8_t* useCtLevel19) {
    CNL1& nl = calculator();
    // ct19 is handed over before the loop overwrites it, and the loop reads the CTband row this
    // call leaves in the calculator. CompressionRatio starts from that same row later, so the
    // order of the exported calls matters.
    setCTband(nl, useCtLevel19, ct19, ctLevel, perBandLevel, ctReference, style, orientation, refPosition);
    const int s = soundFieldIndex(orientation, refPosition);
    const int st = holdStyle(style);
    for (int b = 0; b < kBands; ++b) {
        // The offsets go into the returned value only; CTband itself stays without them. A
        // perBandLevel of 0 takes the band's own channel offset, any other value the single
        // overall one.
        double v = nl.CTband[b] + (perBandLevel == 0 ? nl.ChannelLevelOffset[b] : nl.LevelOffset);
        if (ctReference == 2 || ctReference == 3) v += nl.MLE[st][s][b];
        // Values strictly inside half a dB of zero become exactly 0, so 0.4 turns into 0 while 0.5
        // stays.
        ct19[b] = (v > -0.5 && v < 0.5) ? 0.0 : v;
    }
    return 0;
}

// Fits a straight line through output against input at each channel's centre band and returns the
// inverse of its slope in out[1] to out[n]. The fit starts at the compression threshold kept in
// CTband and ends at 90 dB or where the output reaches its maximum.
int32_t CompressionRatio(double* out, int32_t channels, const double* /*crossOvers*/,
                         const int32_t* centreBands, const int32_t* ac, const int32_t* bc,
                         int32_t orientation, int32_t refPosition, int32_t limiting,
                         const int32_t* acOther, int32_t numAids) {
    const CNL1& nl = calculator();
    const int32_t n = holdChannels(channels);
    EarBands ear;
    prepareEar(ac, bc, acOther, ear);
    double mpo[kBands];
    mpoPerBand(ear.H, ear.gap, n, limiting, mpo);

    for (int32_t k = 1; k <= n; ++k) {
        const int b = holdBand(centreBands[k]);
        const double V2 = compressionLevel(nl, b);
        double sumI = 0, sumO = 0, sumIO = 0, sumII = 0;
        int points = 0;
        for (int64_t I = static_cast<int64_t>(truncToInt(nl.CTband[b])) + nl.LevelOffset;
             I <= 90 && points < kMaxRatioPoints; ++I) {
            const double input = static_cast<double>(I);
            const double O = aidedGainFormula(nl, b, ear.H[b], ear.X,
                                              input + nl.ChannelLevelOffset[b] - nl.LevelOffset, V2,
                                              ear.gap[b], ear.A[b], ear.C[b], numAids, orientation,
                                              refPosition) +
                             input;
            // Points at or above the output limit are left out, because the limited stretch is not
            // part of the compression being measured. The negated test also stops on a NaN.
            if (!(O < mpo[b])) break;
            sumI += input;
            sumO += O;
            sumIO += input * O;
            sumII += input * input;
            ++points;
        }
        // A single point makes the slope's denominator zero, so at least two are needed.
        if (points < 2) {
            out[k] = kNoValue;
            continue;
        }
        // Least-squares slope: inputs 50, 51, 52 with outputs 70, 70.5, 71 give 3 / 6 = 0.5, a
        // ratio of 2.
        const double slope = (points * sumIO - sumI * sumO) / (points * sumII - sumI * sumI);
        out[k] = 1.0 / slope;
    }
    return 0;
}

// Fills one entry per dB from levelFrom to levelTo, both included, so 50 to 90 needs 41 entries in
// each array. Unlike the coupler curves the number of steps is not capped, and a levelTo below
// levelFrom writes nothing.
int32_t RealEarInputOutputCurve(double* limited, double* unlimited, const int32_t* ac, const int32_t* bc,
                                int32_t band, int32_t levelFrom, int32_t levelTo, int32_t orientation,
                                int32_t refPosition, int32_t limiting, int32_t channels,
                                int32_t reurSource, const int32_t* acOther, int32_t numAids) {
    const CNL1& nl = calculator();
    const int b = holdBand(band);
    EarBands ear;
    prepareEar(ac, bc, acOther, ear);
    double mpo[kBands];
    mpoPerBand(ear.H, ear.gap, holdChannels(channels), limiting, mpo);
    const double V2 = compressionLevel(nl, b);

    const int64_t steps = static_cast<int64_t>(levelTo) - levelFrom + 1;
    for (int64_t j = 0; j < steps; ++j) {
        const double I = static_cast<double>(levelFrom + j);
        const double V = I + nl.ChannelLevelOffset[b] - nl.LevelOffset;
        if (ear.H[b] == kMissing) {
            limited[j] = unlimited[j] = kNoValue;
            continue;
        }
        // With reurSource 0 the gain formula's result is raised by the individually set REUR row;
        // otherwise aidedGainFormula gets the sound field instead. Adding the input turns gain
        // into output.
        const double output =
            reurSource == 0
                ? gainFormula(nl, b, ear.H[b], ear.X, V, V2, ear.gap[b], ear.A[b], ear.C[b], numAids) +
                      nl.REURindiv[b] + I
                : aidedGainFormula(nl, b, ear.H[b], ear.X, V, V2, ear.gap[b], ear.A[b], ear.C[b], numAids,
                                   orientation, refPosition) +
                      I;
        unlimited[j] = output;
        limited[j] = Min(output, mpo[b]);
    }
    if (steps > 0) {
        raiseNegatives(limited, steps);
        raiseNegatives(unlimited, steps);
    }
    return 0;
}

namespace {

// Shared body of the two exported coupler curves, which differ only in the earSimulator flag. The
// arrays, ventFlags included, need one entry per step up to the cap.
void couplerCurve(bool earSimulator, double* limited, double* unlimited, const int32_t* ac,
                  const int32_t* bc, int32_t band, int32_t levelFrom, int32_t levelTo, int32_t orientation,
                  int32_t refPosition, int32_t limiting, int32_t channels, int32_t reurSource,
                  int32_t style, const int32_t* acOther, int32_t numAids, int32_t tubing, int32_t vent,
                  int32_t recdMode, int32_t* ventFlags) {
    const CNL1& nl = calculator();
    const int b = holdBand(band);
    EarBands ear;
    prepareEar(ac, bc, acOther, ear);
    double sspl[kBands];
    double recd[kBands];
    ssplPerBand(nl, ear.H, ear.gap, holdChannels(channels), limiting, sspl);
    recdTransform(nl, recdMode, style, vent, tubing, recd);
    const int s = soundFieldIndex(orientation, refPosition);
    const double mle = nl.MLE[holdStyle(style)][s][b];
    const double direct = nl.VentDirectTable[holdVent(vent)][b];
    const double V2 = compressionLevel(nl, b);

    int64_t steps = static_cast<int64_t>(levelTo) - levelFrom + 1;
    // A longer range is cut at its upper end: 0 to 120 fills entries for 0 to 99 dB and leaves the
    // rest untouched.
    if (steps > kMaxCouplerCurveSteps) steps = kMaxCouplerCurveSteps;
    for (int64_t j = 0; j < steps; ++j) {
        const double I = static_cast<double>(levelFrom + j);
        const double m = I + nl.ChannelLevelOffset[b] - nl.LevelOffset - mle;
        const double G0 = gainFormula(nl, b, ear.H[b], ear.X, m, V2, ear.gap[b], ear.A[b], ear.C[b], numAids);
        // The flag rests on G0 whatever reurSource says, which is why G0 is always computed. It is
        // set before the missing check, so each step gets a flag even where the curves hold
        // kNoValue.
        ventFlags[j] = (G0 < 2.0 && direct > -2.0) ? 1 : 0;
        if (ear.H[b] == kMissing) {
            limited[j] = unlimited[j] = kNoValue;
            continue;
        }
        const double aided = reurSource == 0
                                 ? G0 + nl.REURindiv[b]
                                 : aidedGainFormula(nl, b, ear.H[b], ear.X, m, V2, ear.gap[b], ear.A[b],
                                                    ear.C[b], numAids, orientation, refPosition);
        // Aided gain 20 at input 60 with mle 3 and recd 5 gives 72.
        const double output = aided + I - mle - recd[b];
        unlimited[j] = output;
        limited[j] = Min(output, sspl[b]);
        // The correction comes after limiting because sspl applies to the coupler output. An
        // output of 72 with a limit of 70 and a correction of 4 ends as 76 unlimited and 74
        // limited.
        if (earSimulator) {
            unlimited[j] += nl.CouplerToEarSim[b];
            limited[j] += nl.CouplerToEarSim[b];
        }
    }
    if (steps > 0) {
        raiseNegatives(limited, steps);
        raiseNegatives(unlimited, steps);
    }
}

}  // namespace

int32_t TccInputOutputCurve(double* limited, double* unlimited, const int32_t* ac, const int32_t* bc,
                            int32_t band, int32_t levelFrom, int32_t levelTo, int32_t orientation,
                            int32_t refPosition, int32_t limiting, int32_t channels, int32_t reurSource,
                            int32_t style, const int32_t* acOther, int32_t numAids, int32_t tubing,
                            int32_t vent, int32_t recdMode, int32_t* ventFlags) {
    couplerCurve(false, limited, unlimited, ac, bc, band, levelFrom, levelTo, orientation, refPosition,
                 limiting, channels, reurSource, style, acOther, numAids, tubing, vent, recdMode, ventFlags);
    return 0;
}

int32_t EarSimulatorInputOutputCurve(double* limited, double* unlimited, const int32_t* ac,
                                     const int32_t* bc, int32_t band, int32_t levelFrom, int32_t levelTo,
                                     int32_t orientation, int32_t refPosition, int32_t limiting,
                                     int32_t channels, int32_t reurSource, int32_t style,
                                     const int32_t* acOther, int32_t numAids, int32_t tubing, int32_t vent,
                                     int32_t recdMode, int32_t* ventFlags) {
    couplerCurve(true, limited, unlimited, ac, bc, band, levelFrom, levelTo, orientation, refPosition,
                 limiting, channels, reurSource, style, acOther, numAids, tubing, vent, recdMode, ventFlags);
    return 0;
}
