// The box for commands whose windows come later.
#include "shell/helpers/NotAvailableYet.h"

#include "shell/MessageBox.h"

namespace orvalis {

std::string notAvailableYetText(const std::string& what) { return what + " is not available yet."; }

void showNotAvailableYet(const std::string& what) {
  messageBox(notAvailableYetText(what), BoxButtons::OK | BoxIcon::Information);
}

}  // namespace orvalis
