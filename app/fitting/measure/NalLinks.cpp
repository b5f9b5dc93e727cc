/*
 * Fills the hook tables through which measurement code reaches the NAL side without calling its
 * drawing and target routines directly. Each hook is a captureless lambda that looks up the shared
 * fitting state when it is called, so one installation serves later sessions of work too. A caller
 * that stores a measured curve sets the row's level first and redraws the group afterwards.
 */
#include "fitting/measure/NalLinks.h"

#include <algorithm>

#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/NalGraph.h"
#include "fitting/NalHooks.h"
#include "fitting/NalTransforms.h"
#include "fitting/measure/CurveMath.h"
#include "fitting/measure/MeasurementContext.h"

namespace orvalis::measure {

void installNalLinks() {
  nalMeasurementHooks().correctNALTargetInSpectrum = [](std::int16_t level, int band, std::int32_t typeCode,
                                                         float value, std::int16_t& skip) {
    // The caller's flag is only read, although it arrives by reference: any nonzero value becomes
    // true.
    const bool keep = skip != 0;
    return correctNALTargetInSpectrum(level, static_cast<std::int16_t>(band), static_cast<std::int16_t>(typeCode),
                                      value, keep);
  };
  MeasurementHooks& hooks = fittingMeasurement().hooks;
  hooks.callNALgetREUR = [] { orvalis::callNALgetREUR(); };
  // The input level of the measured row of a group, as its curves are labelled.
  hooks.setNalRowLevel = [](int ear, int group, int level) {
    NALTargetTables& t = fittingState().NALTargets;
    const FittingWindowModel& w = fittingWindowModel();
    // Ear 2 keeps slot 2 and every other value falls to slot 1, so slot 0 is not written.
    const std::size_t e = static_cast<std::size_t>(ear == 2 ? 2 : 1);
    const auto row = [](int selected) { return static_cast<std::size_t>(std::clamp(selected, 0, 2)); };
    const auto value = static_cast<std::int16_t>(level);
    switch (group) {
      case kGroup2ccGain: t.couplerGainLevels[e][row(w.selectedNALCurve2cc)] = value; break;
      case kGroupAidedGain: t.reagLevels[e][row(w.selectedNALCurveRA)] = value; break;
      case kGroupInsertionGain: t.reigLevels[e][row(w.selectedNALCurveRI)] = value; break;
      case kGroupUnaided: t.unaidedLevel[e] = value; break;
      default: break;
    }
  };
  hooks.drawNalGroup = [](int group) {
    switch (group) {
      case kGroup2ccGain: NAL_Draw_2ccCurves(); break;
      // Aided and unaided curves share one graph, so either group redraws both.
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
