// The NAL-NL1 settings of an ear that its DSL choices decide: the aid type
// the calculator takes for the DSL aid style, and the loudspeaker
// orientation for the azimuth. The settings window, the test's reader and
// both readers of defaults derive them here, so that a choice gives the
// calculator the same value when it is made and when it is read back.
#pragma once

#include <cstdint>

namespace orvalis {

// BTE (0) 3, ITC (2) 1, ITE (3) 2, the body aid (4) 2 as well (the
// calculator has no body aid; the settings window says ITE is used), CIC
// (1) and any other style 0.
std::int32_t nalAidTypeFor(std::int32_t aidStyle);

// 0 degrees 0, 45 degrees 1, 90 degrees 2; any other azimuth code 0.
std::int32_t nalOrientationFor(std::int32_t azimuth);

}  // namespace orvalis
