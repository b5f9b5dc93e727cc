// The office's speed goals on an office of 100,000 clients: a client save,
// new or changed, under 20 ms, and a changed client within three times its
// time on an office of 1,000 clients (the figures under "SmallOffice"); New then Cancel under 20 ms; any page of the
// client list, first, middle or last, under 30 ms; a list Open under 30 ms.
// Opening the office, its quick check for damage included, keeps within
// the start. Saves find their row by key and count an insert rather than reading the
// source again, and list pages are sought from a neighbouring page by the
// sort key, and a jump counts its way only through the list's order index.
#include <benchmark/benchmark.h>

#include "LargeOffice.h"

#include "db/UpgradeSteps.h"
#include "office/OfficeManager.h"
#include "office/lists/RecordsList.h"

using namespace orvalis;

namespace {

using bench::office;

office::OfficeManager& loadedManager() {
  static office::OfficeManager manager(office().db);
  static const bool loaded = manager.load();
  (void)loaded;
  return manager;
}

office::OfficeManager& smallOfficeManager() {
  static office::OfficeManager manager(bench::smallOffice().db);
  static const bool loaded = manager.load();
  (void)loaded;
  return manager;
}

// The whole file read page by page by SQLite's quick check, and the
// upgrade that finds nothing to do.
void BM_OpenAndCheckOffice(benchmark::State& state) {
  const std::string path = office().db->path();
  for (auto _ : state) {
    const db::UpgradeResult result = db::upgradeDatabaseAt(path);
    if (result.damaged || result.readOnly) state.SkipWithError("the office did not open for writing");
  }
}
BENCHMARK(BM_OpenAndCheckOffice)->Unit(benchmark::kMillisecond);

void BM_SaveNewClient(benchmark::State& state) {
  auto& m = loadedManager();
  m.setTab(office::kClient);
  int n = 0;
  for (auto _ : state) {
    m.Office_new();
    m.controls().setText("CName", "Bench" + std::to_string(++n));
    m.controls().setText("LastName", "Saver" + std::to_string(n));
    m.Office_save();
  }
}
BENCHMARK(BM_SaveNewClient)->Unit(benchmark::kMillisecond);

// A client in the middle of the office changed and saved: its duplicate
// questions look up its names and numbers among every client.
void saveChangedClient(benchmark::State& state, office::OfficeManager& m, std::int64_t client) {
  m.setTab(office::kClient);
  m.showRecord(office::kClient, client);
  int n = 0;
  for (auto _ : state) {
    m.controls().setText("Text8", "City" + std::to_string(++n));
    m.Office_save();
  }
}

void BM_SaveChangedClient(benchmark::State& state) { saveChangedClient(state, loadedManager(), 50000); }
BENCHMARK(BM_SaveChangedClient)->Unit(benchmark::kMillisecond);

void BM_NewThenCancel(benchmark::State& state) {
  auto& m = loadedManager();
  m.setTab(office::kClient);
  m.showRecord(office::kClient, 50000);
  for (auto _ : state) {
    m.Office_new();
    m.Office_new();  // Cancel
  }
}
BENCHMARK(BM_NewThenCancel)->Unit(benchmark::kMillisecond);

// One page of the client list read where the grid asks for it: the first,
// the one after a page held in the middle (scrolling there), the last.
void BM_ClientListPage(benchmark::State& state) {
  office::lists::RecordsList list;
  list.fill(office().db, 0, 1, nullptr);
  const int middle = list.rowCount() / 2 / office::lists::ListSource::kPageSize * office::lists::ListSource::kPageSize;
  const int which = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    list.source().refresh();
    if (which == 1) benchmark::DoNotOptimize(list.cellText(middle - 1, 0));  // the page before, held
    state.ResumeTiming();
    const int row = which == 0 ? 0 : which == 1 ? middle : list.rowCount() - 1;
    benchmark::DoNotOptimize(list.cellText(row, 0));
  }
}
BENCHMARK(BM_ClientListPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A jump with no page near it held (the scroll bar dragged there), to a
// quarter, the middle (the farthest from both ends) and three quarters of
// the list: the page is counted to through the list's order index.
void BM_ClientListJump(benchmark::State& state) {
  office::lists::RecordsList list;
  list.fill(office().db, 0, 1, nullptr);
  const int row = static_cast<int>(static_cast<long long>(list.rowCount()) * state.range(0) / 4);
  for (auto _ : state) {
    state.PauseTiming();
    list.source().refresh();
    state.ResumeTiming();
    benchmark::DoNotOptimize(list.cellText(row, 0));
  }
}
BENCHMARK(BM_ClientListJump)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Open on a row of the client list in the middle: the Office Manager shows
// that client.
void BM_ListOpenOfTheMiddleRow(benchmark::State& state) {
  auto& m = loadedManager();
  office::lists::RecordsList list;
  list.fill(office().db, 0, 1, &m);
  list.currentRow = list.rowCount() / 2;
  benchmark::DoNotOptimize(list.cellText(list.currentRow - 1, 0));
  bool toggle = false;
  for (auto _ : state) {
    list.currentRow += (toggle = !toggle) ? 1 : -1;  // a row the manager does not show yet
    list.openListRecord();
  }
}
BENCHMARK(BM_ListOpenOfTheMiddleRow)->Unit(benchmark::kMillisecond);

// The same save on the office of 1,000 clients, made last: the goal above
// is three times this.
void BM_SaveChangedClientSmallOffice(benchmark::State& state) { saveChangedClient(state, smallOfficeManager(), 500); }
BENCHMARK(BM_SaveChangedClientSmallOffice)->Unit(benchmark::kMillisecond);

}  // namespace
