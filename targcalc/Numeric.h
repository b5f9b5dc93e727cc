// Small numeric rules every computation of the calculator shares: the two
// clamps, truncation of doubles to integers, and holding caller indices inside
// the tables they select.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "targcalc/CNL1.h"

namespace orvalis::targcalc {

// A threshold or output band without a value.
constexpr int32_t kMissing = 999;
constexpr double kNoValue = 999.0;

inline double Max(double a, double b) { return a > b ? a : b; }
inline double Min(double a, double b) { return a >= b ? b : a; }

// Drops the fraction (towards zero, negatives too). Values beyond the 32-bit
// range are held at its ends and a NaN counts as 0, so no caller input can
// make the conversion itself undefined.
inline int32_t truncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Narrows a 64-bit intermediate of integer threshold arithmetic back to 32 bits,
// holding it at the ends of the range.
inline int32_t holdInt32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

inline int32_t holdToRange(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A caller index outside its table is held to the table's bounds, so no input
// reads outside the calculator's memory.
inline int32_t holdBand(int32_t band) { return holdToRange(band, 0, kBands - 1); }
inline int32_t holdStyle(int32_t style) { return holdToRange(style, 0, kAidStyles - 1); }
inline int32_t holdTubing(int32_t tubing) { return holdToRange(tubing, 0, kTubingRows - 1); }
inline int32_t holdVent(int32_t vent) { return holdToRange(vent, 0, kVentRows - 1); }
inline int32_t holdChannels(int32_t channels) { return holdToRange(channels, 1, 4); }

}  // namespace orvalis::targcalc
