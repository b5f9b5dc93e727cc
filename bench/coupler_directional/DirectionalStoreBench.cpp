// Saving and reopening a full directional test (five curves of 361 points
// and five difference curves of 80) should take well under a second.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "coupler/directional/PolarTestStore.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"

namespace fs = std::filesystem;
using namespace orvalis;
using namespace orvalis::directional;

namespace {

void BM_SaveAndReopenFullTest(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "orvalis-bench-XXXXXX").string();
  // mkdtemp replaces the six X characters inside the string itself, so it needs a writable buffer.
  const fs::path folder = ::mkdtemp(pattern.data());
  ::setenv("ORVALIS_HOME", folder.c_str(), 1);
  std::string error;
  db::layOutOfficeDatabase(folder, error);
  // Set before currentDatabase() is asked for, which takes no path of its own.
  shellState().currentDatabasePath = (folder / db::kDefaultDatabaseName).string();
  ScriptedMessageBoxes boxes;
  auto db = db::currentDatabase();
  PolarTestOwner owner;
  owner.aidCode = db->insert("CliAid", {{"AidSerialNo", "S-1"}});

  PolarTestSession full;
  InitializePolarTestSession(full);
  full.isEmpty = false;
  for (int n = 0; n < kPolarCurves; ++n) {
    PolarCurve& c = full.polarCurves[static_cast<std::size_t>(n)];
    c.isEmpty = false;
    // The index is the angle, so the points run from 0 to 360 degrees.
    for (int i = 0; i < kAnglePoints; ++i) c.anglePoints[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(i), 60.25f};
    PolarDifference& d = full.polarDifferences[static_cast<std::size_t>(n)];
    d.isEmptyDifference = false;
    // Frequencies climb in steps of 100, from 100 at the first point to 8000 at the eightieth.
    for (int i = 0; i < kDifferencePoints; ++i)
      d.frequencyPoints[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(100 * (i + 1)), 1.5f};
  }
  for (auto _ : state) {
    // Each pass saves a fresh copy, so nothing a save may write into its session reaches the next
    // pass; the copying is timed too.
    PolarTestSession session = full;
    const std::int64_t tst = savePolarTestSession(session, owner);
    PolarTestSession read;
    getExistingPolarTest(tst, read, owner);
    // Reads the last angle of the fifth curve, which keeps the reopened data in use.
    benchmark::DoNotOptimize(read.polarCurves[4].anglePoints[360].output);
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_SaveAndReopenFullTest)->Unit(benchmark::kMillisecond);

}  // namespace
