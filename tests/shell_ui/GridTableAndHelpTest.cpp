// A table widget bound to a grid model; control names; help commands; tab pages.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QScrollBar>
#include <QTabWidget>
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
#include "support/TempProgramFolder.h"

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

TEST(Help, AMissingHelpFileIsSaidPlainlyAndTheRequestIsRecorded) {
  orvalis::testing::qtApp();
  orvalis::testing::TempProgramFolder home;
  ScriptedMessageBoxes boxes;
  help::clearRequests();
  std::string path = (home / "Help/Orvalis.chm").string();
  QWidget mainMenu;
  mainMenu.setObjectName("formmain1");
  shellState().helpFilePath = path;
  openWindowHelp(&mainMenu);
  ASSERT_EQ(help::requests().size(), 1u);
  EXPECT_EQ(help::requests()[0].helpFilePath, path);
  EXPECT_EQ(help::requests()[0].contextId, 86);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "openHelpGENERAL_ERR: The help file " + path + " was not found.");
  EXPECT_EQ(boxes.last().title, "Orvalis");
}

TEST(Help, AnExistingHelpFileGoesToTheViewerAtItsTopic) {
  orvalis::testing::qtApp();
  orvalis::testing::TempProgramFolder home;
  ScriptedMessageBoxes boxes;
  help::clearRequests();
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
  EXPECT_EQ(help::requests().size(), 2u);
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
