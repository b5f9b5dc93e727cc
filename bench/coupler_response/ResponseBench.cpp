// What the response window's database work costs: one page of the
// stored-curve chooser (21 aids with 5 tests of 4 curves each) on an office
// database of 5000 aids, to stay under 300 ms; and saving a stored test of
// twelve 80-point curves again, to stay under 200 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "coupler/response/AddCurves.h"
#include "coupler/response/ResponseSaver.h"
#include "coupler/response/ResponseTest.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "jet/Transaction.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"

namespace orvalis {
namespace {

// A temporary office database with 5000 aids; the first 21 carry tests.
struct BenchOffice {
  // Builds 105 tests (21 aids by 5) with 420 curves, each curve a CurveParam row and a HitCurve
  // row joined by CurCode. Parents are inserted first because their returned keys go into the
  // child rows.
  BenchOffice() {
    // The process id keeps two runs at the same time out of each other's folder; a leftover folder
    // under a reused id is cleared before the new one is made.
    folder = std::filesystem::temp_directory_path() / ("orvalis-response-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Office.mdb").string();
    db::createTemplateDatabase(path);
    shellState().currentDatabasePath = path;
    for (std::string& symbol : shellTables().curveSlotSymbols) symbol.clear();
    auto db = db::currentDatabase();
    // One transaction spans all the inserts, so the set-up does not pay for a commit per row.
    jet::Transaction t(*db);
    const std::int64_t maker = db->insert("Manufacturer", {{"ManName", "Acme"}});
    const std::int64_t model = db->insert("HearingAid", {{"ManCode", maker}, {"AidModel", "M1"}});
    const std::int64_t client = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
    for (int a = 0; a < 5000; ++a) {
      const std::int64_t aid = db->insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", std::to_string(a)}});
      // The other 4979 aids stay without tests and only give the tables their size.
      if (a >= 21) continue;
      for (int k = 0; k < 5; ++k) {
        const std::int64_t tst = db->insert("Test", {{"CliCode", client}, {"CliAidCode", aid}, {"TstTypeNo", 3},
                                                     {"TstDate", "2024-01-02"}, {"TstTime", "10:00:00"}});
        // The first aid's first test is the one the resave benchmark loads.
        if (a == 0 && k == 0) storedTest = tst;
        for (int c = 0; c < 4; ++c) {
          const std::int64_t cur = db->insert("CurveParam", {{"TstCode", tst}, {"CurType", 10}, {"CurRef", "a"}});
          db->insert("HitCurve", {{"CurCode", cur}, {"HcSrcType", 2}, {"HcCurveVal", "SPL"}, {"HcSrcAmp", 60}});
        }
      }
    }
    t.commit();
  }
  ~BenchOffice() { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
  std::int64_t storedTest = 0;
};

// Built on the first call and shared by both benchmarks, so either can run alone; the folder goes
// when the program exits normally.
BenchOffice& office() {
  static BenchOffice o;
  return o;
}

// Answers each message box with its style's default, so no benchmark waits for an operator.
class QuietBoxes : public MessageBoxResponder {
 public:
  BoxAnswer respond(const MessageBoxRequest& r) override { return defaultAnswer(r.style); }
};

void BM_ChooserPage(benchmark::State& state) {
  office();
  QuietBoxes quiet;
  MessageBoxResponderOverride guard(&quiet);
  response::AddCurvesChooser chooser;
  for (auto _ : state) {
    // The chooser outlives the pass, so the start is put back to 0 to list the same first page
    // each time.
    chooser.curveListStart = 0;
    response::AddCurves_DoCurveList1(chooser, response::kAidView, 0, 0);
    benchmark::DoNotOptimize(chooser.outCurve.count());
  }
}
BENCHMARK(BM_ChooserPage)->Unit(benchmark::kMillisecond);

void BM_ResaveTwelveCurves(benchmark::State& state) {
  BenchOffice& o = office();
  QuietBoxes quiet;
  MessageBoxResponderOverride guard(&quiet);
  response::ResponseTest& w = response::responseWindow();
  // Loading and filling happen before the loop, so only the save is timed.
  response::loadResponseWindow(w, 3, false, o.storedTest, std::nullopt, std::nullopt);
  for (int slot = 0; slot < response::kSlots; ++slot) {
    w.graph.crLbl1[static_cast<std::size_t>(slot)] = {std::to_string(slot + 1) + ". curve", true, true, 0};
    // Rows 2 to 81 take the 80 values, which run from 50 to 79 and then repeat: row 32 holds 50
    // again.
    for (int k = 0; k < 80; ++k) w.curves.grid4.setTextMatrix(2 + k, response::valueColumn(slot), std::to_string(50 + k % 30));
  }
  for (auto _ : state) benchmark::DoNotOptimize(response::SavesingleTest_2(w));
}
BENCHMARK(BM_ResaveTwelveCurves)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvalis
