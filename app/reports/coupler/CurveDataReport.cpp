#include "reports/coupler/CurveDataReport.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "reports/coupler/IOCurveDataReport.h"
#include "coupler/CouplerTestState.h"
#include "reports/coupler/ReportJob.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/TextCut.h"
#include "shell/report/ReportHeader.h"
#include "shell/report/ReportTextFit.h"

namespace orvalis::reports {
namespace {

constexpr double kFrameRight = 990;
constexpr double kFrameBottom = 960;
constexpr double kBandCloseBottom = 940;
constexpr double kFootY = 970;
// A curve's two columns are 200 units wide; its heading texts start 5 in.
constexpr double kColumnTextWidth = 192;

void textAt(print::Printer& p, double x, double y, const std::string& text) {
  p.moveTo(x, y);
  p.printOnLine(text);
}

// Errors inside the heading are passed over step by step.
void tryStep(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

struct CurveDataRun {
  print::Printer& p;
  CouplerReportView& view;
  CurveDataKind kind;
  // Blank for a test of no client: the box still prints, as on the test
  // data page, so that every page after the first says its number.
  ReportClientBlock client;

  bool slotPrinted(int k) const {
    if (k < 0 || k >= kind.slotCount || k >= static_cast<int>(view.slotBoxes.size())) return false;
    const CurveCheckBox* box = view.slotBoxes[static_cast<std::size_t>(k)];
    return box->ticked && box->caption != kEmptySlotCaption;
  }

  // The page header and the three heading lines of the band from column s;
  // returns the y the table starts at.
  double heading(int s) {
    GridModel& g4 = view.data->grid4;
    GridModel& g1 = view.data->grid1;
    const int cols = g4.cols();
    tryStep([&] { SetGenericOFFICEGraphHeader1(p, " - CURVE DATA - ", view.data->caption, client); });
    tryStep([&] {
      p.setForeColor(print::kBlack);
      p.setFont(print::Font{p.font().name, 8, true, false, false});
      p.setCurrentY(90);
    });
    // Each curve's caption and sub-heading ("Tone: 1. SSPL90 Src:90 dB")
    // whole, in a smaller type and then on more lines where it would run
    // into the next curve's column (cut at 25 characters a caption lost
    // its level, "1. OSPL90.Tone. SPL 90"); the rows under them move down
    // as far as the tallest column needs.
    struct Column {
      double x = 0;
      std::string caption, sub;
    };
    std::vector<Column> columns;
    for (int c = s; c <= cols - 2; c += 2) {
      const int k = c / 2;
      if (!slotPrinted(k)) continue;
      tryStep([&] {
        columns.push_back({(c - s) * 100.0, view.slotBoxes[static_cast<std::size_t>(k)]->caption,
                           g1.textMatrix(g1.fixedRows() + k, g1.fixedCols()) + ": " + g4.textMatrix(0, c + 1)});
      });
    }
    // (the heading's lines stand 10 units apart, as its three rows do, or a
    // line of their type apart where the family's lines are taller: on
    // Letter, 10 units are less than 8 points)
    const auto printed = [&](double x, double y, const std::string& text, double points, double smallest,
                             bool bold) {
      double below = y + 10;
      tryStep([&] {
        p.setFont(print::Font{p.font().name, points, bold, false, false});
        const std::vector<std::string> fitted = fitToLines(p, text, kColumnTextWidth, points, smallest);
        const double line = std::max(10.0, p.textHeight());
        for (std::size_t i = 0; i < fitted.size(); ++i) textAt(p, 5 + x, y + line * static_cast<double>(i), fitted[i]);
        below = y + line * static_cast<double>(std::max<std::size_t>(1, fitted.size()));
      });
      return below;
    };
    double subY = 100;
    for (const Column& column : columns) subY = std::max(subY, printed(column.x, 90, column.caption, 8, 6, true));
    double unitsY = subY + 10;
    for (const Column& column : columns) unitsY = std::max(unitsY, printed(column.x, subY, column.sub, 7, kSmallestReadablePoints, false));
    for (const Column& column : columns)
      tryStep([&] {
        p.setFont(print::Font{p.font().name, 8, true, true, false});
        textAt(p, 2 + column.x, unitsY, "Freq.(Hz)");
        textAt(p, 102 + column.x, unitsY, " (dB)");
      });
    const double bottom = unitsY + 15;
    // The heading's frame stands a little above its first line: a family
    // whose capitals reach the top of their line (DejaVu) set them on it.
    const double top = 88;
    tryStep([&] {
      p.setFontItalic(false);
      p.setDrawStyle(print::LineStyle::Solid);
      p.setDrawWidth(1);
      p.box(0, top, kFrameRight, bottom);
      for (int c = g4.fixedCols(); c <= cols - 2; c += 2) p.line(100.0 * c, top, 100.0 * c, bottom);
    });
    p.moveTo(p.currentX(), bottom + 5);
    p.setFontBold(false);
    p.setFontSize(8);
    return bottom + 5;
  }

  void frame(double top, int s, int e, bool dotted, double bottom) {
    for (int c = s; c <= e; c += 2) {
      const double x = (c - s) * 100.0;
      p.setDrawStyle(print::LineStyle::Solid);
      p.setDrawWidth(2);
      p.line(x, top, x, bottom);
      if (dotted) {
        p.setDrawWidth(1);
        p.setDrawStyle(print::LineStyle::Dot);
        p.line(x + 100, top, x + 100, bottom);
      }
    }
    p.setDrawStyle(print::LineStyle::Solid);
    p.setDrawWidth(1);
  }

  void foot() {
    p.setFontSize(10);
    textAt(p, 0, kFootY, kind.title);
  }
};

std::string nowText(bool date) {
  const LocalDateTime now = programClock().now();
  return date ? generalDateText(now) : generalTimeText(now);
}

// What the I/O table says the test's one curve was measured at: the
// frequency its window names over the curve ("at 2000 Hz.", hidden where
// the window hides it); the ANSI S3.42-1992 window names none, its curve
// being a high-frequency average. The ANSI S3.22-1996 pairs name their own.
std::optional<std::string> ioMeasuredAt(const CouplerReportView& view) {
  if (view.testState == testStateAnsi96) return std::nullopt;
  if (view.testState == testStateAnsi92 || !view.shown("Label2(8)")) return std::string();
  const auto frequency = frequencyNamedIn(view.label(8));
  if (frequency) return std::to_string(*frequency);
  return std::nullopt;
}

}  // namespace

CurveDataKind curveDataKindOf(std::int32_t testState) {
  switch (testState) {
    case 2: case 3: return {"CURVE DATA: RESPONSE CURVES", 12};
    case 10: case 14: return {"CURVE DATA: REAL EAR CURVES", 12};
    case 4: return {"CURVE DATA: ANSI87 TEST CURVES", 2};
    case 5: return {"CURVE DATA: ANSI92 TEST CURVES", 5};
    case 6: return {"CURVE DATA: ANSI96 TEST CURVES", 3};
    case 7: return {"CURVE DATA: IEC CURVES", 3};
    case 8: return {"CURVE DATA: JIS CURVES", 3};
    case 13: return {"CURVE DATA: CIC TEST CURVES", 2};
    default: return {"CURVE DATA: TEST CURVES", 2};
  }
}

bool printCurveDataOn(print::Printer& p, CouplerReportView& view, bool ioCurveData) {
  HourglassScope busy;
  try {
    CurveDataRun run{p, view, curveDataKindOf(view.testState), {}};
    // The header names the client the open test belongs to.
    if (const auto owner = readTestOwner(view.clientCode, view.aidCode))
      run.client = ReportClientBlock{owner->clientNo,
                                     owner->firstName.value_or("") + " " + owner->lastName.value_or(""),
                                     owner->birthDate.value_or("")};
    int checked = 0;
    for (int k = 0; k < run.kind.slotCount && k < static_cast<int>(view.slotBoxes.size()); ++k)
      if (view.slotBoxes[static_cast<std::size_t>(k)]->ticked) ++checked;
    const std::string dateText = nowText(true);
    const std::string timeText = nowText(false);
    p.setScale(0, 0, 1000, 1000);
    const int pageWidth = static_cast<int>(p.scaleWidth());
    int pages = 0;
    int printed = 0;

    if (checked > 0) {
      GridModel& g4 = view.data->grid4;
      const int cols = g4.cols();
      int s = g4.fixedCols();
      int e = std::min(cols - 2, s + 8);
      do {
        if (pages > 0) p.newPage();
        ++pages;
        double top = run.heading(s);
        double y = top + 3;
        p.setDrawStyle(print::LineStyle::Solid);
        p.setDrawWidth(2);
        p.box(0, top, kFrameRight, kFrameBottom);
        run.frame(top, s, e, true, kFrameBottom);
        run.foot();
        for (int r = g4.fixedRows(); r < g4.rows(); ++r) {
          p.moveTo(p.currentX(), y);
          bool rowHasData = false;
          p.setFont(print::Font{p.font().name, 10, false, false, false});
          p.setForeColor(print::kBlack);
          for (int c = s; c <= e; c += 2) {
            const int k = c / 2;
            if (!run.slotPrinted(k)) continue;
            if (r == g4.fixedRows()) ++printed;
            const double x = 2 + (c - s) * 100.0;
            const std::string frequency = g4.textMatrix(r, c).substr(0, 23);
            textAt(p, x + 10, y + 2, frequency);
            if (!frequency.empty()) rowHasData = true;
            textAt(p, x + 110, y + 2, g4.textMatrix(r, c + 1).substr(0, 23));
          }
          // The row's dotted rule runs under its values, clear of their
          // letters (at this platform's fonts a 10-point value reaches 15
          // units below its top).
          p.setDrawWidth(1);
          p.setDrawStyle(print::LineStyle::Dot);
          const double rule = std::min(y + 19.0, y + 2 + p.textHeight("0") + 1);
          p.line(2, rule, kFrameRight, rule);
          p.setDrawStyle(print::LineStyle::Solid);
          if (rowHasData) y += 20;
          if (y > 940) {
            p.newPage();
            top = run.heading(s);
            y = top + 3;
            p.setDrawWidth(2);
            p.box(0, top, kFrameRight, kFrameBottom);
            run.frame(top, s, e, false, kFrameBottom);
          }
          run.foot();
        }
        run.frame(top, s, e, true, kBandCloseBottom);
        s = e + 2;
        e = std::min(cols - 2, s + 8);
      } while (cols - 2 >= s && printed < checked);
    }

    // The input/output table on pages of its own, under the report's page
    // header; none where the grid holds no point (a blank sheet came out).
    if (view.testState != 2 && view.testState != 3 && ioCurveData && IOGridHasData(*view.data)) {
      // The first page of a job needs no page break before it.
      if (pages > 0) p.newPage();
      ++pages;
      PrintIOCurveData(p, pageWidth, dateText, timeText, *view.data, view.testState, ioMeasuredAt(view), [&] {
        tryStep([&] { SetGenericOFFICEGraphHeader1(p, " - CURVE DATA - ", view.data->caption, run.client); });
      });
    }
    return pages > 0;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox("PrintCurveData_Error: (printing curve data) " + std::to_string(errorNumberOf(e)) + ". " +
               errorDescriptionOf(e));
    throw;
  }
}

void PrintCurveData(CouplerReportView& view, bool ioCurveData) {
  std::unique_ptr<print::Printer> printer;
  try {
    printer = reportPrinterFactory()("Curve Data");
  } catch (const std::exception& e) {
    messageBox("PrintCurveData_Error: (printing curve data) " + std::to_string(errorNumberOf(e)) + ". " +
               errorDescriptionOf(e));
    return;
  }
  try {
    if (printCurveDataOn(*printer, view, ioCurveData))
      sendReportJob(*printer);
    else
      printer->killDoc();
  } catch (const std::exception&) {
    // Already told; nothing half-printed goes out.
    try {
      printer->killDoc();
    } catch (const std::exception&) {
    }
  }
}

}  // namespace orvalis::reports
