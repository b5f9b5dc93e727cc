// The printed report of a directional test: the page header, an information
// block (date, ear, hearing aid and one settings line per curve), the
// difference table beside the first polar table, and the polar table going
// on over a second and third page when a curve has more points. The body is
// addressed in 1000 x 1000 page units.
#pragma once

#include <array>

#include "coupler/directional/PolarTestOwner.h"
#include "coupler/directional/PolarTestSession.h"
#include "coupler/directional/PolarWindowModel.h"
#include "print/Printer.h"

namespace orvalis::directional {

inline constexpr const char* kPolarReportTitle = "    Yarvix Coupler Directional Test  ";

struct PolarReportInput {
  const PolarTestSession& session;
  const PolarTestOwner& owner;
  // The curves' colours as the window shows them.
  const std::array<WindowsColour, kPolarCurves>& colours;
};

// How many pages the polar table needs for this many points of its longest curve.
int polarReportPageCount(int points);

// The whole report as one print job. Failures show their own boxes.
void PrintPolarTest(print::Printer& printer, const PolarReportInput& input, bool newPageFirst, bool doPrint);
void PrnPolarTestInfo(print::Printer& printer, const PolarReportInput& input);
void PrintPolarTestData(print::Printer& printer, const PolarReportInput& input);

}  // namespace orvalis::directional
