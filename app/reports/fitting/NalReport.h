// The NAL evaluation report of one ear: a graph job (page header, client and
// test block, the targets and measurements of the curve family the fitting
// window shows, the audiometric curves, the notes) and a numeric job (the
// same header and block over the targets-and-measurements table), each its
// own print job and its own printer object.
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

// The graph page's scale and layout, kept until the next graph job.
struct NalReportLayout {
  float NALPageAspect = 0, NALPageHeight = 1000, NALPageWidth = 0;
  float NALGraphTop = 0, NALGraphBottom = 0, NALGraphLeft = 0, NALGraphRight = 0;
  float NALAudTop = 0, NALAudBottom = 0, NALAudLeft = 0, NALAudRight = 0;
  int NALScaleMax = 80, NALScaleMin = 0;
};
NalReportLayout& nalReportLayout();

// ---- the run
void PrintNALTests(std::int32_t ear, bool printTest, bool printNumericData);

// ---- page top and information
void PrintNALReportTitle(print::Printer& printer);
void PrnNALInfo(print::Printer& printer, std::int32_t ear);

// ---- the numeric page
// Families: 0 coupler gain, 1 REAG, 2 REIG, 3 RESR, 4 SSPL.
void getNALCurveTableINFO(std::string& title, int& n, std::array<std::string, 4>& names, int& family);
void PrintNALCurveData(print::Printer& printer);

// ---- the graph page
// What its notes box cannot hold is sent on to `notes`.
void PrintNALGraphFrames(print::Printer& printer, ContinuedTexts& notes);
void PrintNALCurveLines(print::Printer& printer, float left, float right, float top, float bottom);
void Print_HLCurvesNAL(print::Printer& printer, std::int32_t ear);
// A level beyond the audiometric graph is an arrow among `arrows`, the
// graph's beyond marks (its own when none are given).
void NAL_PRINT_HLCurve(print::Printer& printer, const GridModel& grid, int column, const std::string& symbol,
                       double colour, std::int16_t thickness, ReportBeyondMarks* arrows = nullptr);

// ---- curve drawing
// A value beyond the targets box is an arrow among `arrows`, the box's
// beyond marks (its own when none are given).
void NAL_DrawCurveMEASURED(std::array<double, 80>& values, print::Printer& printer, const std::string& symbol,
                           double colour, std::int16_t thickness, bool gainGraph, ReportBeyondMarks* arrows = nullptr);
void NAL_DrawCurve(std::array<double, 19>& values, print::Printer& printer, const std::string& symbol,
                   double colour, std::int16_t thickness, bool gainGraph, ReportBeyondMarks* arrows = nullptr);
float xFromNALBandIndex(int index, float left, float right);

// ---- target and measured curves
void NAL_Print_SelectedTargetCurves(print::Printer& printer, std::int32_t& ear);
void NAL_Print_TargetCurves_RA(print::Printer& printer, std::int32_t& ear);
void NAL_Print_TargetCurves_IG(print::Printer& printer, std::int32_t& ear);
void NAL_Print_TargetCurves(print::Printer& printer, std::int32_t& ear);
void NAL_Print_TargetCurves_reSPL(print::Printer& printer, std::int32_t& ear);
void NAL_Print_TargetCurves_SSPL(print::Printer& printer, std::int32_t& ear);

}  // namespace orvalis::reports

namespace orvalis::reports {
// Selects "Gain" among `NALTargetOpt` 0..2 on the window and runs the window's
// handler, as an operator's click would.
void selectNALGainOption();
}  // namespace orvalis::reports
