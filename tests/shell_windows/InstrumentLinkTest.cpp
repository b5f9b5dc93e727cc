// What the main menu and the exit ask of the instrument link, through the
// real driver against a simulated analyzer on a pseudo-terminal: the
// connection check in the status panel, the analyzer tools, and the ports
// released on exit.
#include <QAction>
#include <QLabel>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "ShellWindowsFixture.h"
#include "instruments/YarvixCommandSet.h"
#include "link/CommandLayer.h"
#include "link/DriverBinding.h"
#include "link/InstrumentCommands.h"
#include "support/LinkQuiet.h"
#include "link/LinkState.h"
#include "shell/ShellTables.h"
#include "shell/ui/ControlNames.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/ProgramStart.h"
#include "shell/windows/ShellWindowSupport.h"
#include "sim/InstrumentSimulator.h"
#include "support/PortLinks.h"

using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::ShellWindowsTest;

namespace {

// Every test starts with each COM number pointing at a path that does not exist, so a port answers
// only after addAnalyzer has pointed its number at a simulator. The environment variables belong
// to the whole process, which is why TearDown removes them again.
class InstrumentLinkTest : public ShellWindowsTest {
 protected:
  void SetUp() override {
    ShellWindowsTest::SetUp();
    // A COM number without an instrument fails to open at once.
    for (int n = 1; n <= comPortCount; ++n) pointComAt(n, (folder_ / ("missing/ttyCOM" + std::to_string(n))).string());
    registerShellWindows();
    // An end of the process asked for during a test does nothing, so a test can run the menu's
    // exit and still check what it did.
    setProcessEnd([](int) {});
    layOutFolder();
    StartUp(folder_.path());
  }
  void TearDown() override {
    // Ports count from 0 here and COM numbers from 1 below. The ports are closed while the
    // simulator still holds the other end of the line, and only then is it destroyed.
    for (int port = 0; port < comPortCount; ++port) closeInstrumentPort(port);
    simulator.reset();
    for (int n = 1; n <= comPortCount; ++n) ::unsetenv(("TOVREX_COM" + std::to_string(n)).c_str());
    setProcessEnd({});
    ShellWindowsTest::TearDown();
  }

  // The last argument of setenv overwrites, so a later call for the same number replaces the
  // missing path set in SetUp.
  static void pointComAt(int comNumber, const std::string& path) {
    ::setenv(("TOVREX_COM" + std::to_string(comNumber)).c_str(), path.c_str(), 1);
  }

  // Call this before the menu action that opens the port. The device path is read once the
  // simulator has started, then given to the COM number. The fixture holds one simulator: a second
  // call destroys the first, and the returned reference lasts until then or until TearDown.
  sim::InstrumentSimulator& addAnalyzer(int comNumber, const std::string& model) {
    sim::SimulatorConfig config;
    config.pollInterval = std::chrono::milliseconds(10);
    config.answerWindow = std::chrono::milliseconds(150);
    config.profile = sim::yarvixProfile(model);
    config.portLink = orvalis::testing::nextPortLink();
    simulator = std::make_unique<sim::InstrumentSimulator>(config);
    EXPECT_TRUE(simulator->start());
    sim::installYarvixCommandSet(*simulator);
    pointComAt(comNumber, simulator->devicePath());
    return *simulator;
  }

  FormMain1* mainMenu() { return dynamic_cast<FormMain1*>(windows().show(kMainMenuWindow)); }

  std::unique_ptr<sim::InstrumentSimulator> simulator;
};

TEST_F(InstrumentLinkTest, CheckConnectionOnTheAnalyzerPortShowsWhatAnswered) {
  addAnalyzer(3, "KL82");
  shellTables().autoBaudSearch = false;
  // The index is one less than the COM number: 2 is the COM 3 given to the simulator above.
  shellState().analyzerPortIndex = 2;
  FormMain1* menu = mainMenu();
  findControl<QAction>(menu, "mnuCheck")->trigger();
  const QString text = menu->statusPanelText();
  EXPECT_TRUE(text.endsWith("found on COM Port 3")) << text.toStdString();
  EXPECT_TRUE(text.contains("KL82")) << text.toStdString();
  EXPECT_EQ(findControl<QLabel>(menu, "StatusBar1Panel1")->toolTip(), "Analyzer Communication: " + text);
}

TEST_F(InstrumentLinkTest, CheckConnectionWithTheSearchAndNoAnalyzerSaysNoInstrument) {
  shellTables().autoBaudSearch = true;
  // The stored setting holds the COM number, 4, while the state holds its index, 3; the panel's
  // text names the number.
  putSetting("Com Ports", "Analyzer Port", 4);
  shellState().analyzerPortIndex = 3;
  FormMain1* menu = mainMenu();
  menu->checkAnalyzerCommunication();
  EXPECT_EQ(menu->statusPanelText(), "No instrument found on COM Port 4");
  ASSERT_EQ(boxes_.count(), 1u);  // the search tells the operator itself
  EXPECT_EQ(boxes_.last().text, "Yarvix analyzer cannot be found");
}

TEST_F(InstrumentLinkTest, AnalyzerToolsReachTheAnalyzer) {
  auto& analyzer = addAnalyzer(1, "KL82");
  shellState().analyzerPortIndex = 0;
  FormMain1* menu = mainMenu();
  findControl<QAction>(menu, "mnuPrintFeed")->trigger();
  // Each call reads the log afresh. A match needs the line feed command with exactly one data
  // byte, 10.
  const auto hasLineFeed = [&] {
    for (const sim::LoggedPacket& logged : analyzer.packetLog())
      if (logged.packet.code == static_cast<std::uint16_t>(cmdPrinterLineFeed) && logged.packet.data.size() == 1 &&
          logged.packet.data[0] == 10)
        return true;
    return false;
  };
  orvalis::testing::waitQuiet(analyzer);  // the feed's trailing packet goes at the next poll
  EXPECT_TRUE(hasLineFeed());
  EXPECT_TRUE(boxes_.asked().empty());
}

// The driver calls the exit makes, recorded in place of the driver.
struct DriverCall {
  std::uint16_t function;
  std::int64_t port;
  std::int64_t parameter;
  bool operator==(const DriverCall&) const = default;
};
// The recorder is a plain function and can capture nothing, so it reaches its list through this
// static, which outlives the test.
std::vector<DriverCall>& recordedCalls() {
  static std::vector<DriverCall> calls;
  return calls;
}
void recordingDriver(tovrex::RegisterBlock* r) {
  // The function number is the low 16 bits of ax; dx carries the port index and cx the parameter.
  recordedCalls().push_back({static_cast<std::uint16_t>(r->ax & 0xFFFF), r->dx, r->cx});
  r->ax = 0;
}

TEST_F(InstrumentLinkTest, ExitReleasesTheAudiometerPortThenTheAnalyzerPort) {
  shellState().audiometerPortIndex = 5;
  shellState().analyzerPortIndex = 2;
  FormMain1* menu = mainMenu();
  recordedCalls().clear();
  setTovrexEntry(&recordingDriver);
  menu->CmdExit_Click();
  // The recorder comes out before TearDown closes all ports, so those calls do not reach the list.
  setTovrexEntry(nullptr);
  // The comparison is of the whole list in order: for port 5, then port 2, packet mode goes off
  // before the port is closed. An extra or swapped call fails too.
  const std::vector<DriverCall> expected = {
      {static_cast<std::uint16_t>(drvPacketMode), 5, drvParamOff},
      {static_cast<std::uint16_t>(drvOpenClose), 5, drvParamOff},
      {static_cast<std::uint16_t>(drvPacketMode), 2, drvParamOff},
      {static_cast<std::uint16_t>(drvOpenClose), 2, drvParamOff},
  };
  EXPECT_EQ(recordedCalls(), expected);
}

}  // namespace
