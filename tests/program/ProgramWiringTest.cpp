// The whole program as main() wires it: every group's real windows behind the
// main menu's commands, the start-up ending at the main menu, and the exit
// with its backup and the coupler tables emptied.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramWindows.h"
#include "db/manager/ui/Ujofrmdb.h"
#include "link/windows/ui/Ecomset.h"
#include "link/windows/ui/InsSetupFrm.h"
#include "office/ui/FrmDataEnter.h"
#include "noah/ui/NoahWindows.h"
#include "office/ui/OfficeMenuFrm.h"
#include "office/lists/RecordSearch.h"
#include "office/lists/SortEditor.h"
#include "testmenu/TestMenuState.h"
#include "db/OfficeDatabaseFile.h"
#include "shell/mainmenu/MainMenuDispatch.h"
#include "shell/ui/ControlNames.h"
#include "shell/windows/AboutFrm.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/ProgramStart.h"
#include "shell/windows/ShellWindowSupport.h"
#include "ProgramFixture.h"
#include "coupler/CouplerTestState.h"
#include "testmenu/windows/TestMenuWindow.h"

namespace fs = std::filesystem;
using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;
using orvalis::testing::is;
using orvalis::testing::ModalCloser;
using orvalis::testing::WindowCheck;

namespace {

using ProgramWiringTest = orvalis::testing::ProgramTest;

// Checks the wiring main() sets up. The tests start at the main menu, give a command through a
// control or a command key, and look the result up in the window registry, testing its class as
// well as its name. Some windows replace the main menu and others leave it open, and both are
// asserted. Modal windows run inside the command that opens them, so a ModalCloser has to exist
// beforehand. Ends of the program and web pages are only recorded, in endCodes and webPages.
TEST_F(ProgramWiringTest, EveryMainMenuCommandReachesItsRealWindowOrSaysItIsNotThereYet) {
  ASSERT_NE(startAtTheMainMenu(), nullptr);
  ASSERT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();

  // Lives through the whole loop, so `closed` gathers the modal windows of all the cases and is
  // checked once at the end.
  ModalCloser modals;

  struct Case {
    const char* control;  // menu item or button
    const char* window;   // nullptr: none of its own
    // Null where the case has no window. It is called only inside the branch that has found one.
    WindowCheck check;
    const char* notThereYet;
    bool closesMainMenu;
  };
  // Some windows have two ways in, such as SSCommand2 and mainTestMenu, and each is tried. Cases
  // without a window leave their trace elsewhere: mnuPortConfig in the closed modals, mainInternet
  // in webPages. For mnuPrinting the loop checks only that no box appears and that the main menu
  // stays.
  const Case cases[] = {
      {"SSCommand2", "frmujotest", is<TestMenuWindow>, nullptr, true},
      {"mainTestMenu", "frmujotest", is<TestMenuWindow>, nullptr, true},
      {"mainDatabase", "ujofrmdb", is<Ujofrmdb>, nullptr, true},
      {"mnuSetLabel", "insSetupFrm", is<InsSetupFrm>, nullptr, false},
      {"mainOrvalis32", kAboutWindow, is<AboutFrm>, nullptr, false},
      {"mnuPortConfig", nullptr, nullptr, nullptr, false},
      {"mainInternet", nullptr, nullptr, nullptr, false},
      {"SSCommand1", "OfficeMenuFrm", is<OfficeMenuFrm>, nullptr, true},
      {"mainOffData", "OfficeMenuFrm", is<OfficeMenuFrm>, nullptr, true},
      {"mnuPrinting", nullptr, nullptr, nullptr, false},
      {"mnuNoahModule", "NOAHModInstall", is<NOAHModInstall>, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    boxes_.clear();
    // The pass before unloaded all windows, so this shows the main menu again for the next
    // command.
    FormMain1* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    // Null when the name belongs to a menu item and not to a tool button, which sends the case to
    // the action instead.
    if (auto* button = findControl<QToolButton>(menu, c.control))
      button->click();
    else
      findControl<QAction>(menu, c.control)->trigger();
    flushDeletes();
    if (c.window) {
      QWidget* target = windows().find(c.window);
      ASSERT_NE(target, nullptr);
      EXPECT_TRUE(c.check(target)) << target->metaObject()->className();
      EXPECT_TRUE(target->isVisible());
    }
    if (c.notThereYet) {
      ASSERT_EQ(boxes_.count(), 1u);
      EXPECT_EQ(boxes_.last().text, c.notThereYet);
    } else {
      EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
    }
    EXPECT_EQ(windows().isLoaded(kMainMenuWindow), !c.closesMainMenu);
    // Without this a window left by one case could be found by the next: SSCommand2 and
    // mainTestMenu both look for frmujotest.
    windows().unloadAll();
    flushDeletes();
  }
  // Compared as a whole list, so a second modal window from any of the eleven cases would fail as
  // well as a missing one.
  EXPECT_EQ(modals.closed, std::vector<std::string>{"Ecomset"});
  EXPECT_EQ(webPages, std::vector<std::string>{kMakerWebAddress});
  EXPECT_TRUE(endCodes.empty());
}

// Goes straight to the command keys, past the buttons and menu items, then follows the test menu's
// own Exit back.
TEST_F(ProgramWiringTest, CommandKeysOpenTheRegisteredWindowsAndTheTestMenuLeadsBack) {
  FormMain1* menu = startAtTheMainMenu();
  ASSERT_NE(menu, nullptr);
  struct Case {
    const char* key;
    const char* window;
    WindowCheck check;
  };
  const Case cases[] = {
      {mainmenu_keys::kTest, "frmujotest", is<TestMenuWindow>},
      {mainmenu_keys::kDatabase, "ujofrmdb", is<Ujofrmdb>},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    mainMenu()->runMainMenuCommand(c.key);
    flushDeletes();
    QWidget* target = windows().find(c.window);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(c.check(target));
    EXPECT_FALSE(windows().isLoaded(kMainMenuWindow));
    windows().unloadAll();
    flushDeletes();
  }
  // Leaving the test menu by its Exit brings the main menu back.
  mainMenu()->runMainMenuCommand(mainmenu_keys::kTest);
  flushDeletes();
  // Makes sure the main menu is really gone first. Otherwise finding it after Exit would prove
  // nothing.
  ASSERT_FALSE(windows().isLoaded(kMainMenuWindow));
  findControl<QAction>(windows().find("frmujotest"), "mnutstexit")->trigger();
  flushDeletes();
  ASSERT_TRUE(windows().isLoaded(kMainMenuWindow));
  EXPECT_TRUE(windows().find(kMainMenuWindow)->isVisible());

  // The modal communication set-up: the real window, closed from inside its own loop.
  ModalCloser modals;
  // Returns only once the set-up window has closed, which the closer's timer does from inside the
  // modal loop.
  mainMenu()->runMainMenuCommand(mainmenu_keys::kCommunications);
  EXPECT_EQ(modals.closed, std::vector<std::string>{"Ecomset"});
  EXPECT_TRUE(windows().isLoaded(kMainMenuWindow));
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
}

// The database has no client here, so the Office Manager offers to begin one. The No set before
// the click turns that down, and the window still has to open.
TEST_F(ProgramWiringTest, TheOfficeMenuLeadsToTheOfficeManagerWithTheMainMenuBehindIt) {
  ASSERT_NE(startAtTheMainMenu(), nullptr);
  mainMenu()->runMainMenuCommand(mainmenu_keys::kOffice);
  flushDeletes();
  auto* officeMenu = dynamic_cast<OfficeMenuFrm*>(windows().find("OfficeMenuFrm"));
  ASSERT_NE(officeMenu, nullptr);
  EXPECT_FALSE(windows().isLoaded(kMainMenuWindow));

  boxes_.clear();
  boxes_.thenAnswer(BoxAnswer::No);  // no client yet: none is begun
  findControl<QPushButton>(officeMenu, "BtTest")->click();
  flushDeletes();
  QWidget* office = windows().find("frmdataenter");
  ASSERT_NE(office, nullptr);
  EXPECT_TRUE(office->isVisible());
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Do you want to create a new 'client' record?"});
  // The main menu was unloaded when the office menu opened, so being loaded here means that it was
  // brought back.
  ASSERT_TRUE(windows().isLoaded(kMainMenuWindow));
  EXPECT_TRUE(windows().find(kMainMenuWindow)->isVisible());
  EXPECT_FALSE(windows().isLoaded("OfficeMenuFrm"));

  // Leaving the Office Manager shows no other window.
  windows().find(kMainMenuWindow)->hide();
  // The main menu was hidden just before, so an Exit that showed it again would be caught by the
  // last check.
  findControl<QAction>(office, "mnuexit")->trigger();
  flushDeletes();
  EXPECT_FALSE(windows().isLoaded("frmdataenter"));
  EXPECT_FALSE(windows().find(kMainMenuWindow)->isVisible());
}

// Goes both ways between the two windows. Bob is stored second, so an Office Manager that opened
// on the first client would show Ann and fail.
TEST_F(ProgramWiringTest, TheTestMenuAndTheOfficeManagerOpenEachOtherOnTheirRecord) {
  ASSERT_NE(startAtTheMainMenu(), nullptr);
  auto db = db::currentDatabase();
  db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Able"}});
  const auto bob = db->insert("Client", {{"CliName", "Bob"}, {"CliLastName", "Baker"}});
  const auto model = db->insert("HearingAid", {{"AidModel", "ABC"}});
  db->insert("CliAid", {{"AidCode", model}, {"AidSerialNo", "S1"}, {"CliCode", bob}});
  navigator::testMenuState().testMenuClientCode = bob;

  mainMenu()->runMainMenuCommand(mainmenu_keys::kTest);
  flushDeletes();
  QWidget* testMenu = windows().find("frmujotest");
  ASSERT_NE(testMenu, nullptr);
  boxes_.clear();
  findControl<QAction>(testMenu, "mnuAidDetails")->trigger();
  auto* office = dynamic_cast<FrmDataEnter*>(windows().find("frmdataenter"));
  ASSERT_NE(office, nullptr);
  EXPECT_TRUE(office->isVisible());
  EXPECT_EQ(office->model().source(0).currentKey(), bob);
  EXPECT_EQ(findControl<QLineEdit>(office, "CName")->text(), "Bob");
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();

  // Moves the Office Manager's own position and clears the code the test menu remembers, so the
  // test menu can reach the right client only by taking it from the Office Manager.
  office->model().Office_moveFirst();
  navigator::testMenuState().testMenuClientCode = 0;
  findControl<QAction>(office, "test")->trigger();
  EXPECT_TRUE(testMenu->isVisible());
  EXPECT_EQ(navigator::testMenuState().data1.currentCode("CliCode"),
            office->model().source(0).currentKey()) << "the test menu stands on the Office Manager's client";
  EXPECT_EQ(navigator::testMenuState().tab, 0);
}

// Drives the search and sort models directly, with no window of their own. What is tested is that
// their results reach the test menu's records and outline.
TEST_F(ProgramWiringTest, TheTestMenusSearchAndSortComeBackToItsRecordsAndOutlines) {
  ASSERT_NE(startAtTheMainMenu(), nullptr);
  auto db = db::currentDatabase();
  const auto ann = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Able"}});
  const auto bob = db->insert("Client", {{"CliName", "Bob"}, {"CliLastName", "Baker"}});
  navigator::testMenuState().testMenuClientCode = ann;
  mainMenu()->runMainMenuCommand(mainmenu_keys::kTest);
  flushDeletes();
  ASSERT_NE(windows().find("frmujotest"), nullptr);
  boxes_.clear();

  // The client search of the test menu (kind 1, opener 2) opens Bob.
  office::lists::RecordSearch search;
  search.setUp(db, 1, 2);
  // Typed in lower case: "bo" must still match Bob, and must leave out Ann.
  search.boxChanged(0, "bo");
  ASSERT_EQ(search.rowCount(), 1);
  search.selected = 0;
  search.OpenSearchRecord();
  EXPECT_EQ(navigator::testMenuState().data1.currentCode("CliCode"), bob);
  const auto& outline = navigator::testMenuState().clientOutline;
  ASSERT_GT(outline.count(), 1);
  EXPECT_NE(outline.line(1).text.find("Bob"), std::string::npos);

  // Its sort: clients by first name, descending, through its own outline.
  office::lists::SortEditor editor;
  editor.open(office::lists::kSortFromTestMenu, {{"Clients", 1}, {"Hearing Aids", 2}}, 0);
  editor.add(0);
  editor.descending = true;
  editor.applySortOrder();
  ASSERT_GT(navigator::testMenuState().clientOutline.count(), 1);
  EXPECT_NE(navigator::testMenuState().clientOutline.line(1).text.find("Bob"), std::string::npos);
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
}

TEST_F(ProgramWiringTest, ExitWithBackupOnExitLeavesABackupAndEmptiesTheCouplerTables) {
  FormMain1* menu = startAtTheMainMenu();
  ASSERT_NE(menu, nullptr);
  auto db = openDefaultDatabase();
  addClient(*db, "Anna", "Lee", "17");
  // This test's own connection is let go before the exit, so it does not hold the office file
  // while the backup is made.
  db.reset();
  shellState().backupOnExit = true;
  // Given a size first, so that 0 after the exit shows the table was emptied and not just never
  // filled.
  couplerTestState().tables.testParamTable.redim(5);

  // The process end is only recorded, so the click returns and the results of the exit can be
  // examined.
  findControl<QToolButton>(menu, "CmdExit")->click();

  const fs::path backup = folder_ / "BackUps/Orvalis_BackUp.mdb";
  ASSERT_TRUE(fs::exists(backup));
  // Opening the copy and reading Anna from it shows that it is a usable database holding the data,
  // not merely a file with the right name.
  auto copy = jet::Connection::openFile(backup.string(), jet::OpenMode::ReadOnly);
  EXPECT_EQ(copy->scalar("SELECT CliName FROM Client").asText(), "Anna");
  EXPECT_EQ(endCodes, std::vector<int>{0});
  EXPECT_EQ(couplerTestState().tables.testParamTable.size(), 0);
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
}

}  // namespace
