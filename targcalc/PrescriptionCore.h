// The NAL-NL1 computations the exports are built from. Each works per band on
// fixed 19-element rows of the one calculator object, without allocation.
#pragma once

#include <cstdint>

#include "targcalc/CNL1.h"

namespace orvalis::targcalc {

// 0: loudspeaker at 0 degrees, no reference position; 1: reference position
// only; 2: oblique loudspeaker only; 3: both.
int soundFieldIndex(int32_t orientation, int32_t refPosition);

// Correction for a fitting of one or two aids: an addition for numAids 0, else
// a reduction of at most the gain itself.
double binauralCorrection(int32_t numAids, int32_t A, int32_t C, double level, double gain);

// Insertion gain of one band at input level V1, never more than the gain at
// the band's compression level V2.
double gainFormula(const CNL1& nl, int band, int32_t H, double X, double V1, double V2, int32_t gap,
                   int32_t A, int32_t C, int32_t numAids);

// Real-ear aided gain: the insertion gain plus the average open-ear response.
double aidedGainFormula(const CNL1& nl, int band, int32_t H, double X, double V1, double V2,
                        int32_t gap, int32_t A, int32_t C, int32_t numAids, int32_t orientation,
                        int32_t refPosition);

// Maximum output per band at the eardrum (limiting 0: 999.0 everywhere).
void mpoPerBand(const int32_t T[kBands], const int32_t gap[kBands], int32_t channels,
                int32_t limiting, double out[kBands]);

// Maximum output per band in the 2cc coupler: the eardrum value less the RECD in force.
void ssplPerBand(const CNL1& nl, const int32_t T[kBands], const int32_t gap[kBands],
                 int32_t channels, int32_t limiting, double out[kBands]);

// Stores the compression threshold of every band as a band-channel level.
void setCTband(CNL1& nl, const uint8_t useCtLevel[kBands], const double ct[kBands], int32_t ctLevel,
               int32_t perBandLevel, int32_t ctReference, int32_t style, int32_t orientation,
               int32_t refPosition);

// Stores the level offset of every band from the channel layout: channel s runs
// from edges[s-1] (0 Hz for the first) up to edges[s] (10000 Hz for the last).
void setChannelLevels(CNL1& nl, int32_t channels, const double edges[]);

struct ThresholdSummary {
    double mean = 0.0;
    int32_t maximum = 0;
    int32_t minimum = 0;
};

// Mean, maximum and minimum of a band threshold row over 250 Hz to 6300 Hz.
ThresholdSummary thresholdStats(const int32_t T[kBands]);

// Sorts a[1] .. a[n-1] ascending in place, keeping equal values in order; a[0]
// is left alone.
void sortTail(double a[], int32_t n);

// The RECD the coupler computations use: the RECD in force, with the vent (and
// for style 3 the tubing) effect added unless recdMode is 2.
void recdTransform(const CNL1& nl, int32_t recdMode, int32_t style, int32_t vent, int32_t tubing,
                   double out[kBands]);

// Input level V1 of a band: the caller's level, or with perBandLevel the
// whole-number part of level + channel level offset - level offset.
double bandInputLevel(const CNL1& nl, int band, double level, int32_t perBandLevel);

// Compression level V2 of a band.
double compressionLevel(const CNL1& nl, int band);

}  // namespace orvalis::targcalc
