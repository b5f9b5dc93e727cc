/*
 * Chooses where a graph's 80 dB window stands and moves its scroll bar there when the graph is due
 * for placing. placeLevelWindow asks the graph's LevelWindowPlacement first, then levelWindowFor
 * scores the possible scroll values against the curves. The DSL and NAL placements are separate
 * and last as long as the program runs.
 */
#include "fitting/LevelWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvalis {

int levelWindowFor(const ShownLevels& values, double reduce, const ScrollControl& bar) {
  if (values.empty()) return bar.Value;
  // The early return leaves at least one list filled, so front() has a value to give. Secondary
  // values set the middle only when there are no primary ones.
  const std::vector<double>& centred = values.primary.empty() ? values.secondary : values.primary;
  double lowest = centred.front(), highest = centred.front();
  for (double v : centred) {
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  const double middle = (lowest + highest) / 2;
  // The window stands on a whole ten, as the operator's scrolling keeps it;
  // on a five only where that holds more of what must be read (curves that
  // span 76 dB from 38 to 114 fit 35 to 115, and neither 30 to 110 nor 40
  // to 120).
  const int from = static_cast<int>(std::ceil(std::min(bar.Min, bar.Max) / 5.0)) * 5;
  // Min may be the larger end of the bar, so the two are sorted before the loop.
  const int to = std::max(bar.Min, bar.Max);
  // The first candidate beats these starting values through the infinite distance. The bar's own
  // value survives only when its range holds no multiple of 5.
  int best = bar.Value;
  std::size_t bestPrimary = 0, bestSecondary = 0;
  bool bestOnTen = false;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int s = from; s <= to; s += 5) {
    // With s 40 and reduce 0 the window runs from 40 to 120, and a value of exactly 120 does not
    // count as inside.
    const double top = 160 - s - reduce, bottom = 80 - s - reduce;
    auto inside = [&](const std::vector<double>& list) {
      std::size_t n = 0;
      for (double v : list) n += v < top && v > bottom;
      return n;
    };
    const std::size_t primary = inside(values.primary), secondary = inside(values.secondary);
    const double distance = std::fabs((top + bottom) / 2 - middle);
    const bool onTen = s % 10 == 0;
    const bool better = primary != bestPrimary       ? primary > bestPrimary
                        : onTen != bestOnTen         ? onTen
                        : secondary != bestSecondary ? secondary > bestSecondary
                                                     : distance < bestDistance;
    if (better) {
      best = s;
      bestPrimary = primary;
      bestOnTen = onTen;
      bestSecondary = secondary;
      bestDistance = distance;
    }
  }
  return best;
}

bool LevelWindowPlacement::due(const std::string& shown) {
  const bool due = pending_ || shown != last_;
  // Asking uses up the pending mark, so a drawing must ask once and act on the answer.
  pending_ = false;
  last_ = shown;
  return due;
}

LevelWindowPlacement& dslLevelWindow() {
  static LevelWindowPlacement placement;
  return placement;
}

LevelWindowPlacement& nalLevelWindow() {
  static LevelWindowPlacement placement;
  return placement;
}

void renewLevelWindows() {
  dslLevelWindow().renew();
  nalLevelWindow().renew();
}

void placeLevelWindow(LevelWindowPlacement& placement, const std::string& shown, const ShownLevels& values,
                      double reduce, ScrollControl& bar) {
  // due() comes first and remembers `shown` even when there are no values. A graph drawn empty is
  // therefore placed later only when its description changes or it is renewed.
  if (!placement.due(shown) || values.empty()) return;
  bar.Value = levelWindowFor(values, reduce, bar);
}

}  // namespace orvalis
