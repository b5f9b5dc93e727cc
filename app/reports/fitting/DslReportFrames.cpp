// The two graph frames of the DSL report's graph page: the DSL graph (450 by
// 400 units) and the audiometric graph (200 by 200) beside it, with their
// grids, axes, ticks, labels and titles. The curves come afterwards.
#include "fitting/DslEnvironment.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "reports/fitting/DslReport.h"
#include "reports/fitting/FittingReportCommon.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis::reports {

namespace {

void textAt(print::Printer& p, double x, double y, const std::string& text) {
  p.moveTo(x, y);
  p.printOnLine(text);
}

void font(print::Printer& p, double points, bool bold) {
  p.setFontSize(points);
  p.setFontBold(bold);
}

}  // namespace

void PrintDSLGraphFrames(print::Printer& p, std::int32_t ear) {
  const DSLEarData& r = fittingState().earRecord(ear);
  const bool coupler = r.DSLMidLInput == 2;
  const bool gain = r.DSLMidLData == 2;
  std::string axisTitle;
  if (coupler) {
    axisTitle = gain ? "Gain (Coupler)" : "SPL dB (Coupler)";
  } else if (gain) {
    axisTitle = "Gain (RE)";
  } else {
    axisTitle = ear == 1 ? "SPL dB (RE)" : "SPL (dB) (RE)";
  }
  const int b = gain ? dslEnvironment().DSLGainReduce : 0;
  const int v = fittingWindowModel().vsbGraph2.Value;

  DslReportPage& page = dslReportPage();
  page.dslLevelSpan = 80;
  page.dslLevelBase = 0;
  const float y0 = static_cast<float>(p.currentY());
  const float w = page.pageWidth;
  page.dslGraphBox = {w / 25, w / 25 + 450, y0 + 40, y0 + 40 + 400};
  page.audioGraphBox = {w / 25 + 473, w / 25 + 673, y0 + 40, y0 + 40 + 200};
  const ReportGraphBox& d = page.dslGraphBox;
  const ReportGraphBox& a = page.audioGraphBox;

  PrintDSLCurveLines(p, d.left, d.right, d.top, d.bottom);
  PrintAudioCurveLines(p, a.left, a.right, a.top, a.bottom);

  // The DSL graph.
  font(p, 9, true);
  textAt(p, d.left + w / 10, d.top - 15, "DSL Targets and Measurements");
  font(p, 7, false);
  textAt(p, d.left - 5, d.top - 10, axisTitle);
  textAt(p, d.right - 3, d.bottom + 20, "Frequency (Hz)");
  p.setDrawWidth(2);
  p.setDrawStyle(print::LineStyle::Solid);
  p.line(d.left, d.top, d.left, d.bottom);
  p.line(d.left, d.bottom, d.right, d.bottom);
  font(p, 8, false);
  for (int i = 0; i <= 8; ++i) {
    const double y = d.top + i * (d.bottom - d.top) / 8.0;
    p.line(d.left - 3, y, d.left + 3, y);
    textAt(p, d.left - 25, y - 3, std::to_string(160 - 10 * i - b - v));
  }
  static constexpr int kOctaves[] = {250, 500, 1000, 2000, 4000, 8000};
  for (int k = 1; k <= 6; ++k) {
    const double x = d.left + k * (d.right - d.left) / 6.0;
    p.line(x, d.bottom + 3, x, d.bottom - 3);
    textAt(p, x - 10, d.bottom + 7, printedNumber(kOctaves[k - 1]));
  }

  // The audiometric graph.
  font(p, 8, true);
  textAt(p, a.left + w / 12, a.top - 15, "Audiometric Curves");
  font(p, 6, false);
  textAt(p, a.left - 5, a.top - 10, "HL (dB)    ");
  textAt(p, a.right - 3, a.bottom + 25, "Frequency (Hz)");
  p.setDrawWidth(2);
  p.setDrawStyle(print::LineStyle::Solid);
  p.line(a.left, a.top, a.left, a.bottom);
  p.line(a.left, a.bottom, a.right, a.bottom);
  font(p, 7, false);
  for (int i = 0; i <= 7; ++i) {
    const double y = a.top + i * (a.bottom - a.top) / 7.0;
    p.line(a.left - 3, y, a.left + 3, y);
    textAt(p, a.left - 23, y - 3, printedNumber(20 * i));
  }
  for (int k = 2; k <= 12; k += 2) {
    const double x = a.left + k * (a.right - a.left) / 12.0;
    p.line(x, a.bottom + 3, x, a.bottom - 3);
    textAt(p, x - 10, a.bottom + 7, printedNumber(kOctaves[k / 2 - 1]));
  }

  p.setCurrentY(d.bottom + 50);
}

void PrintDSLCurveLines(print::Printer& p, float left, float right, float top, float bottom) {
  try {
    const double w = roundHalfEven(double(right) - left, 0);
    const double h = roundHalfEven(double(bottom) - top, 0);
    if (!dslEnvironment().GraphLines) return;
    p.setDrawWidth(1);
    p.setDrawStyle(print::LineStyle::Solid);
    for (std::int16_t f : shellTables().graphFrequencies) {
      const double x = xOfFrequency(left, w, f);
      p.line(x, top, x, bottom, kReportGridGrey);
    }
    for (int i = 0; i <= 16; ++i) {
      const double y = top + h * i / 16.0;
      p.line(left, y, right, y, kReportGridGrey);
    }
  } catch (const std::exception& e) {
    fittingReportBox("PrintDSLCurveLines: " + numberDotDescription(e));
  }
}

}  // namespace orvalis::reports
