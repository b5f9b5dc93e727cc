// What the NAL report needs of the NAL fitting and of the fitting
// measurements, as a small plain interface: the ear's NAL-NL1 target tables,
// the rebuild of the window's target grid, the window's handlers for an
// option or list the report selects, and the spectrum correction of a
// saturation target. It starts bound to those parts of the program; tests put
// in their own. A link left empty does the least (no targets, no rebuild, no
// correction).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "shell/helpers/HookList.h"

namespace orvalis::reports {

// One ear's NAL-NL1 targets at the 19 NAL bands (999 no value).
struct NalEarTargets {
  using Curves = std::array<std::array<double, 19>, 3>;  // [target curve 0..2][band]
  Curves reag = empty3(), reig = empty3(), coupler = empty3();
  std::array<double, 19> resr = empty(), sspl90 = empty();
  // The source level of each target curve (65 when none is chosen) and the
  // ear's unaided level, in dB.
  std::array<std::int16_t, 3> reagLevel{65, 65, 65}, reigLevel{65, 65, 65}, couplerLevel{65, 65, 65};
  std::int16_t unaidedLevel = 65;

  static std::array<double, 19> empty() {
    std::array<double, 19> a;
    a.fill(999.0);
    return a;
  }
  static Curves empty3() { return {empty(), empty(), empty()}; }
};

struct NalReportLinks {
  // The ear's target tables (ear 1 right, 2 left).
  std::function<NalEarTargets(std::int32_t ear)> targets;
  // The fitting window rebuilds `NALCurvesGrid1` for the family it shows.
  std::function<void()> prepareNALCurveTable;
  // The window's handler after the report selected `NALTargetOpt(index)`.
  std::function<void(int index)> targetOptionChosen;
  // The window's handler after the report selected an item of a type list,
  // named as the window names it ("NALTargetTypRA") with its index.
  std::function<void(const std::string& list, int index)> typeListChosen;
  // `correctNALTargetInSpectrum`(source level, band, signal type code, value,
  // skip).
  std::function<float(std::int16_t level, std::int16_t band, std::int16_t type, float value, bool& skip)>
      correctTargetInSpectrum;
};
NalReportLinks& nalReportLinks();

inline HookList hookList(const NalReportLinks& l) {
  static_assert(holdsHooks<NalReportLinks>(5), "a new link joins this list");
  return HookList("nalReportLinks()")
      .add("targets", l.targets)
      .add("prepareNALCurveTable", l.prepareNALCurveTable)
      .add("targetOptionChosen", l.targetOptionChosen)
      .add("typeListChosen", l.typeListChosen)
      .add("correctTargetInSpectrum", l.correctTargetInSpectrum);
}
// The links to the program's NAL fitting, fitting window and measurements.
NalReportLinks programNalReportLinks();

}  // namespace orvalis::reports
