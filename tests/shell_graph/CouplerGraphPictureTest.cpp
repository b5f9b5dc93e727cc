// The coupler-test graph (window I's graph panel) read off its rendered
// picture: the scale comes from where the level and frequency captions stand
// and what they say, and each curve of a table of known curves must show its
// ink at its levels (within two pixels) at the frequencies a person reads.
// The captions show whole, the lowest and highest included, over every
// scroll position; where the window leaves a curve beyond it, the curve is
// marked on the edge where it leaves, never drawn along it. The pictures are
// left in build/test-artefacts/graphs/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "shell/ShellTables.h"
#include "shell/graph/CouplerGraphPanel.h"
#include "shell/graph/CurveGraph.h"
#include "shell/graph/CurveGraphWidget.h"
#include "support/BeyondMarksRead.h"
#include "support/CouplerGraphReading.h"
#include "support/PictureReading.h"
#include "support/QtTestApp.h"
#include "support/TempProgramFolder.h"

namespace orvalis {
namespace {

using testing::CaptionScale;

struct KnownCurve {
  const char* name;
  int dataPointsCode;  // 1: 64 points, 2: 80 points
  std::function<double(double frequency)> level;
  GraphColour colour;
};

double frequencyOf(int code, int j) { return code == 1 ? pointFrequency(0, j) : 100.0 * (j + 1); }

class CouplerGraphPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::qtApp();
    SetGlobalVariables();
  }

  void fill(const std::vector<KnownCurve>& curves) {
    tables.redimCurves(static_cast<int>(curves.size()));
    tables.curveInfoTable.redim(static_cast<int>(curves.size()));
    for (std::size_t c = 0; c < curves.size(); ++c) {
      tables.curveInfoTable.entry(static_cast<int>(c) + 1).field(13).code = curves[c].dataPointsCode;
      const int points = curves[c].dataPointsCode == 1 ? 64 : 80;
      for (int j = 0; j < points; ++j) {
        const double f = frequencyOf(curves[c].dataPointsCode, j);
        tables.curveBuffer[c][static_cast<std::size_t>(j)] = {f, curves[c].level(f)};
      }
      window.chkCurve[c] = {std::string(1, char('1' + c)) + ". " + curves[c].name, true, true, curves[c].colour};
    }
    window.crvNum = false;
  }

  // Reads the panel off its picture (support/CouplerGraphReading.h).
  void read() {
    const testing::CouplerGraphReading r = testing::readCouplerGraph(*panel);
    ASSERT_EQ(r.captions.size(), 13u);
    image = r.image;
    graphRect = r.graph;
    captions = r.captions;
    levels = r.levels;
    octaves = r.octaves;
  }

  void expectCaptionsWholeAndApart() {
    for (const QLabel* label : captions) {
      const std::string cut = testing::cutBy(label);
      EXPECT_EQ(cut, "") << label->objectName().toStdString() << " '" << label->text().toStdString() << "' cut by "
                         << cut;
    }
    for (const auto& [a, b] : testing::overlappingTexts(captions))
      ADD_FAILURE() << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
    // Each caption on its line: the captions fall on one straight scale.
    EXPECT_LE(levels.worst, 1.5);
    EXPECT_LE(octaves.worst, 1.5);
  }

  // Where the graph shows a level between its top and bottom, the curve's
  // ink stands there at each octave and half-octave a person reads.
  void expectCurveReadsTrue(const KnownCurve& curve) {
    const QColor ink((curve.colour) & 0xFF, (curve.colour >> 8) & 0xFF, (curve.colour >> 16) & 0xFF);
    int read = 0;
    for (double f : {250.0, 500.0, 750.0, 1000.0, 1500.0, 2000.0, 3000.0, 4000.0, 6000.0}) {
      const double v = curve.level(f);
      const double y = levels.at(v);
      if (y <= graphRect.top() + 1 || y >= graphRect.bottom() - 1) continue;
      ++read;
      const double x = octaves.at(std::log2(f / 250));
      const std::vector<int> rows = testing::inkRowsAt(image, static_cast<int>(std::lround(x)), ink, 1, graphRect);
      EXPECT_LE(testing::nearestRowDistance(rows, y), 2.0)
          << curve.name << " at " << f << " Hz should read " << v << " dB (y " << y << ")";
    }
    EXPECT_GT(read, 0) << curve.name << " has no point in view";
  }

  // Where the curve runs beyond the graph's 60 dB window, none of it runs
  // along the edge, and an arrow of its ink on the edge marks where it
  // leaves the window (support/BeyondMarksRead.h). True when it does.
  bool expectMarkedBeyond(const KnownCurve& curve) {
    const QColor ink((curve.colour) & 0xFF, (curve.colour >> 8) & 0xFF, (curve.colour >> 16) & 0xFF);
    testing::CurveAcrossWindow across{ink, {}, curve.name};
    const int points = curve.dataPointsCode == 1 ? 64 : 80;
    bool beyond = false;
    const double top = window.vsbGraph.value, bottom = top - 60;
    for (int j = 0; j < points; ++j) {
      const double f = frequencyOf(curve.dataPointsCode, j);
      const double v = curve.level(f);
      beyond = beyond || v > top || v < bottom;
      across.points.push_back(QPointF(octaves.at(std::log2(f / 250)), levels.at(v)));
    }
    for (const std::string& fault : testing::beyondFaults(image, across, levels.at(top), levels.at(bottom),
                                                          graphRect.left(), graphRect.right(),
                                                          testing::BeyondArrowSize{10, 4, 24}))
      ADD_FAILURE() << fault;
    return beyond;
  }

  CurveTables tables;
  AnsiGraphModel window;
  std::unique_ptr<ui::CouplerGraphPanel> panel;
  QImage image;
  QRect graphRect;
  std::vector<const QLabel*> captions;
  CaptionScale levels, octaves;
};

TEST_F(CouplerGraphPicture, KnownCurvesReadTrueAtEveryScrollPosition) {
  const std::vector<KnownCurve> curves = {
      {"OSPL90 (64 points)", 1, [](double f) { return 105 + 3 * std::sin(std::log2(f / 200)); }, graphRgb(200, 0, 0)},
      {"Response (80 points)", 2, [](double f) { return 80 + 8 * std::log2(f / 100) / 6.3; }, graphRgb(0, 0, 200)},
      {"Low gain", 2, [](double f) { return 62 - std::fabs(std::log2(f / 1500)) * 3; }, graphRgb(0, 140, 0)}};
  fill(curves);
  panel = std::make_unique<ui::CouplerGraphPanel>(window, tables);
  panel->resize(900, 420);
  panel->show();
  panel->setRangeFromCurves();
  auto* bar = panel->findChild<QScrollBar*>("vsbGraph");
  ASSERT_NE(bar, nullptr);
  const auto folder = orvalis::testing::artefactFolder("graphs");
  int beyond = 0;
  for (int position = bar->minimum(); position <= bar->maximum(); position += 10) {
    SCOPED_TRACE("graph top " + std::to_string(window.vsbGraph.min - position));
    bar->setValue(position);
    read();
    expectCaptionsWholeAndApart();
    int shown = 0;
    for (const KnownCurve& curve : curves) {
      beyond += expectMarkedBeyond(curve);
      const double mid = curve.level(1000);
      if (mid < window.vsbGraph.value - 55 || mid > window.vsbGraph.value - 5) continue;
      ++shown;
      expectCurveReadsTrue(curve);
    }
    if (position == bar->minimum()) {
      EXPECT_GT(shown, 0);
      EXPECT_TRUE(image.save(QString::fromStdString((folder / "coupler-graph-top.png").string())));
    }
    if (window.vsbGraph.value == 80)
      EXPECT_TRUE(image.save(QString::fromStdString((folder / "coupler-graph-80.png").string())));
  }
  EXPECT_GT(beyond, 0) << "no scroll position leaves a curve beyond the window";
}

}  // namespace
}  // namespace orvalis
