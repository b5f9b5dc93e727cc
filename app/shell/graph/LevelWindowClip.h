// The one rule by which every graph with a frame shows its curves, on the
// screen and on paper alike: each level is shown where it was measured. A
// level inside the frame's level window or on its edge is drawn there (its
// symbol, or the curve's line through it); a level beyond the window gets a
// mark on the edge it lies beyond, at its own x (its own frequency), an
// arrow pointing out, so that it is never read as a value on the frame. The
// lines joining the levels are cut at the edges and get no mark there: a
// crossing is no measured level, and an arrow there would read as a level
// stored at a frequency where none lies. A stretch of a curve wholly beyond
// the window is shown by the marks of its own levels.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace orvalis {

// A straight piece of a curve's line, from (x1, y1) to (x2, y2).
struct SegmentPiece {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A mark on a window's edge: a level lies beyond the edge at `y`, on the
// side of the smaller y (`pastLowY`) or of the larger.
struct BeyondMark {
  double x = 0, y = 0;
  bool pastLowY = false;
};

// The part of one straight segment inside a window lying between y =
// `edgeA` and y = `edgeB` (either order); none when it lies wholly beyond.
std::optional<SegmentPiece> segmentInWindow(double x1, double y1, double x2, double y2, double edgeA, double edgeB);

// Whether y lies in the window (its edges included).
bool insideLevelWindow(double y, double edgeA, double edgeB);

// The mark for a level beyond the window, on the edge it lies beyond.
BeyondMark beyondMarkOf(double x, double y, double edgeA, double edgeB);

// How far apart along x one curve's marks on one edge stand at the least,
// on a graph `graphWidth` units wide: a quarter of an octave on the fitting
// graphs' six octaves. Every grid of levels a person types or reads (the
// audiogram's and the fitting graphs' frequencies, the third-octave bands,
// an input/output curve's inputs) lies further apart, so each of its levels
// keeps its mark; a curve measured at close points (every 100 Hz) beyond the
// window has one mark every so far along its stretch there, where a mark at
// each point would run into one bar.
inline double levelMarkGap(double graphWidth) { return std::fabs(graphWidth) / 24; }

// A curve through a level window between y = `edgeA` and y = `edgeB`, and
// between x = `left` and x = `right` (what lies beyond a side has no place
// on the axis: it is cut off and gets no mark). Marks of this curve on one
// edge closer than `markGap` along x to the last one given there are left
// out (see levelMarkGap).
class LevelsThroughWindow {
 public:
  using LineSink = std::function<void(double x1, double y1, double x2, double y2)>;
  using MarkSink = std::function<void(const BeyondMark&)>;

  LevelsThroughWindow(double edgeA, double edgeB, LineSink line, MarkSink mark, double markGap = 0,
                      double left = -std::numeric_limits<double>::infinity(),
                      double right = std::numeric_limits<double>::infinity());

  // A level measured at (x, y): true when it lies inside the window or on
  // its edge (its symbol goes there); otherwise false, and a level beyond
  // the window's top or bottom is given its mark. A level is on the edge
  // however a scale's arithmetic rounds its y there.
  bool level(double x, double y);
  // The line from one level to the next, cut at the window's edges and
  // sides. A line from a level to itself is a dot.
  void join(double x1, double y1, double x2, double y2);

 private:
  double low_, high_, left_, right_, markGap_, slack_;
  LineSink line_;
  MarkSink mark_;
  bool anyGiven_[2] = {false, false};
  double lastGivenX_[2] = {0, 0};
};

// A box a mark keeps clear of (a symbol's).
struct MarkBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The beyond marks of one graph placed as every graph places them: each
// mark `halfWidth` either side of its x, from `top` to `bottom` (the y's
// its length takes), on the edge `edge` names (any number, one per edge),
// asked for at `x` and standing for a level at `own` (its frequency's x;
// `x` itself when not given: a mark asked for beside a symbol standing in
// for its level gives its level's). Each stays nearer its own x than any
// other mark's of its edge, any of `frequencies` (the x's of the graph's
// other levels) and the axis' ends (`left` and `right`), whatever crowds
// there, by a margin (less than half way to a neighbour): a mark nearer
// another frequency, or half way, reads as that frequency's level. Within
// that, the marks of an
// edge stand `spacing` apart at the least (a little under their width:
// side by side their heads may meet, their stems stand apart and each is
// seen), as near what they asked for as they can, clear of the boxes of
// `taken` (symbols, kept `apart` from them), between `left` and `right`.
// Where a frequency's marks cannot all stand clear there, they cover a box
// before they leave their frequency, and where even their spacing has no
// room they stand closer. Returns each mark's x, in order. Each level
// beyond has a mark of its own, whatever its colour.
struct EdgeMark {
  double x = 0, top = 0, bottom = 0;
  int edge = 0;
  double own = std::numeric_limits<double>::quiet_NaN();
};
std::vector<double> placeBeyondMarks(const std::vector<EdgeMark>& marks, double halfWidth, double spacing,
                                     double apart, const std::vector<MarkBox>& taken, double left, double right,
                                     const std::vector<double>& frequencies = {});

}  // namespace orvalis
