// The office lists and search on an office of 100,000 clients with aids:
// the client list from command to its first screen, scrolling to the end
// and back (only pages held), a one-letter prefix search, accented names
// typed in lower case, Turkish names typed as a Turkish clerk and as a
// German one types them (I, ı, İ and i one letter), names of A to Z that
// hold an "i" or an "s" (which the dotless i and ß now match too) and an
// all-empty search to their first screens, and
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

// `typed` in box `box` of the client search, as it is typed, to the first screen.
void typedInto(benchmark::State& state, int box, const char* typed) {
  auto& o = office();
  office::lists::RecordSearch search;
  search.setUp(o.db, 1, 1);
  for (auto _ : state) {
    search.boxChanged(box, typed);
    searchFirstScreen(search);
  }
  state.SetLabel(typed);
  state.counters["rows"] = search.rowCount();
}

// Search pressed with these first and last names in their boxes, to the first screen.
void searchedFor(benchmark::State& state, const char* first, const char* last) {
  auto& o = office();
  office::lists::RecordSearch search;
  search.setUp(o.db, 1, 1);
  search.boxes[0] = first;
  search.boxes[1] = last;
  for (auto _ : state) {
    search.RunSearch();
    searchFirstScreen(search);
  }
  state.SetLabel(std::string(first) + " " + last);
  state.counters["rows"] = search.rowCount();
}

void BM_OneLetterPrefixSearch(benchmark::State& state) { typedInto(state, 1, "L"); }
BENCHMARK(BM_OneLetterPrefixSearch)->Unit(benchmark::kMillisecond);

// A name typed in lower case with letters beyond A to Z: "çel" lists every
// "Çelik", "ångström" every "Ångström", each letter compared without regard
// to its case and the rows found through the column's index.
void BM_AccentedPrefixSearch(benchmark::State& state) { typedInto(state, 1, "çel"); }
BENCHMARK(BM_AccentedPrefixSearch)->Unit(benchmark::kMillisecond);

void BM_AccentedExactSearch(benchmark::State& state) { searchedFor(state, "", "ångström"); }
BENCHMARK(BM_AccentedExactSearch)->Unit(benchmark::kMillisecond);

// A name typed in lower case as clerks in Turkey and in Germany type it:
// "yıl" and "yil" list every "Yılmaz" and "YILMAZ", "ışı" every "Işık",
// "ism" every "İsmail", each spelling of the letters read from the
// column's index.
void BM_TurkishPrefixSearch(benchmark::State& state) {
  static const char* const kTyped[] = {"yıl", "yil", "ışı", "ism", "şah"};
  typedInto(state, state.range(0) == 3 ? 0 : 1, kTyped[state.range(0)]);
}
BENCHMARK(BM_TurkishPrefixSearch)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_TurkishExactSearch(benchmark::State& state) {
  static const char* const kTyped[][2] = {{"ismail", "yilmaz"}, {"İSMAİL", "YILMAZ"}, {"ayşe", "ışık"}};
  searchedFor(state, kTyped[state.range(0)][0], kTyped[state.range(0)][1]);
}
BENCHMARK(BM_TurkishExactSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Names of A to Z alone that hold an "i" or an "s": "smi" and "wil" as
// typed, "williams" searched. NOCASE alone no longer answers them.
void BM_PrefixSearchOfANameWithIOrS(benchmark::State& state) {
  static const char* const kTyped[] = {"smi", "wil", "s", "i"};
  typedInto(state, 1, kTyped[state.range(0)]);
}
BENCHMARK(BM_PrefixSearchOfANameWithIOrS)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ExactSearchOfANameWithIOrS(benchmark::State& state) { searchedFor(state, "", "williams"); }
BENCHMARK(BM_ExactSearchOfANameWithIOrS)->Unit(benchmark::kMillisecond);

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

void BM_ApplyTurkishCriteria(benchmark::State& state) {
  static const char* const kTyped[] = {"yilmaz", "ışık", "yıl*"};
  const char* typed = kTyped[state.range(0)];
  auto& o = office();
  office::lists::RecordsList list;
  list.fill(o.db, 0, 1, nullptr);
  office::lists::CriteriaBuilder criteria;
  criteria.load(list);
  criteria.values[0] = typed;
  criteria.comparison[0] = state.range(0) == 2 ? 4 : 0;  // like, or equal
  for (auto _ : state) {
    criteria.applyListCriteria(list);
    firstScreen(list);
    state.counters["rows"] = list.rowCount();
    list.resetCriteria();
  }
  state.SetLabel(typed);
}
BENCHMARK(BM_ApplyTurkishCriteria)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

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
