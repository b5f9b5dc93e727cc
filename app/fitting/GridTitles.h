// The titles, visible columns and shading of the DSL grids, the level
// label of the verification graph and the option buttons, all following the
// current ear's verification settings.
#pragma once

#include <string>

namespace orvalis {

void DSL_ChangeTitles();
// "CRV n: type. level dB" of verification curve n (1..4).
std::string verificationCurveLabel(int n);

}  // namespace orvalis
