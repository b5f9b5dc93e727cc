// A table widget bound to a grid model; control names; help commands; tab pages.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QTableWidget>
#include <filesystem>
#include <memory>

#include "support/QtTestApp.h"
#include "help/HelpViewer.h"
#include "shell/ShellState.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/GridTableBinding.h"
#include "shell/ui/Help.h"
#include "shell/ui/TabPages.h"
#include "support/HeardCells.h"
#include "support/TempProgramFolder.h"
#include "support/RecordedHelp.h"
#include <QHeaderView>
#include <QTest>

using namespace orvalis;
using namespace orvalis::ui;

namespace {

struct BoundGrid : ::testing::Test {
  GridModel model{4, 3, 1, 1};
  QTableWidget* table = nullptr;
  GridTableBinding* binding = nullptr;
  void SetUp() override {
    orvalis::testing::qtApp();
    model.setTextMatrix(0, 1, "Hz");
    model.setTextMatrix(1, 1, "250");
    table = nameControl(new QTableWidget(), "grdCurve");
    binding = bindGrid(table, &model);
  }
  void TearDown() override { delete table; }
  QString shown(int r, int c) const { return table->item(r, c) ? table->item(r, c)->text() : QString("<none>"); }
};

}  // namespace

TEST_F(BoundGrid, TheTableShowsTheModelWithHeadingCellsFixed) {
  EXPECT_EQ(table->rowCount(), 4);
  EXPECT_EQ(table->columnCount(), 3);
  EXPECT_EQ(shown(0, 1), "Hz");
  EXPECT_EQ(shown(1, 1), "250");
  EXPECT_FALSE(table->item(0, 1)->flags() & Qt::ItemIsSelectable);
  EXPECT_FALSE(table->item(1, 1)->flags() & Qt::ItemIsEditable);  // read-only unless asked
  binding->setEditable(true);
  EXPECT_TRUE(table->item(1, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(table->item(1, 0)->flags() & Qt::ItemIsEditable);

  model.setTextMatrix(2, 2, "35.3");
  model.setRows(5);
  EXPECT_EQ(table->rowCount(), 5);
  EXPECT_EQ(shown(2, 2), "35.3");
  EXPECT_EQ(shown(4, 2), "");
}

TEST_F(BoundGrid, EditsAndSelectionGoBackToTheModel) {
  binding->setEditable(true);
  table->item(2, 1)->setText("500");
  EXPECT_EQ(model.textMatrix(2, 1), "500");

  table->setCurrentCell(3, 2);
  EXPECT_EQ(model.row(), 3);
  EXPECT_EQ(model.col(), 2);
  table->setRangeSelected(QTableWidgetSelectionRange(1, 1, 3, 2), true);
  EXPECT_EQ(model.selectionTop(), 1);
  EXPECT_EQ(model.selectionBottom(), 3);
  EXPECT_EQ(model.selectionLeft(), 1);
  EXPECT_EQ(model.selectionRight(), 2);
  EXPECT_EQ(model.row(), 3);  // the current cell stays the anchor
  EXPECT_EQ(model.clip(), "250\t\r500\t\r\t");
}

TEST_F(BoundGrid, TheModelsSelectionShowsInTheTable) {
  model.setSelection(1, 1, 2, 2);
  ASSERT_EQ(table->selectedRanges().size(), 1);
  const auto range = table->selectedRanges().first();
  EXPECT_EQ(range.topRow(), 1);
  EXPECT_EQ(range.bottomRow(), 2);
  EXPECT_EQ(range.leftColumn(), 1);
  EXPECT_EQ(range.rightColumn(), 2);
  EXPECT_EQ(table->currentRow(), 1);
  EXPECT_EQ(table->currentColumn(), 1);
}

// A grid on a page behind another, filled by the program (written down to
// its last row, the current cell left there) and laid out again for its
// curves, opens on its first rows and columns when its page comes in front,
// as a person first sees it.
TEST(BoundGridOnAPage, AGridFilledBehindItsTabOpensAtItsTop) {
  orvalis::testing::qtApp();
  QTabWidget tabs;
  tabs.resize(400, 300);
  tabs.addTab(new QWidget, "Curves");
  auto* table = nameControl(new QTableWidget, "Grid4");
  tabs.addTab(table, "Data");
  GridModel model(82, 12, 2, 0);
  bindGrid(table, &model);
  tabs.show();
  for (int r = 2; r < 82; ++r)
    for (int c = 0; c < 12; ++c) {
      model.setCurrentCell(r, c);
      model.setTextMatrix(r, c, std::to_string((r - 1) * 100));
    }
  model.setCols(0);
  model.setCols(12);
  tabs.setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(table->verticalScrollBar()->value(), 0);
  EXPECT_EQ(table->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(table->rowAt(0), 0) << "the headings in view";
}

// The keyboard in a grid whose Tab moves a cell on (as the verification and
// test data grids do, through tabWithinGrid): arriving, the arrows and Tab
// pass over the hidden columns to the next cell that shows, and Tab goes on
// out of the grid at the row's end, also from a grid with no cell to show
// (every value column hidden, or no rows under the headings yet).
TEST(BoundGridKeys, ArrowsAndTabPassHiddenColumnsAndTabLeavesEveryGrid) {
  orvalis::testing::qtApp();
  struct TabAlongTheRow : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() != QEvent::KeyPress) return false;
      const auto* key = static_cast<QKeyEvent*>(event);
      return key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Tab &&
             tabWithinGrid(static_cast<QTableWidget*>(watched), false);
    }
  };
  struct Case {
    const char* grid;
    int rows;
    std::vector<int> hidden;
    // Each key pressed after arriving by Tab, and the cell the keyboard is
    // then on ({-1, -1}: on the button after the grid).
    std::vector<std::pair<Qt::Key, std::pair<int, int>>> keys;
  } cases[] = {
      {"two hidden columns between", 4, {2, 3},
       {{Qt::Key_Right, {1, 4}}, {Qt::Key_Left, {1, 1}}, {Qt::Key_Down, {2, 1}}, {Qt::Key_Tab, {2, 4}},
        {Qt::Key_Tab, {-1, -1}}}},
      {"the first and last columns hidden", 4, {1, 4},
       {{Qt::Key_Left, {1, 2}}, {Qt::Key_End, {1, 3}}, {Qt::Key_Right, {1, 3}}, {Qt::Key_Tab, {-1, -1}}}},
      {"every value column hidden", 4, {1, 2, 3, 4}, {{Qt::Key_Tab, {-1, -1}}}},
      {"no rows under the headings", 1, {}, {{Qt::Key_Tab, {-1, -1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    auto* table = new QTableWidget;
    auto* after = new QPushButton("Next");
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(table), static_cast<QWidget*>(after)})
      layout->addWidget(w);
    GridModel model(c.rows, 5, 1, 1);
    bindGrid(table, &model);
    table->setTabKeyNavigation(false);
    for (int col : c.hidden) table->setColumnHidden(col, true);
    TabAlongTheRow tabs;
    table->installEventFilter(&tabs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), table);
    for (const auto& [key, cell] : c.keys) {
      QTest::keyClick(QApplication::focusWidget(), key);
      QApplication::processEvents();
      const std::string pressed = QKeySequence(key).toString().toStdString();
      if (cell.first < 0) {
        EXPECT_EQ(QApplication::focusWidget(), after) << pressed << " kept the keyboard in the grid";
        break;
      }
      ASSERT_EQ(QApplication::focusWidget(), table) << pressed;
      EXPECT_EQ(std::make_pair(model.row(), model.col()), cell) << pressed;
      EXPECT_EQ(std::make_pair(table->currentRow(), table->currentColumn()), cell) << pressed;
    }
  }
}

// A window's models are members, destroyed before the table its binding
// belongs to: the binding lets go and the table's later edits reach nothing.
TEST(BoundGridLifetime, AModelDestroyedFirstUnbindsItsTable) {
  orvalis::testing::qtApp();
  auto* table = new QTableWidget();
  auto model = std::make_unique<GridModel>(3, 2, 1, 1);
  GridTableBinding* binding = bindGrid(table, model.get());
  model.reset();
  EXPECT_EQ(binding->model(), nullptr);
  binding->setEditable(true);
  table->setCurrentCell(1, 1);
  table->item(1, 1)->setText("edited");
  delete table;
}

// A screen reader hears each cell with its place, read from the grid's own
// heading cells as they change: the headers the toolkit hands the reader
// carry the frequency and the column's title, never the numbers of rows and
// columns, also for an empty cell.
TEST(BoundGridHeard, EachCellIsHeardWithItsFrequencyAndColumnTitle) {
  orvalis::testing::qtApp();
  QTableWidget table;
  GridModel model(5, 3, 2, 1);
  const char* layout[5][3] = {{"Freq. (Hz)", "Air", "Air"}, {"Freq. (Hz)", "HTL", "UCL"}, {"250", "30", ""},
                              {"500", "", "95"}, {"", "", ""}};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) model.setTextMatrix(r, c, layout[r][c]);
  GridTableBinding* binding = bindGrid(&table, &model);
  using orvalis::testing::heardCell;
  struct Heard {
    int row, col;
    std::string spoken;
  };
  for (const Heard& k : {Heard{2, 1, "250 Hz, HTL, 30"}, Heard{2, 2, "250 Hz, UCL"}, Heard{3, 2, "500 Hz, UCL, 95"},
                         Heard{4, 1, "HTL"}})
    EXPECT_EQ(heardCell(&table, k.row, k.col).spoken(), k.spoken) << k.row << "," << k.col;
  // The headings follow the model: a frequency written later, a group
  // heading that now tells the two columns' titles apart.
  model.setTextMatrix(4, 0, "1000");
  model.setTextMatrix(1, 2, "HTL");
  model.setTextMatrix(0, 2, "Bone");
  EXPECT_EQ(heardCell(&table, 4, 1).spoken(), "1000 Hz, Air HTL");
  EXPECT_EQ(heardCell(&table, 3, 2).spoken(), "500 Hz, Bone HTL, 95");
  model.setTextMatrix(4, 0, "");

  // The spare row takes no typing, where the table takes it itself, nor
  // do its keys search the grid for a cell that does; the named rows do.
  binding->setEditable(true);
  table.show();
  table.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&table));
  table.setFocus();
  for (auto [row, typed] : {std::pair{3, "40"}, std::pair{4, ""}}) {
    table.setCurrentCell(row, 1);
    QTest::keyClick(&table, Qt::Key_4);
    // The first key opens the cell's editor where the cell takes typing.
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    QTest::keyClick(keys, Qt::Key_0);
    QTest::keyClick(keys, Qt::Key_Return);
    // The editor hands its text over once the key has done its work.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &table; }, 10000));
    EXPECT_EQ(table.currentRow(), row) << "the typing searched the grid for another cell";
    EXPECT_EQ(model.textMatrix(row, 1), typed) << "row " << row;
    EXPECT_EQ(table.item(row, 1)->text().toStdString(), typed) << "row " << row;
  }
}

// The curves of the coupler tests' data grids each stand at the frequencies
// of their own pair of columns: where a row's curves stand at different
// ones, each cell says its frequency with its value; a header the window
// shows with captions of its own keeps them.
TEST(BoundGridHeard, CurvesOfOneRowAtDifferentFrequenciesSayTheirOwn) {
  orvalis::testing::qtApp();
  QTableWidget table;
  GridModel model(4, 4, 2, 0);
  const char* layout[4][4] = {{"Curve - 1", "Curve - 1", "Curve - 2", "Curve - 2"},
                              {"Freq.(Hz)", " (dB)", "Freq.(Hz)", " (dB)"},
                              {"1000", "110.3", "1000", "95"},
                              {"1250", "111", "2000", "80"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) model.setTextMatrix(r, c, layout[r][c]);
  bindGrid(&table, &model);
  using orvalis::testing::heardCell;
  EXPECT_EQ(heardCell(&table, 2, 1).spoken(), "1000 Hz, Curve - 1 (dB), 110.3");
  EXPECT_EQ(heardCell(&table, 3, 1).spoken(), "Curve - 1 (dB), 1250 Hz, 111");
  EXPECT_EQ(heardCell(&table, 3, 3).spoken(), "Curve - 2 (dB), 2000 Hz, 80");
  EXPECT_EQ(table.item(3, 3)->text(), "80") << "the cell shows its value alone";
  model.setTextMatrix(3, 2, "1250");
  EXPECT_EQ(heardCell(&table, 3, 3).spoken(), "1250 Hz, Curve - 2 (dB), 80");

  QTableWidget reflexes;
  GridModel levels(1, 3, 0, 0);
  bindGrid(&reflexes, &levels);
  reflexes.setHorizontalHeaderLabels({"250", "500", "1K"});
  reflexes.horizontalHeader()->setVisible(true);
  levels.setTextMatrix(0, 2, "95");
  EXPECT_EQ(heardCell(&reflexes, 0, 2).columnHeading, "1K");
}

TEST(ControlNames, ArraysAreNamedByIndexAndFoundByName) {
  orvalis::testing::qtApp();
  QWidget window;
  for (int i = 0; i < 3; ++i) nameControl(new QPushButton(&window), "SSCommand", i);
  nameControl(new QLineEdit(&window), "txtName");
  EXPECT_EQ(controlArrayName("chkCurve", 11), "chkCurve(11)");
  ASSERT_NE(findControl<QPushButton>(&window, "SSCommand", 2), nullptr);
  EXPECT_EQ(findControl<QPushButton>(&window, "SSCommand", 2)->objectName(), "SSCommand(2)");
  EXPECT_NE(findControl<QLineEdit>(&window, "txtName"), nullptr);
  EXPECT_EQ(findControl<QLineEdit>(&window, "SSCommand", 3), nullptr);
}

TEST(Help, AMissingHelpFileIsSaidPlainlyAndNoViewerIsAsked) {
  orvalis::testing::qtApp();
  orvalis::testing::TempProgramFolder home;
  ScriptedMessageBoxes boxes;
  const orvalis::testing::RecordedHelp viewer;
  std::string path = (home / "Help/Orvalis.chm").string();
  QWidget mainMenu;
  mainMenu.setObjectName("formmain1");
  shellState().helpFilePath = path;
  openWindowHelp(&mainMenu);
  EXPECT_TRUE(viewer.requests().empty());
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "openHelpGENERAL_ERR: The help file " + path + " was not found.");
  EXPECT_EQ(boxes.last().title, "Orvalis");
}

TEST(Help, AnExistingHelpFileGoesToTheViewerAtItsTopic) {
  orvalis::testing::qtApp();
  orvalis::testing::TempProgramFolder home;
  ScriptedMessageBoxes boxes;
  std::string path = (home / "Help/Orvalis.chm").string();
  orvalis::testing::writeFile(path, "help");
  std::vector<std::pair<std::string, long>> viewed;
  auto previous = help::setViewer([&](const std::string& file, long id, std::string&) {
    viewed.emplace_back(file, id);
    return true;
  });
  QWidget options;
  options.setObjectName("DSLOptionsForm");
  shellState().helpFilePath = path;
  openWindowHelp(&options, 1);
  openHelpGENERAL(nullptr, path, 76);
  help::setViewer(previous);
  EXPECT_EQ(viewed, (std::vector<std::pair<std::string, long>>{{path, 116}, {path, 76}}));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(TabPages, OnlyTheCurrentPagesControlsAreEnabled) {
  orvalis::testing::qtApp();
  QTabWidget tabs;
  QWidget* first = new QWidget();
  QWidget* second = new QWidget();
  auto* a = new QLineEdit(first);
  auto* b = new QLineEdit(second);
  tabs.addTab(first, "Audiometry");
  tabs.addTab(second, "DSL");
  tabs.setCurrentIndex(1);
  enableTabControls(&tabs);
  EXPECT_FALSE(a->isEnabled());
  EXPECT_TRUE(b->isEnabled());
  tabs.setCurrentIndex(0);
  enableTabControls(&tabs);
  EXPECT_TRUE(a->isEnabled());
  EXPECT_FALSE(b->isEnabled());
}
