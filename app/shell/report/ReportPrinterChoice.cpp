#include "shell/report/ReportPrinterChoice.h"

#include "print/ReportPrinter.h"
#include "print/SystemPrinter.h"
#include "shell/ProgramFolder.h"
#include "shell/ReportHeaderGlobals.h"

namespace orvalis {

std::unique_ptr<print::Printer> openReportPrinter(const std::string& documentName, bool allowSystemPrinter,
                                                  bool keepEarlierFile) {
  print::ReportPrinterRequest request;
  request.documentName = documentName;
  request.reportsFolder = programFolder() / "Reports";
  request.allowSystemPrinter = allowSystemPrinter;
  request.keepEarlierFile = keepEarlierFile;
  std::unique_ptr<print::Printer> printer = print::openReportPrinter(request);
  // Every page takes the paper of the header settings, as they stand while
  // the program runs: a report that sets no paper of its own would
  // otherwise print on the printer's first paper whatever the office uses.
  // (A printer that refuses the paper keeps its own, and the page is laid
  // out on that.)
  printer->setPaperSize(reportHeaderGlobals().paperSizeCode);
  return printer;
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
