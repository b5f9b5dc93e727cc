// yarvix-sim: a simulated Yarvix instrument on a pseudo-terminal. Prints the
// device path; point the program at it with TOVREX_COM1=<path>.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/ServeUntilInterrupted.h"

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
    // An option given last without its value fails every branch below, so "--rate" alone ends in
    // the usage text and exit code 2, just as an unknown option does.
    const bool hasValue = i + 1 < argc;
    if (arg == "--rate" && hasValue) {
      config.lineRate = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--poll-ms" && hasValue) {
      config.pollInterval = std::chrono::milliseconds(std::strtol(argv[++i], nullptr, 10));
    } else if (arg == "--model" && hasValue) {
      const auto* profile = orvalis::sim::ModelTable::shared().find(argv[++i]);
      if (!profile) {
        // The lookup has already advanced i, so argv[i] here is the model name and not "--model".
        std::fprintf(stderr, "yarvix-sim: unknown model %s\n", argv[i]);
        return 2;
      }
      // Copies the whole profile, so when "--model" is repeated the last one given wins.
      config.profile = *profile;
    } else {
      usage();
      return 2;
    }
  }

  // The lambda may hold config by reference because config is a local of main and outlives this
  // call. The device path is asked of the simulator, as config holds none.
  return orvalis::sim::serveUntilInterrupted(config, "yarvix-sim", [&config](orvalis::sim::InstrumentSimulator& sim) {
    return config.profile.name + " at " + std::to_string(config.lineRate) + " bit/s; export TOVREX_COM1=" +
           sim.devicePath();
  });
}
