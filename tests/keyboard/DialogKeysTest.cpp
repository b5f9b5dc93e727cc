// The keys a person expects of the windows, pressed as a keyboard presses
// them: Escape closes a dialog as its close box does (and leaves a working
// window alone), Return presses the focused button or runs the search from
// its boxes, the arrow keys choose in the lists that choose by a click, and
// the Office Manager's keys show in its menus and work from any control.
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <QLineEdit>
#include <QPainter>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>

#include "KeyboardFixture.h"
#include "shell/ui/ControlNames.h"
#include "support/TempProgramFolder.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"

using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;

namespace {

using DialogKeysTest = orvalis::testing::KeyboardTest;

TEST_F(DialogKeysTest, EscapeClosesADialogAsItsCloseBoxDoesAndLeavesAWorkingWindowOpen) {
  struct Case {
    const char* window;
    std::function<void()> open;
  };
  const Case dialogs[] = {
      {"AboutFrm", [&] { activated(mainMenu()), press(Qt::Key_A, Qt::ControlModifier); }},
      {"insSetupFrm", [&] { mainMenu(), findControl<QAction>(mainMenu(), "mnuSetLabel")->trigger(); }},
      {"ESonSrch", [&] { officeManager(), press(Qt::Key_R, Qt::ControlModifier); }},
      {"ESortfrm", [&] { officeManager(), press(Qt::Key_F6); }},
      {"ECriter",
       [&] {
         officeManager(), press(Qt::Key_L, Qt::ControlModifier);
         activated(windows().find("frmList")), press(Qt::Key_F5);
       }},
      {"OfficeMenuFrm", [&] { activated(mainMenu()), press(Qt::Key_D, Qt::ControlModifier); }},
      {"ClientQuickFrm",
       [&] {
         activated(mainMenu()), press(Qt::Key_D, Qt::ControlModifier);
         activated(windows().find("OfficeMenuFrm")), press(Qt::Key_I, Qt::ControlModifier);
       }},
      {"AidQuickFrm",
       [&] {
         activated(mainMenu()), press(Qt::Key_D, Qt::ControlModifier);
         activated(windows().find("OfficeMenuFrm")), press(Qt::Key_H, Qt::ControlModifier);
       }},
  };
  for (const Case& c : dialogs) {
    SCOPED_TRACE(c.window);
    c.open();
    flushDeletes();
    QWidget* dialog = windows().find(c.window);
    ASSERT_TRUE(activated(dialog)) << c.window << " did not open";
    press(Qt::Key_Escape);
    EXPECT_FALSE(windows().isLoaded(c.window)) << c.window << " is still loaded after Escape";
  }

  // Escape in a working window changes nothing.
  QWidget* office = officeManager();
  ASSERT_NE(office, nullptr);
  press(Qt::Key_Escape);
  EXPECT_TRUE(windows().isLoaded(kOfficeManagerWindow));
  EXPECT_TRUE(office->isVisible());
}

TEST_F(DialogKeysTest, ReturnOrSpacePressesTheFocusedButtonAndTheAboutBoxsOk) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    ASSERT_TRUE(activated(mainMenu()));
    press(Qt::Key_A, Qt::ControlModifier);
    QWidget* about = windows().find("AboutFrm");
    ASSERT_TRUE(activated(about));
    ASSERT_EQ(focused(), "cmdexit2");
    if (key == Qt::Key_Return) picture(about, "about-ok-focused");
    press(key);
    EXPECT_FALSE(windows().isLoaded("AboutFrm"));
  }
}

TEST_F(DialogKeysTest, TheSearchRunsOnReturnAndReturnOpensTheRecordFound) {
  db->insert("Client", {{"CliName", "Bob"}, {"CliLastName", "Baker"}, {"CliDel", 0}});
  QWidget* office = officeManager();
  ASSERT_NE(office, nullptr);
  press(Qt::Key_R, Qt::ControlModifier);
  QWidget* search = windows().find("ESonSrch");
  ASSERT_TRUE(activated(search));
  ASSERT_EQ(focused(), "CSearch(0)");
  type("Bob");
  press(Qt::Key_Return);
  auto* found = findControl<QTableView>(search, "ListView1");
  ASSERT_EQ(found->model()->rowCount(), 1);
  // The found records come after the window's commands.
  for (int i = 0; i < 20 && focused() != "ListView1"; ++i) press(Qt::Key_Tab);
  ASSERT_EQ(focused(), "ListView1");
  press(Qt::Key_Return);
  EXPECT_FALSE(windows().isLoaded("ESonSrch"));
  EXPECT_EQ(findControl<QLineEdit>(office, "LastName")->text(), "Baker");
}

// The colour of the list's chosen row as the screen shows it: the colour
// most of its points have (its text and focus frame take a few).
QRgb chosenRowColour(QListWidget* list) {
  const QRect row = list->visualItemRect(list->currentItem());
  const QImage shown = list->viewport()->grab().toImage();
  std::map<QRgb, int> count;
  for (int y = row.top(); y <= row.bottom(); ++y)
    for (int x = row.left(); x <= row.right(); ++x) ++count[shown.pixel(x, y)];
  return std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

TEST_F(DialogKeysTest, TheArrowKeysChooseTheOfficeManagersRecordKindAsAClickDoes) {
  QWidget* office = officeManager();
  ASSERT_NE(office, nullptr);
  auto* kinds = findControl<QListWidget>(office, "ListView1");
  // The chosen kind shows plainly whether the list has the keyboard.
  const QRgb withoutKeyboard = chosenRowColour(kinds);
  for (int i = 0; i < 40 && focused() != "ListView1"; ++i) press(Qt::Key_Tab);
  ASSERT_EQ(focused(), "ListView1");
  const QRgb withKeyboard = chosenRowColour(kinds);
  const int difference = std::abs(qRed(withKeyboard) - qRed(withoutKeyboard)) +
                         std::abs(qGreen(withKeyboard) - qGreen(withoutKeyboard)) +
                         std::abs(qBlue(withKeyboard) - qBlue(withoutKeyboard));
  EXPECT_GT(difference, 120) << "the chosen kind looks alike with and without the keyboard: " << std::hex
                             << withKeyboard << " and " << withoutKeyboard;
  picture(office, "frmdataenter-kind-list-focused");
  press(Qt::Key_Down);
  EXPECT_EQ(office->windowTitle(), "Orvalis Office Manager: Hearing Aid");
  EXPECT_EQ(focused(), "Manfcr");
  kinds->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Down);
  EXPECT_EQ(office->windowTitle(), "Orvalis Office Manager: Manufacturer");
  EXPECT_EQ(focused(), "ComName");
}

TEST_F(DialogKeysTest, TheOfficeManagersKeysShowInItsMenusAndWorkFromAnyControl) {
  db->insert("Client", {{"CliName", "Bob"}, {"CliLastName", "Baker"}, {"CliDel", 0}});
  QWidget* office = officeManager();
  ASSERT_NE(office, nullptr);
  // Each key the window runs is shown beside its entry.
  const std::pair<const char*, const char*> shown[] = {
      {"mnuNew", "Ctrl+N"}, {"mnuSave", "Ctrl+S"},       {"mnuDelete", "F4"},         {"MnuPrint", "Ctrl+P"},
      {"mnuexit", "Ctrl+E"}, {"mnuSearch", "F5"},        {"mnuSort", "F6"},           {"mnuList", "Ctrl+L"},
      {"mnuMovePrevious", "Ctrl+U"}, {"mnuMoveNext", "Ctrl+X"}, {"mnuOrvalis", "Ctrl+W"}, {"mnuHelp", "F1"}};
  for (const auto& [entry, key] : shown) {
    auto* action = findControl<QAction>(office, entry);
    ASSERT_NE(action, nullptr) << entry;
    EXPECT_EQ(action->shortcut().toString().toStdString(), key) << entry;
  }
  // The older letters run the same commands: Ctrl+B is Exit, Ctrl+R Find,
  // Ctrl+O Sort, Ctrl+D Delete, besides the keys the menus show.
  EXPECT_TRUE(findControl<QAction>(office, "mnuexit")->shortcuts().contains(QKeySequence("Ctrl+B")));
  EXPECT_TRUE(findControl<QAction>(office, "mnuSearch")->shortcuts().contains(QKeySequence("Ctrl+R")));
  EXPECT_TRUE(findControl<QAction>(office, "mnuSort")->shortcuts().contains(QKeySequence("Ctrl+O")));
  EXPECT_TRUE(findControl<QAction>(office, "mnuDelete")->shortcuts().contains(QKeySequence("Ctrl+D")));
  // The tool bar's picture buttons say their commands in words.
  for (const auto& [key, words] : {std::pair{"movefirst", "First record"}, std::pair{"movenext", "Next record"},
                                   std::pair{"new", "Create a new record"}}) {
    auto* action = findControl<QAction>(office, key);
    ASSERT_NE(action, nullptr) << key;
    QWidget* button = office->findChild<QToolBar*>("Toolbar1")->widgetForAction(action);
    ASSERT_NE(button, nullptr) << key;
    EXPECT_EQ(button->accessibleName().toStdString(), words) << key;
  }
  // Help answers to Alt+H, as every menu of the bar to its letter.
  for (QAction* entry : office->findChild<QMenuBar*>()->actions())
    EXPECT_TRUE(entry->text().contains('&')) << entry->text().toStdString() << " has no letter";

  // Ctrl+X and Ctrl+U move from inside a text box, whose own Ctrl+X and
  // Ctrl+U would cut or clear.
  auto lastName = [&] { return findControl<QLineEdit>(office, "LastName")->text(); };
  ASSERT_EQ(focused(), "CName");
  ASSERT_EQ(lastName(), "Baker");
  press(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(lastName(), "Lee");
  EXPECT_EQ(focused(), "CName");
  press(Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(lastName(), "Baker");
}

}  // namespace

namespace {

// The window and the menus open over it, as the screen shows them.
void saveWithMenus(QWidget* window, const std::string& name) {
  QImage screen(QSize(1280, 800), QImage::Format_RGB32);
  screen.fill(QColor(58, 110, 165));
  QPainter painter(&screen);
  painter.drawPixmap(window->frameGeometry().topLeft(), window->grab());
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) painter.drawPixmap(menu->pos(), menu->grab());
  painter.end();
  screen.save(QString::fromStdString((orvalis::testing::artefactFolder("keyboard") / (name + ".png")).string()));
}

TEST_F(DialogKeysTest, TheOfficeManagersMenusOpenFromTheKeyboardShowingTheirKeys) {
  QWidget* office = officeManager();
  ASSERT_NE(office, nullptr);
  // Tools (Alt+O), down to Record, and its entries with Right.
  press(Qt::Key_O, Qt::AltModifier);
  for (int i = 0; i < 3; ++i) press(Qt::Key_Down);
  press(Qt::Key_Right);
  QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(open->actions().contains(findControl<QAction>(office, "mnuMoveNext")));
  saveWithMenus(office, "frmdataenter-record-menu");
  press(Qt::Key_Escape);
  press(Qt::Key_Escape);
  // View (Alt+V), with the test menu.
  press(Qt::Key_V, Qt::AltModifier);
  open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(open->actions().contains(findControl<QAction>(office, "mnuTestMenu")));
  saveWithMenus(office, "frmdataenter-view-menu");
  press(Qt::Key_Escape);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(windows().isLoaded(kOfficeManagerWindow));
}

}  // namespace
