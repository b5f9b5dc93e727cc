// Windows of the assembled program as a person leaves and re-sizes them: the
// analyzer label settings window settles at its size whichever command opened
// it, the audiometer settings window's Exit closes it, and the office menu's
// close box brings the main menu back instead of leaving no window at all.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <string>

#include "ProgramFixture.h"
#include "db/OfficeDatabaseFile.h"
#include "shell/windows/NavigatorEntries.h"

using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;

namespace {

// Lets the window system and the program run for a while, as a person
// watching the window would.
void letEventsRun(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

class WindowLeaving : public orvalis::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_NE(startAtTheMainMenu(), nullptr);
  }

  // The label settings window opened by `open`: its size after it first
  // settles and a second later.
  void expectLabelWindowSettles(const std::function<void()>& open) {
    open();
    QWidget* label = windows().find("insSetupFrm");
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->isVisible());
    letEventsRun(100);
    const QSize first = label->size();
    letEventsRun(1000);
    EXPECT_EQ(label->size(), first);
    EXPECT_LT(label->width(), 1280) << "the window fits the screen";
    windows().unload("insSetupFrm");
    flushDeletes();
  }
};

TEST_F(WindowLeaving, TheLabelSettingsWindowSettlesFromEveryOpener) {
  {
    SCOPED_TRACE("main menu, Settings > Communication > Analyzer Tools > Set Label");
    expectLabelWindowSettles([this] { findControl<QAction>(mainMenu(), "mnuSetLabel")->trigger(); });
  }
  {
    SCOPED_TRACE("window I, Tools > Analyzer tools > Set label");
    auto db = db::currentDatabase();
    const auto client = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Able"}});
    const auto model = db->insert("HearingAid", {{"AidModel", "ABC"}});
    const auto aid = db->insert("CliAid", {{"AidCode", model}, {"AidSerialNo", "S1"}, {"CliCode", client}});
    QWidget* windowI = openNewIecTestOf(client, aid);
    ASSERT_NE(windowI, nullptr);
    boxes_.clear();
    expectLabelWindowSettles([windowI] { findControl<QAction>(windowI, "mnuSetLabel")->trigger(); });
  }
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
}

TEST_F(WindowLeaving, TheAudiometerSettingsExitClosesTheWindow) {
  auto db = db::currentDatabase();
  QWidget* testMenu = openTestMenuOn(db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Able"}}));
  ASSERT_NE(testMenu, nullptr);
  findControl<QAction>(testMenu, "mhnew")->trigger();
  QWidget* clientTests = windows().find("NewCliTestFrm");
  ASSERT_NE(clientTests, nullptr);
  findControl<QAction>(clientTests, "mnuAudio")->trigger();
  QWidget* audiogram = windows().find(kAudiogramWindow);
  ASSERT_NE(audiogram, nullptr);

  findControl<QAction>(audiogram, "mnuAudiometerControl")->trigger();
  QWidget* settings = windows().find("audSetupFrm");
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->isVisible());
  findControl<QAction>(settings, "mnuExit")->trigger();
  flushDeletes();
  EXPECT_FALSE(windows().isLoaded("audSetupFrm"));
  EXPECT_TRUE(windows().isLoaded(kAudiogramWindow)) << "only the settings window goes";
}

TEST_F(WindowLeaving, TheOfficeMenusCloseBoxBringsTheMainMenuBack) {
  mainMenu()->runMainMenuCommand(mainmenu_keys::kOffice);
  flushDeletes();
  QWidget* officeMenu = windows().find("OfficeMenuFrm");
  ASSERT_NE(officeMenu, nullptr);
  ASSERT_FALSE(windows().isLoaded(kMainMenuWindow));

  officeMenu->close();  // the title bar's close box
  flushDeletes();
  EXPECT_FALSE(windows().isLoaded("OfficeMenuFrm"));
  ASSERT_TRUE(windows().isLoaded(kMainMenuWindow));
  EXPECT_TRUE(windows().find(kMainMenuWindow)->isVisible());
  EXPECT_TRUE(endCodes.empty());

  // Its own Exit still leaves one main menu, in front.
  mainMenu()->runMainMenuCommand(mainmenu_keys::kOffice);
  flushDeletes();
  findControl<QAction>(windows().find("OfficeMenuFrm"), "mnuExit")->trigger();
  flushDeletes();
  EXPECT_FALSE(windows().isLoaded("OfficeMenuFrm"));
  EXPECT_TRUE(windows().find(kMainMenuWindow)->isVisible());
}

}  // namespace
