#include "shell/report/ReportPrinterChoice.h"

#include "print/ReportPrinter.h"
#include "print/SystemPrinter.h"
#include "shell/ProgramFolder.h"

namespace orvalis {

std::unique_ptr<print::Printer> openReportPrinter(const std::string& documentName, bool allowSystemPrinter,
                                                  bool keepEarlierFile) {
  print::ReportPrinterRequest request;
  request.documentName = documentName;
  request.reportsFolder = programFolder() / "Reports";
  request.allowSystemPrinter = allowSystemPrinter;
  request.keepEarlierFile = keepEarlierFile;
  return print::openReportPrinter(request);
}

std::string printerNote(bool automatic, const std::string& printerName) {
  const std::string printer =
      printerName.empty() ? std::string("the desktop's default printer (none is set up, so reports are saved as PDF files)")
                          : "the desktop's default printer (" + printerName + ")";
  return (automatic ? "Orvalis will automatically use " : "Orvalis will print to ") + printer +
         ". To change the printer please use the desktop's printer settings.";
}

std::string defaultPrinterNote(bool automatic) {
  return printerNote(automatic, print::SystemPrinter::defaultPrinterName());
}

}  // namespace orvalis
