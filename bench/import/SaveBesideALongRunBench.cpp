// Two workstations on one office: a long run — a realistic office of
// 20 000 clients (their aids, services, payments, repairs, and a coupler
// test of 80 points for every aid) merged into the office, an older
// program's folder of 8 000 clients and 12 000 aids with two curve tests
// each imported, or a NOAH XML export of 12 000 clients, each with a
// hearing aid and an audiogram — goes on in one process while a second process, the
// other workstation, saves a client through its Office Manager every tenth
// of a second. The runs go unattended, in their longest slices. Goal: no
// save waits half a second or more, and none is refused. The counters
// report the run's time, the saves made and refused, and the saves' mean,
// 99th-percentile and longest waits.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ScratchHome.h"
#include "db/OfficeDatabaseFile.h"
#include "OldTableLayouts.h"
#include "import/merge/MergeRun.h"
#include "import/older/ImportRun.h"
#include "import/older/OrvadosImportState.h"
#include "import/merge/MergeState.h"
#include "jet/Connection.h"
#include "mapping/ResetTemplates.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlClientList.h"
#include "noah/XmlImportRun.h"
#include "office/OfficeManager.h"
#include "office/OfficeState.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "../../tests/support/RealisticOffice.h"
#include "../../tests/support/XmlExportOfWholeClients.h"

namespace fs = std::filesystem;
using namespace orvalis;

namespace {

struct SaveWaits {
  int saves = 0, refused = 0;
  double meanMs = 0, p99Ms = 0, longestMs = 0;
};

// The other workstation: saves the shown client every tenth of a second
// until `stop` can be read; what each save waited, through `results`.
[[noreturn]] void saveUntilStopped(const std::string& office, int stop, int results) {
  ScriptedMessageBoxes boxes;
  shellState().currentDatabasePath = office;
  office::officeLinks() = {};
  office::OfficeManager manager(db::currentDatabase());
  manager.load();
  std::vector<double> waits;
  int refused = 0;
  for (int i = 0;; ++i) {
    pollfd ready{stop, POLLIN, 0};
    if (::poll(&ready, 1, 100) > 0) break;
    manager.controls().setText("LastName", "Lee" + std::to_string(i));
    boxes.clear();
    const auto start = std::chrono::steady_clock::now();
    manager.Office_save();
    waits.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!boxes.asked().empty()) ++refused;
  }
  SaveWaits w;
  w.saves = static_cast<int>(waits.size());
  w.refused = refused;
  if (!waits.empty()) {
    std::sort(waits.begin(), waits.end());
    for (double ms : waits) w.meanMs += ms / static_cast<double>(waits.size());
    w.p99Ms = waits[std::min(waits.size() - 1, waits.size() * 99 / 100)];
    w.longestMs = waits.back();
  }
  [[maybe_unused]] const auto written = ::write(results, &w, sizeof w);
  ::_exit(0);
}

using bench::ScratchHome;

// Runs `longRun` on a new office of one client, `runs` of it, while the
// other workstation saves that client; the counters as the header says.
void measureSavesBeside(benchmark::State& state, const fs::path& home, const std::function<void()>& longRun) {
  ScriptedMessageBoxes boxes;
  int run = 0;
  double runSeconds = 0;
  SaveWaits waits;
  for (auto _ : state) {
    const std::string office = (home / ("Office" + std::to_string(run++) + ".mdb")).string();
    db::createTemplateDatabase(office);
    jet::Connection::openFile(office)->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
    shellState().currentDatabasePath = office;
    int stop[2], results[2];
    if (::pipe(stop) != 0 || ::pipe(results) != 0) {
      state.SkipWithError("no pipes");
      break;
    }
    // Forked before this process opens the office: no connection crosses.
    const pid_t saver = ::fork();
    if (saver == 0) saveUntilStopped(office, stop[0], results[1]);
    ::usleep(300000);  // the saver's first saves find the office free
    const auto start = std::chrono::steady_clock::now();
    longRun();
    runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    [[maybe_unused]] const auto told = ::write(stop[1], "x", 1);
    if (::read(results[0], &waits, sizeof waits) != sizeof waits) state.SkipWithError("the saver said nothing");
    ::waitpid(saver, nullptr, 0);
    for (int fd : {stop[0], stop[1], results[0], results[1]}) ::close(fd);
  }
  state.counters["run s"] = runSeconds;
  state.counters["saves"] = waits.saves;
  state.counters["refused"] = waits.refused;
  state.counters["wait mean ms"] = waits.meanMs;
  state.counters["wait p99 ms"] = waits.p99Ms;
  state.counters["wait longest ms"] = waits.longestMs;
}

void BM_SaveBesideAMergeOf20000Clients(benchmark::State& state) {
  ScratchHome home;
  const std::string source = (home.path / "Branch.mdb").string();
  db::createTemplateDatabase(source);
  {
    auto branch = jet::Connection::openFile(source);
    testing::fillRealisticOffice(*branch, {.clients = 20000});
    testing::addCouplerTests(*branch, 1, 80);
  }
  import::merge::mergeImport().window = nullptr;
  measureSavesBeside(state, home.path, [&source] { import::merge::ImpOrvalis_DB(source); });
  state.counters["aid tests"] = import::merge::mergeImport().counters[import::merge::kAidTests];
}
BENCHMARK(BM_SaveBesideAMergeOf20000Clients)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SaveBesideAnOlderImportOf8000Clients(benchmark::State& state) {
  ScratchHome home;
  const fs::path old = home.path / "ORVADOS";
  testing::writeOldFolderOfWholeUnits(old, 8000, 12000, 2);
  import::orvadosImport().window = nullptr;
  measureSavesBeside(state, home.path, [&old] { import::ImportOrvadosDatabase(old.string() + "/"); });
  state.counters["aid tests"] = import::orvadosImport().impAidTestCount;
}
BENCHMARK(BM_SaveBesideAnOlderImportOf8000Clients)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SaveBesideAnXmlImportOf12000Clients(benchmark::State& state) {
  ScratchHome home;
  const fs::path file = home.path / "export.xml";
  testing::writeXmlExportOfWholeClients(file, 12000);
  noahmodule::createInitConditions();
  int audiograms = 0;
  measureSavesBeside(state, home.path, [&file, &audiograms] {
    noahxml::ClientCheckList list;
    noahxml::listXmlFile(list, file.string());
    audiograms = noahxml::ImportXMLFile(noahxml::noahXmlState().xmlImportPath, [&list](std::int32_t n) {
                   return noahxml::isClientChecked(list, n);
                 }).audiogramsStored;
  });
  state.counters["audiograms"] = audiograms;
}
BENCHMARK(BM_SaveBesideAnXmlImportOf12000Clients)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
