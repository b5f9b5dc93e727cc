/*
 * Opens the record search for a client, or tells the operator it is not installed when the window
 * is neither registered nor loaded.
 */
#include "office/aids/ui/ClientSearchOpener.h"

#include "office/lists/ui/ListWindows.h"
#include "shell/helpers/NotInstalled.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

void openClientSearch(int searchKind, int openedBy) {
  if (!windows().hasFactory("ESonSrch") && !windows().isLoaded("ESonSrch")) {
    showNotInstalled("The record search window");
    return;
  }
  openRecordSearchFor(searchKind, openedBy);
}

}  // namespace orvalis::ui
