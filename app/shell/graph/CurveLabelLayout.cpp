#include "shell/graph/CurveLabelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace orvalis {

bool LabelBox::crowds(const LabelBox& other, double gap) const {
  return left - gap < other.right() && other.left < right() + gap && top - gap < other.bottom() &&
         other.top < bottom() + gap;
}

bool lineMeetsBox(const LabelBox& box, double clear, double x1, double y1, double x2, double y2) {
  // The part of the line inside the widened box, by its parameter t from
  // (x1, y1) at 0 to (x2, y2) at 1: the line meets the box when some is left.
  const double left = box.left - clear, right = box.right() + clear;
  const double top = box.top - clear, bottom = box.bottom() + clear;
  double from = 0, to = 1;
  const auto keep = [&](double towards, double room) {
    // The line's points with towards * t <= room are inside this side.
    if (towards == 0) return room >= 0;
    const double t = room / towards;
    if (towards < 0) from = std::max(from, t);
    else to = std::min(to, t);
    return from <= to;
  };
  const double dx = x2 - x1, dy = y2 - y1;
  return keep(-dx, x1 - left) && keep(dx, right - x1) && keep(-dy, y1 - top) && keep(dy, bottom - y1);
}

namespace {

bool pointOnGraph(const CurveLabelRequest& r, const CurveLabelArea& area) {
  const double low = std::min(area.left, area.right), high = std::max(area.left, area.right);
  const double upper = std::min(area.top, area.bottom), lower = std::max(area.top, area.bottom);
  return r.x >= low - area.slackX && r.x <= high + area.slackX && r.y >= upper - area.slackY &&
         r.y <= lower + area.slackY;
}

LabelBox keptInside(LabelBox box, const CurveLabelArea& area) {
  const double low = std::min(area.left, area.right) + area.clear;
  const double high = std::max(area.left, area.right) - area.clear;
  const double upper = std::min(area.top, area.bottom) + area.clear;
  const double lower = std::max(area.top, area.bottom) - area.clear;
  box.left = std::clamp(box.left, low, std::max(low, high - box.width));
  box.top = std::clamp(box.top, upper, std::max(upper, lower - box.height));
  return box;
}

// Where a label may stand, best first. A symbol stands on its point, and a
// stand-in, first, on its point moved inside the frame. A number centred
// on its value has its one place, moved in from the frequency edges (8 kHz
// is the right edge) and, where the graph has no room round it, from the
// level edges. A hung number stands first below and right of its point, as
// it hangs; then above it, to its left, beside it and under or over it,
// each as near its point as the first.
std::vector<LabelBox> placesFor(const CurveLabelRequest& r, const CurveLabelArea& area) {
  std::vector<LabelBox> places;
  if (r.role != MarkRole::Word || r.anchor == LabelAnchor::Centred) {
    const LabelBox own{r.x - r.width / 2, r.y - r.height / 2, r.width, r.height};
    if (r.role == MarkRole::Symbol) {
      places.push_back(own);
      return places;
    }
    // A stand-in stays inside, beside its arrow and clear of the graph's
    // title.
    LabelBox place = keptInside(own, area);
    if (r.role == MarkRole::Word && area.marksAcrossFrame) place.top = own.top;
    places.push_back(place);
    return places;
  }
  const double rightOf = r.x + r.hangX, leftOf = r.x - r.hangX - r.width;
  const double below = r.y + r.hangY, above = r.y - r.hangY - r.height;
  const double middleX = r.x - r.width / 2, middleY = r.y - r.height / 2;
  const double lefts[] = {rightOf, rightOf, leftOf, leftOf, rightOf, leftOf, middleX, middleX};
  const double tops[] = {below, above, below, above, middleY, middleY, below, above};
  for (std::size_t k = 0; k < std::size(lefts); ++k)
    places.push_back(keptInside({lefts[k], tops[k], r.width, r.height}, area));
  return places;
}

// Where a label, its curve's only one, may stand beside its point when its
// own places are all taken by symbols: above, right, left or below it,
// clear of the symbols centred on the point (`markWidth` by
// `markHeight`, the largest of them). Below comes last: a number under its
// point, away from the line it names, reads as naming a curve lower down.
std::vector<LabelBox> besidePlacesFor(const CurveLabelRequest& r, const CurveLabelArea& area, double apart,
                                      double markWidth, double markHeight) {
  std::vector<LabelBox> places;
  const double w = r.width, h = r.height;
  const double halfX = std::max(w, markWidth) / 2, halfY = std::max(h, markHeight) / 2;
  const double lefts[] = {-w / 2, halfX + apart, -halfX - apart - w, -w / 2};
  const double tops[] = {-halfY - apart - h, -h / 2, -h / 2, halfY + apart};
  for (std::size_t side = 0; side < std::size(lefts); ++side)
    places.push_back(keptInside({r.x + lefts[side], r.y + tops[side], w, h}, area));
  return places;
}

// How far the point (x, y) lies from the box; none when inside it.
double distanceToBox(const LabelBox& box, double x, double y) {
  const double dx = std::max({box.left - x, 0.0, x - box.right()});
  const double dy = std::max({box.top - y, 0.0, y - box.bottom()});
  return std::hypot(dx, dy);
}

// How far the line from (x1, y1) to (x2, y2) comes to the box.
double lineDistanceToBox(const LabelBox& box, double x1, double y1, double x2, double y2) {
  if (lineMeetsBox(box, 0, x1, y1, x2, y2)) return 0;
  // Off the box, the nearest is at an end of the line or at a corner of
  // the box against the line.
  double nearest = std::min(distanceToBox(box, x1, y1), distanceToBox(box, x2, y2));
  const double dx = x2 - x1, dy = y2 - y1, length2 = dx * dx + dy * dy;
  if (length2 > 0)
    for (double cx : {box.left, box.right()})
      for (double cy : {box.top, box.bottom()}) {
        const double t = std::clamp(((cx - x1) * dx + (cy - y1) * dy) / length2, 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(x1 + t * dx - cx, y1 + t * dy - cy));
      }
  return nearest;
}

}  // namespace

std::vector<PlacedLabel> placeCurveLabels(const std::vector<CurveLabelRequest>& requests, const CurveLabelArea& area,
                                          const LabelSpacing& spacing, const std::vector<CurveLine>& lines) {
  const std::size_t n = requests.size();
  std::vector<PlacedLabel> placed(n);
  std::vector<bool> placeable(n, false);
  std::vector<std::vector<LabelBox>> places(n);
  for (std::size_t i = 0; i < n; ++i) {
    placeable[i] = pointOnGraph(requests[i], area);
    places[i] = placesFor(requests[i], area);
    placed[i].box = places[i].front();
  }
  // One curve's numbers hung beside it keep the wider spacing; a mark
  // centred on its value marks that value, and stands wherever it is not
  // covered.
  const auto gapBetween = [&](std::size_t a, std::size_t b) {
    const bool hungPair = requests[a].anchor == LabelAnchor::Hung && requests[b].anchor == LabelAnchor::Hung;
    return hungPair && requests[a].curve == requests[b].curve ? std::max(spacing.gap, spacing.sameCurveGap)
                                                               : spacing.gap;
  };
  const auto crowdsAt = [&](std::size_t a, const LabelBox& box, std::size_t b) {
    return box.crowds(placed[b].box, gapBetween(a, b));
  };
  const auto crowds = [&](std::size_t a, std::size_t b) { return crowdsAt(a, placed[a].box, b); };
  // A hung number keeps off the other curves' lines; a centred mark stands
  // on its value whatever runs through it.
  const auto overLine = [&](std::size_t a, const LabelBox& box) {
    if (requests[a].anchor != LabelAnchor::Hung) return false;
    for (const CurveLine& l : lines)
      if (l.curve != requests[a].curve && lineMeetsBox(box, spacing.lineClear, l.x1, l.y1, l.x2, l.y2)) return true;
    return false;
  };
  const auto keptOf = [&](const std::string& curve) {
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) count += placed[i].shown && requests[i].curve == curve;
    return count;
  };
  const double low = std::min(area.left, area.right) + area.clear;
  const double high = std::max(area.left, area.right) - area.clear;
  // Symbols and stand-ins always show. A stand-in crowding another symbol
  // or stand-in steps aside along its edge, a mark's width at a time, left
  // and right in turn, to the first place clear of them (a step up or down
  // would read as a value inside the window) that stands nearer its own x
  // than any other point's; with none such it keeps its own place.
  std::vector<double> pointXs;
  for (std::size_t i = 0; i < n; ++i)
    if (placeable[i]) pointXs.push_back(requests[i].x);
  const auto nearestItsOwn = [&](std::size_t i, double centre) {
    const double own = std::fabs(centre - requests[i].x);
    for (double x : pointXs)
      if (std::fabs(x - requests[i].x) > 1e-6 && std::fabs(centre - x) <= own) return false;
    return true;
  };
  for (std::size_t i = 0; i < n; ++i) placed[i].shown = placeable[i] && isSymbol(requests[i].role);
  for (std::size_t i = 0; i < n; ++i) {
    if (!placed[i].shown || requests[i].role != MarkRole::StandIn) continue;
    const auto crowdsSymbol = [&] {
      for (std::size_t j = 0; j < n; ++j)
        if (j != i && placed[j].shown && crowds(i, j)) return true;
      return false;
    };
    if (!crowdsSymbol()) continue;
    const LabelBox own = placed[i].box;
    bool clear = false;
    for (int k = 1; k <= 6 && !clear; ++k) {
      placed[i].box.left = own.left + (own.width + spacing.gap) * ((k + 1) / 2) * (k % 2 ? -1 : 1);
      clear = placed[i].box.left >= low && placed[i].box.right() <= high &&
              nearestItsOwn(i, placed[i].box.left + own.width / 2) && !crowdsSymbol();
    }
    if (!clear) placed[i].box = own;
  }
  // Of the words, the later is drawn over the earlier: it keeps its place,
  // and the earlier takes the first of its places clear of it, of every
  // symbol and of the other curves' lines.
  for (std::size_t i = n; i-- > 0;) {
    if (!placeable[i] || isSymbol(requests[i].role)) continue;
    for (const LabelBox& box : places[i]) {
      if (overLine(i, box)) continue;
      bool free = true;
      for (std::size_t j = 0; j < n && free; ++j)
        if (j != i && placed[j].shown && (j > i || isSymbol(requests[j].role)) && crowdsAt(i, box, j)) free = false;
      if (!free) continue;
      placed[i].box = box;
      placed[i].shown = true;
      break;
    }
  }
  // Whether a box for a label of `curve` stands nearer another curve (one
  // of its points or lines) than its own, by its edges or by its middle: a
  // number there reads as naming that other curve.
  const auto nearerAnother = [&](const std::string& curve, const LabelBox& box) {
    const double inf = std::numeric_limits<double>::infinity();
    const LabelBox middle{box.left + box.width / 2, box.top + box.height / 2, 0, 0};
    for (const LabelBox& b : {box, middle}) {
      double own = inf, other = inf;
      for (std::size_t j = 0; j < n; ++j) {
        if (!placeable[j]) continue;
        double& nearest = requests[j].curve == curve ? own : other;
        nearest = std::min(nearest, distanceToBox(b, requests[j].x, requests[j].y));
      }
      for (const CurveLine& l : lines) {
        double& nearest = l.curve == curve ? own : other;
        nearest = std::min(nearest, lineDistanceToBox(b, l.x1, l.y1, l.x2, l.y2));
      }
      if (other < own) return true;
    }
    return false;
  };
  // A curve left without a label takes back one of its own, the first whose
  // neighbours all belong to curves that keep another label (a symbol
  // never gives way): nearer its own curve than any other and clear of the
  // other curves' lines where it can be, over one only where it cannot.
  // Where every one of its labels stands on a symbol (a target running
  // along the threshold), one may stand a little further beside its point.
  // Only where no place is nearest its own curve does one stand where it can.
  for (std::size_t i = 0; i < n; ++i) {
    if (!placeable[i] || placed[i].shown || keptOf(requests[i].curve) > 0) continue;
    bool restored = false;
    // Passes, strictest first: nearest its own curve and clear of the other
    // curves' lines; nearest over a line; then the same anywhere.
    for (int pass = 0; pass < 4; ++pass)
      for (int round = 0; round <= 1 && !restored; ++round)
        for (std::size_t k = 0; k < n && !restored; ++k) {
          const bool overLines = pass % 2 == 1, anywhere = pass >= 2;
          if (!placeable[k] || requests[k].curve != requests[i].curve) continue;
          if (round == 1 && isSymbol(requests[k].role)) continue;
          double markWidth = 0, markHeight = 0;
          for (std::size_t j = 0; j < n; ++j)
            if (isSymbol(requests[j].role) &&
                std::fabs(requests[j].x - requests[k].x) < 1 && std::fabs(requests[j].y - requests[k].y) < 1) {
              markWidth = std::max(markWidth, requests[j].width);
              markHeight = std::max(markHeight, requests[j].height);
            }
          const std::vector<LabelBox> tries =
              round == 0 ? places[k] : besidePlacesFor(requests[k], area, spacing.gap, markWidth, markHeight);
          for (const LabelBox& box : tries) {
            if (!overLines && overLine(k, box)) continue;
            if (!anywhere && nearerAnother(requests[k].curve, box)) continue;
            std::vector<std::size_t> over;
            for (std::size_t j = 0; j < n; ++j)
              if (j != k && placed[j].shown && crowdsAt(k, box, j)) over.push_back(j);
            bool free = true;
            for (std::size_t j : over) {
              int giving = 0;
              for (std::size_t o : over) giving += requests[o].curve == requests[j].curve;
              free = free && !isSymbol(requests[j].role) && keptOf(requests[j].curve) > giving;
            }
            if (!free) continue;
            for (std::size_t j : over) placed[j].shown = false;
            placed[k].box = box;
            placed[k].shown = true;
            restored = true;
            break;
          }
        }
  }
  return placed;
}

}  // namespace orvalis
