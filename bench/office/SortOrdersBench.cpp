// The office in every order the sort editor offers, on the realistic office
// of 100,000 clients: each field alone, forwards and backwards, the default
// order, and seven-field orders. For the Office Manager: its first client
// with the order stored in the settings (under 100 ms), Move Next and Move
// Previous from the middle (under 20 ms). For the records list: its opening
// with the order stored (count and first screen, under 100 ms), the page
// after one held, a jump to the middle and the last page (each under 30 ms).
// The same for the hearing-aid list (about 99,000 rows) in the orders its
// sort editor offers, and for the Office Manager's smaller kinds. An order
// new to the file costs a one-time preparation, timed apart.
//
// Also the client saves (with a social-security number, new and changed)
// and each letter typed into the record search, in each box.
#include <benchmark/benchmark.h>

#include "LargeOffice.h"

#include <cstdio>
#include <string>
#include <vector>

#include "jet/SchemaCatalogue.h"
#include "office/OfficeKinds.h"
#include "office/OfficeManager.h"
#include "office/lists/RecordSearch.h"
#include "office/lists/RecordsList.h"
#include "office/lists/SortCatalogue.h"
#include "shell/ShellTables.h"

using namespace orvalis;

namespace {

using bench::office;
using bench::moveToRow;
using office::lists::SortField;

struct Order {
  std::string name;
  std::string text;  // as the settings keep it
};

std::string join(const std::vector<SortField>& fields, const std::vector<int>& picks, bool descending) {
  std::string text = " ";
  for (std::size_t i = 0; i < picks.size(); ++i) {
    if (i) text += ", ";
    text += fields[static_cast<std::size_t>(picks[i])].column + (descending ? " DESC" : "");
  }
  return text + " ";
}

// Each field alone both ways, then orders of several fields (seven, and one
// naming a field twice, as the editor allows).
std::vector<Order> ordersOf(const std::vector<SortField>& fields, const std::vector<std::vector<int>>& longer) {
  std::vector<Order> out;
  for (std::size_t i = 0; i < fields.size(); ++i)
    for (bool descending : {false, true})
      out.push_back({fields[i].caption + (descending ? " DESC" : ""), join(fields, {static_cast<int>(i)}, descending)});
  for (const auto& picks : longer)
    for (bool descending : {false, true}) {
      std::string name;
      for (int p : picks) name += (name.empty() ? "" : "+") + fields[static_cast<std::size_t>(p)].caption;
      out.push_back({name + (descending ? " DESC" : ""), join(fields, picks, descending)});
    }
  return out;
}

std::vector<Order> clientOrders(const std::vector<SortField>& fields) {
  // Zip Code, Last Name, First Name, D.O.B., Gender, City, Social Security #;
  // and Gender, Last Name, Gender.
  auto orders = ordersOf(fields, {{8, 1, 0, 4, 3, 6, 2}, {3, 1, 3}});
  orders.insert(orders.begin(), Order{"default", " cliLastName, cliName "});
  return orders;
}

// ---- the Office Manager -----------------------------------------------------

void setOfficeOrder(int kind, const std::string& text) {
  SortOrderTexts& s = shellTables().sortOrderTexts;
  std::string* texts[] = {&s.officeClient, &s.officeAidModel, &s.officeManufacturer, &s.officeInstrument,
                          &s.officePersonnel};
  *texts[kind] = text;
}

// The Office Manager opened with the order stored, down to its first client
// with aids and balance.
void officeFirstRecord(benchmark::State& state, int kind, std::string text) {
  auto& o = office();
  setOfficeOrder(kind, text);
  {
    office::OfficeManager prepare(o.db);  // an order new to the file is prepared once
    prepare.load();
  }
  for (auto _ : state) {
    office::OfficeManager manager(o.db);
    manager.load();
    benchmark::DoNotOptimize(manager.controls().text("cliAccount"));
  }
}

// Move Next or Move Previous on the shown tab, from the middle of the order.
void officeMove(benchmark::State& state, int kind, std::string text, bool next) {
  auto& o = office();
  setOfficeOrder(kind, text);
  office::OfficeManager manager(o.db);
  manager.load();
  manager.setTab(kind);
  db::RecordSource& source = manager.source(kind);
  const int middle = source.count() / 2;
  moveToRow(source, middle);
  int moved = 0;
  for (auto _ : state) {
    if (next)
      manager.Office_moveNext();
    else
      manager.Office_movePrevious();
    if (++moved == middle - 1) {  // a small table: back to the middle, untimed
      state.PauseTiming();
      moveToRow(source, middle);
      moved = 0;
      state.ResumeTiming();
    }
  }
}

// The one-time preparation of an order new to the file: its index made
// (the order chosen with Sort or Save Settings, or read from the settings
// on a file that has not had it).
void makeOrderIndex(benchmark::State& state, std::string text) {
  auto& o = office();
  for (auto _ : state) {
    state.PauseTiming();
    for (const jet::Row& r : o.db->query("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE "
                                         "'Client\\_Order\\_%' ESCAPE '\\'"))
      o.db->execute("DROP INDEX " + jet::quoteName(r.at(0).asText()));
    db::RecordSource source(o.db, office::recordSourceDefinition(office::kClient));
    state.ResumeTiming();
    source.setSortOrder(text);
  }
}

// ---- the records list -------------------------------------------------------

void setListOrder(int kind, const std::string& text) {
  SortOrderTexts& s = shellTables().sortOrderTexts;
  std::string* texts[] = {&s.listClient, &s.listAidModel, &s.listManufacturer, &s.listInstrument, &s.listPersonnel};
  *texts[kind] = text;
}

void firstScreen(office::lists::RecordsList& list) {
  for (int r = 0; r < 30 && r < list.rowCount(); ++r) benchmark::DoNotOptimize(list.cellText(r, 0));
}

void listOpen(benchmark::State& state, int kind, std::string text) {
  auto& o = office();
  setListOrder(kind, text);
  {
    office::lists::RecordsList prepare;
    prepare.fill(o.db, kind, 1, nullptr);
  }
  for (auto _ : state) {
    office::lists::RecordsList list;
    list.fill(o.db, kind, 1, nullptr);
    firstScreen(list);
  }
}

// An order no index holds is read from a sorted copy of the list's rows,
// made again after a change that can touch them: the list opened right after
// an aid's row is written again pays that sort once; after a client's row is
// written it does not.
void touchAnAid() { office().db->execute("UPDATE CliAid SET HAComment = HAComment WHERE CliAidCode = 1"); }
void touchAClient() { office().db->execute("UPDATE Client SET CliComment = CliComment WHERE CliCode = 1"); }

void listOpenAfterAChange(benchmark::State& state, int kind, std::string text, bool aid) {
  auto& o = office();
  setListOrder(kind, text);
  for (auto _ : state) {
    state.PauseTiming();
    aid ? touchAnAid() : touchAClient();
    state.ResumeTiming();
    office::lists::RecordsList list;
    list.fill(o.db, kind, 1, nullptr);
    firstScreen(list);
  }
}

// One page read where the grid asks for it: 0 the page after one held in
// the middle (scrolling), 1 a jump to the middle with no page near it held,
// 2 the last page.
void listPage(benchmark::State& state, int kind, std::string text, int which) {
  auto& o = office();
  setListOrder(kind, text);
  office::lists::RecordsList list;
  list.fill(o.db, kind, 1, nullptr);
  constexpr int page = office::lists::ListSource::kPageSize;
  const int middle = list.rowCount() / 2 / page * page;
  for (auto _ : state) {
    state.PauseTiming();
    list.source().refresh();
    if (which == 0) benchmark::DoNotOptimize(list.cellText(middle - 1, 0));
    state.ResumeTiming();
    benchmark::DoNotOptimize(list.cellText(which == 2 ? list.rowCount() - 1 : middle, 0));
  }
}

// Registered from main: the field catalogues are not there yet while
// statics are being made.
void registerOrders() {
  // The client kind: the Office Manager and the client list.
  const auto officeClients = clientOrders(office::lists::officeSortFields(1));
  for (const Order& o : officeClients) {
    benchmark::RegisterBenchmark(("Office/Client/FirstClient/" + o.name).c_str(), officeFirstRecord, 0, o.text)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Office/Client/MoveNext/" + o.name).c_str(), officeMove, 0, o.text, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Office/Client/MovePrevious/" + o.name).c_str(), officeMove, 0, o.text, false)
        ->Unit(benchmark::kMillisecond);
  }
  for (const Order& o : {officeClients[17], officeClients[1], officeClients[27]})
    benchmark::RegisterBenchmark(("Office/Client/MakeOrderIndex/" + o.name).c_str(), makeOrderIndex, o.text)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  const auto listClients = clientOrders(office::lists::listSortFields(0));
  for (const Order& o : listClients) {
    benchmark::RegisterBenchmark(("List/Client/Open/" + o.name).c_str(), listOpen, 0, o.text)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("List/Client/NextPage/" + o.name).c_str(), listPage, 0, o.text, 0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("List/Client/JumpToMiddle/" + o.name).c_str(), listPage, 0, o.text, 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("List/Client/LastPage/" + o.name).c_str(), listPage, 0, o.text, 2)
        ->Unit(benchmark::kMillisecond);
  }
  // The hearing-aid list: models with their individual aids.
  auto aidOrders = ordersOf(office::lists::listSortFields(1), {{5, 0, 6}, {6, 7, 4, 0, 1, 2, 9}});
  aidOrders.insert(aidOrders.begin(), Order{"default", " aidModel "});
  for (const Order& o : aidOrders) {
    benchmark::RegisterBenchmark(("List/Aid/Open/" + o.name).c_str(), listOpen, 1, o.text)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("List/Aid/NextPage/" + o.name).c_str(), listPage, 1, o.text, 0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("List/Aid/JumpToMiddle/" + o.name).c_str(), listPage, 1, o.text, 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("List/Aid/LastPage/" + o.name).c_str(), listPage, 1, o.text, 2)
        ->Unit(benchmark::kMillisecond);
  }
  for (const std::size_t at : {std::size_t{11}, std::size_t{14}, std::size_t{21}, std::size_t{23}})
    benchmark::RegisterBenchmark(("List/Aid/OpenAfterAChange/" + aidOrders[at].name).c_str(), listOpenAfterAChange, 1,
                                 aidOrders[at].text, true)
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("List/Aid/OpenAfterAClientChange/" + aidOrders[11].name).c_str(), listOpenAfterAChange,
                               1, aidOrders[11].text, false)
      ->Unit(benchmark::kMillisecond);
  // The Office Manager's other kinds: each field both ways, Move Next.
  const char* kinds[] = {nullptr, "Model", "Manufacturer", "Instrument", "Personnel"};
  for (int kind = 1; kind <= 4; ++kind)
    for (const Order& o : ordersOf(office::lists::officeSortFields(kind + 1), {}))
      benchmark::RegisterBenchmark((std::string("Office/") + kinds[kind] + "/MoveNext/" + o.name).c_str(), officeMove,
                                   kind, o.text, true)
          ->Unit(benchmark::kMillisecond);
}

// ---- saves ------------------------------------------------------------------

office::OfficeManager& loadedManager() {
  static office::OfficeManager manager(office().db);
  static const bool loaded = [] {
    setOfficeOrder(0, " cliLastName, cliName ");
    return manager.load();
  }();
  (void)loaded;
  return manager;
}

// A new client with a social-security number and a client number: each
// duplicate question's look-up runs and finds nothing.
void BM_SaveNewClientWithSocSec(benchmark::State& state) {
  auto& m = loadedManager();
  m.setTab(office::kClient);
  int n = 0;
  for (auto _ : state) {
    ++n;
    m.Office_new();
    m.controls().setText("CName", "José");
    m.controls().setText("LastName", "Smith");
    char socSec[16];
    char number[16];
    std::snprintf(socSec, sizeof socSec, "9%02d-%02d-%04d", n % 100, n / 100 % 100, n / 10000 % 10000);
    std::snprintf(number, sizeof number, "B%d", n);
    m.controls().setText("SSec(0)", socSec);
    m.controls().setText("CliNo", number);
    m.Office_save();
  }
}
BENCHMARK(BM_SaveNewClientWithSocSec)->Unit(benchmark::kMillisecond);

// A change to a client who has a social-security number.
void BM_SaveChangedClientWithSocSec(benchmark::State& state) {
  auto& m = loadedManager();
  m.setTab(office::kClient);
  const auto key = office().db->scalar("SELECT CliCode FROM Client WHERE CliDel = 0 AND CliSocSec LIKE '1%' "
                                       "AND CliNo IS NOT NULL AND CliName IS NOT NULL ORDER BY CliCode LIMIT 1 OFFSET 500");
  m.showRecord(office::kClient, key.asInteger());
  int n = 0;
  for (auto _ : state) {
    m.controls().setText("Text8", "City" + std::to_string(++n % 1000));
    m.Office_save();
  }
}
BENCHMARK(BM_SaveChangedClientWithSocSec)->Unit(benchmark::kMillisecond);

// ---- the record search ------------------------------------------------------

// One letter typed into a box of the client (1) or hearing-aid (2) search:
// the prefix search and its first screen.
void searchTyping(benchmark::State& state, int kind, int box, std::string text) {
  office::lists::RecordSearch search;
  search.setUp(office().db, kind, 1);
  for (auto _ : state) {
    search.boxChanged(box, text);
    for (int r = 0; r < 20 && r < search.rowCount(); ++r) benchmark::DoNotOptimize(search.row(r));
  }
  state.counters["found"] = search.rowCount();
}

// The first letter typed after a change to the file: the hearing-aid
// search sorts its rows into a fresh copy once.
void searchTypingAfterAChange(benchmark::State& state, int kind, int box, std::string text, bool aid) {
  office::lists::RecordSearch search;
  search.setUp(office().db, kind, 1);
  for (auto _ : state) {
    state.PauseTiming();
    aid ? touchAnAid() : touchAClient();
    state.ResumeTiming();
    search.boxChanged(box, text);
    for (int r = 0; r < 20 && r < search.rowCount(); ++r) benchmark::DoNotOptimize(search.row(r));
  }
}

void registerSearches() {
  const std::vector<std::pair<int, std::vector<std::string>>> typed = {
      {0, {"M", "Ma", "Mar", "Mary"}},       {0, {"J", "Jo", "Jos", "José"}},
      {1, {"S", "Sm", "Smi", "Smith"}},      {1, {"Ø", "Øs", "Øst"}},
      {1, {"z", "zú"}},                      {2, {"1", "10", "105", "1050"}},
      {3, {"6", "62", "627", "62712"}}};
  for (const auto& [box, letters] : typed)
    for (const std::string& text : letters)
      benchmark::RegisterBenchmark(("Search/Client/Box" + std::to_string(box) + "/" + text).c_str(), searchTyping, 1,
                                   box, text)
          ->Unit(benchmark::kMillisecond);
  // Manufacturer, model, aid type, serial number.
  const std::vector<std::pair<int, std::vector<std::string>>> aidTyped = {
      {0, {"S", "So", "Son"}}, {1, {"A", "Au", "Aur"}}, {2, {"B", "BT"}}, {3, {"S", "SN", "SN1", "SN12"}}};
  for (const auto& [box, letters] : aidTyped)
    for (const std::string& text : letters)
      benchmark::RegisterBenchmark(("Search/Aid/Box" + std::to_string(box) + "/" + text).c_str(), searchTyping, 2, box,
                                   text)
          ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Search/Aid/AfterAChange/Box0/S", searchTypingAfterAChange, 2, 0, "S", true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Search/Aid/AfterAClientChange/Box0/S", searchTypingAfterAChange, 2, 0, "S", false)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  registerOrders();
  registerSearches();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
