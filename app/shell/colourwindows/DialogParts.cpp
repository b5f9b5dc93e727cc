// The frame and menu entries of the colour and curve-label windows.
#include "shell/colourwindows/DialogParts.h"

#include "shell/ui/ControlNames.h"

namespace orvalis::ui {

void makeFixedDialog(QDialog& dialog, const QString& title, bool modal) {
  dialog.setWindowTitle(title);
  dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  dialog.setModal(modal);
}

QAction* addMenuEntry(QMenu* menu, const QString& caption, const QString& name, const QKeySequence& shortcut) {
  QAction* action = nameControl(menu->addAction(caption), name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

}  // namespace orvalis::ui
