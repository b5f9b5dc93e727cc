// The parameter block of the test data report: the test's measured and
// set-up values as its window shows them, in rows of up to three label and
// value pairs, one block per test kind.
#pragma once

#include "print/Printer.h"
#include "reports/coupler/CouplerReportView.h"

namespace orvalis::reports {

void printAnsi87Parameters(print::Printer& printer, CouplerReportView& view);
void printAnsi96Parameters(print::Printer& printer, CouplerReportView& view);
void printIECParameters(print::Printer& printer, CouplerReportView& view);
void printJISParameters(print::Printer& printer, CouplerReportView& view);
void printAnsi92Parameters(print::Printer& printer, CouplerReportView& view);

// v taken to the nearest whole unit, a half going to the even neighbour.
double whole(double v);

}  // namespace orvalis::reports
