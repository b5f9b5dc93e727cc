// Every order the sort editor offers, tried once each on a fresh office of
// 100,000 clients, in the Office Manager (its five kinds) and in the records
// list (its five office kinds): each field alone, forwards and backwards,
// and a long order of several fields. First while a second workstation
// (this program run again as its own process) saves a client every 20 ms,
// then on the office left quiet.
//
// Reported: how much the file grew (goal: at most 15 %), the indexes made
// for orders and their size, the longest try, the longest any of the other
// workstation's saves waited (goal under 300 ms), and on the quiet office
// the longest making of an index: what a save begun at that moment on
// another workstation would wait for.
#include <benchmark/benchmark.h>

#include "LargeOffice.h"
#include "SecondWorkstation.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/records/OrderIndex.h"
#include "db/records/RecordSource.h"
#include "jet/SchemaCatalogue.h"
#include "office/OfficeKinds.h"
#include "office/lists/RecordsList.h"
#include "office/lists/SortCatalogue.h"
#include "shell/ShellTables.h"

using namespace orvalis;

namespace {

using bench::office;
using office::lists::SortField;
using Clock = std::chrono::steady_clock;

double fileMegabytes() {
  auto& db = *office().db;
  db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
  std::error_code ec;
  return static_cast<double>(std::filesystem::file_size(db.path(), ec)) / 1e6;
}

std::vector<std::string> ordersOf(const std::vector<SortField>& fields) {
  std::vector<std::string> out;
  auto text = [&](const std::vector<std::size_t>& picks, bool descending) {
    std::string t = " ";
    for (std::size_t i = 0; i < picks.size(); ++i)
      t += (i ? ", " : "") + fields[picks[i]].column + (descending ? " DESC" : "");
    return t + " ";
  };
  std::vector<std::size_t> several;
  for (std::size_t i = fields.size(); i-- > 0 && several.size() < 7;) several.push_back(i);
  for (bool descending : {false, true}) {
    for (std::size_t i = 0; i < fields.size(); ++i) out.push_back(text({i}, descending));
    out.push_back(text(several, descending));
  }
  return out;
}

void tryEveryOrder(benchmark::State& state) {
  auto db = office().db;
  const bool saving = state.range(0) != 0;
  // Whatever another workstation wrote before is long past.
  if (!saving) std::this_thread::sleep_for(db::kQuietBeforeMakingIndex + std::chrono::seconds(1));
  const double before = fileMegabytes();
  std::unique_ptr<bench::SecondWorkstation> colleague;
  if (saving) colleague = std::make_unique<bench::SecondWorkstation>(db->path(), "clients", 20);
  double longest = 0, longestMaking = 0;
  int tried = 0;
  auto timed = [&](const std::string& what, auto&& tryIt) {
    const std::size_t madeBefore = db::madeOrderIndexes(*db).size();
    const auto start = Clock::now();
    tryIt();
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const bool made = db::madeOrderIndexes(*db).size() != madeBefore;
    if (took > 100) std::printf("slow %s%s: %.0f ms\n", what.c_str(), made ? " (index made)" : "", took);
    longest = std::max(longest, took);
    if (made) longestMaking = std::max(longestMaking, took);
    ++tried;
  };
  SortOrderTexts& texts = shellTables().sortOrderTexts;
  std::string* listTexts[] = {&texts.listClient, &texts.listAidModel, &texts.listManufacturer, &texts.listInstrument,
                              &texts.listPersonnel};
  for (auto _ : state) {
    for (int kind = 0; kind < 5; ++kind)
      for (const std::string& order : ordersOf(office::lists::officeSortFields(kind + 1)))
        timed("office " + std::to_string(kind) + order, [&] {
          db::RecordSource source(db, office::recordSourceDefinition(kind));
          source.setSortOrder(order);
          source.refresh();
        });
    for (int kind = 0; kind < 5; ++kind)
      for (const std::string& order : ordersOf(office::lists::listSortFields(kind)))
        timed("list " + std::to_string(kind) + order, [&] {
          *listTexts[kind] = order;
          office::lists::RecordsList list;
          list.fill(db, kind, 1, nullptr);
          for (int r = 0; r < 30 && r < list.rowCount(); ++r) benchmark::DoNotOptimize(list.cellText(r, 0));
        });
  }
  const std::string saves = colleague ? colleague->stop() : std::string();
  const double after = fileMegabytes();
  int made = 0;
  double madeBytes = 0;
  for (const jet::Row& r : db->query("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE '%\\_Order\\_%' "
                                     "ESCAPE '\\'")) {
    ++made;
    madeBytes += db->scalar("SELECT SUM(pgsize) FROM dbstat WHERE name = ?", {r.at(0)}).asReal();
  }
  state.counters["orders_tried"] = tried;
  state.counters["file_mb_before"] = before;
  state.counters["file_mb_after"] = after;
  state.counters["growth_pct"] = (after - before) / before * 100.0;
  state.counters["made_indexes"] = made;
  state.counters["made_mb"] = madeBytes / 1e6;
  state.counters["longest_try_ms"] = longest;
  state.counters["longest_making_ms"] = longestMaking;
  if (saving) std::printf("The other workstation's client saves while the orders were tried: %s\n", saves.c_str());
}
// The office quiet last: what the first case leaves unmade, it makes.
BENCHMARK(tryEveryOrder)->ArgName("otherWorkstationSaving")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--second-workstation") return bench::runSecondWorkstation(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
