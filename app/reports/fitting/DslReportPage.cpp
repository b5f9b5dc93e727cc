// The DSL report's run, its page top, the information block and the
// parameters block with the notes box under it.
#include <memory>

#include "fitting/DslTransducers.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "reports/coupler/ReportJob.h"
#include "reports/fitting/DslReport.h"
#include "shell/report/ReportMarkers.h"
#include "reports/fitting/FittingReportCommon.h"
#include "shell/report/ReportTextFit.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::reports {

DslReportPage& dslReportPage() {
  static DslReportPage page;
  return page;
}

// ---- the run ---------------------------------------------------------------------

bool printDSLTestsOn(print::Printer& p, std::int32_t ear, bool printGraphPage, bool printDataPage) {
  HourglassScope busy;
  try {
    const SquarePageScale scale = squarePageScale(p.pageWidth(), p.pageHeight());
    p.setScale(0, 0, scale.width, 1000);
    dslReportPage().pageWidth = scale.width;
    // The window's typing goes into the session first, so every block reads
    // what the operator sees.
    DSL_WriteToTest();
    if (printGraphPage) {
      PrnDSLTitle(p);
      PrnDSLInfo(p, ear);
      PrintDSLGraphFrames(p, ear);
      ContinuedTexts notes = fittingNotesPages(p, " DSL TEST ", " Evaluation Report ");
      PrnDSLParameters(p, ear, notes);
      {
        // Each graph's curve labels print over all its curves, kept apart.
        ReportGraphLabels labels(p);
        Print_TargetCurves(p, ear);
        Print_HLCurves(p, ear);
      }
      printFittingNotesContinued(p, notes);
    }
    if (printDataPage) {
      if (printGraphPage) p.newPage();
      PrnDSLTitle(p);
      PrnDSLData(p, ear);
    }
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    fittingReportBox("PrintDSLTests_Error: " + descriptionDotNumber(e));
    return false;
  }
}

void PrintDSLTests(std::int32_t ear, bool printGraphPage, bool printDataPage) {
  std::unique_ptr<print::Printer> printer;
  try {
    printer = reportPrinterFactory()("DSL Test Report");
  } catch (const std::exception& e) {
    fittingReportBox("PrintDSLTests_Error: " + descriptionDotNumber(e));
    return;
  }
  printDSLTestsOn(*printer, ear, printGraphPage, printDataPage);
  // Sent after a failure too: the pages carry what was drawn.
  try {
    sendReportJob(*printer);
  } catch (const std::exception& e) {
    fittingReportBox("PrintDSLTests_Error: " + descriptionDotNumber(e));
  }
}

// ---- page top and information ---------------------------------------------------------

void PrnDSLTitle(print::Printer& p) { printFittingPageTitle(p, " DSL TEST ", " Evaluation Report "); }

void PrnDSLInfo(print::Printer& p, std::int32_t ear) {
  printFittingInfoBlock(p, ear, dslReportPage().pageWidth, "PrnDSLInfo_Error: ");
}

// ---- parameters -----------------------------------------------------------------------

void FillDSLParameterTexts(DSLParameterTexts& t) {
  try {
    for (auto& row : t) row.fill(std::string());
    for (int code = 0; code <= 6; ++code) t[0][static_cast<std::size_t>(code)] = dslTransducerText(code);
    t[1] = {"Linear", "WDRC - Fixed", "WDRC - Variable"};
    t[2] = {"Predicted", "RECD", "REUR", "REDD"};
    t[3] = {"UWO Child", "Cox & Moore", "International"};
    t[4][1] = "Constant Level";
    t[4][2] = "Speech Weighted";
    t[5][1] = "REAR";
    t[5][2] = "Coupler Output";
    t[6] = {"Aided SF Threshold 0", "Aided SF Threshold 45", "Aided SF Threshold 90"};
    t[7] = {"BTE", "CIC", "ITC", "ITE", "Body Aid"};
    t[8][1] = "Imin dB";
    for (int code = 2; code <= 7; ++code) t[8][static_cast<std::size_t>(code)] = wholeText(code * 5 + 30) + " dB";
    t[9] = {"Predicted", "Measured"};
    t[10] = {"Predicted", "Measured"};
    t[11] = {"Predicted", "Measured"};
  } catch (const std::exception& e) {
    fittingReportBox(descriptionDotNumber(e));
  }
}

std::string dslParameterText(const DSLParameterTexts& table, int row, std::int32_t code) {
  // A code the table has no column for prints nothing; the block goes on.
  if (row < 0 || row > 12 || code < 0 || code > 10) return {};
  return table[static_cast<std::size_t>(row)][static_cast<std::size_t>(code)];
}

void PrnDSLParameters(print::Printer& p, std::int32_t ear, ContinuedTexts& notes) {
  try {
    DSLParameterTexts table;
    FillDSLParameterTexts(table);
    const DSLEarData& r = fittingState().earRecord(ear);
    const double w = dslReportPage().pageWidth;

    p.setFontSize(10);
    p.setFontItalic(true);
    p.setFontBold(false);
    p.setCurrentY(p.currentY() + 20);
    const std::string heading = " DSL Test Parameters ";
    p.setCurrentX(w / 2 - roundHalfEven(p.textWidth(heading), 0) / 2);
    p.print(heading);

    p.setFontSize(9);
    p.setFontItalic(false);
    const double y1 = p.currentY() + 5;
    const std::int32_t compression = static_cast<std::int32_t>(roundHalfEven(r.DSLCompTh / 5.0 - 6, 0));
    struct Cell {
      double x;
      const char* label;
      int row;
      std::int32_t code;
    };
    const std::vector<std::vector<Cell>> rows = {
        {{17, "Transducer: ", 0, r.DSLTransducer}, {w / 3, "HL To SPL Transform: ", 2, r.DSLHLToSPLTransform}},
        {{17, "Low Level Input: ", 6, r.DSLLowLInput},
         {w / 3, "Circuit Type: ", 1, r.DSLCircuitType},
         {2 * w / 3, "HA Style: ", 7, r.DSLAidStyle}},
        {{17, "RE To 2cc Transform: ", 11, r.DSLRECD},
         {w / 3, "Maximum Output: ", 9, r.DSLMax},
         {2 * w / 3, "Speech Spectrum: ", 3, r.DSLspeechSpectrum}},
        {{17, "Compression Threshold: ", 8, compression}, {w / 3, "loudness Function: ", 10, r.DSLLoudnessFn}}};
    p.setCurrentY(y1);
    // A value as long as "Aided SF Threshold 45" would run into the next
    // column's label at this platform's font: it is set smaller, then on
    // more lines; the row ends under its tallest cell, at least a line of
    // the row's own type size down.
    for (const auto& row : rows) {
      const double top = p.currentY();
      p.setFontSize(9);
      double under = top + p.textHeight();
      for (std::size_t i = 0; i < row.size(); ++i) {
        const Cell& c = row[i];
        const double end = (i + 1 < row.size() ? row[i + 1].x : w - 15) - 4;
        under = std::max(under, printFittedField(p, c.x, top, c.label, dslParameterText(table, c.row, c.code), end, 9, 7));
      }
      p.setFontSize(9);
      p.setCurrentY(under);
    }
    const double bottom = roundHalfEven(p.currentY(), 0) + 3;
    const double right = w - 15;
    p.line(15, y1 - 2, right, y1 - 2);
    p.line(15, y1 - 2, 15, bottom);
    p.line(right, y1 - 2, right, bottom);
    p.line(15, bottom, right, bottom);

    drawDSLTestNotes(p, 15, toInt16Checked(w - 15), toInt16Checked(bottom + 30), toInt16Checked(p.scaleHeight() - 10),
                     fittingPageNotes(fittingWindowModel().TestComment.Text, ear), " TEST NOTES", notes);
  } catch (const std::exception& e) {
    fittingReportBox("PrnDSLParameters_Error: " + descriptionDotNumber(e));
  }
}

}  // namespace orvalis::reports
