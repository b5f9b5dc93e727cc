#include "office/aids/ui/ClientSearchOpener.h"

#include <QWidget>

#include "office/OfficeState.h"
#include "shell/helpers/NotInstalled.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

void openClientSearch(int searchKind, int openedBy) {
  office::officeState().searchKind = static_cast<std::uint8_t>(searchKind);
  office::officeState().openedBy = openedBy;
  if (!windows().hasFactory("ESonSrch") && !windows().isLoaded("ESonSrch")) {
    showNotInstalled("The record search window");
    return;
  }
  if (QWidget* search = windows().load("ESonSrch")) {
    search->setWindowModality(Qt::ApplicationModal);
    search->show();
    search->raise();
  }
}

}  // namespace orvalis::ui
