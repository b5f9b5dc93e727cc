#include "CellChangeWalks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTest>
#include <optional>

#include "FittingViews.h"
#include "MenuKeys.h"
#include "fitting/PerEarGrids.h"
#include "db/OfficeDatabaseFile.h"
#include "shell/MessageBox.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowNames.h"

namespace orvalis::testing {

namespace {

using ui::findControl;

// The keys arrive through the accessibility bridge, which hands each on
// when the bus has seen it: a change is waited for, never timed.
constexpr int kWaitMs = 60000;

QTableWidget* grid(QWidget* window, const char* name) { return findControl<QTableWidget>(window, name); }

// The row of a grid whose first cell holds `place` (a frequency), or -1.
int rowOf(QTableWidget* table, const QString& place) {
  for (int row = 0; table && row < table->rowCount(); ++row)
    if (table->item(row, 0) && table->item(row, 0)->text().trimmed() == place) return row;
  return -1;
}

QString cellText(QTableWidget* table, int row, int col) {
  const QTableWidgetItem* item = table && row >= 0 ? table->item(row, col) : nullptr;
  return item ? item->text() : QString();
}

// The keyboard put on a cell of a grid, as Tab and the arrow keys put it.
std::string reach(QTableWidget* table, const QString& place, int col) {
  if (!table) return "no grid";
  const int row = rowOf(table, place);
  if (row < 0) return table->objectName().toStdString() + " has no row " + place.toStdString();
  table->setFocus(Qt::TabFocusReason);
  table->setCurrentCell(row, col);
  QApplication::processEvents();
  return {};
}

// The keys of a typed change, as text: "\r" Return, "\b" Backspace, and
// these for the keys that type nothing.
constexpr char kUp = '\x01', kDown = '\x02', kDelete = '\x7f';

// Keys typed where the keyboard is.
void type(QWidget* table, const QString& keys) {
  for (const QChar c : keys) {
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : table;
    switch (c.toLatin1()) {
      case '\r': QTest::keyClick(at, Qt::Key_Return); break;
      case '\b': QTest::keyClick(at, Qt::Key_Backspace); break;
      case kUp: QTest::keyClick(at, Qt::Key_Up); break;
      case kDown: QTest::keyClick(at, Qt::Key_Down); break;
      case kDelete: QTest::keyClick(at, Qt::Key_Delete); break;
      default: QTest::keyClicks(at, QString(c));
    }
  }
}

// Waits until the cell reads `text`; why not, else.
std::string until(QTableWidget* table, const QString& place, int col, const QString& text) {
  const int row = rowOf(table, place);
  if (QTest::qWaitFor([&] { return cellText(table, row, col) == text; }, kWaitMs)) return {};
  QStringList column;
  for (int r = 0; r < table->rowCount(); ++r) column << cellText(table, r, col);
  return table->objectName().toStdString() + " at " + place.toStdString() + " reads '" +
         cellText(table, row, col).toStdString() + "', not '" + text.toStdString() + "' (the keyboard at row " +
         std::to_string(table->currentRow()) + " of [" + column.join('|').toStdString() + "])";
}

// A command given from the window's menus by keys, as a person gives it.
std::string triggered(QWidget* window, const char* command) { return chooseByMenuKeys(window, command); }

// A cell of a grid by its row's place (a frequency) and its column.
struct Cell {
  QString place;
  int column = 1;
};

// A change typed into the grid `name`: the keyboard first put on `from`
// where one is given (else the keys go on where the keyboard is), the keys,
// and the cell `shows` waited for until it reads `value`.
CellChange typed(std::string what, const char* name, std::optional<Cell> from, QString keys, Cell shows, QString value) {
  return {std::move(what), [=](QWidget* w, ScriptedMessageBoxes&) {
            QTableWidget* table = grid(w, name);
            if (!table) return std::string("no ") + name;
            if (from)
              if (std::string failed = reach(table, from->place, from->column); !failed.empty()) return failed;
            type(table, keys);
            return until(table, shows.place, shows.column, value);
          }};
}

// The audiogram's curve grids: typing, a refusal corrected, Delete, one
// ear's values copied to the other and one ear's curves deleted whole.
CellChangeWalk audiogramWalk() {
  CellChangeWalk walk{"audiogram", ui::kAudiogramWindow, "Curve Data Values", {"CrvGrid2", "CrvGrid1"}, {}, {}};
  const QString down(kDown), up(kUp);
  walk.changes = {
      typed("\"*130\" typed at 2000 Hz of the right ear, Return", "CrvGrid2", Cell{"2000"}, "*130\r", {"2000"}, "*130"),
      // The keyboard stays on a value past its field; come back to, the
      // cell takes a new one.
      typed("Up, Down, \"*100\" typed over it, Return", "CrvGrid2", {}, up + down + "*100\r", {"2000"}, "*100"),
      // (A full cell takes no Return.)
      typed("Down, 45 typed at 3000 Hz, Return, Up", "CrvGrid2", {}, down + "45\r" + up, {"3000"}, "45"),
      typed("Delete at 3000 Hz, Up", "CrvGrid2", {}, QString(kDelete) + up, {"3000"}, ""),
      {"the right ear copied to the left",
       [](QWidget* w, ScriptedMessageBoxes&) {
         if (std::string failed = triggered(w, "mnuCopyRtoL"); !failed.empty()) return failed;
         return until(grid(w, "CrvGrid1"), "2000", 1, "*100");
       },
       true},
      {"the right ear's curves deleted (the keyboard on one of them)",
       [](QWidget* w, ScriptedMessageBoxes& boxes) {
         boxes.thenAnswer(BoxAnswer::Yes);
         if (std::string failed = triggered(w, "mnuCrvDelAllR"); !failed.empty()) return failed;
         return until(grid(w, "CrvGrid2"), "2000", 1, "");
       },
       true},
  };
  return walk;
}

// The fitting window's assessment grid: a threshold typed, a value past
// its field typed and corrected, a Refresh, the other ear.
CellChangeWalk fittingWalk() {
  CellChangeWalk walk{"fitting", ui::kFittingWindow, "", {"Gr_DSLAssessment"}, {}, {}};
  walk.prepare = [](QWidget* w) {
    QTableWidget* assessment = grid(w, "Gr_DSLAssessment");
    if (!assessment) return std::string("no assessment grid");
    showFittingControl(assessment);
    return assessment->isVisible() ? std::string() : std::string("the assessment grid did not show");
  };
  walk.changes = {
      typed("40 typed as the threshold at 1000 Hz", "Gr_DSLAssessment", Cell{"1000"}, "40", {"1000"}, "40"),
      typed("5 more typed: 405, past the field", "Gr_DSLAssessment", {}, "5", {"1000"}, "405"),
      typed("Backspace: 40 again", "Gr_DSLAssessment", {}, "\b", {"1000"}, "40"),
      {"Refresh", [](QWidget* w, ScriptedMessageBoxes&) { return triggered(w, "mnuRefreshData"); }, true},
      // The keyboard on a threshold of the right ear, Tools > Ear > LEFT: the
      // reader hears the left ear's cell with the focus, not the right's.
      {"Tools > Ear > LEFT",
       [](QWidget* w, ScriptedMessageBoxes&) {
         auto* ear = findControl<QAbstractButton>(w, "EarCmd");
         if (!ear) return std::string("no ear button");
         if (std::string failed = triggered(w, "mnuLeftEar"); !failed.empty()) return failed;
         return QTest::qWaitFor([&] { return ear->text().contains("LEFT", Qt::CaseInsensitive); }, kWaitMs)
                    ? std::string()
                    : "the window shows the ear " + ear->text().toStdString();
       },
       true},
      {"the other ear",
       [](QWidget* w, ScriptedMessageBoxes&) {
         auto* ear = findControl<QAbstractButton>(w, "EarCmd");
         if (!ear) return std::string("no ear button");
         const QString before = ear->text();
         ear->click();
         return QTest::qWaitFor([&] { return ear->text() != before; }, kWaitMs) ? std::string()
                                                                                : std::string("the ear stayed");
       }},
  };
  return walk;
}

// The response window's point grid: a level typed, and the analyzer's
// curves read again into the next slots.
CellChangeWalk responseWalk() {
  CellChangeWalk walk{"response", ui::kResponseCurvesWindow, "Test Data", {"Grid4", "Grid6"}, {}, {}};
  auto points = [](QWidget* w) { return grid(w, "Grid4"); };
  walk.changes = {
      {"12.5 typed at the first point of curve 1",
       [points](QWidget* w, ScriptedMessageBoxes&) {
         QTableWidget* table = points(w);
         if (!table || table->rowCount() < 3 || table->columnCount() < 2) return std::string("no point grid");
         table->setFocus(Qt::TabFocusReason);
         table->setCurrentCell(2, 1);
         QApplication::processEvents();
         type(table, "12.5");
         return QTest::qWaitFor([&] { return cellText(table, 2, 1) == "12.5"; }, kWaitMs)
                    ? std::string()
                    : "Grid4 reads '" + cellText(table, 2, 1).toStdString() + "', not '12.5'";
       }},
      {"Get Curves",
       [points](QWidget* w, ScriptedMessageBoxes&) {
         QTableWidget* table = points(w);
         if (!table || table->columnCount() < 4) return std::string("no point grid for a second curve");
         if (std::string failed = triggered(w, "mnuGetCurves"); !failed.empty()) return failed;
         return QTest::qWaitFor([&] { return !cellText(table, 2, 3).isEmpty(); }, kWaitMs)
                    ? std::string()
                    : std::string("Get Curves filled no second curve");
       },
       true},
  };
  return walk;
}

// The control panel's curve data and settings grids, filled pass after pass
// by a measurement: the source level raised, then a measurement run from
// START to STOP. (The curves' boxes, named anew at every pass, must be
// renamed only when their captions change.)
CellChangeWalk controlPanelWalk() {
  CellChangeWalk walk{"controlpanel", "CPanelMDI", "", {"Grid4", "Flex1"}, {}, {}};
  walk.prepare = [](QWidget* w) {
    if (std::string failed = triggered(w, "mnu_OpenData"); !failed.empty()) return failed;
    return QTest::qWaitFor([&] { return grid(w, "Grid4") && grid(w, "Grid4")->isVisible(); }, kWaitMs)
               ? std::string()
               : std::string("the curve data did not show");
  };
  walk.changes = {
      {"the source level raised",
       [](QWidget* w, ScriptedMessageBoxes&) {
         auto* up = findControl<QAbstractButton>(w, "SpinButton1Up");
         if (!up) return std::string("no source level arrow");
         up->click();
         return std::string();
       }},
      {"a measurement from START to STOP",
       [](QWidget* w, ScriptedMessageBoxes&) {
         auto* startStop = findControl<QAbstractButton>(w, "CmdStart");
         if (!startStop) return std::string("no START");
         startStop->click();
         // The button says STOP once a pass has read the curve into the
         // grid (and named the curves' boxes again).
         const bool measured = QTest::qWaitFor([&] { return startStop->text() == "STOP"; }, kWaitMs);
         startStop->click();
         const bool stopped = QTest::qWaitFor([&] { return startStop->text() == "START"; }, kWaitMs);
         if (!measured) return std::string("START measured nothing");
         return stopped ? std::string() : std::string("STOP did not end the measurement");
       }},
  };
  return walk;
}

// The audiogram's sound field: a level typed, the keyboard left on it, and
// File > New by keys: the reader hears the new test's empty cell with the
// focus, not the level before it.
CellChangeWalk audiogramNewWalk() {
  CellChangeWalk walk{"audiogram-new", ui::kAudiogramWindow, "S. Field Audio.", {"Grid3"}, {}, {}};
  walk.changes = {
      typed("50 typed in the sound field at 1000 Hz", "Grid3", Cell{"1000"}, "50", {"1000"}, "50"),
      {"File > New",
       [](QWidget* w, ScriptedMessageBoxes& boxes) {
         boxes.alwaysAnswer("Do you want to save", BoxAnswer::No);
         if (std::string failed = triggered(w, "mnuaudnew"); !failed.empty()) return failed;
         return until(grid(w, "Grid3"), "1000", 1, "");
       },
       true},
  };
  return walk;
}

// The test menu's clients: the keyboard on the client's line, then a
// colleague renames her and adds a client who sorts first, and Tools >
// Reset List by keys: the reader hears the line the keyboard is on now,
// the client's under her new name.
CellChangeWalk testMenuWalk() {
  CellChangeWalk walk{"testmenu", ui::kTestMenuWindow, "Clients", {"OutOrvalis"}, {}, {}};
  walk.open = [](const roads::RoadOffice& office, std::string& failure) -> QWidget* {
    QWidget* menu = roads::openTestMenuOnClient(office);
    if (!menu) failure = "the test menu did not open";
    return menu;
  };
  const auto tree = [](QWidget* w) { return findControl<QTreeWidget>(w, "OutOrvalis"); };
  const auto line = [tree](QWidget* w) {
    QTreeWidget* t = tree(w);
    return t && t->currentItem() ? t->currentItem()->text(0) : QString();
  };
  walk.changes = {
      {"the keyboard on the client's line",
       [tree, line](QWidget* w, ScriptedMessageBoxes&) {
         QTreeWidget* t = tree(w);
         if (!t) return std::string("no client tree");
         t->setFocus(Qt::TabFocusReason);
         QApplication::processEvents();
         for (int i = 0; i < 10 && !line(w).contains("Lee"); ++i) {
           const QString before = line(w);
           type(t, QString(kDown));
           if (!QTest::qWaitFor([&] { return line(w) != before; }, kWaitMs)) break;
         }
         return line(w).contains("Lee") ? std::string() : "Down never reached the client, only " + line(w).toStdString();
       }},
      {"the client renamed by a colleague, one added before her, Tools > Reset List",
       [line](QWidget* w, ScriptedMessageBoxes&) {
         auto db = db::currentDatabase();
         db->execute("UPDATE Client SET CliLastName = 'Leigh' WHERE CliLastName = 'Lee'");
         db->insert("Client", {{"CliName", "Abel"}, {"CliLastName", "Aab"}, {"CliDel", 0}});
         if (std::string failed = triggered(w, "mnuAidRefresh"); !failed.empty()) return failed;
         return QTest::qWaitFor([&] { return line(w).contains("Leigh"); }, kWaitMs)
                    ? std::string()
                    : "Reset List left the keyboard on '" + line(w).toStdString() + "'";
       },
       true},
  };
  return walk;
}

}  // namespace

std::vector<CellChangeWalk> cellChangeWalks() {
  return {audiogramWalk(), audiogramNewWalk(), fittingWalk(), responseWalk(), controlPanelWalk(), testMenuWalk()};
}

std::vector<std::pair<std::string, std::string>> gridEars(QWidget* window) {
  std::vector<std::pair<std::string, std::string>> ears;
  if (!window || window->objectName() != ui::kFittingWindow) return ears;
  // The ear button says the ear the window shows ("RIGHT EAR").
  auto* ear = findControl<QAbstractButton>(window, "EarCmd");
  if (!ear) return ears;
  const std::string shown = ear->text().contains("RIGHT", Qt::CaseInsensitive) ? "Right Ear" : "Left Ear";
  for (const std::string& perEar : perEarGridNames())
    if (auto* g = grid(window, perEar.c_str()); g && g->isVisible()) ears.push_back({perEar, shown});
  return ears;
}

}  // namespace orvalis::testing
