#include "shell/report/ReportPrinterChoice.h"

#include "print/ReportPrinter.h"
#include "shell/ProgramFolder.h"

namespace orvalis {

std::unique_ptr<print::Printer> openReportPrinter(const std::string& documentName, bool allowSystemPrinter) {
  print::ReportPrinterRequest request;
  request.documentName = documentName;
  request.reportsFolder = programFolder() / "Reports";
  request.allowSystemPrinter = allowSystemPrinter;
  return print::openReportPrinter(request);
}

}  // namespace orvalis
