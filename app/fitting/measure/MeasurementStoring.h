// Storing a pass of a fitting measurement in the fitting session: the DSL
// measured curves (and the ear's record), their copy on the NAL side, the NAL
// measured curves with the derived insertion gain and their hand-over to the
// DSL side. The new curve is drawn with the level window placed anew on every
// curve shown, by the rule the graphs open with.
#pragma once

#include <cstdint>
#include <span>

#include "fitting/FittingWindowModel.h"

namespace orvalis::measure {

// levelKind: 0 soft, 1 medium, 2 loud, 3 maximum output (every sequence passes 0).
void writeMidLToDSL(std::int16_t levelKind);
void shareDSLMeasurementWithNAL();
void writeMidLToNAL();

// The measured value of a slot through its decimal text: the side's marker
// for slot 0, a marker value or a text that is not a number.
double valueThroughText(float value, int slot, float marker);

}  // namespace orvalis::measure
