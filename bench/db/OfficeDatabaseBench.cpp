// Opening and upgrading an up-to-date office database of a busy office
// (50,000 clients, 500,000 curve points) should cost milliseconds, not a scan
// of the data; making a new database and the backup copy are measured too.
#include <benchmark/benchmark.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <stdlib.h>

#include <filesystem>

#include "db/DatabaseState.h"
#include "db/OfficeDatabaseFile.h"
#include "db/UpgradeSteps.h"
#include "jet/ConnectionRegistry.h"
#include "jet/Transaction.h"
#include "shell/ShellState.h"

namespace fs = std::filesystem;
using namespace orvalis;

namespace {

struct BusyOffice {
  fs::path folder;
  std::string database;

  // Lays out a new office and fills it with 50,000 clients; each even-numbered one gets a test
  // with one curve of 20 points, which makes 25,000 curves and 500,000 points.
  BusyOffice() {
    std::string pattern = (fs::temp_directory_path() / "orvalis-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    ::setenv("ORVALIS_HOME", folder.c_str(), 1);
    fs::create_directories(folder / "BackUps");

    std::string error;
    db::layOutOfficeDatabase(folder, error);
    shellState().templateDatabasePath = (folder / "Templates" / db::kTemplateDatabaseName).string();
    database = (folder / db::kDefaultDatabaseName).string();
    // The shell's paths must be set before the benchmarks run, as SaveToBackUpDatabase() is given
    // none.
    shellState().currentDatabasePath = database;

    auto connection = jet::ConnectionRegistry::shared(database);
    jet::Transaction t(*connection);
    // The statements use the connection that holds the transaction, so their rows belong to it.
    // Each is prepared once and reused for some 600,000 inserts in all.
    SQLite::Database& raw = connection->database();
    SQLite::Statement client(raw, "INSERT INTO Client (CliName, CliLastName, CliNo, CliBirthDate) VALUES (?, ?, ?, ?)");
    SQLite::Statement test(raw, "INSERT INTO Test (CliCode, TstTypeNo, TstDate) VALUES (?, 3, '2009-05-01')");
    SQLite::Statement curve(raw, "INSERT INTO CurveParam (TstCode, CurType) VALUES (?, 78)");
    SQLite::Statement point(raw, "INSERT INTO CurveData (CurCode, CurDatXVal, CurDatYVal) VALUES (?, ?, ?)");
    for (int i = 1; i <= 50000; ++i) {
      client.bind(1, "Name" + std::to_string(i));
      // Only 977 different last names occur, so they repeat: client 978 is Last1 again.
      client.bind(2, "Last" + std::to_string(i % 977));
      client.bind(3, std::to_string(i));
      client.bind(4, "1950-01-01");
      client.exec();
      // A statement that has run must be reset before it can take new values.
      client.reset();
      if (i % 2 == 0) {
        // Uses the loop number as CliCode, counting on a new table to number its clients from 1 in
        // insertion order.
        test.bind(1, i);
        test.exec();
        test.reset();
        // Still the key of the test just inserted; it has to be read before the curve's own insert
        // replaces it.
        curve.bind(1, raw.getLastInsertRowid());
        curve.exec();
        curve.reset();
        // Kept in a variable because every point inserted below changes the last row id.
        const auto curCode = raw.getLastInsertRowid();
        for (int p = 0; p < 20; ++p) {
          point.bind(1, curCode);
          point.bind(2, 200 + 100 * p);
          point.bind(3, 60.5 + p);
          point.exec();
          point.reset();
        }
      }
    }
    t.commit();
  }
  ~BusyOffice() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

// The first caller pays for the filling, so each benchmark calls this before its timed loop.
BusyOffice& office() {
  static BusyOffice instance;
  return instance;
}

void BM_OpenAndUpgradeUpToDate(benchmark::State& state) {
  const std::string path = office().database;
  for (auto _ : state) {
    auto result = db::upgradeDatabaseAt(path);  // opens the file afresh each time
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_OpenAndUpgradeUpToDate)->Unit(benchmark::kMillisecond);

void BM_CreateDB(benchmark::State& state) {
  office();
  const std::string target = (office().folder / "New.mdb").string();
  for (auto _ : state) {
    db::CreateDB(target);
    // Removing the file is left out of the time, and each pass starts without a target.
    state.PauseTiming();
    fs::remove(target);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateDB)->Unit(benchmark::kMillisecond);

void BM_BackupOfBusyOffice(benchmark::State& state) {
  office();
  for (auto _ : state) benchmark::DoNotOptimize(db::SaveToBackUpDatabase());
}
BENCHMARK(BM_BackupOfBusyOffice)->Unit(benchmark::kMillisecond);

}  // namespace
