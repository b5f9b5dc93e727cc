// The Office Manager on an office of 100,000 clients: opening its record
// sources and showing the first client with aids and balance should take
// well under 100 ms, and Move Last and Move First under 20 ms each, since
// the sources hold only ordered keys and fetch the row in view.
#include <benchmark/benchmark.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <stdlib.h>

#include <filesystem>

#include "db/OfficeDatabaseFile.h"
#include "jet/ConnectionRegistry.h"
#include "jet/Transaction.h"
#include "office/AidLists.h"
#include "office/OfficeManager.h"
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
    std::string pattern = (fs::temp_directory_path() / "orvalis-bench-XXXXXX").string();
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
