/*
 * Runs a simulator in the foreground: its own thread answers the PC while the calling thread
 * sleeps until a signal ends the run.
 */
#include "sim/ServeUntilInterrupted.h"

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace orvalis::sim {

int serveUntilInterrupted(const SimulatorConfig& config, const char* programName,
                          const std::function<std::string(InstrumentSimulator&)>& prepare,
                          const std::function<void()>& beforeStop) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Threads inherit this mask, so neither signal kills the process; it stays pending until sigwait
  // takes it.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before the simulator's thread starts

  InstrumentSimulator simulator(config);
  if (!simulator.start()) {
    std::fprintf(stderr, "%s: cannot open a pseudo-terminal: %s\n", programName, std::strerror(errno));
    return 1;
  }
  const std::string announcement = prepare(simulator);
  std::printf("%s\n", simulator.devicePath().c_str());
  // Into a pipe stdout is fully buffered: unflushed, the path could stay unseen until exit.
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", programName, announcement.c_str());
  int received = 0;
  sigwait(&signals, &received);
  if (beforeStop) beforeStop();
  simulator.stop();
  return 0;
}

}  // namespace orvalis::sim
