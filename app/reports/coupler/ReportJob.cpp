#include "reports/coupler/ReportJob.h"

#include "print/ReportPrinter.h"
#include "shell/MessageBox.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/report/ReportPrinterChoice.h"
#include "shell/report/ReportSavedNotice.h"

namespace orvalis::reports {

bool& reportsMayUseSystemPrinter() {
  static bool allowed = true;
  return allowed;
}

ReportPrinterFactory& reportPrinterFactory() {
  static ReportPrinterFactory factory = [](const std::string& name) {
    // A later report of one PRINT keeps the files of the earlier ones.
    // (on the paper of the header settings)
    return openReportPrinter(name, reportsMayUseSystemPrinter(), earlierReportSavedThisPrint());
  };
  return factory;
}

void sendReportJob(print::Printer& printer) {
  printer.endDoc();
  tellWhereReportWent(printer);
}

long errorNumberOf(const std::exception& e) {
  if (const auto* p = dynamic_cast<const print::PrintError*>(&e)) return p->number();
  return ErrorInfo::from(e).number;
}

std::string errorDescriptionOf(const std::exception& e) { return ErrorInfo::from(e).description; }

}  // namespace orvalis::reports
