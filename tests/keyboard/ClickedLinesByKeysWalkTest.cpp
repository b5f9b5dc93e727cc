// Every list, tree and grid of every window that does something when one of
// its lines is clicked, double-clicked or activated (it chooses a record,
// opens one, starts a test, assigns an aid), found by a walk over the
// windows the program opens: each has its keys routed through the one piece
// that makes the line the keys reach the chosen record and Return do what
// the click does (ItemViewKeys.h). The views found are listed in
// build/test-artefacts/keyboard/views-acting-on-clicks.txt.
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <fstream>

#include "KeyboardFixture.h"
#include "layout/ProgramWindowList.h"
#include "office/aids/ui/UjoFrmFile2.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/ItemViewKeys.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"

using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;

namespace {

// A view the program made, not a part of a ready-made control (a drop-down
// list's list, a calendar's days).
bool programsOwnView(const QAbstractItemView* view) {
  for (const QWidget* p = view->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QCalendarWidget*>(p)) return false;
  return true;
}

std::string called(const QAbstractItemView* view) {
  return view->objectName().isEmpty() ? std::string("(unnamed ") + view->metaObject()->className() + ")"
                                      : view->objectName().toStdString();
}

using ClickedLinesByKeysWalk = orvalis::testing::KeyboardTest;

TEST_F(ClickedLinesByKeysWalk, EveryViewThatActsOnAClickActsOnTheKeysToo) {
  std::vector<std::string> acting, unrouted;
  std::vector<orvalis::testing::ProgramWindow> all = orvalis::testing::everyProgramWindow();
  // And the windows made where they are used, as a person opens them: the
  // client's services from the Office Manager, the picture picker.
  all.push_back({"CliServicesForm", [this]() -> QWidget* {
                   QWidget* manager = officeManager();
                   if (!manager) return nullptr;
                   findControl<QAction>(manager, "mnuClient")->trigger();
                   findControl<QAction>(manager, "mnuCliServices")->trigger();
                   for (QWidget* w : QApplication::topLevelWidgets())
                     if (w->objectName() == "CliServicesForm" && w->isVisible()) return w;
                   return nullptr;
                 }});
  all.push_back({"UjoFrmFile2", [] {
                   auto* picker = new UjoFrmFile2(1);
                   windows().adopt("UjoFrmFile2", picker);
                   return static_cast<QWidget*>(picker);
                 }});
  for (const orvalis::testing::ProgramWindow& w : all) {
    QWidget* window = w.open();
    if (!window) {
      ADD_FAILURE() << w.name << " did not open";
      continue;
    }
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
      if (!programsOwnView(view) || !actsOnClicks(view)) continue;
      const std::string where = w.name + " " + called(view);
      acting.push_back(where);
      if (!keysActAsClicks(view)) unrouted.push_back(where);
    }
    windows().unloadAll();
    flushDeletes();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->objectName() != kMainMenuWindow) top->close();
    flushDeletes();
  }
  std::ofstream list(orvalis::testing::artefactFolder("keyboard") / "views-acting-on-clicks.txt");
  for (const std::string& view : acting) list << view << (std::find(unrouted.begin(), unrouted.end(), view) == unrouted.end() ? "" : "  (keys not routed)") << '\n';
  // The walk finds what it is for: the test menu's trees among them.
  EXPECT_NE(std::find(acting.begin(), acting.end(), std::string(kTestMenuWindow) + " OutOrvalis"), acting.end());
  std::string offences;
  for (const std::string& view : unrouted) offences += "\n  " + view;
  EXPECT_TRUE(unrouted.empty()) << unrouted.size() << " views act on a click and not on the keys:" << offences;
}

}  // namespace
