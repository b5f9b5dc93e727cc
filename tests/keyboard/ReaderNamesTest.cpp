// What a screen reader is given for the controls that read wrong before: a
// big picture button by the caption under it, a date box's tick box by its
// date's caption, the graph's scroll bar by its caption, and a drop-down
// list (one a person may type into too) as one object whose text is its
// choice; and the focus read only where the keyboard is, never on a list's
// row, a tree's row or a page tab whose control has not got it. Read through
// the accessibility interfaces the bridge hands to the bus, in the assembled
// program.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <set>

#include "KeyboardFixture.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"

using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;

namespace {

QString readName(QObject* control) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
  return iface ? iface->text(QAccessible::Name) : QString("(no interface)");
}

// The text the reader reads for a control, or "(no text)".
QString readText(QObject* control) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
  if (!iface || !iface->textInterface()) return "(no text)";
  return iface->textInterface()->text(0, iface->textInterface()->characterCount());
}

using ReaderNamesTest = orvalis::testing::KeyboardTest;

TEST_F(ReaderNamesTest, PictureButtonsDateTicksAndTheGraphsScrollBarReadTheirCaptions) {
  struct Case {
    const char* what;
    std::function<QWidget*()> open;
    std::function<QWidget*(QWidget*)> control;
    const char* name;
  };
  const auto button = [](const char* name) {
    return [name](QWidget* w) -> QWidget* { return findControl<QToolButton>(w, name); };
  };
  const auto tick = [](const char* picker) {
    return [picker](QWidget* w) -> QWidget* {
      auto* box = findControl<DatePicker>(w, picker);
      return box ? box->findChild<QCheckBox*>() : nullptr;
    };
  };
  const Case cases[] = {
      {"main menu", [this] { return activated(mainMenu()) ? mainMenu() : nullptr; }, button("SSCommand2"), "Test Menu"},
      {"main menu", [this] { return activated(mainMenu()) ? mainMenu() : nullptr; }, button("SSCommand1"), "Data Entry"},
      {"main menu", [this] { return activated(mainMenu()) ? mainMenu() : nullptr; }, button("CmdExit"), "EXIT"},
      {"office", [this] { return officeManager(); }, tick("BDate"), "D.O.B."},
      {"office", [this] { return officeManager(); }, tick("RDate"), "Entry date"},
      {"office", [this] { return officeManager(); }, tick("LDate"), "Last visit"},
      {"IEC test", [this] { return newAidTestWindow(5, kCouplerTestWindow); },
       [](QWidget* w) -> QWidget* { return findControl<QScrollBar>(w, "vsbGraph"); }, "Graph Level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + c.name);
    QWidget* window = c.open();
    ASSERT_NE(window, nullptr);
    QWidget* control = c.control(window);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(readName(control).toStdString(), c.name);
    windows().unloadAll();
    flushDeletes();
  }
}

TEST_F(ReaderNamesTest, ADropDownListIsOneObjectReadWithItsChoice) {
  QWidget* office = officeManager();
  ASSERT_NE(office, nullptr);
  // A list one may type into, and a list one only chooses from.
  for (const char* name : {"cliLossList", "AType"}) {
    SCOPED_TRACE(name);
    auto* box = findControl<QComboBox>(office, name);
    ASSERT_NE(box, nullptr);
    if (name == std::string("AType")) findControl<QAction>(office, "mnuAid")->trigger();
    flushDeletes();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(iface, nullptr);
    // Its one part is the list of choices, named as the box is.
    ASSERT_EQ(iface->childCount(), 1);
    EXPECT_EQ(iface->child(0)->role(), QAccessible::List);
    EXPECT_EQ(iface->focusChild(), nullptr);
    ASSERT_GE(box->count(), 2);
    // (How a change is told is heard on the bus, in the screen-reader test.)
    box->setFocus(Qt::TabFocusReason);
    box->setCurrentIndex(0);
    EXPECT_EQ(readText(box), box->currentText());
    const QString first = box->currentText();
    press(Qt::Key_Down);
    ASSERT_NE(box->currentText(), first) << "Down did not change the choice";
    EXPECT_EQ(readText(box), box->currentText());
    box->showPopup();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }, 10000));
    EXPECT_EQ(readName(box->view()), readName(box));
    box->hidePopup();
  }
}

// Every object of the window the reader finds focused, with what it is:
// "<role> '<name>' of <control>", the control being the widget the object is
// or belongs to.
void collectFocused(QAccessibleInterface* node, QWidget* control, std::vector<std::pair<QWidget*, std::string>>& found,
                    int depth = 0) {
  if (!node || depth > 40) return;
  if (node->object() && node->object()->isWidgetType()) control = static_cast<QWidget*>(node->object());
  if (node->state().focused)
    found.emplace_back(control, std::to_string(node->role()) + " '" + node->text(QAccessible::Name).toStdString() + "' of " +
                                    (control ? control->objectName().toStdString() : std::string("?")));
  for (int i = 0; i < node->childCount() && i < 400; ++i) collectFocused(node->child(i), control, found, depth + 1);
}

TEST_F(ReaderNamesTest, OnlyWhatHasTheKeyboardReadsFocused) {
  // (What the views tell the reader as the keyboard moves along their rows
  // and pages is heard on the bus, in the screen-reader test: without a
  // desktop bridge the views tell nothing.)
  struct Window {
    const char* what;
    std::function<QWidget*()> open;
  };
  const Window windowsRead[] = {
      {"test menu", [this] { QWidget* w = openTestMenuOn(client, aid); return activated(w) ? w : nullptr; }},
      {"office manager", [this] { return officeManager(); }},
      // On its curve values' page, where its grids are.
      {"audiogram",
       [this] {
         QWidget* audiogram = newAudiogram();
         if (audiogram) press(Qt::Key_Tab, Qt::ControlModifier);
         return audiogram;
       }},
  };
  std::set<std::string> kindsReached;
  for (const Window& w : windowsRead) {
    SCOPED_TRACE(w.what);
    QWidget* window = w.open();
    ASSERT_NE(window, nullptr);
    // Round the window by Tab, and along each list, tree, grid and page
    // strip by the arrows.
    for (int stop = 0; stop < 60; ++stop) {
      QWidget* keyboard = QApplication::focusWidget();
      ASSERT_NE(keyboard, nullptr) << "the keyboard is nowhere after " << stop << " Tabs";
      if (qobject_cast<QAbstractItemView*>(keyboard) || qobject_cast<QTabBar*>(keyboard)) {
        kindsReached.insert(keyboard->metaObject()->className());
        press(qobject_cast<QTabBar*>(keyboard) ? Qt::Key_Right : Qt::Key_Down);
      }
      if (QApplication::focusWidget() != keyboard) continue;  // the arrow opened a page: read it as it now is
      std::vector<std::pair<QWidget*, std::string>> found;
      collectFocused(QAccessible::queryAccessibleInterface(window), window, found);
      for (const auto& [control, what] : found)
        EXPECT_EQ(control, keyboard) << "read focused: " << what << ", while the keyboard is on " << focused();
      press(Qt::Key_Tab);
    }
    windows().unloadAll();
    flushDeletes();
  }
  // The lists, trees, grids and page strips were all reached.
  EXPECT_TRUE(kindsReached.count("QTreeWidget") && kindsReached.count("QListWidget") && kindsReached.count("QTabBar") &&
              kindsReached.count("QTableWidget"))
      << kindsReached.size() << " kinds reached";
}

// The audiogram's page list says the page shown, however it was chosen:
// Ctrl+Tab from page to page, then Tab into the list, and the list is read
// on that page's item, chosen.
TEST_F(ReaderNamesTest, TheAudiogramsPageListReadsThePageShown) {
  QWidget* audiogram = newAudiogram();
  ASSERT_NE(audiogram, nullptr);
  auto* tabs = findControl<QTabWidget>(audiogram, "SSTab1");
  auto* pages = findControl<QListWidget>(audiogram, "ListView1");
  ASSERT_TRUE(tabs && pages);
  ASSERT_TRUE(tabTo("SSCommand5")) << "no control of the audiograms' page is reached by Tab";
  // The list's item of each page, in the pages' order.
  const char* itemOfPage[] = {"Audiometric Curves",     "Curve Data Values",  "Speech Audiometry",
                              "Sound Field Audiometry", "Client & Test Info", "Impedance"};
  ASSERT_EQ(tabs->count(), 6);
  for (int page = 1; page < tabs->count(); ++page) {
    press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(tabs->currentIndex(), page);
    ASSERT_NE(pages->currentItem(), nullptr);
    EXPECT_EQ(pages->currentItem()->text().toStdString(), itemOfPage[page]);
  }
  ASSERT_EQ(tabs->tabText(tabs->currentIndex()), "Impedance");
  ASSERT_TRUE(tabTo("ListView1"));
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pages);
  ASSERT_NE(list, nullptr);
  QAccessibleInterface* item = list->focusChild();
  ASSERT_NE(item, nullptr) << "the list is read with no item focused";
  EXPECT_EQ(item->text(QAccessible::Name).toStdString(), "Impedance");
  EXPECT_TRUE(item->state().selected);
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Impedance") << "arriving in the list changed the page";
}

}  // namespace
