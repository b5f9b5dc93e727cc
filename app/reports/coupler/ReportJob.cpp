#include "reports/coupler/ReportJob.h"

#include "print/ReportPrinter.h"
#include "shell/MessageBox.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/report/ReportPrinterChoice.h"

namespace orvalis::reports {

bool& reportsMayUseSystemPrinter() {
  static bool allowed = true;
  return allowed;
}

ReportPrinterFactory& reportPrinterFactory() {
  static ReportPrinterFactory factory = [](const std::string& name) {
    std::unique_ptr<print::Printer> printer = openReportPrinter(name, reportsMayUseSystemPrinter());
    // The paper of the header settings, as they stand while the program runs.
    printer->setPaperSize(reportHeaderGlobals().paperSizeCode);
    return printer;
  };
  return factory;
}

void sendReportJob(print::Printer& printer) {
  printer.endDoc();
  const std::string saved = print::reportSavedMessage(printer);
  if (!saved.empty()) messageBox(saved);
}

long errorNumberOf(const std::exception& e) {
  if (const auto* p = dynamic_cast<const print::PrintError*>(&e)) return p->number();
  return ErrorInfo::from(e).number;
}

std::string errorDescriptionOf(const std::exception& e) { return ErrorInfo::from(e).description; }

}  // namespace orvalis::reports
