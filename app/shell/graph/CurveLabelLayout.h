// Where the numbers and marks that tell a graph's curves apart stand, on a
// screen and on paper alike. A number hangs from its point (a value's mark
// is centred on it), is moved inside where the graph's edge would cut it
// (kept a little clear of the frame line drawn along that edge), and is left
// out where it would cover or crowd another: two numbers side by side read
// as one ("2" beside "3" reads 23), and one curve's number hung twice
// within a few widths reads as a stutter ("3 3"). Every curve keeps at
// least one, in place of labels of curves that keep another. A label whose
// point lies beyond the graph marks a value the graph does not show and has
// no place.
// A number hung beside its curve takes another side of its point (above,
// left) where its first place would cover another curve's line: a line run
// through a number reads as a stroke of it. Its own curve's line may touch
// it, as a number hung from its point must.
// Every graph and printed graph that labels its curves places them here;
// it knows nothing of pixels or pages, only of one unit both ways.
#pragma once

#include <string>
#include <vector>

namespace orvalis {

struct LabelBox {
  double left = 0, top = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
  // Whether the two boxes come within `gap` of each other (touching counts).
  bool crowds(const LabelBox& other, double gap) const;
};

enum class LabelAnchor {
  Hung,     // the label's top-left corner (plus its hang) on the point
  Centred,  // the label's middle on the point
};

struct CurveLabelRequest {
  std::string curve;  // which curve the label names; one curve's labels share it
  double x = 0, y = 0;            // the point
  double width = 0, height = 0;   // the label's ink
  LabelAnchor anchor = LabelAnchor::Hung;
  // For a hung label: where its ink's top-left stands from the point (a
  // picture's margin round its glyph, or a nudge off the curve's line).
  double hangX = 0, hangY = 0;
  // A mark that is the only sign of its value (a curve drawn by its marks
  // alone): it is never left out, and other labels give way to it. One on
  // the graph's edge for a value beyond it steps aside along the edge where
  // it would cover another such mark.
  bool held = false;
};

// The graph's frame, in the units of the points, with the room a label
// keeps from its edges and how far beyond them a point may lie and still
// count as on the graph (an axis' last frequency may lie just past it).
struct CurveLabelArea {
  double left = 0, top = 0, right = 0, bottom = 0;
  double clear = 0;
  double slackX = 0, slackY = 0;
  // Whether a mark centred on its value may stand across the frame's level
  // edges (top and bottom): a level on the frame has its mark centred on the
  // frame line, as the audiograms mark it, where there is room round the
  // graph (a page). Moved inside, a mark of 140 dB reads as 137. A graph
  // that ends at its frame (a window's picture) keeps it inside, and so
  // does every graph for a held mark (on an edge, mostly the stand-in of a
  // value beyond it).
  bool marksAcrossFrame = false;
};

struct LabelSpacing {
  double gap = 0;           // between any two labels
  double sameCurveGap = 0;  // between two hung labels of one curve
  double lineClear = 0;     // between a hung label and another curve's line
};

// One straight piece of a curve's line, in the units of the points.
struct CurveLine {
  std::string curve;  // as the curve's labels name it
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Whether the line from (x1, y1) to (x2, y2) comes within `clear` of the box.
bool lineMeetsBox(const LabelBox& box, double clear, double x1, double y1, double x2, double y2);

struct PlacedLabel {
  bool shown = false;
  LabelBox box;
};

// One placed label per request, in the order given; a later label is drawn
// over an earlier one, so where two crowd the later keeps its place.
// `lines` are the curves' lines the hung labels keep clear of (other than
// their own).
std::vector<PlacedLabel> placeCurveLabels(const std::vector<CurveLabelRequest>& requests, const CurveLabelArea& area,
                                          const LabelSpacing& spacing, const std::vector<CurveLine>& lines = {});

}  // namespace orvalis
