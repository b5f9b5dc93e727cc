// Where the marks on a graph stand, on a screen and on paper alike. Two
// kinds of mark share a graph: a measured point's symbol (a threshold's
// circle or cross, a limit's bracket) and words (a curve's number). A
// symbol marks its value: it stands centred on its point, whole, always,
// whatever it covers; nothing moves it and nothing leaves it out. Only
// words give way. A number hangs from its point (a number centred on it has
// that one place), is moved inside where the graph's edge would cut it
// (kept a little clear of the frame line drawn along that edge), and is
// left out where it would cover or crowd a symbol or another number: two
// numbers side by side read as one ("2" beside "3" reads 23), and one
// curve's number hung twice within a few widths reads as a stutter ("3 3").
// Every curve keeps at least one, in place of labels of curves that keep
// another. A label whose point lies beyond the graph marks a value the
// graph does not show and has no place.
// A number hung beside its curve takes another side of its point (above,
// left) where its first place would cover another curve's line: a line run
// through a number reads as a stroke of it. Its own curve's line may touch
// it, as a number hung from its point must.
// Every graph and printed graph that marks its curves places them here;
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

// What a mark is (see above). A stand-in is the symbol of a curve drawn by
// its symbols alone (a threshold in SPL) for a level beyond the graph: it
// stands on the edge the level lies beyond, inside the frame, beside the
// arrow that says so, the only sign there of which curve goes on beyond.
// It is never left out, and where it would cover another symbol or
// stand-in it steps aside along the edge, never so far that it stands
// nearer another point's x (another frequency) than its own.
enum class MarkRole { Word, Symbol, StandIn };

// Whether a mark of that role is never left out and words give way to it.
inline bool isSymbol(MarkRole role) { return role != MarkRole::Word; }

struct CurveLabelRequest {
  std::string curve;  // which curve the label names; one curve's labels share it
  double x = 0, y = 0;            // the point
  double width = 0, height = 0;   // the label's ink
  LabelAnchor anchor = LabelAnchor::Hung;
  // For a hung label: where its ink's top-left stands from the point (a
  // picture's margin round its glyph, or a nudge off the curve's line).
  double hangX = 0, hangY = 0;
  MarkRole role = MarkRole::Word;
};

// The graph's frame, in the units of the points, with the room a label
// keeps from its edges and how far beyond them a point may lie and still
// count as on the graph (an axis' last frequency may lie just past it).
struct CurveLabelArea {
  double left = 0, top = 0, right = 0, bottom = 0;
  double clear = 0;
  double slackX = 0, slackY = 0;
  // Whether a number centred on its value may stand across the frame's level
  // edges (top and bottom), where there is room round the graph (a page), as
  // a symbol there always does. A graph that ends at its frame (a window's
  // picture) keeps a number inside.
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
