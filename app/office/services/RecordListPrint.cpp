#include "office/services/RecordListPrint.h"

#include <exception>
#include <stdexcept>

#include "decimal/DecimalText.h"
#include "office/services/OfficeTableHeader.h"
#include "shell/MessageBox.h"
#include "shell/report/ReportRounding.h"
#include "shell/TextCut.h"

namespace orvalis::office {

namespace {

constexpr double kFirstRow = 125;
constexpr double kRowPitch = 25;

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
        p.line(edge, kFirstRow, edge, 960);
        edge += w;
      }
      p.setDrawStyle(print::LineStyle::Solid);
      p.setFontSize(12);
      p.moveTo(0, 965);
      p.print(in.caption);
      p.setFontSize(9);
    };
    pageFrame();
    p.setFontSize(8);
    const double kWidth = decimal::readFront(decimal::format(p.textWidth("K"), 'f', 2)).value;
    p.setFontSize(9);
    double y = kFirstRow;
    for (const auto& row : in.rows) {
      double x = 2;
      for (std::size_t i = 0; i < widths.size(); ++i) {
        if (widths[i] <= 0) continue;
        const std::string cell = flattened(i < row.size() ? row[i] : std::string());
        p.moveTo(x + 2, y);
        if (p.textWidth(cell) > widths[i] && kWidth > 0)
          p.printOnLine(firstCharacters(cell, static_cast<std::size_t>(roundHalfEven(widths[i] / kWidth))));
        else
          p.printOnLine(cell);
        x += widths[i];
      }
      p.setDrawStyle(print::LineStyle::Dot);
      p.line(2, y + 15, 990, y + 15);
      p.setDrawStyle(print::LineStyle::Solid);
      y += kRowPitch;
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
