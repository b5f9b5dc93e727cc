// The instrument simulator seen from the PC's side of the pseudo-terminal,
// with the serial layer alone (no driver): polling, answers, refusals, line
// rates, faults, and the PC closing and reopening the line.
#include "sim/InstrumentSimulator.h"

#include "serial/SerialPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace orvalis::sim {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

const Bytes kPoll(qpak::pollBytes.begin(), qpak::pollBytes.end());
const Bytes kAltPoll(qpak::altPollBytes.begin(), qpak::altPollBytes.end());

SimulatorConfig quickConfig() {
  SimulatorConfig config;
  config.pollInterval = 10ms;
  config.answerWindow = 500ms;  // room for a busy machine; costs nothing when the PC answers
  config.byteGap = 500ms;
  return config;
}

// The PC's side: a serial port on the simulator's device.
class PcSide {
 public:
  explicit PcSide(const std::string& device, std::uint32_t rate = 9600) {
    EXPECT_EQ(port_.open(device), serial::SerialError::None);
    EXPECT_EQ(port_.configure(rate), serial::SerialError::None);
    port_.purgeBoth();
  }

  // Reads until `count` bytes came, no first byte came within `limit`, or the
  // line went quiet for `gap` after a byte.
  Bytes read(std::size_t count, std::chrono::milliseconds limit = 1000ms, std::chrono::milliseconds gap = 1000ms) {
    Bytes bytes;
    auto end = Clock::now() + limit;
    while (bytes.size() < count) {
      std::uint8_t b;
      if (port_.readAvailable(&b, 1).count == 1) {
        bytes.push_back(b);
        end = Clock::now() + gap;
        continue;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) break;
      pollfd p{port_.fd(), POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(left));
    }
    return bytes;
  }

  // Waits for the next six bytes that form a poll (or alternate poll).
  Bytes nextPoll(std::chrono::milliseconds limit = 3000ms) {
    Bytes window;
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      const Bytes b = read(1, 100ms);
      if (b.empty()) continue;
      window.push_back(b[0]);
      if (window.size() > 6) window.erase(window.begin());
      if (window == kPoll || window == kAltPoll) return window;
    }
    return {};
  }

  // Answers the next normal poll with the bytes and reads `replyBytes` back.
  Bytes answerPoll(const Bytes& packet, std::size_t replyBytes, std::chrono::milliseconds limit = 500ms) {
    port_.purgeInput();  // only a fresh poll leaves time to answer it
    if (nextPoll() != kPoll) return {};
    port_.write(packet.data(), packet.size(), 500);
    return read(replyBytes, limit, 60ms);  // a reply comes in one piece
  }

  serial::SerialPort& port() { return port_; }

 private:
  serial::SerialPort port_;
};

TEST(Simulator, PollsAndAnswersEveryCommandWithItsCode) {
  InstrumentSimulator sim(quickConfig());
  ASSERT_TRUE(sim.start());
  PcSide pc(sim.devicePath());
  EXPECT_EQ(pc.nextPoll(), kPoll);
  EXPECT_EQ(pc.answerPoll(qpak::encode({0x3C, {}}), 6), qpak::encode({0x3C, {}}));
  EXPECT_EQ(pc.answerPoll(qpak::encode({0x25, {1, 2}}), 6), qpak::encode({0x25, {}}));

  const auto log = sim.packetLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].packet, (QpakPacket{0x25, {1, 2}}));
  EXPECT_TRUE(log[1].checksumOk);
}

// The PC's retry told from a command of its own: the same packet again after
// a reply later than the reply window is a repeat; after a prompt one, or
// another packet between, it is a command again.
TEST(Simulator, ThePacketSentAgainAfterALateReplyIsTheRetry) {
  InstrumentSimulator sim(quickConfig());
  std::atomic<bool> slow{false};
  sim.setHandler(0x3C, [&slow](const QpakPacket& c, SimContext&) {
    if (slow.exchange(false)) std::this_thread::sleep_for(1200ms);
    return replyTo(c);
  });
  ASSERT_TRUE(sim.start());
  PcSide pc(sim.devicePath());
  const Bytes command = qpak::encode({0x3C, {}});
  const Bytes other = qpak::encode({0x25, {}});
  for (bool late : {false, true, true}) {
    slow = late;
    EXPECT_EQ(pc.answerPoll(command, 6, 3000ms), command);
  }
  EXPECT_EQ(pc.answerPoll(other, 6), other);
  EXPECT_EQ(pc.answerPoll(command, 6), command);

  std::vector<bool> repeats, sentAgain;
  for (const LoggedPacket& p : sim.packetLog()) {
    repeats.push_back(p.repeat);
    sentAgain.push_back(p.sentAgain());
  }
  EXPECT_EQ(repeats, (std::vector<bool>{false, false, true, false, false}));
  EXPECT_EQ(sentAgain, repeats);
}

TEST(Simulator, BadChecksumGetsTheNakAndSyncGetsNothing) {
  InstrumentSimulator sim(quickConfig());
  ASSERT_TRUE(sim.start());
  PcSide pc(sim.devicePath());
  Bytes bad = qpak::encode({0x3C, {}});
  bad.back() ^= 0x01;
  EXPECT_EQ(pc.answerPoll(bad, 6), (Bytes{0xFB, 0xFF, 0x00, 0x00, 0x04, 0x00}));
  EXPECT_EQ(pc.answerPoll(qpak::encode({0x7FFF, {}}), 0), Bytes{});
  ASSERT_TRUE(sim.waitForPackets(2, 60s));
  std::this_thread::sleep_for(30ms);  // time for an answer that must not come
  EXPECT_EQ(sim.stats().replies, 0u);
  EXPECT_FALSE(sim.packetLog()[0].checksumOk);
  EXPECT_EQ(sim.stats().naksSent, 1u);
  EXPECT_EQ(sim.stats().syncsReceived, 1u);
}

TEST(Simulator, AlternatePollsFollowASyncWhenAsked) {
  InstrumentSimulator sim(quickConfig());
  sim.setAlternatePollsAfterSync(2);
  ASSERT_TRUE(sim.start());
  PcSide pc(sim.devicePath());
  pc.answerPoll(qpak::encode({0x7FFF, {}}), 0);
  EXPECT_EQ(pc.nextPoll(), kAltPoll);
  EXPECT_EQ(pc.nextPoll(), kAltPoll);
  EXPECT_EQ(pc.nextPoll(), kPoll);
}

TEST(Simulator, HandlersAnswerFromTheProfileAndKeepState) {
  SimulatorConfig config = quickConfig();
  config.profile.name = "TestModel";
  config.profile.modelCode = 42;
  config.profile.options["serial"] = 1234;
  InstrumentSimulator sim(config);
  // A command that stores a block and one that reads the model and the block back.
  sim.setHandler(0x50, [](const QpakPacket& c, SimContext& ctx) {
    ctx.state.blocks["label"] = c.data;
    ++ctx.state.values["writes"];
    return replyTo(c);
  });
  sim.setHandler(0x51, [](const QpakPacket& c, SimContext& ctx) {
    std::vector<std::uint16_t> data{static_cast<std::uint16_t>(ctx.profile.modelCode),
                                    static_cast<std::uint16_t>(ctx.profile.option("serial"))};
    const auto& label = ctx.state.blocks["label"];
    data.insert(data.end(), label.begin(), label.end());
    return replyTo(c, data);
  });
  sim.setHandler(0x52, [](const QpakPacket&, SimContext&) { return std::nullopt; });  // never answers
  ASSERT_TRUE(sim.start());
  PcSide pc(sim.devicePath());
  pc.answerPoll(qpak::encode({0x50, {7, 8}}), 6);
  EXPECT_EQ(pc.answerPoll(qpak::encode({0x51, {}}), 14), qpak::encode({0x51, {42, 1234, 7, 8}}));
  pc.answerPoll(qpak::encode({0x52, {}}), 0);
  ASSERT_TRUE(sim.waitForPackets(3, 60s));
  EXPECT_EQ(sim.stats().replies, 2u);
  sim.withState([](SimState& s) { EXPECT_EQ(s.values["writes"], 1); });
}

struct FaultCase {
  Fault fault;
  Bytes reply;  // what the PC reads for command 0x3C
};

TEST(Simulator, InjectedFaultsSpoilTheNextReplyOnly) {
  const Bytes good = qpak::encode({0x3C, {}});
  Bytes badSum = good;
  badSum.back() ^= 0x01;
  for (const FaultCase& c : {FaultCase{Fault::BadReplyChecksum, badSum},
                             FaultCase{Fault::Nak, qpak::encode({0xFFFB, {}})},
                             FaultCase{Fault::TruncatedReply, Bytes(good.begin(), good.begin() + 3)},
                             FaultCase{Fault::WrongEcho, qpak::encode({0x3D, {}})},
                             FaultCase{Fault::Silence, {}}}) {
    SimulatorConfig config = quickConfig();
    config.pollInterval = 600ms;  // no poll while a short reply is read
    InstrumentSimulator sim(config);
    ASSERT_TRUE(sim.start());
    PcSide pc(sim.devicePath());
    sim.injectFault(c.fault);
    EXPECT_EQ(pc.answerPoll(good, 6, 400ms), c.reply) << static_cast<int>(c.fault);
    EXPECT_EQ(pc.answerPoll(good, 6), good) << static_cast<int>(c.fault);
  }
}

TEST(Simulator, AShortReplyStopsAfterItsFirstWordAndMayWaitForItsCommand) {
  SimulatorConfig config = quickConfig();
  config.pollInterval = 600ms;
  InstrumentSimulator sim(config);
  sim.setHandler(0x51, [](const QpakPacket& c, SimContext&) { return replyTo(c, {1, 2, 3}); });
  ASSERT_TRUE(sim.start());
  PcSide pc(sim.devicePath());
  sim.injectFault(Fault::ShortReply, 1, 0x51);
  const Bytes other = qpak::encode({0x3C, {}});
  EXPECT_EQ(pc.answerPoll(other, other.size()), other) << "a fault for 0x51 leaves 0x3C alone";
  const Bytes shortened = qpak::encode({0x51, {1}});
  EXPECT_EQ(pc.answerPoll(qpak::encode({0x51, {}}), shortened.size()), shortened);
  const Bytes whole = qpak::encode({0x51, {1, 2, 3}});
  EXPECT_EQ(pc.answerPoll(qpak::encode({0x51, {}}), whole.size()), whole);
}

TEST(Simulator, GarbageComesBeforeThePoll) {
  InstrumentSimulator sim(quickConfig());
  ASSERT_TRUE(sim.start());
  PcSide pc(sim.devicePath());
  pc.nextPoll();
  sim.injectFault(Fault::GarbageBeforePoll);
  const Bytes bytes = pc.read(12);
  EXPECT_EQ(Bytes(bytes.begin() + 6, bytes.end()), kPoll);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NE(bytes[i], 0xFF);
    EXPECT_NE(bytes[i], 0xFA);
  }
}

TEST(Simulator, OtherLineRateGarblesPollsAndIgnoresThePc) {
  SimulatorConfig config = quickConfig();
  config.lineRate = 57600;
  InstrumentSimulator sim(config);
  ASSERT_TRUE(sim.start());
  PcSide pc(sim.devicePath(), 9600);
  EXPECT_EQ(sim.pcLineRate(), 9600u);
  EXPECT_EQ(pc.read(6), InstrumentSimulator::garbledPoll());
  EXPECT_EQ(pc.nextPoll(200ms), Bytes{});
  const Bytes command = qpak::encode({0x3C, {}});
  pc.port().write(command.data(), command.size(), 100);
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(sim.packetLog().empty());

  ASSERT_EQ(pc.port().configure(57600), serial::SerialError::None);
  EXPECT_EQ(pc.answerPoll(command, 6), command);
  // 28800 has no classic speed constant; the simulator still reads it.
  sim.setLineRate(28800);
  ASSERT_EQ(pc.port().configure(28800), serial::SerialError::None);
  EXPECT_EQ(sim.pcLineRate(), 28800u);
  EXPECT_EQ(pc.answerPoll(command, 6), command);
}

TEST(Simulator, SurvivesThePcClosingAndReopeningTheLine) {
  InstrumentSimulator sim(quickConfig());
  ASSERT_TRUE(sim.start());
  const Bytes command = qpak::encode({0x3C, {}});
  for (int round = 0; round < 3; ++round) {
    PcSide pc(sim.devicePath());
    EXPECT_EQ(pc.answerPoll(command, 6), command) << round;
    std::this_thread::sleep_for(30ms);  // the simulator polls into a closed line meanwhile
  }
  EXPECT_EQ(sim.packetLog().size(), 3u);
}

TEST(Simulator, PollsStopAndPortCanBeHeldBusy) {
  InstrumentSimulator sim(quickConfig());
  ASSERT_TRUE(sim.start());
  {
    PcSide pc(sim.devicePath());
    EXPECT_EQ(pc.nextPoll(), kPoll);
    sim.setPollsStopped(true);
    pc.port().purgeInput();
    EXPECT_EQ(pc.read(1, 100ms), Bytes{});
    sim.setPollsStopped(false);
    EXPECT_EQ(pc.nextPoll(), kPoll);
  }
  ASSERT_TRUE(sim.setPortBusy(true));
  serial::SerialPort second;
  EXPECT_EQ(second.open(sim.devicePath()), serial::SerialError::Busy);
  sim.setPortBusy(false);
  EXPECT_EQ(second.open(sim.devicePath()), serial::SerialError::None);
}

// The port link is the path a test hands the PC: it reaches the simulator
// while it runs and nothing once it stops, even when the kernel has given the
// freed device to somebody else. A simulator that replaced another on the
// same link keeps it when the old one goes.
TEST(Simulator, APortLinkReachesTheSimulatorOnlyWhileItRuns) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("sim-link-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  SimulatorConfig config = quickConfig();
  config.portLink = (folder / "ttyCOM1").string();

  auto older = std::make_unique<InstrumentSimulator>(config);
  ASSERT_TRUE(older->start());
  EXPECT_EQ(older->devicePath(), config.portLink);
  { EXPECT_EQ(PcSide(config.portLink).nextPoll(), kPoll); }

  InstrumentSimulator newer(config);
  ASSERT_TRUE(newer.start());
  older.reset();
  { EXPECT_EQ(PcSide(config.portLink).nextPoll(), kPoll); }

  newer.stop();
  serial::SerialPort gone;
  EXPECT_NE(gone.open(config.portLink), serial::SerialError::None);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(config.portLink)));
  std::filesystem::remove_all(folder);
}

TEST(SerialPortNames, ComNamesResolveThroughTheEnvironment) {
  ::setenv("TOVREX_COM3", "/dev/pts/77", 1);
  EXPECT_EQ(serial::resolvePortName("COM3"), "/dev/pts/77");
  ::unsetenv("TOVREX_COM3");
  EXPECT_EQ(serial::resolvePortName("COM3"), "/dev/ttyS2");
  EXPECT_EQ(serial::resolvePortName("com12"), "/dev/ttyS11");
  EXPECT_EQ(serial::resolvePortName("/dev/ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(serial::resolvePortName("COM0"), "COM0");
}

}  // namespace
}  // namespace orvalis::sim
