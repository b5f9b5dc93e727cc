// yarvix-instrument: a simulated Yarvix analyzer or audiometer that answers
// the command set the program uses (identification, menu states, labels, poll
// parameters). Prints the device path; point the program at it with
// TOVREX_COMn=<path>.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "coupler/CouplerTestSequences.h"
#include "curves/CurveStore.h"
#include "instruments/YarvixCommandSet.h"
#include "sim/ServeUntilInterrupted.h"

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

  return serveUntilInterrupted(config, "yarvix-instrument", [&config, startState](InstrumentSimulator& sim) {
    installYarvixCommandSet(sim);
    installCouplerTestSequences(sim);
    installStockCurves(sim);
    setMenuState(sim, {static_cast<std::int16_t>(startState), 0});
    return config.profile.name + " (version " + std::to_string(config.profile.firmwareVersion) + ") at " +
           std::to_string(config.lineRate) + " bit/s";
  });
}
