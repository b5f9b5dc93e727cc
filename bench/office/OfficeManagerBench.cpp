// The Office Manager on an office of 100,000 clients: opening its record
// sources and showing the first client with aids and balance should take
// well under 100 ms, and Move Last and Move First under 20 ms each, since
// the sources hold only ordered keys and fetch the row in view.
#include <benchmark/benchmark.h>

#include "LargeOffice.h"

#include <filesystem>

#include "office/AidLists.h"
#include "office/OfficeManager.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"

namespace fs = std::filesystem;
using namespace orvalis;

namespace {

using bench::office;

void BM_OpenAndShowFirstClient(benchmark::State& state) {
  auto& o = office();
  for (auto _ : state) {
    office::OfficeManager manager(o.db);
    manager.load();
    benchmark::DoNotOptimize(manager.controls().text("cliAccount"));
  }
}
BENCHMARK(BM_OpenAndShowFirstClient)->Unit(benchmark::kMillisecond);

void BM_MoveLastThenFirst(benchmark::State& state) {
  auto& o = office();
  office::OfficeManager manager(o.db);
  manager.load();
  for (auto _ : state) {
    manager.Office_moveLast();
    manager.Office_moveFirst();
  }
}
BENCHMARK(BM_MoveLastThenFirst)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
void BM_ClientSourceRefresh(benchmark::State& state) {
  auto& o = office();
  db::RecordSource source(o.db, office::recordSourceDefinition(office::kClient));
  for (auto _ : state) source.refresh();
}
BENCHMARK(BM_ClientSourceRefresh)->Unit(benchmark::kMillisecond);
void BM_AvailableAids(benchmark::State& state) {
  auto& o = office();
  for (auto _ : state) benchmark::DoNotOptimize(office::availableAids(*o.db, ""));
}
BENCHMARK(BM_AvailableAids)->Unit(benchmark::kMillisecond);
}  // namespace
