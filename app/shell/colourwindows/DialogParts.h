// The frame and menu entries every colour and curve-label window is built from.
#pragma once

#include <QAction>
#include <QDialog>
#include <QKeySequence>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QString>

#include "shell/ui/MenuEntries.h"

namespace orvalis::ui {

// A fixed-size dialog with only a title bar and a close button.
void makeFixedDialog(QDialog& dialog, const QString& title, bool modal);

// The menu bar at the top of the dialog's layout with "File" holding only
// "Exit" (Ctrl+E), then an empty "Tools" for the dialog's own entries.
struct DialogMenus {
  QMenuBar* bar;
  QAction* exit;
  QMenu* tools;
};
DialogMenus addExitAndToolsMenus(QDialog& dialog, QLayout* layout);

// "Help" holding "Help" (F1).
void addHelpMenu(QMenuBar* menus);

// A command button carrying its control name and, when one is given, its tool tip.
QPushButton* addCommandButton(QWidget* parent, const QString& caption, const QString& name,
                              const QString& toolTip = QString());

// A picture button whose caption is the label under it: it shows the
// picture of `command` ("save", "apply", "reset") and carries its tool tip.
QPushButton* addPictureButton(QWidget* parent, const QString& command, const QString& name, const QString& toolTip);

// A button and a menu entry that do one and the same thing.
template <class Receiver, class Slot>
void connectCommand(QPushButton* button, QAction* entry, Receiver* receiver, Slot slot) {
  QObject::connect(button, &QPushButton::clicked, receiver, slot);
  QObject::connect(entry, &QAction::triggered, receiver, slot);
}

}  // namespace orvalis::ui
