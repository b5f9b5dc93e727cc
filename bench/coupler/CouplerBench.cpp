// What a capture and a redraw cost: working a full ANSI S3.22-1987 block into
// the tables and windows, one whole coupler-test graph redraw (the live graph
// repaints like this after every curve read), and the range setting, which
// redraws more than once.
#include <benchmark/benchmark.h>

#include <cmath>

#include "link/InstrumentModels.h"
#include "shell/ShellTables.h"
#include "coupler/Ansi87Capture.h"
#include "shell/graph/CurveGraph.h"

namespace orvalis {
namespace {

AnalyzerTestData block() {
  AnalyzerTestData b{};
  b[2] = 213;
  b[3] = 1000;
  b[104] = 0x0400;
  for (int j = 0; j < 80; ++j) {
    b[static_cast<std::size_t>(22 + j)] = static_cast<std::int16_t>(8000 + 25 * j);
    b[static_cast<std::size_t>(112 + j)] = static_cast<std::int16_t>(6000 + 10 * j);
  }
  return b;
}

void BM_Ansi87BlockCapture(benchmark::State& state) {
  const AnalyzerTestData b = block();
  for (auto _ : state) {
    CurveTables tables;
    tables.distortionBuffer.assign(2, DistortionPoints{});
    CouplerTestWindowModel w;
    TestDataWindowModel d;
    benchmark::DoNotOptimize(decodeAnsi87Block(b, {testStateAnsi87, 2, modelKL82}, tables, w, d));
  }
}
BENCHMARK(BM_Ansi87BlockCapture);

struct Graph {
  CurveTables tables;
  CouplerTestWindowModel window;
  Graph() {
    SetGlobalVariables();
    tables.redimCurves(5);
    tables.curveInfoTable.redim(5);
    for (int c = 0; c < 5; ++c) {
      tables.curveInfoTable.entry(c + 1).field(13).code = 2;
      for (int j = 0; j < 80; ++j)
        tables.curveBuffer[static_cast<std::size_t>(c)][static_cast<std::size_t>(j)] = {100.0 * (j + 1),
                                                                                        60 + 10 * c + 5 * std::sin(j / 7.0)};
      window.chkCurve[static_cast<std::size_t>(c)] = {"curve", true, true, graphRgb(40 * c, 0, 0)};
    }
  }
};

void BM_CouplerGraphRedraw(benchmark::State& state) {
  Graph g;
  for (auto _ : state) {
    RecordingCanvas canvas;
    drawAnsiGraph(canvas, g.tables, g.window);
    benchmark::DoNotOptimize(canvas.ops().size());
  }
}
BENCHMARK(BM_CouplerGraphRedraw);

void BM_CouplerGraphRange(benchmark::State& state) {
  Graph g;
  for (auto _ : state) {
    RecordingCanvas canvas;
    SetRange3_1(canvas, g.tables, g.window);
    benchmark::DoNotOptimize(g.window.vsbGraph.value);
  }
}
BENCHMARK(BM_CouplerGraphRange);

}  // namespace
}  // namespace orvalis
