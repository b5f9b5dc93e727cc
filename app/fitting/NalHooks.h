// What the NAL side uses of the fitting measurements, installed by them: the
// spectrum correction of a target for its measuring signal. Left empty, a
// target is used as calculated.
#pragma once

#include <cstdint>
#include <functional>

#include "shell/helpers/HookList.h"

namespace orvalis {

struct NalMeasurementHooks {
  // `correctNALTargetInSpectrum`: (level dB, band 0..18, source-type code,
  // value, skip flag) gives the corrected value.
  std::function<float(std::int16_t level, int band, std::int32_t typeCode, float value, std::int16_t& skip)>
      correctNALTargetInSpectrum;
};
NalMeasurementHooks& nalMeasurementHooks();

inline HookList hookList(const NalMeasurementHooks& h) {
  static_assert(holdsHooks<NalMeasurementHooks>(1), "a new hook joins this list");
  return HookList("nalMeasurementHooks()").add("correctNALTargetInSpectrum", h.correctNALTargetInSpectrum);
}

// The value through the installed correction, or unchanged.
float nalSpectrumCorrected(std::int16_t level, int band, std::int32_t typeCode, float value);

}  // namespace orvalis
