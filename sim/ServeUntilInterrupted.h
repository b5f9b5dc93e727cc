// The run of a simulator as a command-line program: open its pseudo-terminal,
// get it ready, print the device path on standard output, and answer until
// SIGINT or SIGTERM.
#pragma once

#include <functional>
#include <string>

#include "sim/InstrumentSimulator.h"

namespace orvalis::sim {

// `prepare` runs once the terminal is open, before the path is printed, and
// returns the line announced on standard error. Returns the exit status:
// 0 after a signal, 1 when no pseudo-terminal could be opened.
// `beforeStop` runs once the signal has come, while the simulator still
// answers (to end what `prepare` started that uses it).
int serveUntilInterrupted(const SimulatorConfig& config, const char* programName,
                          const std::function<std::string(InstrumentSimulator&)>& prepare,
                          const std::function<void()>& beforeStop = {});

}  // namespace orvalis::sim
