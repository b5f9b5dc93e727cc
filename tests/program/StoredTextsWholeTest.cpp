// A text kept in the settings file longer than its box lets a person type
// (a file carried from another workstation, or written by another
// release) is shown whole in its window, and its save writes it back as it
// was; typing at its end adds nothing, as the box's limit says. Every
// window of the program that shows such a text, started as a person starts
// it, from the main menu's program.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QTabWidget>

#include "ProgramFixture.h"
#include "shell/IniSettings.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/TypingLimit.h"
#include "shell/ui/WindowRegistry.h"

namespace {

using namespace orvalis;
using orvalis::ui::findControl;

using StoredTextsWhole = orvalis::testing::ProgramTest;

// Shows the tab that holds `control`, as a person clicks it: the window's
// other tabs keep their controls disabled.
void showTabOf(QWidget* control) {
  for (QWidget* w = control; w && w->parentWidget(); w = w->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()); tabs && tabs->indexOf(w) >= 0)
      tabs->setCurrentWidget(w);
}

struct Case {
  const char* window;
  const char* box;  // its control name, "(0)" its first
  const char* section;
  const char* key;
  int limit;         // what a person may type
  const char* save;  // the control that saves, a button or a menu entry
};

const Case kCases[] = {
    {"HeaderFrm", "RepLine", "Report Parameters", "Header1", 40, "SSCommand1"},
    {"ResponseCrvNamesFRM", "txtCrvName", "Orvalis Response Curves", "Response Curve Name 1", 20, "mnuSave"},
    {"insSetupFrm", "insLabel", "Analyzer Print Label", "Line1", 27, "mnuSave"},
};

const std::string kLong = "Hearing Centre North - Main Street 12 - Westbury - Tel 555 0100 - Open";

TEST_F(StoredTextsWhole, ALongerStoredTextIsShownAndSavedWholeAndTypingAddsNothing) {
  layOutFolder();
  // A file carried from a workstation that has run the program: its report
  // header set up (so the start's defaults leave the section as it is).
  putSetting("Report Parameters", "ShowHeader", "1");
  for (const Case& c : kCases) putSetting(c.section, c.key, kLong);
  ASSERT_NE(startAtTheMainMenu(), nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.window);
    ASSERT_EQ(setting(c.section, c.key), kLong) << "the start changed the stored text";
    QWidget* window = ui::windows().load(c.window);
    ASSERT_NE(window, nullptr);
    window->show();
    auto* box = findControl<QLineEdit>(window, c.box, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), kLong);
    EXPECT_EQ(ui::typingLimit(box), c.limit);
    // A key at its end adds nothing.
    showTabOf(box);
    box->setFocus();
    box->end(false);
    QTest::keyClicks(box, "X");
    EXPECT_EQ(box->text().toStdString(), kLong);
    // Saved with another line changed: this one, untouched, is written
    // back as it was.
    auto* next = findControl<QLineEdit>(window, c.box, 1);
    ASSERT_NE(next, nullptr);
    next->setFocus();
    next->selectAll();
    QTest::keyClicks(next, "Second");
    boxes_.clear();
    if (auto* button = findControl<QPushButton>(window, c.save))
      button->click();
    else if (auto* entry = findControl<QAction>(window, c.save))
      entry->trigger();
    else
      ADD_FAILURE() << "no " << c.save;
    EXPECT_EQ(setting(c.section, c.key), kLong) << said();
    ui::windows().unloadAll();
    orvalis::testing::flushDeletes();
  }
}

TEST_F(StoredTextsWhole, TypingStopsAtTheLimitOfAShortText) {
  layOutFolder();
  ASSERT_NE(startAtTheMainMenu(), nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.window);
    QWidget* window = ui::windows().load(c.window);
    window->show();
    auto* box = findControl<QLineEdit>(window, c.box, 0);
    showTabOf(box);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::fromStdString(kLong));
    EXPECT_EQ(box->text().size(), c.limit);
    ui::windows().unloadAll();
    orvalis::testing::flushDeletes();
  }
}

}  // namespace
