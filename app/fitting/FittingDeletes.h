// The fitting window's two delete commands on the tab it shows: all curves of
// that tab, or the current curve. Audiometry blanks assessment columns; DSL
// blanks measured verification columns and clears their stored measurements;
// the NAL tab hands over to the NAL deletes once that side exists.
#pragma once

#include <cstdint>
#include <functional>

#include "shell/helpers/HookList.h"

namespace orvalis {

void DSL_DeleteCurves(std::int16_t tab);
void DSL_DeleteCurrentCurve(std::int16_t tab);

// The NAL side's deletes (all measured curves, the current one); nothing until
// the NAL side installs them.
struct NalDeletes {
  std::function<void()> deleteAll, deleteCurrent;
};
NalDeletes& nalDeletes();

// The NAL side installs both when the fitting window loads.
inline HookList hookList(const NalDeletes& d) {
  static_assert(holdsHooks<NalDeletes>(2), "a new hook joins this list");
  return HookList("nalDeletes()")
      .add("deleteAll", d.deleteAll, HookSetBy::ItsWindow)
      .add("deleteCurrent", d.deleteCurrent, HookSetBy::ItsWindow);
}

}  // namespace orvalis
