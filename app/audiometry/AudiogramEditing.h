// Entering values on the audiograms with the pointer: the snapped level and
// frequency under the pointer, and a left-button press that writes the level
// into the ear's current curve.
#pragma once

#include <cstdint>
#include <string>

#include "audiometry/AudiogramScreen.h"
#include "audiometry/AudiometryState.h"

namespace orvalis::audiometry {

// The pointer's level on the 5 dB steps: 7 gives 10, 6 gives 5, -3 gives 0,
// -8 gives -5.
std::int32_t snapLevel(double y);

// The audiogram frequency under x on a picture `width` units wide; sets
// `state.audFreqColumn`.
std::int32_t snapFrequency(double x, double width, AudiometryState& state);

// The status text of a pointer position.
std::string pointerStatusText(std::int32_t frequency, std::int32_t level);

// A left-button press at (x, y) on the audiogram of an ear (1 right, 2
// left): the snapped level goes into the ear's current curve at the snapped
// frequency and that curve's box is ticked. False (nothing written) when the
// ear's current curve is out of range.
bool enterPressedLevel(AudiogramScreen& screen, AudiometryState& state, int ear, double x, double y, double width);

}  // namespace orvalis::audiometry
