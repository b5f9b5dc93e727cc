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

}  // namespace orvalis::ui
