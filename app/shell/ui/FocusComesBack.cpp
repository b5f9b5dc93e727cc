// The keyboard handed back to the window a closed window came from, or on
// to the window shown in front while it closed.
#include "shell/ui/FocusComesBack.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "shell/ui/WindowRegistry.h"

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
    if (!takesTheKeyboard(w)) return false;
    switch (event->type()) {
      case QEvent::WindowActivate:
        remember(w);
        cameForward(w);
        break;
      case QEvent::Show:
        ++shown_;
        cameForward(w);
        frontTakesTheKeyboard();
        break;
      case QEvent::ZOrderChange:
        // Sent behind the others (the main menu behind the window it
        // opened), the window is no longer the one in front.
        if (w->property(kSentToBackProperty).toBool()) wentBack(w);
        else cameForward(w);
        break;
      case QEvent::Hide:
        if (w == lastActive()) handBack(w);
        forgetPlace(w);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // A window's place among the others: the later it came forward (shown,
  // raised, given the keyboard), the nearer the front.
  struct Place {
    QPointer<QWidget> window;
    long long cameForwardAt = 0;
    long long activeSince = 0;
  };

  Place& placeOf(QWidget* w) {
    std::erase_if(places_, [](const Place& p) { return !p.window; });
    for (Place& p : places_)
      if (p.window == w) return p;
    places_.push_back(Place{w});
    return places_.back();
  }
  void cameForward(QWidget* w) { placeOf(w).cameForwardAt = ++clock_; }
  void wentBack(QWidget* w) { placeOf(w).cameForwardAt = 0; }
  void forgetPlace(QWidget* w) {
    std::erase_if(places_, [w](const Place& p) { return !p.window || p.window == w; });
  }

  void remember(QWidget* w) {
    std::erase_if(order_, [w](const QPointer<QWidget>& p) { return !p || p == w; });
    order_.emplace_back(w);
    placeOf(w).activeSince = ++clock_;
  }

  QWidget* lastActive() const { return order_.empty() ? nullptr : order_.back().data(); }

  // The window that came in front of the one gone after it took the
  // keyboard (opened from it as it closed, a test window opened from its
  // chooser): the person sees that one, and their next key is for it.
  QWidget* cameInFrontOf(QWidget* gone) {
    const long long since = placeOf(gone).activeSince;
    QWidget* front = nullptr;
    long long at = since;
    for (const Place& p : places_)
      if (p.window && p.window != gone && p.window->isVisible() && p.cameForwardAt > at) {
        front = p.window;
        at = p.cameForwardAt;
      }
    return front;
  }

  // The window the program shows in front takes the keyboard once the
  // events of its showing have run (a window shown and sent behind at once,
  // or one shown behind a modal box, does not), as a window manager gives
  // it; with none, a window shown while the one with the keyboard hides
  // would leave it nowhere, or with whatever window the pointer is over.
  void frontTakesTheKeyboard() {
    if (frontPending_) return;
    frontPending_ = true;
    QTimer::singleShot(0, this, [this] {
      frontPending_ = false;
      QWidget* front = nullptr;
      long long at = 0;
      for (const Place& p : places_)
        if (p.window && p.window->isVisible() && p.cameForwardAt > at) {
          front = p.window;
          at = p.cameForwardAt;
        }
      if (!front || QApplication::activeWindow() == front) return;
      if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != front) return;
      front->activateWindow();
    });
  }

  // The window in front of the one gone, else its owner, else the window
  // active before it.
  QWidget* cameFrom(QWidget* gone) {
    if (QWidget* front = cameInFrontOf(gone)) return front;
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
      if (!to || !to->isVisible() || active == to || (active && active->isVisible())) return;
      if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != to) return;
      to->activateWindow();
    });
  }

  // The windows in the order they took the keyboard, the last the latest.
  std::vector<QPointer<QWidget>> order_;
  std::vector<Place> places_;
  long long clock_ = 0;
  // Windows shown so far.
  int shown_ = 0;
  bool frontPending_ = false;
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
