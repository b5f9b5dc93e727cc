/*
 * Builds the empty fitting records and owns the process's one state and its loading flag, each
 * handed out by reference.
 */
#include "fitting/FittingState.h"

#include <memory>

namespace orvalis {

std::array<DSLEarCurve, kDslCurveKinds> DSLEarData::freshCurves() {
  std::array<DSLEarCurve, kDslCurveKinds> curves;
  // Slot k holds code k + 1, matching the lookup in `curve`: code 8 is found at index 7.
  for (int k = 0; k < kDslCurveKinds; ++k) curves[static_cast<std::size_t>(k)].DSLDataType = k + 1;
  return curves;
}

NALEarTransforms::Points NALEarTransforms::empty() {
  Points p;
  // `p` starts uninitialised, so all four ear rows need filling.
  for (auto& ear : p) ear.fill(kNalNoValue);
  return p;
}

NALEarTransforms::Bands NALEarTransforms::emptyBands() {
  Bands b;
  for (auto& ear : b) ear.fill(kNalNoValue);
  return b;
}

FittingState& fittingState() {
  // Megabytes of measured-curve tables: kept on the heap for the whole run.
  static const std::unique_ptr<FittingState> state = std::make_unique<FittingState>();
  return *state;
}

bool& screenLoading() {
  static bool flag = false;
  return flag;
}

}  // namespace orvalis
