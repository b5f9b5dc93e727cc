// TovrexCHECK against the instrument simulator through the real driver: the
// program on a pseudo-terminal, the simulator on another, as an operator with
// an analyzer on COM1 would run it.
#include <gtest/gtest.h>

#include <csignal>

#include "PtyProgram.h"
#include "sim/InstrumentSimulator.h"
#include "support/PortLinks.h"

using namespace std::chrono_literals;
using orvalis::sim::Fault;
using orvalis::sim::InstrumentSimulator;
using orvalis::sim::ModelProfile;
using orvalis::sim::QpakPacket;
using orvalis::sim::SimContext;
using orvalis::sim::SimulatorConfig;
using orvalis::testing::PtyProgram;

namespace {

// Checks the whole program from the outside, by waiting for texts on its screen and then looking
// at how it ends. A test starts the simulator, gives it a fault, a handler or another line rate
// where needed, and only then launches the program, so that the first exchange already meets the
// changed behaviour. The simulator must be running before runTester, which hands over its device
// path. Waits have generous limits because the program runs in real time.
constexpr std::uint16_t kLinkProbe = 33;
constexpr std::uint16_t kIdentify = 28;
const std::string kSuccess = "Success!   The Tovrex RS232 communication link on COM 1 is operational.";

// An analyzer as the tester sees it in the identity reply: version, two
// 32-bit words, then the model code as data word 5.
ModelProfile analyzer() {
  ModelProfile profile;
  profile.name = "KL82";
  profile.modelCode = 1;  // the KL82's code
  profile.firmwareVersion = 520;
  // The two halves differ, so words sent in the wrong order would show in the S: field on the
  // screen.
  profile.options["serialWord"] = 0x0001ABCD;
  profile.options["configWord"] = 0x00000003;
  return profile;
}

// The reply repeats the command code, since a reply that does not is treated as a bad packet. The
// 32-bit words go low half first: 0x0001ABCD is sent as 0xABCD, then 0x0001.
std::optional<QpakPacket> identify(const QpakPacket& command, SimContext& context) {
  const auto s = static_cast<std::uint32_t>(context.profile.option("serialWord"));
  const auto c = static_cast<std::uint32_t>(context.profile.option("configWord"));
  return QpakPacket{command.code,
                    {context.profile.firmwareVersion, static_cast<std::uint16_t>(s & 0xFFFF),
                     static_cast<std::uint16_t>(s >> 16), static_cast<std::uint16_t>(c & 0xFFFF),
                     static_cast<std::uint16_t>(c >> 16), static_cast<std::uint16_t>(context.profile.modelCode)}};
}

struct LinkFixture : ::testing::Test {
  std::unique_ptr<InstrumentSimulator> sim;

  void startSimulator(std::uint32_t lineRate = 9600) {
    SimulatorConfig config;
    config.lineRate = lineRate;
    config.profile = analyzer();
    config.portLink = orvalis::testing::nextPortLink();
    sim = std::make_unique<InstrumentSimulator>(config);
    // Installed before the start, so an identity request is answered from the first one on.
    sim->setHandler(kIdentify, identify);
    ASSERT_TRUE(sim->start());
  }
  std::unique_ptr<PtyProgram> runTester() {
    // The argument selects port 1, and the environment entry says which device stands behind it.
    // sim is dereferenced here, so startSimulator must have run.
    return std::make_unique<PtyProgram>(TOVREXCHECK_PROGRAM, std::vector<std::string>{"1"},
                                        PtyProgram::Env{{"TOVREX_COM1", sim->devicePath()}});
  }
  bool commandSeen(std::uint16_t code) const {
    for (const auto& p : sim->packetLog()) {
      if (p.packet.code == code) return true;
    }
    return false;
  }
  // Ending with q must give exit code 0, a visible cursor and an empty bottom row, where the key
  // prompt had been. The exit is awaited first because these are things the program does on its
  // way out.
  static void quitAndExpectCleanEnd(PtyProgram& run) {
    run.type("q");
    EXPECT_EQ(run.waitExit(20s), 0);
    EXPECT_TRUE(run.screen().cursorVisible());
    EXPECT_EQ(run.screen().row(25), std::string(80, ' '));
  }
};

TEST_F(LinkFixture, AWorkingLinkIsAnnouncedAndCompletes) {
  startSimulator();
  auto run = runTester();
  ASSERT_TRUE(run->waitForText(kSuccess, 60s)) << run->screen().dump();
  // The success line and the status field need not appear together, so the field gets a wait of
  // its own.
  ASSERT_TRUE(run->waitFor([&] { return run->screen().text(62, 4, 13) == "TEST COMPLETE"; }, 10s))
      << run->screen().dump();
  const auto& screen = run->screen();
  EXPECT_TRUE(screen.contains("Testing for presence of RS232 port hardware."));
  EXPECT_TRUE(screen.contains("Testing RS232 port operation."));
  EXPECT_TRUE(screen.contains("Testing for presence of Tovrex driver."));
  EXPECT_TRUE(screen.contains("Testing Tovrex driver operation."));
  EXPECT_EQ(screen.text(3, 14, 14), "KL82  Ver 5.20");
  EXPECT_EQ(screen.text(57, 14, 22), "S:0001ABCD  C:00000003");
  // The info window as the driver's own banner fills it: every row whole.
  EXPECT_EQ(screen.text(1, 4, 22), "║ Version│ V5.20     ║");
  EXPECT_EQ(screen.text(1, 5, 22), "║    Date│ 03/15/2004║");
  EXPECT_EQ(screen.text(1, 6, 22), "║    Port│ COM1      ║");
  EXPECT_EQ(screen.text(1, 12, 22), "╚════════╧═══════════╝");
  // Rate 9600 with both the Q and the A flag on, as no argument turned either off.
  EXPECT_EQ(screen.text(12, 7, 9), "9600   QA");
  // The bell character fills no cell, so it is looked for in the raw output and not on the screen.
  EXPECT_NE(run->output().find('\a'), std::string::npos);  // the success sound
  EXPECT_TRUE(commandSeen(kLinkProbe));
  EXPECT_TRUE(commandSeen(kIdentify));
  quitAndExpectCleanEnd(*run);
}

TEST_F(LinkFixture, AnInstrumentThatStopsPollingGetsTheNoPollPage) {
  startSimulator();
  sim->setPollsStopped(true);
  auto run = runTester();
  ASSERT_TRUE(run->waitForText("** Error: No Poll being received **", 60s)) << run->screen().dump();
  // Help lines come after the message, so this wait shows that the page went on past its title.
  ASSERT_TRUE(run->waitForText("connected and that it has the RS232 option correctly installed.", 5s));
  EXPECT_FALSE(run->screen().contains("Success!"));
  // The field can alternate between the error and the status bits, so the test polls for the
  // error's turn instead of reading it once.
  ASSERT_TRUE(run->waitFor([&] { return run->screen().text(62, 4, 7) == "NO POLL"; }, 10s)) << run->screen().dump();
  quitAndExpectCleanEnd(*run);
}

TEST_F(LinkFixture, AReplyThatDoesNotEchoTheCommandGetsTheBadPacketPage) {
  startSimulator();
  // The fault stays on, so repeated tries meet it as well.
  sim->injectFault(Fault::WrongEcho, InstrumentSimulator::kAlways);
  auto run = runTester();
  // This is the page's last help line. Once it is visible the message above it has been written
  // too, and the next check needs no wait.
  ASSERT_TRUE(run->waitForText("appear occasionally.", 60s)) << run->screen().dump();
  EXPECT_TRUE(run->screen().contains("** Error: Bad Packet **"));
  EXPECT_FALSE(run->screen().contains("Success!"));
  ASSERT_TRUE(run->waitFor([&] { return run->screen().text(62, 4, 10) == "BAD PACKET"; }, 10s))
      << run->screen().dump();
  quitAndExpectCleanEnd(*run);
}

TEST_F(LinkFixture, AnInstrumentRefusingWithMinusSixGetsTheIllegalPacketPageAndCtrlCEndsCleanly) {
  startSimulator();
  // 0xFFFA is -6 as a signed 16-bit number, returned in place of the command code 33.
  sim->setHandler(kLinkProbe, [](const QpakPacket&, SimContext&) { return QpakPacket{0xFFFA, {}}; });
  auto run = runTester();
  ASSERT_TRUE(run->waitForText("** Error: Illegal Packet **", 60s)) << run->screen().dump();
  ASSERT_TRUE(run->waitFor([&] { return run->screen().text(62, 4, 14) == "ILLEGAL PACKET"; }, 10s))
      << run->screen().dump();
  EXPECT_FALSE(run->screen().contains("Success!"));
  // Ctrl+C keeps its usual meaning: the link is released and the terminal put back.
  run->type("\x03");
  // The usual status for an end by signal, 128 + 2 = 130, where q gives 0.
  EXPECT_EQ(run->waitExit(20s), 128 + SIGINT);
  EXPECT_TRUE(run->screen().cursorVisible());
}

TEST_F(LinkFixture, AnInstrumentAtAnotherRateIsFoundByTheBaudSearch) {
  startSimulator(19200);
  auto run = runTester();
  // The limit is longer than in the other tests because the search for the rate comes first.
  ASSERT_TRUE(run->waitForText(kSuccess, 90s)) << run->screen().dump();
  ASSERT_TRUE(run->waitFor([&] { return run->screen().text(12, 7, 5) == "19200"; }, 10s)) << run->screen().dump();
  // A count above zero shows that the rates really disagreed at first, so the test cannot pass by
  // starting out at 19200.
  EXPECT_GT(sim->stats().garbledPolls, 0u);
  quitAndExpectCleanEnd(*run);
}

}  // namespace
