// The NAL report's graph page: the layout of its two boxes, their grids,
// axes, ticks, labels and titles, the notes box, and the audiometric curves
// in the small box.
#include <optional>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingState.h"
#include "fitting/FittingTypedValues.h"
#include "fitting/FittingWindowModel.h"
#include "reports/fitting/FittingReportCommon.h"
#include "reports/fitting/NalReport.h"
#include "reports/fitting/NalReportLinks.h"
#include "shell/report/ReportMarkers.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis::reports {

// Draws the graph page of the NAL report on a printer whose scale is already set.
// PrintNALGraphFrames takes title and scale from the window's options, works out the edges of both
// boxes from the print position, stores them in the shared NalReportLayout and draws the frames.
// Print_HLCurvesNAL has to run after it, because it reads those edges to place the hearing curves
// through NAL_PRINT_HLCurve. Selecting the gain option changes the window itself and runs its
// handler when one is bound. Both curve routines report their own exceptions, so a failure there
// does not stop the rest of the job.
void selectNALGainOption() {
  FittingWindowModel& w = fittingWindowModel();
  for (int i = 0; i <= 2; ++i) w.NALTargetOpt[static_cast<std::size_t>(i)].Value = i == 1;
  if (nalReportLinks().targetOptionChosen) nalReportLinks().targetOptionChosen(1);
}

void PrintNALGraphFrames(print::Printer& p, ContinuedTexts& notes) {
  FittingWindowModel& w = fittingWindowModel();
  const bool realEar = w.NALTargetOpt[3].Value;
  // The first selected of options 0 to 2, or -1 when none is. With real ear on, -1 leaves title
  // and caption empty and g at 0; with it off, any value but 0 counts as coupler gain.
  int option = -1;
  for (int i = 0; i <= 2 && option < 0; ++i)
    if (w.NALTargetOpt[static_cast<std::size_t>(i)].Value) option = i;
  const int reduce = dslEnvironment().NALGainReduce;
  std::string title, caption;
  int g = 0;
  if (realEar) {
    if (option == 0) {
      title = "NAL Targets and Measurements (RESR)";
      caption = "SPL(dB) (RE)";
    } else if (option == 1) {
      title = "NAL Targets and Measurements (REAG)";
      caption = "Gain (RE)";
      g = reduce;
    } else if (option == 2) {
      title = "NAL Targets and Measurements (REIG)";
      caption = "InsGain (RE)";
      g = reduce;
    }
  } else if (option == 0) {
    title = "NAL Targets and Measurements (SSPL90)";
    caption = "SPL(dB) (Coup)";
  } else {
    title = "NAL Targets and Measurements (Coupler Gain)";
    caption = "Gain (Coup)";
    g = reduce;
    // Options 1 and 2 and no option at all end here, so the window is moved to option 1 to agree
    // with the title just chosen.
    selectNALGainOption();
  }
  // Read after the option handler has had its turn, so a scroll value it changes is the one
  // printed.
  const int s = w.vsbGraph.Value;

  NalReportLayout& l = nalReportLayout();
  l.NALScaleMax = 80;
  l.NALScaleMin = 0;
  // All heights hang on the cursor the heading leaves. From 150, the targets box runs from 190 to
  // 590, the audiometric box from 190 to 390, and the notes from 690 to 920 on a page 1000 high.
  l.NALGraphTop = static_cast<float>(p.currentY() + 40);
  l.NALGraphBottom = l.NALGraphTop + 400;
  const FittingGraphColumns columns = fittingGraphColumns(p, l.NALPageWidth);
  l.NALGraphLeft = columns.targetsLeft;
  l.NALGraphRight = columns.targetsRight;
  l.NALAudTop = l.NALGraphTop;
  l.NALAudBottom = l.NALAudTop + 200;
  l.NALAudLeft = columns.audioLeft;
  l.NALAudRight = columns.audioRight;

  drawDSLTestNotes(p, toInt16Checked(l.NALGraphLeft), toInt16Checked(l.NALAudRight),
                   toInt16Checked(l.NALGraphBottom + 100), toInt16Checked(l.NALPageHeight - 80),
                   fittingPageNotes(w.TestComment.Text, fittingState().session.NALCurrentEar),
                   " TEST NOTES", notes);
  PrintNALCurveLines(p, l.NALGraphLeft, l.NALGraphRight, l.NALGraphTop, l.NALGraphBottom);
  PrintAudioCurveLines(p, l.NALAudLeft, l.NALAudRight, l.NALAudTop, l.NALAudBottom);

  // The targets box.
  {
    const float left = l.NALGraphLeft, right = l.NALGraphRight, top = l.NALGraphTop, bottom = l.NALGraphBottom;
    setReportFont(p, 9, true);
    printTextAt(p, left + l.NALPageWidth / 12, top - 15, title);
    setReportFont(p, 6, false);
    printAxisTitle(p, left - 5, top, caption);
    printTextAt(p, right - 3, bottom + 20, "Frequency (Hz)");
    printGraphAxes(p, left, right, top, bottom);
    setReportFont(p, 8, false);
    // The scroll value and, for gain families, the gain reduction lower every label alike: with g
    // 50 and s 10, tick 0 reads 100 and tick 3 reads 70. Curves in this box must use the same two
    // offsets to match the labels.
    printLevelTicks(p, left, top, bottom, 8, 25, [&](int i) { return std::to_string(160 - 10 * i - g - s); });
    printOctaveTicks(p, left, right, bottom);
  }
  // The audiometric box.
  {
    const float left = l.NALAudLeft, right = l.NALAudRight, top = l.NALAudTop, bottom = l.NALAudBottom;
    setReportFont(p, 9, false);
    printTextAt(p, left + l.NALPageWidth / 12, top - 15, "Audiometric Curves");
    setReportFont(p, 6, false);
    printAxisTitle(p, left - 5, top, "HL (dB)    ");
    printTextAt(p, right - 3, bottom + 25, "Frequency (Hz)");
    printGraphAxes(p, left, right, top, bottom);
    setReportFont(p, 7, false);
    // (its numbers stand between the targets box's right edge and its own axis)
    printLevelTicks(p, left, top, bottom, 7, 20, [](int i) { return printedNumber(20 * i); }, l.NALGraphRight + 3);
    printOctaveTicks(p, left, right, bottom);
  }
  // Leaves the cursor between the boxes and the notes, which start 100 below the targets box.
  p.setCurrentY(l.NALGraphBottom + 50);
}

void PrintNALCurveLines(print::Printer& p, float left, float right, float top, float bottom) {
  // Caught here so that a grid that fails is reported while the axes, labels and curves still
  // print.
  try {
    printGridLines(p, left, right, top, bottom, 0, 16);
  } catch (const std::exception& e) {
    fittingReportBox("PrintNALCurveLines: " + numberDotDescription(e));
  }
}

// ---- audiometric curves -----------------------------------------------------------

void NAL_PRINT_HLCurve(print::Printer& p, const GridModel& grid, int column, const std::string& symbol,
                       double colour, std::int16_t thickness, ReportBeyondMarks* arrows) {
  try {
    const NalReportLayout& l = nalReportLayout();
    const auto ink = static_cast<print::Colour>(roundToEvenWhole(colour));
    // The pen is one wider than the asked thickness, so 2 gives 3 and 1 gives 2; zero or less
    // falls back to 3.
    p.setDrawWidth(thickness < 1 ? 3 : thickness + 1);
    const bool symbols = dslEnvironment().GraphSymbols;
    const int last = grid.rows() - 1;
    const double width = roundHalfEven(double(l.NALAudRight) - l.NALAudLeft, 0);
    // The frequency comes from the last fixed column of the row and the level from the curve's own
    // column, so both need a number in each row that is drawn.
    auto point = [&](int row) {
      const double f = cellNumber(grid.textMatrix(row, grid.fixedCols() - 1));
      const auto level = static_cast<float>(cellNumber(grid.textMatrix(row, column)));
      return std::pair<double, double>(xOfFrequency(l.NALAudLeft, width, f),
                                       dBToPrintY(level, l.NALAudTop, l.NALAudBottom));
    };
    // Each level marked at its own frequency, as the audiograms mark theirs:
    // its symbol on a level inside the box's 0 to 140 dB or on its edge, an
    // arrow on the edge for a level beyond it; no mark where a line crosses
    // an edge.
    const ReportGraphArea area{l.NALAudLeft, l.NALAudTop, l.NALAudRight, l.NALAudBottom};
    // Declared before the object that draws with it, so it is destroyed after it. It is filled
    // only when the caller passes no arrows to share.
    std::optional<ReportBeyondMarks> ownArrows;
    if (!arrows) arrows = &ownArrows.emplace(p, area);
    LevelsThroughWindow drawn = printedLevels(p, ink, area, *arrows);
    // A value outside its field is no level, as on the window's graphs.
    const auto drawnAt = [&](int row) {
      return !grid.textMatrix(row, column).empty() && !fittingCellHoldsOutsideValue(grid, row, column);
    };
    // A grid with nothing but its fixed rows draws nothing.
    for (int r = grid.fixedRows(); r <= last; ++r) {
      if (!drawnAt(r)) continue;
      const auto [x1, y1] = point(r);
      // The level call stands first so that it runs for each drawn row even when symbols are
      // switched off.
      if (drawn.level(x1, y1) && symbols)
        paintCurveMarker(p, symbol, x1, y1, kAudiogramMarkerSize, l.NALAudLeft, l.NALAudRight, l.NALAudTop,
                         l.NALAudBottom, *arrows);
      // Looks ahead for the next row with a level, so the line bridges gaps: with row 3 empty, row
      // 2 joins straight to row 4. The search stops at the last row, which may itself be empty.
      int next = r < last ? r + 1 : r;
      while (!drawnAt(next) && next != last) ++next;
      // No level follows, so this one keeps its mark but starts no line.
      if (!drawnAt(next)) continue;
      const auto [x2, y2] = point(next);
      // The last row joins itself: a dot of the pen's width.
      drawn.join(x1, y1, roundToEvenWhole(x2), y2);
    }
  } catch (const std::exception& e) {
    fittingReportBox("NAL_PRINT_HLCurve_Error " + descriptionColonNumber(e));
  }
}

void Print_HLCurvesNAL(print::Printer& p, std::int32_t ear) {
  try {
    const FittingWindowModel& w = fittingWindowModel();
    const NalReportLayout& l = nalReportLayout();
    const bool measuredLimit = fittingState().earRecord(ear).DSLupperLimit != 0;
    const EarSymbolPictures ears = earSymbolPictures(ear);
    std::int16_t thickness = 2;
    // (the arrows of the three curves placed together, each beside the
    // others' and the symbols)
    ReportBeyondMarks arrows(p, ReportGraphArea{l.NALAudLeft, l.NALAudTop, l.NALAudRight, l.NALAudBottom});
    int n = 0;
    for (int step = 0; step <= 2; ++step) {
      int column = 1;
      std::string symbol, legend;
      legend = kHearingLevelLegends[step];
      if (step == 0) {
        column = 1;
        symbol = ears.airHL;
      } else if (step == 1) {
        // The limit curve has two sources: column 6 with the thicker pen when the ear's record
        // holds a nonzero upper limit, otherwise column 5 with the thinner one.
        column = measuredLimit ? 6 : 5;
        symbol = shellTables().picUcl;
        thickness = measuredLimit ? 2 : 1;
      } else {
        column = 2;
        symbol = ears.boneHL;
      }
      const CheckControl& box = w.CrvLbl3[static_cast<std::size_t>(step)];
      if (!box.Value) continue;
      NAL_PRINT_HLCurve(p, w.Gr_DSLAssessment, column, symbol, box.ForeColor, thickness, &arrows);
      ++n;
      const double x = l.NALAudRight + 3;
      // Counts drawn curves, not steps, so the legends close up: with only the first and third
      // boxes checked they stand 15 and 30 below the top edge.
      const double y = l.NALAudTop + 15.0 * n;
      printCurveLegend(p, x, y, legend, symbol, box.ForeColor);
    }
  } catch (const std::exception& e) {
    fittingReportBox("Print_HLCurvesNAL_ERROR: " + descriptionDotNumber(e));
  }
}

}  // namespace orvalis::reports
