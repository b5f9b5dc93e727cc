// What a screen reader is given for the controls that read wrong before: a
// big picture button by the caption under it, a date box's tick box by its
// date's caption, the graph's scroll bar by its caption, and a drop-down
// list (one a person may type into too) as one object whose text is its
// choice. Read through the accessibility interfaces the
// bridge hands to the bus, in the assembled program.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QToolButton>
#include <functional>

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
      return box ? box->tickBox() : nullptr;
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

}  // namespace
