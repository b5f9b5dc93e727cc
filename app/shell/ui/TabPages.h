// Controls on the hidden pages of a tab control are disabled, so that their
// shortcut keys do nothing while another page shows. Windows with a tab
// control call this when they are activated and whenever the page changes.
#pragma once

#include <QTabWidget>

namespace orvalis::ui {

// Enables the controls of the current page and disables those of the others.
void enableTabControls(QTabWidget* tabs);

}  // namespace orvalis::ui
