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
  const double upper = std::min(area.top, area.bottom), lower = std::max(area.top, area.bottom);
  const double low = std::min(area.left, area.right) + area.clear;
  const double high = std::max(area.left, area.right) - area.clear;
  // A held mark, the only sign of its value, always shows. One standing on
  // an edge for a value beyond the graph and crowding another held mark
  // steps aside along that edge, a mark's width at a time, left and right
  // in turn, to the first place clear of the held marks (a step up or down
  // would read as a value inside the window); with none clear it keeps its
  // own place.
  for (std::size_t i = 0; i < n; ++i) placed[i].shown = placeable[i] && requests[i].held;
  for (std::size_t i = 0; i < n; ++i) {
    if (!placed[i].shown) continue;
    const bool onEdge = requests[i].y <= upper || requests[i].y >= lower;
    const auto crowdsHeld = [&] {
      for (std::size_t j = 0; j < n; ++j)
        if (j != i && placed[j].shown && crowds(i, j)) return true;
      return false;
    };
    if (!onEdge || !crowdsHeld()) continue;
    const LabelBox own = placed[i].box;
    bool clear = false;
    for (int k = 1; k <= 6 && !clear; ++k) {
      placed[i].box.left = own.left + (own.width + spacing.gap) * ((k + 1) / 2) * (k % 2 ? -1 : 1);
      clear = placed[i].box.left >= low && placed[i].box.right() <= high && !crowdsHeld();
    }
    if (!clear) placed[i].box = own;
  }
  // The later label is drawn over the earlier: it keeps its place; every
  // label gives way to a held mark.
  for (std::size_t i = n; i-- > 0;) {
    if (!placeable[i] || requests[i].held) continue;
    placed[i].shown = true;
    for (std::size_t j = 0; j < n && placed[i].shown; ++j)
      if (j != i && placed[j].shown && (j > i || requests[j].held) && crowds(i, j)) placed[i].shown = false;
  }
  // A curve left without a label takes back one of its own, the first whose
  // neighbours all belong to curves that keep another label (a held mark
  // never gives way). Where every one of its labels stands on a held mark
  // (a target running along the threshold), one may stand beside its point
  // instead of on it: above, below, right or left of it.
  for (std::size_t i = 0; i < n; ++i) {
    if (!placeable[i] || placed[i].shown || keptOf(requests[i].curve) > 0) continue;
    bool restored = false;
    for (int side = 0; side <= 4 && !restored; ++side)
      for (std::size_t k = 0; k < n && !restored; ++k) {
        if (!placeable[k] || requests[k].curve != requests[i].curve) continue;
        if (side > 0 && requests[k].held) continue;
        const LabelBox own = placed[k].box;
        if (side > 0) {
          CurveLabelRequest moved = requests[k];
          moved.anchor = LabelAnchor::Hung;
          // (clear of a mark of its own size centred on the same point)
          const double w = moved.width, h = moved.height, apart = spacing.gap;
          moved.hangX = side == 3 ? w / 2 + apart : side == 4 ? -1.5 * w - apart : -w / 2;
          moved.hangY = side == 1 ? -1.5 * h - apart : side == 2 ? h / 2 + apart : -h / 2;
          placed[k].box = boxInside(moved, area);
        }
        std::vector<std::size_t> over;
        for (std::size_t j = 0; j < n; ++j)
          if (j != k && placed[j].shown && crowds(k, j)) over.push_back(j);
        bool free = true;
        for (std::size_t j : over) {
          int giving = 0;
          for (std::size_t o : over) giving += requests[o].curve == requests[j].curve;
          free = free && !requests[j].held && keptOf(requests[j].curve) > giving;
        }
        if (!free) {
          placed[k].box = own;
          continue;
        }
        for (std::size_t j : over) placed[j].shown = false;
        placed[k].shown = true;
        restored = true;
      }
  }
  return placed;
}

}  // namespace orvalis
