#include "shell/graph/LevelWindowClip.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace orvalis {

std::optional<SegmentPiece> segmentInWindow(double x1, double y1, double x2, double y2, double edgeA,
                                            double edgeB) {
  const double low = std::min(edgeA, edgeB), high = std::max(edgeA, edgeB);
  // The stretch [t0, t1] of the line that lies inside the window.
  double t0 = 0, t1 = 1;
  if (y1 == y2) {
    if (y1 < low || y1 > high) return std::nullopt;
  } else {
    double tLow = (low - y1) / (y2 - y1), tHigh = (high - y1) / (y2 - y1);
    if (tLow > tHigh) std::swap(tLow, tHigh);
    t0 = std::max(0.0, tLow);
    t1 = std::min(1.0, tHigh);
    if (t0 > t1) return std::nullopt;
  }
  const auto at = [&](double t) { return std::pair<double, double>(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t); };
  const auto [ax, ay] = at(t0);
  const auto [bx, by] = at(t1);
  return SegmentPiece{ax, std::clamp(ay, low, high), bx, std::clamp(by, low, high)};
}

bool insideLevelWindow(double y, double edgeA, double edgeB) {
  return std::min(edgeA, edgeB) <= y && y <= std::max(edgeA, edgeB);
}

BeyondMark beyondMarkOf(double x, double y, double edgeA, double edgeB) {
  const double low = std::min(edgeA, edgeB), high = std::max(edgeA, edgeB);
  return {x, y < low ? low : high, y < low};
}

LevelsThroughWindow::LevelsThroughWindow(double edgeA, double edgeB, LineSink line, MarkSink mark, double markGap,
                                         double left, double right)
    : low_(std::min(edgeA, edgeB)),
      high_(std::max(edgeA, edgeB)),
      left_(std::min(left, right)),
      right_(std::max(left, right)),
      markGap_(markGap),
      // A millionth of the window: far less than a tenth of a decibel on any
      // scale, far more than a single-precision page position's rounding.
      slack_(1e-6 * (std::max(edgeA, edgeB) - std::min(edgeA, edgeB))),
      line_(std::move(line)),
      mark_(std::move(mark)) {}

bool LevelsThroughWindow::level(double x, double y) {
  if (x < left_ || x > right_) return false;
  if (low_ - slack_ <= y && y <= high_ + slack_) return true;
  const BeyondMark mark = beyondMarkOf(x, y, low_, high_);
  const int edge = mark.pastLowY ? 0 : 1;
  if (anyGiven_[edge] && std::fabs(x - lastGivenX_[edge]) < markGap_) return false;
  anyGiven_[edge] = true;
  lastGivenX_[edge] = x;
  if (mark_) mark_(mark);
  return false;
}

void LevelsThroughWindow::join(double x1, double y1, double x2, double y2) {
  if (!line_) return;
  const bool dot = x1 == x2 && y1 == y2;
  // What lies beyond the axis' ends is left out.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (x2 < left_ || x1 > right_) return;
  if (x1 < left_ && x2 > x1) {
    y1 = y1 + (y2 - y1) * (left_ - x1) / (x2 - x1);
    x1 = left_;
  }
  if (x2 > right_ && x2 > x1) {
    y2 = y1 + (y2 - y1) * (right_ - x1) / (x2 - x1);
    x2 = right_;
  }
  // An end a scale's arithmetic puts a hair past an edge is on it, as its
  // level is: a line along the edge is drawn there.
  const auto onEdge = [&](double y) {
    if (low_ - slack_ <= y && y < low_) return low_;
    if (high_ < y && y <= high_ + slack_) return high_;
    return y;
  };
  y1 = onEdge(y1);
  y2 = onEdge(y2);
  const std::optional<SegmentPiece> inside = segmentInWindow(x1, y1, x2, y2, low_, high_);
  if (!inside) return;
  // A line that only touches the window where it comes in or goes out has
  // nothing to draw there; a level joined to itself is a dot.
  if (!dot && inside->x1 == inside->x2 && inside->y1 == inside->y2) return;
  line_(inside->x1, inside->y1, inside->x2, inside->y2);
}

namespace {

// One mark of an edge as its placing sees it.
struct EdgePlace {
  std::size_t index = 0;      // in the marks given
  std::size_t frequency = 0;  // which of the edge's frequencies it stands for
  double wanted = 0;
  std::vector<double> places;  // where it may stand, in order
};

// The marks of one edge (in order along it: by frequency, then by what they
// asked for) placed nearest what they asked for (the least sum of squared
// distances; on a tie, to the right), each on one of its places, a mark
// `apart(i)` right of the one before it at the least, and off the places
// `covers` names where they can: a mark covering one costs more than any
// distance. False when they do not fit.
bool placeInOrder(std::vector<EdgePlace>& edge, const std::function<double(std::size_t)>& apart,
                  const std::function<bool(double)>& covers, double coverCost, std::vector<double>& at) {
  const std::size_t n = edge.size();
  const double inf = std::numeric_limits<double>::infinity();
  // best[i][j]: the least cost of the first i + 1 marks, the last on its
  // place j; from[i][j]: the place of the mark before it then.
  std::vector<std::vector<double>> best(n), costs(n);
  std::vector<std::vector<std::size_t>> from(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<double>& places = edge[i].places;
    best[i].assign(places.size(), inf);
    from[i].assign(places.size(), 0);
    for (double x : places) {
      const double d = x - edge[i].wanted;
      costs[i].push_back(d * d + (covers(x) ? coverCost : 0));
    }
  }
  if (n == 0) return true;
  best[0] = costs[0];
  for (std::size_t i = 1; i < n; ++i) {
    const std::vector<double>& before = edge[i - 1].places;
    const double gap = apart(i);
    double least = inf;
    std::size_t where = 0, k = 0;
    for (std::size_t j = 0; j < edge[i].places.size(); ++j) {
      while (k < before.size() && edge[i].places[j] - before[k] >= gap * (1 - 1e-9)) {
        if (best[i - 1][k] <= least) least = best[i - 1][k], where = k;
        ++k;
      }
      if (least == inf) continue;
      best[i][j] = least + costs[i][j];
      from[i][j] = where;
    }
  }
  std::size_t last = best[n - 1].size();
  for (std::size_t j = 0; j < best[n - 1].size(); ++j)
    if (best[n - 1][j] < inf && (last == best[n - 1].size() || best[n - 1][j] <= best[n - 1][last])) last = j;
  if (last == best[n - 1].size()) return false;
  for (std::size_t i = n; i-- > 0;) {
    at[edge[i].index] = edge[i].places[last];
    if (i > 0) last = from[i][last];
  }
  return true;
}

}  // namespace

std::vector<double> placeBeyondMarks(const std::vector<EdgeMark>& marks, double halfWidth, double spacing,
                                     double apart, const std::vector<MarkBox>& taken, double left, double right,
                                     const std::vector<double>& frequencies) {
  std::vector<double> at(marks.size());
  const auto ownOf = [&](std::size_t i) { return std::isnan(marks[i].own) ? marks[i].x : marks[i].own; };
  const double hair = 1e-9 * std::max(1.0, std::fabs(right - left));
  std::vector<bool> done(marks.size(), false);
  for (std::size_t first = 0; first < marks.size(); ++first) {
    if (done[first]) continue;
    // One edge's marks, and the frequencies they stand for.
    std::vector<std::size_t> onEdge;
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (std::size_t j = first; j < marks.size(); ++j)
      if (!done[j] && marks[j].edge == marks[first].edge) {
        done[j] = true;
        onEdge.push_back(j);
        low = std::min({low, marks[j].top, marks[j].bottom});
        high = std::max({high, marks[j].top, marks[j].bottom});
      }
    std::vector<double> owns;
    for (std::size_t j : onEdge) owns.push_back(ownOf(j));
    std::sort(owns.begin(), owns.end());
    owns.erase(std::unique(owns.begin(), owns.end(), [&](double a, double b) { return b - a <= hair; }), owns.end());
    // The symbols in the marks' band: a mark stands clear of each, or just
    // beside it.
    std::vector<MarkBox> boxes;
    for (const MarkBox& t : taken)
      if (low < t.bottom && t.top < high) boxes.push_back(t);
    const auto covers = [&](double x) {
      for (const MarkBox& t : boxes)
        if (x - halfWidth < t.right + apart - hair && t.left - apart + hair < x + halfWidth) return true;
      return false;
    };
    // Each frequency's stretch: nearer it than any other of the edge's
    // marks, of the graph's levels or of the axis' ends (a mark by 8 kHz's
    // end reads as 8 kHz), by a margin: a mark half way reads as either's.
    std::vector<double> others(owns);
    others.insert(others.end(), frequencies.begin(), frequencies.end());
    struct Stretch {
      double lo, hi;
      std::vector<std::size_t> marks;
      double spacing;
    };
    std::vector<Stretch> stretches;
    for (std::size_t f = 0; f < owns.size(); ++f) {
      double before = -std::numeric_limits<double>::infinity(), after = -before;
      for (double x : others) {
        if (x < owns[f] - hair) before = std::max(before, x);
        if (x > owns[f] + hair) after = std::min(after, x);
      }
      // (an end a spacing or more away; a mark nearer it stands for it)
      if (owns[f] - left >= spacing) before = std::max(before, left);
      if (right - owns[f] >= spacing) after = std::min(after, right);
      constexpr double kReach = 0.45;
      Stretch st{std::isinf(before) ? left : std::max(left, owns[f] - kReach * (owns[f] - before)),
                 std::isinf(after) ? right : std::min(right, owns[f] + kReach * (after - owns[f])),
                 {},
                 spacing};
      if (st.lo > st.hi) st.lo = st.hi = std::clamp(owns[f], left, right);
      for (std::size_t j : onEdge)
        if (std::fabs(ownOf(j) - owns[f]) <= hair) st.marks.push_back(j);
      std::stable_sort(st.marks.begin(), st.marks.end(),
                       [&](std::size_t a, std::size_t b) { return marks[a].x < marks[b].x; });
      // A crowd with no room for its spacing in its stretch stands closer,
      // leaving half a spacing at each end for its neighbours'.
      const double n = static_cast<double>(st.marks.size());
      if (n > 1 && (n - 1) * spacing > st.hi - st.lo) st.spacing = (st.hi - st.lo) / n;
      stretches.push_back(st);
    }
    std::vector<EdgePlace> edge;
    for (std::size_t f = 0; f < stretches.size(); ++f) {
      const Stretch& st = stretches[f];
      // The places worth trying: what each asked for, the crowd's middle,
      // its stretch's ends and the places just beside a symbol, and from
      // each a whole or half number of spacings either way.
      std::vector<double> starts{st.lo, st.hi};
      double sum = 0;
      for (std::size_t j : st.marks) {
        starts.push_back(std::clamp(marks[j].x, st.lo, st.hi));
        sum += std::clamp(marks[j].x, st.lo, st.hi);
      }
      starts.push_back(sum / static_cast<double>(st.marks.size()));
      for (const MarkBox& t : boxes) {
        starts.push_back(t.right + apart + halfWidth);
        starts.push_back(t.left - apart - halfWidth);
      }
      std::vector<double> places;
      const int reach = static_cast<int>(st.marks.size()) + 1;
      for (double a : starts)
        for (int k = -2 * reach; k <= 2 * reach; ++k) {
          const double x = a + st.spacing * k / 2.0;
          if (x >= st.lo - hair && x <= st.hi + hair) places.push_back(std::clamp(x, st.lo, st.hi));
        }
      std::sort(places.begin(), places.end());
      places.erase(std::unique(places.begin(), places.end(), [&](double a, double b) { return b - a <= hair; }),
                   places.end());
      for (std::size_t j : st.marks) edge.push_back({j, f, std::clamp(marks[j].x, st.lo, st.hi), places});
    }
    const double width = std::max(right - left, spacing) + 1;
    const double coverCost = 100 * width * width * static_cast<double>(edge.size());
    // Marks of one frequency their crowd's spacing apart, of two a whole
    // spacing; where the neighbours leave no room for that, their crowds'.
    const auto sameFrequency = [&](std::size_t i) { return edge[i].frequency == edge[i - 1].frequency; };
    const auto full = [&](std::size_t i) {
      return sameFrequency(i) ? stretches[edge[i].frequency].spacing : spacing;
    };
    const auto crowded = [&](std::size_t i) {
      return sameFrequency(i) ? stretches[edge[i].frequency].spacing
                              : std::min(stretches[edge[i].frequency].spacing, stretches[edge[i - 1].frequency].spacing);
    };
    if (!placeInOrder(edge, full, covers, coverCost, at) && !placeInOrder(edge, crowded, covers, coverCost, at))
      placeInOrder(edge, [](std::size_t) { return 0.0; }, covers, coverCost, at);
  }
  return at;
}

}  // namespace orvalis
