/*
 * Moves the input/output curves into the test-data grid as text, and turns that text back into
 * graph points. The grid is the only link between the two steps, so a capture has to write it
 * before findIOCurveMax reads it. Both rely on one layout: curve n has its inputs in column 2n and
 * its outputs in column 2n + 1, one row per point below the fixed rows. A standard exception in
 * either step ends in a message box, with the grid or graphs left as far as the work had come.
 */
#include "coupler/ansi96/Ansi96IOCurves.h"

#include <algorithm>
#include <cmath>

#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/graph/GraphCanvas.h"

namespace orvalis::ansi96 {
namespace {

// Data-set colours of the curves, as their swatches in window II show them.
constexpr GraphColour curveColours[ansi96IOCurveCount] = {graphRgb(64, 64, 64), graphRgb(255, 0, 0),
                                                          graphRgb(128, 0, 128), graphRgb(255, 0, 0),
                                                          graphRgb(0, 0, 192)};

std::optional<double> cellNumber(const GridModel& g, int row, int col) {
  // A cell outside the grid counts as empty, so a grid with fewer columns or rows yields no points
  // instead of a failed read.
  if (row >= g.rows() || col >= g.cols()) return std::nullopt;
  const std::string& t = g.textMatrix(row, col);
  if (t.empty()) return std::nullopt;
  return parseNumber(t);
}

}  // namespace

// An output of 93 gives a top of 100 and an axis from 50 to 100, and 100 itself stays the top. An
// output of 32 would give 40, so it is raised to 50 and the axis starts at 0.
IOAxis ioAxisFor(double h) {
  double top = std::fmod(h, 10.0) == 0 ? h : 10 * std::floor(h / 10) + 10;
  if (h < 50) top = 50;
  return {top - 50, top};
}

void drawAnsi96IOCurves(const IOCurves& curves, GridModel& grid3) {
  try {
    // Curve 5 ends in column 2 * 5 + 1 = 11, hence 12 columns. The grid is only enlarged here,
    // never cut.
    if (grid3.cols() < 12) grid3.setCols(12);
    if (grid3.rows() < grid3.fixedRows() + ioPoints) grid3.setRows(grid3.fixedRows() + ioPoints);
    // Only the five curves' columns are blanked: the general pair is the
    // capture's, and an AGC aid's save stores it from there.
    for (int r = grid3.fixedRows(); r < grid3.rows(); ++r)
      for (int c = 2; c < 12; ++c) grid3.setTextMatrix(r, c, "");
    for (int k = 1; k <= ansi96IOCurveCount; ++k) {
      for (int p = 1; p <= ioPoints; ++p) {
        const IOPoint& pt = curves[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(p - 1)];
        const int row = grid3.fixedRows() + p - 1;
        grid3.setTextMatrix(row, 2 * k + 1, pt.output.value_or(std::string()));
        grid3.setTextMatrix(row, 2 * k, pt.input ? numberText(*pt.input) : std::string());
      }
    }
  } catch (const std::exception&) {
    messageBox("Problem occured while drawing I/O Curve", BoxButtons::OK | BoxIcon::Exclamation);
  }
}

void findIOCurveMax(const GridModel& g, Ansi96WindowModel& w2) {
  try {
    const int first = g.fixedRows();
    auto highest = [&](int fromCurve, int toCurve) {
      double h = 0;
      for (int n = fromCurve; n <= toCurve; ++n) {
        // An unticked curve must not stretch the axis of the curves still drawn beside it.
        if (!w2.chkCurve[static_cast<std::size_t>(n - 1)]) continue;
        for (int r = first; r < first + ioPoints; ++r)
          if (auto v = cellNumber(g, r, 2 * n + 1)) h = std::max(h, *v);
      }
      return h;
    };
    const IOAxis axes[2] = {ioAxisFor(highest(1, 3)), ioAxisFor(highest(4, 5))};
    w2.ioGraph1.resetData();
    w2.ioGraph2.resetData();
    for (int n = 1; n <= ansi96IOCurveCount; ++n) {
      if (!w2.chkCurve[static_cast<std::size_t>(n - 1)]) continue;
      const bool first3 = n <= 3;
      IOGraphModel& graph = first3 ? w2.ioGraph1 : w2.ioGraph2;
      const IOAxis& axis = axes[first3 ? 0 : 1];
      // Sets are numbered from 1 on each graph, so curves 4 and 5 become sets 1 and 2 of the
      // second graph.
      const int set = first3 ? n : n - 3;
      graph.thisSet = set;
      graph.yAxisMax = axis.top;
      graph.yAxisMin = axis.bottom;
      graph.yAxisTicks = 5;
      graph.setColours[set] = curveColours[n - 1];
      std::map<int, double>& data = graph.set(set);
      for (int r = first; r < g.rows(); ++r) {
        const std::optional<double> input = cellNumber(g, r, 2 * n);
        if (!input) continue;
        // The point number comes from the input level, not the row: 50 gives 1 and 90 gives 9. The
        // clamp keeps other inputs inside the nine points, so 47 also lands on point 1.
        const int point = std::clamp(static_cast<int>(std::trunc((std::trunc(*input) - 45) / 5)), 1, ioPoints);
        // A row without an output holds no point: an empty cell is no level.
        const std::optional<double> output = cellNumber(g, r, 2 * n + 1);
        if (!output) continue;
        // The level as measured: one beyond the axis is the graph's to mark.
        data[point] = static_cast<double>(static_cast<float>(*output));
      }
    }
    w2.ioGraph1.drawMode = 2;
    w2.ioGraph2.drawMode = 2;
  } catch (const std::exception&) {
    messageBox("Problem occured while drawing I/O Curve", BoxButtons::OK | BoxIcon::Exclamation);
  }
}

}  // namespace orvalis::ansi96
