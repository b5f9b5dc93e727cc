#include "shell/graph/LevelWindowClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvalis {

SegmentInWindow segmentInWindow(double x1, double y1, double x2, double y2, double edgeA, double edgeB) {
  const double low = std::min(edgeA, edgeB), high = std::max(edgeA, edgeB);
  SegmentInWindow result;
  auto at = [&](double t) { return std::pair<double, double>(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t); };
  // The stretch [t0, t1] of the line that lies inside the window.
  double t0 = 0, t1 = 1;
  if (y1 == y2) {
    if (y1 < low || y1 > high) return result;
  } else {
    double tLow = (low - y1) / (y2 - y1), tHigh = (high - y1) / (y2 - y1);
    if (tLow > tHigh) std::swap(tLow, tHigh);
    t0 = std::max(0.0, tLow);
    t1 = std::min(1.0, tHigh);
    if (t0 > t1) return result;
  }
  const auto [ax, ay] = at(t0);
  const auto [bx, by] = at(t1);
  const double aY = std::clamp(ay, low, high), bY = std::clamp(by, low, high);
  result.hasInside = true;
  result.inside = {ax, aY, bx, bY};
  // Where the line comes in from beyond an edge or goes out past one.
  if (t0 > 0) result.marks.push_back({ax, aY, y1 < low});
  if (t1 < 1) result.marks.push_back({bx, bY, y2 < low});
  return result;
}

bool insideLevelWindow(double y, double edgeA, double edgeB) {
  return std::min(edgeA, edgeB) <= y && y <= std::max(edgeA, edgeB);
}

BeyondMark beyondMarkOf(double x, double y, double edgeA, double edgeB) {
  const double low = std::min(edgeA, edgeB), high = std::max(edgeA, edgeB);
  return {x, y < low ? low : high, y < low};
}

CurveThroughWindow::CurveThroughWindow(double edgeA, double edgeB, LineSink line, MarkSink mark, double markGap,
                                       double left, double right)
    : low_(std::min(edgeA, edgeB)),
      high_(std::max(edgeA, edgeB)),
      left_(std::min(left, right)),
      right_(std::max(left, right)),
      markGap_(markGap),
      line_(std::move(line)),
      mark_(std::move(mark)) {}

CurveThroughWindow::~CurveThroughWindow() { finish(); }

void CurveThroughWindow::giveMark(const BeyondMark& mark) {
  const int edge = mark.pastLowY ? 0 : 1;
  if (anyGiven_[edge] && std::fabs(mark.x - lastGivenX_[edge]) < markGap_) return;
  if (anyGiven_[edge] && markGap_ <= 0 && mark.x == lastGivenX_[edge]) return;
  anyGiven_[edge] = true;
  lastGivenX_[edge] = mark.x;
  if (mark_) mark_(mark);
}

void CurveThroughWindow::segment(double x1, double y1, double x2, double y2) {
  // What lies beyond the axis' ends is left out.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (x2 < left_ || x1 > right_) {
    endPiece();
    return;
  }
  if (x1 < left_ && x2 > x1) {
    y1 = y1 + (y2 - y1) * (left_ - x1) / (x2 - x1);
    x1 = left_;
  }
  if (x2 > right_ && x2 > x1) {
    y2 = y1 + (y2 - y1) * (right_ - x1) / (x2 - x1);
    x2 = right_;
  }
  const bool startInside = insideLevelWindow(y1, low_, high_);
  if (!inPiece_) {
    inPiece_ = true;
    pieceInside_ = false;
    firstX_ = x1;
    firstY_ = y1;
  } else if (startInside != insideLevelWindow(lastY_, low_, high_)) {
    // The segment starts on the other side of an edge than the one before
    // ended (a drawer that rounds one end of its segments and not the
    // other): the curve leaves or enters the window between them.
    giveMark(beyondMarkOf(x1, startInside ? lastY_ : y1, low_, high_));
  }
  lastX_ = x2;
  lastY_ = y2;
  const SegmentInWindow s = segmentInWindow(x1, y1, x2, y2, low_, high_);
  if (!s.hasInside) return;
  pieceInside_ = true;
  // A line that only touches the window where it comes in or goes out has
  // nothing to draw there but its mark; a point drawn on its own is a dot.
  const bool touchOnly = s.inside.x1 == s.inside.x2 && s.inside.y1 == s.inside.y2 && (x1 != x2 || y1 != y2);
  if (line_ && !touchOnly) line_(s.inside.x1, s.inside.y1, s.inside.x2, s.inside.y2);
  for (const BeyondMark& m : s.marks) giveMark(m);
}

void CurveThroughWindow::endPiece() {
  if (!inPiece_) return;
  inPiece_ = false;
  if (pieceInside_) return;
  // A piece wholly beyond the window shows where it lies by its two ends.
  giveMark(beyondMarkOf(firstX_, firstY_, low_, high_));
  if (lastX_ != firstX_) giveMark(beyondMarkOf(lastX_, lastY_, low_, high_));
}

void CurveThroughWindow::finish() { endPiece(); }

void CurveThroughWindow::breakPiece() { endPiece(); }

LevelsThroughWindow::LevelsThroughWindow(double edgeA, double edgeB, CurveThroughWindow::LineSink line,
                                         CurveThroughWindow::MarkSink mark)
    : low_(std::min(edgeA, edgeB)),
      high_(std::max(edgeA, edgeB)),
      // A millionth of the window: far less than a tenth of a decibel on any
      // scale, far more than a single-precision page position's rounding.
      slack_(1e-6 * (std::max(edgeA, edgeB) - std::min(edgeA, edgeB))),
      lines_(edgeA, edgeB, std::move(line), nullptr),
      mark_(std::move(mark)) {}

bool LevelsThroughWindow::level(double x, double y) {
  if (low_ - slack_ <= y && y <= high_ + slack_) return true;
  if (mark_) mark_(beyondMarkOf(x, y, low_, high_));
  return false;
}

}  // namespace orvalis
