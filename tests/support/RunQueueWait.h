// How long the calling thread has stood ready to run while the processors
// were given to other work. A test that times what the program does on its
// own thread takes this off the span it measures, so that a busy machine
// does not count against the program.
#pragma once

#include <algorithm>
#include <chrono>
#include <fstream>

namespace orvalis::testing {

// The thread's total wait on the run queue since it started; zero where the
// kernel keeps no such count.
inline std::chrono::nanoseconds runQueueWait() {
  std::ifstream stat("/proc/thread-self/schedstat");
  long long running = 0;
  long long waiting = 0;
  if (!(stat >> running >> waiting)) return std::chrono::nanoseconds(0);
  return std::chrono::nanoseconds(waiting);
}

// A moment on the calling thread: the clock, and its wait for a processor so
// far. A span's start reads the clock first and an end reads it last, so
// that a wait that falls between the two readings of a moment stays in the
// span and never comes off it.
struct ThreadMoment {
  std::chrono::steady_clock::time_point at;
  std::chrono::nanoseconds waited{0};

  static ThreadMoment start() {
    ThreadMoment m;
    m.at = std::chrono::steady_clock::now();
    m.waited = runQueueWait();
    return m;
  }
  static ThreadMoment end() {
    ThreadMoment m;
    m.waited = runQueueWait();
    m.at = std::chrono::steady_clock::now();
    return m;
  }
};

// The time from `from` to `to` that the thread ran or waited for something
// other than a processor (a reply, a timer): the clock's span less the
// thread's wait for a processor between them, never below zero.
inline std::chrono::nanoseconds ownTime(const ThreadMoment& from, const ThreadMoment& to) {
  const auto span = to.at - from.at;
  const auto waited = std::max(std::chrono::nanoseconds(0), to.waited - from.waited);
  return std::max(std::chrono::nanoseconds(0), std::chrono::duration_cast<std::chrono::nanoseconds>(span) - waited);
}

}  // namespace orvalis::testing
