// The two spin buttons of the DSL tab's 2cc derivation: `SpinButton5` steps
// the input level of the 2cc target gain (5 dB, 40 to 65, never below the
// ear's compression threshold) in `tTxtInput_HA`, `SpinButton6` the reserve
// gain (1 dB, 0 to 20) in `tTxtReserveGain`. Each press stores the value in
// the current ear's record and asks for a refresh.
#pragma once

#include <optional>
#include <string_view>

namespace orvalis {

void SpinButton5_SpinDown();
void SpinButton5_SpinUp();
void SpinButton6_SpinDown();
void SpinButton6_SpinUp();

// The number a text begins with ("42.5 dB" gives 42.5), or nothing.
std::optional<double> leadingNumber(std::string_view text);

}  // namespace orvalis
