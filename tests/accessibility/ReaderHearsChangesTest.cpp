// What a screen reader hears of a change a command makes where the keyboard
// is, in order, through the program's own accessible views, with the
// desktop's accessibility bridge on (an X display and a session bus of the
// test's own): a change made before the focus lands is told before it; a
// change a command makes after the focus landed (as the focus comes back
// from a menu), or where the focus stays, is told with the focus again; a
// tree made again under the keyboard says where the keyboard is.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "shell/ui/AccessibleItemViews.h"
#include "support/QtTestApp.h"

namespace orvalis::ui {
namespace {

// What a reader hears, in order: each event and, for a focus, what the part
// it lands on says as it is told (name, value, description).
struct Heard {
  QAccessible::Event type;
  QString said;
};
std::vector<Heard> heard;

QString saidBy(QAccessibleInterface* part) {
  if (!part || !part->isValid()) return "(nothing)";
  QString value = part->text(QAccessible::Value);
  if (QAccessibleTextInterface* text = part->textInterface()) value = text->text(0, text->characterCount());
  return part->text(QAccessible::Name) + "|" + value + "|" + part->text(QAccessible::Description);
}

void hearAll(QAccessibleEvent* event) {
  heard.push_back({event->type(), event->type() == QAccessible::Focus ? saidBy(event->accessibleInterface()) : QString()});
}

// The last focus the reader was told, as it was said then.
QString lastFocusSaid() {
  for (auto it = heard.rbegin(); it != heard.rend(); ++it)
    if (it->type == QAccessible::Focus) return it->said;
  return "(no focus told)";
}

// The program telling a reader as the desktop's bridge hears it: every
// control's words pass through the program's own handler first, then here.
class ReaderListening : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::qtApp();
    // The bridge comes on once the accessibility bus has answered.
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 30000)) << "no accessibility bus";
    heard.clear();
    QAccessible::installUpdateHandler(hearAll);
    installAccessibleItemViews();
  }
  void TearDown() override {
    QAccessible::installUpdateHandler(nullptr);
    installAccessibleItemViews();
  }
  static void letTheLoopRun() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  }
};

// A command (a menu entry, its key) that changes what the keyboard is on:
// in the pass the focus came back to the cell (from the menu), or with the
// focus staying where it is. The last focus the reader heard says what the
// cell says now: the focus is told again after the change.
TEST_F(ReaderListening, ACommandsChangeIsHeardWithTheFocusItLandsOn) {
  struct Case {
    const char* what;
    bool focusComesBack;  // the focus returns to the grid in the command's pass
    std::function<void(QTableWidget&)> change;
    const char* said;
  };
  const Case cases[] = {
      {"a value emptied as the focus comes back", true, [](QTableWidget& g) { g.item(1, 1)->setText(""); },
       "||Right Ear"},
      {"a value emptied where the focus stays", false, [](QTableWidget& g) { g.item(1, 1)->setText(""); },
       "||Right Ear"},
      {"the other ear shown as the focus comes back", true,
       [](QTableWidget& g) {
         g.item(1, 1)->setText("70");
         setCellsEar(&g, "Left Ear");
       },
       "70|70|Left Ear"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* grid = new QTableWidget(3, 3, &window);
    grid->setItem(1, 1, new QTableWidgetItem("50"));
    setCellsEar(grid, "Right Ear");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(grid);
    QAction* command = window.addAction("New");
    QObject::connect(command, &QAction::triggered, &window, [&] {
      if (c.focusComesBack) grid->setFocus(Qt::PopupFocusReason);
      c.change(*grid);
    });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    letTheLoopRun();
    ASSERT_EQ(lastFocusSaid().toStdString(), "50|50|Right Ear");
    if (c.focusComesBack) field->setFocus();  // the menu has the keyboard
    letTheLoopRun();
    command->trigger();
    letTheLoopRun();
    EXPECT_EQ(lastFocusSaid().toStdString(), c.said);
  }
}

// A change made in the pass before the focus lands is told before the
// focus, so that a reader holding the cell says it with the focus.
TEST_F(ReaderListening, AChangeMadeBeforeTheFocusLandsIsToldBeforeIt) {
  QWidget window;
  auto* field = new QLineEdit(&window);
  auto* grid = new QTableWidget(3, 3, &window);
  grid->setItem(1, 1, new QTableWidgetItem("50"));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(field);
  layout->addWidget(grid);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  grid->setCurrentCell(1, 1);
  field->setFocus();
  QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(grid)->tableInterface()->cellAt(1, 1);
  ASSERT_NE(cell, nullptr);  // a reader holds it
  letTheLoopRun();
  heard.clear();
  grid->item(1, 1)->setText("");
  grid->setFocus();
  const auto focus = std::find_if(heard.begin(), heard.end(), [](const Heard& h) { return h.type == QAccessible::Focus; });
  const auto retyped =
      std::find_if(heard.begin(), heard.end(), [](const Heard& h) { return h.type == QAccessible::TextUpdated; });
  ASSERT_NE(focus, heard.end());
  ASSERT_NE(retyped, heard.end()) << "the change was not told";
  EXPECT_LT(retyped - heard.begin(), focus - heard.begin()) << "the change was told after the focus";
  EXPECT_EQ(focus->said.toStdString(), "||");
}

// A row added above the keyboard's (another workstation's record, a list
// read again) moves the keyboard's row: the reader is told where it is now.
TEST_F(ReaderListening, ARowAddedAboveTheKeyboardsRowSaysWhereTheKeyboardIs) {
  QTreeWidget tree;
  for (const char* name : {"Bob Ames", "Ann Lee"}) new QTreeWidgetItem(&tree, QStringList{name});
  tree.show();
  tree.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));
  tree.setFocus();
  tree.setCurrentItem(tree.topLevelItem(1));
  letTheLoopRun();
  ASSERT_EQ(lastFocusSaid().toStdString(), "Ann Lee|Ann Lee|");
  const std::size_t before = heard.size();
  tree.insertTopLevelItem(0, new QTreeWidgetItem(QStringList{"Abel Aab"}));
  letTheLoopRun();
  ASSERT_EQ(tree.currentItem()->text(0).toStdString(), "Ann Lee");
  const bool toldAgain = std::any_of(heard.begin() + static_cast<std::ptrdiff_t>(before), heard.end(),
                                     [](const Heard& h) { return h.type == QAccessible::Focus; });
  EXPECT_TRUE(toldAgain) << "the reader was not told the keyboard's row moved";
  EXPECT_EQ(lastFocusSaid().toStdString(), "Ann Lee|Ann Lee|");
}

}  // namespace
}  // namespace orvalis::ui
