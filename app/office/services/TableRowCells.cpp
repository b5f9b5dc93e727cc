#include "office/services/TableRowCells.h"

#include <algorithm>

#include "shell/report/ReportTextFit.h"

namespace orvalis::office {

namespace {

std::string flattened(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return text;
}

}  // namespace

std::vector<PrintedCell> fitRowCells(print::Printer& p, const std::vector<CellRoom>& rooms, double points,
                                     double smallest) {
  std::vector<PrintedCell> cells;
  for (const CellRoom& room : rooms) {
    PrintedCell cell;
    cell.x = room.x;
    // A cell that is one number (a date, an amount) is set smaller, down to
    // the readable size, before it is broken over two lines.
    const std::string text = flattened(room.text);
    const double least = isOneNumber(text) ? std::min(smallest, kSmallestReadablePoints) : smallest;
    cell.lines = fitToLines(p, text, room.width, points, least);
    cell.points = p.font().size;
    cell.lineHeight = p.textHeight();
    cells.push_back(std::move(cell));
  }
  p.setFontSize(points);
  return cells;
}

double rowDepth(const std::vector<PrintedCell>& cells, double oneLine, double gap) {
  double depth = oneLine;
  for (const PrintedCell& c : cells)
    if (c.lines.size() > 1) depth = std::max(depth, static_cast<double>(c.lines.size()) * c.lineHeight + gap);
  return depth;
}

void keepLinesWithin(std::vector<PrintedCell>& cells, double room) {
  for (PrintedCell& c : cells) {
    const std::size_t fit = static_cast<std::size_t>(std::max(1.0, room / c.lineHeight - 1));
    if (c.lines.size() > fit) {
      c.lines.resize(fit);
      c.lines.back() += "...";
    }
  }
}

void printRowCells(print::Printer& p, const std::vector<PrintedCell>& cells, double top, double rowLine,
                   double points) {
  for (const PrintedCell& c : cells) {
    p.setFontSize(c.points);
    const double first = c.lines.size() == 1 ? top + rowLine - c.lineHeight : top;
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
      p.moveTo(c.x, first + static_cast<double>(k) * c.lineHeight);
      p.printOnLine(c.lines[k]);
    }
  }
  p.setFontSize(points);
}

}  // namespace orvalis::office
