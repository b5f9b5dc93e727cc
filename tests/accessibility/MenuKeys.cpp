#include "MenuKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <vector>

#include "shell/ui/ControlNames.h"

namespace orvalis::testing {
namespace {

// A menu answers a key within this (the bus hands each key on when it has
// seen it, however busy the machine): a wait for the answer, not a deadline.
constexpr int kMenuWaitMs = 60000;

// The entries from a menu down to `target`: the menu's own entry first, then
// each submenu's, then `target`. Empty when the menu does not hold it.
std::vector<QAction*> pathTo(QMenu* menu, QAction* target) {
  for (QAction* entry : menu->actions()) {
    if (entry == target) return {target};
    if (QMenu* sub = entry->menu()) {
      std::vector<QAction*> below = pathTo(sub, target);
      if (!below.empty()) {
        below.insert(below.begin(), entry);
        return below;
      }
    }
  }
  return {};
}

// A key pressed where the keyboard is now: in the menu that is open, else
// on the control (or the menu bar) that has it. (Handed to the window, a
// key the bridge holds back is handed on to the window again, and the
// window takes Alt twice.)
void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* at = QApplication::activePopupWidget();
  if (!at) at = QApplication::focusWidget();
  QTest::keyClick(at ? at : window, key, modifiers);
}

QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// While a reader listens, the bridge holds each key back and hands it on
// when the bus has seen it, with the question whether a shortcut takes it
// asked again: the menu bar would take that Alt as the person pressing Alt
// a second time, and leave the menus. The question asked again of a lone
// Alt is answered here for the menu bar: the key was pressed once.
class AltPressedOnce : public QObject {
 public:
  AltPressedOnce() { qApp->installEventFilter(this); }
  ~AltPressedOnce() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt) return false;
    // The question is asked of the control with the keyboard, then of each
    // control up the window in turn: while it goes up it is the first one;
    // one asked again from below is the hand-on.
    auto* at = qobject_cast<QWidget*>(receiver);
    if (!handedOn_ && at && (!asked_ || at->isAncestorOf(asked_))) {
      asked_ = at;
      return false;
    }
    handedOn_ = true;
    event->accept();
    return true;
  }

 private:
  QPointer<QWidget> asked_;
  bool handedOn_ = false;
};

// Down (or the given key) in the open menu until its entry `wanted` is the
// active one; false when it never is.
bool downTo(QWidget* window, QAction* wanted) {
  for (int step = 0; step < 64; ++step) {
    QMenu* menu = openMenu();
    if (!menu) return false;
    if (menu->activeAction() == wanted) return true;
    QAction* before = menu->activeAction();
    press(window, Qt::Key_Down);
    if (!QTest::qWaitFor([&] { return openMenu() != menu || menu->activeAction() != before; }, kMenuWaitMs)) return false;
  }
  return false;
}

}  // namespace

std::string chooseByMenuKeys(QWidget* window, const char* control) {
  if (!window || !window->windowHandle()) return "no window to choose " + std::string(control) + " in";
  auto* target = ui::findControl<QAction>(window, control);
  if (!target) return std::string("the window has no menu entry ") + control;
  std::vector<QAction*> path;
  QMenuBar* menuBar = nullptr;
  for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
    if (bar->window() != window) continue;
    for (QAction* top : bar->actions())
      if (QMenu* menu = top->menu(); menu && path.empty()) {
        path = pathTo(menu, target);
        if (!path.empty()) {
          path.insert(path.begin(), top);
          menuBar = bar;
        }
      }
  }
  if (path.size() < 2) return std::string(control) + " is in no menu of the window's menu bar";
  if (!target->isEnabled()) return std::string(control) + " is not enabled";
  // The window has the keyboard already, as the person's does: a window
  // made active now would take it back from the menu as it opens.
  if (!QTest::qWaitForWindowActive(window, kMenuWaitMs)) return "the window does not have the keyboard";
  // Alt alone puts the keyboard on the menu bar (Alt and a letter would
  // reach the menu it opens too, once the bridge hands the key on, and
  // close it again), Down opens its first menu, Left goes from menu to
  // menu (round from the first to the last), opening each on its first
  // entry.
  const AltPressedOnce once;
  press(window, Qt::Key_Alt);
  if (!QTest::qWaitFor([&] { return menuBar->activeAction() != nullptr; }, kMenuWaitMs))
    return "Alt did not put the keyboard on the menu bar";
  press(window, Qt::Key_Down);
  if (!QTest::qWaitFor([&] { return openMenu() != nullptr; }, kMenuWaitMs)) return "Down opened no menu";
  for (int step = 0; step < 16 && openMenu() != path.front()->menu(); ++step) {
    QMenu* before = openMenu();
    press(window, Qt::Key_Left);
    if (!QTest::qWaitFor([&] { return openMenu() != before; }, kMenuWaitMs)) break;
  }
  if (openMenu() != path.front()->menu())
    return "Left never opened the menu " + path.front()->text().remove('&').toStdString();
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (!downTo(window, path[i])) return "Down never reached " + path[i]->text().remove('&').toStdString();
    if (i + 1 < path.size()) {
      QMenu* sub = path[i]->menu();
      press(window, Qt::Key_Right);
      if (!QTest::qWaitFor([&] { return openMenu() == sub; }, kMenuWaitMs))
        return "Right did not open " + path[i]->text().remove('&').toStdString();
    }
  }
  // Chosen once the entry has run, or gone with its window (Exit).
  bool chosen = false;
  const QPointer<QAction> entry(target);
  const QString called = target->text().remove('&');
  const QMetaObject::Connection watch = QObject::connect(target, &QAction::triggered, [&] { chosen = true; });
  press(window, Qt::Key_Return);
  const bool done = QTest::qWaitFor([&] { return (chosen || !entry) && !openMenu(); }, kMenuWaitMs);
  QObject::disconnect(watch);
  return done ? std::string() : "Return did not choose " + called.toStdString();
}

}  // namespace orvalis::testing
