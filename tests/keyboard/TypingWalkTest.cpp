// The walk of every window the program opens, for every control a person
// could type into: each window of the program's list (ProgramWindowList.h)
// and the inner windows its menus and buttons open. Every control found is
// in one table (TypingTable.cpp): the reader that takes its keys, and for
// each that takes typing, by real keys where it stands: a value typed over
// another replaces it; a key that takes a number outside its field leaves
// the whole value as typed, said, and marked after the field is left; the
// window's Save and each other command that uses the value (print, send,
// refresh, an ear change), each given twice, then names the field, stores
// nothing and gives the keyboard back to it; once corrected, what the field
// shows is what the Save stores and a reopened window shows again. Ctrl+A
// chooses a value whole and the keys after it replace it. A key any other field refuses leaves
// its text and is said. A control the table does
// not know, or a row no window holds any more, fails the walk: a new field
// joins the table when it joins a window. The suite runs in C and in the
// locale run's languages (German writes a decimal comma).
#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QContextMenuEvent>
#include <QTreeWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

#include "KeyboardFixture.h"
#include "RoadProgram.h"
#include "audiometry/AudiometryState.h"
#include "decimal/DecimalText.h"
#include "testmenu/TestMenuState.h"
#include "TypingControls.h"
#include "TypingTable.h"
#include "TypingKeys.h"
#include "StoredResponseTest.h"
#include "import/merge/ui/ImpDBFrm2.h"
#include "import/older/ui/ImportDBFrm.h"
#include "coupler/ansisession/windows/AnsiSettingsForm.h"
#include "coupler/ansisession/windows/NewANSIForm.h"
#include "layout/ProgramWindowList.h"
#include "shell/ui/GridTableBinding.h"
#include "shell/ui/InputBox.h"
#include "shell/ui/RefusedKeys.h"
#include "support/RoadInstrument.h"
#include "support/TempProgramFolder.h"
#include "support/OutsideMark.h"
#include "shell/ui/TypingLimit.h"

namespace orvalis::testing {
namespace {

using ui::findControl;
using ui::windows;


// A text of `length` characters a free-text control takes.
std::string textOf(std::size_t length, char first) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(first + i % 20);
  return text;
}

// What a control says of a value outside its field once left: a box's mark,
// a grid cell's description.
std::string outsideMark(QWidget* control, const TypingRow& row) {
  if (auto* grid = qobject_cast<QTableWidget*>(control)) {
    QTableWidgetItem* item = grid->item(row.row, row.col);
    return item ? item->data(Qt::AccessibleDescriptionRole).toString().toStdString() : std::string();
  }
  return testing::outsideMarkWords(textHolder(control)).toStdString();
}

// Whether the keyboard is on the control (on its cell, in a grid).
bool keyboardOn(QWidget* control, const TypingRow& row) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || (focus != control && !control->isAncestorOf(focus))) return false;
  if (auto* grid = qobject_cast<QTableWidget*>(control)) return grid->currentRow() == row.row && grid->currentColumn() == row.col;
  return true;
}

// The commands a window offers that use or store what a control holds (its
// Save first), by name, each given while the control holds a value outside
// its field.
using Commands = std::vector<std::pair<std::string, std::function<void()>>>;

// What the walk typed into a control, and what it showed once left.
struct Typed {
  QWidget* control;
  const TypingRow* row;
  std::string name;
  std::string shown;
};

// The contract of one control that takes typing, checked by keys: a value
// typed over another replaces it; a refused key leaves the text and is said;
// what it shows once left is recorded for the window's Save and reopen.
Typed typeInto(QWidget* control, const std::string& name, const TypingRow& row, const BringUp& bringUp,
               const std::function<std::vector<std::string>()>& said = {}, const Commands& commands = {},
               const std::shared_ptr<jet::Connection>& office = {}) {
  SCOPED_TRACE(name);
  Typed typed{control, &row, name, {}};
  // Keys the row gives (numbers, amounts, patterns, a list of a few
  // letters) are typed as given; free text as long as the control takes.
  const bool number = row.first != nullptr;
  std::size_t limit = static_cast<std::size_t>(row.length);
  if (auto* box = qobject_cast<QLineEdit*>(textHolder(control)); box && !limit && ui::typingLimit(box) > 0)
    limit = static_cast<std::size_t>(ui::typingLimit(box));
  const std::string first = number ? row.first : textOf(std::min<std::size_t>(limit ? limit : 4, 4), 'k');
  const std::string second = number ? row.second : textOf(std::min<std::size_t>(limit ? limit : 3, 3), 'W');
  // A field shows a typed number with a point, whatever the decimal mark;
  // money with the workstation's mark, as the office shows amounts; a
  // pattern as the row says.
  const auto shown = [&](const std::string& keys) {
    if (row.shows) return std::string(row.shows);
    std::string text = keys;
    if (row.reader == Reader::Amount)
      for (char& c : text)
        if (c == '.') c = decimal::workstationDecimalMark();
    return text;
  };
  arrive(control, row, bringUp);
  EXPECT_TRUE(control->isVisible()) << "not reached";
  typeAtFocus(first);
  leave(control);
  arrive(control, row, bringUp);
  typeAtFocus(second);
  EXPECT_EQ(shownText(control, row), shown(second)) << "typed over " << first;
  // Ctrl+A chooses the whole value, and the keys after it replace it: the
  // command key itself is no typing, and refuses nothing after it.
  for (const std::string& over : {first, second}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    flushDeletes();
    if (!keyboardOn(control, row)) {
      ADD_FAILURE() << "Ctrl+A took the keyboard to " << controlNameOf(QApplication::focusWidget());
      arrive(control, row, bringUp);
    }
    typeAtFocus(over);
  }
  EXPECT_EQ(shownText(control, row), shown(second)) << "typed over the value Ctrl+A chose";
  // A key that takes a number outside its field: the whole value stays as
  // typed and is said; left, it stays marked; a save names it, writes
  // nothing and gives the keyboard back to it; corrected, it is the value.
  if (row.refused && row.reader == Reader::Number) {
    const std::string outside = shown(second + row.refused);
    typeAtFocus(row.refused);
    EXPECT_EQ(shownText(control, row), outside) << "the value outside its field was not kept as typed";
    EXPECT_FALSE(ui::refusedKeyWords(textHolder(control)).isEmpty()) << "the value outside its field was not said";
    leave(control);
    EXPECT_EQ(shownText(control, row), outside) << "leaving changed the value outside its field";
    EXPECT_NE(outsideMark(control, row), "") << "the value outside its field is not marked once left";
    // Every command given twice, untouched between: each refuses it alike.
    for (const auto& [command, give] : commands)
      for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(command + " given time " + std::to_string(time));
        const std::size_t boxes = said().size();
        const std::int64_t changes = office->scalar("SELECT total_changes()").asInteger();
        give();
        const std::vector<std::string> after = said();
        const bool named = after.size() > boxes &&
                           std::any_of(after.begin() + static_cast<std::ptrdiff_t>(boxes), after.end(),
                                       [&](const std::string& t) { return t.find("holds " + outside) != std::string::npos; });
        EXPECT_TRUE(named) << "the command did not name the value outside its field";
        EXPECT_EQ(office->scalar("SELECT total_changes()").asInteger(), changes)
            << "the command wrote while a value stood outside its field";
        EXPECT_TRUE(keyboardOn(control, row)) << "the keyboard is not back on the value the command refused, but on "
                                              << controlNameOf(QApplication::focusWidget());
        EXPECT_EQ(shownText(control, row), outside) << "the refused command changed the value";
      }
    arrive(control, row, bringUp);
    typeAtFocus(second);
    leave(control);
    EXPECT_EQ(outsideMark(control, row), "") << "the corrected value is still marked";
  } else if (row.refused) {
    typeAtFocus(row.refused);
    EXPECT_EQ(shownText(control, row), shown(second)) << "the refused key changed the text";
    EXPECT_FALSE(ui::refusedKeyWords(textHolder(control)).isEmpty()) << "the refused key was not said";
  } else if (!number && limit) {
    arrive(control, row, bringUp);
    const std::string full = textOf(limit, 'a');
    typeAtFocus(full);
    typeAtFocus("z");
    EXPECT_EQ(shownText(control, row), full) << "a key past " << limit << " characters changed the text";
    EXPECT_FALSE(ui::refusedKeyWords(textHolder(control)).isEmpty())
        << "a key past " << limit << " characters was not said";
    arrive(control, row, bringUp);
    typeAtFocus(second);
  }
  leave(control);
  typed.shown = shownText(control, row);
  return typed;
}

// A grid's other columns, each typed in the row's cell as a person types
// there: every column the grid shows that takes the row's value (one whose
// field refuses it, a frequency a decimal, is left to its own row of keys),
// so that each column, not only one cell, is kept through the window's Save
// and reopen. The cells typed join `typed`; their rows live in `cells`.
void typeOtherColumns(QTableWidget* grid, const std::string& name, const TypingRow& row, const BringUp& bringUp,
                      std::deque<TypingRow>& cells, std::vector<Typed>& typed) {
  if (!row.second || row.row < 0) return;
  const std::string shows = row.shows ? row.shows : row.second;
  for (int col = 0; col < grid->columnCount(); ++col) {
    if (col == row.col || grid->isColumnHidden(col) || grid->columnWidth(col) == 0 || !grid->item(row.row, col)) continue;
    TypingRow cell = row;
    cell.col = col;
    SCOPED_TRACE(name + " column " + std::to_string(col));
    arrive(grid, cell, bringUp);
    if (!grid->isVisible()) continue;
    typeAtFocus(row.second);
    leave(grid);
    const std::string after = shownText(grid, cell);
    if (after != shows) continue;
    cells.push_back(cell);
    typed.push_back({grid, &cells.back(), name, after});
  }
}

// A control that takes no typing: a key typed there changes nothing.
void typeIntoNothing(QWidget* control, const std::string& name, const TypingRow& row, const BringUp& bringUp) {
  SCOPED_TRACE(name);
  TypingRow cell = row;
  if (bringUp) bringUp(control);
  if (auto* grid = qobject_cast<QTableWidget*>(control)) {
    if (grid->rowCount() == 0 || grid->columnCount() == 0) return;  // no cell to type into
    cell.row = grid->rowCount() - 1;
    cell.col = grid->columnCount() - 1;
    // A grid whose cells are the toolkit's own takes its editor's keys there;
    // one its model shows has its cells.
    if (!grid->item(cell.row, cell.col)) {
      if (grid->findChild<ui::GridTableBinding*>()) return;
      grid->setItem(cell.row, cell.col, new QTableWidgetItem);
    }
  }
  arrive(control, cell, bringUp);
  if (!control->isVisible()) return;  // a page no command shows
  const std::string before = shownText(control, cell);
  typeAtFocus("7");
  EXPECT_EQ(shownText(control, cell), before) << "a key changed what is shown only";
}

// A window the program opens from another (a menu entry, a button), and
// the way a person reaches it; `visit` runs on it while it is up (inside its
// own loop, for a modal window).
using Visit = std::function<void(QWidget*)>;
struct InnerWindow {
  std::string name;
  std::function<void(const Visit& visit)> reach;
};

class TypingWalk : public KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    // The database manager registers its two import windows when it loads.
    ui::registerImportWindows();
    ui::registerMergeImportWindow();
  }
  void TearDown() override {
    // The windows made where they are used (the client's services) go
    // with the test, as they go with the program.
    windows().unloadAll();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (!top->objectName().isEmpty() && !windows().isLoaded(top->objectName()) && top->isVisible()) {
        top->close();
        top->deleteLater();
      }
    flushDeletes();
    KeyboardTest::TearDown();
  }


  static void trigger(QWidget* window, const char* action) {
    auto* entry = window ? findControl<QAction>(window, action) : nullptr;
    ASSERT_NE(entry, nullptr) << action;
    entry->trigger();
    flushDeletes();
  }
  // A window shown now, by its name: in the registry, or shown where it is
  // made.
  static QWidget* shownWindow(const char* name) {
    QWidget* window = windows().find(name);
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->objectName() == name && (!window || top->isActiveWindow())) window = top;
    return window;
  }
  // The window a menu entry opens in front, where it is not modal.
  static void visitWindow(const char* name, const Visit& visit) {
    QWidget* window = shownWindow(name);
    ASSERT_NE(window, nullptr) << name << " did not open";
    ASSERT_TRUE(activated(window)) << name << " does not have the keyboard";
    visit(window);
  }
  // The Office Manager on the page of a record kind.
  QWidget* officeOn(const char* page) {
    QWidget* office = officeManager();
    if (office) trigger(office, page);
    return office;
  }

  // How a window keeps what was typed: opened as a person opens it, on a
  // record its Save stores; its Save; and opened again on that record.
  struct Road {
    std::function<void(const Visit&)> open;
    std::function<void(QWidget*)> save;
    std::function<void(const Visit&)> reopen;
    // Where the window's pages are reached by its own commands.
    BringUp bringUp;
    // The window's other commands that use or store its values (print,
    // send, refresh, an ear change), by their menu entries.
    std::vector<const char*> commands = {};
  };

  static bool hasRoad(const std::string& window) {
    static const std::set<std::string> walked = {
        ui::kAudiogramWindow, ui::kResponseCurvesWindow, ui::kFittingWindow, ui::kOfficeManagerWindow, "ClientQuickFrm",
        "AidQuickFrm", "aidDetailsForm", "AidRepairFrm", "HeaderFrm", "ResponseCrvNamesFRM", "insSetupFrm",
        "AnsiSettingsForm", "serviceDetailsForm", ui::kCouplerTestWindow, "FrmAnsi92", "DSLOptionsForm"};
    return walked.count(window) > 0;
  }

  // A window the program opens by its name (a menu entry's), kept by the
  // command `save` (a menu entry or a button), and opened again.
  Road byName(const char* name, const char* save) {
    const auto open = [name](const Visit& visit) {
      QWidget* window = nullptr;
      for (const ProgramWindow& w : everyProgramWindow())
        if (w.name == name) window = w.open();
      ASSERT_NE(window, nullptr) << name;
      window->show();
      ASSERT_TRUE(activated(window)) << name;
      visit(window);
    };
    return {open,
            [save](QWidget* window) {
              if (auto* button = findControl<QAbstractButton>(window, save)) button->click();
              else trigger(window, save);
              flushDeletes();
            },
            [open, name](const Visit& visit) {
              windows().unload(name);
              flushDeletes();
              open(visit);
            },
            {}};
  }
  // A quick entry of the office menu, by its key there: a new record, saved.
  Road quickEntry(Qt::Key key, const char* name) {
    return {[this, key, name](const Visit& visit) {
              ASSERT_TRUE(activated(mainMenu()));
              press(Qt::Key_D, Qt::ControlModifier);
              ASSERT_TRUE(activated(windows().find("OfficeMenuFrm")));
              press(key, Qt::ControlModifier);
              visitWindow(name, visit);
            },
            [](QWidget* window) { trigger(window, "mnuSave"); },
            {},
            {}};
  }

  // A coupler test of the aid run on an analyzer (`model`, started as its
  // own program) by the window's command `run`, then saved; opened again
  // from the test menu.
  Road capturedTest(const char* model, int launcherEntry, const char* name, const char* run) {
    return {[this, model, launcherEntry, name, run](const Visit& visit) {
              analyzer_ = std::make_unique<RoadInstrument>(ORVALIS_YARVIX_INSTRUMENT, 2, model);
              ASSERT_TRUE(analyzer_->started()) << model;
              QWidget* window = newAidTestWindow(launcherEntry, name);
              ASSERT_NE(window, nullptr) << name << " " << said();
              trigger(window, run);
              // The run's prompts have gone: the person comes back to the window.
              window->activateWindow();
              ASSERT_TRUE(activated(window)) << said();
              visit(window);
            },
            [](QWidget* window) { trigger(window, "mnuSave"); },
            [this, name](const Visit& visit) {
              const std::int64_t test = navigator::testMenuState().currentTestCode;
              ASSERT_GT(test, 0) << name << " was not saved: " << said();
              trigger(windows().find(name), "mnuExit");
              ASSERT_TRUE(roads::openStoredAidTest(test)) << said();
              visitWindow(name, visit);
            },
            {}};
  }

  // The fitting test of the client saved last; 0 for none.
  std::int64_t savedFittingTest() {
    const jet::Value stored = db->scalar("SELECT MAX(TstCode) FROM Test WHERE TstTypeNo = 15 AND CliCode = ?", {client});
    return stored.isNull() ? 0 : stored.asInteger();
  }
  // The fitting test saved and opened again.
  QWidget* fittingOpenedAgain() {
    const std::int64_t test = savedFittingTest();
    EXPECT_GT(test, 0) << "the fitting test was not saved: " << said();
    trigger(windows().find(ui::kFittingWindow), "mnuExit");
    EXPECT_TRUE(roads::openStoredClientTest(test));
    QWidget* fitting = windows().find(ui::kFittingWindow);
    return fitting && activated(fitting) ? fitting : nullptr;
  }

  Road roadOf(const std::string& window, const char* page = nullptr) {
    if (window == "DSLOptionsForm") {
      // The fitting test's NAL-NL1 settings: left by Exit, stored with the
      // test's Save, shown again by the test opened again.
      return {[this](const Visit& visit) {
                QWidget* fitting = newFittingTest();
                ASSERT_NE(fitting, nullptr);
                whenModalShows(onceActive(visit));
                trigger(fitting, "mnuOptions");
                trigger(fitting, "mnuSave");
              },
              [](QWidget* settings) {
                findControl<QAbstractButton>(settings, "cmdexit2")->click();
                flushDeletes();
              },
              [this](const Visit& visit) {
                QWidget* fitting = fittingOpenedAgain();
                ASSERT_NE(fitting, nullptr);
                whenModalShows(onceActive(visit));
                trigger(fitting, "mnuOptions");
              },
              {}};
    }
    if (window == ui::kCouplerTestWindow) return capturedTest("KL82", 4, ui::kCouplerTestWindow, "mnuRun");
    if (window == "FrmAnsi92") return capturedTest("KL86", 2, "FrmAnsi92", "mnuRun");
    if (window == "serviceDetailsForm" && page) {
      // The client's services, and in them a new charge or payment; opened
      // again from the services' list.
      const std::string kind = page;
      return {[this, kind](const Visit& visit) {
                trigger(officeOn("mnuClient"), "mnuCliServices");
                QWidget* services = shownWindow("CliServicesForm");
                ASSERT_NE(services, nullptr);
                whenModalShows(onceActive([kind, visit](QWidget* entry) {
                  if (kind == "payment") findControl<QAbstractButton>(entry, "SSOption5(1)")->click();
                  flushDeletes();
                  visit(entry);
                }));
                findControl<QAbstractButton>(services, "SSCommand11")->click();
              },
              [](QWidget* entry) { trigger(entry, "mnuSave"); },
              [](const Visit& visit) {
                QWidget* services = shownWindow("CliServicesForm");
                ASSERT_NE(services, nullptr);
                auto* entries = findControl<QTreeWidget>(services, "ListView1");
                ASSERT_TRUE(entries && entries->topLevelItemCount() > 0);
                entries->setCurrentItem(entries->topLevelItem(entries->topLevelItemCount() - 1));
                whenModalShows(onceActive(visit));
                findControl<QAbstractButton>(services, "SSCommand12")->click();
              },
              {}};
    }
    if (window == "ClientQuickFrm") return quickEntry(Qt::Key_I, "ClientQuickFrm");
    if (window == "AidQuickFrm") return quickEntry(Qt::Key_H, "AidQuickFrm");
    if (window == "HeaderFrm") return byName("HeaderFrm", "SSCommand1");
    if (window == "ResponseCrvNamesFRM") return byName("ResponseCrvNamesFRM", "mnuSave");
    if (window == "insSetupFrm") return byName("insSetupFrm", "mnuSave");
    if (window == "AnsiSettingsForm") {
      // The settings of the ANSI session window's session: kept by the
      // session when the settings window closes, shown again when it opens.
      const auto open = [](const Visit& visit) {
        QWidget* session = windows().find(ui::NewANSIForm::kWindowName);
        if (!session)
          for (const ProgramWindow& w : everyProgramWindow())
            if (w.name == ui::NewANSIForm::kWindowName) session = w.open();
        ASSERT_NE(session, nullptr);
        session->show();
        session->activateWindow();
        flushDeletes();
        trigger(session, "mnuSettings");
        visitWindow(ui::AnsiSettingsForm::kWindowName, visit);
      };
      return {open, [](QWidget* settings) { settings->close(); }, open, {}};
    }
    if (window == "aidDetailsForm")
      return {[this](const Visit& visit) {
                trigger(officeOn("mnuAid"), "mnuaidsAdd");
                visitWindow("aidDetailsForm", visit);
              },
              [](QWidget* window) { trigger(window, "mnuSave"); },
              [](const Visit& visit) {
                trigger(windows().find("aidDetailsForm"), "mnuExit");
                QWidget* office = windows().find(ui::kOfficeManagerWindow);
                auto* aids = findControl<QListWidget>(office, "aidListBox");
                ASSERT_TRUE(aids && aids->count() > 0);
                aids->setCurrentRow(aids->count() - 1);
                trigger(office, "mnuaidsEdit");
                visitWindow("aidDetailsForm", visit);
              },
              {}};
    if (window == "AidRepairFrm") {
      const auto open = [this](const Visit& visit) {
        QWidget* office = windows().find(ui::kOfficeManagerWindow);
        if (!office) office = officeOn("mnuAid");
        auto* aids = findControl<QListWidget>(office, "aidListBox");
        ASSERT_TRUE(aids && aids->count() > 0);
        aids->setCurrentRow(0);
        trigger(office, "mnuAidsRepair");
        visitWindow("AidRepairFrm", visit);
      };
      return {open, [](QWidget* window) { trigger(window, "mnuSave"); },
              [open](const Visit& visit) {
                trigger(windows().find("AidRepairFrm"), "mnuExit");
                open(visit);
              },
              {}};
    }
    if (window == ui::kOfficeManagerWindow && page)
      return {[this, page](const Visit& visit) {
                QWidget* office = officeOn(page);
                ASSERT_NE(office, nullptr);
                visit(office);
              },
              [](QWidget*) { press(Qt::Key_S, Qt::ControlModifier); },
              [this, page](const Visit& visit) {
                trigger(windows().find(ui::kOfficeManagerWindow), "mnuexit");
                QWidget* office = officeOn(page);
                ASSERT_NE(office, nullptr);
                visit(office);
              },
              // Each record kind's page stands alone: its controls are
              // shown there, and the others' are not reached from it.
              [](QWidget*) {}};
    if (window == ui::kAudiogramWindow)
      return {[this](const Visit& visit) {
                QWidget* audiogram = newAudiogram();
                ASSERT_NE(audiogram, nullptr);
                visit(audiogram);
              },
              [](QWidget*) { press(Qt::Key_S, Qt::ControlModifier); },
              [this](const Visit& visit) {
                const std::int64_t test = audiometry::audiometryState().currentTestCode;
                ASSERT_GT(test, 0) << "the audiogram was not saved";
                trigger(windows().find(ui::kAudiogramWindow), "Mnuaudexit");
                ASSERT_TRUE(roads::openStoredClientTest(test));
                visitWindow(ui::kAudiogramWindow, visit);
              },
              {},
              {"mnuPrint", "mnuCTrgC", "mnuSendAudiogram"}};
    if (window == ui::kResponseCurvesWindow)
      return {[this](const Visit& visit) {
                // A stored test of the aid, opened from the test menu.
                const std::int64_t test = storeResponseTest(*db, client, aid);
                ASSERT_NE(openTestMenuOn(client, aid), nullptr);
                trigger(windows().find(ui::kTestMenuWindow), "mnuAids");
                ASSERT_TRUE(roads::openStoredAidTest(test));
                visitWindow(ui::kResponseCurvesWindow, visit);
              },
              [](QWidget* window) { trigger(window, "mnuSave"); },
              [](const Visit& visit) {
                const std::int64_t test = navigator::testMenuState().currentTestCode;
                trigger(windows().find(ui::kResponseCurvesWindow), "mnuExit");
                ASSERT_TRUE(roads::openStoredAidTest(test));
                visitWindow(ui::kResponseCurvesWindow, visit);
              },
              {},
              {"mnuPrint", "mnuSendCurves"}};
    if (window == ui::kFittingWindow)
      return {[this](const Visit& visit) {
                QWidget* fitting = newFittingTest();
                ASSERT_NE(fitting, nullptr);
                chooseACompressingRightAid(fitting);
                fitting->activateWindow();
                ASSERT_TRUE(activated(fitting));
                visit(fitting);
              },
              [](QWidget* window) { trigger(window, "mnuSave"); },
              [this](const Visit& visit) {
                QWidget* fitting = fittingOpenedAgain();
                ASSERT_NE(fitting, nullptr);
                visit(fitting);
              },
              fittingPageOf,
              // Copy Ear copies from the Audiometry screen alone: its own
              // test gives it from there.
              {"mnuRefreshData", "mnuPrint", "mnuLeftEar", "mnuRightEar"}};
    ADD_FAILURE() << "no road to " << window;
    return {};
  }

  // Every control of `window` (of its page `page`, where given) by its row:
  // typed into as a person types, then the window saved and opened again,
  // where each control shows what it showed once left.
  void walkRoad(const std::string& window, const char* page = nullptr) {
    const Road road = roadOf(window, page);
    if (!road.open) return;
    std::vector<Typed> typed;
    std::deque<TypingRow> cells;
    std::vector<std::string> waiting;
    road.open([&](QWidget* w) {
      for (const TypingControl& c : typingControlsOf(w)) {
        const TypingRow* row = rowFor(window, c);
        ASSERT_NE(row, nullptr) << window << " " << c.name << " is in no row of the table";
        if (page && row->page && std::string(row->page) != page) continue;
        if (page && !row->page && !c.widget->isVisible()) continue;
        if (row->waits) {
          waiting.push_back(c.name + ": " + row->waits);
          continue;
        }
        switch (row->reader) {
          case Reader::Number: {
            Commands commands{{"Save", [&] { road.save(w); }}};
            for (const char* entry : road.commands) commands.push_back({entry, [w, entry] { trigger(w, entry); }});
            typed.push_back(typeInto(c.widget, c.name, *row, road.bringUp, [this] { return boxes_.texts(); },
                                     commands, db));
            break;
          }
          case Reader::Text:
          case Reader::Choice:
          case Reader::Pattern:
          case Reader::Amount:
          case Reader::Search:
            typed.push_back(typeInto(c.widget, c.name, *row, road.bringUp));
            // The fitting window's columns have a walk of their own, in every
            // view of each ear, through Refresh, Save, reopen and print
            // (FittingColumnsWalkTest.cpp).
            if (auto* grid = qobject_cast<QTableWidget*>(c.widget);
                grid && row->reader == Reader::Number && window != ui::kFittingWindow)
              typeOtherColumns(grid, c.name, *row, road.bringUp, cells, typed);
            break;
          case Reader::Derived:
            typeIntoNothing(c.widget, c.name, *row, road.bringUp);
            break;
          case Reader::Hidden:
            EXPECT_TRUE(c.widget->isHidden()) << c.name << " is shown";
            break;
          case Reader::Date:
            break;
        }
      }
      road.save(w);
    });
    EXPECT_FALSE(typed.empty()) << "nothing was typed in " << window;
    // The grids' cells typed, by column, for a person to read.
    std::ofstream columns(artefactFolder("keyboard") / ("typed-columns-" + window + (page ? std::string("-") + page : "") + ".txt"));
    for (const Typed& t : typed)
      if (t.row->col >= 0) columns << t.name << " row " << t.row->row << " column " << t.row->col << ": " << t.shown << '\n';
    // What the Save stored where another window shows it.
    for (const Typed& t : typed) {
      if (t.row->kept != Kept::Stored) continue;
      const jet::Value stored = db->scalar(t.row->stored);
      EXPECT_EQ(stored.isNull() ? std::string("(null)") : stored.asText(), t.shown)
          << t.name << " shows another value than the Save stored; the boxes said " << said();
    }
    if (!road.reopen) return;
    bool reopened = false;
    road.reopen([&](QWidget* w) {
      reopened = true;
      for (const Typed& t : typed) {
        if (t.row->kept != Kept::Reopened) continue;
        QWidget* control = findControl<QWidget>(w, QString::fromStdString(t.name));
        ASSERT_NE(control, nullptr) << t.name;
        EXPECT_EQ(shownText(control, *t.row), t.shown)
            << t.name << (t.row->col >= 0 ? " column " + std::to_string(t.row->col) : std::string())
            << " shows another value once saved and opened again";
      }
    });
    EXPECT_TRUE(reopened) << window << " was not opened again";
    for (const std::string& w : waiting) std::cout << "waits: " << window << " " << w << std::endl;
  }

  // A modal window's visit, once it has the keyboard. A window asked for
  // from a menu may open before the menu has closed; the menu's going gives
  // the keyboard back to the window under it, so the window is the person's
  // once the menu is gone and the focus window is its own (it counts as
  // "active" already while the menu, a window of the one under it, holds
  // the keyboard, and the keys typed then reach no control).
  static std::function<void(QWidget*)> onceActive(const Visit& visit) {
    return [visit](QWidget* modal) {
      EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 10000))
          << "the menu stayed open";
      EXPECT_TRUE(QTest::qWaitFor([modal] { return QGuiApplication::focusWindow() == modal->windowHandle(); }, 10000))
          << modal->objectName().toStdString() << " never had the keyboard";
      visit(modal);
    };
  }

  std::unique_ptr<RoadInstrument> analyzer_;

  // `visit` on every window of the program's list as it opens, in front,
  // then on each inner window as its road reaches it.
  void everyWindow(const std::function<void(const std::string& name, QWidget* window)>& visit) {
    for (const ProgramWindow& w : everyProgramWindow()) {
      SCOPED_TRACE(w.name);
      QWidget* window = w.open();
      ASSERT_NE(window, nullptr) << w.name << " did not open";
      window->show();
      ASSERT_TRUE(activated(window)) << w.name;
      visit(w.name, window);
      windows().unloadAll();
      flushDeletes();
    }
    for (const InnerWindow& inner : innerWindows()) {
      SCOPED_TRACE(inner.name);
      bool reached = false;
      inner.reach([&](QWidget* window) {
        reached = true;
        visit(inner.name, window);
      });
      EXPECT_TRUE(reached) << inner.name << " was not reached";
      windows().unloadAll();
      flushDeletes();
    }
  }

  std::vector<InnerWindow> innerWindows() {
    return {
        {"aidDetailsForm",
         [this](const Visit& visit) {
           trigger(officeOn("mnuAid"), "mnuaidsAdd");
           visitWindow("aidDetailsForm", visit);
         }},
        {"AidRepairFrm",
         [this](const Visit& visit) {
           QWidget* office = officeOn("mnuAid");
           auto* aids = findControl<QListWidget>(office, "aidListBox");
           ASSERT_TRUE(aids && aids->count() > 0);
           aids->setCurrentRow(0);
           trigger(office, "mnuAidsRepair");
           visitWindow("AidRepairFrm", visit);
         }},
        {"CliServicesForm",
         [this](const Visit& visit) {
           trigger(officeOn("mnuClient"), "mnuCliServices");
           visitWindow("CliServicesForm", visit);
         }},
        {"serviceDetailsForm",
         [this](const Visit& visit) {
           trigger(officeOn("mnuClient"), "mnuCliServices");
           QWidget* services = shownWindow("CliServicesForm");
           ASSERT_NE(services, nullptr);
           whenModalShows(onceActive(visit));
           findControl<QAbstractButton>(services, "SSCommand11")->click();
         }},
        {"UjoFrmFile2",
         [this](const Visit& visit) {
           QWidget* office = officeOn("mnuClient");
           whenModalShows(onceActive(visit));
           trigger(office, "mnuLoadPictureFile");
         }},
        {"DSLOptionsForm",
         [this](const Visit& visit) {
           QWidget* fitting = openNewFittingTestOf(client);
           whenModalShows(onceActive(visit));
           trigger(fitting, "mnuOptions");
         }},
        {ui::kInputBoxWindow,
         [](const Visit& visit) {
           // A curve's label, asked from the menu of the response window's
           // first curve box: a right click there asks the desktop for it,
           // and the person clicks "Change label".
           QWidget* response = nullptr;
           for (const ProgramWindow& w : everyProgramWindow())
             if (w.name == ui::kResponseCurvesWindow) response = w.open();
           ASSERT_NE(response, nullptr);
           response->show();
           ASSERT_TRUE(activated(response));
           auto* slot = findControl<QWidget>(response, "CrLbl1(0)");
           ASSERT_NE(slot, nullptr);
           whenModalShows(onceActive(visit));
           auto* menuOpen = new QTimer;
           menuOpen->setInterval(5);
           QObject::connect(menuOpen, &QTimer::timeout, [menuOpen] {
             // The person clicks once the menu is up with the keyboard.
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             if (!menu || QGuiApplication::focusWindow() != menu->windowHandle()) return;
             menuOpen->stop();
             menuOpen->deleteLater();
             for (QAction* entry : menu->actions())
               if (entry->text() == "Change label")
                 QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
           });
           menuOpen->start();
           const QPoint at = slot->rect().center();
           QContextMenuEvent asked(QContextMenuEvent::Mouse, at, slot->mapToGlobal(at));
           QApplication::sendEvent(slot, &asked);
           flushDeletes();
         }},
        {"CPanelMDI",
         [this](const Visit& visit) {
           ASSERT_NE(openTestMenuOn(client, aid), nullptr);
           QWidget* testMenu = windows().find(ui::kTestMenuWindow);
           trigger(testMenu, "mnuAids");
           trigger(testMenu, "mhnew");
           trigger(windows().find("HitTest2"), "mnuControlPanel");
           visitWindow("CPanelMDI", visit);
         }},
    };
  }
};

// The controls a window holds, each with the row of the table that says
// what it takes; a control no row knows is named in `unknown`.
struct Walked {
  std::string window;
  TypingControl control;
  const TypingRow* row;
};

void walkWindow(const std::string& name, QWidget* window, std::vector<Walked>& walked,
                std::vector<std::string>& unknown) {
  for (const TypingControl& c : typingControlsOf(window)) {
    const TypingRow* row = rowFor(name, c);
    if (!row)
      unknown.push_back(name + " " + c.name + " (" + kindName(c.kind) + (c.readOnly ? ", read-only" : "") + ") '" +
                        c.widget->accessibleName().toStdString() + "'");
    walked.push_back({name, c, row});
  }
}

TEST_F(TypingWalk, EveryControlThatTakesTypingIsInTheTable) {
  std::vector<Walked> walked;
  std::vector<std::string> unknown;
  everyWindow([&](const std::string& name, QWidget* window) { walkWindow(name, window, walked, unknown); });
  std::string list;
  for (const std::string& u : unknown) list += "\n  " + u;
  EXPECT_TRUE(unknown.empty()) << unknown.size() << " controls the table does not know:" << list;

  // Every row stands for a control some window holds, and every value a
  // window keeps is walked through that window's Save and reopen.
  for (const TypingRow& row : typingTable()) {
    if (row.kept != Kept::Nothing && !row.waits) {
      EXPECT_TRUE(hasRoad(row.window)) << row.window << " " << row.control << ": no road saves and reopens it";
    }
    const bool held = std::any_of(walked.begin(), walked.end(), [&](const Walked& w) { return w.row == &row; });
    EXPECT_TRUE(held) << row.window << " " << row.control << ": no window holds it any more";
  }

  // The table as the walk found it, by window, for a person to read.
  std::ofstream out(artefactFolder("keyboard") / "typing-controls.txt");
  std::string window;
  for (const Walked& w : walked) {
    if (!w.row) continue;
    if (w.window != window) out << "\n" << (window = w.window) << "\n";
    out << "  " << w.control.name << " (" << kindName(w.control.kind) << "): " << readerName(w.row->reader) << ". "
        << w.row->about << "\n";
  }
}

// In every window as it opens, and in the inner windows: what is shown
// only takes no typing, what is never shown stays hidden, and search words
// and the values a window uses without storing (a measurement's source
// level, a curve's label) take keys as every field does: a value typed over
// another replaces it, a refused key leaves the text and is said.
TEST_F(TypingWalk, EveryWindowsShownValuesTakeNoTypingAndItsWordsTakeKeysAsEveryField) {
  const auto check = [this](const std::string& name, QWidget* window) {
    // A window with a road of its own is walked there, its pages reached by
    // its own commands.
    if (hasRoad(name)) return;
    for (const TypingControl& c : typingControlsOf(window)) {
      const TypingRow* row = rowFor(name, c);
      if (!row || row->waits) continue;
      const std::string where = name + " " + c.name;
      if (row->reader == Reader::Derived) typeIntoNothing(c.widget, where, *row, {});
      if (row->reader == Reader::Hidden) {
        EXPECT_TRUE(c.widget->isHidden()) << where << " is shown";
      }
      if (row->reader == Reader::Search ||
          ((row->reader == Reader::Number || row->reader == Reader::Text) && row->kept == Kept::Nothing))
        typeInto(c.widget, where, *row, {});
    }
  };
  everyWindow(check);
}

TEST_F(TypingWalk, TheAudiogramWindowKeepsWhatIsTyped) { walkRoad(ui::kAudiogramWindow); }
TEST_F(TypingWalk, TheResponseWindowKeepsWhatIsTyped) { walkRoad(ui::kResponseCurvesWindow); }
TEST_F(TypingWalk, TheFittingWindowKeepsWhatIsTyped) { walkRoad(ui::kFittingWindow); }
TEST_F(TypingWalk, TheFittingTestsSettingsKeepWhatIsTyped) { walkRoad("DSLOptionsForm"); }

TEST_F(TypingWalk, TheOfficesQuickEntriesStoreWhatIsTyped) {
  walkRoad("ClientQuickFrm");
  windows().unloadAll();
  flushDeletes();
  walkRoad("AidQuickFrm");
}

TEST_F(TypingWalk, TheAidAndRepairWindowsKeepWhatIsTyped) {
  walkRoad("aidDetailsForm");
  windows().unloadAll();
  flushDeletes();
  walkRoad("AidRepairFrm");
}

TEST_F(TypingWalk, AChargeAndAPaymentKeepWhatIsTyped) {
  for (const char* kind : {"service", "payment"}) {
    SCOPED_TRACE(kind);
    walkRoad("serviceDetailsForm", kind);
    windows().unloadAll();
    flushDeletes();
  }
}

TEST_F(TypingWalk, CouplerTestWindowsKeepWhatIsTyped) {
  for (const char* window : {ui::kCouplerTestWindow, "FrmAnsi92"}) {
    SCOPED_TRACE(window);
    walkRoad(window);
    windows().unloadAll();
    flushDeletes();
    analyzer_.reset();
  }
}

TEST_F(TypingWalk, SettingsWindowsKeepWhatIsTyped) {
  for (const char* window : {"HeaderFrm", "ResponseCrvNamesFRM", "insSetupFrm", "AnsiSettingsForm"}) {
    SCOPED_TRACE(window);
    walkRoad(window);
    windows().unloadAll();
    flushDeletes();
  }
}

TEST_F(TypingWalk, TheOfficeManagerKeepsWhatIsTypedOnEachPage) {
  for (const char* page : {"mnuClient", "mnuAid", "mnuManufacturer", "mnuInstruments", "mnuPersonnel"}) {
    SCOPED_TRACE(page);
    walkRoad(ui::kOfficeManagerWindow, page);
    windows().unloadAll();
    flushDeletes();
  }
}

}  // namespace
}  // namespace orvalis::testing
