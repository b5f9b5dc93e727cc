// yarvix-sim: a simulated Yarvix instrument on a pseudo-terminal. Prints the
// device path; point the program at it with TOVREX_COM1=<path>.
#include "sim/InstrumentSimulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: yarvix-sim [--rate BITS] [--poll-ms MS] [--model NAME]\n"
               "Runs until interrupted; prints the device path to use as TOVREX_COMn.\n");
}

}  // namespace

int main(int argc, char** argv) {
  orvalis::sim::SimulatorConfig config;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--rate" && hasValue) {
      config.lineRate = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--poll-ms" && hasValue) {
      config.pollInterval = std::chrono::milliseconds(std::strtol(argv[++i], nullptr, 10));
    } else if (arg == "--model" && hasValue) {
      const auto* profile = orvalis::sim::ModelTable::shared().find(argv[++i]);
      if (!profile) {
        std::fprintf(stderr, "yarvix-sim: unknown model %s\n", argv[i]);
        return 2;
      }
      config.profile = *profile;
    } else {
      usage();
      return 2;
    }
  }

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before the simulator's thread starts

  orvalis::sim::InstrumentSimulator simulator(config);
  if (!simulator.start()) {
    std::fprintf(stderr, "yarvix-sim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  std::printf("%s\n", simulator.devicePath().c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "yarvix-sim: %s at %u bit/s; export TOVREX_COM1=%s\n", config.profile.name.c_str(),
               config.lineRate, simulator.devicePath().c_str());
  int received = 0;
  sigwait(&signals, &received);
  simulator.stop();
  return 0;
}
