// The main menu window: its controls and menus, the date-format items, the
// dispatcher reaching each command's window, the database check, the start
// timer, help, the exit with its backup, and the about box.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <filesystem>

#include "ShellWindowsFixture.h"
#include "StandInNavigatorWindows.h"
#include "testmenu/TestMenuState.h"
#include "help/HelpViewer.h"
#include "shell/ShellTables.h"
#include "shell/startup/WindowHandOver.h"
#include "shell/ui/ControlNames.h"
#include "shell/windows/AboutFrm.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/NavigatorEntries.h"
#include "shell/windows/ProgramStart.h"
#include "shell/windows/ShellWindowSupport.h"
#include "support/RecordedHelp.h"

namespace fs = std::filesystem;
using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::ShellWindowsTest;

namespace {

// A test menu as its group will supply it: records how it was opened.
class FakeTestMenu : public QWidget, public TestMenuEntry {
 public:
  // The handed-over client goes to its own field, apart from the last-client pair, so a test can
  // tell by which of the two calls the menu was opened.
  void openOnHandedOverClient(std::int32_t client) override { handedOver = client; }
  void openOnLastClient(std::int32_t client, std::int32_t aid) override {
    lastClient = client;
    lastAid = aid;
  }
  // The -1 values mean that openOnLastClient() was not called; a code of 0 could be mistaken for a
  // real argument.
  std::int32_t handedOver = 0, lastClient = -1, lastAid = -1;
};

// A modal window that closes itself as soon as it shows.
class SelfClosingDialog : public QDialog {
 protected:
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    // close() is put off until the event loop turns. A caller that runs the dialog modally is then
    // already in its nested loop, which the close ends; no user is there to do it.
    QTimer::singleShot(0, this, [this] { close(); });
  }
};

// Fixture on a laid-out folder after StartUp() has run. Web pages and the end of the program are
// recorded in vectors instead of happening, so a test can go on after an exit and look at what it
// left behind.
class MainMenuTest : public ShellWindowsTest {
 protected:
  // The base comes first because it sets the clock and the program identity for this test's
  // folder. The folder is laid out before StartUp() so that Orvalis0.mdb is already there when the
  // start runs.
  void SetUp() override {
    ShellWindowsTest::SetUp();
    registerShellWindows();
    setWebPageOpener([this](const std::string& address) {
      webPages.push_back(address);
      return true;
    });
    // The recorder returns, unlike a real process end, so code after the exit still runs and the
    // main menu stays available for checks.
    setProcessEnd([this](int code) { endCodes.push_back(code); });
    layOutFolder();
    StartUp(folder_.path());
  }
  void TearDown() override {
    // Both hooks hold lambdas that captured this fixture. They are emptied here, because a call
    // after the fixture is destroyed would write into vectors that no longer exist.
    setWebPageOpener({});
    setProcessEnd({});
    ShellWindowsTest::TearDown();
    // The windows of later groups a test stood in for are gone again: the
    // next test of the program starts with only the shell's own.
    for (const char* name : kTargets) windows().removeFactory(name);
  }

  // Shows the main menu and hands it back in its own type. EXPECT is used since ASSERT needs a
  // function returning void; on a failed cast the caller therefore still receives a null pointer.
  FormMain1* mainMenu() {
    auto* menu = dynamic_cast<FormMain1*>(windows().show(kMainMenuWindow));
    EXPECT_NE(menu, nullptr);
    return menu;
  }

  // The windows of later groups the main menu opens.
  static constexpr const char* kTargets[] = {"frmujotest", "OfficeMenuFrm", "ujofrmdb",   "HeaderFrm",
                                             "NOAHModInstall", "insSetupFrm", "Ecomset"};

  // Registers a plain window under each name, as the later groups will.
  void registerTargets() {
    // The test menu needs more than a plain QWidget, because the command test casts the window
    // back to FakeTestMenu to read the client and aid codes it was opened with.
    windows().registerFactory("frmujotest", [] { return new FakeTestMenu(); });
    for (const char* name : {"OfficeMenuFrm", "ujofrmdb", "HeaderFrm", "NOAHModInstall", "insSetupFrm"})
      windows().registerFactory(name, [] { return new QWidget(); });
    // This window closes itself, so a test can't rely on finding it afterwards; the counter
    // records that it was made. The lambda captures this, which is why TearDown must take the
    // factory out again.
    windows().registerFactory("Ecomset", [this] {
      ++communicationSetups;
      return new SelfClosingDialog();
    });
  }

  std::vector<std::string> webPages;
  std::vector<int> endCodes;
  int communicationSetups = 0;
};

// Carries out pending deleteLater() requests now, for all objects. Without a running event loop
// they would stay pending, and a window already on its way out could still count as loaded.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

fs::path artefactFolder() { return orvalis::testing::artefactFolder("shell_windows"); }

TEST_F(MainMenuTest, EveryControlAndMenuItemCarriesItsName) {
  FormMain1* menu = mainMenu();
  EXPECT_EQ(menu->windowTitle(), "Orvalis - Main Menu");
  EXPECT_EQ(menu->size(), QSize(480, 333));
  struct Item {
    const char* name;
    const char* caption;
    const char* shortcut;
  };
  // An empty shortcut is a check too: QKeySequence gives an empty string when no key is set, so a
  // key added to "Reset" or "Level" fails here.
  const Item items[] = {
      {"mainExit", "Exit", "Ctrl+E"},
      {"mainTestMenu", "Test Menu", "Ctrl+T"},
      {"mainOffData", "Data Entry", "Ctrl+D"},
      {"mnuNoahModule", "NOAH 3 Tools", "Ctrl+N"},
      {"mainDatabase", "Database Manager", "Ctrl+B"},
      {"mnuPrinting", "Printing", "Ctrl+P"},
      {"mnuPortConfig", "YARVIX Communication Setup", "Ctrl+L"},
      {"mnuCheck", "Check Connection", "Ctrl+M"},
      {"mnuReset", "Reset", ""},
      {"mnuLevel", "Level", ""},
      {"mnuPrint", "Print", ""},
      {"mnuPrintFeed", "Line Feed", ""},
      {"mnuSetLabel", "Set Label", ""},
      {"mnuHelp", "Help", "F1"},
      {"mainInternet", "Zentrick Website", "Ctrl+W"},
      {"mainOrvalis32", "About Orvalis", "Ctrl+A"},
  };
  for (const Item& item : items) {
    // The checks below share their lines between all rows, so the trace is what names the failing
    // item.
    SCOPED_TRACE(item.name);
    auto* action = findControl<QAction>(menu, item.name);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), item.caption);
    EXPECT_EQ(action->shortcut().toString(), item.shortcut);
  }
  // The date items form a control array: one name, told apart by the indexes 0 to 5.
  for (int i = 0; i < 6; ++i) EXPECT_NE(findControl<QAction>(menu, "mnuyear", i), nullptr) << i;
  struct Button {
    const char* name;
    const char* tip;
  };
  for (const Button& b : {Button{"SSCommand2", "Open test menu"}, Button{"SSCommand1", "Open data entry menu"},
                          Button{"CmdExit", "Exit from Orvalis"}}) {
    auto* button = findControl<QToolButton>(menu, b.name);
    ASSERT_NE(button, nullptr) << b.name;
    EXPECT_EQ(button->toolTip(), b.tip);
  }
  EXPECT_NE(findControl<QWidget>(menu, "SSPanel1", 0), nullptr);
  EXPECT_NE(findControl<QWidget>(menu, "SSPanel1", 1), nullptr);
  EXPECT_NE(findControl<QStatusBar>(menu, "StatusBar1"), nullptr);
  EXPECT_EQ(menu->statusPanelText(), "Analyzer Communication:");
  auto* timer = findControl<QTimer>(menu, "Timer1");
  ASSERT_NE(timer, nullptr);
  // The interval is in milliseconds, so the first tick is due two seconds after the timer starts.
  // Other tests call Timer1_Timer() directly rather than wait for it.
  EXPECT_EQ(timer->interval(), 2000);
  EXPECT_TRUE(timer->isActive());

  // The picture taken next is saved for viewing; no check compares it with anything.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
  menu->grab().save(QString::fromStdString((artefactFolder() / "formmain1.png").string()));
}

TEST_F(MainMenuTest, DateItemsFollowTheStoredFormatAndWriteTheChoice) {
  struct Case {
    const char* stored;
    int ticked;
    const char* format;
    const char* pattern;
  };
  // Each row gives the stored text, the index that must be ticked, and the format and display
  // pattern the run must then hold. "dd.mm.yy" matches no item, so the menu falls back to index 3
  // and "mm/dd/yyyy", while the ini file keeps the odd text.
  const Case cases[] = {
      {"dd/mm/yyyy", 4, "dd/mm/yyyy", "dd/MM/yyy"},
      {"mmm dd yyyy", 0, "mmm dd yyyy", "MMM dd, yyy"},
      {"yyyy/mm/dd", 5, "yyyy/mm/dd", "yyy/MM/dd"},
      {"dd.mm.yy", 3, "mm/dd/yyyy", "MM/dd/yyy"},  // none of the six
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    putSetting("Orvalis System", "General Date Format", c.stored);
    // The ini file and the run state get the same text, so the outcome doesn't depend on which of
    // them the menu reads.
    shellState().generalDateFormat = c.stored;
    // The window is unloaded so that the next one is built anew and works out its tick from this
    // row's format.
    windows().unload(kMainMenuWindow);
    FormMain1* menu = mainMenu();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(findControl<QAction>(menu, "mnuyear", i)->isChecked(), i == c.ticked) << i;
    EXPECT_EQ(shellState().generalDateFormat, c.format);
    EXPECT_EQ(shellState().dateDisplayPattern, c.pattern);
    EXPECT_EQ(setting("Orvalis System", "General Date Format"), c.stored);  // unchanged until picked
  }
  FormMain1* menu = mainMenu();
  // The ini file still holds "dd.mm.yy" from the last row, so "dd mmm yyyy" can only have come
  // from this pick.
  findControl<QAction>(menu, "mnuyear", 1)->trigger();
  EXPECT_EQ(setting("Orvalis System", "General Date Format"), "dd mmm yyyy");
  EXPECT_EQ(shellState().dateDisplayPattern, "dd MMM yyy");
  findControl<QAction>(menu, "mnuyear", 3)->trigger();
  EXPECT_EQ(setting("Orvalis System", "General Date Format"), "mm/dd/yyyy");
  // Index 1 was picked just before, so this also proves that a new pick clears the old tick.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(findControl<QAction>(menu, "mnuyear", i)->isChecked(), i == 3) << i;
}

TEST_F(MainMenuTest, EachCommandReachesItsWindow) {
  registerTargets();
  // The two codes differ so that passing them in the wrong order would show up in the checks on
  // lastClient and lastAid.
  navigator::testMenuState().testMenuClientCode = 12;
  navigator::testMenuState().testMenuClientAidCode = 34;
  struct Case {
    const char* control;  // menu item or button
    const char* window;   // nullptr: no window of its own
    bool closesMainMenu;
  };
  // A command that has both a button and a menu item gets a row for each, since both must lead to
  // the same window. The last column says whether the main menu gives way to that window or stays
  // open beside it.
  const Case cases[] = {
      {"SSCommand2", "frmujotest", true},   {"mainTestMenu", "frmujotest", true},
      {"SSCommand1", "OfficeMenuFrm", true}, {"mainOffData", "OfficeMenuFrm", true},
      {"mainDatabase", "ujofrmdb", true},    {"mnuPrinting", "HeaderFrm", false},
      {"mnuNoahModule", "NOAHModInstall", false}, {"mainOrvalis32", "AboutFrm", false},
      {"mnuSetLabel", "insSetupFrm", false}, {"mnuPortConfig", nullptr, false},
      {"mainInternet", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    FormMain1* menu = mainMenu();
    // The table mixes buttons and menu items. A name that isn't a QToolButton gives null here and
    // is then looked up as a QAction.
    if (auto* button = findControl<QToolButton>(menu, c.control))
      button->click();
    else
      findControl<QAction>(menu, c.control)->trigger();
    // Must come before the isLoaded() check, which would otherwise still see a main menu whose
    // deletion is pending.
    flushDeletes();
    if (c.window) {
      QWidget* target = windows().find(c.window);
      ASSERT_NE(target, nullptr);
      EXPECT_TRUE(target->isVisible());
    }
    EXPECT_EQ(windows().isLoaded(kMainMenuWindow), !c.closesMainMenu);
    if (c.window && std::string(c.window) == "frmujotest") {
      auto* testMenu = dynamic_cast<FakeTestMenu*>(windows().find("frmujotest"));
      EXPECT_EQ(testMenu->lastClient, 12);
      EXPECT_EQ(testMenu->lastAid, 34);
    }
    // Starts the next row with no windows. Neighbouring rows share a target, such as "frmujotest"
    // for SSCommand2 and mainTestMenu, and a window left over from the first would satisfy the
    // second.
    windows().unloadAll();
    flushDeletes();
  }
  // Only the mnuPortConfig row leads here, so a count of 2 would mean that some other command
  // opened the set-up as well.
  EXPECT_EQ(communicationSetups, 1);
  EXPECT_EQ(webPages, std::vector<std::string>{kMakerWebAddress});
  // The streamed text is evaluated only when the check fails, so front() isn't called on an empty
  // list.
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
}

TEST_F(MainMenuTest, CommandsWhoseWindowsAreMissingSaySoAndKeepTheMainMenu) {
  struct Case {
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      {"test", "The test menu is not part of this installation."},
      {"office", "The office menu is not part of this installation."},
      {"communications", "The communication set-up is not part of this installation."},
      {"database", "The database manager is not part of this installation."},
      {"print", "The printer header window is not part of this installation."},
      {"noahmodule", "The NOAH 3 tools window is not part of this installation."},
  };
  // One window serves all rows, without registerTargets(), so a command that closed the main menu
  // despite its missing target would be noticed.
  FormMain1* menu = mainMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Clearing first makes the count of one belong to this command alone.
    boxes_.clear();
    menu->runMainMenuCommand(c.key);
    ASSERT_EQ(boxes_.count(), 1u);
    EXPECT_EQ(boxes_.last().text, c.text);
    EXPECT_TRUE(menu->isVisible());
  }
  boxes_.clear();
  menu->runMainMenuCommand("no such command");  // any other key: nothing
  EXPECT_TRUE(boxes_.asked().empty());
  EXPECT_TRUE(menu->isVisible());
}

TEST_F(MainMenuTest, CommandsCheckTheDatabaseFirst) {
  registerTargets();
  const std::string missing = (folder_.path() / "elsewhere.mdb").string();

  // The default database is there: the change box, and it becomes current for this run only.
  shellState().currentDatabasePath = missing;
  // Both the run state and the ini file name the missing file. Afterwards they must differ: the
  // state moves to the default database and the ini file keeps the missing path.
  putSetting("DB Files", "Default", missing);
  mainMenu()->runMainMenuCommand("test");
  ASSERT_EQ(boxes_.count(), 1u);
  // The whole text is compared, including the two spaces that the joined pieces leave between the
  // sentences.
  EXPECT_EQ(boxes_.last().text, "Database file: " + missing + " can not be found. " +
                                    " The database will be changed to Orvalis default database: " + defaultDatabase());
  EXPECT_EQ(shellState().currentDatabasePath, defaultDatabase());
  EXPECT_EQ(setting("DB Files", "Default"), missing);
  // Falling back to the default database doesn't cancel the command: the test menu still opens.
  EXPECT_NE(windows().find("frmujotest"), nullptr);
  windows().unloadAll();
  flushDeletes();

  // No database at all: the warning, and the database manager opens instead.
  boxes_.clear();
  fs::remove(defaultDatabase());
  shellState().currentDatabasePath = missing;
  // The key is a variable because the command writes back to it. With no database to be had,
  // "test" comes back as "database", which is the command actually carried out.
  QString key = "test";
  mainMenu()->runMainMenuCommand(key);
  flushDeletes();
  EXPECT_EQ(key, "database");
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.last().title, "Warning!");
  EXPECT_EQ(boxes_.last().text, "Database file: " + missing + ".  can not be found. " + "Default database: " +
                                    defaultDatabase() + " can not be located. " +
                                    " Orvalis will not run without a database. " +
                                    " Please select a proper Orvalis database ");
  EXPECT_NE(windows().find("ujofrmdb"), nullptr);
  EXPECT_EQ(windows().find("frmujotest"), nullptr);
  EXPECT_FALSE(windows().isLoaded(kMainMenuWindow));
}

TEST_F(MainMenuTest, AboutAndExitDoTheirJobWithoutADatabase) {
  // The database manager is registered on purpose: without a factory it could not open, and its
  // absence below would prove nothing.
  registerTargets();
  fs::remove(defaultDatabase());
  shellState().currentDatabasePath.clear();
  FormMain1* menu = mainMenu();

  menu->runMainMenuCommand("about");
  EXPECT_TRUE(boxes_.asked().empty());
  EXPECT_NE(windows().find("AboutFrm"), nullptr);
  EXPECT_EQ(windows().find("ujofrmdb"), nullptr);

  menu->runMainMenuCommand("exit");
  EXPECT_TRUE(boxes_.asked().empty());
  EXPECT_EQ(endCodes, std::vector<int>{0});
  EXPECT_EQ(windows().find("ujofrmdb"), nullptr);
}

TEST_F(MainMenuTest, TheFirstTickRemovesTheSplashAndShowsTheMainMenuOnce) {
  registerTargets();
  auto* splash = windows().show("frmStartUp");
  ASSERT_NE(splash, nullptr);
  auto* menu = dynamic_cast<FormMain1*>(windows().load(kMainMenuWindow));
  // Hidden explicitly, so that being visible later can only be the work of the tick.
  menu->hide();
  // Called directly instead of waiting for the interval to pass.
  menu->Timer1_Timer();
  flushDeletes();
  EXPECT_FALSE(windows().isLoaded("frmStartUp"));
  EXPECT_TRUE(menu->isVisible());
  EXPECT_FALSE(menu->startTimer()->isActive());
  // The counter is kept in shellTables() and not in the window, so it can outlast the main menu
  // that is unloaded next.
  EXPECT_EQ(shellTables().mainMenuStartCounter, 10);

  // Back later in the run, with the database gone: the tick only stops the timer.
  windows().unload(kMainMenuWindow);
  flushDeletes();
  fs::remove(defaultDatabase());
  menu = mainMenu();
  EXPECT_TRUE(menu->startTimer()->isActive());
  menu->Timer1_Timer();
  EXPECT_FALSE(menu->startTimer()->isActive());
  EXPECT_EQ(windows().find("ujofrmdb"), nullptr);
  EXPECT_TRUE(menu->isVisible());
}

TEST_F(MainMenuTest, WithoutADatabaseTheFirstTickOpensTheDatabaseManager) {
  registerTargets();
  // SetUp ran StartUp() with the file in place. Removing it only now makes the tick, not the
  // start, the one to meet the missing database.
  fs::remove(defaultDatabase());
  auto* menu = dynamic_cast<FormMain1*>(windows().load(kMainMenuWindow));
  menu->Timer1_Timer();
  flushDeletes();
  EXPECT_NE(windows().find("ujofrmdb"), nullptr);
  EXPECT_FALSE(windows().isLoaded(kMainMenuWindow));
}

TEST_F(MainMenuTest, HelpOpensTheMainMenuTopic) {
  {
    // The block limits the recorder's life: once it ends, the second click has no recorded help to
    // go to and reaches the error box.
    const orvalis::testing::RecordedHelp help;
    findControl<QAction>(mainMenu(), "mnuHelp")->trigger();
    ASSERT_EQ(help.requests().size(), 1u);
    EXPECT_EQ(help.requests()[0].contextId, 86);
    EXPECT_EQ(help.requests()[0].helpFilePath, help.path());
    EXPECT_EQ(boxes_.count(), 0u);
  }
  findControl<QAction>(mainMenu(), "mnuHelp")->trigger();
  // There is no help file: the box says so.
  ASSERT_EQ(boxes_.count(), 1u);
  // rfind() with position 0 can match only at the start, so this is a prefix test; what follows
  // the prefix is left open.
  EXPECT_EQ(boxes_.last().text.rfind("openHelpGENERAL_ERR: ", 0), 0u);
}

TEST_F(MainMenuTest, ExitWithBackupOnExitLeavesABackupCopy) {
  auto db = openDefaultDatabase();
  addClient(*db, "Anna", "Lee", "17");
  // The test lets go of its connection before the exit copies the database file.
  db.reset();
  const fs::path backup = folder_ / "BackUps/Orvalis_BackUp.mdb";

  shellState().backupOnExit = false;
  FormMain1* menu = mainMenu();
  const int startTop = menu->y();
  findControl<QToolButton>(menu, "CmdExit")->click();
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_EQ(menu->statusPanelText(), "Analyzer Communication:");
  EXPECT_EQ(endCodes, std::vector<int>{0});
  // The window slid down until its top passed 7200 twips.
  EXPECT_GT(menu->y() * 15, 7200 - 15);
  // At 15 twips a pixel the check above needs a top of at least 480: 480 * 15 is 7200, over 7185,
  // while 479 * 15 is exactly 7185 and fails. The allowance covers the fraction lost in whole
  // pixels. This line adds that the window really moved.
  EXPECT_GT(menu->y(), startTop);

  shellState().backupOnExit = true;
  // A new window has its original status text and position again, so the saving message below must
  // come from this second exit.
  windows().unload(kMainMenuWindow);
  flushDeletes();
  menu = mainMenu();
  findControl<QAction>(menu, "mainExit")->trigger();
  EXPECT_EQ(menu->statusPanelText(), "Saving database file ....");
  ASSERT_TRUE(fs::exists(backup));
  // The vector isn't cleared in between: one end from the exit without a backup, one from this
  // exit.
  EXPECT_EQ(endCodes.size(), 2u);
  // Opening the copy and reading the client back shows that it is a usable database with the saved
  // data, not merely a file of that name.
  auto copy = jet::Connection::openFile(backup.string(), jet::OpenMode::ReadOnly);
  EXPECT_EQ(copy->scalar("SELECT CliName FROM Client").asText(), "Anna");
  EXPECT_TRUE(boxes_.asked().empty());
}

TEST_F(MainMenuTest, AMainMenuAlreadyLowDownEndsAfterOneStep) {
  FormMain1* menu = mainMenu();
  menu->move(menu->x(), 600);  // 9000 twips
  menu->CmdExit_Click();
  // One step adds 80 twips: 9000 + 80 = 9080, and 9080 / 15 gives 605 in whole pixels, from 600
  // before.
  EXPECT_EQ(menu->y(), (9000 + 80) / 15);
  EXPECT_EQ(endCodes, std::vector<int>{0});
  EXPECT_EQ(clock_.elapsedMs(), 0);  // no pause after the last step
}

TEST_F(MainMenuTest, AboutBoxShowsVersionAndDatabaseAndReturnsToTheMainMenu) {
  FormMain1* menu = mainMenu();
  menu->runMainMenuCommand("about");
  auto* about = dynamic_cast<AboutFrm*>(windows().find(kAboutWindow));
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->windowTitle(), "About Orvalis 32");
  EXPECT_EQ(findControl<QLabel>(about, "Label2")->text(), "Orvalis ver: 3.00 - Feb 25, 2010");
  auto* panel = findControl<QLabel>(about, "StatusBar3Panel1");
  EXPECT_EQ(panel->text().toStdString(), "Database: " + defaultDatabase());
  // The tooltip repeats the panel's text in full, path included.
  EXPECT_EQ(panel->toolTip(), panel->text());
  EXPECT_EQ(findControl<QWidget>(about, "cmdexit2")->toolTip(), "Go back to previous menu");
  EXPECT_TRUE(QTest::qWaitForWindowExposed(about));
  about->grab().save(QString::fromStdString((artefactFolder() / "AboutFrm.png").string()));

  QTest::mouseClick(findControl<QLabel>(about, "Label5"), Qt::LeftButton);
  EXPECT_EQ(webPages, std::vector<std::string>{kMakerWebAddress});

  menu->lower();
  findControl<QPushButton>(about, "cmdexit2")->click();
  flushDeletes();
  EXPECT_FALSE(windows().isLoaded(kAboutWindow));
  EXPECT_TRUE(menu->isVisible());

  // With no current database the panel keeps its prefix, trailing space included, and adds nothing
  // after it.
  shellState().currentDatabasePath.clear();
  windows().show(kAboutWindow);
  EXPECT_EQ(findControl<QLabel>(windows().find(kAboutWindow), "StatusBar3Panel1")->text(), "Database: ");
}

}  // namespace

namespace {

TEST_F(MainMenuTest, TheDatabaseManagerTakesThePlaceOfAnOpenTestMenu) {
  // Its constructor registers the test menu window that the next line opens, so it has to exist
  // first and stay alive as long as the test opens windows.
  StandInNavigatorWindows navigatorWindows;
  openTestMenuOnHandedOverClient(5);
  ASSERT_TRUE(shellState().testMenuLoaded);
  // No database manager yet: the test menu stays where it is.
  mainMenu()->runMainMenuCommand("database");
  EXPECT_TRUE(windows().isLoaded(kTestMenuWindow));
  EXPECT_EQ(boxes_.count(), 1u);

  registerTargets();
  mainMenu()->runMainMenuCommand("database");
  flushDeletes();
  EXPECT_FALSE(windows().isLoaded(kTestMenuWindow));
  EXPECT_FALSE(shellState().testMenuLoaded);
  EXPECT_NE(windows().find("ujofrmdb"), nullptr);
  EXPECT_FALSE(windows().isLoaded(kMainMenuWindow));
}

}  // namespace
