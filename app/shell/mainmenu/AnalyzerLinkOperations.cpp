// The instrument link as the main menu and the exit use it.
#include "shell/mainmenu/AnalyzerLinkOperations.h"

#include "link/AnalyzerInformation.h"
#include "link/AnalyzerMenuCommands.h"
#include "link/AnalyzerStateProtocol.h"
#include "link/Identification.h"
#include "link/InstrumentModels.h"
#include "link/LinkErrors.h"
#include "link/LinkSettings.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/ShellTables.h"

namespace orvalis {


void releaseInstrumentPorts() {
  // The index held in the shell state is narrowed to a 16-bit integer for the link.
  closeCommPort(static_cast<std::int16_t>(shellState().audiometerPortIndex));
  closeCommPort(static_cast<std::int16_t>(shellState().analyzerPortIndex));
}

void runAnalyzerTool(AnalyzerTool tool) {
  switch (tool) {
    case AnalyzerTool::Reset:
      resetAnalyzer();
      break;
    case AnalyzerTool::Level:
      levelAnalyzer();
      break;
    case AnalyzerTool::Print:
      printWithAnalyzer();
      break;
    case AnalyzerTool::LineFeed:
      analyzerLineFeed();
      break;
  }
}

std::string checkAnalyzerConnectionText() {
  if (shellTables().autoBaudSearch) {
    // The search has to run before the reads below: the model code and the port index are taken
    // from shared state after it returns.
    const LinkErrorCode result = checkAnalyzerConnection();
    const std::string name =
        result != linkOk ? std::string("No instrument") : getInstrumentModelName(linkState().identifiedModelCode);
    // The port index counts from 0 and COM names from 1, so index 2 reads as COM Port 3.
    return name + " found on COM Port " + std::to_string(shellState().analyzerPortIndex + 1);
  }
  // The text is read from the link state after this call returns, not from the call itself.
  FindInstrument();
  return linkState().analyzerPortMessage;
}

}  // namespace orvalis
