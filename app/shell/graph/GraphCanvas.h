// What the curve graph draws on: a picture with a user scale, a pen of some
// width and style, straight lines in a colour, small pictures placed at a
// point, and lines of text. The Qt graph widget paints through it, and tests record it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/graph/LevelWindowClip.h"

namespace orvalis {

// Colours are numbers: red + 256 green + 65536 blue.
using GraphColour = std::int32_t;
constexpr GraphColour graphRgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
inline constexpr GraphColour gridGrey = graphRgb(191, 191, 191);
inline constexpr GraphColour frameBlack = graphRgb(0, 0, 0);

class GraphCanvas {
 public:
  virtual ~GraphCanvas() = default;
  virtual void clear() = 0;
  // x runs from `left` at the left edge to `right`; y from `top` at the upper
  // edge to `bottom` at the lower edge.
  virtual void setScale(double left, double top, double right, double bottom) = 0;
  virtual void setPenWidth(int width) = 0;
  virtual void setDotted(bool dotted) = 0;
  virtual void line(double x1, double y1, double x2, double y2, GraphColour colour) = 0;
  // Paints a picture file at its own size with its upper-left corner on
  // (x, y); false when the file cannot be loaded.
  virtual bool picture(const std::string& path, double x, double y) = 0;
  // Paints a curve's marker picture at its own size centred on the point
  // (x, y), so that it reads on the value it marks, placed by the rule of
  // every graph's marks (CurveLabelLayout.h): a measured point's symbol
  // stands there always, whole, across the frame line if its level is on
  // it; a curve's number there is moved in from the picture's edge and left
  // out where it would cover a symbol or a number painted after it. False
  // when the file cannot be loaded. A canvas that keeps no markers of its
  // own paints it as a picture.
  virtual bool marker(const std::string& path, double x, double y) { return picture(path, x, y); }
  // A curve's number placed as a picture is, its upper-left corner on the
  // point, and otherwise treated as `marker` treats a number: kept whole
  // inside the picture's edges, moved beside its point or left out where it
  // would cover another mark. The coupler graphs' numbered pictures hang
  // from their points so.
  virtual bool cornerMarker(const std::string& path, double x, double y) { return picture(path, x, y); }
  // The symbol of a curve drawn by its symbols alone for a level beyond the
  // picture's edge, standing on that edge at (x, y) beside the beyond mark
  // that says so: never left out, it steps aside along the edge where it
  // would cover another symbol, staying nearest its own frequency.
  virtual bool standInMarker(const std::string& path, double x, double y) { return marker(path, x, y); }
  // A sign on the picture's edge at (x, y) that the curve drawn in `colour`
  // goes on beyond that edge, past it on the side of the smaller y
  // (`pastLowY`) or of the larger: a small arrow pointing out, its tip on
  // the edge, the same size whatever the picture's scale, so that a level
  // beyond the window is never read as a value on the frame. A canvas that
  // shows none ignores it.
  virtual void beyondMark(double x, double y, bool pastLowY, GraphColour colour) {}
  // Prints one line of text in a colour and a font size (points) with its
  // upper-left corner on (x, y). A canvas that shows no text ignores it.
  virtual void text(const std::string& text, double x, double y, GraphColour colour, int fontSize) {}
  // The levels the picture's upper and lower edges stand for, as its curves
  // are drawn from now on: the level captions beside the graph read their
  // numbers from it, so that captions and curves never follow two mappings.
  virtual void levelAxis(double atTop, double atBottom) {}
  // The curve the lines and markers drawn from now on belong to (empty: the
  // frame, the grid, anything that is no curve). A curve's number keeps off
  // the other curves' lines, and may touch its own.
  virtual void setCurve(const std::string& curve) {}
  virtual GraphColour foreColour() const = 0;
};

// One drawing operation as recorded.
struct GraphOp {
  enum class Kind { Clear, Scale, Line, Picture, Text, LevelAxis, Beyond };
  Kind kind = Kind::Line;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  GraphColour colour = 0;
  int penWidth = 1;  // for a text: its font size
  bool dotted = false;
  std::string path;  // the picture file, or the text printed
  bool marker = false;   // a curve's marker, placed by the rule of every graph's marks
  bool centred = false;  // a marker centred on (x1, y1), not hung from it
  bool standIn = false;  // a symbol on the edge for a level beyond it
  std::string curve;     // the curve a line or marker belongs to; empty for none
  bool pastLowY = false;  // a beyond mark: the curve lies past the edge of the smaller y
};

// Keeps every operation; pictures count as loaded when the file exists.
class RecordingCanvas : public GraphCanvas {
 public:
  void clear() override;
  void setScale(double left, double top, double right, double bottom) override;
  void setPenWidth(int width) override { penWidth_ = width; }
  void setDotted(bool dotted) override { dotted_ = dotted; }
  void line(double x1, double y1, double x2, double y2, GraphColour colour) override;
  bool picture(const std::string& path, double x, double y) override;
  bool marker(const std::string& path, double x, double y) override;
  bool cornerMarker(const std::string& path, double x, double y) override;
  bool standInMarker(const std::string& path, double x, double y) override;
  void text(const std::string& text, double x, double y, GraphColour colour, int fontSize) override;
  void beyondMark(double x, double y, bool pastLowY, GraphColour colour) override;
  void levelAxis(double atTop, double atBottom) override;
  void setCurve(const std::string& curve) override { curve_ = curve; }
  GraphColour foreColour() const override { return foreColour_; }
  void setForeColour(GraphColour colour) { foreColour_ = colour; }

  const std::vector<GraphOp>& ops() const { return ops_; }
  // The lines drawn in one colour, and the pictures placed.
  std::vector<GraphOp> lines(GraphColour colour) const;
  std::vector<GraphOp> pictures() const;
  // The texts printed since the last clear, in order.
  std::vector<GraphOp> texts() const;
  // Operations since the last clear.
  std::vector<GraphOp> sinceLastClear() const;
  // The level axis drawn since the last clear: the levels at the upper and
  // lower edge; nothing when none was.
  std::optional<std::pair<double, double>> drawnLevelAxis() const;

 private:
  std::vector<GraphOp> ops_;
  int penWidth_ = 1;
  bool dotted_ = false;
  std::string curve_;
  GraphColour foreColour_ = frameBlack;
};

// A curve drawn on a canvas through its level window (LevelWindowClip.h):
// the line drawers and mark painters that put its pieces on the canvas in
// its colour. A curve in the picture's own white (drawn by its markers) has
// its beyond marks in the frame's black.
std::function<void(double, double, double, double)> canvasLines(GraphCanvas& canvas, GraphColour colour);
std::function<void(const BeyondMark&)> canvasBeyondMarks(GraphCanvas& canvas, GraphColour colour);

}  // namespace orvalis
