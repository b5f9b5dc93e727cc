// Windows of the assembled program as a person leaves and re-sizes them: the
// analyzer label settings window settles at its size whichever command opened
// it, the audiometer settings window's Exit closes it, and the office menu's
// close box brings the main menu back instead of leaving no window at all.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <string>

#include "ProgramWindows.h"
#include "coupler/windows/CouplerTestWindow.h"
#include "db/OfficeDatabaseFile.h"
#include "shell/mainmenu/MainMenuDispatch.h"
#include "shell/ui/ControlNames.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/NavigatorEntries.h"
#include "shell/windows/ProgramStart.h"
#include "shell/windows/ShellWindowSupport.h"
#include "shell_windows/ShellWindowsFixture.h"
#include "testmenu/TestMenuState.h"

using namespace orvalis;
using namespace orvalis::ui;

namespace {

constexpr int kComPorts = 9;

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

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

class WindowLeaving : public orvalis::testing::ShellWindowsTest {
 protected:
  void SetUp() override {
    ShellWindowsTest::SetUp();
    // No analyzer on any port: every open fails at once instead of waiting.
    for (int n = 1; n <= kComPorts; ++n)
      ::setenv(("TOVREX_COM" + std::to_string(n)).c_str(), (folder_ / "missing/ttyCOM").string().c_str(), 1);
    setProcessEnd([this](int code) { endCodes.push_back(code); });
    registerProgramWindows();
    registerExitResets();
    ASSERT_TRUE(startProgram());
    auto* menu = dynamic_cast<FormMain1*>(windows().find(kMainMenuWindow));
    ASSERT_NE(menu, nullptr);
    menu->Timer1_Timer();
    flushDeletes();
  }
  void TearDown() override {
    setProcessEnd({});
    for (int n = 1; n <= kComPorts; ++n) ::unsetenv(("TOVREX_COM" + std::to_string(n)).c_str());
    ShellWindowsTest::TearDown();
  }

  FormMain1* mainMenu() { return dynamic_cast<FormMain1*>(windows().show(kMainMenuWindow)); }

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

  std::vector<int> endCodes;
};

TEST_F(WindowLeaving, TheLabelSettingsWindowSettlesFromEveryOpener) {
  {
    SCOPED_TRACE("main menu, Settings > Communication > Analyzer Tools > Set Label");
    expectLabelWindowSettles([this] { findControl<QAction>(mainMenu(), "mnuSetLabel")->trigger(); });
  }
  {
    SCOPED_TRACE("window I, Tools > Analyzer tools > Set label");
    auto* windowI = windows().load<CouplerTestWindow>("ujoansi2");
    ASSERT_NE(windowI, nullptr);
    windowI->show();
    expectLabelWindowSettles([windowI] { findControl<QAction>(windowI, "mnuSetLabel")->trigger(); });
  }
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
}

TEST_F(WindowLeaving, TheAudiometerSettingsExitClosesTheWindow) {
  auto db = db::currentDatabase();
  navigator::testMenuState().testMenuClientCode = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Able"}});
  mainMenu()->runMainMenuCommand(mainmenu_keys::kTest);
  flushDeletes();
  QWidget* clientTests = windows().show("NewCliTestFrm");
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
