// Enabling the controls of the visible tab page.
#include "shell/ui/TabPages.h"

namespace orvalis::ui {

void enableTabControls(QTabWidget* tabs) {
  if (!tabs) return;
  for (int i = 0; i < tabs->count(); ++i) {
    QWidget* page = tabs->widget(i);
    if (!page) continue;
    const bool visible = i == tabs->currentIndex();
    for (QWidget* control : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      control->setEnabled(visible);
  }
}

}  // namespace orvalis::ui
