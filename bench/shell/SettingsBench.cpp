// The settings file at start-up: the defaults pass on a fresh and on a full
// file, and one read from a file of 300 keys.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/IniSettings.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/SettingsDefaults.h"
#include "shell/ShellState.h"

namespace fs = std::filesystem;

namespace {

// A program folder of its own for the run, removed at the end.
struct BenchFolder {
  fs::path path;
  std::string file;
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "orvalis-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
    fs::create_directories(path / "NOAHModule");
    ::setenv("ORVALIS_HOME", path.c_str(), 1);
    file = (path / "NOAHModule" / "Orvalis290S.ini").string();
    orvalis::shellState().settingsFilePath = file;
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void BM_DefaultsPassFreshFile(benchmark::State& state) {
  BenchFolder folder;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(folder.file);
    state.ResumeTiming();
    benchmark::DoNotOptimize(orvalis::InitIniDefaults());
  }
}
BENCHMARK(BM_DefaultsPassFreshFile)->Unit(benchmark::kMillisecond);

void BM_DefaultsPassFullFile(benchmark::State& state) {
  BenchFolder folder;
  orvalis::InitIniDefaults();
  for (auto _ : state) benchmark::DoNotOptimize(orvalis::InitIniDefaults());
}
BENCHMARK(BM_DefaultsPassFullFile)->Unit(benchmark::kMicrosecond);

void BM_ReadIniValueFrom300Keys(benchmark::State& state) {
  BenchFolder folder;
  for (int s = 0; s < 10; ++s)
    for (int k = 0; k < 30; ++k)
      orvalis::WriteIniValue(folder.file, "Section " + std::to_string(s), "Key " + std::to_string(k),
                             "value of key " + std::to_string(k));
  for (auto _ : state)
    benchmark::DoNotOptimize(orvalis::ReadIniValue(folder.file, "Section 9", "Key 29", "missing"));
}
BENCHMARK(BM_ReadIniValueFrom300Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
