#include "shell/graph/CurveLabelLayout.h"

#include <algorithm>
#include <cstddef>

namespace orvalis {

bool LabelBox::crowds(const LabelBox& other, double gap) const {
  return left - gap < other.right() && other.left < right() + gap && top - gap < other.bottom() &&
         other.top < bottom() + gap;
}

namespace {

bool pointOnGraph(const CurveLabelRequest& r, const CurveLabelArea& area) {
  const double low = std::min(area.left, area.right), high = std::max(area.left, area.right);
  const double upper = std::min(area.top, area.bottom), lower = std::max(area.top, area.bottom);
  return r.x >= low - area.slackX && r.x <= high + area.slackX && r.y >= upper - area.slackY &&
         r.y <= lower + area.slackY;
}

LabelBox boxInside(const CurveLabelRequest& r, const CurveLabelArea& area) {
  LabelBox box{r.x + r.hangX, r.y + r.hangY, r.width, r.height};
  if (r.anchor == LabelAnchor::Centred) {
    box.left = r.x - r.width / 2;
    box.top = r.y - r.height / 2;
  }
  const double low = std::min(area.left, area.right) + area.clear;
  const double high = std::max(area.left, area.right) - area.clear;
  const double upper = std::min(area.top, area.bottom) + area.clear;
  const double lower = std::max(area.top, area.bottom) - area.clear;
  box.left = std::clamp(box.left, low, std::max(low, high - box.width));
  box.top = std::clamp(box.top, upper, std::max(upper, lower - box.height));
  return box;
}

}  // namespace

std::vector<PlacedLabel> placeCurveLabels(const std::vector<CurveLabelRequest>& requests, const CurveLabelArea& area,
                                          const LabelSpacing& spacing) {
  const std::size_t n = requests.size();
  std::vector<PlacedLabel> placed(n);
  std::vector<bool> placeable(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    placeable[i] = pointOnGraph(requests[i], area);
    placed[i].box = boxInside(requests[i], area);
  }
  // One curve's numbers hung beside it keep the wider spacing; a mark
  // centred on its value marks that value, and stands wherever it is not
  // covered.
  const auto crowds = [&](std::size_t a, std::size_t b) {
    const bool hungPair = requests[a].anchor == LabelAnchor::Hung && requests[b].anchor == LabelAnchor::Hung;
    const double gap = hungPair && requests[a].curve == requests[b].curve
                           ? std::max(spacing.gap, spacing.sameCurveGap)
                           : spacing.gap;
    return placed[a].box.crowds(placed[b].box, gap);
  };
  const auto keptOf = [&](const std::string& curve) {
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) count += placed[i].shown && requests[i].curve == curve;
    return count;
  };
  // The later label is drawn over the earlier: it keeps its place.
  for (std::size_t i = n; i-- > 0;) {
    if (!placeable[i]) continue;
    placed[i].shown = true;
    for (std::size_t j = i + 1; j < n && placed[i].shown; ++j)
      if (placed[j].shown && crowds(i, j)) placed[i].shown = false;
  }
  // A curve left without a label takes back one of its own, the first whose
  // neighbours all belong to curves that keep another label.
  for (std::size_t i = 0; i < n; ++i) {
    if (!placeable[i] || placed[i].shown || keptOf(requests[i].curve) > 0) continue;
    for (std::size_t k = 0; k < n; ++k) {
      if (!placeable[k] || requests[k].curve != requests[i].curve) continue;
      std::vector<std::size_t> over;
      for (std::size_t j = 0; j < n; ++j)
        if (placed[j].shown && crowds(k, j)) over.push_back(j);
      bool free = true;
      for (std::size_t j : over) {
        int giving = 0;
        for (std::size_t o : over) giving += requests[o].curve == requests[j].curve;
        free = free && keptOf(requests[j].curve) > giving;
      }
      if (!free) continue;
      for (std::size_t j : over) placed[j].shown = false;
      placed[k].shown = true;
      break;
    }
  }
  // A mark held on an edge stays on that edge: where it would cover another
  // it steps aside along the edge, a mark's width at a time, left and right
  // in turn, to the first place clear of every label shown (a step up or
  // down would read as a value inside the window); with none clear it keeps
  // its own place.
  const double low = std::min(area.left, area.right) + area.clear;
  const double high = std::max(area.left, area.right) - area.clear;
  for (std::size_t i = 0; i < n; ++i) {
    if (!requests[i].held || !placeable[i] || placed[i].shown) continue;
    const LabelBox own = placed[i].box;
    for (int k = 1; k <= 6 && !placed[i].shown; ++k) {
      const double step = (own.width + spacing.gap) * ((k + 1) / 2) * (k % 2 ? -1 : 1);
      placed[i].box.left = own.left + step;
      bool clear = placed[i].box.left >= low && placed[i].box.right() <= high;
      for (std::size_t j = 0; j < n && clear; ++j) clear = j == i || !placed[j].shown || !crowds(i, j);
      placed[i].shown = clear;
    }
    if (!placed[i].shown) {
      placed[i].box = own;
      placed[i].shown = true;
    }
  }
  return placed;
}

}  // namespace orvalis
