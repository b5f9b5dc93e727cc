// orvalis-window-focus: the windows a person opens one from another, with
// real keys, on a real X display (bare, or under a window manager of the
// test's own: with-a-window-manager.sh): from the main menu to the test menu
// and the office menu, from the test menu's choosers to each test window,
// from the office windows' buttons to the windows they open, and back by each
// window's Exit. Every key goes where the display sends the keyboard, as a
// person's does. After each step the window in front must have the keyboard,
// keep it once the display and the program have done what they had queued,
// and move its own focus on the next Tab, so that the person's keys never
// act on a window behind. Exits 0 when every window had it, 1 naming those
// that did not.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "shell/windows/FormMain1.h"
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RoadProgram.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace {

using namespace orvalis;

// Generous: a busy machine or the sanitizers slow the X round trips down.
constexpr int kGuardMs = 30000;

bool takesTheKeyboard(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return w->isWindow() && (type == Qt::Window || type == Qt::Dialog);
}

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

Reply<xcb_query_tree_reply_t> treeOf(xcb_connection_t* connection, xcb_window_t window) {
  return {xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free};
}

// Where the X server stacks a window now, bottom to top among the root's
// children: the window itself on a bare display, the frame a window
// manager put it in otherwise; -1 while it is not viewable. Read from the
// server, not from what the program asked for, so that the walk's "in
// front" owes nothing to the program's own idea of it.
int stackingPlace(const QWidget* w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection || !w->internalWinId()) return -1;
  auto window = static_cast<xcb_window_t>(w->internalWinId());
  const Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr), &std::free);
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return -1;
  for (int depth = 0; depth < 16; ++depth) {
    const Reply<xcb_query_tree_reply_t> own = treeOf(connection, window);
    if (!own) return -1;
    if (own->parent != own->root) {
      window = own->parent;
      continue;
    }
    const Reply<xcb_query_tree_reply_t> root = treeOf(connection, own->root);
    if (!root) return -1;
    const xcb_window_t* children = xcb_query_tree_children(root.get());
    for (int i = 0, count = xcb_query_tree_children_length(root.get()); i < count; ++i)
      if (children[i] == window) return i;
    return -1;
  }
  return -1;
}

std::set<QWidget*> visibleWindows() {
  std::set<QWidget*> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && takesTheKeyboard(w)) shown.insert(w);
  return shown;
}

// What the display and the program still have queued is done: the X
// server's answers to the program's requests (a window given the keyboard)
// are in, and the work the program posted after them has run.
void settle() {
  for (int i = 0; i < 3; ++i) {
    QGuiApplication::sync();
    roads::letEventsRun();
  }
}

// One key pressed where the keyboard is: the window the display gives it
// to, which hands it on to its focused control or its shortcuts.
std::string press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindow* target = QGuiApplication::focusWindow();
  if (!target) return "no window has the keyboard";
  QTest::keyClick(target, key, modifiers);
  roads::letEventsRun();
  return {};
}

std::string describe(QWidget* w) {
  if (!w) return "no window";
  return "'" + w->windowTitle().toStdString() + "' (" + w->objectName().toStdString() + ")";
}

QWidget* keyboardWindow() {
  QWindow* focus = QGuiApplication::focusWindow();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (focus && w->windowHandle() == focus) return w;
  return nullptr;
}

bool hasTheKeyboard(QWidget* window) {
  QWidget* focus = QApplication::focusWidget();
  return window && window->isVisible() && QGuiApplication::focusWindow() == window->windowHandle() &&
         QApplication::activeWindow() == window && focus && focus->window() == window;
}

// The window in front has the keyboard, keeps it, and its next Tab moves
// within it; "" when so.
std::string keyboardStaysIn(QWidget* window) {
  if (!window) return "no window came in front";
  if (!QTest::qWaitFor([&] { return hasTheKeyboard(window); }, kGuardMs))
    return describe(window) + " is in front, but the keyboard is in " + describe(keyboardWindow());
  settle();
  if (!hasTheKeyboard(window))
    return describe(window) + " had the keyboard, then it went to " + describe(keyboardWindow());
  QWidget* before = QApplication::focusWidget();
  if (std::string failure = press(Qt::Key_Tab); !failure.empty()) return failure;
  settle();
  if (!hasTheKeyboard(window)) return "Tab in " + describe(window) + " took the keyboard to " + describe(keyboardWindow());
  int stops = 0;
  for (QWidget* w : window->findChildren<QWidget*>())
    stops += w->window() == window && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
             w->isVisible() && w->isEnabled();
  if (QApplication::focusWidget() == before && stops > 1)
    return "Tab did not move within " + describe(window) + " from " +
           (before ? before->objectName().toStdString() : std::string("nothing"));
  return {};
}

// Tab until the control named `control` has the focus.
std::string tabTo(const QString& control) {
  for (int i = 0; i < 200; ++i) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->objectName() == control) return {};
    if (std::string failure = press(Qt::Key_Tab); !failure.empty()) return failure;
  }
  return "Tab never reached " + control.toStdString();
}

// Down (Home first) in the focused list until its current row reads `text`.
std::string downTo(const QString& text) {
  auto* view = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
  if (!view) return "no list has the focus";
  if (std::string failure = press(Qt::Key_Home); !failure.empty()) return failure;
  for (int i = 0; i < 40; ++i) {
    if (view->currentIndex().data().toString() == text) return {};
    if (std::string failure = press(Qt::Key_Down); !failure.empty()) return failure;
  }
  return "Down never reached '" + text.toStdString() + "'";
}

// Down in the test menu's focused outline until it stands on the line of
// `level` and `key` (the client's, the aid's).
std::string downToOutlineLine(bool aids, int level, std::int64_t key) {
  for (int i = 0; i < 40; ++i) {
    const auto& state = navigator::testMenuState();
    const auto& outline = aids ? state.aidOutline : state.clientOutline;
    if (outline.find(level, key) == outline.selected()) return {};
    if (std::string failure = press(Qt::Key_Down); !failure.empty()) return failure;
  }
  return "Down never reached the row";
}

// The window's Exit, as a person gives it from the keyboard: its Ctrl+E
// where its menu offers one, else its File menu opened from the menu bar
// (Alt, then Down) and its last entry, Exit, chosen (Up, Return).
std::string leave() {
  QWidget* window = keyboardWindow();
  if (!window) return "no window has the keyboard";
  bool ctrlE = false;
  for (QAction* a : window->findChildren<QAction*>())
    ctrlE = ctrlE || (a->shortcut() == QKeySequence("Ctrl+E") && a->isEnabled());
  if (ctrlE) return press(Qt::Key_E, Qt::ControlModifier);
  for (Qt::Key key : {Qt::Key_Alt, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return})
    if (std::string failure = press(key); !failure.empty()) return failure;
  return {};
}

// A step: keys a person presses, and the window that must have the keyboard
// afterwards: the window the keys opened (the newest one shown), or, for a
// step back, the window named.
struct Step {
  std::string what;
  std::function<std::string()> keys;
  QString backTo = {};
  // A modal window: its keys wait until it closes, so it is read, and left
  // by its Exit, while they wait.
  bool modal = false;
};

std::string run() {
  if (QGuiApplication::platformName() != "xcb")
    return "the platform is " + QGuiApplication::platformName().toStdString() + ", not an X display";
  std::string folder;
  roads::RoadOffice office;
  std::string failure = roads::startWalk("orvalis-window-focus", folder, office);
  if (!failure.empty()) return failure;
  const auto keys = [](std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> pressed) {
    return [pressed] {
      for (const auto& [key, modifiers] : pressed)
        if (std::string failure = press(key, modifiers); !failure.empty()) return failure;
      return std::string();
    };
  };
  const auto then = [](std::vector<std::function<std::string()>> parts) {
    return [parts] {
      for (const auto& part : parts)
        if (std::string failure = part(); !failure.empty()) return failure;
      return std::string();
    };
  };
  const auto ctrl = [&keys](Qt::Key key) { return keys({{key, Qt::ControlModifier}}); };
  const auto choose = [&](const QString& list, const QString& item) {
    return then({[list] { return tabTo(list); }, [item] { return downTo(item); }, keys({{Qt::Key_Return, {}}})});
  };
  const auto pressButton = [&](const QString& button) {
    return then({[button] { return tabTo(button); }, keys({{Qt::Key_Space, {}}})});
  };
  const std::int64_t client = office.client;
  const std::int64_t aid = office.aid;
  const auto onClient = [client] { return downToOutlineLine(false, 2, client); };
  const auto onAid = [aid] { return downToOutlineLine(true, 2, aid); };

  std::vector<Step> steps = {
      {"the test menu, from the main menu by Ctrl+T", ctrl(Qt::Key_T)},
      {"Client Tests, by Ctrl+I, the client's row and Ctrl+N", then({ctrl(Qt::Key_I), onClient, ctrl(Qt::Key_N)})},
      {"the DSL/NAL Test, by Tab and Down to it and Return", choose("ListView1", "DSL/NAL Test")},
      {"Get RECD, by Tab to its button and Space", pressButton("SSCommand5")},
      {"back from Get RECD by its Exit", leave, ui::kFittingWindow},
      {"back from the DSL/NAL Test by Ctrl+E", ctrl(Qt::Key_E), "frmujotest"},
      {"Client Tests again, by Ctrl+N", ctrl(Qt::Key_N)},
      {"the Audiometric Test, by Tab and Down to it and Return", choose("ListView1", "Audiometric Test")},
      {"back from the Audiometric Test by Ctrl+E", ctrl(Qt::Key_E), "frmujotest"},
  };
  // Each kind of hearing-aid test, from the launcher, and back.
  for (int item = 1; item <= navigator::launcherItemCount; ++item) {
    const QString text = navigator::launcherItem(item).text;
    steps.push_back({"Hearing Aid Tests, by Ctrl+H, the aid's row and Ctrl+N",
                     then({ctrl(Qt::Key_H), onAid, ctrl(Qt::Key_N)})});
    steps.push_back({"the " + text.toStdString() + ", by Tab and Down to it and Return", choose("ListView1", text)});
    if (text == "IEC Test") {
      // The curve data, from the tool bar's Data (Ctrl+D), and back.
      steps.push_back({"the IEC test's curve data, by Ctrl+D", ctrl(Qt::Key_D)});
      steps.push_back({"back from the curve data by its Exit", leave, ui::kCouplerTestWindow});
    }
    steps.push_back({"back from the " + text.toStdString() + " by its Exit", leave, "frmujotest"});
  }
  const std::vector<Step> office_steps = {
      {"the main menu, from the test menu by Ctrl+W", ctrl(Qt::Key_W)},
      {"the office menu, by Ctrl+D", ctrl(Qt::Key_D)},
      {"the quick entry of a client, by Ctrl+I", ctrl(Qt::Key_I)},
      {"back from the quick entry of a client by Escape", keys({{Qt::Key_Escape, {}}}), "OfficeMenuFrm"},
      {"the quick entry of a hearing aid, by Ctrl+H", ctrl(Qt::Key_H)},
      {"back from the quick entry of a hearing aid by Escape", keys({{Qt::Key_Escape, {}}}), "OfficeMenuFrm"},
      {"the Office Manager, by Ctrl+F", ctrl(Qt::Key_F)},
      {"Client Services, by Tab to its button and Space", pressButton("SSCommand10")},
      {"a new charge or payment, by Tab to ADD and Space", pressButton("SSCommand11"), {}, true},
      {"back from the new charge or payment by its Exit", [] { return std::string(); }, "CliServicesForm"},
      {"back from Client Services by Ctrl+E", ctrl(Qt::Key_E), ui::kOfficeManagerWindow},
  };
  steps.insert(steps.end(), office_steps.begin(), office_steps.end());

  std::vector<std::string> without;
  if (std::string first = keyboardStaysIn(ui::windows().find(ui::kMainMenuWindow)); !first.empty())
    without.push_back("the main menu as the program starts: " + first);
  for (const Step& step : steps) {
    const std::set<QWidget*> before = visibleWindows();
    std::string modalResult;
    std::string modalFront;
    QTimer watch;
    if (step.modal) {
      watch.setInterval(20);
      QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || before.count(modal) || !modal->isVisible()) return;
        watch.stop();
        modalFront = describe(modal);
        modalResult = keyboardStaysIn(modal);
        if (modalResult.empty()) modalResult = leave();
        if (!modalResult.empty() && modal->isVisible()) modal->close();
      });
      watch.start();
    }
    if (std::string broken = step.keys(); !broken.empty()) {
      without.push_back(step.what + ": " + broken);
      break;
    }
    QWidget* front = nullptr;
    if (step.modal) {
      watch.stop();
      const std::string result = !modalFront.empty() ? modalResult : std::string("no modal window opened");
      std::cout << step.what << ": " << (result.empty() ? "the keyboard was in " + modalFront : result)
                << std::endl;
      if (!result.empty()) without.push_back(step.what + ": " + result);
      continue;
    }
    if (!step.backTo.isEmpty()) {
      front = ui::windows().find(step.backTo);
      for (QWidget* w : visibleWindows())
        if (!front && w->objectName() == step.backTo) front = w;
    } else {
      // The window the display stacks highest of those the step put on the
      // screen, once the server has them (a window shown and sent behind
      // the others at once, the main menu behind the Office Manager, is
      // not it).
      static_cast<void>(QTest::qWaitFor(
          [&] {
            QGuiApplication::sync();
            int highest = -1;
            front = nullptr;
            for (QWidget* w : visibleWindows())
              if (const int place = stackingPlace(w); !before.count(w) && place > highest) {
                front = w;
                highest = place;
              }
            return front != nullptr;
          },
          kGuardMs));
    }
    const std::string result = keyboardStaysIn(front);
    std::cout << step.what << ": " << (result.empty() ? "the keyboard is in " + describe(front) : result) << std::endl;
    if (result.empty()) continue;
    without.push_back(step.what + ": " + result);
    // The keyboard put where it belongs, so that the walk goes on to the
    // windows after this one and names each that fails.
    if (!front) break;
    front->activateWindow();
    if (!QTest::qWaitFor([&] { return hasTheKeyboard(front); }, kGuardMs)) break;
  }
  roads::closeWalk(folder);
  if (!without.empty()) {
    failure = "the keyboard was not in the window in front after";
    for (const std::string& w : without) failure += " " + w + ";";
  }
  return failure;
}

}  // namespace

int main(int argc, char** argv) {
  return roads::runWalkingProgram(argc, argv, "orvalis-window-focus", [](ScriptedMessageBoxes&) { return run(); });
}
