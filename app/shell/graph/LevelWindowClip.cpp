#include "shell/graph/LevelWindowClip.h"

#include <algorithm>

namespace orvalis {

std::vector<HeldSegment> segmentHeldToWindow(double x1, double y1, double x2, double y2, double edgeA, double edgeB) {
  const double low = std::min(edgeA, edgeB), high = std::max(edgeA, edgeB);
  std::vector<HeldSegment> pieces;
  if (x1 == x2 && y1 == y2) {
    const double y = std::clamp(y1, low, high);
    pieces.push_back({x1, y, x2, y});
    return pieces;
  }
  // Where the line crosses the edges splits it into pieces that each lie
  // wholly inside, above or below the window.
  std::vector<double> cuts{0.0, 1.0};
  if (y1 != y2)
    for (double edge : {low, high}) {
      const double t = (edge - y1) / (y2 - y1);
      if (t > 0 && t < 1) cuts.push_back(t);
    }
  std::sort(cuts.begin(), cuts.end());
  auto at = [&](double t) { return std::pair<double, double>(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t); };
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    if (cuts[i + 1] - cuts[i] <= 0) continue;
    auto [ax, ay] = at(cuts[i]);
    auto [bx, by] = at(cuts[i + 1]);
    pieces.push_back({ax, std::clamp(ay, low, high), bx, std::clamp(by, low, high)});
  }
  return pieces;
}

std::vector<HeldSegment> segmentHeldToBox(double x1, double y1, double x2, double y2, double left, double right,
                                          double edgeA, double edgeB) {
  const double lowX = std::min(left, right), highX = std::max(left, right);
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (x2 < lowX || x1 > highX) return {};
  if (x1 < lowX && x2 > x1) {
    y1 = y1 + (y2 - y1) * (lowX - x1) / (x2 - x1);
    x1 = lowX;
  }
  if (x2 > highX && x2 > x1) {
    y2 = y1 + (y2 - y1) * (highX - x1) / (x2 - x1);
    x2 = highX;
  }
  return segmentHeldToWindow(x1, y1, x2, y2, edgeA, edgeB);
}

bool insideLevelWindow(double y, double edgeA, double edgeB) {
  return std::min(edgeA, edgeB) <= y && y <= std::max(edgeA, edgeB);
}

}  // namespace orvalis
