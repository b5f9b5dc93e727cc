// The arithmetic of the measured curves: the input level of the test signal
// in each slot from the signal's spectrum, and the correction of NAL targets
// for that spectrum (the NAL grids, graph and report call it). Gap filling is
// the fitting group's one routine, in fitting/CurveInterpolation.h.
#pragma once

#include <cstdint>
#include <span>

#include "fitting/CurveInterpolation.h"

namespace orvalis::measure {

// The level of slot 0..79 of a test signal of `level` dB SPL: the level plus
// the slot's spectrum value, to 0.1 dB, for composite (6), ICRA (7) and ANSI
// speech (8); the level itself for any other source type.
float calcDSLInputSgnSpectrumMeasured(std::int16_t level, std::int16_t slot, std::int16_t sourceType);
float calcNALInputSgnSpectrumMEASURED(std::int16_t level, std::int16_t slot, std::int16_t sourceType);

// The NAL target of band 0..18 to show for a source of `level` dB and type
// 5..8: shrunk in proportion to how far the band's input level lies below the
// overall level; unchanged when keep is set, the option "Apply Composite
// Corrections" is off, the target is 0, 999 or -999, or the type is a pure tone.
float correctNALTargetInSpectrum(std::int16_t level, std::int16_t band, std::int16_t sourceType, float target,
                                 const bool& keep);

// The slot each of the 19 NAL bands reads in the correction (one slot below
// the band's own frequency from 315 to 6300 Hz).
std::int16_t correctionSlotOfBand(int band);

}  // namespace orvalis::measure
