// The office lists and search on an office of 100,000 clients with aids:
// the client list from command to its first screen, scrolling to the end
// and back (only pages held), a one-letter prefix search, accented names
// typed in lower case and an all-empty search to their first screens, and
// Apply and Sort, each well under 100 ms, since every list counts its rows
// and reads only the pages in view.
#include <benchmark/benchmark.h>

#include "LargeOffice.h"

#include <filesystem>

#include "office/OfficeManager.h"
#include "office/lists/CriteriaBuilder.h"
#include "office/lists/RecordSearch.h"
#include "office/lists/RecordsList.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"

namespace fs = std::filesystem;
using namespace orvalis;

namespace {

using bench::office;

// The first screen of a list: its first 30 rows read.
void firstScreen(office::lists::RecordsList& list) {
  for (int r = 0; r < 30 && r < list.rowCount(); ++r) benchmark::DoNotOptimize(list.cellText(r, 0));
}

void BM_ClientListFirstScreen(benchmark::State& state) {
  auto& o = office();
  for (auto _ : state) {
    office::lists::RecordsList list;
    list.fill(o.db, 0, 1, nullptr);
    firstScreen(list);
  }
}
BENCHMARK(BM_ClientListFirstScreen)->Unit(benchmark::kMillisecond);

void BM_ClientListToTheEndAndBack(benchmark::State& state) {
  auto& o = office();
  office::lists::RecordsList list;
  list.fill(o.db, 0, 1, nullptr);
  for (auto _ : state) {
    list.source().refresh();  // no page held: both ends read afresh
    for (int r = list.rowCount() - 30; r < list.rowCount(); ++r) benchmark::DoNotOptimize(list.cellText(r, 0));
    firstScreen(list);
  }
  state.counters["pagesHeld"] = static_cast<double>(list.source().pagesHeld());
}
BENCHMARK(BM_ClientListToTheEndAndBack)->Unit(benchmark::kMillisecond);

void searchFirstScreen(office::lists::RecordSearch& search) {
  for (int r = 0; r < 20 && r < search.rowCount(); ++r) benchmark::DoNotOptimize(search.row(r));
}

void BM_OneLetterPrefixSearch(benchmark::State& state) {
  auto& o = office();
  office::lists::RecordSearch search;
  search.setUp(o.db, 1, 1);
  for (auto _ : state) {
    search.boxChanged(1, "L");
    searchFirstScreen(search);
  }
}
BENCHMARK(BM_OneLetterPrefixSearch)->Unit(benchmark::kMillisecond);

// A name typed in lower case with letters beyond A to Z: "çel" lists every
// "Çelik", "ångström" every "Ångström", each letter compared without regard
// to its case and the rows found through the column's index.
void BM_AccentedPrefixSearch(benchmark::State& state) {
  auto& o = office();
  office::lists::RecordSearch search;
  search.setUp(o.db, 1, 1);
  for (auto _ : state) {
    search.boxChanged(1, "çel");
    searchFirstScreen(search);
  }
  state.counters["rows"] = search.rowCount();
}
BENCHMARK(BM_AccentedPrefixSearch)->Unit(benchmark::kMillisecond);

void BM_AccentedExactSearch(benchmark::State& state) {
  auto& o = office();
  office::lists::RecordSearch search;
  search.setUp(o.db, 1, 1);
  search.boxes[1] = "ångström";
  for (auto _ : state) {
    search.RunSearch();
    searchFirstScreen(search);
  }
  state.counters["rows"] = search.rowCount();
}
BENCHMARK(BM_AccentedExactSearch)->Unit(benchmark::kMillisecond);

void BM_AllEmptySearch(benchmark::State& state) {
  auto& o = office();
  office::lists::RecordSearch search;
  search.setUp(o.db, 1, 1);
  for (auto _ : state) {
    search.RunSearch();
    searchFirstScreen(search);
  }
}
BENCHMARK(BM_AllEmptySearch)->Unit(benchmark::kMillisecond);

void BM_ApplyCriteria(benchmark::State& state) {
  auto& o = office();
  office::lists::RecordsList list;
  list.fill(o.db, 0, 1, nullptr);
  office::lists::CriteriaBuilder criteria;
  criteria.load(list);
  criteria.values[0] = "Last1*";
  criteria.comparison[0] = 4;  // like
  for (auto _ : state) {
    criteria.applyListCriteria(list);
    firstScreen(list);
    list.resetCriteria();
  }
}
BENCHMARK(BM_ApplyCriteria)->Unit(benchmark::kMillisecond);

void BM_ApplyAccentedCriteria(benchmark::State& state) {
  auto& o = office();
  office::lists::RecordsList list;
  list.fill(o.db, 0, 1, nullptr);
  office::lists::CriteriaBuilder criteria;
  criteria.load(list);
  criteria.values[0] = "ångström";
  for (auto _ : state) {
    criteria.applyListCriteria(list);
    firstScreen(list);
    state.counters["rows"] = list.rowCount();
    list.resetCriteria();
  }
}
BENCHMARK(BM_ApplyAccentedCriteria)->Unit(benchmark::kMillisecond);

void BM_SortList(benchmark::State& state) {
  auto& o = office();
  office::lists::RecordsList list;
  list.fill(o.db, 0, 1, nullptr);
  bool descending = false;
  for (auto _ : state) {
    descending = !descending;
    list.sortBy({{"Client.CliName", descending}});
    firstScreen(list);
  }
}
BENCHMARK(BM_SortList)->Unit(benchmark::kMillisecond);

}  // namespace
