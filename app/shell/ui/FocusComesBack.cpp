// The keyboard handed back to the window in front when the window that had
// it goes, and given to the window the program shows in front.
#include "shell/ui/FocusComesBack.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {
namespace {

// The windows that take the keyboard: a program's windows and dialogs, not
// its menus, drop-down lists, tips or splash.
bool takesTheKeyboard(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return w->isWindow() && (type == Qt::Window || type == Qt::Dialog) && !w->testAttribute(Qt::WA_DontShowOnScreen);
}

// Where a window now stands among the program's other windows shown, as the
// X server stacks them: on a display without a window manager a window
// stands on the root itself, and the server carries out the program's
// requests in order, so once it has answered a question asked after a
// raise or a lower, its order is the one asked for. Under a window manager
// the window stands in its frame, and the manager restacks the frames when
// it comes to it: there the order cannot be read in step with the program.
enum class Stacking { Unknown, AboveTheOthers, BelowAnother };

struct Freed {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Freed>;

Stacking stackingOf(const QWidget* window, const std::vector<const QWidget*>& others) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection || !window->internalWinId()) return Stacking::Unknown;
  const auto id = static_cast<xcb_window_t>(window->internalWinId());
  const Reply<xcb_query_tree_reply_t> own(xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
  if (!own || own->parent != own->root) return Stacking::Unknown;
  const Reply<xcb_query_tree_reply_t> root(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, own->root), nullptr));
  if (!root) return Stacking::Unknown;
  // The root's children, bottom to top.
  const xcb_window_t* children = xcb_query_tree_children(root.get());
  const int count = xcb_query_tree_children_length(root.get());
  const auto placeOf = [&](xcb_window_t w) {
    for (int i = 0; i < count; ++i)
      if (children[i] == w) return i;
    return -1;
  };
  const int place = placeOf(id);
  if (place < 0) return Stacking::Unknown;
  for (const QWidget* other : others)
    if (other->internalWinId() && placeOf(static_cast<xcb_window_t>(other->internalWinId())) > place)
      return Stacking::BelowAnother;
  return Stacking::AboveTheOthers;
}

class KeyboardComesBack : public QObject {
 public:
  using QObject::QObject;

  // The visible window nearest the front, `except` aside (one sent behind
  // the others only where no other stands).
  QWidget* frontMost(const QWidget* except = nullptr) {
    QWidget* front = nullptr;
    long long at = -1;
    for (const Place& p : places_)
      if (p.window && p.window != except && p.window->isVisible() && p.cameForwardAt > at) {
        front = p.window;
        at = p.cameForwardAt;
      }
    return front;
  }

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
        restacked(w);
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

  // A window raised, lowered or put under another. Sent behind the others
  // by the program (the main menu behind the window it opened), it is no
  // longer the one in front; otherwise the display says where it stands
  // now, where it can; where it cannot (under a window manager), the
  // program's raises, far the most common, bring it forward.
  void restacked(QWidget* w) {
    if (w->property(kSentToBackProperty).toBool()) {
      wentBack(w);
      return;
    }
    std::vector<const QWidget*> others;
    for (const Place& p : places_)
      if (p.window && p.window != w && p.window->isVisible()) others.push_back(p.window);
    if (stackingOf(w, others) == Stacking::BelowAnother) wentBack(w);
    else cameForward(w);
  }

  void remember(QWidget* w) {
    std::erase_if(order_, [w](const QPointer<QWidget>& p) { return !p || p == w; });
    order_.emplace_back(w);
  }

  QWidget* lastActive() const { return order_.empty() ? nullptr : order_.back().data(); }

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
      QWidget* front = frontMost();
      if (!front || QApplication::activeWindow() == front) return;
      if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != front) return;
      front->activateWindow();
    });
  }

  // A window gone with the keyboard hands it to the window in front of the
  // others left: the one opened in its place as it closed, the window a box
  // was put in front of, else the window that had the keyboard before it.
  void handBack(QWidget* gone) {
    QPointer<QWidget> to = frontMost(gone);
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

KeyboardComesBack*& watcher() {
  static KeyboardComesBack* watching = nullptr;
  return watching;
}

}  // namespace

void giveTheKeyboardBackWhenWindowsGo() {
  // Only an X display leaves the keyboard nowhere; other platforms (and the
  // offscreen one the tests run on) choose the next active window themselves.
  if (watcher() || !qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  watcher() = new KeyboardComesBack(qApp);
  qApp->installEventFilter(watcher());
}

QWidget* windowInFront() {
  if (watcher())
    if (QWidget* front = watcher()->frontMost()) return front;
  return QApplication::activeWindow();
}

}  // namespace orvalis::ui
