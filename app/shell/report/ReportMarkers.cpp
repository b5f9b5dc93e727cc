#include "shell/report/ReportMarkers.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <optional>

#include "shell/graph/CurveLabelLayout.h"

namespace orvalis {

struct ReportGraphLabels::Label {
  std::string path;    // the picture, and which curve the label names
  CurveNumberText number;  // printed in type when it has digits
  double size = 0;     // a picture's height in units, a number's in points
  double x = 0, y = 0;
  ReportGraphArea area;
  LabelAnchor anchor = LabelAnchor::Centred;
  MarkRole role = MarkRole::Word;
};

struct ReportGraphLabels::Arrows {
  ReportGraphArea area;
  std::vector<ReportBeyondMarks::Pending> marks;
  std::vector<MarkBox> taken;
  std::vector<double> frequencies;
};

struct ReportGraphLabels::Line {
  ReportGraphArea area;
  CurveLine line;
  double halfWidth = 0;  // the ink's half width, in units
};

namespace {

// The labels that wait on each printer, innermost last.
std::map<const print::Printer*, ReportGraphLabels*>& waiting() {
  static std::map<const print::Printer*, ReportGraphLabels*> open;
  return open;
}

// The marker's width for a height, kept in the picture's own proportion.
std::optional<double> markerWidth(print::Printer& printer, const std::string& path, double size) {
  if (path.empty()) return std::nullopt;
  const auto extent = printer.pictureExtent(path);
  if (!extent || extent->second <= 0) return std::nullopt;
  return std::min(3 * size, size * extent->first / extent->second);
}

bool sameArea(const ReportGraphArea& a, const ReportGraphArea& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// One graph's labels placed by the shared rule, clear of the other curves'
// lines, and printed.
// What a graph's labels took once printed: the box of each, and where the
// stand-ins (the symbols on the edge for levels beyond it) were asked for.
// The symbols are printed last, over the graph's arrows (printSymbols):
// where a crowd of arrows has no room but over a symbol (a stand-in among
// the arrows of its own frequency), the symbol still reads whole, its
// value's only sign there.
struct PrintedLabels {
  std::vector<MarkBox> boxes;
  std::vector<std::pair<std::pair<double, double>, MarkBox>> standIns;
  std::vector<std::pair<std::string, LabelBox>> symbols;
};

PrintedLabels printPlaced(print::Printer& p, const std::vector<ReportGraphLabels::Label>& labels,
                          const std::vector<ReportGraphLabels::Line>& lines = {}) {
  PrintedLabels printed;
  if (labels.empty()) return printed;
  const ReportGraphArea& a = labels.front().area;
  std::vector<CurveLabelRequest> requests;
  double tallest = 0, widest = 0;
  const print::Font font = p.font();
  for (const ReportGraphLabels::Label& l : labels) {
    CurveLabelRequest r;
    r.curve = l.path;
    r.x = l.x;
    r.y = l.y;
    r.anchor = l.anchor;
    r.role = l.role;
    if (!l.number.digits.empty()) {
      p.setFont(print::Font{font.name, l.size, l.number.bold, false, false});
      r.width = p.textWidth(l.number.digits);
      r.height = p.textHeight(l.number.digits);
      // Hung a little right of its point, so that it does not sit on the
      // curve's line where that rises.
      r.hangX = 0.15 * r.width;
    } else {
      r.width = markerWidth(p, l.path, l.size).value_or(0);
      r.height = l.size;
    }
    tallest = std::max(tallest, r.height);
    widest = std::max(widest, r.width);
    requests.push_back(r);
  }
  p.setFont(font);
  // Clear of the frame line by a fifth of a label, apart from another by a
  // sixth (closer, "2" beside "3" reads 23), and one curve's labels three
  // widths apart (closer, "3 3" reads as a stutter). A point a little past
  // the right edge (8 kHz) is still on the graph.
  // A number keeps a tenth of its height off another curve's ink. A mark
  // on a level on the frame stands centred on the frame line: the page has
  // room round its graphs.
  CurveLabelArea area{a.left, a.top, a.right, a.bottom, 0.2 * tallest, 0.005 * std::abs(a.right - a.left), 0.01,
                      true};
  std::vector<CurveLine> curveLines;
  double halfWidth = 0;
  for (const ReportGraphLabels::Line& l : lines)
    if (sameArea(l.area, a)) {
      curveLines.push_back(l.line);
      halfWidth = std::max(halfWidth, l.halfWidth);
    }
  const std::vector<PlacedLabel> placed = placeCurveLabels(
      requests, area, LabelSpacing{tallest / 6, 3 * widest, halfWidth + tallest / 10}, curveLines);
  const double keepX = p.currentX(), keepY = p.currentY();
  const print::Colour keepColour = p.foreColor();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (!placed[i].shown) continue;
    const ReportGraphLabels::Label& l = labels[i];
    const LabelBox& box = placed[i].box;
    const MarkBox taken{box.left, box.top, box.left + box.width, box.top + box.height};
    if (isSymbol(l.role)) {
      printed.symbols.push_back({l.path, box});
      printed.boxes.push_back(taken);
      if (l.role == MarkRole::StandIn) printed.standIns.push_back({{l.x, l.y}, taken});
      continue;
    }
    try {
      if (!l.number.digits.empty()) {
        p.setFont(print::Font{font.name, l.size, l.number.bold, false, false});
        p.setForeColor(print::kBlack);
        p.moveTo(box.left, box.top);
        p.printOnLine(l.number.digits);
      } else {
        p.paintPicture(l.path, box.left, box.top, box.width, box.height);
      }
      printed.boxes.push_back(taken);
    } catch (const std::exception&) {
      // A label that cannot be printed is left out; the others still print.
    }
  }
  p.setFont(font);
  p.setForeColor(keepColour);
  p.moveTo(keepX, keepY);
  return printed;
}

void printSymbols(print::Printer& p, const PrintedLabels& printed) {
  const double keepX = p.currentX(), keepY = p.currentY();
  for (const auto& [path, box] : printed.symbols) {
    try {
      p.paintPicture(path, box.left, box.top, box.width, box.height);
    } catch (const std::exception&) {
      // A symbol that cannot be printed is left out; the others still print.
    }
  }
  p.moveTo(keepX, keepY);
}

}  // namespace

void addReportLabel(print::Printer& printer, ReportGraphLabels::Label label) {
  auto it = waiting().find(&printer);
  if (it != waiting().end()) {
    it->second->labels_.push_back(std::move(label));
    return;
  }
  printSymbols(printer, printPlaced(printer, {label}));
}

void noteReportCurveLine(print::Printer& printer, const std::string& curve, double x1, double y1, double x2,
                         double y2, const ReportGraphArea& area) {
  auto it = waiting().find(&printer);
  if (it == waiting().end() || curve.empty()) return;
  // The printer's line width is in device pixels whatever the scale; the
  // scale spans about the sheet's height (its margins are small).
  const double pixelsHigh = printer.pageHeight() / 1440.0 * printer.resolution();
  const double unitsPerPixel = pixelsHigh > 0 ? std::abs(printer.scaleHeight()) / pixelsHigh : 0;
  it->second->lines_.push_back({area, CurveLine{curve, x1, y1, x2, y2}, printer.drawWidth() * unitsPerPixel / 2});
}

ReportGraphLabels::ReportGraphLabels(print::Printer& printer) : printer_(printer) {
  auto it = waiting().find(&printer);
  outer_ = it == waiting().end() ? nullptr : it->second;
  waiting()[&printer] = this;
}

ReportGraphLabels::~ReportGraphLabels() {
  try {
    print();
  } catch (const std::exception&) {
  }
  if (outer_) waiting()[&printer_] = outer_;
  else waiting().erase(&printer_);
}

void ReportGraphLabels::print() {
  std::vector<Label> pending;
  pending.swap(labels_);
  std::vector<Line> lines;
  lines.swap(lines_);
  std::vector<Arrows> arrows;
  {
    // (one group a graph: the arrows of all its curves placed together)
    std::vector<Arrows> given;
    given.swap(arrows_);
    for (Arrows& a : given) {
      auto same = std::find_if(arrows.begin(), arrows.end(), [&](const Arrows& b) { return sameArea(a.area, b.area); });
      if (same == arrows.end()) {
        arrows.push_back(std::move(a));
        continue;
      }
      same->marks.insert(same->marks.end(), a.marks.begin(), a.marks.end());
      same->taken.insert(same->taken.end(), a.taken.begin(), a.taken.end());
      same->frequencies.insert(same->frequencies.end(), a.frequencies.begin(), a.frequencies.end());
    }
  }
  // Each graph's box as one: its labels placed, then its arrows beside them.
  std::vector<bool> done(pending.size(), false), arrowsDone(arrows.size(), false);
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (done[i]) continue;
    std::vector<Label> graph;
    for (std::size_t j = i; j < pending.size(); ++j)
      if (!done[j] && sameArea(pending[j].area, pending[i].area)) {
        graph.push_back(pending[j]);
        done[j] = true;
      }
    const PrintedLabels placed = printPlaced(printer_, graph, lines);
    for (std::size_t k = 0; k < arrows.size(); ++k) {
      if (arrowsDone[k] || !sameArea(arrows[k].area, pending[i].area)) continue;
      arrowsDone[k] = true;
      std::vector<MarkBox> taken = arrows[k].taken;
      taken.insert(taken.end(), placed.boxes.begin(), placed.boxes.end());
      std::vector<double> frequencies = arrows[k].frequencies;
      for (const Label& l : graph) frequencies.push_back(l.x);
      // The arrow of a level whose symbol stands in for it on the edge
      // stands by that symbol, wherever it stepped aside.
      std::vector<ReportBeyondMarks::Pending> marks = arrows[k].marks;
      for (ReportBeyondMarks::Pending& m : marks)
        for (const auto& [point, box] : placed.standIns)
          if (std::fabs(point.first - m.mark.x) < 1e-6 && std::fabs(point.second - m.mark.y) < 1e-6)
            m.mark.x = (box.left + box.right) / 2;
      ReportBeyondMarks::printPlaced(printer_, arrows[k].area, marks, taken, frequencies);
    }
    printSymbols(printer_, placed);
  }
  for (std::size_t k = 0; k < arrows.size(); ++k)
    if (!arrowsDone[k])
      ReportBeyondMarks::printPlaced(printer_, arrows[k].area, arrows[k].marks, arrows[k].taken, arrows[k].frequencies);
}

namespace {

// A number in type as high as a picture of `size` units: its points.
double pointsForHeight(print::Printer& p, double size) {
  const print::Font font = p.font();
  p.setFont(print::Font{font.name, 10, false, false, false});
  const double tenPoints = p.textHeight("0");
  p.setFont(font);
  return tenPoints > 0 ? std::clamp(10 * size / tenPoints, 4.0, 12.0) : 7.0;
}

}  // namespace

bool paintReportMarker(print::Printer& printer, const std::string& path, double x, double y, double size,
                       const ReportGraphArea& area, bool standIn) {
  try {
    ReportGraphLabels::Label label{path,          curveNumberOfPicture(path), size, x, y, area, LabelAnchor::Centred,
                                   markRoleOfPicture(path, standIn)};
    if (!label.number.digits.empty()) label.size = pointsForHeight(printer, size);
    else if (!markerWidth(printer, path, size)) return false;
    addReportLabel(printer, std::move(label));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool printReportCurveNumber(print::Printer& printer, const std::string& path, double x, double y, double size,
                            const ReportGraphArea& area) {
  try {
    ReportGraphLabels::Label label{path, curveNumberOfPicture(path), size, x, y, area, LabelAnchor::Hung};
    if (label.number.digits.empty()) return false;
    addReportLabel(printer, std::move(label));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {
// How long a beyond mark stands on paper, and how far its head spreads.
constexpr double kBeyondMarkPoints = 7, kBeyondHeadPoints = 2.5;
constexpr int kBeyondMarkMinimumWidth = 4;  // device pixels

double unitsPerPoint(const print::Printer& p) {
  const double points = p.pageHeight() / 20.0;
  return points > 0 ? std::abs(p.scaleHeight()) / points : 1;
}
}  // namespace

void printBeyondMark(print::Printer& p, const BeyondMark& mark, print::Colour colour, const ReportGraphArea& area) {
  const double unit = unitsPerPoint(p);
  const double length = kBeyondMarkPoints * unit, head = kBeyondHeadPoints * unit;
  // Out of the graph: towards the edge the mark stands on, whichever way
  // the page's y runs.
  const double other = std::fabs(mark.y - area.top) < std::fabs(mark.y - area.bottom) ? area.bottom : area.top;
  const double outward = other < mark.y ? 1 : -1;
  const double x = std::clamp(mark.x, std::min(area.left, area.right) + head, std::max(area.left, area.right) - head);
  const print::LineStyle style = p.drawStyle();
  const int width = p.drawWidth();
  p.setDrawStyle(print::LineStyle::Solid);
  // As heavy as a curve's line, and never a hairline beside a thin dotted one.
  p.setDrawWidth(std::max(width, kBeyondMarkMinimumWidth));
  p.line(x, mark.y - outward * length, x, mark.y, colour);
  p.line(x - head, mark.y - outward * head, x, mark.y, colour);
  p.line(x + head, mark.y - outward * head, x, mark.y, colour);
  p.setDrawWidth(width);
  p.setDrawStyle(style);
}

LevelsThroughWindow printedLevels(print::Printer& p, print::Colour colour, const ReportGraphArea& area,
                                  ReportBeyondMarks& arrows, const std::string& curve, bool sidesCut) {
  const double inf = std::numeric_limits<double>::infinity();
  // A curve in the paper's white (printed by its marks alone) has its
  // arrows in black.
  const print::Colour arrowColour = colour == print::kWhite ? print::kBlack : colour;
  return LevelsThroughWindow(
      area.top, area.bottom,
      [&p, colour, area, curve](double x1, double y1, double x2, double y2) {
        p.line(x1, y1, x2, y2, colour);
        noteReportCurveLine(p, curve, x1, y1, x2, y2, area);
      },
      [&arrows, arrowColour](const BeyondMark& m) { arrows.add(m, arrowColour); }, levelMarkGap(area.right - area.left),
      sidesCut ? area.left : -inf, sidesCut ? area.right : inf);
}

ReportBeyondMarks::ReportBeyondMarks(print::Printer& printer, const ReportGraphArea& area)
    : printer_(printer), area_(area) {}

ReportBeyondMarks::~ReportBeyondMarks() {
  try {
    print();
  } catch (const std::exception&) {
  }
}

void ReportBeyondMarks::add(const BeyondMark& mark, print::Colour colour) {
  marks_.push_back({mark, colour, printer_.drawWidth(), mark.x});
}

void ReportBeyondMarks::keepClearOf(double left, double top, double right, double bottom) {
  taken_.push_back({std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
}

void ReportBeyondMarks::keepClearOfMarker(const std::string& path, double x, double y, double size, bool standIn) {
  const double width = markerWidth(printer_, path, size).value_or(size);
  frequencies_.push_back(x);
  if (markRoleOfPicture(path, standIn) == MarkRole::Symbol) {
    keepClearOf(x - width / 2, y - size / 2, x + width / 2, y + size / 2);
    return;
  }
  // Kept inside the graph as the labels keep it (clear of the frame by a
  // fifth of its height).
  const double clear = 0.2 * size;
  const double left = std::min(area_.left, area_.right) + clear, right = std::max(area_.left, area_.right) - clear;
  const double top = std::min(area_.top, area_.bottom) + clear, bottom = std::max(area_.top, area_.bottom) - clear;
  const double x0 = std::clamp(x - width / 2, left, std::max(left, right - width));
  const double y0 = std::clamp(y - size / 2, top, std::max(top, bottom - size));
  keepClearOf(x0, y0, x0 + width, y0 + size);
}

void ReportBeyondMarks::print() {
  std::vector<Pending> pending;
  pending.swap(marks_);
  if (pending.empty()) return;
  // While labels wait on the printer, the arrows wait with them: they are
  // placed beside the labels where those are placed.
  auto waitingLabels = waiting().find(&printer_);
  if (waitingLabels != waiting().end()) {
    waitingLabels->second->arrows_.push_back({area_, std::move(pending), taken_, frequencies_});
    return;
  }
  printPlaced(printer_, area_, pending, taken_, frequencies_);
}

void ReportBeyondMarks::printPlaced(print::Printer& printer, const ReportGraphArea& area,
                                    const std::vector<Pending>& pending, const std::vector<MarkBox>& taken,
                                    const std::vector<double>& frequencies) {
  const double unit = unitsPerPoint(printer);
  const double length = kBeyondMarkPoints * unit, head = kBeyondHeadPoints * unit, apart = unit;
  const double left = std::min(area.left, area.right) + head, right = std::max(area.left, area.right) - head;
  // Each level beyond has its own arrow, whatever its colour: one beside
  // another (air and masked air share a colour by default) says that two
  // levels lie beyond there, not one.
  std::vector<EdgeMark> marks;
  for (const Pending& m : pending) {
    // An arrow's box: its head's width across, its length in from the edge.
    const double inward = m.mark.y == std::min(area.top, area.bottom) ? 1 : -1;
    marks.push_back({m.mark.x, std::min(m.mark.y, m.mark.y + inward * length),
                     std::max(m.mark.y, m.mark.y + inward * length), m.mark.pastLowY ? 0 : 1, m.own});
  }
  // (side by side, their heads may meet; their stems stand clear)
  const std::vector<double> xs = placeBeyondMarks(marks, head, 2 * head - apart, apart, taken, left, right, frequencies);
  // Each as heavy as its curve's line.
  const int width = printer.drawWidth();
  for (std::size_t i = 0; i < pending.size(); ++i) {
    printer.setDrawWidth(pending[i].width);
    printBeyondMark(printer, BeyondMark{xs[i], pending[i].mark.y, pending[i].mark.pastLowY}, pending[i].colour, area);
  }
  printer.setDrawWidth(width);
}

double paintLegendSymbol(print::Printer& printer, const std::string& path, double x, double y, double size) {
  try {
    const auto width = markerWidth(printer, path, size);
    if (!width) return 0;
    return printer.paintPicture(path, x, y, *width, size) ? *width : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace orvalis
