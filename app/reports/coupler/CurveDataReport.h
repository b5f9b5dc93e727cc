// The curve data report: the point values of the open test's ticked curves,
// five curve slots to a page band, and for coupler tests the input/output
// table on a page of its own.
#pragma once

#include <cstdint>
#include <string>

#include "print/Printer.h"
#include "reports/coupler/CouplerReportView.h"

namespace orvalis::reports {

struct CurveDataKind {
  std::string title;
  int slotCount = 2;
};
CurveDataKind curveDataKindOf(std::int32_t testState);

// The report on `printer`. Returns true when the job has pages to send; an
// error shows "PrintCurveData_Error: ..." and is passed on so that the caller
// abandons the job.
bool printCurveDataOn(print::Printer& printer, CouplerReportView& view, bool ioCurveData);

// Opens a job, prints the report and sends the job, or abandons it when it
// has no page or failed.
void PrintCurveData(CouplerReportView& view, bool ioCurveData);

}  // namespace orvalis::reports
