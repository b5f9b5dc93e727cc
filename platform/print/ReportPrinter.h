// Chooses where a report is printed: the PDF file named by ORVALIS_PRINT_PDF
// when that is set (a command printing several reports writes each to its
// own file beside it); else the desktop's default printer; else, with no printer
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
  // A command that prints several reports keeps each: with ORVALIS_PRINT_PDF
  // set, the second and later jobs of the command leave the earlier file and
  // take the next free name beside it (" (2)", " (3)", ...).
  bool keepEarlierFile = false;
};

// Needs a QGuiApplication. Throws PrintError when the Reports folder cannot be
// made.
std::unique_ptr<Printer> openReportPrinter(const ReportPrinterRequest& request);

// A new file name in the folder: "<name> <yyyy-mm-dd hh.mm.ss>.pdf", with
// " (2)", " (3)", ... added when that name is taken (checked again when the
// file is written).
std::filesystem::path uniqueReportPath(const std::filesystem::path& folder, const std::string& documentName);

// reportSavedMessage (Printer.h) tells the operator where a PDF went.

}  // namespace orvalis::print
