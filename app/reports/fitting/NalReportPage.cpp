// The NAL report's run (a graph job, then a numeric job), its page top and
// information block, and the numeric page: the targets and measurements of
// the family the window shows, copied cell by cell from its target grid.
#include <memory>

#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/MeasuredTables.h"
#include "fitting/NalCurveTable.h"
#include "fitting/NalTabControls.h"
#include "fitting/NalTargetTables.h"
#include "fitting/measure/CurveMath.h"
#include "reports/coupler/ReportJob.h"
#include "reports/fitting/FittingReportCommon.h"
#include "reports/fitting/NalReport.h"
#include "shell/report/ReportMarkers.h"
#include "reports/fitting/NalReportLinks.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ShellTables.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::reports {

// Runs the NAL report as up to two print jobs and binds it to the program through the links.
// PrintNALTests sets each printer's scale and prints either the graph page, whose boxes must be
// laid out before its curves, or the table. The table is a copy: the link refills the window's
// grid, getNALCurveTableINFO names the columns from the selected options, and PrintNALCurveData
// prints the grid's text under them, so these have to agree on the family. The links and the
// layout are single static objects that callers reach by reference.
NalReportLinks programNalReportLinks() {
  NalReportLinks links;
  links.targets = [](std::int32_t ear) {
    const NALTargetTables& t = fittingState().NALTargets;
    // Any ear number but 1 reads the tables of ear 2, so the index stays within 1 and 2.
    const std::size_t e = static_cast<std::size_t>(ear == 1 ? 1 : 2);
    NalEarTargets targets;
    targets.reag = t.reagTargets[e];
    targets.reig = t.reigTargets[e];
    targets.coupler = t.couplerGainTargets[e];
    targets.resr = t.mpoRealEarTargets[e];
    targets.sspl90 = t.mpoCouplerTargets[e];
    targets.reagLevel = t.reagLevels[e];
    targets.reigLevel = t.reigLevels[e];
    targets.couplerLevel = t.couplerGainLevels[e];
    targets.unaidedLevel = t.unaidedLevel[e];
    return targets;
  };
  links.prepareNALCurveTable = [] { orvalis::prepareNALCurveTable(); };
  links.targetOptionChosen = [](int index) { NALTargetOpt_Click(index, true); };
  // A name that matches none of these does nothing. The two SPL handlers take no index, so the one
  // passed is dropped for them.
  links.typeListChosen = [](const std::string& list, int index) {
    if (list == "NALTargetTypRA") NALTargetTypRA_Click(index);
    if (list == "NALTargetTypRI") NALTargetTypRI_Click(index);
    if (list == "NALTargetTyp2cc") NALTargetTyp2cc_Click(index);
    if (list == "NALTargetTypSPLre") NALTargetTypSPLre_Click();
    if (list == "NALTargetTypSPLc") NALTargetTypSPLc_Click();
  };
  links.correctTargetInSpectrum = [](std::int16_t level, std::int16_t band, std::int16_t type, float value,
                                     bool& skip) {
    return measure::correctNALTargetInSpectrum(level, band, type, value, skip);
  };
  return links;
}

NalReportLinks& nalReportLinks() {
  // Bound on the first call and kept for the program's life; a link replaced through the returned
  // reference stays replaced for later callers.
  static NalReportLinks links = programNalReportLinks();
  return links;
}

NalReportLayout& nalReportLayout() {
  // Holds the last graph page's measures between calls: PrintNALTests writes the page size,
  // PrintNALGraphFrames the box edges, and the curve routines read both boxes from here.
  static NalReportLayout layout;
  return layout;
}

// ---- the run ---------------------------------------------------------------------

void PrintNALTests(std::int32_t ear, bool printTest, bool printNumericData) {
  HourglassScope busy;
  // Each job is a printer object of its own, so neither leaves its paper or
  // orientation behind for the other.
  std::unique_ptr<print::Printer> printer;
  // One try spans both jobs, so a graph job that throws also keeps the numeric job from starting.
  try {
    if (printTest) {
      printer = reportPrinterFactory()("NAL Test Report");
      NalReportLayout& layout = nalReportLayout();
      const SquarePageScale scale = squarePageScale(printer->pageWidth(), printer->pageHeight());
      layout.NALPageAspect = scale.aspect;
      // The height is fixed at 1000 units and only the width follows the paper, so vertical
      // distances such as the 400 of the targets box are the same share of any page.
      layout.NALPageHeight = 1000;
      layout.NALPageWidth = scale.width;
      printer->setScale(0, 0, layout.NALPageWidth, 1000);
      PrintNALReportTitle(*printer);
      PrnNALInfo(*printer, ear);
      // Made before the frames because the notes box is drawn with it; the same object then goes
      // to the continuation once the curves are on the page.
      ContinuedTexts notes = fittingNotesPages(*printer, " NAL TEST ", " Evaluation Report ");
      // Has to come before the curves: it writes the box edges they are placed by.
      PrintNALGraphFrames(*printer, notes);
      {
        // Each graph's curve labels print over all its curves, kept apart.
        ReportGraphLabels labels(*printer);
        NAL_Print_SelectedTargetCurves(*printer, ear);
        Print_HLCurvesNAL(*printer, ear);
      }
      printFittingNotesContinued(*printer, notes);
      sendReportJob(*printer);
      // Emptied once sent, so that a failure while the next job is being created does not send
      // this one a second time from the handler below.
      printer.reset();
    }
    if (printNumericData) {
      printer = reportPrinterFactory()("NAL Test Data");
      // A printer that refuses the paper size or orientation still prints, with whatever settings
      // it has. A refused size also skips the orientation.
      try {
        printer->setPaperSize(reportHeaderGlobals().paperSizeCode);
        printer->setOrientation(print::Orientation::Portrait);
      } catch (const std::exception&) {
      }
      printer->setScale(0, 0, 1000, 1000);
      // The grid must be rebuilt before it is copied; with the link empty, the page prints the
      // grid as it stands.
      if (nalReportLinks().prepareNALCurveTable) nalReportLinks().prepareNALCurveTable();
      PrintNALCurveData(*printer);
      sendReportJob(*printer);
      printer.reset();
    }
  } catch (const std::exception& e) {
    // What was drawn is sent.
    if (printer) {
      // A second failure while sending is dropped, so the message below still reports the first
      // one.
      try {
        sendReportJob(*printer);
      } catch (const std::exception&) {
      }
    }
    clearMousePointers();
    fittingReportBox("PrintNALTests_Error: " + descriptionDotNumber(e));
  }
}

// ---- page top and information ---------------------------------------------------------

void PrintNALReportTitle(print::Printer& p) { printFittingPageTitle(p, " NAL TEST ", " Evaluation Report "); }

void PrnNALInfo(print::Printer& p, std::int32_t ear) {
  printFittingInfoBlock(p, ear, p.scaleWidth(), "PrnNALInfo_Error: ");
}

// ---- the numeric page ---------------------------------------------------------------

namespace {

// "type. level dB", the type alone, or a blank, as far as the lists have a
// selection.
std::string columnTitle(const ListControl& type, const ListControl* level) {
  if (!type.hasSelection()) return " ";
  std::string title = shownText(type);
  if (level && level->hasSelection()) title += ". " + shownText(*level) + " dB";
  return title;
}

}  // namespace

// The outputs keep the caller's values unless set here. With no family option selected, the
// caller's 0 leads to the default branch, the coupler gain table. Curve counts stay within the
// four names, which PrintNALCurveData indexes without a check. After an exception the message is
// shown and the caller goes on with what was set so far.
void getNALCurveTableINFO(std::string& title, int& n, std::array<std::string, 4>& names, int& family) {
  try {
    const FittingWindowModel& w = fittingWindowModel();
    const auto& o = w.NALTargetOpt;
    if (o[3].Value) {
      if (o[0].Value) family = 3;
      else if (o[1].Value) family = 1;
      else if (o[2].Value) family = 2;
    } else if (o[4].Value) {
      if (o[0].Value) family = 4;
      else if (o[1].Value) family = 0;
      else if (o[2].Value) family = 2;
    }
    switch (family) {
      case 3:
        title = "NAL Tar. & Meas. For RESR Curves";
        n = 1;
        names[0] = w.NALTargetTypSPLre[0].hasSelection() ? shownText(w.NALTargetTypSPLre[0]) + ". 90 dB" : " ";
        break;
      case 4:
        title = "NAL Tar. & Meas. For SSPL Curves";
        n = 1;
        names[0] = w.NALTargetTypSPLc[0].hasSelection() ? shownText(w.NALTargetTypSPLc[0]) + ". 90 dB" : " ";
        break;
      case 1:
        title = "NAL Tar. & Meas. For REAG Curves";
        // Three target curves and, as the fourth, the unaided response, which the page heads
        // differently.
        n = 4;
        for (std::size_t i = 0; i < 4; ++i) names[i] = columnTitle(w.NALTargetTypRA[i], &w.NALTargetSrcRA[i]);
        break;
      case 2:
        title = "NAL Tar. & Meas. For REIG Curves";
        n = 3;
        for (std::size_t i = 0; i < 3; ++i) names[i] = columnTitle(w.NALTargetTypRI[i], &w.NALTargetSrcRI[i]);
        break;
      default:
        title = "NAL Tar. & Meas. For Coupler(2cc) GAIN Curves";
        n = 3;
        for (std::size_t i = 0; i < 3; ++i) names[i] = columnTitle(w.NALTargetTyp2cc[i], &w.NALTargetSrc2cc[i]);
        break;
    }
  } catch (const std::exception& e) {
    fittingReportBox(" getNALCurveTableINFO_ERR: " + fittingReportError(e).description);
  }
}

void PrintNALCurveData(print::Printer& p) {
  HourglassScope busy;
  // Errors are caught here and not passed on, so PrintNALTests still sends the page as far as it
  // was drawn.
  try {
    PrintNALReportTitle(p);
    PrnNALInfo(p, fittingState().session.NALCurrentEar);
    std::string title;
    int n = 3;
    std::array<std::string, 4> names;
    int family = 0;
    getNALCurveTableINFO(title, n, names, family);

    const double W = p.scaleWidth();
    const double L = 17, R = W - W / 100;
    // The width is split into equal columns, two for the frequency and two for each curve. At a
    // scale width of 1000, R is 990, so three curves give 973 / 8 = 121.625 and the first curve
    // starts at 17 + 243.25 = 260.25.
    const double u = (R - L) / (2 * n + 2);
    const double x0 = L + 2 * u;
    // Nineteen rows of 600 / 19 fill the body exactly: 60 of heading plus 600 make the 660 between
    // top and bottom. A change to one of these numbers needs the others changed with it.
    const double h = 15, rowH = 600.0 / 19, d = 6;
    auto xi = [&](int i) { return x0 + 2 * i * u; };

    p.setForeColor(print::kBlack);
    const double T = p.currentY() + 10;
    p.setDrawStyle(print::LineStyle::Solid);
    p.setDrawWidth(2);
    p.box(L, T, R, T + 30);
    const double titleWidth = p.textWidth(title);
    p.moveTo(L + (R - L) / 2 - titleWidth / 2, T + 5);
    p.setFontSize(10);
    p.setFontBold(true);
    p.print(title);

    const double top = p.currentY() + 10;
    const double bottom = top + 660;
    p.box(L, top, R, top + 60);
    p.box(L, top + 60, R, bottom);
    p.setDrawWidth(1);
    // The heading's 60 units are four bands of 15: two for the curve's number, one for its type
    // and level, and one for the target and measured labels.
    p.box(x0, top, R, top + 2 * h);
    p.line(x0, top + 3 * h, R, top + 3 * h);
    p.box(L, top, x0, top + 60);

    p.setFontSize(10);
    p.setFontBold(false);
    p.moveTo(L + u / 2, top + h);
    p.print("Frequency");
    p.moveTo(L + u / 2, top + 2 * h);
    p.print("(Hz.)");

    // Only the REAG table ends in an unaided column. It has no target, so its single "Meas." label
    // stands in the left half, where targets stand for the other curves.
    const bool unaidedLast = family == 1;
    p.setFontSize(9);
    p.setFontBold(true);
    for (int i = 0; i < n; ++i) {
      p.line(xi(i), top, xi(i), top + 2 * h);
      p.moveTo(xi(i) + u / 2, top + h / 2);
      p.print(i == n - 1 && unaidedLast ? std::string("UNAIDED") : "CRV - " + std::to_string(i + 1));
    }
    p.setDrawWidth(1);
    p.box(x0, top + 2 * h, R, top + 3 * h);

    p.setFontSize(8);
    p.setFontBold(false);
    for (int i = 0; i < n; ++i) {
      p.line(xi(i), top + 2 * h, xi(i), bottom);
      p.moveTo(xi(i) + 2 * d, top + 2 * h + 2.5);
      p.print(names[static_cast<std::size_t>(i)]);
    }
    // A green dark enough to read on white paper.
    const print::Colour green = print::rgb(0, 140, 0);
    for (int i = 0; i < n; ++i) {
      // The middle of the curve's left half; adding u gives the middle of the right half.
      const double c = xi(i) + u / 2;
      if (i == n - 1 && unaidedLast) {
        p.setForeColor(print::kBlue);
        p.moveTo(c - 3 * d, top + 3 * h + 2.5);
        p.print("Meas.");
      } else {
        p.setForeColor(green);
        p.moveTo(c - 3 * d, top + 3 * h + 2.5);
        p.print("Tar.");
        p.setForeColor(print::kBlue);
        p.moveTo(c + u - 3 * d, top + 3 * h + 2.5);
        p.print("Meas.");
      }
      p.setForeColor(print::kBlack);
    }
    // Even edges part the curves and are solid, odd ones part target from measurement and are
    // dotted. For three curves, 2 to 7 are all the inner edges. With four, edge 8 comes from the
    // curve loop above and the unaided column stays undivided.
    for (int k = 2; k <= 7; ++k) {
      p.setDrawStyle(k % 2 == 0 ? print::LineStyle::Solid : print::LineStyle::Dot);
      p.line(L + k * u, top + 60, L + k * u, bottom);
    }

    p.setDrawStyle(print::LineStyle::Dot);
    p.setDrawWidth(1);
    p.setFontSize(9);
    p.setFontBold(false);
    const auto& bands = shellTables().thirdOctaveFrequencies;
    // Row r has its line at its lower edge and its text in the band above, so the frequency index
    // is r - 1. The frequency table must hold at least 19 entries.
    for (int r = 1; r <= 19; ++r) {
      p.line(L, top + 60 + r * rowH, R, top + 60 + r * rowH);
      p.moveTo(L + u / 2, top + 60 + (r - 1) * rowH + 10);
      p.print(printedNumber(bands[static_cast<std::size_t>(r - 1)]));
    }

    p.setFontSize(8);
    p.setFontBold(false);
    const GridModel& grid = fittingWindowModel().NALCurvesGrid1;
    // Stops at 19 rows or at the grid's end, whichever comes first, so a shorter grid leaves the
    // lower rows blank.
    for (int j = 0; j < 19 && j + grid.fixedRows() < grid.rows(); ++j) {
      for (int c = 0; c + grid.fixedCols() < grid.cols(); ++c) {
        // Grid columns alternate as the headings do: column 3 is the measurement of the second
        // curve, at 260.25 + 3 * 121.625 + 24 = 649.125 for three curves. Columns are not limited
        // to n, so the grid must have been built for the same family.
        p.moveTo(x0 + c * u + 4 * d, top + 60 + j * rowH + 10);
        p.print(grid.textMatrix(j + grid.fixedRows(), c + grid.fixedCols()));
      }
    }
    // Where a measured transform has gaps the targets there rest on the
    // predicted one: the page says so, as the window's status bar does, so
    // that a printed table is never taken for a fully measured one.
    const std::string gaps = measuredTableGapsNote(fittingState().session.NALCurrentEar);
    if (!gaps.empty()) {
      p.setFontSize(9);
      p.moveTo(L, bottom + 10);
      p.print(gaps);
    }
    // So is a frequency the audiogram gave no threshold the targets could
    // take: its empty rows were tested.
    printAudiogramReadNotes(p, fittingState().session.NALCurrentEar, L, bottom + (gaps.empty() ? 10 : 30), R);
  } catch (const std::exception& e) {
    clearMousePointers();
    fittingReportBox("PrintNALCurveData_Error: (printing curve data) " + numberDotDescription(e));
  }
}

}  // namespace orvalis::reports
