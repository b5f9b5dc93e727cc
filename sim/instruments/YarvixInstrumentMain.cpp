// yarvix-instrument: a simulated Yarvix analyzer or audiometer that answers
// the command set the program uses (identification, menu states, labels, poll
// parameters, the standard coupler tests and their test data blocks). Prints
// the device path; point the program at it with TOVREX_COMn=<path>.
//
// The test data block of each test kind comes from the blocks shipped beside
// the program (yarvix-instrument-data/, or share/orvalis/yarvix-instrument
// when installed); --test-data FILE serves one block of your own for every
// test kind instead.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "coupler/CouplerTestSequences.h"
#include "curves/CurveStore.h"
#include "directional/DirectionalTest.h"
#include "fitting/FittingMeasurement.h"
#include "panel/FrontPanel.h"
#include "instruments/YarvixCommandSet.h"
#include "sim/ServeUntilInterrupted.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: yarvix-instrument [--model Q9K|KL82|KL86|Q3K|Q5K|Q2K|AU47|AU49|AU-other]\n"
               "                         [--version N] [--rate BITS] [--state S]\n"
               "                         [--test-data FILE] [--fixtures DIR] [--answer-window MS] [--fitting]\n"
               "Runs until interrupted; prints the device path to use as TOVREX_COMn.\n"
               "--test-data FILE  the test data block (decimal words, '#' comments) for every test\n"
               "--fixtures DIR    where the shipped blocks of each test kind are\n"
               "--answer-window MS  how long the PC has to start its packet after a poll\n"
               "--fitting         answer the fitting measurements: levelled, point readings at every\n"
               "                  fitting frequency, the running curve from curve 0\n");
}

// The folder of the shipped blocks: beside the program in the build tree,
// or under share/ when installed.
std::optional<std::filesystem::path> shippedBlocksFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  const std::filesystem::path dir = self.parent_path();
  for (const std::filesystem::path& candidate :
       {dir / "yarvix-instrument-data", dir.parent_path() / "share" / "orvalis" / "yarvix-instrument"}) {
    if (std::filesystem::is_directory(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvalis::sim;
  registerYarvixModels();
  SimulatorConfig config;
  config.profile = yarvixProfile("KL86");
  int startState = 1;
  std::optional<std::filesystem::path> testData;
  std::optional<std::filesystem::path> fixtures;
  bool fitting = false;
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
    } else if (arg == "--test-data" && hasValue) {
      testData = argv[++i];
      std::error_code ec;
      if (!std::filesystem::is_regular_file(*testData, ec)) {
        std::fprintf(stderr, "yarvix-instrument: cannot read test data file %s\n", argv[i]);
        return 2;
      }
      if (readTestDataFixture(*testData).size() < 213) {
        std::fprintf(stderr, "yarvix-instrument: %s holds no test data block (too few words)\n", argv[i]);
        return 2;
      }
    } else if (arg == "--answer-window" && hasValue) {
      config.answerWindow = std::chrono::milliseconds(std::strtol(argv[++i], nullptr, 10));
    } else if (arg == "--fitting") {
      fitting = true;
    } else if (arg == "--fixtures" && hasValue) {
      fixtures = argv[++i];
    } else if (arg == "--state" && hasValue) {
      startState = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
    } else {
      usage();
      return 2;
    }
  }

  if (!fixtures) fixtures = shippedBlocksFolder();
  return serveUntilInterrupted(config, "yarvix-instrument", [&](InstrumentSimulator& sim) {
    installYarvixCommandSet(sim);
    installCouplerTestSequences(sim);
    installStockCurves(sim);
    installDirectionalTest(sim);
    installFrontPanel(sim);
    if (fitting) {
      installFittingMeasurement(sim);
      std::vector<PointReading> points;
      for (std::int16_t f = 100; f <= 8000; f = static_cast<std::int16_t>(f + 50))
        points.push_back({f, 0, static_cast<std::int16_t>(8000 - f / 4)});
      setPointTable(sim, points);
      setCurrentCurveNumber(sim, 0);
    }
    std::string blocks;
    if (testData) {
      loadTestDataFixture(sim, *testData);
      blocks = "test data from " + testData->string();
    } else {
      const int installed = fixtures ? installFixtureBlocks(sim, *fixtures, config.profile.modelCode) : 0;
      blocks = installed > 0 ? std::to_string(installed) + " test data blocks from " + fixtures->string()
                             : std::string("no test data blocks found");
    }
    setMenuState(sim, {static_cast<std::int16_t>(startState), 0});
    return config.profile.name + " (version " + std::to_string(config.profile.firmwareVersion) + ") at " +
           std::to_string(config.lineRate) + " bit/s, " + blocks;
  });
}
