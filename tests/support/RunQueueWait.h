// How long the calling thread has stood ready to run while the processors
// were given to other work. A test that times what the program does on its
// own thread takes this off the span it measures, so that a busy machine
// does not count against the program.
#pragma once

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

}  // namespace orvalis::testing
