#include "office/services/RecordListPrint.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "office/services/ListColumnWidths.h"
#include "office/services/OfficeTableHeader.h"
#include "office/services/TableRowCells.h"
#include "shell/MessageBox.h"
#include "shell/report/ReportRounding.h"

namespace orvalis::office {

namespace {

constexpr double kFirstRow = 125;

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

std::array<double, 7> columnsAcrossFrame(const std::array<int, 7>& printWidths) {
  std::array<double, 7> across{};
  double total = 0;
  for (int w : printWidths) total += std::max(w, 0);
  if (total <= 0) return across;
  // (from the edges, so that the last column ends on the frame itself)
  double before = 0;
  for (std::size_t i = 0; i < printWidths.size(); ++i) {
    if (printWidths[i] <= 0) continue;
    const double left = kTableRight * before / total;
    before += printWidths[i];
    across[i] = kTableRight * before / total - left;
  }
  return across;
}

namespace {

// A row's cells as they print: each in its column at the list's 9 pt where
// it fits, else smaller, else on more lines (TableRowCells.h).
constexpr double kCellPoints = 9, kSmallestCellPoints = 7;
// A cell's text starts 4 units right of its column's rule and keeps 2 units
// off the next one.
constexpr double kCellIndent = 4, kCellEndGap = 2;
// The separator stands 15 units under a row's top (under a 9 pt line), or
// under the row's last line; the next row starts 10 units below it.
constexpr double kSeparatorDrop = 15, kSeparatorGap = 1.5, kNextRowDrop = 10;
constexpr double kTableBottom = 960;
// (as the header band prints the captions: 10 point bold, down to 7 on two
// lines, 6 units beside them)
constexpr ListTypes kListTypes{kCellPoints, kSmallestCellPoints, kCellIndent, kCellEndGap, 10, 7, 6};

std::vector<PrintedCell> rowCells(print::Printer& p, const std::vector<std::string>& row,
                                  const std::array<double, 7>& widths) {
  std::vector<CellRoom> rooms;
  double edge = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] <= 0) continue;
    rooms.push_back({edge + kCellIndent, widths[i] - kCellIndent - kCellEndGap, i < row.size() ? row[i] : std::string()});
    edge += widths[i];
  }
  return fitRowCells(p, rooms, kCellPoints, kSmallestCellPoints);
}

}  // namespace

std::array<double, 7> listColumnWidths(print::Printer& p, const RecordListInput& in) {
  std::vector<std::string> captions;
  for (const auto& c : in.columns) captions.push_back(c.caption);
  return printedColumnWidths(p, columnsAcrossFrame(getGridColSettings(1000, in.columns)), captions, in.rows,
                             kTableRight, kListTypes);
}

bool PrintList(print::Printer& p, const RecordListInput& in) {
  try {
    p.setScale(0, 0, 1000, 1000);
    const std::string title = "List of " + in.caption;
    std::vector<std::string> captions;
    for (const auto& c : in.columns) captions.push_back(c.caption);
    const std::array<double, 7> widths = listColumnWidths(p, in);
    auto pageFrame = [&] {
      SetTblHeader(p, title, widths, captions, in.caption);
      p.setFontBold(false);
      p.setFontSize(8);
      p.setDrawStyle(print::LineStyle::Dot);
      double edge = 0;
      for (double w : widths) {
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
      double drop = rowDepth(cells, kSeparatorDrop, kSeparatorGap);
      // A row of several lines that would pass the table's foot starts the
      // next page; one taller than a whole page keeps the lines that fit
      // and says that it goes on.
      if (y > kFirstRow && y + drop > kTableBottom) {
        p.newPage();
        pageFrame();
        y = kFirstRow;
      }
      keepLinesWithin(cells, kTableBottom - kFirstRow);
      drop = std::min(drop, kTableBottom - y);
      printRowCells(p, cells, y, p.textHeight(), kCellPoints);
      p.setDrawStyle(print::LineStyle::Dot);
      p.line(2, y + drop, kTableRight, y + drop);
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
