// The link's costs over the real driver and a simulated analyzer: reading a
// reply of 1000 data words into the reply buffer, and a port search over nine
// ports with the analyzer on the last one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "driver/Tovrex32.h"
#include "instruments/YarvixCommandSet.h"
#include "link/CommandLayer.h"
#include "link/Identification.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"

namespace {

using namespace orvalis;

// Gives a benchmark its own settings folder and fresh link state, since the link state, shell
// state and environment are shared by the whole process. The process id in the folder's name keeps
// two runs at the same time apart.
struct Workspace {
  Workspace() {
    folder = std::filesystem::temp_directory_path() / ("orvalis-bench-link-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "NOAHModule");
    shellState().settingsFilePath = (folder / "NOAHModule/Orvalis290S.ini").string();
    // Each COM number first gets a path in the new folder where nothing has been created, so a
    // port leads to an analyzer only once instrumentOn replaces its entry. COM numbers count from
    // 1 but port indexes from 0: COM9 is port 8.
    for (int n = 1; n <= comPortCount; ++n) {
      ::setenv(("TOVREX_COM" + std::to_string(n)).c_str(), (folder / ("missing" + std::to_string(n))).c_str(), 1);
    }
    linkState() = LinkState{};
    shellTables().baudCodePerPort.fill(kDefaultBaudCode);
  }
  ~Workspace() {
    for (int port = 0; port < comPortCount; ++port) closeInstrumentPort(port);
    std::filesystem::remove_all(folder);
  }
  // The caller owns the simulator and must keep it for as long as the port is used.
  std::unique_ptr<sim::InstrumentSimulator> instrumentOn(int comNumber) {
    sim::SimulatorConfig config;
    config.pollInterval = std::chrono::milliseconds(5);
    config.profile = sim::yarvixProfile("KL86");
    auto simulator = std::make_unique<sim::InstrumentSimulator>(config);
    simulator->start();
    sim::installYarvixCommandSet(*simulator);
    ::setenv(("TOVREX_COM" + std::to_string(comNumber)).c_str(), simulator->devicePath().c_str(), 1);
    return simulator;
  }
  std::filesystem::path folder;
};

// Asks the driver once, without waiting; the call overwrites the request code in ax with the
// status bits tested here.
bool exchangeOver(int port) {
  tovrex::RegisterBlock r;
  r.ax = tovrex::drvStatus;
  r.dx = port;
  CallTovrex(&r);
  return (r.ax & tovrex::stsDone) != 0;
}

void BM_GetReplyDataOf1000Words(benchmark::State& state) {
  Workspace workspace;
  auto simulator = workspace.instrumentOn(1);
  sim::setReplyData(*simulator, cmdReadTestData, std::vector<std::uint16_t>(1000, 0x1234));
  shellTables().autoBaudSearch = false;
  if (openInstrumentPort(0) != linkOk) {
    state.SkipWithError("the simulated analyzer did not open");
    return;
  }
  for (auto _ : state) {
    // Sending the command and waiting for the reply stay outside the measurement, so only
    // getReplyData is timed. The wait has no time limit: it ends when the driver reports the
    // exchange done.
    state.PauseTiming();
    sendCommand(cmdReadTestData, 0, {}, 0);
    while (!exchangeOver(0)) std::this_thread::sleep_for(std::chrono::microseconds(200));
    state.ResumeTiming();
    const ReplyRead read = getReplyData(0);
    if (read.wordCount != 1000) state.SkipWithError("short reply");
    benchmark::DoNotOptimize(replyBuffer()[999]);
  }
}
BENCHMARK(BM_GetReplyDataOf1000Words)->Unit(benchmark::kMicrosecond);

void BM_PortSearchOverNinePortsInstrumentOnTheLast(benchmark::State& state) {
  Workspace workspace;
  auto simulator = workspace.instrumentOn(9);
  shellTables().autoBaudSearch = true;
  for (auto _ : state) {
    shellState().analyzerPortIndex = 0;
    state.PauseTiming();
    // Undoes the previous pass, untimed: port 8 is released and the settings file removed, so that
    // nothing saved there carries over into the next search.
    closeInstrumentPort(8);
    std::filesystem::remove(shellState().settingsFilePath);
    state.ResumeTiming();
    if (searchInstrumentPort(3, 0) != linkOk) state.SkipWithError("the analyzer was not found");
  }
}
BENCHMARK(BM_PortSearchOverNinePortsInstrumentOnTheLast)->Unit(benchmark::kMillisecond);

}  // namespace
