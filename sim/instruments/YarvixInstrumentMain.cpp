// yarvix-instrument: a simulated Yarvix analyzer or audiometer that answers
// the command set the program uses (identification, menu states, labels, poll
// parameters). Prints the device path; point the program at it with
// TOVREX_COMn=<path>.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "coupler/CouplerTestSequences.h"
#include "instruments/YarvixCommandSet.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: yarvix-instrument [--model Q9K|KL82|KL86|Q3K|Q5K|Q2K|AU47|AU49|AU-other]\n"
               "                         [--version N] [--rate BITS] [--state S]\n"
               "Runs until interrupted; prints the device path to use as TOVREX_COMn.\n");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvalis::sim;
  registerYarvixModels();
  SimulatorConfig config;
  config.profile = yarvixProfile("KL86");
  int startState = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--model" && hasValue) {
      const ModelProfile* profile = ModelTable::shared().find(argv[++i]);
      if (!profile) {
        std::fprintf(stderr, "yarvix-instrument: unknown model %s\n", argv[i]);
        return 2;
      }
      config.profile = *profile;
    } else if (arg == "--version" && hasValue) {
      config.profile = withVersion(config.profile, static_cast<std::uint16_t>(std::strtoul(argv[++i], nullptr, 10)));
    } else if (arg == "--rate" && hasValue) {
      config.lineRate = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--state" && hasValue) {
      startState = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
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

  InstrumentSimulator simulator(config);
  if (!simulator.start()) {
    std::fprintf(stderr, "yarvix-instrument: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  installYarvixCommandSet(simulator);
  installCouplerTestSequences(simulator);
  setMenuState(simulator, {static_cast<std::int16_t>(startState), 0});
  std::printf("%s\n", simulator.devicePath().c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "yarvix-instrument: %s (version %u) at %u bit/s\n", config.profile.name.c_str(),
               config.profile.firmwareVersion, config.lineRate);
  int received = 0;
  sigwait(&signals, &received);
  simulator.stop();
  return 0;
}
