// The whole program as main() wires it, for the tests that start where a
// person starts: every group's real windows registered, no analyzer on any
// port, the process end and the web page recorded instead of done.
#pragma once

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ProgramWindows.h"
#include "link/windows/ui/Ecomset.h"
#include "shell/mainmenu/MainMenuDispatch.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowNames.h"
#include "testmenu/TestMenuState.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/ProgramStart.h"
#include "shell/windows/ShellWindowSupport.h"
#include "shell_windows/ShellWindowsFixture.h"

namespace orvalis::testing {

inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class ProgramTest : public ShellWindowsTest {
 protected:
  static constexpr int kComPorts = 9;

  void SetUp() override {
    ShellWindowsTest::SetUp();
    // No analyzer on any port: every open fails at once instead of waiting.
    for (int n = 1; n <= kComPorts; ++n)
      ::setenv(("TOVREX_COM" + std::to_string(n)).c_str(), (folder_ / "missing/ttyCOM").string().c_str(), 1);
    ui::setProcessEnd([this](int code) { endCodes.push_back(code); });
    ui::setWebPageOpener([this](const std::string& address) {
      webPages.push_back(address);
      return true;
    });
    registerProgramWindows();
    registerExitResets();
  }
  void TearDown() override {
    ui::setProcessEnd({});
    ui::setWebPageOpener({});
    for (int n = 1; n <= kComPorts; ++n) ::unsetenv(("TOVREX_COM" + std::to_string(n)).c_str());
    ShellWindowsTest::TearDown();
  }

  // What main() does, then the start timer's first tick.
  ui::FormMain1* startAtTheMainMenu() {
    // A menu still loaded from an earlier test would be taken for this
    // start's, its start timer running from then.
    EXPECT_FALSE(ui::windows().isLoaded(ui::kMainMenuWindow)) << "a main menu is still loaded from an earlier start";
    EXPECT_TRUE(ui::startProgram());
    auto* menu = dynamic_cast<ui::FormMain1*>(ui::windows().find(ui::kMainMenuWindow));
    EXPECT_NE(menu, nullptr);
    if (!menu) return nullptr;
    menu->Timer1_Timer();
    flushDeletes();
    EXPECT_FALSE(ui::windows().isLoaded("frmStartUp"));
    EXPECT_TRUE(menu->isVisible());
    return menu;
  }

  ui::FormMain1* mainMenu() { return dynamic_cast<ui::FormMain1*>(ui::windows().show(ui::kMainMenuWindow)); }

  // The main menu's Test: the test menu on the client (and aid) it last showed.
  QWidget* openTestMenuOn(std::int64_t client, std::int64_t aid = 0) {
    navigator::testMenuState().testMenuClientCode = client;
    navigator::testMenuState().testMenuClientAidCode = aid;
    mainMenu()->runMainMenuCommand(mainmenu_keys::kTest);
    flushDeletes();
    return ui::windows().find(ui::kTestMenuWindow);
  }

  // A new DSL/NAL test of the client: the test menu's New on its client tab,
  // then New DSL/NAL Test in the Client Tests window.
  QWidget* openNewFittingTestOf(std::int64_t client) {
    QWidget* testMenu = openTestMenuOn(client);
    if (!testMenu) return nullptr;
    ui::findControl<QAction>(testMenu, "mhnew")->trigger();
    QWidget* clientTests = ui::windows().find("NewCliTestFrm");
    if (!clientTests) return nullptr;
    ui::findControl<QAction>(clientTests, "mnuDSL")->trigger();
    flushDeletes();
    return ui::windows().find(ui::kFittingWindow);
  }

  // A new test of the aid: the test menu's hearing-aid tab, its New, then the
  // launcher's item (0 response curves, 2 ANSI 92, 5 IEC); the window it opens.
  QWidget* openNewAidTestOf(std::int64_t client, std::int64_t aid, int launcherEntry, const char* window) {
    QWidget* testMenu = openTestMenuOn(client, aid);
    if (!testMenu) return nullptr;
    ui::findControl<QAction>(testMenu, "mnuAids")->trigger();
    ui::findControl<QAction>(testMenu, "mhnew")->trigger();
    QWidget* launcher = ui::windows().find("HitTest2");
    if (!launcher) return nullptr;
    ui::findControl<QAction>(launcher, ui::controlArrayName("mnuTest", launcherEntry))->trigger();
    flushDeletes();
    return ui::windows().find(window);
  }

  // A new IEC test of the aid; window I opens on it.
  QWidget* openNewIecTestOf(std::int64_t client, std::int64_t aid) {
    return openNewAidTestOf(client, aid, 5, ui::kCouplerTestWindow);
  }

  std::vector<int> endCodes;
  std::vector<std::string> webPages;
};

// Which window a command opened: by its class, so a stand-in would not pass.
using WindowCheck = bool (*)(QWidget*);
template <class Window>
bool is(QWidget* window) {
  return dynamic_cast<Window*>(window) != nullptr;
}

// Closes each modal window soon after it shows, from inside its own event
// loop, and records which window it was (by its registry name where it has one).
class ModalCloser {
 public:
  ModalCloser() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // A drop-down menu of a tool button waits in its own loop too.
      if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
      }
      if (QWidget* modal = QApplication::activeModalWidget()) {
        closed.push_back(is<ui::Ecomset>(modal) ? "Ecomset" : modal->metaObject()->className());
        modal->close();
      }
    });
    timer_.start();
  }
  std::vector<std::string> closed;

 private:
  QTimer timer_;
};

// Runs `step` from inside the next modal window's own event loop, then
// closes that window unless the step did.
inline void whenModalShows(std::function<void(QWidget*)> step) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, step] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    timer->stop();
    timer->deleteLater();
    QPointer<QWidget> guard(modal);
    step(modal);
    if (guard && guard->isVisible()) guard->close();
  });
  timer->start();
}

}  // namespace orvalis::testing
