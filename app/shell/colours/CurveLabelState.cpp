// Program-wide state of the colour and curve-label windows.
#include "shell/colours/CurveLabelState.h"

namespace orvalis {

CurveLabelState& curveLabelState() {
  static CurveLabelState state;
  return state;
}

}  // namespace orvalis
