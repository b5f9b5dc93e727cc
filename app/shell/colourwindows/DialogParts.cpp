// The frame, menus and buttons of the colour and curve-label windows.
#include "shell/colourwindows/DialogParts.h"

#include "shell/ui/ControlNames.h"
#include "shell/ui/ToolBarPictures.h"

namespace orvalis::ui {

// Supplies the shared frame, menus and buttons from which the colour and curve-label windows are
// assembled. Widgets get a parent that owns them, so callers keep plain pointers and delete
// nothing. Call makeFixedDialog before the dialog is shown: setWindowFlags replaces the earlier
// flags and hides a visible window.
void makeFixedDialog(QDialog& dialog, const QString& title, bool modal) {
  dialog.setWindowTitle(title);
  dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  dialog.setModal(modal);
}

DialogMenus addExitAndToolsMenus(QDialog& dialog, QLayout* layout) {
  auto* menus = nameControl(new QMenuBar(&dialog), "mnuBar");
  layout->setMenuBar(menus);
  QMenu* file = nameControl(menus->addMenu("&File"), "mnuFile");
  QAction* exit = addMenuEntry(file, "Exit", "mnuExit", QKeySequence("Ctrl+E"));
  QMenu* tools = nameControl(menus->addMenu("&Tools"), "mnuTools");
  // The order must match the fields of DialogMenus, which callers also unpack by position.
  return {menus, exit, tools};
}

void addHelpMenu(QMenuBar* menus) {
  QMenu* help = nameControl(menus->addMenu("&Help"), "mnuHelpMenu");
  addMenuEntry(help, "Help", "mnuHelp", QKeySequence(Qt::Key_F1));
}

QPushButton* addCommandButton(QWidget* parent, const QString& caption, const QString& name, const QString& toolTip) {
  auto* button = nameControl(new QPushButton(caption, parent), name);
  if (!toolTip.isEmpty()) button->setToolTip(toolTip);
  return button;
}

QPushButton* addPictureButton(QWidget* parent, const QString& command, const QString& name, const QString& toolTip) {
  auto* button = nameControl(new QPushButton(parent), name);
  giveButtonPicture(button, command);
  // A 24 x 24 icon in the 46 x 34 button leaves 11 pixels at each side and 5 above and below.
  button->setIconSize(QSize(24, 24));
  button->setFixedSize(46, 34);
  button->setToolTip(toolTip);
  return button;
}

}  // namespace orvalis::ui
