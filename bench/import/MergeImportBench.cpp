// Merging a large office database (2 000 clients, 4 000 aids, 10 000 tests
// with 80-point curves) into an empty one should take at most five times as
// long as one plain INSERT ... SELECT copy of the same rows, measured in the
// same run; the counters report both times and their ratio.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <filesystem>

#include "db/OfficeDatabaseFile.h"
#include "import/merge/MergeRun.h"
#include "import/merge/MergeState.h"
#include "jet/Connection.h"
#include "jet/Transaction.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"

namespace fs = std::filesystem;
using namespace orvalis;

namespace {

struct QuietBoxes : MessageBoxResponder {
  BoxAnswer respond(const MessageBoxRequest&) override { return BoxAnswer::OK; }
};

void fillSource(const std::string& path) {
  db::createTemplateDatabase(path);
  auto source = jet::Connection::openFile(path);
  jet::Transaction t(*source);
  SQLite::Database& raw = source->database();
  SQLite::Statement client(raw, "INSERT INTO Client (CliName, CliLastName, CliNo) VALUES (?, ?, ?)");
  SQLite::Statement model(raw, "INSERT INTO HearingAid (AidModel) VALUES (?)");
  SQLite::Statement aid(raw, "INSERT INTO CliAid (CliCode, AidCode, AidSerialNo) VALUES (?, ?, ?)");
  SQLite::Statement test(raw, "INSERT INTO Test (CliCode, CliAidCode, TstTypeNo, TstDate) VALUES (?, ?, 3, '2009-05-01')");
  SQLite::Statement curve(raw, "INSERT INTO CurveParam (TstCode, CurType) VALUES (?, 82)");
  SQLite::Statement point(raw, "INSERT INTO CurveData (CurCode, CurDatXVal, CurDatYVal) VALUES (?, ?, ?)");
  auto run = [](SQLite::Statement& s) {
    s.exec();
    s.reset();
    s.clearBindings();
  };
  for (int i = 1; i <= 2000; ++i) {
    client.bind(1, "First" + std::to_string(i));
    client.bind(2, "Last" + std::to_string(i));
    client.bind(3, std::to_string(i));
    run(client);
  }
  for (int m = 1; m <= 40; ++m) {
    model.bind(1, "Model" + std::to_string(m));
    run(model);
  }
  for (int a = 1; a <= 4000; ++a) {
    aid.bind(1, (a - 1) % 2000 + 1);
    aid.bind(2, (a - 1) % 40 + 1);
    aid.bind(3, "S" + std::to_string(a));
    run(aid);
  }
  for (int k = 1; k <= 10000; ++k) {
    const int a = (k - 1) % 4000 + 1;
    test.bind(1, (a - 1) % 2000 + 1);
    test.bind(2, a);
    run(test);
    curve.bind(1, k);
    run(curve);
    for (int p = 1; p <= 80; ++p) {
      point.bind(1, k);
      point.bind(2, p * 100);
      point.bind(3, 60.0 + p % 20);
      run(point);
    }
  }
  t.commit();
}

// The same rows copied table by table in one transaction, keys and all:
// what the merge is measured against.
double plainCopySeconds(const std::string& sourcePath, const std::string& target) {
  db::createTemplateDatabase(target);
  auto copy = jet::Connection::openFile(target);
  copy->execute("ATTACH DATABASE ? AS source", {jet::Value(sourcePath)});
  const auto start = std::chrono::steady_clock::now();
  {
    jet::Transaction t(*copy);
    for (const char* table : {"Client", "HearingAid", "CliAid", "Test", "CurveParam", "CurveData"})
      copy->execute(std::string("INSERT INTO main.") + table + " SELECT * FROM source." + table);
    t.commit();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  copy->execute("DETACH DATABASE source");
  return seconds;
}

void BM_MergeLargeDatabase(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "orvalis-bench-XXXXXX").string();
  const fs::path home = ::mkdtemp(pattern.data());
  ::setenv("ORVALIS_HOME", home.c_str(), 1);
  const std::string sourcePath = (home / "Source.mdb").string();
  fillSource(sourcePath);
  QuietBoxes boxes;
  MessageBoxResponderOverride quiet(&boxes);
  const double plain = plainCopySeconds(sourcePath, (home / "PlainCopy.mdb").string());
  int run = 0;
  double merged = 0;
  for (auto _ : state) {
    const std::string office = (home / ("Office" + std::to_string(run++) + ".mdb")).string();
    db::createTemplateDatabase(office);
    shellState().currentDatabasePath = office;
    const auto start = std::chrono::steady_clock::now();
    import::merge::ImpOrvalis_DB(sourcePath);
    merged = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["aid tests"] = import::merge::mergeImport().counters[import::merge::kAidTests];
  state.counters["plain copy s"] = plain;
  state.counters["merge s"] = merged;
  state.counters["merge/plain"] = plain > 0 ? merged / plain : 0;
  fs::remove_all(home);
}
BENCHMARK(BM_MergeLargeDatabase)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
