/*
 * Holds the one process-wide state, built with its defaults on first call.
 */
#include "audiometry/AudiometryState.h"

namespace orvalis::audiometry {

AudiometryState& audiometryState() {
  static AudiometryState state;
  return state;
}

}  // namespace orvalis::audiometry
