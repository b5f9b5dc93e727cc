// Two workstations on one office of 100,000 clients. The second one (this
// program run again as its own process) books a payment every 100 ms while
// this one pages the hearing-aid list in its orders and types a search in
// the hearing-aid search's maker order; then this one reads the office
// while another program holds the file's write lock, and through a
// read-only connection, in every order the sort editor offers.
//
// Goals: a page or a typed letter under 30 ms while the other workstation
// books (and the worst of them reported); the other workstation's saves
// under 20 ms, set beside its saves while this one reads nothing (a save's
// commit waits for the disk: on a shared disk that alone varies); on a file that cannot be written, every order moves and
// pages as on one that can, and a Sort waits for nobody.
#include <benchmark/benchmark.h>

#include "LargeOffice.h"
#include "SecondWorkstation.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/records/RecordSource.h"
#include "office/OfficeKinds.h"
#include "office/lists/RecordSearch.h"
#include "office/lists/RecordsList.h"
#include "office/lists/SortCatalogue.h"
#include "shell/ShellTables.h"

using namespace orvalis;

namespace {

using bench::office;
using bench::moveToRow;
using office::lists::SortField;
using Clock = std::chrono::steady_clock;

std::string databasePath() { return office().db->path(); }

// Each iteration timed by hand, its worst kept as a counter.
struct Worst {
  double ms = 0;
  void add(benchmark::State& state, Clock::time_point start) {
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ms = std::max(ms, took);
    state.SetIterationTime(took / 1000.0);
  }
  void report(benchmark::State& state) const { state.counters["worst_ms"] = ms; }
};

std::unique_ptr<bench::SecondWorkstation>& colleague() {
  static std::unique_ptr<bench::SecondWorkstation> c;
  return c;
}

// The other workstation books payments while the benchmark runs.
void bookingMeanwhile(const benchmark::State&) {
  if (!colleague()) colleague() = std::make_unique<bench::SecondWorkstation>(databasePath(), "payments", 100);
}

// The other workstation books for a while as this one reads nothing: its
// saves' times on this disk alone, to set those made beside the reader by.
void savesAlone(benchmark::State& state) {
  for (auto _ : state) {
    if (colleague()) std::printf("The other workstation's payments: %s\n", colleague()->stop().c_str());
    colleague() = std::make_unique<bench::SecondWorkstation>(databasePath(), "payments", 100);
    std::this_thread::sleep_for(std::chrono::seconds(20));
    std::printf("The other workstation's payments while this one reads nothing: %s\n", colleague()->stop().c_str());
    colleague().reset();
  }
}

void setAidListOrder(const std::string& text) { shellTables().sortOrderTexts.listAidModel = text; }

// The page after the last one read, scrolling down the hearing-aid list.
void aidListNextPage(benchmark::State& state, std::string order) {
  setAidListOrder(order);
  office::lists::RecordsList list;
  list.fill(office().db, 1, 1, nullptr);
  constexpr int page = office::lists::ListSource::kPageSize;
  int row = 0;
  benchmark::DoNotOptimize(list.cellText(row, 0));
  Worst worst;
  for (auto _ : state) {
    row += page;
    if (row >= list.rowCount()) row = 0;
    const auto start = Clock::now();
    for (int r = row; r < row + 30 && r < list.rowCount(); ++r) benchmark::DoNotOptimize(list.cellText(r, 0));
    worst.add(state, start);
  }
  worst.report(state);
}

// The list opened in the order: counted and its first screen read. With
// `sortAnew`, after a maker was changed: the order has to be sorted anew.
void aidListOpen(benchmark::State& state, std::string order, bool sortAnew) {
  setAidListOrder(order);
  Worst worst;
  int n = 0;
  for (auto _ : state) {
    if (sortAnew) {
      state.PauseTiming();
      office().db->execute("UPDATE Manufacturer SET ManComment = ? WHERE ManCode = 1", {jet::Value(++n)});
      state.ResumeTiming();
    }
    const auto start = Clock::now();
    office::lists::RecordsList list;
    list.fill(office().db, 1, 1, nullptr);
    for (int r = 0; r < 30 && r < list.rowCount(); ++r) benchmark::DoNotOptimize(list.cellText(r, 0));
    worst.add(state, start);
  }
  worst.report(state);
}

// The list opened in the order for the first time on a connection (a
// program just started): every aid read and sorted.
void aidListFirstChoice(benchmark::State& state, std::string order) {
  setAidListOrder(order);
  Worst worst;
  for (auto _ : state) {
    auto fresh = jet::Connection::openFile(databasePath());
    const auto start = Clock::now();
    office::lists::RecordsList list;
    list.fill(fresh, 1, 1, nullptr);
    for (int r = 0; r < 30 && r < list.rowCount(); ++r) benchmark::DoNotOptimize(list.cellText(r, 0));
    worst.add(state, start);
  }
  worst.report(state);
}

// Letters typed into the maker's box of the hearing-aid search, which lists
// in the maker's order; each letter with its first screen.
void searchLetters(benchmark::State& state) {
  office::lists::RecordSearch search;
  search.setUp(office().db, 2, 1);
  const std::vector<std::string> typed = {"S", "So", "Son", "So", "S", ""};
  std::size_t at = 0;
  Worst worst;
  for (auto _ : state) {
    const auto start = Clock::now();
    search.boxChanged(0, typed[at]);
    for (int r = 0; r < 20 && r < search.rowCount(); ++r) benchmark::DoNotOptimize(search.row(r));
    worst.add(state, start);
    at = (at + 1) % typed.size();
  }
  worst.report(state);
}

// ---- a file that cannot be written ------------------------------------------

std::unique_ptr<bench::SecondWorkstation>& lockHolder() {
  static std::unique_ptr<bench::SecondWorkstation> holder;
  return holder;
}
std::shared_ptr<jet::Connection>& readOnly() {
  static std::shared_ptr<jet::Connection> c;
  return c;
}
void stopBooking() {
  if (!colleague()) return;
  std::printf("The other workstation's payments: %s\n", colleague()->stop().c_str());
  colleague().reset();
}

// The connection a case reads through: the office's own while another
// program holds the lock, or one opened read-only.
std::shared_ptr<jet::Connection> connectionFor(bool locked) {
  stopBooking();
  if (locked) {
    if (!lockHolder()) lockHolder() = std::make_unique<bench::SecondWorkstation>(databasePath(), "hold", 0);
    return office().db;
  }
  lockHolder().reset();
  if (!readOnly()) readOnly() = jet::Connection::openFile(databasePath(), jet::OpenMode::ReadOnly);
  return readOnly();
}

// The Office Manager's client source set to the order and refreshed, as
// its Sort does: the first time in an order, and again.
void officeSort(benchmark::State& state, bool locked, std::string order) {
  auto db = connectionFor(locked);
  Worst worst;
  for (auto _ : state) {
    const auto start = Clock::now();
    db::RecordSource source(db, office::recordSourceDefinition(office::kClient));
    source.setSortOrder(order);
    source.refresh();
    worst.add(state, start);
  }
  worst.report(state);
}

void officeMoveNext(benchmark::State& state, bool locked, std::string order) {
  auto db = connectionFor(locked);
  db::RecordSource source(db, office::recordSourceDefinition(office::kClient));
  source.setSortOrder(order);
  source.refresh();
  moveToRow(source, source.count() / 2);
  Worst worst;
  for (auto _ : state) {
    const auto start = Clock::now();
    source.moveNext();
    worst.add(state, start);
  }
  worst.report(state);
}

// The client list: the page after one held in the middle (0), a jump to
// the middle with no page near it held (1).
void listPage(benchmark::State& state, bool locked, std::string order, int which) {
  auto db = connectionFor(locked);
  shellTables().sortOrderTexts.listClient = order;
  office::lists::RecordsList list;
  list.fill(db, 0, 1, nullptr);
  constexpr int page = office::lists::ListSource::kPageSize;
  const int middle = list.rowCount() / 2 / page * page;
  Worst worst;
  for (auto _ : state) {
    state.PauseTiming();
    list.source().refresh();
    if (which == 0) benchmark::DoNotOptimize(list.cellText(middle - 1, 0));
    state.ResumeTiming();
    const auto start = Clock::now();
    benchmark::DoNotOptimize(list.cellText(middle, 0));
    worst.add(state, start);
  }
  worst.report(state);
}

std::string join(const std::vector<SortField>& fields, const std::vector<int>& picks, bool descending) {
  std::string text = " ";
  for (std::size_t i = 0; i < picks.size(); ++i)
    text += (i ? ", " : "") + fields[static_cast<std::size_t>(picks[i])].column + (descending ? " DESC" : "");
  return text + " ";
}

struct Order {
  std::string name;
  std::string text;
};
// Each field alone both ways, seven fields both ways, a field named twice.
std::vector<Order> clientOrders(const std::vector<SortField>& fields) {
  std::vector<Order> out;
  std::vector<std::vector<int>> picks;
  for (int i = 0; i < static_cast<int>(fields.size()); ++i) picks.push_back({i});
  picks.push_back({8, 1, 0, 4, 3, 6, 2});
  picks.push_back({3, 1, 3});
  for (const auto& p : picks)
    for (bool descending : {false, true}) {
      std::string name;
      for (int f : p) name += (name.empty() ? "" : "+") + fields[static_cast<std::size_t>(f)].caption;
      out.push_back({name + (descending ? " DESC" : ""), join(fields, p, descending)});
    }
  return out;
}

void registerAll() {
  benchmark::RegisterBenchmark("TwoWorkstations/SavesAlone", savesAlone)->Iterations(1)->Unit(benchmark::kMillisecond);
  const auto& aidFields = office::lists::listSortFields(1);
  // Model (its index), then the orders across the aid tables: maker,
  // serial, ear, warranty and purchase dates.
  for (int f : {0, 5, 6, 7, 8, 9}) {
    const std::string text = join(aidFields, {f}, false);
    const std::string name = aidFields[static_cast<std::size_t>(f)].caption;
    benchmark::RegisterBenchmark(("TwoWorkstations/AidList/NextPage/" + name).c_str(), aidListNextPage, text)
        ->Setup(bookingMeanwhile)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::RegisterBenchmark(("TwoWorkstations/AidList/Open/" + name).c_str(), aidListOpen, text, false)
        ->Setup(bookingMeanwhile)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::RegisterBenchmark(("TwoWorkstations/AidList/SortAnew/" + name).c_str(), aidListOpen, text, true)
        ->Setup(bookingMeanwhile)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(("TwoWorkstations/AidList/FirstChoice/" + name).c_str(), aidListFirstChoice, text)
        ->Setup(bookingMeanwhile)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  }
  benchmark::RegisterBenchmark("TwoWorkstations/AidSearch/MakerLetters", searchLetters)
      ->Setup(bookingMeanwhile)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);

  for (bool locked : {false, true}) {
    const std::string how = locked ? "Locked/" : "ReadOnly/";
    for (const Order& o : clientOrders(office::lists::officeSortFields(1))) {
      benchmark::RegisterBenchmark((how + "Office/SortFirstTime/" + o.name).c_str(), officeSort, locked, o.text)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
      benchmark::RegisterBenchmark((how + "Office/SortAgain/" + o.name).c_str(), officeSort, locked, o.text)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(3);
      benchmark::RegisterBenchmark((how + "Office/MoveNext/" + o.name).c_str(), officeMoveNext, locked, o.text)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
    for (const Order& o : clientOrders(office::lists::listSortFields(0))) {
      benchmark::RegisterBenchmark((how + "List/NextPage/" + o.name).c_str(), listPage, locked, o.text, 0)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((how + "List/JumpToMiddle/" + o.name).c_str(), listPage, locked, o.text, 1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--second-workstation") return bench::runSecondWorkstation(argc, argv);
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  stopBooking();
  lockHolder().reset();
  readOnly().reset();
  benchmark::Shutdown();
  return 0;
}
