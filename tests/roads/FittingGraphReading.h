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
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/NalCurveTable.h"
#include "fitting/NalListHelpers.h"
#include "fitting/NalTargetTables.h"
#include "shell/ShellTables.h"
#include "support/BeyondMarksRead.h"
#include "support/CurveNumbersRead.h"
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
  // (the frame: the picture leaves room round it for symbols on it)
  GraphOnWindow g{window->grab().toImage(),
                  graph.frameRect().translated(graph.mapTo(window, QPoint(0, 0))).toAlignedRect(), {}, {}};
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

// A curve of a fitting graph as the window draws it: its colour, its
// number's picture and its points (frequency, value on the graph's scale).
struct FittingCurve {
  QColor ink;
  std::string numberPicture;
  int number = 0;  // as read off its picture
  std::vector<std::pair<double, double>> points;
  std::string name;
};

inline QColor inkOfColour(std::int32_t colour) {
  const auto c = static_cast<std::uint32_t>(colour);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The curves the NAL graph's gain view shows: each ticked target, and each
// ticked measured curve as the view finds it (the level slot of its
// target's amplitude and signal).
inline std::vector<FittingCurve> nalGainViewCurves() {
  const FittingWindowModel& w = fittingWindowModel();
  const FittingState& s = fittingState();
  const NALTargetTables& t = s.NALTargets;
  const std::int32_t ear = s.session.NALCurrentEar;
  const auto e = static_cast<std::size_t>(ear & 3);
  const int view = nalTableView();
  const CheckControl* boxes = view == NalViewREAG ? w.NALCrvRA.data() : view == NalViewREIG ? w.NALCrvRI.data()
                                                                                           : w.NALCrv2cc.data();
  const ListControl* types = view == NalViewREAG   ? w.NALTargetTypRA.data()
                             : view == NalViewREIG ? w.NALTargetTypRI.data()
                                                   : w.NALTargetTyp2cc.data();
  const auto& targets = view == NalViewREAG ? t.reagTargets : view == NalViewREIG ? t.reigTargets : t.couplerGainTargets;
  const auto& levels = view == NalViewREAG ? t.reagLevels : view == NalViewREIG ? t.reigLevels : t.couplerGainLevels;
  const int kind = view == NalViewREAG ? 1 : view == NalViewREIG ? 2 : 0;
  const auto present = [](double v) { return v != 999 && v != -999; };
  std::vector<FittingCurve> curves;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string n = std::to_string(k + 1);
    if (boxes[k].Value) {
      FittingCurve c{inkOfColour(boxes[k].ForeColor), shellTables().fittingCurveMarkers[k].plain,
                     static_cast<int>(k) + 1, {}, "target " + n};
      for (std::size_t b = 0; b < kNalBands; ++b)
        if (present(targets[e][k][b])) c.points.push_back({kNalBandFrequencies[b], std::round(targets[e][k][b] * 10) / 10});
      curves.push_back(c);
    }
    if (!boxes[k + 3].Value || !types[k].hasSelection()) continue;
    const int typeIndex = types[k].selectedData() - 5;
    const int slot = std::max(0, nalSlotOfLevel(ear, kind, typeIndex, levels[e][k]));
    const NALMeasuredCurve& measured = nalMeasuredRecord(ear, kind, slot, typeIndex);
    FittingCurve c{inkOfColour(boxes[k + 3].ForeColor), shellTables().fittingCurveMarkers[k].bold,
                   static_cast<int>(k) + 11, {}, "measured curve " + n};
    for (std::size_t j = 0; j < measured.crvValue.size(); ++j)
      if (present(measured.crvValue[j]))
        c.points.push_back({100.0 * static_cast<double>(j + 1), std::round(measured.crvValue[j] * 10) / 10});
    curves.push_back(c);
  }
  return curves;
}

// A fitting graph's curves read off the window's picture as a clinician
// reads them: half way between two neighbouring points inside the window
// each curve's ink stands at its value (unless another curve shown runs
// there too); what lies beyond the window is never drawn along its edge and
// is marked where it leaves; and each curve with a point in the window
// keeps its number, read off the graph.
inline void expectFittingCurvesRead(const GraphOnWindow& g, ui::CurveGraphWidget& graph,
                                    const std::vector<FittingCurve>& curves, const std::string& shot) {
  const double top = g.level.valueAt(g.frame.top()), floor = g.level.valueAt(g.frame.bottom());
  const auto px = [&](const std::pair<double, double>& p) {
    return QPointF(g.x(std::max(p.first, 125.0)), g.level.at(p.second));
  };
  const auto inside = [&](double v) { return v < top - 0.5 && v > floor + 0.5; };
  std::vector<std::vector<QPointF>> drawn;
  for (const FittingCurve& c : curves) {
    std::vector<QPointF> line;
    for (const auto& p : c.points) line.push_back(px(p));
    drawn.push_back(line);
  }
  const auto rowOf = [](const std::vector<QPointF>& line, double x) -> std::optional<double> {
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
      if (x >= line[i].x() && x <= line[i + 1].x() && line[i + 1].x() > line[i].x())
        return line[i].y() + (x - line[i].x()) / (line[i + 1].x() - line[i].x()) * (line[i + 1].y() - line[i].y());
    return std::nullopt;
  };
  int read = 0;
  for (std::size_t k = 0; k < curves.size(); ++k) {
    const FittingCurve& c = curves[k];
    for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
      if (!inside(c.points[i].second) || !inside(c.points[i + 1].second)) continue;
      const double x = (drawn[k][i].x() + drawn[k][i + 1].x()) / 2;
      if (drawn[k][i + 1].x() - drawn[k][i].x() < 4) continue;  // (points a pixel apart: their marks cover them)
      bool shared = false;
      for (std::size_t o = 0; o < curves.size(); ++o)
        if (o != k)
          if (const auto y = rowOf(drawn[o], x); y && std::fabs(*y - *rowOf(drawn[k], x)) <= 3) shared = true;
      if (shared) continue;
      ++read;
      EXPECT_TRUE(testing::curveShowsNear(g.image, c.ink, drawn[k], x, 3, 2.5, g.frame))
          << shot << ": " << c.name << " between " << c.points[i].first << " and " << c.points[i + 1].first
          << " Hz should run at its values";
    }
    testing::CurveAcrossWindow across{c.ink, drawn[k], c.name};
    for (const std::string& fault :
         testing::beyondFaults(g.image, across, g.frame.top(), g.frame.bottom(), g.frame.left(), g.frame.right(),
                               testing::BeyondArrowSize{10, 4, 40}))
      ADD_FAILURE() << shot << ": " << fault;
  }
  EXPECT_GT(read, 0) << shot << ": no curve read off the graph";
  // Numbers, off the graph's own picture.
  const QImage image = graph.grab().toImage();
  std::vector<testing::NumberPicture> known;
  for (const FittingCurve& c : curves) known.push_back(testing::numberPicture(c.number, c.numberPicture));
  std::set<int> numbers;
  for (const auto& n : testing::readCurveNumbers(image, image.rect(), known).numbers) numbers.insert(n.number);
  for (const FittingCurve& c : curves) {
    bool inView = false;
    for (const auto& p : c.points) inView = inView || inside(p.second);
    if (inView) { EXPECT_TRUE(numbers.count(c.number)) << shot << ": " << c.name << " shows no number"; }
  }
}

}  // namespace orvalis::roads
