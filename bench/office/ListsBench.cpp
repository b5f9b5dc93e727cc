// The office lists and search on an office of 100,000 clients with aids:
// the client list from command to its first screen, scrolling to the end
// and back (only pages held), a one-letter prefix search and an all-empty
// search to their first screens, and Apply and Sort, each well under 100 ms,
// since every list counts its rows and reads only the pages in view.
#include <benchmark/benchmark.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <stdlib.h>

#include <filesystem>

#include "db/OfficeDatabaseFile.h"
#include "jet/ConnectionRegistry.h"
#include "jet/Transaction.h"
#include "office/OfficeManager.h"
#include "office/lists/CriteriaBuilder.h"
#include "office/lists/RecordSearch.h"
#include "office/lists/RecordsList.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"

namespace fs = std::filesystem;
using namespace orvalis;

namespace {

// Answers the boxes nobody would see here.
struct Silent : MessageBoxResponder {
  BoxAnswer respond(const MessageBoxRequest& request) override { return defaultAnswer(request.style); }
};

struct LargeOffice {
  fs::path folder;
  std::shared_ptr<jet::Connection> db;
  Silent silent;
  MessageBoxResponderOverride quiet{&silent};

  LargeOffice() {
    std::string pattern = (fs::temp_directory_path() / "orvalis-bench-lists-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    ::setenv("ORVALIS_HOME", folder.c_str(), 1);
    std::string error;
    db::layOutOfficeDatabase(folder, error);
    shellState().currentDatabasePath = (folder / db::kDefaultDatabaseName).string();
    db = jet::ConnectionRegistry::shared(shellState().currentDatabasePath);
    jet::Transaction t(*db);
    SQLite::Database& raw = db->database();
    // 200 models; every tenth client has an aid and a charge.
    for (int m = 1; m <= 200; ++m) raw.exec("INSERT INTO HearingAid (AidModel) VALUES ('M" + std::to_string(m) + "')");
    SQLite::Statement client(raw, "INSERT INTO Client (CliName, CliLastName, CliNo) VALUES (?, ?, ?)");
    SQLite::Statement aid(raw, "INSERT INTO CliAid (CliCode, AidCode, AidSerialNo, AidEar) VALUES (?, ?, ?, 'L')");
    SQLite::Statement charge(raw, "INSERT INTO Services (CliCode, SerCharge) VALUES (?, 1000000)");
    for (int i = 1; i <= 100000; ++i) {
      client.bind(1, "Name" + std::to_string(i));
      client.bind(2, "Last" + std::to_string((i * 7919) % 100003));
      client.bind(3, std::to_string(i));
      client.exec();
      client.reset();
      if (i % 10 == 0) {
        aid.bind(1, i);
        aid.bind(2, (i / 10) % 200 + 1);
        aid.bind(3, "S" + std::to_string(i));
        aid.exec();
        aid.reset();
        charge.bind(1, i);
        charge.exec();
        charge.reset();
      }
    }
    t.commit();
  }
  ~LargeOffice() {
    db.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

LargeOffice& office() {
  static LargeOffice instance;
  return instance;
}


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
