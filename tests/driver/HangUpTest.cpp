// The driver's threads when there is nothing to do. A line that vanishes under
// an open port (a USB adapter pulled, the other end of a pseudo-terminal
// closed): the receiver sleeps instead of spinning, the watchdog reports the
// polls that stop, and the port closes at once. The timer sleeps to its next
// deadline, and what it counts in ticks still counts.
#include <gtest/gtest.h>

#include <pthread.h>
#include <time.h>

#include "DriverHarness.h"

namespace orvalis::testing {
namespace {

using namespace tovrex;
using namespace std::chrono_literals;

// CPU time a driver thread has used, in ms; the handle comes from the banner call.
double threadCpuMs(std::int64_t handle) {
  clockid_t clock;
  if (handle == 0 || pthread_getcpuclockid(static_cast<pthread_t>(handle), &clock) != 0) return -1;
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

TEST(HangUp, AVanishedLineLeavesTheReceiverAsleepAndReportsTheMissingPolls) {
  DriverLink link(0, patientSimulator());
  LinkTiming timing;
  timing.watchdogTicks = 100;  // 200 ms
  ASSERT_TRUE(link.openForPackets(timing));
  ASSERT_TRUE(link.exchange(0x3C) & stsReplyReady);
  extended(drvAcknowledge, link.port());
  const int port = link.port();

  link.sim().stop();  // the other side of the pseudo-terminal closes
  EXPECT_TRUE(waitUntil([&] { return (statusOf(port) & stsNoPoll) != 0; }));

  // Read calls are the receiver's passes over the line: once it knows the
  // line has hung up, it makes none.
  auto readCalls = [&] { return extended(drvSkipPoll, port).di; };
  const std::int64_t receiver = extended(drvBannerByte, port).di;
  const std::int64_t readsBefore = readCalls();
  const double cpuBefore = threadCpuMs(receiver);
  std::this_thread::sleep_for(300ms);
  EXPECT_LE(readCalls() - readsBefore, 2);
  // A thread that spins would have used most of the 300 ms.
  EXPECT_LT(threadCpuMs(receiver) - cpuBefore, 100.0);

  // A packet armed now ends as for a silent instrument: no poll.
  link.arm(0x3C);
  EXPECT_TRUE(waitUntil([&] { return (statusOf(port) & stsNoPoll) != 0; }));
  EXPECT_FALSE(statusOf(port) & stsReplyReady);

  // Releasing the port ends both threads; the device is let go.
  extended(drvOpenClose, port, 0, closeRequest);
  EXPECT_EQ(extended(drvBannerByte, port).di, 0);
}

// The timer no longer wakes on every tick; the free tick counter still counts
// the ticks of the tick in force, from the value it was given.
TEST(IdleTimer, FreeTicksCountFromTheValueSet) {
  DriverLink link;
  ASSERT_TRUE(link.openForPackets());  // a 2 ms tick
  link.setTimer(timerFreeTicks, 1000);
  const auto freeTicks = [&] { return extended(drvStatus, link.port()).bx; };
  EXPECT_GE(freeTicks(), 1000);
  EXPECT_TRUE(waitUntil([&] { return freeTicks() >= 1050; }));
  // A longer tick counts more slowly: one tick per 100 ms from now on.
  link.setTimer(timerPacketTick, 100);
  const auto start = std::chrono::steady_clock::now();
  const std::int64_t at = freeTicks();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Both readings lie inside the time measured, so a stall after either
  // cannot add a tick the bound does not allow for.
  const std::int64_t counted = freeTicks() - at;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LE(counted, elapsed.count() / 100 + 1);
}

}  // namespace
}  // namespace orvalis::testing
