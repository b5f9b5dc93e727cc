// The keyboard handed back to the window a closed window came from.
#include "shell/ui/FocusComesBack.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace orvalis::ui {
namespace {

// The windows that take the keyboard: a program's windows and dialogs, not
// its menus, drop-down lists, tips or splash.
bool takesTheKeyboard(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return w->isWindow() && (type == Qt::Window || type == Qt::Dialog) && !w->testAttribute(Qt::WA_DontShowOnScreen);
}

class KeyboardComesBack : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::WindowActivate && takesTheKeyboard(w)) remember(w);
    else if (event->type() == QEvent::Show && takesTheKeyboard(w)) ++shown_;
    else if (event->type() == QEvent::Hide && takesTheKeyboard(w) && w == lastActive()) handBack(w);
    return false;
  }

 private:
  void remember(QWidget* w) {
    std::erase_if(order_, [w](const QPointer<QWidget>& p) { return !p || p == w; });
    order_.emplace_back(w);
  }

  QWidget* lastActive() const { return order_.empty() ? nullptr : order_.back().data(); }

  // The owner of the window gone, else the window active before it.
  QWidget* cameFrom(QWidget* gone) const {
    if (QWidget* owner = gone->parentWidget(); owner && owner->window()->isVisible()) return owner->window();
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
      if (*it && *it != gone && (*it)->isVisible()) return *it;
    return nullptr;
  }

  void handBack(QWidget* gone) {
    QPointer<QWidget> to = cameFrom(gone);
    std::erase_if(order_, [gone](const QPointer<QWidget>& p) { return !p || p == gone; });
    if (!to) return;
    // After the events of the closing have run: a window the program opens
    // in the closed one's place takes the keyboard itself, and keeps it,
    // even while the display has not yet made it the active one.
    const int shownBefore = shown_;
    QPointer<KeyboardComesBack> self(this);
    QTimer::singleShot(0, to, [to, self, shownBefore] {
      if (!self || self->shown_ != shownBefore) return;
      QWidget* active = QApplication::activeWindow();
      if (!to || !to->isVisible() || (active && active != to && active->isVisible())) return;
      if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != to) return;
      to->activateWindow();
    });
  }

  std::vector<QPointer<QWidget>> order_;
  // Windows shown so far.
  int shown_ = 0;
};

}  // namespace

void giveTheKeyboardBackWhenWindowsGo() {
  static KeyboardComesBack* watcher = nullptr;
  // Only an X display leaves the keyboard nowhere; other platforms (and the
  // offscreen one the tests run on) choose the next active window themselves.
  if (watcher || !qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  watcher = new KeyboardComesBack(qApp);
  qApp->installEventFilter(watcher);
}

}  // namespace orvalis::ui
