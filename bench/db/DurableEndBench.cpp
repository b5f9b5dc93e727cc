// What an import's end costs to be sure its work is on the disk: a run
// commits a fixed number of units without a disk wait each (about 8 MB or
// 32 MB of write-ahead log; a run's log never holds more than 64 MB before
// it is copied back into the file), then waits once for the disk to hold
// it all. The counters report that one wait (the mean of the runs) and the
// log's size; the units' own time is not measured. For comparison, a
// checkpoint (the log copied into the file) in place of the one wait, and
// the same units each waiting for the disk as an ordinary save does.
//
// Every file lives in a folder of its own, removed when the benchmark
// ends however it ends, and the benchmark stops should the folder ever
// hold more than it can: no run leaves a large file behind.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "jet/FastCommits.h"
#include "jet/Transaction.h"

namespace fs = std::filesystem;
using namespace orvalis;

namespace {

// The most the folder may hold: a few offices of at most 64 MB of log.
constexpr std::uintmax_t kFolderCapBytes = 512ull * 1024 * 1024;

// A folder of the benchmark's own, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "orvalis-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  bool made() const { return !path_.empty(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::uintmax_t bytes() const {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path_, ec))
      if (entry.is_regular_file(ec)) total += entry.file_size(ec);
    return total;
  }

 private:
  fs::path path_;
};

// A new office in the scratch folder, its commits not waiting for the disk
// when `fast`; closed and removed with its log when it goes.
struct ScratchOffice {
  ScratchOffice(const ScratchFolder& folder, int run, bool fast)
      : file(folder.file("Office" + std::to_string(run) + ".mdb")) {
    db::createTemplateDatabase(file);
    db = jet::Connection::openFile(file);
    if (fast) commits.emplace(*db);
  }
  ~ScratchOffice() {
    commits.reset();
    db.reset();
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file + suffix, ec);
  }
  ScratchOffice(const ScratchOffice&) = delete;
  ScratchOffice& operator=(const ScratchOffice&) = delete;

  std::string file;
  std::shared_ptr<jet::Connection> db;
  std::optional<jet::FastCommits> commits;
};

// One unit of a hundred rows (a client's tests and their curves, in size),
// one of the run's own transactions when the office's commits are the run's.
void commitUnit(ScratchOffice& office) {
  static const std::string note(400, 'n');
  jet::Connection& db = *office.db;
  if (office.commits) office.commits->runTransactionBegins();
  jet::Transaction unit(db);
  for (int r = 0; r < 100; ++r)
    db.execute("INSERT INTO Client (CliName, CliLastName, CliComment) VALUES ('A', 'B', ?)", {jet::Value(note)});
  unit.commit();
  if (office.commits) office.commits->runTransactionEnded(true);
}

double logMegabytes(const std::string& file) {
  std::error_code ec;
  const auto size = fs::file_size(file + "-wal", ec);
  return ec ? 0 : static_cast<double>(size) / (1024 * 1024);
}

enum class End { OneSync, Checkpoint };

// range(0): the units committed before the end (40 make about 8 MB of log).
void BM_EndOfARun(benchmark::State& state, End end) {
  ScratchFolder folder;
  if (!folder.made()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const int units = static_cast<int>(state.range(0));
  double endMs = 0, logMb = 0;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (folder.bytes() > kFolderCapBytes) {
      state.SkipWithError("the scratch folder holds more than it may");
      break;
    }
    auto office = std::make_unique<ScratchOffice>(folder, run++, true);
    for (int u = 0; u < units; ++u) commitUnit(*office);
    logMb = logMegabytes(office->file);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (end == End::OneSync)
      office->commits->syncToDisk();
    else
      office->db->execute("PRAGMA wal_checkpoint(FULL)");
    endMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    office.reset();
    state.ResumeTiming();
  }
  state.counters["end ms"] = endMs / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.counters["log MB"] = logMb;
}
BENCHMARK_CAPTURE(BM_EndOfARun, one_sync, End::OneSync)->Arg(40)->Arg(160)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_EndOfARun, checkpoint, End::Checkpoint)->Arg(40)->Arg(160)->Unit(benchmark::kMillisecond)->Iterations(3);

// 200 units, each commit waiting for the disk as an ordinary save does, or
// the run's way: no wait each and one at the end.
void BM_TwoHundredUnits(benchmark::State& state, bool waitEach) {
  ScratchFolder folder;
  if (!folder.made()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto office = std::make_unique<ScratchOffice>(folder, run++, !waitEach);
    state.ResumeTiming();
    for (int u = 0; u < 200; ++u) commitUnit(*office);
    if (office->commits) office->commits->syncToDisk();
    state.PauseTiming();
    office.reset();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_TwoHundredUnits, each_waiting, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_TwoHundredUnits, one_wait_at_the_end, false)->Unit(benchmark::kMillisecond)->Iterations(3);

// One client save (its row changed, one commit) on a connection as the
// program opens it, which waits for the disk at each commit
// (synchronous=FULL), against the same save that does not wait
// (synchronous=NORMAL, where a power cut may take back the last saves).
void BM_ClientSave(benchmark::State& state, bool waitForTheDisk) {
  ScratchFolder folder;
  if (!folder.made()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  ScratchOffice office(folder, 0, false);
  jet::Connection* db = office.db.get();
  if (!waitForTheDisk) db->execute("PRAGMA synchronous = NORMAL");
  const auto client = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
  int save = 0;
  for (auto _ : state) {
    jet::Transaction t(*db);
    db->execute("UPDATE Client SET CliLastName = ? WHERE CliCode = ?",
                {jet::Value("Lee" + std::to_string(save++)), jet::Value(client)});
    t.commit();
  }
}
BENCHMARK_CAPTURE(BM_ClientSave, full, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ClientSave, normal, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
