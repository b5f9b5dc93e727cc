/*
 * Appends drawing calls to one list of operations, stamping lines and pictures with the pen and
 * curve then in force. The marker calls build on one another: each records through picture() and
 * then sets flags on the newest operation. The text and level axis queries look back to the last
 * clear, while lines() and pictures() search everything recorded. The two functions at the end
 * wrap a canvas as callbacks for a clipped curve's lines and beyond marks.
 */
#include "shell/graph/GraphCanvas.h"

#include <filesystem>

#include "shell/graph/LevelWindowClip.h"

namespace orvalis {

void RecordingCanvas::clear() {
  GraphOp op;
  op.kind = GraphOp::Kind::Clear;
  ops_.push_back(op);
  // The curve name ends with the picture; pen width and dotted style carry over.
  curve_.clear();
}

void RecordingCanvas::setScale(double left, double top, double right, double bottom) {
  GraphOp op;
  op.kind = GraphOp::Kind::Scale;
  op.x1 = left;
  op.y1 = top;
  op.x2 = right;
  op.y2 = bottom;
  ops_.push_back(op);
}

void RecordingCanvas::line(double x1, double y1, double x2, double y2, GraphColour colour) {
  ops_.push_back(GraphOp{GraphOp::Kind::Line, x1, y1, x2, y2, colour, penWidth_, dotted_, {}});
  ops_.back().curve = curve_;
}

bool RecordingCanvas::picture(const std::string& path, double x, double y) {
  std::error_code ec;
  // The error_code form reports a failed lookup as false instead of throwing. Nothing is recorded
  // then, so the marker calls must check the result before touching ops_.back().
  if (!std::filesystem::exists(path, ec)) return false;
  ops_.push_back(GraphOp{GraphOp::Kind::Picture, x, y, x, y, 0, penWidth_, dotted_, path});
  ops_.back().curve = curve_;
  return true;
}

bool RecordingCanvas::marker(const std::string& path, double x, double y) {
  if (!picture(path, x, y)) return false;
  ops_.back().marker = true;
  ops_.back().centred = true;
  return true;
}

bool RecordingCanvas::standInMarker(const std::string& path, double x, double y) {
  if (!marker(path, x, y)) return false;
  ops_.back().standIn = true;
  return true;
}

bool RecordingCanvas::cornerMarker(const std::string& path, double x, double y) {
  if (!picture(path, x, y)) return false;
  ops_.back().marker = true;
  return true;
}

void RecordingCanvas::text(const std::string& text, double x, double y, GraphColour colour, int fontSize) {
  ops_.push_back(GraphOp{GraphOp::Kind::Text, x, y, x, y, colour, fontSize, false, text});
}

void RecordingCanvas::beyondMark(double x, double y, bool pastLowY, GraphColour colour) {
  GraphOp op{GraphOp::Kind::Beyond, x, y, x, y, colour, 2, false, {}};
  op.curve = curve_;
  op.pastLowY = pastLowY;
  ops_.push_back(op);
}

void RecordingCanvas::levelAxis(double atTop, double atBottom) {
  GraphOp op;
  op.kind = GraphOp::Kind::LevelAxis;
  op.y1 = atTop;
  op.y2 = atBottom;
  ops_.push_back(op);
}

std::optional<std::pair<double, double>> RecordingCanvas::drawnLevelAxis() const {
  std::optional<std::pair<double, double>> axis;
  // A later axis overwrites an earlier one, so the last one drawn is returned.
  for (const GraphOp& op : sinceLastClear())
    if (op.kind == GraphOp::Kind::LevelAxis) axis = std::pair<double, double>(op.y1, op.y2);
  return axis;
}

std::vector<GraphOp> RecordingCanvas::texts() const {
  std::vector<GraphOp> result;
  for (const GraphOp& op : sinceLastClear())
    if (op.kind == GraphOp::Kind::Text) result.push_back(op);
  return result;
}

std::vector<GraphOp> RecordingCanvas::lines(GraphColour colour) const {
  std::vector<GraphOp> result;
  for (const GraphOp& op : ops_)
    if (op.kind == GraphOp::Kind::Line && op.colour == colour) result.push_back(op);
  return result;
}

std::vector<GraphOp> RecordingCanvas::pictures() const {
  std::vector<GraphOp> result;
  for (const GraphOp& op : ops_)
    if (op.kind == GraphOp::Kind::Picture) result.push_back(op);
  return result;
}

std::vector<GraphOp> RecordingCanvas::sinceLastClear() const {
  // With no clear recorded, start stays 0 and the whole list is returned; otherwise the Clear
  // operation itself comes first.
  std::size_t start = 0;
  for (std::size_t i = 0; i < ops_.size(); ++i)
    if (ops_[i].kind == GraphOp::Kind::Clear) start = i;
  return std::vector<GraphOp>(ops_.begin() + static_cast<std::ptrdiff_t>(start), ops_.end());
}

std::function<void(double, double, double, double)> canvasLines(GraphCanvas& canvas, GraphColour colour) {
  // The canvas is held by reference, so it must outlive the returned function; the colour is
  // copied.
  return [&canvas, colour](double x1, double y1, double x2, double y2) { canvas.line(x1, y1, x2, y2, colour); };
}

std::function<void(const BeyondMark&)> canvasBeyondMarks(GraphCanvas& canvas, GraphColour colour) {
  const GraphColour shown = colour == graphRgb(255, 255, 255) ? frameBlack : colour;
  return [&canvas, shown](const BeyondMark& m) { canvas.beyondMark(m.x, m.y, m.pastLowY, shown); };
}

}  // namespace orvalis
