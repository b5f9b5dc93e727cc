// Every grid of every window, walked with real keys as a person walks it:
// Tab into it from the control before it, the arrow, Home, End and page keys
// all round it, Tab on until it leaves, Shift+Tab back in and Ctrl+Tab out.
// After every key the current cell is one the screen shows (never in a
// column or row laid out with no width, where typing would be lost and a
// reader would hear a cell nobody sees), and Tab and Ctrl+Tab take the
// keyboard out of the grid. The windows are walked as they open and with
// their data in them (ProgramWindowsWithData.h), in each view a person
// switches them to. The grids walked are listed in
// build/test-artefacts/keyboard/grid-walk-<test>.txt.
#include <QAbstractButton>
#include <QHeaderView>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <fstream>
#include <functional>

#include "KeyboardFixture.h"
#include "import/merge/ui/ImpDBFrm2.h"
#include "import/older/ui/ImportDBFrm.h"
#include "layout/ProgramWindowList.h"
#include "layout/ProgramWindowsWithData.h"
#include "support/RoadInstrument.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/GridTableBinding.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"
#include "support/TempProgramFolder.h"

using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;

namespace {

bool takesTab(const QWidget* w) {
  return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisible() && w->isEnabled();
}

// What a column or row of the grid is called, for the messages: its
// heading where the grid has one.
std::string columnCalled(QTableView* grid, int column) {
  std::string heading;
  if (auto* binding = grid->findChild<GridTableBinding*>(); binding && binding->model()) {
    const GridModel& m = *binding->model();
    for (int r = 0; r < m.fixedRows() && column < m.cols(); ++r)
      if (!m.textMatrix(r, column).empty()) heading = m.textMatrix(r, column);
  }
  return "column " + std::to_string(column) + (heading.empty() ? "" : " '" + heading + "'");
}

bool columnShows(QTableView* grid, int column) {
  return !grid->isColumnHidden(column) && grid->columnWidth(column) > 0;
}
bool rowShows(QTableView* grid, int row) { return !grid->isRowHidden(row) && grid->rowHeight(row) > 0; }

// Where the current cell stands when the screen does not show it: in the
// view, and in the grid's model (what typing goes to); "" when it shows.
std::string hiddenCurrentCell(QTableView* grid) {
  const QModelIndex current = grid->currentIndex();
  if (current.isValid()) {
    if (!columnShows(grid, current.column())) return "the current cell is in the hidden " + columnCalled(grid, current.column());
    if (!rowShows(grid, current.row())) return "the current cell is in the hidden row " + std::to_string(current.row());
  }
  if (auto* binding = grid->findChild<GridTableBinding*>(); binding && binding->model()) {
    const GridModel& m = *binding->model();
    if (m.col() < grid->model()->columnCount() && !columnShows(grid, m.col()))
      return "typing goes to the hidden " + columnCalled(grid, m.col());
    if (m.row() < grid->model()->rowCount() && !rowShows(grid, m.row()))
      return "typing goes to the hidden row " + std::to_string(m.row());
  }
  return {};
}

// A window's pages: each page of its tab controls, and of the stacks of
// pages a list beside them chooses; one entry that changes nothing for a
// window without pages. Each entry shows its page.
std::vector<std::pair<std::string, std::function<void()>>> pagesOf(QWidget* window) {
  std::vector<std::pair<std::string, std::function<void()>>> pages;
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    if (tabs->window() != window || !tabs->isVisible()) continue;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->isTabEnabled(i))
        pages.push_back({"page '" + tabs->tabText(i).toStdString() + "'", [tabs, i] { tabs->setCurrentIndex(i); }});
  }
  for (QStackedWidget* stack : window->findChildren<QStackedWidget*>()) {
    if (stack->window() != window || !stack->isVisible() || qobject_cast<QTabWidget*>(stack->parentWidget())) continue;
    for (int i = 0; i < stack->count(); ++i)
      pages.push_back({"page " + std::to_string(i) + " of " + stack->objectName().toStdString(),
                       [stack, i] { stack->setCurrentIndex(i); }});
  }
  if (pages.empty()) pages.push_back({"", [] {}});
  return pages;
}

class GridWalkTest : public orvalis::testing::KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    registerImportWindows();
    registerMergeImportWindow();
    // A window walked is left as a person leaves one they only looked at:
    // its question about saving is answered No. (Answered Yes, the audiogram
    // window loaded with no test to save refuses to go, and would stand
    // behind every window walked after it.)
    boxes_.alwaysAnswer("Do you want to save", BoxAnswer::No);
  }

  void offence(const std::string& where, const std::string& what) { offences_.push_back(where + ": " + what); }

  // The focus in the grid by Tab from the stop before it.
  bool tabInto(QTableView* grid, const std::string& where) {
    QWidget* before = nullptr;
    for (QWidget* w = grid->previousInFocusChain(); w && w != grid && !before; w = w->previousInFocusChain())
      if (w->window() == grid->window() && takesTab(w)) before = w;
    if (!before) {
      offence(where, "no control stands before it in the window's tab order");
      return false;
    }
    before->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < 80 && QApplication::focusWidget() != grid; ++i) {
      press(Qt::Key_Tab);
      if (QApplication::focusWidget() && QApplication::focusWidget()->window() != grid->window()) break;
    }
    if (QApplication::focusWidget() != grid) {
      offence(where, "Tab from " + nameOf(before) + " never reaches it (the keyboard is on " + focused() + ")");
      return false;
    }
    return true;
  }

  static std::string nameOf(QWidget* w) {
    for (; w && !w->isWindow(); w = w->parentWidget())
      if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) return w->objectName().toStdString();
    return "(unnamed)";
  }

  // A key pressed in the grid, and where the current cell stands after it.
  void pressAndLook(QTableView* grid, const std::string& where, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    press(key, mods);
    if (QApplication::focusWidget() != grid) return;
    if (const std::string hidden = hiddenCurrentCell(grid); !hidden.empty())
      offence(where, "after " + QKeySequence(key | mods).toString().toStdString() + ", " + hidden);
  }

  void walkGrid(QTableView* grid, const std::string& where, const std::function<void()>& showPage) {
    walked_.push_back(where);
    if (!tabInto(grid, where)) return;
    if (const std::string hidden = hiddenCurrentCell(grid); !hidden.empty()) offence(where, "arriving by Tab, " + hidden);
    const int columns = grid->model() ? grid->model()->columnCount() : 0;
    const int rows = grid->model() ? grid->model()->rowCount() : 0;
    for (int i = 0; i <= columns; ++i) pressAndLook(grid, where, Qt::Key_Right);
    for (int i = 0; i <= std::min(rows, 30); ++i) pressAndLook(grid, where, Qt::Key_Down);
    for (int i = 0; i <= columns; ++i) pressAndLook(grid, where, Qt::Key_Left);
    for (int i = 0; i <= std::min(rows, 30); ++i) pressAndLook(grid, where, Qt::Key_Up);
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageUp}) pressAndLook(grid, where, key);
    pressAndLook(grid, where, Qt::Key_End, Qt::ControlModifier);
    pressAndLook(grid, where, Qt::Key_Home, Qt::ControlModifier);
    if (QApplication::focusWidget() != grid) {
      offence(where, "the arrow keys took the keyboard to " + focused());
      return;
    }
    // Tab goes on along the row (in a grid whose Tab moves a cell on) and
    // leaves the grid at its end.
    for (int i = 0; i <= columns + 1 && QApplication::focusWidget() == grid; ++i) pressAndLook(grid, where, Qt::Key_Tab);
    if (QApplication::focusWidget() == grid) {
      offence(where, "Tab at its last cell keeps the keyboard in it");
      return;
    }
    // Back in with Shift+Tab from the control after it, then out with
    // Ctrl+Tab from a cell in the middle of it.
    for (int i = 0; i <= columns + 1 && QApplication::focusWidget() != grid; ++i) press(Qt::Key_Backtab);
    if (QApplication::focusWidget() != grid) {
      offence(where, "Shift+Tab from the control after it never comes back into it");
      return;
    }
    if (const std::string hidden = hiddenCurrentCell(grid); !hidden.empty())
      offence(where, "arriving by Shift+Tab, " + hidden);
    pressAndLook(grid, where, Qt::Key_Home);
    pressAndLook(grid, where, Qt::Key_Right);
    press(Qt::Key_Tab, Qt::ControlModifier);
    if (QApplication::focusWidget() == grid) offence(where, "Ctrl+Tab keeps the keyboard in it");
    // Ctrl+Tab may have shown another page.
    showPage();
    flushDeletes();
  }

  void walkWindow(const std::string& name, QWidget* window) {
    if (!window) {
      offence(name, "did not open");
      return;
    }
    // The person brings the window to the front (a run's prompts and
    // progress window may have stood over it).
    window->show();
    window->raise();
    window->activateWindow();
    if (!activated(window)) {
      offence(name, "never took the keyboard");
      return;
    }
    for (const auto& [page, show] : pagesOf(window)) {
      show();
      flushDeletes();
      for (QTableView* grid : window->findChildren<QTableView*>()) {
        if (grid->window() != window || !takesTab(grid)) continue;
        const std::string where = name + (page.empty() ? "" : ", " + page) + ", " + nameOf(grid);
        if (!walkedHere_.insert(grid).second) continue;
        walkGrid(grid, where, show);
        if (!activated(window)) return;
      }
    }
  }

  // Every window closed before the next is walked: one left open would
  // take part in the next window's walk (its keyboard, its questions).
  void finishWindow(const std::string& name) {
    walkedHere_.clear();
    windows().unloadAll();
    flushDeletes();
    for (const QString& left : windows().loadedNames()) {
      offence(name, left.toStdString() + " stays open after every window was closed");
      delete windows().find(left);
    }
    flushDeletes();
  }

  void TearDown() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string listed = test->name();
    std::replace(listed.begin(), listed.end(), '/', '-');
    std::ofstream list(orvalis::testing::artefactFolder("keyboard") / ("grid-walk-" + listed + ".txt"));
    for (const std::string& where : walked_) list << where << '\n';
    std::string all;
    for (const std::string& o : offences_) all += "\n  " + o;
    EXPECT_TRUE(offences_.empty()) << offences_.size() << " offences:" << all;
    KeyboardTest::TearDown();
  }

  std::vector<std::string> offences_;
  std::vector<std::string> walked_;
  std::set<QTableView*> walkedHere_;
};

TEST_F(GridWalkTest, TheGridsOfEveryWindowAsItOpens) {
  for (const orvalis::testing::ProgramWindow& w : orvalis::testing::everyProgramWindow()) {
    walkWindow(w.name, w.open());
    finishWindow(w.name);
  }
  EXPECT_GE(walked_.size(), 30u) << "too few grids were walked";
}

// Every window that takes a test or an instrument, with it (a test
// captured from an analyzer run as its own program, made, typed or opened),
// reached as a person reaches it and walked in each view a person switches
// it to: the fitting window in each ear in the real ear and the coupler, SPL
// and gain; a window's inner windows. The views are dealt out in turn to
// shares, each a test of its own: all of them in one ran for minutes on a
// busy machine under the sanitizers, and the shares together walk them all.
constexpr int kDataShares = 6;

class GridWalkWithDataTest : public GridWalkTest, public ::testing::WithParamInterface<int> {};

TEST_P(GridWalkWithDataTest, TheGridsOfEveryWindowWithItsDataInEveryView) {
  const roads::RoadOffice office{client, aid};
  int dealt = 0;
  const auto ours = [&dealt, share = GetParam()] { return dealt++ % kDataShares == share; };
  for (const orvalis::testing::ProgramWindowWithData& w : orvalis::testing::everyProgramWindowWithData()) {
    // This share's views of the window; a window without views is one, as
    // the road leaves it.
    std::vector<const orvalis::testing::DataView*> views;
    bool walksAsLeft = false;
    if (w.views.empty()) walksAsLeft = ours();
    for (const orvalis::testing::DataView& view : w.views)
      if (ours()) views.push_back(&view);
    if (!walksAsLeft && views.empty()) continue;
    const std::string name = w.window + " " + w.data;
    SCOPED_TRACE(name);
    const auto instrument = orvalis::testing::instrumentOf(w, ORVALIS_YARVIX_INSTRUMENT);
    ASSERT_TRUE(!instrument || instrument->started()) << w.instrument;
    std::string failure;
    QWidget* window = w.open(office, failure);
    if (!window) {
      offence(name, "did not open: " + failure);
      finishWindow(name);
      continue;
    }
    if (walksAsLeft) walkWindow(name, window);
    for (const orvalis::testing::DataView* view : views) {
      QWidget* shown = view->show(window, failure);
      if (!shown) {
        offence(name + ", " + view->name, failure);
        break;
      }
      walkedHere_.clear();
      walkWindow(name + ", " + view->name, shown);
    }
    finishWindow(name);
  }
  EXPECT_GE(walked_.size(), 5u) << "too few grids were walked";
}

INSTANTIATE_TEST_SUITE_P(Shares, GridWalkWithDataTest, ::testing::Range(0, kDataShares),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Share" + std::to_string(info.param + 1) + "Of" + std::to_string(kDataShares);
                         });

}  // namespace
