// What opening and saving a well-used fitting test costs: each ear holding 50
// DSL and 50 NAL measured curves of 80 points. Each should stay well under
// half a second, the operator waits for both.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "db/OfficeDatabaseFile.h"
#include "db/UpgradeSteps.h"
#include "fitting/FittingState.h"
#include "fitting/SessionReset.h"
#include "fitting/TestSession.h"
#include "jet/Connection.h"
#include "shell/ProgramFolder.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"

namespace orvalis {
namespace {

struct BenchFolder {
  std::filesystem::path path;
  BenchFolder() {
    // A new folder each run: the benchmark runs each case more than once, and
    // a database file must never be replaced under an open connection.
    static int run = 0;
    path = std::filesystem::temp_directory_path() /
           ("orvalis-bench-fitting-" + std::to_string(::getpid()) + "-" + std::to_string(++run));
    std::filesystem::create_directories(path / "NOAHModule");
    setenv("ORVALIS_HOME", path.c_str(), 1);
    ShellState& shell = shellState();
    shell.settingsFilePath = settingsFilePathFor(path);
    shell.templateDatabasePath = (path / "Templates" / "OrvalisTemp0.mdb").string();
    shell.currentDatabasePath = (path / "Orvalis0.mdb").string();
    std::string error;
    db::layOutOfficeDatabase(path, error);
    db::UpdateDatabase();
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

void fillMeasurements() {
  FittingState& s = fittingState();
  for (std::size_t ear = 1; ear <= 2; ++ear) {
    int n = 0;
    for (std::size_t level = 0; level < 13 && n < 50; ++level)
      for (std::size_t signal = 0; signal < 9 && n < 50; ++signal, ++n) {
        DSLMeasuredCurve& c = s.DSLMeasuredCurves[ear][level % 2][level][signal];
        c.crvState = 3;
        c.crvValue.fill(70.5f);
      }
    n = 0;
    for (std::size_t level = 0; level < 13 && n < 50; ++level)
      for (std::size_t kind = 0; kind < 6 && n < 50; ++kind, ++n) {
        NALMeasuredCurve& c = s.NALMeasuredCurves[ear][kind][level][0];
        c.crvState = 5;
        c.crvSrcVal = static_cast<std::int16_t>(40 + 5 * level);
        c.crvSpcWeightType = 5;
        c.crvValue.fill(33.0);
      }
  }
}

void BM_SaveTestWithMeasurements(benchmark::State& state) {
  BenchFolder folder;
  SetGlobalVariables();
  const auto client = fittingDatabase()->insert("Client", {{"CliName", "Bench"}});
  fittingState().session.DSLCliCode = static_cast<std::int32_t>(client);
  fittingState().session.DSLTestStored = 0;  // each run starts on a new database
  initializeCurrentDSLData();
  initializeCurrentNALData();
  fillMeasurements();
  DSL_Test_Save();  // the first save also lays out the settings sections
  for (auto _ : state) DSL_Test_Save();
  state.counters["points"] =
      static_cast<double>(fittingDatabase()->scalar("SELECT COUNT(*) FROM DSLData").asInteger());
}
BENCHMARK(BM_SaveTestWithMeasurements)->Unit(benchmark::kMillisecond);

void BM_OpenTestWithMeasurements(benchmark::State& state) {
  BenchFolder folder;
  SetGlobalVariables();
  const auto client = fittingDatabase()->insert("Client", {{"CliName", "Bench"}});
  fittingState().session.DSLCliCode = static_cast<std::int32_t>(client);
  fittingState().session.DSLTestStored = 0;
  initializeCurrentDSLData();
  initializeCurrentNALData();
  fillMeasurements();
  DSL_Test_Save();
  const auto code = fittingState().session.DSLCurrentTstCode;
  for (auto _ : state) DSL_Open_EXISTINGTest(code);
}
BENCHMARK(BM_OpenTestWithMeasurements)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvalis
