// The box for commands whose window group is not installed.
#include "shell/helpers/NotInstalled.h"

#include "shell/MessageBox.h"

namespace orvalis {

std::string notInstalledText(const std::string& what) { return what + " is not part of this installation."; }

void showNotInstalled(const std::string& what) {
  messageBox(notInstalledText(what), BoxButtons::OK | BoxIcon::Information);
}

}  // namespace orvalis
