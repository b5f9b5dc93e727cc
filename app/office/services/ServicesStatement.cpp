#include "office/services/ServicesStatement.h"

#include "shell/TextCut.h"

#include <exception>

#include "office/services/OfficeTableHeader.h"
#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/report/ReportRounding.h"

namespace orvalis::office {

namespace {

constexpr double kPageFoot = 1000;

std::string cut(const std::string& text, std::size_t n) { return firstCharacters(text, n); }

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
    for (const StatementRow& row : in.rows) {
      const double line = y + 3;
      const struct {
        double x;
        const std::string& text;
        std::size_t limit;
      } cells[] = {{3, row.type, 25}, {153, row.date, 25}, {303, row.credit, 25}, {453, row.charge, 25},
                   {603, row.explanation, 45}};
      for (const auto& cell : cells) {
        p.moveTo(cell.x, line);
        p.printOnLine(cut(cell.text, cell.limit));
      }
      y = line + 15;
      p.setDrawStyle(print::LineStyle::Dot);
      p.line(2, y, 990, y);
      p.setDrawStyle(print::LineStyle::Solid);
      y += 8;
      if (y > kRowBreak) {
        // Every page carries its own column rules, not only the last one.
        columnRules(p, bodyTop, roundHalfEven(p.currentY()));
        p.newPage();
        p.setForeColor(textColour);
        pageHeader();
        y = p.currentY();
      }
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
