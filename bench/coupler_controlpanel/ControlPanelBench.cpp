// What the control panel's graph costs: the redraw of one measuring pass
// (the current curve alone), to stay under 20 ms, and a full redraw with
// four 80-point curves, the dotted grid and the number symbols, under 50 ms.
#include <benchmark/benchmark.h>

#include "coupler/controlpanel/ControlPanel.h"
#include "shell/graph/GraphCanvas.h"

namespace orvalis {
namespace {

controlpanel::ControlPanel fourCurves(RecordingCanvas& canvas) {
  controlpanel::ControlPanel panel;
  panel.canvas = &canvas;
  panel.cpCurrentCurve = 1;
  for (int n = 0; n < controlpanel::kCurves; ++n) {
    panel.crLbl1[static_cast<std::size_t>(n)].caption = "curve";
    panel.crLbl1[static_cast<std::size_t>(n)].ticked = true;
    for (int p = 0; p < curvePointSlots; ++p) {
      CurvePoint& point = panel.tables.curveBuffer[static_cast<std::size_t>(n)][static_cast<std::size_t>(p)];
      point.frequency = (p + 1) * 100.0;
      point.level = 40.0 + n * 5 + (p % 20) * 0.5;
    }
  }
  return panel;
}

void BM_MeasuringPassRedraw(benchmark::State& state) {
  RecordingCanvas canvas;
  controlpanel::ControlPanel panel = fourCurves(canvas);
  panel.cpMeasuring = true;
  for (auto _ : state) {
    controlpanel::SetCPGraphRange(panel);
    benchmark::DoNotOptimize(canvas.ops().size());
  }
}
BENCHMARK(BM_MeasuringPassRedraw)->Unit(benchmark::kMillisecond);

void BM_FullRedrawFourCurves(benchmark::State& state) {
  RecordingCanvas canvas;
  controlpanel::ControlPanel panel = fourCurves(canvas);
  for (auto _ : state) {
    controlpanel::drawCPGraph(panel);
    benchmark::DoNotOptimize(canvas.ops().size());
  }
}
BENCHMARK(BM_FullRedrawFourCurves)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvalis

