#include "reports/coupler/ReportJob.h"

#include <vector>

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

namespace {

// The notices of the reports ended while a SavedReportsNotice lives. With
// none alive, each job tells its own.
struct GatheredNotices {
  int depth = 0;
  std::vector<std::string> texts;
};
GatheredNotices& gathered() {
  static GatheredNotices g;
  return g;
}

}  // namespace

ReportPrinterFactory& reportPrinterFactory() {
  static ReportPrinterFactory factory = [](const std::string& name) {
    // A later report of one PRINT keeps the files of the earlier ones.
    const bool earlierSaved = gathered().depth > 0 && !gathered().texts.empty();
    std::unique_ptr<print::Printer> printer = openReportPrinter(name, reportsMayUseSystemPrinter(), earlierSaved);
    // The paper of the header settings, as they stand while the program runs.
    printer->setPaperSize(reportHeaderGlobals().paperSizeCode);
    return printer;
  };
  return factory;
}

void sendReportJob(print::Printer& printer) {
  printer.endDoc();
  const std::string saved = print::reportSavedMessage(printer);
  if (saved.empty()) return;
  if (gathered().depth > 0)
    gathered().texts.push_back(saved);
  else
    messageBox(saved);
}

SavedReportsNotice::SavedReportsNotice() { ++gathered().depth; }

SavedReportsNotice::~SavedReportsNotice() {
  // A nested notice leaves the telling to the outer one.
  if (--gathered().depth > 0) return;
  std::vector<std::string> texts = std::move(gathered().texts);
  gathered().texts.clear();
  if (texts.empty()) return;
  std::string text = texts.front();
  for (std::size_t i = 1; i < texts.size(); ++i) text += "\n" + texts[i];
  try {
    messageBox(text);
  } catch (...) {
  }
}

long errorNumberOf(const std::exception& e) {
  if (const auto* p = dynamic_cast<const print::PrintError*>(&e)) return p->number();
  return ErrorInfo::from(e).number;
}

std::string errorDescriptionOf(const std::exception& e) { return ErrorInfo::from(e).description; }

}  // namespace orvalis::reports
