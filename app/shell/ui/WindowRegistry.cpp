// Window instances by name.
#include "shell/ui/WindowRegistry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSet>

#include "shell/ui/ShellUi.h"

namespace orvalis::ui {

WindowRegistry::WindowRegistry() = default;

WindowRegistry& WindowRegistry::instance() {
  static WindowRegistry* registry = new WindowRegistry();
  return *registry;
}

void WindowRegistry::registerFactory(const QString& name, Factory factory) { factories_[name] = std::move(factory); }

void WindowRegistry::removeFactory(const QString& name) { factories_.remove(name); }

bool WindowRegistry::hasFactory(const QString& name) const { return factories_.contains(name); }

QStringList WindowRegistry::factoryNames() const {
  QStringList names = factories_.keys();
  names.sort();
  return names;
}

QWidget* WindowRegistry::find(const QString& name) const {
  auto it = windows_.constFind(name);
  if (it == windows_.constEnd()) return nullptr;
  QWidget* window = it->data();
  // A window closed without a close event (a dialog finished with accept or
  // reject) has given up its delete-on-close mark and waits to be deleted:
  // it is no longer loaded.
  if (window && !window->testAttribute(Qt::WA_DeleteOnClose)) return nullptr;
  return window;
}

QStringList WindowRegistry::loadedNames() const {
  QStringList names;
  for (auto it = windows_.constBegin(); it != windows_.constEnd(); ++it)
    if (find(it.key())) names << it.key();
  names.sort();
  return names;
}

QWidget* WindowRegistry::load(const QString& name) {
  if (QWidget* existing = find(name)) return existing;
  auto it = factories_.constFind(name);
  if (it == factories_.constEnd() || !*it) return nullptr;
  QWidget* window = (*it)();
  if (!window) return nullptr;
  adopt(name, window);
  return window;
}

QWidget* WindowRegistry::show(const QString& name) {
  QWidget* window = load(name);
  if (window) bringToFront(window);
  return window;
}

void WindowRegistry::bringToFront(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

bool WindowRegistry::adopt(const QString& name, QWidget* window) {
  if (!window) return false;
  if (QWidget* existing = find(name)) return existing == window;
  windows_.remove(name);
  installShellUi();
  window->setObjectName(name);
  window->setAttribute(Qt::WA_DeleteOnClose, true);
  window->installEventFilter(this);
  windows_.insert(name, QPointer<QWidget>(window));
  connect(window, &QObject::destroyed, this, [this](QObject* gone) { forget(gone); });
  return true;
}

void WindowRegistry::forget(QObject* window) {
  owners_.remove(window);
  for (auto it = windows_.begin(); it != windows_.end();) {
    if (it->isNull() || it->data() == window)
      it = windows_.erase(it);
    else
      ++it;
  }
}

bool WindowRegistry::unload(const QString& name) {
  QWidget* window = find(name);
  if (!window) return true;
  window->close();
  return !isLoaded(name);
}

void WindowRegistry::unloadAll() { unloadEvery(nullptr, false); }

bool WindowRegistry::unloadAllBut(const QWidget* kept) { return unloadEvery(kept, true); }

void WindowRegistry::setOwner(const QWidget* window, QWidget* owner) { owners_.insert(window, owner); }

bool WindowRegistry::ownerStillToClose(const QWidget* window, const QWidget* kept,
                                       const QSet<const QWidget*>& asked) const {
  // A window another loaded window owns (a settings window over the window
  // whose record it edits) is left to its owner: the owner's close takes in
  // what was typed there and may still be refused. It is asked on its own
  // only once its owner was.
  const QWidget* owner = owners_.value(window);
  if (!owner || owner == kept || asked.contains(owner)) return false;
  for (const QPointer<QWidget>& loaded : windows_)
    if (loaded == owner) return true;
  return false;
}

bool WindowRegistry::unloadEvery(const QWidget* kept, bool stopAtRefusal) {
  // Closing a window may open the one a person goes back to (the main menu
  // behind a test window): that one is closed too, or it would stay loaded,
  // its timers running, after everything was to be gone. Each window is asked
  // once, so one that refuses, or two that keep opening each other, end it.
  QSet<const QWidget*> asked;
  for (bool closedOne = true; closedOne;) {
    closedOne = false;
    for (const QString& name : loadedNames()) {
      const QWidget* window = find(name);
      if (!window || window == kept || asked.contains(window)) continue;
      if (ownerStillToClose(window, kept, asked)) continue;
      asked.insert(window);
      if (!unload(name) && stopAtRefusal) return false;
      closedOne = true;
    }
  }
  return true;
}

bool WindowRegistry::eventFilter(QObject* watched, QEvent* event) {
  // A menu entry passed over sends its status tip to the window, and an
  // empty one wipes what the window's status bar says for good (a note, a
  // database path). No control of the program has a status tip of its own,
  // so an empty one is never let through.
  if (event->type() == QEvent::StatusTip && static_cast<QStatusTipEvent*>(event)->tip().isEmpty()) return true;
  // The window decides itself whether it may close; the registry lets go of
  // it only when it does. The close event is handed to the window here so
  // that its answer can be read before the window is hidden and deleted.
  if (event->type() != QEvent::Close || dispatchingClose_ == watched) return false;
  QObject* previous = dispatchingClose_;
  dispatchingClose_ = watched;
  QCoreApplication::sendEvent(watched, event);
  dispatchingClose_ = previous;
  if (event->isAccepted()) forget(watched);
  return true;
}

void sendWindowToBack(QWidget* window) {
  if (!window) return;
  window->setProperty(kSentToBackProperty, true);
  window->lower();
  window->setProperty(kSentToBackProperty, QVariant());
}

}  // namespace orvalis::ui
