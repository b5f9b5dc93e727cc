// Gain targets: insertion, real-ear aided, 2cc coupler and ear-simulator gain
// per band, and the gain of each compression channel at its centre band.
#include "targcalc/Targcalc.h"

#include "targcalc/BandRows.h"
#include "targcalc/GainRows.h"
#include "targcalc/Numeric.h"
#include "targcalc/PrescriptionCore.h"

using namespace orvalis::targcalc;

// The held channel count enters the calculation, while inputsEcho gets the raw one: a caller
// passing 9 gets gains for 4 channels and reads back 9. inputsEcho needs room for 7 values.
int32_t RealEarInsertionGain(int32_t* inputsEcho, double* out19, const int32_t* ac, const int32_t* bc,
                             int32_t level, int32_t limiting, int32_t channels, int32_t orientation,
                             int32_t refPosition, const int32_t* acOther, int32_t numAids,
                             int32_t perBandLevel) {
    const CNL1& nl = calculator();
    EarBands ear;
    prepareEar(ac, bc, acOther, ear);
    realEarInsertionGainRow(nl, ear, level, limiting, holdChannels(channels), orientation, refPosition,
                            numAids, perBandLevel, out19);
    // The echo repeats the arguments as the caller passed them.
    inputsEcho[0] = level;
    inputsEcho[1] = limiting;
    inputsEcho[2] = channels;
    inputsEcho[3] = orientation;
    inputsEcho[4] = refPosition;
    inputsEcho[5] = numAids;
    inputsEcho[6] = perBandLevel;
    return 0;
}

// Any nonzero fixLimit cuts the gain at limitLevel; with 0, limitLevel is ignored and the cut
// follows the input level of each band.
int32_t RealEarAidedGain(double* out19, const int32_t* ac, const int32_t* bc, int32_t level,
                         int32_t orientation, int32_t refPosition, int32_t limiting, int32_t channels,
                         const int32_t* acOther, int32_t numAids, uint8_t fixLimit, int32_t limitLevel,
                         int32_t perBandLevel) {
    EarBands ear;
    prepareEar(ac, bc, acOther, ear);
    realEarAidedGainRow(calculator(), ear, level, orientation, refPosition, limiting,
                        holdChannels(channels), numAids, fixLimit != 0, limitLevel, perBandLevel, out19);
    return 0;
}

int32_t TccCouplerGain(double* out19, const int32_t* ac, const int32_t* bc, int32_t level,
                       int32_t orientation, int32_t refPosition, int32_t limiting, int32_t channels,
                       int32_t reurSource, int32_t style, const int32_t* acOther, int32_t numAids,
                       uint8_t fixLimit, int32_t limitLevel, int32_t tubing, int32_t vent,
                       int32_t recdMode, int32_t* ventFlags19, int32_t perBandLevel) {
    EarBands ear;
    prepareEar(ac, bc, acOther, ear);
    // The initialiser is positional and all ten fields are int32_t, so a swapped pair would still
    // compile. The order must follow the declaration of CouplerOptions.
    const CouplerOptions o{orientation, refPosition, limiting, holdChannels(channels), reurSource,
                           style, numAids, tubing, vent, recdMode};
    couplerGainRow(calculator(), ear, level, o, fixLimit != 0, limitLevel, perBandLevel, false, out19,
                   ventFlags19);
    return 0;
}

int32_t EarSimulatorGain(double* out19, const int32_t* ac, const int32_t* bc, int32_t level,
                         int32_t orientation, int32_t refPosition, int32_t limiting, int32_t channels,
                         int32_t reurSource, int32_t style, const int32_t* acOther, int32_t numAids,
                         int32_t tubing, int32_t vent, int32_t recdMode, int32_t* ventFlags19,
                         int32_t perBandLevel) {
    EarBands ear;
    prepareEar(ac, bc, acOther, ear);
    const CouplerOptions o{orientation, refPosition, limiting, holdChannels(channels), reurSource,
                           style, numAids, tubing, vent, recdMode};
    // The ear-simulator branch limits at the input level of the band, so the false and 0 for the
    // fixed limit have no influence.
    couplerGainRow(calculator(), ear, level, o, false, 0, perBandLevel, true, out19, ventFlags19);
    return 0;
}

// Gives one gain per compression channel, read at the channel's centre band from a whole row. Kind
// 0 is insertion gain, 1 real-ear aided, 2 coupler and 3 ear-simulator gain; another kind returns
// 0 and leaves out untouched. Channels count from 1, so out and centreBands need n + 1 entries and
// entry 0 is not used. The row is computed anew for each channel because the input level can
// depend on the centre band.
int32_t GainAt(double* out, int32_t level, int32_t channels, int32_t perBandLevel, int32_t kind,
               const int32_t* centreBands, const int32_t* ac, const int32_t* bc, int32_t orientation,
               int32_t refPosition, int32_t limiting, int32_t reurSource, int32_t style,
               const int32_t* acOther, int32_t numAids, int32_t tubing, int32_t vent, int32_t recdMode) {
    const CNL1& nl = calculator();
    const int32_t n = holdChannels(channels);
    if (kind < 0 || kind > 3) return 0;

    EarBands ear;
    prepareEar(ac, bc, acOther, ear);
    double mpo[kBands];
    mpoPerBand(ear.H, ear.gap, n, limiting, mpo);
    const int s = soundFieldIndex(orientation, refPosition);
    const CouplerOptions o{orientation, refPosition, limiting, n, reurSource, style, numAids, tubing, vent,
                           recdMode};

    for (int32_t k = 1; k <= n; ++k) {
        const int b = holdBand(centreBands[k]);
        // The level is converted to the band here, and the row functions then get perBandLevel 0
        // so that they do not shift it a second time. With level 65, channel offset 14.6 and
        // LevelOffset 12, the sum of 67.6 gives 67.
        const int32_t Lk =
            perBandLevel != 0 ? truncToInt(level + nl.ChannelLevelOffset[b] - nl.LevelOffset) : level;
        double row[kBands];
        if (kind == 0 || kind == 1) {
            // Limited as if the input were the caller's level, whatever the band level.
            realEarAidedGainRow(nl, ear, Lk, orientation, refPosition, limiting, n, numAids, true, level, 0,
                                row);
            // The aided row was cut at the caller's level, so kind 0 cuts it again at Lk before
            // removing the unaided response. With level 70, Lk 75, G 32, ceiling 100 and response
            // 3, the row holds 30, 75 + 30 is cut to 100, and 25 - 3 leaves 22.
            out[k] = kind == 1 ? row[b] : Min(Lk + row[b], mpo[b]) - Lk - nl.REURbyAge[5][s][b];
        } else {
            int32_t flags[kBands];
            // Kind 3 also asks for the coupler row, which keeps the cut at the caller's level; the
            // ear-simulator branch would cut at Lk. The vent flags are dropped.
            couplerGainRow(nl, ear, Lk, o, true, level, 0, false, row, flags);
            out[k] = row[b] + (kind == 3 ? nl.CouplerToEarSim[b] : 0.0);
        }
    }
    return 0;
}

namespace {

int32_t gainAtFixedLevel(int32_t level, double* out, int32_t channels, int32_t perBandLevel, int32_t kind,
                         const double* centreBands5, const int32_t* ac, const int32_t* bc,
                         int32_t orientation, int32_t refPosition, int32_t limiting, int32_t reurSource,
                         int32_t style, const int32_t* acOther, int32_t numAids, int32_t tubing,
                         int32_t vent, int32_t recdMode) {
    // Five entries cover channels 1 to 4 plus the unused entry 0. All five are read from the
    // caller, whatever the channel count.
    int32_t bands[5];
    // Fractions are dropped, so 7.9 selects band 7. GainAt later holds the result inside the band
    // range.
    for (int i = 0; i < 5; ++i) bands[i] = truncToInt(centreBands5[i]);
    return GainAt(out, level, channels, perBandLevel, kind, bands, ac, bc, orientation, refPosition,
                  limiting, reurSource, style, acOther, numAids, tubing, vent, recdMode);
}

}  // namespace

// The 50 serves both as input level and as the level at which the ceiling is applied.
int32_t Gain50(double* out, int32_t channels, int32_t perBandLevel, int32_t kind, const double* centreBands5,
               const int32_t* ac, const int32_t* bc, int32_t orientation, int32_t refPosition,
               int32_t limiting, int32_t reurSource, int32_t style, const int32_t* acOther,
               int32_t numAids, int32_t tubing, int32_t vent, int32_t recdMode) {
    return gainAtFixedLevel(50, out, channels, perBandLevel, kind, centreBands5, ac, bc, orientation,
                            refPosition, limiting, reurSource, style, acOther, numAids, tubing, vent,
                            recdMode);
}

// A louder input meets the ceiling sooner: with a ceiling of 100 and an aided gain of 30, 80 + 30
// is cut and leaves 20, where 50 + 30 in Gain50 passes uncut.
int32_t Gain80(double* out, int32_t channels, int32_t perBandLevel, int32_t kind, const double* centreBands5,
               const int32_t* ac, const int32_t* bc, int32_t orientation, int32_t refPosition,
               int32_t limiting, int32_t reurSource, int32_t style, const int32_t* acOther,
               int32_t numAids, int32_t tubing, int32_t vent, int32_t recdMode) {
    return gainAtFixedLevel(80, out, channels, perBandLevel, kind, centreBands5, ac, bc, orientation,
                            refPosition, limiting, reurSource, style, acOther, numAids, tubing, vent,
                            recdMode);
}
