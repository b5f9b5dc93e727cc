// Redrawing both audiograms with nine full curves each; the goal is well
// under 50 ms for the pair, as every graph press and audiometer reading
// redraws an ear.
#include <benchmark/benchmark.h>

#include <string>

#include "audiometry/AudiogramCoordinates.h"
#include "audiometry/AudiogramDrawing.h"
#include "audiometry/AudiogramScreen.h"
#include "shell/ShellTables.h"

namespace {

using namespace orvalis;
using namespace orvalis::audiometry;

// Ticks kinds 0 to 8 for ear 1 in CrvLblR and ear 2 in CrvLblL, then fills the grids from row 2
// and column 1 on.
AudiogramScreen fullScreen() {
  AudiogramScreen screen;
  for (int kind = 0; kind <= 8; ++kind) {
    for (int ear : {1, 2}) {
      auto& boxes = ear == 1 ? screen.CrvLblR : screen.CrvLblL;
      boxes[static_cast<std::size_t>(kind)].checked = true;
    }
  }
  // The remainder by 20 keeps values on steps of 5, from 10 to 105 in CrvGrid2 and 15 to 110 in
  // CrvGrid1. Rows divisible by 3 get a star in CrvGrid1: row 3, column 2 becomes *45.
  for (int row = 2; row < 15; ++row)
    for (int col = 1; col < 9; ++col) {
      screen.CrvGrid2.setTextMatrix(row, col, std::to_string(10 + 5 * ((row + col) % 20)));
      screen.CrvGrid1.setTextMatrix(row, col, (row % 3 ? "" : "*") + std::to_string(15 + 5 * ((row * col) % 20)));
    }
  for (int row = 2; row < 15; ++row)
    for (int col = 1; col < 10; ++col) screen.Grid3.setTextMatrix(row, col, std::to_string(20 + 5 * (row % 10)));
  return screen;
}

void BM_RedrawBothAudiograms(benchmark::State& state) {
  SetGlobalVariables();
  // Built once before the loop, so filling the grids is not timed.
  const AudiogramScreen screen = fullScreen();
  RecordingCanvas right, left;
  for (auto _ : state) {
    drawAudiometerGraphs(1, screen, right, {true, true});
    drawAudiometerGraphs(2, screen, left, {true, true});
    benchmark::DoNotOptimize(right.ops().size());
  }
}
BENCHMARK(BM_RedrawBothAudiograms)->Unit(benchmark::kMillisecond);

}  // namespace
