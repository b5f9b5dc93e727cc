// Command exchanges through the driver library over a pseudo-terminal against
// the instrument simulator: the bytes on the wire, the reply as the caller
// reads it, retries and time-outs, sync packets and the poll watchdog.
#include "DriverHarness.h"

#include "driver/QpakWire.h"

#include <gtest/gtest.h>

namespace orvalis::testing {
namespace {

using namespace std::chrono_literals;
using namespace tovrex;
using sim::Fault;
using sim::QpakPacket;

const std::vector<std::uint8_t> kCommand3C = {0x3C, 0x00, 0x00, 0x00, 0xC3, 0xFF};
const std::vector<std::uint8_t> kReply1C = {0x1C, 0x00, 0x01, 0x00, 0x05, 0x00, 0xDD, 0xFF};

TEST(PacketExchange, ArmedCommandGoesOutAfterAPollAndTheReplyReadsBack) {
  DriverLink link(0, patientSimulator());
  link.sim().setHandler(0x3C, [](const QpakPacket&, sim::SimContext&) { return QpakPacket{0x1C, {5}}; });
  ASSERT_TRUE(link.openForPackets());
  ASSERT_TRUE(link.waitDone() & stsDone);
  ASSERT_EQ(qpak::encode(QpakPacket{0x1C, {5}}), kReply1C);

  // Nothing goes out until the instrument polls: hold the polls while arming.
  link.sim().setPollsStopped(true);
  const RegisterBlock armed = link.arm(0x3C);
  EXPECT_EQ(armed.cx, 2);
  EXPECT_EQ(extended(drvPeekSend, link.port(), 0, 2).dx, static_cast<std::int16_t>(0xFFC3));
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(link.timesReceived(0x3C), 0u);
  link.sim().setPollsStopped(false);

  const std::uint16_t status = link.waitDone();
  EXPECT_EQ(status & (stsDone | stsReplyReady | 0xFF80), stsDone | stsReplyReady);
  const auto log = link.sim().packetLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].bytes, kCommand3C);

  const RegisterBlock head = extended(drvPeekReply, link.port(), 0, 2);
  EXPECT_EQ(head.bx, 0x1C);
  EXPECT_EQ(head.cx, 1);
  EXPECT_EQ(head.dx, 5);
  std::uint16_t copy[8] = {};
  const RegisterBlock copied = extended(drvCopyReply, link.port(), reinterpret_cast<std::int64_t>(copy), 8);
  EXPECT_EQ(copied.cx, 3);  // receive index: code, N, one data word
  EXPECT_EQ(copy[2], 5);

  EXPECT_EQ(extended(drvAcknowledge, link.port()).ax & stsReplyReady, 0);
}

TEST(PacketExchange, NegativeReplyWordsReadBackSignExtended) {
  DriverLink link;
  link.sim().setHandler(0x20, [](const QpakPacket& c, sim::SimContext&) { return sim::replyTo(c, {0xFFFA}); });
  ASSERT_TRUE(link.openForPackets());
  EXPECT_TRUE(link.exchange(0x20) & stsReplyReady);
  EXPECT_EQ(extended(drvPeekReply, link.port(), 0, 2).dx, -6);
}

struct RetryCase {
  const char* name;
  Fault fault;
  std::int64_t writes;     // packets written before the exchange is abandoned
  std::uint16_t errorBit;  // the error the last attempt leaves
  bool timesOut;           // the attempts end by a time-out
  friend std::ostream& operator<<(std::ostream& out, const RetryCase& c) { return out << c.name; }
};

class RetryLimit : public ::testing::TestWithParam<RetryCase> {};

TEST_P(RetryLimit, FailedAttemptsResendTheArmedPacketUntilTheLimit) {
  const RetryCase& c = GetParam();
  sim::SimulatorConfig config = patientSimulator();
  LinkTiming timing;
  if (c.timesOut) {
    // A 30 ms time-out for the one that ends the attempt, and the next poll
    // 150 ms after the command. The other time-out stays long: a reply cut
    // short must not also time out as a missing reply when its first half is
    // held up on a busy machine.
    (c.errorBit == stsRespTimeout ? timing.responseTicks : timing.receiveTicks) = 15;
    config.pollInterval = 150ms;
  }
  DriverLink link(0, config);
  ASSERT_TRUE(link.openForPackets(timing));
  link.sim().injectFault(c.fault, sim::InstrumentSimulator::kAlways);

  link.arm(0x3C, {7});
  const std::uint16_t status = link.waitDone();
  EXPECT_TRUE(status & stsRetryLimit);
  EXPECT_TRUE(status & stsFailed);
  EXPECT_TRUE(status & c.errorBit) << std::hex << status;
  EXPECT_FALSE(status & stsReplyReady);
  EXPECT_EQ(link.packetsWritten(), static_cast<std::int64_t>(c.writes));
  for (const auto& p : link.sim().packetLog()) EXPECT_EQ(p.packet, (QpakPacket{0x3C, {7}}));
}

// A reply that ends with an error abandons the exchange at the tenth failure;
// a time-out only when the counter goes above ten, so at the eleventh.
INSTANTIATE_TEST_SUITE_P(
    Faults, RetryLimit,
    ::testing::Values(RetryCase{"BadChecksum", Fault::BadReplyChecksum, 10, stsChecksum, false},
                      RetryCase{"Nak", Fault::Nak, 10, stsNak, false},
                      RetryCase{"Silence", Fault::Silence, 11, stsRespTimeout, true},
                      RetryCase{"Truncated", Fault::TruncatedReply, 11, stsRecvTimeout, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PacketExchange, AFewFailedAttemptsThenTheReplyArrives) {
  DriverLink link(0, patientSimulator());
  ASSERT_TRUE(link.openForPackets());
  link.sim().injectFault(Fault::BadReplyChecksum, 2);
  link.sim().injectFault(Fault::Nak, 1);
  const std::uint16_t status = link.exchange(0x3C);
  EXPECT_EQ(status & (stsDone | stsReplyReady | 0xFF80), stsDone | stsReplyReady);
  EXPECT_EQ(link.packetsWritten(), 4);
}

TEST(PacketExchange, SyncPacketIsWrittenButNotAnswered) {
  DriverLink link(0, patientSimulator());
  ASSERT_TRUE(link.openForPackets());
  link.sim().setAlternatePollsAfterSync(1);
  const std::uint64_t repliesBefore = link.sim().stats().replies;

  const std::uint16_t status = link.exchange(syncCommand);
  EXPECT_EQ(status & (stsDone | stsReplyReady | 0xFF80), stsDone);
  ASSERT_TRUE(link.sim().waitForPackets(1, kHangGuard));
  EXPECT_EQ(link.sim().packetLog()[0].bytes, std::vector<std::uint8_t>(qpak::nullPacketBytes.begin(),
                                                                        qpak::nullPacketBytes.end()));
  EXPECT_EQ(link.sim().stats().replies, repliesBefore);

  // The alternate poll that follows the sync is counted and not answered, nor
  // is the normal poll after it; the next command still goes through.
  EXPECT_TRUE(waitUntil([&] { return extended(drvIdleAnswer, link.port()).dx >= 1; }));
  EXPECT_TRUE(link.exchange(0x3C) & stsReplyReady);
  EXPECT_EQ(link.timesReceived(0x3C), 1u);
}

TEST(PacketExchange, IdleAnsweringSendsTheNullPacket) {
  DriverLink link;
  ASSERT_TRUE(link.openForPackets());
  std::this_thread::sleep_for(80ms);
  EXPECT_TRUE(link.sim().packetLog().empty());  // idle answering is off after packet mode on
  extended(drvIdleAnswer, link.port(), 0, cxOf(1, 1));
  ASSERT_TRUE(link.sim().waitForPackets(2, kHangGuard));
  EXPECT_EQ(link.sim().packetLog()[0].packet, (QpakPacket{0x7FFF, {}}));
  EXPECT_GE(extended(drvIdleAnswer, link.port()).bx, 2);
}

TEST(PacketExchange, WatchdogReportsPollsThatStopAndClearsWhenTheyReturn) {
  DriverLink link;
  LinkTiming timing;
  // 4 s while the polls come: only a simulator held off the processor that
  // long could miss it.
  timing.watchdogTicks = 2000;
  ASSERT_TRUE(link.openForPackets(timing));
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(statusOf(link.port()) & stsNoPoll);

  link.setTimer(timerPollWatchdog, 200);  // 400 ms, four times the time between polls
  link.sim().setPollsStopped(true);
  EXPECT_TRUE(waitUntil([&] { return (statusOf(link.port()) & stsNoPoll) != 0; }));
  link.sim().setPollsStopped(false);
  EXPECT_TRUE(waitUntil([&] { return (statusOf(link.port()) & stsNoPoll) == 0; }));

  link.setTimer(timerPollWatchdog, 0);  // off: never reported
  link.sim().setPollsStopped(true);
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(statusOf(link.port()) & stsNoPoll);
}

TEST(PacketExchange, GarbageOnTheLineIsRejectedAndDoesNotSpoilTheNextPacket) {
  DriverLink link;
  link.sim().setHandler(0x30, [](const QpakPacket& c, sim::SimContext&) { return sim::replyTo(c, {1, 2, 3}); });
  ASSERT_TRUE(link.openForPackets());
  ASSERT_TRUE(waitUntil([&] { return (modeOf(link.port()) & modeNoPollYet) == 0; }));
  link.sim().injectFault(Fault::GarbageBeforePoll, 3);
  ASSERT_TRUE(waitUntil([&] { return extended(drvIdleAnswer, link.port()).si >= 6; }));

  EXPECT_EQ(link.exchange(0x30) & (stsReplyReady | 0xFF80), stsReplyReady);
  EXPECT_EQ(link.replyData(), (std::vector<std::uint16_t>{1, 2, 3}));
  EXPECT_GE(extended(drvSyncErrors, link.port()).ax, 6);  // rejected while in step
}

TEST(PacketExchange, ReplyLongerThanTheReceiveBufferFailsWithOverflow) {
  DriverLink link;
  link.sim().setHandler(0x31, [](const QpakPacket& c, sim::SimContext&) {
    return sim::replyTo(c, std::vector<std::uint16_t>(2097, 0x1234));
  });
  ASSERT_TRUE(link.openForPackets());
  link.arm(0x31);
  EXPECT_TRUE(waitUntil([&] { return (statusOf(link.port()) & stsOverflow) != 0; }));
  EXPECT_FALSE(statusOf(link.port()) & stsReplyReady);
}

}  // namespace
}  // namespace orvalis::testing
