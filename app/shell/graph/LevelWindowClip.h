// A curve as a graph with a level window shows it: the part of its line
// inside the window as it is, and nothing of what lies beyond the window's
// top or bottom but a mark on that edge where the curve leaves or enters it
// (an arrow pointing out), so that a level beyond the window is never read
// as a value on the frame and a curve beyond is never lost without a sign.
// A curve that never enters the window is marked at its ends. Every graph
// and printed graph that holds its levels to a window draws its curves
// through this, each painting the marks in its own units.
#pragma once

#include <functional>
#include <limits>
#include <vector>

namespace orvalis {

// A straight piece of a curve's line, from (x1, y1) to (x2, y2).
struct SegmentPiece {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A mark on a window's edge: the curve goes on beyond the edge at `y`, on the
// side of the smaller y (`pastLowY`) or of the larger.
struct BeyondMark {
  double x = 0, y = 0;
  bool pastLowY = false;
};

// One straight segment of a curve on a picture whose window lies between
// y = `edgeA` and y = `edgeB` (either order): its part inside the window (none
// when it lies wholly beyond) and a mark where it crosses an edge.
struct SegmentInWindow {
  bool hasInside = false;
  SegmentPiece inside;
  std::vector<BeyondMark> marks;
};
SegmentInWindow segmentInWindow(double x1, double y1, double x2, double y2, double edgeA, double edgeB);

// Whether y lies in the window (its edges included).
bool insideLevelWindow(double y, double edgeA, double edgeB);

// The mark for a point beyond the window, on the edge it lies beyond.
BeyondMark beyondMarkOf(double x, double y, double edgeA, double edgeB);

// A curve drawn segment by segment, in order, through a level window and
// between x = `left` and x = `right` (what lies beyond a side has no place on
// the axis and is left out). The segments make one piece up to a break (a
// gap the curve leaves open) or the end; a piece with nothing inside the
// window gets a mark at its first and last point. Marks on one edge closer
// than `markGap` along x to the last one given are left out: a curve running
// along the edge in and out gets one mark, not a row of them.
class CurveThroughWindow {
 public:
  using LineSink = std::function<void(double x1, double y1, double x2, double y2)>;
  using MarkSink = std::function<void(const BeyondMark&)>;

  CurveThroughWindow(double edgeA, double edgeB, LineSink line, MarkSink mark, double markGap = 0,
                     double left = -std::numeric_limits<double>::infinity(),
                     double right = std::numeric_limits<double>::infinity());
  ~CurveThroughWindow();
  CurveThroughWindow(const CurveThroughWindow&) = delete;
  CurveThroughWindow& operator=(const CurveThroughWindow&) = delete;

  void segment(double x1, double y1, double x2, double y2);
  // A point drawn on its own (a dot).
  void point(double x, double y) { segment(x, y, x, y); }
  // The curve leaves a gap here: what follows is a piece of its own.
  void breakPiece();
  void finish();

 private:
  void endPiece();
  void giveMark(const BeyondMark& mark);

  double low_, high_, left_, right_, markGap_;
  LineSink line_;
  MarkSink mark_;
  bool inPiece_ = false, pieceInside_ = false;
  double firstX_ = 0, firstY_ = 0, lastX_ = 0, lastY_ = 0;
  bool anyGiven_[2] = {false, false};
  double lastGivenX_[2] = {0, 0};
};

// A curve whose every level belongs to its own frequency (an audiogram's, the
// hearing levels of the fitting graphs), through a level window. Each level
// is marked where it was measured: one inside the window or on its edge by
// the caller's symbol, one beyond it by a mark on the edge it lies beyond at
// its own x. The lines joining the levels are cut at the edges and get no
// mark there: a crossing is no measured level, and a stretch of the curve
// wholly beyond the window is shown by the marks of its own levels. Every
// graph and printed graph of such curves marks them through this, so that
// the windows and the pages put their marks in the same places.
class LevelsThroughWindow {
 public:
  LevelsThroughWindow(double edgeA, double edgeB, CurveThroughWindow::LineSink line,
                      CurveThroughWindow::MarkSink mark);

  // A level measured at (x, y): true when it lies inside the window or on
  // its edge (its symbol goes there); otherwise its mark is given. A level
  // is on the edge however a scale's arithmetic rounds its y there.
  bool level(double x, double y);
  // The line from one level to the next.
  void join(double x1, double y1, double x2, double y2) { lines_.segment(x1, y1, x2, y2); }
  // No line joins what follows to what went before.
  void breakLine() { lines_.breakPiece(); }

 private:
  double low_, high_, slack_;
  CurveThroughWindow lines_;
  CurveThroughWindow::MarkSink mark_;
};

}  // namespace orvalis
