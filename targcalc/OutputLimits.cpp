// Output limits, aided thresholds, the speech-o-gram, speech discrimination and
// the small exports that hand out intermediate values.
#include <cmath>

#include "targcalc/BandRows.h"
#include "targcalc/GainRows.h"
#include "targcalc/Numeric.h"
#include "targcalc/PrescriptionCore.h"
#include "targcalc/Targcalc.h"

using namespace orvalis::targcalc;

namespace {

// The aided-threshold search climbs in 1 dB steps; a real ear settles within a
// few dozen, so this bound only stops a search on nonsensical inputs.
constexpr int kMaxThresholdSteps = 1000;

}  // namespace

// Gives the correction by itself, without reading the calculator: a positive amount for numAids 0,
// otherwise minus as much of it as gain can cover.
int32_t GetT(double* out, int32_t numAids, int32_t acBand, int32_t acOtherBand, double level, double gain) {
    *out = binauralCorrection(numAids, acBand, acOtherBand, level, gain);
    return 0;
}

// ctLevel is the full input level of the compression threshold, not a CTband value, which still
// lacks the channel offset. Callers must leave out missing thresholds, since 999 would enter the
// formula as a number.
int32_t GetReir(double* out, int32_t band, int32_t threshold, double threeFreqAvg, double level,
                double ctLevel, int32_t gap, int32_t acBand, int32_t acOtherBand, int32_t numAids) {
    *out = gainFormula(calculator(), holdBand(band), threshold, threeFreqAvg, level, ctLevel, gap, acBand,
                       acOtherBand, numAids);
    return 0;
}

int32_t getMPO(double* out19, int32_t asCoupler, const int32_t* ac, const int32_t* bc, int32_t channels,
               int32_t limiting) {
    const CNL1& nl = calculator();
    EarBands ear;
    prepareEar(ac, bc, nullptr, ear);
    if (asCoupler == 0) {
        mpoPerBand(ear.H, ear.gap, holdChannels(channels), limiting, out19);
    } else {
        ssplPerBand(nl, ear.H, ear.gap, holdChannels(channels), limiting, out19);
    }
    // The limit formulas treat 999 like a real threshold, so missing bands are overwritten
    // afterwards.
    for (int b = 0; b < kBands; ++b) {
        if (ear.H[b] == kMissing) out19[b] = kNoValue;
    }
    return 0;
}

// Finds, per band, the level E at which the threshold less the gain at that level is no longer
// above E. Because gain depends on level, E stands on both sides and is searched for in steps.
// ct19 just decides whether the search is needed; the gains themselves use the thresholds stored
// in CNL1.
int32_t AidedThreshold(double* out19, const int32_t* ac, const int32_t* bc, const double* ct19,
                       int32_t reddMode, const int32_t* acOther, int32_t numAids) {
    const CNL1& nl = calculator();
    EarBands ear;
    prepareEar(ac, bc, acOther, ear);
    for (int b = 0; b < kBands; ++b) {
        if (ear.A[b] == kMissing) {
            out19[b] = kNoValue;
            continue;
        }
        const double offset = reddMode == 1 ? nl.REDDindiv[b] - nl.REURindiv[b] : 0.0;
        const double U = ear.A[b] + offset;
        const double V2 = compressionLevel(nl, b);
        // The threshold that remains after the gain at inputLevel. gainFormula does not exceed the
        // gain at V2, so the result does not fall below the first guess.
        auto unaidedLess = [&](double inputLevel) {
            return U - gainFormula(nl, b, ear.H[b], ear.X, inputLevel, V2, ear.gap[b], ear.A[b], ear.C[b],
                                   numAids);
        };
        // First guess: the gain at the band's compression level.
        double E = unaidedLess(V2);
        // A guess at or below the compression threshold stands, as gain is held constant there.
        // With U 60 and a gain of 30, E is 30, and a threshold of 45 accepts it.
        if (!(nl.LevelOffset + ct19[b] >= E)) {
            // Below the compression threshold the guess is too low: climb until
            // the threshold aided at that input level no longer lies above it.
            double Q = unaidedLess(E + nl.ChannelLevelOffset[b] - nl.LevelOffset);
            // With U 80 and a first gain of 20, E starts at 60. If the gain at 60 is 15, Q is 65
            // and E climbs; at 66 with a gain of 14, Q is 66 and the loop stops. Rounding up to
            // whole steps keeps E less than 1 dB above the crossing.
            for (int step = 0; Q > E && step < kMaxThresholdSteps; ++step) {
                E = E + 1;
                Q = unaidedLess(E + nl.ChannelLevelOffset[b] - nl.LevelOffset);
            }
        }
        out19[b] = E;
    }
    raiseNegatives(out19, kBands);
    return 0;
}

int32_t Speech_o_Gram(double* speech19, double* peaks19, double* valleys19, double* thresholdSpl19,
                      const int32_t* ac, const int32_t* bc, double level, int32_t orientation,
                      int32_t refPosition, const int32_t* acOther, int32_t numAids, int32_t perBandLevel) {
    const CNL1& nl = calculator();
    EarBands ear;
    prepareEar(ac, bc, acOther, ear);
    for (int b = 0; b < kBands; ++b) {
        if (ear.H[b] == kMissing) {
            speech19[b] = peaks19[b] = valleys19[b] = thresholdSpl19[b] = kNoValue;
            continue;
        }
        const double V1 = bandInputLevel(nl, b, level, perBandLevel);
        const double G = aidedGainFormula(nl, b, ear.H[b], ear.X, V1, compressionLevel(nl, b), ear.gap[b],
                                          ear.A[b], ear.C[b], numAids, orientation, refPosition);
        // Moves the speech spectrum for 70 dB to the level V1 and adds the gain. With V1 65, a
        // spectrum value of 55 and G 30, speech is 80, with peaks at 95 and valleys at 65.
        speech19[b] = G + nl.SpeechSpectrum70[b] + V1 - 70.0;
        peaks19[b] = speech19[b] + 15.0;
        valleys19[b] = speech19[b] - 15.0;
        thresholdSpl19[b] = ear.A[b] + nl.REDDindiv[b];
    }
    // Raised after the loop, so that peaks and valleys come from the unraised speech value: speech
    // at -20 gives a peak of -5 and then 0, not 15.
    raiseNegatives(speech19, kBands);
    raiseNegatives(peaks19, kBands);
    raiseNegatives(valleys19, kBands);
    raiseNegatives(thresholdSpl19, kBands);
    return 0;
}

// Sets a flag of 1 or 0 per band from a logistic model in level, band threshold, mean and slope of
// the thresholds. The 64-bit sums keep the threshold arithmetic from overflowing.
int32_t Discrim(int32_t level, const int32_t* ac, const int32_t* bc, int32_t* out19) {
    const CNL1& nl = calculator();
    EarBands ear;
    prepareEar(ac, bc, nullptr, ear);
    const int32_t* H = ear.H;
    const double L = level;
    const double S = static_cast<double>(static_cast<int64_t>(H[B2000]) - H[B500]);
    // An integer mean: the fraction is dropped, unlike the gain formula's average.
    const double M = static_cast<double>((static_cast<int64_t>(H[B500]) + H[B1000] + H[B2000]) / 3);
    for (int b = 0; b < kBands; ++b) {
        const auto& k = nl.DiscrimCoef;
        const double h = H[b];
        const double z = k[0][b] + k[1][b] * L + k[2][b] * M + k[3][b] * S + k[4][b] * L * L +
                         k[5][b] * M * M + k[6][b] * S * S + k[7][b] * h + k[8][b] * h * h;
        // Without this branch infinity divided by infinity would give NaN, which fails the
        // comparison below and would turn a certain 1 into 0.
        if (z > 700.0) {  // e^z would overflow; the probability is 1
            out19[b] = 1;
            continue;
        }
        const double e = std::exp(z);
        const double p = e / (1.0 + e);
        // p reaches 0.5 exactly when z reaches 0, so the sign of z decides and z = 0 counts as 1.
        out19[b] = p >= 0.5 ? 1 : 0;
    }
    return 0;
}

int32_t GetMLE(double* out19, int32_t style, int32_t orientation, int32_t refPosition) {
    const CNL1& nl = calculator();
    const int s = soundFieldIndex(orientation, refPosition);
    const int st = holdStyle(style);
    for (int b = 0; b < kBands; ++b) out19[b] = nl.MLE[st][s][b];
    return 0;
}

// The difference uses the average REDD and REUR, whereas AidedThreshold takes the individual ones.
// The level offsets are those of the last setChannelLevels.
int32_t ReturnValues(double* reddMinusReur19, double* levelOffsets19, double* earSimOffsets19,
                     int32_t orientation, int32_t refPosition) {
    const CNL1& nl = calculator();
    const int s = soundFieldIndex(orientation, refPosition);
    for (int b = 0; b < kBands; ++b) {
        reddMinusReur19[b] = nl.REDDavg[b] - nl.REURavg[s][b];
        levelOffsets19[b] = nl.ChannelLevelOffset[b];
        earSimOffsets19[b] = nl.CouplerToEarSim[b];
    }
    return 0;
}

// These are the stored values without the channel offset; adding ChannelLevelOffset gives what
// compressionLevel returns.
int32_t ReturnCtValues(double* out19) {
    const CNL1& nl = calculator();
    for (int b = 0; b < kBands; ++b) out19[b] = nl.CTband[b];
    return 0;
}
