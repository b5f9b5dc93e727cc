#include "shell/graph/LevelWindowClip.h"

#include <algorithm>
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

std::vector<double> spreadAlongEdge(const std::vector<double>& wanted, double spacing, double left, double right) {
  std::vector<std::size_t> order(wanted.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return wanted[a] < wanted[b]; });
  // Runs of marks standing `spacing` apart, each about the mean of what its
  // marks asked for, inside the bounds; a run that would reach into the one
  // before joins it.
  struct Run {
    std::size_t first = 0, count = 0;
    double sum = 0, start = 0;
  };
  const auto place = [&](Run& run) {
    const double span = spacing * static_cast<double>(run.count - 1);
    run.start = run.sum / static_cast<double>(run.count) - span / 2;
    run.start = std::max(left, std::min(run.start, right - span));
  };
  std::vector<Run> runs;
  for (std::size_t k = 0; k < order.size(); ++k) {
    Run run{k, 1, wanted[order[k]], 0};
    place(run);
    while (!runs.empty()) {
      Run& before = runs.back();
      if (before.start + spacing * static_cast<double>(before.count) <= run.start) break;
      before.count += run.count;
      before.sum += run.sum;
      place(before);
      run = before;
      runs.pop_back();
    }
    runs.push_back(run);
  }
  std::vector<double> at(wanted.size());
  for (const Run& run : runs)
    for (std::size_t k = 0; k < run.count; ++k)
      at[order[run.first + k]] = run.start + spacing * static_cast<double>(k);
  return at;
}

std::vector<double> placeBeyondMarks(const std::vector<EdgeMark>& marks, double halfWidth, double spacing,
                                     double apart, const std::vector<MarkBox>& taken, double left, double right) {
  std::vector<double> at(marks.size());
  std::vector<bool> done(marks.size(), false);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (done[i]) continue;
    std::vector<std::size_t> onEdge;
    std::vector<double> wanted;
    for (std::size_t j = i; j < marks.size(); ++j)
      if (!done[j] && marks[j].edge == marks[i].edge) {
        done[j] = true;
        onEdge.push_back(j);
        wanted.push_back(std::max(left, std::min(marks[j].x, right)));
      }
    const std::vector<double> spread = spreadAlongEdge(wanted, spacing, left, right);
    for (std::size_t k = 0; k < onEdge.size(); ++k) at[onEdge[k]] = spread[k];
  }
  // (a place just beside a box or mark is clear of it, whatever the
  // arithmetic rounds there)
  const double hair = 1e-9 * std::max(1.0, std::fabs(right - left));
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const double low = std::min(marks[i].top, marks[i].bottom), high = std::max(marks[i].top, marks[i].bottom);
    std::vector<MarkBox> boxes;
    for (const MarkBox& t : taken)
      if (low < t.bottom && t.top < high) boxes.push_back(t);
    if (boxes.empty()) continue;
    const auto clear = [&](double x) {
      for (const MarkBox& t : boxes)
        if (x - halfWidth < t.right + apart - hair && t.left - apart + hair < x + halfWidth) return false;
      for (std::size_t j = 0; j < marks.size(); ++j)
        if (j != i && marks[j].edge == marks[i].edge && std::fabs(at[j] - x) < spacing - hair) return false;
      return true;
    };
    if (clear(at[i])) continue;
    std::vector<double> candidates;
    for (const MarkBox& t : boxes) {
      candidates.push_back(t.right + apart + halfWidth);
      candidates.push_back(t.left - apart - halfWidth);
    }
    for (std::size_t j = 0; j < marks.size(); ++j)
      if (j != i && marks[j].edge == marks[i].edge) {
        candidates.push_back(at[j] + spacing);
        candidates.push_back(at[j] - spacing);
      }
    std::optional<double> best;
    for (double x : candidates) {
      if (x < left || x > right || !clear(x)) continue;
      const double d = std::fabs(x - at[i]), bestD = best ? std::fabs(*best - at[i]) : 0;
      if (!best || d < bestD || (d == bestD && x > *best)) best = x;
    }
    if (best) at[i] = *best;
  }
  return at;
}

}  // namespace orvalis
