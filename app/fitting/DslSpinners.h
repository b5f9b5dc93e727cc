// The two spin buttons of the DSL tab's 2cc derivation: `SpinButton5` steps
// the input level of the 2cc target gain (5 dB, 40 to 65, never below the
// ear's compression threshold) in `tTxtInput_HA`, `SpinButton6` the reserve
// gain (1 dB, 0 to 20) in `tTxtReserveGain`. Each press stores the value in
// the current ear's record and asks for a refresh.
//
// The two boxes also take typing, through the program's one reader of typed
// numbers. What a person typed is read when the box is left (Tab, Return),
// and before a refresh, a save, an ear change or a print uses the record: a
// number of the box's range is stored in the current ear's record, shown as
// stored and used. A number outside the range stays as typed and marked,
// never used nor stored, and whatever needs it refuses it by name
// (FittingTypedValues.h); any other text (an empty box) is refused with a
// box that says the range, and the box shows the value in use again. The
// calculation reads the record, so that the box never shows one value while
// another is used.
#pragma once

#include <optional>
#include <string_view>

#include "shell/TypedNumber.h"

namespace orvalis {

void SpinButton5_SpinDown();
void SpinButton5_SpinUp();
void SpinButton6_SpinDown();
void SpinButton6_SpinUp();

// What each box takes: the reserve gain 0 to 20 dB, the input level 40 to
// 65 dB (up to the ear's compression threshold where that lies higher), in
// whole dB.
NumberField reserveGainField();
NumberField inputLevelField();

// Reads the boxes the person typed into (see above). `refreshAfter` asks for
// a refresh when a value changed, as a spin press does; the steps that
// refresh or store themselves read without one. Whether a value in use
// changed.
bool takeDerivationBoxes(bool refreshAfter);

// The number a text begins with ("42.5 dB" gives 42.5), or nothing.
std::optional<double> leadingNumber(std::string_view text);

}  // namespace orvalis
