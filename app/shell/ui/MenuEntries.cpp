#include "shell/ui/MenuEntries.h"

#include "shell/ui/ControlNames.h"

namespace orvalis::ui {

QAction* addMenuEntry(QMenu* menu, const QString& caption, const QString& name, const QKeySequence& shortcut) {
  QAction* action = nameControl(menu->addAction(caption), name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

QAction* addMenuCommand(QMenu* menu, const QString& caption, const QString& name, const QString& shortcut,
                        QObject* context, std::function<void()> command) {
  QAction* action = addMenuEntry(menu, caption, name, QKeySequence(shortcut));
  QObject::connect(action, &QAction::triggered, context, [command = std::move(command)] { command(); });
  return action;
}

QAction* alsoOnKey(QAction* entry, const QString& key) {
  if (!entry) return entry;
  QList<QKeySequence> keys = entry->shortcuts();
  keys.append(QKeySequence(key));
  entry->setShortcuts(keys);
  return entry;
}

std::vector<QAction*> addToolBarButtons(QToolBar* toolbar, std::initializer_list<ToolBarButton> buttons,
                                        QObject* context, std::function<void(const char*)> run) {
  std::vector<QAction*> actions;
  for (const ToolBarButton& b : buttons) {
    const char* word = b.word;
    QAction* a = toolbar->addAction(b.caption, context, [run, word] { run(word); });
    a->setObjectName(b.name);
    a->setToolTip(b.tip);
    // The command word names the button's picture where its control name
    // ("SSCommand3") does not.
    a->setProperty("commandKey", QString::fromLatin1(word));
    actions.push_back(a);
  }
  return actions;
}

}  // namespace orvalis::ui
