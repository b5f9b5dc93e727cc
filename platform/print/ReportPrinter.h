// Chooses where a report is printed: the PDF file named by ORVALIS_PRINT_PDF
// when that is set; else the desktop's default printer; else, with no printer
// installed, a PDF file in the Reports folder of the program folder, whose
// path the caller shows the operator once the job has ended.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "print/Printer.h"

namespace orvalis::print {

struct ReportPrinterRequest {
  // The job's name in the printer queue, and the stem of a saved PDF's name.
  std::string documentName = "Report";
  // Where a PDF goes when no printer is installed (program folder/Reports).
  std::filesystem::path reportsFolder;
  // Tests turn the desktop's printer off so that nothing reaches paper.
  bool allowSystemPrinter = true;
};

// Needs a QGuiApplication. Throws PrintError when the Reports folder cannot be
// made.
std::unique_ptr<Printer> openReportPrinter(const ReportPrinterRequest& request);

// A new file name in the folder: "<name> <yyyy-mm-dd hh.mm.ss>.pdf", with
// " (2)", " (3)", ... added when that name is taken (checked again when the
// file is written).
std::filesystem::path uniqueReportPath(const std::filesystem::path& folder, const std::string& documentName);

// What to tell the operator after a job that went to a PDF file; empty when the
// job went to paper or wrote nothing.
std::string reportSavedMessage(const Printer& printer);

}  // namespace orvalis::print
