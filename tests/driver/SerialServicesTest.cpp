// The BIOS-style services in raw mode and the line rates they set, over a
// pseudo-terminal whose far side is the instrument simulator.
#include "DriverHarness.h"

#include <gtest/gtest.h>

namespace orvalis::testing {
namespace {

using namespace std::chrono_literals;
using namespace tovrex;

// Polls are stopped before the port opens, so a receive meets no bytes but those a test sends; a
// test that wants polls turns them on again. The short timings keep the silent-line check quick.
class RawServices : public ::testing::Test {
 protected:
  void SetUp() override {
    link_.sim().setPollsStopped(true);  // only the bytes a test sends
    ASSERT_TRUE(link_.open());
    // 1 ms raw tick and a receive wait of 10 ticks: a silent line answers in 10 ms.
    extended(drvRawTiming, link_.port(), 0, cxOf(rawTick, 1));
    extended(drvRawTiming, link_.port(), 0, cxOf(rawReceiveWaitFactor, 1));
  }
  DriverLink link_;
};

TEST_F(RawServices, ReceiveTakesBytesInOrderAndTimesOutOnASilentLine) {
  const int port = link_.port();
  EXPECT_EQ(service(biosReceiveByte, 0, port).ax, svcReceiveTimeout);

  link_.sim().sendRaw({0x11, 0x22, 0x33});
  ASSERT_TRUE(waitUntil([&] { return (service(biosStatus, 0, port).ax & svcBytesWaiting) != 0; }));
  // Bit 0 of AH tells that more bytes wait: 0x11 and 0x22 leave something behind and read 0x61,
  // while 0x33 empties the queue and reads 0x60.
  const std::uint8_t expectedAh[] = {0x61, 0x61, 0x60};
  const std::uint8_t expectedAl[] = {0x11, 0x22, 0x33};
  for (int i = 0; i < 3; ++i) {
    const RegisterBlock r = service(biosReceiveByte, 0, port);
    EXPECT_EQ(r.al(), expectedAl[i]);
    EXPECT_EQ(r.ah(), expectedAh[i]);
  }
  EXPECT_EQ(service(biosStatus, 0, port).ax & (svcReady | svcBytesWaiting), svcReady);
}

TEST_F(RawServices, SendPutsOneByteOnTheLine) {
  EXPECT_EQ(service(biosSendByte, 0x41, link_.port()).ax, svcReady);
  EXPECT_TRUE(waitUntil([&] {
    const auto bytes = link_.sim().receivedBytes();
    // The byte crosses the line in its own time, hence the wait. The emptiness check must come
    // first, since back() on an empty container is undefined.
    return !bytes.empty() && bytes.back() == 0x41;
  }));
}

TEST_F(RawServices, PollsArriveAsRawBytes) {
  link_.sim().setPollsStopped(false);
  for (std::uint8_t expected : {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}) {
    // Factor 1 waits 10 ms at the 1 ms tick, so factor 20 waits 200 ms, longer than the 100 ms
    // between polls.
    extended(drvRawTiming, link_.port(), 0, cxOf(rawReceiveWaitFactor, 20));
    const RegisterBlock r = service(biosReceiveByte, 0, link_.port());
    EXPECT_EQ(r.al(), expected);
  }
}

struct RateCase {
  std::uint8_t code;
  std::uint32_t rate;
};

// The top three bits of the code pick the rate: 99 is 0x63, top bits 3, for 57600; 227 is 0xE3,
// top bits 7, for 9600. Codes 3 and 0x1F differ only in the low five bits and both give 19200.
TEST_F(RawServices, InitSetsEveryRateOfTheCodeTable) {
  for (const RateCase& c : {RateCase{227, 9600}, RateCase{3, 19200}, RateCase{35, 28800}, RateCase{67, 38400},
                            RateCase{99, 57600}, RateCase{131, 115200}, RateCase{0xA3, 230400},
                            RateCase{0xC3, 460800}, RateCase{0x1F, 19200}}) {
    const RegisterBlock r = service(biosInit, c.code, link_.port());
    EXPECT_EQ(r.ax & ~svcBytesWaiting, svcReady) << int(c.code);
    EXPECT_EQ(extended(drvStatus, link_.port()).si, c.rate);
    EXPECT_EQ(link_.sim().pcLineRate(), c.rate) << "rate on the line for code " << int(c.code);
  }
}

// The init answers -1 because the port is closed, yet its rate is remembered and the later open
// applies it.
TEST(SerialServices, InitOnANeverOpenedPortIsKeptForTheOpen) {
  DriverLink link(5);
  EXPECT_EQ(service(biosInit, rateCode19200, 5).ax, -1);
  RegisterBlock status = service(biosStatus, 0, 5);
  EXPECT_EQ(status.ax, -1);
  EXPECT_EQ(status.bx, 0);
  EXPECT_EQ(status.dl(), 0);
  EXPECT_EQ(status.dh(), 0);
  ASSERT_TRUE(link.open());
  EXPECT_EQ(link.sim().pcLineRate(), 19200u);
  EXPECT_EQ(extended(drvIdentify, 5).si, 6);
}

}  // namespace
}  // namespace orvalis::testing
