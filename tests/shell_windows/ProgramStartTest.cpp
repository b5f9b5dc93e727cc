// The program's start with its windows: a fresh folder ends at the main
// menu behind the splash; a NOAH hand-over opens the test menu (and the
// audiogram window) and never shows the splash.
#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "ShellWindowsFixture.h"
#include "StandInNavigatorWindows.h"
#include "testmenu/TestMenuState.h"
#include "shell/startup/WindowHandOver.h"
#include "shell/ui/ControlNames.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/FrmStartUp.h"
#include "shell/windows/NavigatorEntries.h"
#include "shell/windows/ProgramStart.h"

namespace fs = std::filesystem;
using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::ShellWindowsTest;

namespace {

// The NOAH start opens the test menu and audiogram window of their groups;
// stand-ins take their names here.
class ProgramStartTest : public ShellWindowsTest {
 protected:
  StandInNavigatorWindows navigatorWindows_;
};

// Runs pending deleteLater() requests at once, since no event loop is turning between a test's
// steps to do it.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Counts the splash's Show events from before the start on, so a splash that
// was shown and hidden again is told from one never on the screen.
class SplashShows : public QObject {
 public:
  // A filter on the application sees the events of all its objects, so the splash is counted
  // although it doesn't exist yet. Qt drops the filter by itself when this object is destroyed.
  SplashShows() { QCoreApplication::instance()->installEventFilter(this); }
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<FrmStartUp*>(watched)) ++count_;
    // Returning false passes the event on; true would swallow it and change the start being
    // watched.
    return false;
  }

 private:
  int count_ = 0;
};

TEST_F(ProgramStartTest, FreshFolderShowsTheSplashThenTheMainMenu) {
  // Has to stand before startProgram(), because Show events sent earlier than the filter are lost.
  const SplashShows splashShows;
  ASSERT_TRUE(startProgram());
  EXPECT_EQ(splashShows.count(), 1);
  EXPECT_TRUE(fs::is_regular_file(folder_ / "Orvalis0.mdb"));
  EXPECT_TRUE(fs::is_regular_file(folder_ / "NOAHModule/Orvalis290S.ini"));
  EXPECT_EQ(setting("DB Files", "Default"), defaultDatabase());
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();

  auto* splash = dynamic_cast<FrmStartUp*>(windows().find(kStartUpWindow));
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_TRUE(splash->windowFlags().testFlag(Qt::SplashScreen));
  EXPECT_EQ(findControl<QLabel>(splash, "Label1")->text(), "Orvalis ver: 3.00 - Feb 25, 2010");
  const fs::path artefacts = orvalis::testing::artefactFolder("shell_windows");
  splash->grab().save(QString::fromStdString((artefacts / "frmStartUp.png").string()));
  auto* menu = dynamic_cast<FormMain1*>(windows().find(kMainMenuWindow));
  ASSERT_NE(menu, nullptr);
  // The main menu is loaded but hidden while the splash is up. Its running timer is what brings it
  // forward, so the tick is called by hand below.
  EXPECT_FALSE(menu->isVisible());
  EXPECT_TRUE(menu->startTimer()->isActive());

  menu->Timer1_Timer();
  flushDeletes();
  EXPECT_FALSE(windows().isLoaded(kStartUpWindow));
  EXPECT_TRUE(menu->isVisible());
}

TEST_F(ProgramStartTest, HandOverOfAnExistingClientOpensTheTestMenuWithoutTheSplash) {
  layOutFolder();
  auto db = openDefaultDatabase();
  const std::int64_t client = addClient(*db, "Anna", "Lee", "17");
  // Kind 1 is the one that also brings up the audiogram window; the next test uses kind 2 and must
  // not get it.
  const std::int64_t test = addTest(*db, client, 1);
  db.reset();
  // The defaults are written before the hand-over, so that the hand-over's values are the last
  // ones in the ini file.
  InitIniDefaults();
  // "17" is the client's number, while addClient() returned the record's code. The start gets only
  // names and number and must find that code itself, as the check on clientCode() shows.
  handOver("Anna", "Lee", "17", test);

  const SplashShows splashShows;
  ASSERT_TRUE(startProgram());

  auto* testMenu = dynamic_cast<StandInTestMenu*>(windows().find(kTestMenuWindow));
  ASSERT_NE(testMenu, nullptr);
  EXPECT_TRUE(testMenu->isVisible());
  EXPECT_EQ(testMenu->clientCode(), client);
  EXPECT_TRUE(shellState().testMenuLoaded);
  QWidget* audiogram = windows().find(kAudiogramWindow);
  ASSERT_NE(audiogram, nullptr);
  EXPECT_TRUE(audiogram->isVisible());
  EXPECT_EQ(windowHandOver().currentTestCode, test);

  auto* splash = dynamic_cast<FrmStartUp*>(windows().find(kStartUpWindow));
  ASSERT_NE(splash, nullptr);  // loaded, never shown
  EXPECT_FALSE(splash->isVisible());
  EXPECT_EQ(splashShows.count(), 0);
  EXPECT_FALSE(windows().isLoaded(kMainMenuWindow));

  // Its Exit returns to the main menu, whose first tick removes the splash.
  registerShellWindows();
  // The click runs exitToMainMenu(), which stores the client code, shows the main menu and then
  // closes the test menu.
  findControl<QPushButton>(testMenu, "cmdExit")->click();
  flushDeletes();
  auto* menu = dynamic_cast<FormMain1*>(windows().find(kMainMenuWindow));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  // The code has to outlive the closed window, because the main menu's test command reopens the
  // test menu from this state.
  EXPECT_EQ(navigator::testMenuState().testMenuClientCode, client);
  menu->Timer1_Timer();
  flushDeletes();
  EXPECT_FALSE(windows().isLoaded(kStartUpWindow));
}

TEST_F(ProgramStartTest, HandOverOfAnotherKindOfTestOpensOnlyTheTestMenu) {
  layOutFolder();
  auto db = openDefaultDatabase();
  const std::int64_t client = addClient(*db, "Anna", "Lee", "17");
  const std::int64_t test = addTest(*db, client, 2);
  db.reset();
  InitIniDefaults();
  handOver("Anna", "Lee", "17", test);

  ASSERT_TRUE(startProgram());
  EXPECT_NE(windows().find(kTestMenuWindow), nullptr);
  EXPECT_EQ(windows().find(kAudiogramWindow), nullptr);
}

TEST_F(ProgramStartTest, HandOverNamingADeletedClientStartsNormally) {
  layOutFolder();
  auto db = openDefaultDatabase();
  const std::int64_t client = addClient(*db, "Anna", "Lee", "17");
  // The row stays in the table and is only marked as deleted, so the hand-over matches a record by
  // name and number and must still be turned down.
  db->execute("UPDATE Client SET CliDel = 1 WHERE CliCode = ?", {client});
  db.reset();
  InitIniDefaults();
  // Without a test code the default -1 applies, which handOver() stores as TestSelected "False".
  handOver("Anna", "Lee", "17");

  ASSERT_TRUE(startProgram());
  EXPECT_EQ(windows().find(kTestMenuWindow), nullptr);
  EXPECT_TRUE(windows().find(kStartUpWindow)->isVisible());
  EXPECT_NE(windows().find(kMainMenuWindow), nullptr);
  EXPECT_TRUE(boxes_.asked().empty());
}

}  // namespace
