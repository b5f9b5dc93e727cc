// What one NAL refresh costs: the targets of one ear computed through the
// real calculator and one view drawn into the painted widget. It runs on
// every click on the NAL tab, so it should stay well under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/NalCalculator.h"
#include "fitting/NalTabControls.h"
#include "fitting/SessionReset.h"
#include "fitting/SourceLists.h"
#include "shell/ShellTables.h"
#include "shell/graph/CurveGraphWidget.h"

namespace orvalis {
namespace {

void BM_RefreshNALCurves(benchmark::State& state) {
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name};
  QApplication app(argc, argv);
  if (!std::getenv(kTargcalcLibraryVariable)) setenv(kTargcalcLibraryVariable, REAL_TARGCALC, 1);
  SetGlobalVariables();
  initializeCurrentNALData();
  dslEnvironment().GraphLines = true;
  dslEnvironment().GraphSymbols = true;
  dslEnvironment().NALLimiting = 2;
  dslEnvironment().NALGainReduce = 40;
  FittingState& s = fittingState();
  FittingWindowModel& w = fittingWindowModel();
  s.session.DSLCurrentEar = s.session.NALCurrentEar = 1;
  s.nal.NALChannels[1] = s.nal.NALChannels[2] = 4;
  for (DSLEarData* r : {&s.DSLEarRight, &s.DSLEarLeft})
    for (std::size_t i = 0; i < 10; ++i) r->curve(DSLAudThHL).DSLYDataVal[i] = 40.0f + 5.0f * static_cast<float>(i);
  const char* thresholds[10] = {"40", "45", "50", "55", "60", "65", "70", "75", "80", "85"};
  for (int row = 0; row < 10; ++row) w.Gr_DSLAssessment.setTextMatrix(2 + row, 1, thresholds[row]);
  initializeNALSignalFilter();
  w.NALTargetOpt[1].Value = w.NALTargetOpt[3].Value = true;
  for (auto& box : w.NALCrvRA) box.Value = true;
  ui::CurveGraphWidget graph;
  graph.resize(524, 282);
  w.Grp_NAL.canvas = std::shared_ptr<GraphCanvas>(&graph.canvas(), [](GraphCanvas*) {});
  for (auto _ : state) {
    RefreshNALCurves();
    graph.repaint();
  }
  w.Grp_NAL.canvas.reset();
}
BENCHMARK(BM_RefreshNALCurves)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvalis
