// Menu entries that carry their control names, for every window's menus.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QToolBar>
#include <functional>
#include <initializer_list>
#include <vector>

namespace orvalis::ui {

// A menu entry carrying its control name, with its shortcut when one is given.
QAction* addMenuEntry(QMenu* menu, const QString& caption, const QString& name,
                      const QKeySequence& shortcut = QKeySequence());

// The same entry running `command` when chosen, for as long as `context` lives.
// An empty `shortcut` ("") gives the entry none.
QAction* addMenuCommand(QMenu* menu, const QString& caption, const QString& name, const QString& shortcut,
                        QObject* context, std::function<void()> command);

// The entry runs on `key` as well as on the shortcut it shows (a window's
// older key for the same command, Ctrl+B beside Exit's Ctrl+E). Returns the
// entry.
QAction* alsoOnKey(QAction* entry, const QString& key);

// One tool-bar button: its control name, caption, tip and the command word
// the window's dispatcher runs for it.
struct ToolBarButton {
  const char* name;
  const char* caption;
  const char* tip;
  const char* word;
};

// Adds the buttons to `toolbar` in order; each runs `run(word)`. Returns the
// actions in the same order.
std::vector<QAction*> addToolBarButtons(QToolBar* toolbar, std::initializer_list<ToolBarButton> buttons,
                                        QObject* context, std::function<void(const char*)> run);

}  // namespace orvalis::ui
