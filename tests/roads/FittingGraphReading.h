// A fitting window's graph read off its picture as a clinician reads it:
// the level and frequency scales its captions give, and the threshold and
// upper limit in SPL, which show by their marks alone.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/ui/ControlNames.h"
#include "support/PictureReading.h"

namespace orvalis::roads {

// A fitting graph as the window shows it: its picture, its frame, and the
// level and frequency scales its captions give.
struct GraphOnWindow {
  QImage image;
  QRect frame;
  testing::CaptionScale level, octave;
  double x(double frequency) const { return octave.at(std::log2(frequency / 125)); }
};
inline GraphOnWindow readGraph(QWidget* window, ui::CurveGraphWidget& graph, const char* levelCaptions,
                               const char* frequencyCaptions) {
  GraphOnWindow g{window->grab().toImage(), QRect(graph.mapTo(window, QPoint(0, 0)), graph.size()), {}, {}};
  std::vector<std::pair<double, double>> levels, octaves;
  for (int k = 1; k <= 9; ++k)
    if (const QLabel* label = ui::findControl<QLabel>(window, levelCaptions, k))
      levels.push_back({testing::labelTextRect(label, window).center().y() + 0.5, label->text().trimmed().toDouble()});
  for (int k = 1; k <= 7; ++k)
    if (const QLabel* label = ui::findControl<QLabel>(window, frequencyCaptions, k))
      octaves.push_back({testing::labelTextRect(label, window).center().x() + 0.5,
                         std::log2(label->text().trimmed().toDouble() * 1000 / 125)});
  g.level = testing::scaleFromCaptions(levels);
  g.octave = testing::scaleFromCaptions(octaves);
  return g;
}

// The threshold and upper limit in SPL show by their red marks alone: each
// point has its mark, on its value inside the window or on the edge it lies
// beyond (within a few marks' widths along it), never given up for a
// curve's number.
inline void expectThresholdAndLimitMarked(const GraphOnWindow& g, const std::string& kind) {
  const FittingWindowModel& w = fittingWindowModel();
  const bool realEar = fittingState().currentEarRecord().DSLMidLInput == 1;
  const double top = g.level.valueAt(g.frame.top()), floor = g.level.valueAt(g.frame.bottom());
  const auto blots = testing::inkBlots(g.image, g.frame, [](QRgb p) { return testing::isInk(p, QColor(255, 0, 0)); });
  for (int column : {realEar ? 3 : 4, realEar ? 7 : 9})
    for (int r = w.Gr_DSLAssessment.fixedRows(); r < w.Gr_DSLAssessment.rows(); ++r) {
      bool okF = false, okV = false;
      const double f = QString::fromStdString(w.Gr_DSLAssessment.textMatrix(r, 0)).toDouble(&okF);
      const double v = QString::fromStdString(w.Gr_DSLAssessment.textMatrix(r, column)).toDouble(&okV);
      if (!okF || !okV) continue;
      const bool beyond = v > top || v < floor;
      const double y = g.level.at(std::clamp(v, floor, top)), x = g.x(f);
      bool marked = false;
      for (const QRect& b : blots) {
        if (b.width() * b.height() < 12) continue;
        const double dx = std::fabs(b.center().x() - x), dy = std::fabs(b.center().y() - y);
        // (a mark by an edge is kept whole inside it, off its point by no
        // more than half its height)
        const bool byEdge = b.top() <= g.frame.top() + 5 || b.bottom() >= g.frame.bottom() - 5;
        const bool onPoint = dx <= 2.5 && (dy <= 2.5 || (byEdge && dy <= b.height() / 2.0 + 4));
        marked = marked || (beyond ? dx <= 2.5 * b.width() + 2 && dy <= b.height() / 2.0 + 4 : onPoint);
      }
      EXPECT_TRUE(marked) << kind << ": the " << (column == 3 || column == 4 ? "threshold" : "upper limit") << " at "
                          << f << " Hz (" << v << " dB" << (beyond ? ", beyond the window" : "") << ") has no mark";
    }
}

}  // namespace orvalis::roads
