/*
 * Maps the DSL style and azimuth codes to the calculator's own codes; a code not listed gives 0
 * and no error.
 */
#include "fitting/NalDerivedSettings.h"

namespace orvalis {

std::int32_t nalAidTypeFor(std::int32_t aidStyle) {
  switch (aidStyle) {
    case 0: return 3;
    case 2: return 1;
    case 3: case 4: return 2;
    default: return 0;
  }
}

std::int32_t nalOrientationFor(std::int32_t azimuth) { return azimuth == 1 || azimuth == 2 ? azimuth : 0; }

}  // namespace orvalis
