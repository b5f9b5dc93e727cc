#include "fitting/measure/NalLinks.h"

#include "fitting/NalGraph.h"
#include "fitting/NalHooks.h"
#include "fitting/NalTransforms.h"
#include "fitting/measure/CurveMath.h"
#include "fitting/measure/MeasurementContext.h"

namespace orvalis::measure {

void installNalLinks() {
  nalMeasurementHooks().correctNALTargetInSpectrum = [](std::int16_t level, int band, std::int32_t typeCode,
                                                         float value, std::int16_t& skip) {
    const bool keep = skip != 0;
    return correctNALTargetInSpectrum(level, static_cast<std::int16_t>(band), static_cast<std::int16_t>(typeCode),
                                      value, keep);
  };
  MeasurementHooks& hooks = fittingMeasurement().hooks;
  hooks.callNALgetREUR = [] { orvalis::callNALgetREUR(); };
  hooks.drawNalGroup = [](int group) {
    switch (group) {
      case kGroup2ccGain: NAL_Draw_2ccCurves(); break;
      case kGroupAidedGain:
      case kGroupUnaided: NAL_Draw_REAGCurves(); break;
      case kGroupInsertionGain: NAL_Draw_REIGCurves(); break;
      case kGroupRealEarSspl: NAL_Draw_SPLreCurves(); break;
      case kGroupCouplerSspl: NAL_Draw_SSPLCurves(); break;
      default: break;
    }
  };
}

}  // namespace orvalis::measure
