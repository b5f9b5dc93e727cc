#include "reports/coupler/IOCurveDataReport.h"

#include "shell/ErrorNumberText.h"
#include "shell/report/ReportTextFit.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <vector>

#include "coupler/CouplerTestState.h"
#include "reports/coupler/ReportJob.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"

namespace orvalis::reports {
namespace {

std::string cut(const std::string& text, std::size_t length) { return text.substr(0, length); }

void textAt(print::Printer& p, double x, double y, const std::string& text) {
  p.moveTo(x, y);
  p.printOnLine(text);
}

// A heading between two rules: at its place when it clears both, else
// centred between them, so that no rule runs through its letters at this
// platform's font.
void textInBand(print::Printer& p, double x, double y, double ruleAbove, double ruleBelow, const std::string& text) {
  const double height = p.textHeight(text);
  if (y <= ruleAbove + 1 || y + height >= ruleBelow - 1) y = ruleAbove + (ruleBelow - ruleAbove - height) / 2;
  textAt(p, x, y, text);
}

// Where a table page's rows begin, and how low a row may start.
constexpr double kFirstRowY = 146;
constexpr double kRowStep = 16;
constexpr double kLastRowY = 975;
// How far a page header (the report's, with its client box) reaches down.
constexpr double kUnderPageHeader = 80;

}  // namespace

bool IOGridHasData(TestDataWindowModel& data) {
  // Read cell by cell, never through the current cell: the check runs while
  // printing, and leaves the person's cell where it was.
  const GridModel& g = data.grid3;
  try {
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
      for (int c = g.fixedCols(); c <= g.cols() - 2; c += 2) {
        if (g.textMatrix(r, c).empty()) continue;
        const std::string& output = g.textMatrix(r, c + 1);
        if (output.empty()) continue;
        const auto value = parseNumber(output);
        if (!value) return false;  // a cell that is not a number ends the check
        if (*value != 0) return true;
      }
    }
  } catch (const std::exception&) {
    return false;
  }
  return false;
}

std::string ioFrequencyLabel(int frequencyIndex) {
  static const char* const kLabels[] = {" 2000 ", " 250 ", " 500 ", " 1000 ", " 2000 ", " 4000 "};
  if (frequencyIndex < 0 || frequencyIndex > 5) return {};
  return kLabels[frequencyIndex];
}

std::optional<int> frequencyNamedIn(const std::string& caption) {
  std::size_t at = caption.find_first_of("0123456789");
  if (at == std::string::npos) return std::nullopt;
  int value = 0;
  for (; at < caption.size() && caption[at] >= '0' && caption[at] <= '9' && value < 100000; ++at)
    value = 10 * value + (caption[at] - '0');
  return value > 0 ? std::optional<int>(value) : std::nullopt;
}

void PrintIOCurveData(print::Printer& p, int pageWidth, const std::string& dateText, const std::string& timeText,
                      TestDataWindowModel& data, int testState, std::optional<std::string> measuredAt,
                      const std::function<void()>& pageHeader) {
  GridModel& g = data.grid3;
  try {
    const int firstPair = g.fixedCols() + (testState == testStateAnsi96 ? 2 : 0);
    std::vector<int> pairs;
    for (int c = firstPair; c <= g.cols() - 2; c += 2) pairs.push_back(c);
    const double right = p.scaleWidth() - 5;
    // Under a page header the table's own heading and rows stand lower by
    // the header's depth.
    const double top = pageHeader ? kUnderPageHeader : 0;

    auto heading = [&] {
      if (pageHeader) pageHeader();
      // The title stands centred, left of the date and time at x 900: a
      // long test caption moves it left and, where it would still reach
      // them, makes it smaller, then goes on a second line, rather than
      // print over them.
      constexpr double kDateLeft = 900, kClear = 10;
      p.setFont(print::Font{p.font().name, 14, true, false, false});
      const std::vector<std::string> title =
          fitToLines(p, " I/O CURVE DATA OUTPUT - " + data.caption, kDateLeft - kClear - 5, 14, 8);
      p.setForeColor(print::rgb(0, 128, 0));
      // (the lines stand over the first rule at y 70)
      p.setCurrentY(top + std::min(40.0, 68 - p.textHeight() * static_cast<double>(title.size())));
      for (const std::string& line : title) {
        const double width = std::round(p.textWidth(line));
        p.setCurrentX(std::max(5.0, std::min(pageWidth / 2.0 - width / 2.0, kDateLeft - kClear - width)));
        p.print(line);
      }
      p.setFont(print::Font{p.font().name, 8, false, false, false});
      p.setForeColor(print::kBlack);
      textAt(p, 900, top + 30, dateText);
      p.line(900, top + 40, 900 + p.textWidth(dateText), top + 40);
      textAt(p, 900, top + 50, timeText);
      p.setDrawWidth(1);
      p.setDrawStyle(print::LineStyle::Solid);
      p.line(5, top + 70, right, top + 70);
      p.line(5, top + 73, right, top + 73);
      p.setFontSize(7);
      p.setFontBold(true);
      for (std::size_t i = 0; i < pairs.size(); ++i)
        textInBand(p, 2 + 166.0 * i, top + 83, top + 73, top + 93, cut(g.textMatrix(0, pairs[i]), 20));
      p.line(5, top + 93, right, top + 93);
      p.setFontBold(false);
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        // A pair past the six frequencies the grid knows gets no label. A
        // test with one curve names what its window names, or nothing.
        const bool named = pairs.size() == 1 && measuredAt;
        if (named && measuredAt->empty()) continue;
        const std::string label = named ? " " + *measuredAt + " " : ioFrequencyLabel(pairs[i] / 2);
        textInBand(p, 2 + 166.0 * i, top + 103, top + 93, top + 113, cut("measured At:" + label + "Hz.", 21));
      }
      p.line(5, top + 113, right, top + 113);
      p.setFontItalic(true);
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        textInBand(p, 2 + 166.0 * i, top + 123, top + 113, top + 133, "Input (dB)");
        textInBand(p, 85 + 166.0 * i, top + 123, top + 113, top + 133, "Output (dB)");
      }
      p.setFontItalic(false);
      p.line(5, top + 133, right, top + 133);
      p.line(5, top + 136, right, top + 136);
      p.setFontSize(8);
    };

    heading();
    const int lastRow = testState == testStateIec ? std::min(9, g.rows() - 1) : g.rows() - 1;
    double y = top + kFirstRowY;
    for (int r = g.fixedRows(); r <= lastRow; ++r) {
      if (y > kLastRowY) {
        // The table goes on over the page instead of losing its lower rows.
        p.newPage();
        heading();
        y = top + kFirstRowY;
      }
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        textAt(p, 2 + 166.0 * i, y, cut(g.textMatrix(r, pairs[i]), 20));
        textAt(p, 85 + 166.0 * i, y, cut(g.textMatrix(r, pairs[i] + 1), 10));
      }
      y += kRowStep;
    }
  } catch (const std::exception& e) {
    messageBox(followedByNumber("PrintIOCurveData_Error: " + errorDescriptionOf(e), errorNumberOf(e)));
  }
}

}  // namespace orvalis::reports
