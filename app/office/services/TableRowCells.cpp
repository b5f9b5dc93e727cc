#include "office/services/TableRowCells.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "shell/report/ReportTextFit.h"

namespace orvalis::office {

namespace {

std::string flattened(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return text;
}

// The pieces of a text that a line may not break: its words, a word
// that is no number also after each hyphen or slash and before an opening
// bracket (where the fitting breaks a word that a line cannot hold); a
// number (a date, an amount) whole.
std::vector<std::string> unbrokenPieces(const std::string& text) {
  // A date with its month's name is one value, blanks and all.
  if (isMonthNameDate(text)) return {text};
  std::vector<std::string> pieces;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (isOneNumber(word)) {
      pieces.push_back(word);
      continue;
    }
    std::string piece;
    for (const char c : word) {
      if (c == '(' && !piece.empty()) pieces.push_back(std::exchange(piece, std::string()));
      piece += c;
      if (c == '-' || c == '/') pieces.push_back(std::exchange(piece, std::string()));
    }
    if (!piece.empty()) pieces.push_back(piece);
  }
  return pieces;
}

// The size a cell is set in at the least: `smallest`, or, where a piece of
// it that no line may break is wider than the cell there, smaller, down to
// the readable size, until each has a line's room.
double leastSize(print::Printer& p, const std::string& text, double width, double smallest) {
  const std::vector<std::string> pieces = unbrokenPieces(text);
  double size = smallest;
  for (; size > kSmallestReadablePoints; size -= 0.5) {
    p.setFontSize(size);
    if (std::all_of(pieces.begin(), pieces.end(),
                    [&](const std::string& piece) { return p.textWidth(piece) <= width; }))
      break;
  }
  return std::max(size, std::min(smallest, kSmallestReadablePoints));
}

}  // namespace

std::vector<PrintedCell> fitRowCells(print::Printer& p, const std::vector<CellRoom>& rooms, double points,
                                     double smallest) {
  std::vector<PrintedCell> cells;
  for (const CellRoom& room : rooms) {
    PrintedCell cell;
    cell.x = room.x;
    // A word or number that a line of the cell at its smallest size cannot
    // hold is set smaller, down to the readable size, before it is broken
    // inside: "09/04/" over "1950" reads as two values, "Internati" over
    // "onal" as no word.
    const std::string text = flattened(room.text);
    cell.lines = fitToLines(p, text, room.width, points, leastSize(p, text, room.width, smallest));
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
