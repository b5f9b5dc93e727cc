#include "office/services/RecordListPrint.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "office/services/OfficeTableHeader.h"
#include "shell/MessageBox.h"
#include "shell/report/ReportRounding.h"
#include "shell/report/ReportTextFit.h"

namespace orvalis::office {

namespace {

constexpr double kFirstRow = 125;

std::string flattened(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return text;
}

}  // namespace

std::array<int, 7> getGridColSettings(double pageWidth, const std::vector<ListColumn>& columns) {
  std::array<int, 7> widths{};
  try {
    if (columns.size() > widths.size()) throw std::runtime_error("Subscript out of range");
    std::array<double, 7> screen{};
    double total = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const double w = columns[i].visible && columns[i].widthTwips >= 300 ? columns[i].widthTwips : 0;
      screen[i] = w;
      total += w;
    }
    if (total <= 0) throw std::runtime_error("Division by zero");
    for (std::size_t i = 0; i < widths.size(); ++i) {
      const double share = roundHalfEven(screen[i] / total * 100) / 100;
      widths[i] = static_cast<int>(roundHalfEven((pageWidth - 100) * share));
    }
  } catch (const std::exception& e) {
    widths = {};
    messageBox(std::string("getGridColSettings_Error: ") + e.what());
  }
  return widths;
}

namespace {

// A row's cells as they print: each in its column at the list's 9 pt where
// it fits, else smaller, else on more lines. A cell is never cut: a reader
// takes a cut phone number or name for the whole one.
struct PrintedCell {
  double x = 0, points = 9, lineHeight = 0;
  std::vector<std::string> lines;
};

constexpr double kCellPoints = 9, kSmallestCellPoints = 7;
// A cell's text starts 4 units right of its column's rule and keeps 2 units
// off the next one.
constexpr double kCellIndent = 4, kCellEndGap = 2;
// The separator stands 15 units under a row's top (under a 9 pt line), or
// under the row's last line; the next row starts 10 units below it.
constexpr double kSeparatorDrop = 15, kSeparatorGap = 1.5, kNextRowDrop = 10;
constexpr double kTableBottom = 960;

std::vector<PrintedCell> rowCells(print::Printer& p, const std::vector<std::string>& row,
                                  const std::array<int, 7>& widths) {
  std::vector<PrintedCell> cells;
  double edge = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] <= 0) continue;
    PrintedCell cell;
    cell.x = edge + kCellIndent;
    const std::string text = flattened(i < row.size() ? row[i] : std::string());
    cell.lines = fitToLines(p, text, widths[i] - kCellIndent - kCellEndGap, kCellPoints, kSmallestCellPoints);
    cell.points = p.font().size;
    cell.lineHeight = p.textHeight();
    cells.push_back(std::move(cell));
    edge += widths[i];
  }
  p.setFontSize(kCellPoints);
  return cells;
}

// How far below the row's top its separator stands.
double separatorDrop(const std::vector<PrintedCell>& cells) {
  double drop = kSeparatorDrop;
  for (const PrintedCell& c : cells)
    if (c.lines.size() > 1) drop = std::max(drop, static_cast<double>(c.lines.size()) * c.lineHeight + kSeparatorGap);
  return drop;
}

}  // namespace

bool PrintList(print::Printer& p, const RecordListInput& in) {
  try {
    p.setScale(0, 0, 1000, 1000);
    const std::array<int, 7> widths = getGridColSettings(1000, in.columns);
    const std::string title = "List of " + in.caption;
    std::vector<std::string> captions;
    for (const auto& c : in.columns) captions.push_back(c.caption);
    auto pageFrame = [&] {
      SetTblHeader(p, title, widths, captions);
      p.setFontBold(false);
      p.setFontSize(8);
      p.setDrawStyle(print::LineStyle::Dot);
      double edge = 0;
      for (int w : widths) {
        if (w <= 0) continue;
        p.line(edge, kFirstRow, edge, kTableBottom);
        edge += w;
      }
      p.setDrawStyle(print::LineStyle::Solid);
      p.setFontSize(12);
      p.moveTo(0, 965);
      p.print(in.caption);
      p.setFontSize(kCellPoints);
    };
    pageFrame();
    double y = kFirstRow;
    for (const auto& row : in.rows) {
      std::vector<PrintedCell> cells = rowCells(p, row, widths);
      double drop = separatorDrop(cells);
      // A row of several lines that would pass the table's foot starts the
      // next page; one taller than a whole page keeps the lines that fit
      // and says that it goes on.
      if (y > kFirstRow && y + drop > kTableBottom) {
        p.newPage();
        pageFrame();
        y = kFirstRow;
      }
      for (PrintedCell& c : cells) {
        const std::size_t fit = static_cast<std::size_t>(std::max(1.0, (kTableBottom - kFirstRow) / c.lineHeight - 1));
        if (c.lines.size() > fit) {
          c.lines.resize(fit);
          c.lines.back() += "...";
        }
      }
      drop = std::min(drop, kTableBottom - y);
      const double rowLine = p.textHeight();
      for (const PrintedCell& c : cells) {
        p.setFontSize(c.points);
        // A cell set smaller on one line stands on the row's line with the
        // others, not raised above it.
        const double top = c.lines.size() == 1 ? y + rowLine - c.lineHeight : y;
        for (std::size_t k = 0; k < c.lines.size(); ++k) {
          p.moveTo(c.x, top + static_cast<double>(k) * c.lineHeight);
          p.printOnLine(c.lines[k]);
        }
      }
      p.setFontSize(kCellPoints);
      p.setDrawStyle(print::LineStyle::Dot);
      p.line(2, y + drop, 990, y + drop);
      p.setDrawStyle(print::LineStyle::Solid);
      y += drop + kNextRowDrop;
      if (y > kRowBreak) {
        p.newPage();
        pageFrame();
        y = kFirstRow;
      }
    }
    p.endDoc();
    return true;
  } catch (const std::exception& e) {
    // A half-printed list is abandoned, never left open.
    if (p.jobState() == print::JobState::Open) p.killDoc();
    messageBox(std::string("PrintList_Error: ") + e.what());
    return false;
  }
}

}  // namespace orvalis::office
