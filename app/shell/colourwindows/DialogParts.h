// The frame and menu entries every colour and curve-label window is built from.
#pragma once

#include <QAction>
#include <QDialog>
#include <QKeySequence>
#include <QMenu>
#include <QString>

namespace orvalis::ui {

// A fixed-size dialog with only a title bar and a close button.
void makeFixedDialog(QDialog& dialog, const QString& title, bool modal);

// A menu entry carrying its control name, with its shortcut when one is given.
QAction* addMenuEntry(QMenu* menu, const QString& caption, const QString& name,
                      const QKeySequence& shortcut = QKeySequence());

}  // namespace orvalis::ui
