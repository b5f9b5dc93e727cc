// Faults of the driver's first design that are mended here: a packet being
// resent can no longer be changed by the caller, and a reply longer than the
// caller's room is refused instead of overrunning it.
#include "DriverHarness.h"

#include <gtest/gtest.h>

namespace orvalis::testing {
namespace {

using namespace std::chrono_literals;
using namespace tovrex;
using sim::Fault;
using sim::QpakPacket;

TEST(MendedFaults, WordsStoredWhileAnExchangeRunsDoNotChangeThePacketBeingResent) {
  DriverLink link(0, patientSimulator());
  ASSERT_TRUE(link.openForPackets());
  link.sim().setPollsStopped(true);
  link.sim().injectFault(Fault::BadReplyChecksum, 2);
  link.arm(0x3C, {0x1111});

  const RegisterBlock put = extended(drvPutWord, link.port(), 0x2222, 2);
  EXPECT_TRUE(put.ax & stsBusy);
  EXPECT_EQ(extended(drvPeekSend, link.port(), 0, 2).dx, 0x2222);  // stored all the same
  EXPECT_EQ(extended(drvTransmit, link.port()).cx, 0);             // and nothing new armed
  service(biosSendByte, 0x55, link.port());                      // overwrites send word 0

  link.sim().setPollsStopped(false);
  EXPECT_EQ(link.waitDone() & (stsReplyReady | 0xFF80), stsReplyReady);
  const auto log = link.sim().packetLog();
  ASSERT_EQ(log.size(), 3u);
  for (const auto& p : log) EXPECT_EQ(p.packet, (QpakPacket{0x3C, {0x1111}}));
}

TEST(MendedFaults, ReplyLongerThanTheCallersRoomIsNotCopied) {
  DriverLink link;
  link.sim().setHandler(0x40, [](const QpakPacket& c, sim::SimContext&) {
    return sim::replyTo(c, std::vector<std::uint16_t>(1200, 0xABCD));
  });
  ASSERT_TRUE(link.openForPackets());
  ASSERT_TRUE(link.exchange(0x40) & stsReplyReady);

  std::vector<std::uint16_t> room(1001 + 8, 0x5A5A);  // a 1001-word buffer and a guard behind it
  RegisterBlock r = extended(drvReceiveTo, link.port(), reinterpret_cast<std::int64_t>(room.data()), 1001);
  EXPECT_EQ(r.cx, 0);
  EXPECT_TRUE(r.ax & stsOverflow);
  EXPECT_TRUE(r.ax & stsFailed);
  for (std::uint16_t w : room) ASSERT_EQ(w, 0x5A5A);

  std::vector<std::uint16_t> enough(1202);
  r = extended(drvCopyReply, link.port(), reinterpret_cast<std::int64_t>(enough.data()), 1202);
  EXPECT_EQ(r.cx, 1202);
  EXPECT_EQ(enough[1], 1200);
  EXPECT_EQ(enough[1201], 0xABCD);
}

TEST(MendedFaults, CloseWhileAnExchangeIsPendingStopsBothThreads) {
  DriverLink link;
  ASSERT_TRUE(link.openForPackets());
  link.sim().setPollsStopped(true);
  link.arm(0x3C);
  extended(drvOpenClose, link.port(), 0, closeRequest);
  EXPECT_EQ(extended(drvPortState, link.port()).ax, 0);  // released: no object, no threads
  // The simulator can take the line back at once: nothing holds it.
  EXPECT_TRUE(link.sim().setPortBusy(true));
  link.sim().setPortBusy(false);
}

}  // namespace
}  // namespace orvalis::testing
