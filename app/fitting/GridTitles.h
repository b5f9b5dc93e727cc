// The titles, visible columns and shading of the DSL grids, the level
// label of the verification graph and the option buttons, all following the
// current ear's verification settings.
#pragma once

#include <string>

namespace orvalis {

void DSL_ChangeTitles();
// The heading of the aided sound-field threshold columns for the loudspeaker
// azimuth of `lowLevelInput` (0: 0, 1: 45, else 90 degrees): "Aided  SF
// Threshold 45°". The degree sign is a degree sign on every workstation,
// never the letter the older program's character code gives in a Western
// code page ("45ø").
std::string aidedThresholdTitle(int lowLevelInput);
// "CRV n: type. level dB" of verification curve n (1..4).
std::string verificationCurveLabel(int n);

}  // namespace orvalis
