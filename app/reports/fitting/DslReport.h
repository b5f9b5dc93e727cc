// The DSL test evaluation report of one ear: a graph page (page header, client
// and test block, the DSL graph with its targets and measurements, the
// audiometric graph, the DSL parameters and the notes) and a data page (the
// ear's DSL curves and the verification values as a table). It reads the
// fitting window's model and the fitting session as the operator sees them,
// after taking the window's entries into the session.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "print/Printer.h"
#include "shell/report/ReportTextBox.h"
#include "shell/helpers/GridModel.h"

namespace orvalis {
class ReportBeyondMarks;
}

namespace orvalis::reports {

// A graph box in page units.
struct ReportGraphBox {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// What one run sets for its later steps; kept until the next run.
struct DslReportPage {
  float pageWidth = 0;  // the `DSL report page width`
  ReportGraphBox dslGraphBox, audioGraphBox;
  int dslLevelSpan = 80;
  int dslLevelBase = 0;
};
DslReportPage& dslReportPage();

// ---- the run
// One document for the ear (1 right, any other left) on a printer from the
// report printer factory: the graph page, the data page, or both with one page
// break between them. A failed run ends the document with what was drawn.
void PrintDSLTests(std::int32_t ear, bool printGraphPage, bool printDataPage);
// The same on a given printer, without ending its job; false after a failure
// of the run itself (its box was shown).
bool printDSLTestsOn(print::Printer& printer, std::int32_t ear, bool printGraphPage, bool printDataPage);

// ---- the graph page
void PrnDSLTitle(print::Printer& printer);
void PrnDSLInfo(print::Printer& printer, std::int32_t ear);
// What its notes box cannot hold is sent on to `notes`.
void PrnDSLParameters(print::Printer& printer, std::int32_t ear, ContinuedTexts& notes);
// [parameter row 0..12][code 0..10].
using DSLParameterTexts = std::array<std::array<std::string, 11>, 13>;
void FillDSLParameterTexts(DSLParameterTexts& table);
// The text of a parameter code; empty for a code outside 0..10 or without text.
std::string dslParameterText(const DSLParameterTexts& table, int row, std::int32_t code);

// The frames of both graphs (no error handling of its own).
void PrintDSLGraphFrames(print::Printer& printer, std::int32_t ear);
void PrintDSLCurveLines(print::Printer& printer, float left, float right, float top, float bottom);

// The curves and legends.
void Print_TargetCurves(print::Printer& printer, std::int32_t ear);
void Print_HLCurves(print::Printer& printer, std::int32_t ear);
// A level beyond a graph is an arrow among `arrows`, the graph's beyond
// marks (its own when none are given).
void DSL_PRINTCurveMEASURED(print::Printer& printer, const std::array<float, 80>& curve, const std::string& symbol,
                            print::Colour colour, std::int16_t width, bool gain, ReportBeyondMarks* arrows = nullptr);
void DSL_PRINTCurve(print::Printer& printer, const GridModel& grid, std::int16_t column, const std::string& symbol,
                    print::Colour colour, bool gain, bool symbolAfter, ReportBeyondMarks* arrows = nullptr);
void DSL_PRINT_HLCurve(print::Printer& printer, const GridModel& grid, std::int16_t column,
                       const std::string& symbol, print::Colour colour, std::int16_t width,
                       ReportBeyondMarks* arrows = nullptr);

// ---- the data page
void PrnDSLData(print::Printer& printer, std::int32_t ear);
std::string GetCurveTitle(std::int16_t code);

}  // namespace orvalis::reports
