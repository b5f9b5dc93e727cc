// Importing a large older-program folder (5 000 clients, 8 000 aids and
// 20 000 curve tests of 64 points each) should take under five seconds, each
// client and each aid still committed whole.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "DbfWriter.h"
#include "db/OfficeDatabaseFile.h"
#include "import/older/ImportRun.h"
#include "import/older/OrvadosImportState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"

namespace fs = std::filesystem;
using namespace orvalis;
using testing::DbfField;
using testing::DbfWriter;

namespace {

// Answers the closing box without showing it.
struct QuietBoxes : MessageBoxResponder {
  BoxAnswer respond(const MessageBoxRequest&) override { return BoxAnswer::OK; }
};

fs::path makeOldFolder(const fs::path& home) {
  const fs::path old = home / "ORVADOS";
  fs::create_directories(old);
  DbfWriter clients({{"CCode", 'C', 12}, {"name", 'C', 40}, {"Addr1", 'C', 40}, {"Addr2", 'C', 40}, {"phone", 'C', 20}});
  for (int i = 0; i < 5000; ++i)
    clients.row({"C" + std::to_string(i), "Last" + std::to_string(i) + ", First", "12 MAIN ST",
                 "BOSTON, MA 02134", "555-0100"});
  clients.write(old / "Client.dbf");
  DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}}).write(old / "Aud.dbf");
  DbfWriter aids({{"model", 'C', 20}, {"Serial", 'C', 20}, {"CCode", 'C', 12}, {"ACode", 'C', 10}});
  for (int i = 0; i < 8000; ++i)
    aids.row({"Model" + std::to_string(i % 50), "S" + std::to_string(i), "C" + std::to_string(i % 5000),
              "A" + std::to_string(i)});
  aids.write(old / "Instrs.dbf");
  DbfWriter tests({{"ACode", 'C', 10}, {"CrvCode", 'C', 10}, {"TestType", 'C', 2}, {"date", 'D', 8}});
  std::vector<DbfField> curveFields = {{"CrvCode", 'C', 10}, {"crvType", 'C', 2}, {"CType", 'N', 4}, {"Flags1", 'C', 8}};
  for (int i = 0; i < 9; ++i) curveFields.push_back({"H" + std::to_string(i), 'N', 4});
  for (int i = 0; i < 64; ++i) curveFields.push_back({"P" + std::to_string(i), 'N', 8, 2});
  DbfWriter curves(curveFields);
  for (int i = 0; i < 20000; ++i) {
    const std::string code = "T" + std::to_string(i);
    tests.row({"A" + std::to_string(i % 8000), code, "10", "20010506"});
    std::vector<std::string> values = {code, "RS", "1", "0", "", "", "", "", "", "", "", "", ""};
    for (int p = 0; p < 64; ++p) values.push_back(std::to_string(60 + p % 30) + ".5");
    curves.row(values);
  }
  tests.write(old / "Test.dbf");
  curves.write(old / "Curvs.dbf");
  return old;
}

void BM_ImportLargeOldFolder(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "orvalis-bench-XXXXXX").string();
  const fs::path home = ::mkdtemp(pattern.data());
  ::setenv("ORVALIS_HOME", home.c_str(), 1);
  const fs::path old = makeOldFolder(home);
  QuietBoxes boxes;
  MessageBoxResponderOverride quiet(&boxes);
  int run = 0;
  for (auto _ : state) {
    const std::string office = (home / ("Office" + std::to_string(run++) + ".mdb")).string();
    db::createTemplateDatabase(office);
    shellState().currentDatabasePath = office;
    import::ImportOrvadosDatabase(old.string() + "/");
  }
  state.counters["aid tests"] = import::orvadosImport().impAidTestCount;
  fs::remove_all(home);
}
BENCHMARK(BM_ImportLargeOldFolder)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
