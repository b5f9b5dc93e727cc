// How a coupler report gets its printer and ends its job: every job opens
// through the program's report printer (a PDF in Reports/ when no printer is
// installed, the operator then told where), a job the report asks to send is
// ended, and a job stopped by an error is abandoned so that nothing
// half-printed reaches paper.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "print/Printer.h"
#include "shell/report/ReportSavedNotice.h"

namespace orvalis::reports {

using ReportPrinterFactory = std::function<std::unique_ptr<print::Printer>(const std::string& documentName)>;

// The factory the reports open their jobs with; tests put in their own.
ReportPrinterFactory& reportPrinterFactory();
// Whether the default factory may use the desktop's printer (tests turn it off).
bool& reportsMayUseSystemPrinter();

// Ends the job and tells the operator where a saved PDF went (gathered
// for the PRINT under way while a SavedReportsNotice lives).
void sendReportJob(print::Printer& printer);

// "number" and "description" of a failure, as the error boxes show them.
long errorNumberOf(const std::exception& e);
std::string errorDescriptionOf(const std::exception& e);

}  // namespace orvalis::reports
