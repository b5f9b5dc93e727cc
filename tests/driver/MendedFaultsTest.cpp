// Faults of the driver's first design that are mended here: a packet being
// resent can no longer be changed by the caller, a reply longer than the
// caller's room is refused instead of overrunning it, and a reply that waits
// on the line while the receiver is held off the processor is taken rather
// than counted as a time-out.
#include "DriverHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <sched.h>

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

// A thread of the highest scheduling class that keeps one processor to itself
// for a while, as the work of a busy machine does to whatever shares it.
class ProcessorHog {
 public:
  // False where the process may not start such a thread (no privilege).
  static bool allowed() {
    ProcessorHog probe;
    return probe.start(-1, std::chrono::milliseconds(0)) && (probe.join(), true);
  }
  bool start(int cpu, std::chrono::milliseconds span) {
    span_ = span;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
    sched_param param{};
    param.sched_priority = 1;
    pthread_attr_setschedparam(&attr, &param);
    if (cpu >= 0) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      pthread_attr_setaffinity_np(&attr, sizeof one, &one);
    }
    started_ = pthread_create(&thread_, &attr, &ProcessorHog::run, this) == 0;
    pthread_attr_destroy(&attr);
    return started_;
  }
  // Returns once the hog holds its processor.
  void waitRunning() const {
    while (!running_) sched_yield();
  }
  void join() {
    if (started_) pthread_join(thread_, nullptr);
    started_ = false;
  }
  ~ProcessorHog() { join(); }

 private:
  static void* run(void* self) {
    auto* hog = static_cast<ProcessorHog*>(self);
    hog->running_ = true;
    const auto end = std::chrono::steady_clock::now() + hog->span_;
    while (std::chrono::steady_clock::now() < end) {
    }
    return nullptr;
  }
  pthread_t thread_{};
  bool started_ = false;
  std::atomic<bool> running_{false};
  std::chrono::milliseconds span_{0};
};

void pinThread(pthread_t thread, int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  pthread_setaffinity_np(thread, sizeof one, &one);
}

TEST(MendedFaults, AReplyWaitingWhileTheReceiverIsHeldOffTheProcessorIsTakenNotTimedOut) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
  if (cpus.size() < 2 || !ProcessorHog::allowed())
    GTEST_SKIP() << "needs two processors and the right to hold one";
  const int held = cpus[0];
  const int free = cpus[1];

  DriverLink link(0, patientSimulator());
  LinkTiming timing;
  timing.watchdogTicks = 5000;
  timing.responseTicks = 30000;
  timing.receiveTicks = 30000;
  ASSERT_TRUE(link.openForPackets(timing));
  const RegisterBlock threads = extended(drvBannerByte, link.port());
  pinThread(static_cast<pthread_t>(threads.di), held);
  pinThread(static_cast<pthread_t>(threads.si), free);
  pinThread(pthread_self(), free);

  // The receiver is kept off its processor from the moment the instrument has
  // the command; the instrument (on the other processor) answers at once.
  ProcessorHog hog;
  link.sim().setHandler(0x3C, [&](const QpakPacket& c, sim::SimContext&) {
    pinThread(pthread_self(), free);
    if (hog.start(held, 2000ms)) hog.waitRunning();
    return sim::replyTo(c, {0x1234});
  });
  const std::uint64_t repliesBefore = link.sim().stats().replies;
  link.arm(0x3C);
  // With the reply on the line and the receiver still held, the time-outs
  // are cut to a tick: they run out at once, while nothing reads the line.
  ASSERT_TRUE(waitUntil([&] { return link.sim().stats().replies > repliesBefore; }));
  link.setTimer(timerResponseTimeout, 1);
  link.setTimer(timerReceiveTimeout, 1);
  const std::uint16_t status = link.waitDone();
  hog.join();

  EXPECT_EQ(status & (stsDone | stsReplyReady | 0xFF80), stsDone | stsReplyReady);
  EXPECT_EQ(link.replyData(), (std::vector<std::uint16_t>{0x1234}));
  EXPECT_EQ(link.timesReceived(0x3C), 1u);  // never sent again
}

}  // namespace
}  // namespace orvalis::testing
