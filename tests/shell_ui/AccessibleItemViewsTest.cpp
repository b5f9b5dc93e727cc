// Lists, trees and grids as a screen reader reads them through the
// program's own accessible interfaces: a tick read only where an item shows
// one, the reader's hold on a cell kept while values change, a tree's rows
// numbered as the tree shows them after a branch opens or closes, and a grid
// whose current cell the program moves while the keyboard is in another
// field telling the reader nothing.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <string>
#include <vector>

#include "shell/ui/AccessibleItemViews.h"
#include "support/QtTestApp.h"

namespace orvalis::ui {
namespace {

QAccessibleInterface* part(QWidget* view, int number) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
  return iface ? iface->child(number) : nullptr;
}

TEST(AccessibleItemViews, ATickIsReadWhereTheItemShowsOne) {
  testing::qtApp();
  installAccessibleItemViews();
  QListWidget list;
  list.addItem("plain");
  auto* ticked = new QListWidgetItem("ticked", &list);
  ticked->setCheckState(Qt::Checked);
  auto* shownTicked = new QListWidgetItem("shown ticked, not to be changed", &list);
  shownTicked->setCheckState(Qt::Checked);
  shownTicked->setFlags(shownTicked->flags() & ~Qt::ItemIsUserCheckable);
  QTreeWidget tree;
  tree.setColumnCount(2);
  new QTreeWidgetItem(&tree, QStringList{"plain row", "second column"});

  struct Case {
    const char* what;
    QAccessibleInterface* part;
    bool checkable, checked;
  };
  const Case cases[] = {
      {"a plain list row", part(&list, 0), false, false},
      {"a ticked list row", part(&list, 1), true, true},
      {"a ticked row the person may not change", part(&list, 2), false, true},
      {"a plain tree row", part(&tree, 2), false, false},  // after the tree's two headings
      {"a plain tree row's second column", part(&tree, 3), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.part, nullptr);
    EXPECT_EQ(bool(c.part->state().checkable), c.checkable);
    EXPECT_EQ(bool(c.part->state().checked), c.checked);
    ASSERT_NE(c.part->actionInterface(), nullptr);
    EXPECT_EQ(c.part->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()), c.checkable);
  }
  // Toggling a tick turns it; a plain row gains none by it.
  part(&list, 1)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(ticked->checkState(), Qt::Unchecked);
  part(&list, 0)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_FALSE(list.item(0)->data(Qt::CheckStateRole).isValid());
}

TEST(AccessibleItemViews, AValueChangedKeepsTheReadersHoldOnACellRowsChangedDoNot) {
  testing::qtApp();
  installAccessibleItemViews();
  QTableWidget grid(3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) grid.setItem(r, c, new QTableWidgetItem(QString("%1%2").arg(r).arg(c)));
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->tableInterface(), nullptr);
  QAccessibleInterface* cell = table->tableInterface()->cellAt(1, 1);
  ASSERT_NE(cell, nullptr);
  const QAccessible::Id held = QAccessible::uniqueId(cell);

  grid.item(1, 1)->setText("typed");
  QAccessibleTableModelChangeEvent valueChanged(&grid, QAccessibleTableModelChangeEvent::DataChanged);
  table->tableInterface()->modelChange(&valueChanged);
  ASSERT_EQ(QAccessible::accessibleInterface(held), cell);
  EXPECT_EQ(cell->text(QAccessible::Name), "typed");
  EXPECT_EQ(table->tableInterface()->cellAt(1, 1), cell);

  grid.insertRow(0);
  QAccessibleTableModelChangeEvent rowAdded(&grid, QAccessibleTableModelChangeEvent::RowsInserted);
  table->tableInterface()->modelChange(&rowAdded);
  EXPECT_EQ(QAccessible::accessibleInterface(held), nullptr);
  ASSERT_NE(table->tableInterface()->cellAt(2, 1), nullptr);
  EXPECT_EQ(table->tableInterface()->cellAt(2, 1)->text(QAccessible::Name), "typed");
}

// A cell's value is read as its text, never its place; a grid that exists
// for one ear has each cell say the ear after its own words.
TEST(AccessibleItemViews, ACellReadsItsValueAsTextAndSaysTheEarOfItsGrid) {
  testing::qtApp();
  installAccessibleItemViews();
  QTableWidget grid(1, 2);
  grid.setItem(0, 0, new QTableWidgetItem("45"));
  grid.item(0, 0)->setData(Qt::AccessibleTextRole, "250 Hz, 45");
  grid.setItem(0, 1, new QTableWidgetItem("*130"));
  grid.item(0, 1)->setData(Qt::AccessibleDescriptionRole, "*130 is out of range.");
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
  ASSERT_NE(table, nullptr);
  const auto cell = [&](int column) { return table->tableInterface()->cellAt(0, column); };
  ASSERT_NE(cell(0)->textInterface(), nullptr);
  EXPECT_EQ(cell(0)->text(QAccessible::Name), "250 Hz, 45");
  EXPECT_EQ(cell(0)->textInterface()->text(0, -1), "45");
  EXPECT_EQ(cell(0)->textInterface()->characterCount(), 2);

  struct Case {
    const char* ear;
    int column;
    const char* described;
  };
  for (const Case& c : {Case{"", 0, ""}, Case{"", 1, "*130 is out of range."}, Case{"Left Ear", 0, "Left Ear"},
                        Case{"Left Ear", 1, "*130 is out of range. (Left Ear)"}, Case{"", 1, "*130 is out of range."}}) {
    setCellsEar(&grid, c.ear);
    EXPECT_EQ(cellsEar(&grid), c.ear);
    EXPECT_EQ(cell(c.column)->text(QAccessible::Description), c.described) << c.ear << " " << c.column;
  }
}

TEST(AccessibleItemViews, ATreesRowsAreNumberedAsItShowsThem) {
  testing::qtApp();
  installAccessibleItemViews();
  QTreeWidget tree;
  tree.setColumnCount(2);
  auto* first = new QTreeWidgetItem(&tree, QStringList{"first", "1"});
  new QTreeWidgetItem(first, QStringList{"first's child", "1.1"});
  new QTreeWidgetItem(first, QStringList{"first's second child", "1.2"});
  new QTreeWidgetItem(&tree, QStringList{"second", "2"});
  // A part's number: (the row shown, after the headings' row) times the
  // columns, plus the column, as the tree numbers the focus it tells of.
  const auto named = [&](int row, int column) {
    QAccessibleInterface* p = part(&tree, (row + 1) * 2 + column);
    return p ? p->text(QAccessible::Name).toStdString() : std::string("(none)");
  };
  EXPECT_EQ(named(1, 0), "second");
  tree.expandItem(first);
  EXPECT_EQ(named(1, 0), "first's child");
  EXPECT_EQ(named(2, 1), "1.2");
  EXPECT_EQ(named(3, 0), "second");
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&tree);
  EXPECT_EQ(iface->childCount(), 5 * 2);
  EXPECT_EQ(iface->indexOfChild(part(&tree, 7)), 7);
  tree.collapseItem(first);
  EXPECT_EQ(named(1, 0), "second");
  EXPECT_EQ(iface->childCount(), 3 * 2);
  delete first->child(0);
  tree.expandItem(first);
  EXPECT_EQ(named(1, 0), "first's second child");
  // A tree shown from one of its rows down.
  tree.setRootIndex(tree.model()->index(0, 0));
  EXPECT_EQ(named(0, 0), "first's second child");
  EXPECT_EQ(iface->childCount(), 2 * 2);
}

std::vector<int> toldFocus;
void hearFocus(QAccessibleEvent* event) {
  if (event->type() == QAccessible::Focus) toldFocus.push_back(event->child());
}

TEST(AccessibleItemViews, AGridsCellMadeCurrentWhileTheKeyboardIsElsewhereIsNotToldAsTheFocus) {
  testing::qtApp();
  toldFocus.clear();
  QAccessible::installUpdateHandler(hearFocus);
  installAccessibleItemViews();  // stands between the program and the listener
  // What the program tells goes through it; without a desktop bridge the
  // toolkit tells nothing, so it is handed the views' words here directly.
  const QAccessible::UpdateHandler told = QAccessible::installUpdateHandler(nullptr);
  ASSERT_NE(told, nullptr);
  QWidget window;
  auto* field = new QLineEdit(&window);
  auto* grid = new QTableWidget(3, 3, &window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(field);
  layout->addWidget(grid);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  field->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));

  // The grid's words when the program makes a cell current (a loader
  // filling it), as Qt's grid says them.
  QAccessibleEvent movedWhileElsewhere(grid, QAccessible::Focus);
  movedWhileElsewhere.setChild(5);
  told(&movedWhileElsewhere);
  QAccessibleEvent fieldFocused(field, QAccessible::Focus);
  told(&fieldFocused);
  grid->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
  QAccessibleEvent movedByTheKeyboard(grid, QAccessible::Focus);
  movedByTheKeyboard.setChild(6);
  told(&movedByTheKeyboard);
  EXPECT_EQ(toldFocus, (std::vector<int>{-1, 6}));

  // As the program starts: nothing but the bridge behind.
  installAccessibleItemViews();
}

}  // namespace
}  // namespace orvalis::ui
