// Filling the gaps of a measured curve (80 slots, slot k at (k + 1) x 100 Hz)
// before it is stored, shown or compared with targets. One routine for the
// whole fitting group: the test loader, the measurement readers and storing,
// and the Q9K transfer.
#pragma once

#include <span>

namespace orvalis {

// A gap is a slot holding -32768, 999 or -999; 0 is a value, except that a 0
// in slot 0 becomes -999 whatever happens. Each run of gaps between two values
// is filled by the straight line between them; a trailing run holds the last
// value before it; leading gaps stay. True when the curve holds a value after
// its leading gaps and was written back (a curve of nothing but gaps, or of a
// single value at its end, is left as it was).
bool InterpolateDataPointCurve(std::span<float> curve);

}  // namespace orvalis
