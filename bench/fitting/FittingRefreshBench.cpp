// What one refresh of an ear costs: the grids written back, the parameters
// checked, the whole DSL calculation through the stand-in library, the grids
// refilled and both graphs drawn into the painted widget. It runs after every
// click on the fitting screen while "Refresh On Click" is set, so it should
// stay well under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "fitting/SessionReset.h"
#include "shell/ShellTables.h"
#include "shell/graph/CurveGraphWidget.h"

namespace orvalis {
namespace {

void BM_DslRefreshOneEar(benchmark::State& state) {
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name};
  QApplication app(argc, argv);
  if (!std::getenv(kDslLibraryVariable)) setenv(kDslLibraryVariable, DSL_STANDIN_LIBRARY, 1);
  SetGlobalVariables();
  assignCompositeSpectrums();
  initializeCurrentDSLData();
  dslEnvironment().GraphLines = true;
  dslEnvironment().GraphSymbols = true;
  FittingState& s = fittingState();
  FittingWindowModel& w = fittingWindowModel();
  s.session.DSLCurrentEar = 1;
  s.session.DSLClientAgeMonths = 100;
  s.DSLEarRight.DSLCircuitType = 1;
  s.DSLEarRight.DSLMidLInput = 1;
  s.DSLEarRight.DSLMidLData = 1;
  const char* thresholds[10] = {"20", "25", "30", "40", "50", "55", "60", "70", "75", "80"};
  for (int row = 0; row < 10; ++row) w.Gr_DSLAssessment.setTextMatrix(2 + row, 1, thresholds[row]);
  for (auto& box : w.CrvLbl3) box.Value = true;
  for (auto& box : w.CrvLbl4) box.Value = true;
  ui::CurveGraphWidget assessment, verification;
  assessment.resize(700, 330);
  verification.resize(800, 300);
  w.Grp_Assess.canvas = std::shared_ptr<GraphCanvas>(&assessment.canvas(), [](GraphCanvas*) {});
  w.Grp_MLevel.canvas = std::shared_ptr<GraphCanvas>(&verification.canvas(), [](GraphCanvas*) {});
  for (auto _ : state) {
    DSL_Refresh();
    assessment.repaint();
    verification.repaint();
  }
  w.Grp_Assess.canvas.reset();
  w.Grp_MLevel.canvas.reset();
}
BENCHMARK(BM_DslRefreshOneEar)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvalis
