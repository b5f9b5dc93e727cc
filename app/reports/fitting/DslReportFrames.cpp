// The two graph frames of the DSL report's graph page: the DSL graph (450 by
// 400 units on Letter) and the audiometric graph (200 by 200) beside it,
// with their grids, axes, ticks, labels and titles. The curves come
// afterwards.
#include "fitting/DslEnvironment.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "reports/fitting/DslReport.h"
#include "reports/fitting/FittingReportCommon.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis::reports {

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
  const FittingGraphColumns columns = fittingGraphColumns(p, w);
  page.dslGraphBox = {columns.targetsLeft, columns.targetsRight, y0 + 40, y0 + 40 + 400};
  page.audioGraphBox = {columns.audioLeft, columns.audioRight, y0 + 40, y0 + 40 + 200};
  const ReportGraphBox& d = page.dslGraphBox;
  const ReportGraphBox& a = page.audioGraphBox;

  PrintDSLCurveLines(p, d.left, d.right, d.top, d.bottom);
  PrintAudioCurveLines(p, a.left, a.right, a.top, a.bottom);

  // The DSL graph.
  setReportFont(p, 9, true);
  printTextAt(p, d.left + w / 10, d.top - 15, "DSL Targets and Measurements");
  setReportFont(p, 7, false);
  printAxisTitle(p, d.left - 5, d.top, axisTitle);
  printTextAt(p, d.right - 3, d.bottom + 20, "Frequency (Hz)");
  printGraphAxes(p, d.left, d.right, d.top, d.bottom);
  setReportFont(p, 8, false);
  printLevelTicks(p, d.left, d.top, d.bottom, 8, 25, [&](int i) { return std::to_string(160 - 10 * i - b - v); });
  printOctaveTicks(p, d.left, d.right, d.bottom);

  // The audiometric graph.
  setReportFont(p, 8, true);
  printTextAt(p, a.left + w / 12, a.top - 15, "Audiometric Curves");
  setReportFont(p, 6, false);
  printAxisTitle(p, a.left - 5, a.top, "HL (dB)    ");
  printTextAt(p, a.right - 3, a.bottom + 25, "Frequency (Hz)");
  printGraphAxes(p, a.left, a.right, a.top, a.bottom);
  setReportFont(p, 7, false);
  // (its numbers stand between the DSL graph's right edge and its own axis)
  printLevelTicks(p, a.left, a.top, a.bottom, 7, 23, [](int i) { return printedNumber(20 * i); }, d.right + 3);
  printOctaveTicks(p, a.left, a.right, a.bottom);

  p.setCurrentY(d.bottom + 50);
}

void PrintDSLCurveLines(print::Printer& p, float left, float right, float top, float bottom) {
  try {
    printGridLines(p, left, right, top, bottom, 0, 16);
  } catch (const std::exception& e) {
    fittingReportBox("PrintDSLCurveLines: " + numberDotDescription(e));
  }
}

}  // namespace orvalis::reports
