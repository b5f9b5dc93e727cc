// The NOAH road from a brand-new program folder, with noah-host run as its
// own program: the module installed from the main program's NOAH tools (which
// tells it where the main program is), opened by the host on a client the
// office holds; a start while the host runs is a NOAH start on that client,
// and after the host is killed with the module open, the next start is an
// ordinary one: the main menu, and every client in the test menu.
#include <QAction>
#include <QProcess>
#include <QPushButton>

#include <filesystem>

#include "RoadFixture.h"
#include "jet/Connection.h"
#include "noah/ui/NoahWindows.h"
#include "shell/IniSettings.h"
#include "shell/ProgramFolder.h"
#include "shell/ui/ControlNames.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/ProgramStart.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

namespace fs = std::filesystem;
using ui::findControl;
using ui::windows;

class NoahHandOverRoad : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    home_ = folder_ / "noah-home";
    ::setenv("NOAH_HOST_HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    if (host_.state() != QProcess::NotRunning) {
      host_.kill();
      host_.waitForFinished(20000);
    }
    ::unsetenv("NOAH_HOST_HOME");
    RoadTest::TearDown();
  }

  QProcessEnvironment hostEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NOAH_HOST_HOME", QString::fromStdString(home_.string()));
    env.insert("ORVALIS_HOME", QString::fromStdString(folder_.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
  }
  static QString hostProgram() { return QString::fromStdString((testing::buildDir() / "bin" / "noah-host").string()); }

  // The README's first step: the host set up with a client and a session.
  std::string setUpHost() {
    QProcess setUp;
    setUp.setProcessEnvironment(hostEnvironment());
    setUp.start(hostProgram(), {"--setup", "--add-client", "Ann", "Lee", "A-1", "--add-session", "1"});
    if (!setUp.waitForFinished(120000) || setUp.exitCode() != 0)
      return "noah-host --setup: " + setUp.readAllStandardError().toStdString();
    return {};
  }

  std::string handOver(const char* key) const {
    return ReadIniValue(settingsFilePathFor(folder_.path()), "NOAH Condition", key);
  }

  // The program ends; the next start begins from nothing loaded.
  void endProgram() {
    for (int round = 0; round < 5 && !windows().loadedNames().isEmpty(); ++round) {
      windows().unloadAll();
      letEventsRun();
    }
    ASSERT_TRUE(windows().loadedNames().isEmpty());
    shellState() = ShellState{};
    shellTables() = ShellTables{};
    navigator::testMenuState() = navigator::TestMenuState{};
  }

  fs::path home_;
  QProcess host_;
};

TEST_F(NoahHandOverRoad, AKilledHostLeavesNoNoahStartBehind) {
  ASSERT_EQ(prepareProgramFolder(folder_.path(), office_), "");
  std::int64_t other = 0;
  {
    auto db = jet::Connection::openFile((folder_ / "Orvalis0.mdb").string());
    other = db->insert("Client", {{"CliName", "Bo"}, {"CliLastName", "Day"}, {"CliNo", "B-2"}, {"CliDel", 0}});
  }
  ASSERT_EQ(startAtTheMainMenu(), "") << said();

  // Tools > "NOAH 3 Tools" > "Install NOAH 3 Module", once the host is set up.
  ASSERT_EQ(setUpHost(), "");
  ASSERT_TRUE(trigger(windows().find(ui::kMainMenuWindow), "mnuNoahModule"));
  QWidget* tools = windows().find(ui::NOAHModInstall::kWindowName);
  ASSERT_NE(tools, nullptr);
  ASSERT_TRUE(click(tools, "BtTest(2)"));
  ASSERT_FALSE(boxes_.texts().empty());
  EXPECT_EQ(boxes_.texts().back(), "Orvalis NOAH Module installed into the NOAH system successfully.");
  const fs::path programPath = ReadIniValue(shellState().settingsFilePath, "Orvalis System", "Program Path");
  EXPECT_TRUE(fs::is_regular_file(programPath / kMainProgramFile)) << programPath;

  // The host opens the module on its client; the module hands the client over.
  host_.setProcessEnvironment(hostEnvironment());
  host_.start(hostProgram(), {"--client", "1", "--session", "1", "--open", "95", "34"});
  ASSERT_TRUE(host_.waitForStarted(20000));
  // The client's number is the last key the module writes.
  const auto handedOver = [&] {
    return handOver("NOAHActive") == "True" &&
           ReadIniValue(settingsFilePathFor(folder_.path()), "Current NOAH Client", "CliNo") == "A-1";
  };
  ASSERT_TRUE(waitUntil([&] { return handedOver() || host_.state() == QProcess::NotRunning; }, 120))
      << host_.readAllStandardError().toStdString();
  ASSERT_EQ(host_.state(), QProcess::Running) << host_.readAllStandardError().toStdString();
  endProgram();

  // A start while the host runs is a NOAH start: the test menu on its client.
  ASSERT_TRUE(ui::startProgram()) << said();
  letEventsRun();
  QWidget* testMenu = windows().find("frmujotest");
  ASSERT_NE(testMenu, nullptr) << said();
  EXPECT_TRUE(testMenu->isVisible());
  QWidget* menu = windows().find(ui::kMainMenuWindow);
  EXPECT_TRUE(menu == nullptr || !menu->isVisible());
  endProgram();

  // The host is killed (SIGKILL) with the module open: it never withdraws the
  // hand-over.
  host_.kill();
  ASSERT_TRUE(host_.waitForFinished(20000));
  EXPECT_EQ(host_.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(handOver("NOAHActive"), "True");

  // The next start is an ordinary one, and the test menu holds every client.
  ASSERT_EQ(startAtTheMainMenu(), "") << said();
  ASSERT_NE(openTestMenuOnClient(office_), nullptr) << said();
  const auto& outline = navigator::testMenuState().clientOutline;
  EXPECT_GE(outline.find(2, office_.client), 0);
  EXPECT_GE(outline.find(2, other), 0);
}

}  // namespace
}  // namespace orvalis::roads
