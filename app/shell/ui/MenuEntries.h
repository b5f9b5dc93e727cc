// Menu entries that carry their control names, for every window's menus.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QObject>
#include <QString>
#include <functional>

namespace orvalis::ui {

// A menu entry carrying its control name, with its shortcut when one is given.
QAction* addMenuEntry(QMenu* menu, const QString& caption, const QString& name,
                      const QKeySequence& shortcut = QKeySequence());

// The same entry running `command` when chosen, for as long as `context` lives.
// An empty `shortcut` ("") gives the entry none.
QAction* addMenuCommand(QMenu* menu, const QString& caption, const QString& name, const QString& shortcut,
                        QObject* context, std::function<void()> command);

}  // namespace orvalis::ui
