// Program-wide state of the colour and curve-label windows.
#include "shell/colours/CurveLabelState.h"

namespace orvalis {

std::string ResponseCurveNames::defaultName(int index) { return "Curve " + std::to_string(index + 1); }

std::array<std::string, 12> ResponseCurveNames::defaults() {
  std::array<std::string, 12> names;
  for (int i = 0; i < 12; ++i) names[static_cast<std::size_t>(i)] = defaultName(i);
  return names;
}

CurveLabelState& curveLabelState() {
  static CurveLabelState state;
  return state;
}

}  // namespace orvalis
