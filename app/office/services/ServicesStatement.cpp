#include "office/services/ServicesStatement.h"

#include <algorithm>
#include <exception>

#include "office/services/OfficeTableHeader.h"
#include "office/services/TableRowCells.h"
#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/report/ReportRounding.h"

namespace orvalis::office {

namespace {

constexpr double kPageFoot = 1000;

// The rows' cells in 9 pt, each in its column where it fits, else smaller
// down to 7 pt, else on more lines, the row growing to hold them: a date,
// an amount or an explanation cut at a count of characters lost what the
// client is charged for, and a long one ran into the next column.
constexpr double kRowPoints = 9, kSmallestRowPoints = 7;
// A row's text stands 3 units under its top and its dotted rule 15 under
// its text (or just under its deepest cell's last line); the next row
// starts 8 below the rule.
constexpr double kTextDrop = 3, kRuleDrop = 15, kRuleGap = 1.5, kRowAfterRule = 8;
// The table's frame ends here; a row that would pass it starts a new page.
constexpr double kTableFoot = 960;
// A cell's text keeps 2 units off the next column's rule, the explanation
// off the frame's right edge.
constexpr double kColumnWidth = 150, kTextIndent = 3, kTextEndGap = 2, kFrameRight = 990;

std::vector<CellRoom> rowRooms(const StatementRow& row) {
  const std::string* texts[] = {&row.type, &row.date, &row.credit, &row.charge, &row.explanation};
  std::vector<CellRoom> rooms;
  for (int i = 0; i < 5; ++i) {
    const double x = kColumnWidth * i + kTextIndent;
    const double end = i < 4 ? kColumnWidth * (i + 1) : kFrameRight;
    rooms.push_back({x, end - x - kTextEndGap, *texts[i]});
  }
  return rooms;
}

// Rules between the columns, from the body's top to the last row's rule.
void columnRules(print::Printer& p, double top, double bottom) {
  for (int i = 0; i <= 4; ++i) p.line(150.0 * i, top, 150.0 * i, bottom);
}

}  // namespace

bool PrnServices(print::Printer& p, const StatementInput& in) {
  setScreenPointer(kPointerHourglass);
  try {
    p.setScale(0, 0, 1000, 1000);
    auto pageHeader = [&] {
      SetTblHeader(p, kStatementTitle, in.columnTitles, in.client);
      p.setForeColor(print::kBlack);
      p.setFontSize(9);
      p.setFontBold(false);
    };
    pageHeader();
    const print::Colour textColour = p.foreColor();
    double y = p.currentY();
    const double bodyTop = y;
    // Every page carries its own column rules, not only the last one.
    auto nextPage = [&] {
      columnRules(p, bodyTop, roundHalfEven(p.currentY()));
      p.newPage();
      p.setForeColor(textColour);
      pageHeader();
      y = p.currentY();
    };
    for (const StatementRow& row : in.rows) {
      std::vector<PrintedCell> cells = fitRowCells(p, rowRooms(row), kRowPoints, kSmallestRowPoints);
      const double depth = rowDepth(cells, kRuleDrop, kRuleGap);
      // A row of several lines that would pass the table's foot starts the
      // next page; one taller than a whole page keeps the lines that fit and
      // says that it goes on.
      if (y > bodyTop && y + kTextDrop + depth > kTableFoot) nextPage();
      keepLinesWithin(cells, kTableFoot - bodyTop - kTextDrop);
      const double line = y + kTextDrop;
      printRowCells(p, cells, line, p.textHeight(), kRowPoints);
      y = line + std::min(depth, kTableFoot - line);
      p.setDrawStyle(print::LineStyle::Dot);
      p.line(2, y, kFrameRight, y);
      p.setDrawStyle(print::LineStyle::Solid);
      y += kRowAfterRule;
      if (y > kRowBreak) nextPage();
    }
    double c = roundHalfEven(p.currentY());
    columnRules(p, bodyTop, c);

    // The totals box runs from c + 30 over two lines of 11-point type; when
    // it would pass the foot of the page it goes to a page of its own.
    p.setFontSize(11);
    const double lineHeight = p.textHeight();
    if (c + 40 + 2 * lineHeight + 25 > kPageFoot) {
      p.newPage();
      p.setForeColor(textColour);
      pageHeader();
      c = roundHalfEven(p.currentY());
      columnRules(p, bodyTop, c);
    }
    p.setForeColor(textColour);
    p.setCurrentY(c + 40);
    p.setCurrentX(5);
    p.setFontSize(11);
    p.setFontBold(true);
    p.printOnLine("Total Service Charges ($):  ");
    p.setFontBold(false);
    p.print(in.totalCharges);
    const double before = p.currentY();
    const double r = roundHalfEven(before + 8);
    p.line(2, r, 990, r);
    p.moveTo(5, before + 15);
    p.setFontBold(true);
    p.printOnLine("Account Balance ($):          ");
    p.setFontBold(false);
    p.print(in.balance);
    const double b = roundHalfEven(p.currentY() + 10);
    p.box(2, c + 30, 990, b);
    p.endDoc();
    setScreenPointer(kPointerArrow);
    return true;
  } catch (const std::exception& e) {
    // A half-printed statement is abandoned, never left open.
    if (p.jobState() == print::JobState::Open) p.killDoc();
    setScreenPointer(kPointerArrow);
    messageBox(std::string("PrnServices_Error: ") + e.what());
    return false;
  }
}

}  // namespace orvalis::office
