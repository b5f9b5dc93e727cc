#include "fitting/LevelWindow.h"

#include <cmath>
#include <limits>

namespace orvalis {

int levelWindowFor(const std::vector<double>& values, double reduce, const ScrollControl& bar) {
  if (values.empty()) return bar.Value;
  double lowest = values.front(), highest = values.front();
  for (double v : values) {
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  const double middle = (lowest + highest) / 2;
  const int from = static_cast<int>(std::ceil(std::min(bar.Min, bar.Max) / 10.0)) * 10;
  const int to = std::max(bar.Min, bar.Max);
  int best = bar.Value;
  std::size_t bestInside = 0;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int s = from; s <= to; s += 10) {
    const double top = 160 - s - reduce, bottom = 80 - s - reduce;
    std::size_t inside = 0;
    for (double v : values) inside += v < top && v > bottom;
    const double distance = std::fabs((top + bottom) / 2 - middle);
    if (inside > bestInside || (inside == bestInside && distance < bestDistance)) {
      best = s;
      bestInside = inside;
      bestDistance = distance;
    }
  }
  return best;
}

bool LevelWindowPlacement::due(const std::string& shown) {
  const bool due = pending_ || shown != last_;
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

void placeLevelWindow(LevelWindowPlacement& placement, const std::string& shown, const std::vector<double>& values,
                      double reduce, ScrollControl& bar) {
  if (!placement.due(shown) || values.empty()) return;
  bar.Value = levelWindowFor(values, reduce, bar);
}

}  // namespace orvalis
