// Help commands over the help viewer.
#include "shell/ui/Help.h"

#include "help/HelpViewer.h"
#include "shell/ShellState.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/HelpContexts.h"

namespace orvalis::ui {

void openHelpGENERAL(QWidget* window, const std::string& helpFilePath, long contextId) {
  (void)window;  // the viewer is a window of its own, not owned by the caller
  std::string error;
  if (!help::openHelpAtContext(helpFilePath, contextId, error)) reportTrappedError("openHelpGENERAL_ERR: " + error);
}

void openWindowHelp(QWidget* window, int tabPage) {
  std::string name = window ? window->objectName().toStdString() : std::string();
  openHelpGENERAL(window, shellState().helpFilePath, helpContextIdFor(name, tabPage));
}

}  // namespace orvalis::ui
