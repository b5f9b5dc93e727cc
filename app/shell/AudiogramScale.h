// The scale every audiogram is drawn on and holds its levels on: -20 to
// 120 dB HL. A level of an audiogram is judged against it wherever it comes
// in or goes out, whoever measured, typed, imported or received it: an
// import keeps such a level as read and names it, the fitting takes none
// into a calculation, and the module sends none to NOAH. What bounds a
// no-response level further (the limits of the audiometer that measured it)
// is the audiogram window's to judge.
#pragma once

#include <string>

#include "shell/TypedNumber.h"

namespace orvalis {

inline constexpr double kAudiogramScaleLowest = -20.0;
inline constexpr double kAudiogramScaleHighest = 120.0;

// The scale as a field: levels from -20 to 120 dB HL, a "*" first for no
// response up to the scale's end. A stored level in half steps is a level
// of the scale all the same.
NumberField audiogramScaleField();

// A stored point as the audiogram's cells show it: the level's shortest
// text, with "*" in front of a level the patient did not respond to.
std::string audiogramPointText(double level, bool noResponse);

// The words said of a point past the scale ("250 is out of range: whole
// numbers from -20 to 120; ..."); empty for a point on it.
std::string audiogramPointPastScaleWords(double level, bool noResponse);

}  // namespace orvalis
