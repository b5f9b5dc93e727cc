// The instrument link as the main menu uses it.
#include "shell/mainmenu/AnalyzerLinkOperations.h"

#include "shell/helpers/NotAvailableYet.h"

namespace orvalis {

void releaseInstrumentPorts() {}

void runAnalyzerTool(AnalyzerTool) { showNotAvailableYet("The analyzer tools"); }

std::string checkAnalyzerConnectionText() {
  showNotAvailableYet("The connection check");
  return "Checking Analyzer Communication...";
}

}  // namespace orvalis
