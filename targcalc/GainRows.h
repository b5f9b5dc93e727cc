// Whole-row gain computations shared by the gain exports and by GainAt.
#pragma once

#include <cstdint>

#include "targcalc/BandRows.h"
#include "targcalc/CNL1.h"

namespace orvalis::targcalc {

// Raises every value below 0 to 0; 999.0 stays.
void raiseNegatives(double* row, int64_t count);

void realEarInsertionGainRow(const CNL1& nl, const EarBands& ear, int32_t level, int32_t limiting,
                             int32_t channels, int32_t orientation, int32_t refPosition,
                             int32_t numAids, int32_t perBandLevel, double out[kBands]);

void realEarAidedGainRow(const CNL1& nl, const EarBands& ear, int32_t level, int32_t orientation,
                         int32_t refPosition, int32_t limiting, int32_t channels, int32_t numAids,
                         bool fixLimit, int32_t limitLevel, int32_t perBandLevel, double out[kBands]);

struct CouplerOptions {
    int32_t orientation = 0;
    int32_t refPosition = 0;
    int32_t limiting = 0;
    int32_t channels = 1;
    int32_t reurSource = 0;
    int32_t style = 0;
    int32_t numAids = 0;
    int32_t tubing = 0;
    int32_t vent = 0;
    int32_t recdMode = 0;
};

// 2cc coupler gain (earSimulator false) or ear-simulator gain (true) per band,
// with the vent flags.
void couplerGainRow(const CNL1& nl, const EarBands& ear, int32_t level, const CouplerOptions& o,
                    bool fixLimit, int32_t limitLevel, int32_t perBandLevel, bool earSimulator,
                    double out[kBands], int32_t ventFlags[kBands]);

}  // namespace orvalis::targcalc
