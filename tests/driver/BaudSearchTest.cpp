// The baud search as the link runs it: step with bx = 0 while MODE shows
// modeSeeking, then read the rate found. The simulator garbles its polls
// while the PC's line rate differs from its own.
#include "DriverHarness.h"

#include <gtest/gtest.h>

namespace orvalis::testing {
namespace {

using namespace std::chrono_literals;
using namespace tovrex;

// Steps until the search settles; returns the rate found, 0 when it did not.
// A poll the simulator wrote just before the PC changed its rate arrives
// intact on a pseudo-terminal, so a rate counts as found only when it still
// holds a poll cycle later.
std::int32_t runSearch(DriverLink& link, std::vector<std::int64_t>* ratesTried = nullptr) {
  const auto end = std::chrono::steady_clock::now() + 5000ms;
  while (std::chrono::steady_clock::now() < end) {
    RegisterBlock step = extended(drvBaudSearchStep, link.port(), 0);
    if (step.ax == 0) {
      std::this_thread::sleep_for(link.sim().stats().polls ? 80ms : 0ms);
      step = extended(drvBaudSearchStep, link.port(), 0);
      if (step.ax == 0) return static_cast<std::int32_t>(extended(drvStatus, link.port()).si);
    }
    if (step.ax > 1 && ratesTried) ratesTried->push_back(extended(drvStatus, link.port()).si);
    std::this_thread::sleep_for(2ms);
  }
  return 0;
}

class BaudSearch : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(BaudSearch, FindsTheInstrumentsRate) {
  sim::SimulatorConfig config = fastSimulator();
  config.lineRate = GetParam();
  DriverLink link(0, config);
  ASSERT_TRUE(link.openForPackets());
  // At 9600 the polls come garbled: the receiver falls out of step by itself.
  ASSERT_TRUE(waitUntil([&] { return (modeOf(link.port()) & modeSeeking) != 0; }));
  EXPECT_EQ(runSearch(link), static_cast<std::int32_t>(GetParam()));
  EXPECT_TRUE(link.exchange(0x3C) & stsReplyReady);
}

INSTANTIATE_TEST_SUITE_P(Rates, BaudSearch, ::testing::Values(19200u, 57600u, 115200u, 28800u));

TEST(BaudSearchCycle, ALongSearchRunsThroughEveryRateAndBackTo9600) {
  sim::SimulatorConfig config = fastSimulator();
  config.lineRate = 9600;
  DriverLink link(0, config);
  // The line at 115200 and then packet mode on, which starts the search's
  // rate index at 0 (9600) while the line stays where it is.
  ASSERT_TRUE(link.open());
  service(biosInit, rateCode115200, link.port());
  ASSERT_EQ(extended(drvPacketMode, link.port(), 0, cxOf(0xFF, 0xFF)).al(), 1);
  link.setTimer(timerPacketTick, 2);
  ASSERT_TRUE(waitUntil([&] { return (modeOf(link.port()) & modeSeeking) != 0; }));
  std::vector<std::int64_t> tried;
  EXPECT_EQ(runSearch(link, &tried), 9600);
  EXPECT_EQ(tried, (std::vector<std::int64_t>{19200, 38400, 57600, 115200, 28800, 9600}));
}

TEST(BaudSearchCycle, StepRefusalsAndAStartInStep) {
  DriverLink link;
  EXPECT_EQ(extended(drvBaudSearchStep, link.port()).ax, -1);  // no port object: refused by the dispatcher
  ASSERT_TRUE(link.open());
  EXPECT_EQ(extended(drvBaudSearchStep, link.port()).ax, -2);  // packet mode off
  ASSERT_TRUE(link.openForPackets());
  ASSERT_TRUE(waitUntil([&] { return (modeOf(link.port()) & modeNoPollYet) == 0; }));
  EXPECT_EQ(extended(drvBaudSearchStep, link.port()).ax, 0);  // in step
  EXPECT_EQ(extended(drvBaudSearchStep, link.port(), 300000).ax, 0);
  // A negative request starts a search and sets the next rate at once; the
  // rate stays on trial until a poll or a run of bad bytes decides.
  link.sim().setPollsStopped(true);
  const RegisterBlock start = extended(drvBaudSearchStep, link.port(), -1);
  EXPECT_EQ(start.ax & ~svcBytesWaiting, svcReady);
  EXPECT_EQ(extended(drvStatus, link.port()).si, 19200);
  EXPECT_EQ(extended(drvBaudSearchStep, link.port()).ax, 1);
  link.sim().setPollsStopped(false);
  EXPECT_EQ(runSearch(link), 9600);

  // A rate asked for picks the first table rate at or above it; one above
  // the table is refused.
  link.sim().setPollsStopped(true);
  EXPECT_EQ(extended(drvBaudSearchStep, link.port(), -300000).ax, -3);
  EXPECT_TRUE(modeOf(link.port()) & modeSeeking);
  EXPECT_EQ(extended(drvBaudSearchStep, link.port(), -20000).bx, 20000);
  EXPECT_EQ(extended(drvStatus, link.port()).si, 38400);
  link.sim().setPollsStopped(false);
  EXPECT_EQ(runSearch(link), 9600);
}

}  // namespace
}  // namespace orvalis::testing
