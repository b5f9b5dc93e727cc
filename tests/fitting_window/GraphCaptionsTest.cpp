// The fitting window's three graphs as drawn, offscreen: every level caption
// beside a graph and every frequency caption under it has its centre on the
// grid line of the value it names, on the scale the curves are drawn with,
// also after a scroll bar or the display moved the scale's numbers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FittingWindowFixture.h"
#include "support/DrawnGraph.h"
#include "fitting/FittingGraphGeometry.h"
#include "fitting/NalGraph.h"
#include "fitting/ui/DSLTestFrm.h"
#include "fitting/ui/FittingWindows.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/GraphCanvas.h"
#include "shell/ui/ControlNames.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::testing {
namespace {

using ui::findControl;

class GraphCaptionsTest : public FittingWindowFixture {
 protected:
  void SetUp() override {
    FittingWindowFixture::SetUp();
    for (int code : {30, 35})
      audiogram("2026-01-10", code, {{250, 40}, {500, 45}, {1000, 50}, {2000, 60}, {4000, 70}, {8000, 75}});
    window = openNew();
    ASSERT_NE(window, nullptr);
    window->show();
    settle();
  }

  static void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  // Each caption of one graph: its text names a value; `levelY` gives where
  // that value is drawn. The caption's centre must lie on that line of the
  // picture, and the line must be one the picture draws.
  void checkGraph(const char* graphName, const char* levelName, int levels,
                  const std::function<double(double)>& levelY, const char* frequencyName) {
    SCOPED_TRACE(graphName);
    auto* graph = findControl<ui::CurveGraphWidget>(window, graphName);
    ASSERT_NE(graph, nullptr);
    const QRectF frame = graph->frameRect();
    ASSERT_TRUE(graph->isVisible());
    const DrawnGraph d = drawnOn(*graph);
    ASSERT_TRUE(d.scaled);
    ASSERT_NE(d.bottom, d.top);
    ASSERT_NE(d.right, d.left);
    const auto centre = [&](QLabel* label) {
      return QPointF(graph->mapFrom(window, label->mapTo(window, QRectF(label->rect()).center())));
    };
    const auto whole = [](QLabel* label) {
      // Nothing of the caption is cut off by the strip holding it.
      const QWidget* strip = label->parentWidget();
      return QRect(QPoint(0, 0), strip->size()).contains(label->geometry()) &&
             label->width() >= label->sizeHint().width();
    };
    // No control of the page (a button, a grid, a frame) covers a caption,
    // nor does a caption of the same axis. Plain texts beside them, the
    // other axis's captions at the corner and the strips holding the
    // captions may share a margin.
    const auto uncovered = [&](QLabel* label) {
      QWidget* page = graph->parentWidget();
      const QRect at(label->mapTo(page, QPoint(0, 0)), label->size());
      for (QWidget* other : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!other->isVisible() || other == graph || other->isAncestorOf(label)) continue;
        if (qobject_cast<QLabel*>(other)) continue;
        if (!other->findChildren<QLabel*>(QRegularExpression("^Lbl[XY]_")).isEmpty()) continue;
        if (QRect(other->pos(), other->size()).intersects(at)) {
          ADD_FAILURE() << label->objectName().toStdString() << " is covered by " << other->objectName().toStdString();
          return;
        }
      }
      for (QLabel* other : label->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (other != label && other->geometry().intersects(label->geometry()))
          ADD_FAILURE() << label->objectName().toStdString() << " overlaps " << other->objectName().toStdString();
    };
    for (int k = 1; k <= levels; ++k) {
      auto* label = findControl<QLabel>(window, levelName, k);
      ASSERT_NE(label, nullptr) << levelName << k;
      EXPECT_TRUE(label->isVisible()) << levelName << k;
      EXPECT_TRUE(whole(label)) << levelName << k;
      uncovered(label);
      bool ok = false;
      const double value = label->text().trimmed().toDouble(&ok);
      ASSERT_TRUE(ok) << levelName << k << " reads '" << label->text().toStdString() << "'";
      const double y = levelY(value);
      EXPECT_TRUE(holds(d.rows, y)) << levelName << k << " (" << value << ") names no drawn line";
      EXPECT_NEAR(centre(label).y(), frame.top() + (y - d.top) / (d.bottom - d.top) * frame.height(), 1.0)
          << levelName << k;
    }
    for (int k = 1; k <= 7; ++k) {
      auto* label = findControl<QLabel>(window, frequencyName, k);
      ASSERT_NE(label, nullptr) << frequencyName << k;
      EXPECT_TRUE(label->isVisible()) << frequencyName << k;
      EXPECT_TRUE(whole(label)) << frequencyName << k;
      uncovered(label);
      bool ok = false;
      const double kHz = label->text().trimmed().toDouble(&ok);
      ASSERT_TRUE(ok) << frequencyName << k << " reads '" << label->text().toStdString() << "'";
      // 125 Hz is the graph's left edge, drawn as its frame.
      const double x = fittingGraphX(d.right - d.left, kHz * 1000);
      EXPECT_TRUE(holds(d.columns, x)) << frequencyName << k << " (" << kHz << " kHz) names no drawn line";
      EXPECT_NEAR(centre(label).x(), frame.left() + (x - d.left) / (d.right - d.left) * frame.width(), 1.5)
          << frequencyName << k;
    }
  }

  void picture(const char* name) {
    EXPECT_TRUE(window->grab().save(QString::fromStdString((artefactFolder("fitting_window") / name).string())));
  }

  bool showsGain(const char* unitLabel) const { return findControl<QLabel>(window, unitLabel)->text() == "GAIN"; }

  ui::DSLTestFrm* window = nullptr;
};

TEST_F(GraphCaptionsTest, AudiogramCaptionsSitOnTheirGridLines) {
  window->screenClicked(1);
  settle();
  // The audiogram draws a hearing level at y = the level.
  checkGraph("Grp_Assess", "LblY_Assess", 8, [](double level) { return level; }, "LblX_Assess");
  EXPECT_EQ(findControl<QLabel>(window, "LblY_Assess", 8)->text(), "0");
  picture("captions_audiometry.png");
}

// A graph whose numbers move with a scroll bar and whose two displays read in
// SPL and in gain: on each display, before and after scrolling, every caption
// sits on its line.
struct ScrolledGraph {
  int page;
  const char* scrollBar;
  const char* unitLabel;
  const char* graph;
  const char* levelCaptions;
  const char* frequencyCaptions;
  double (*y)(double value, bool gain);
  const char* displayOption;
  int watchedCaption;
  int scrollA, scrollB;
  const char* pictureName;
};

void PrintTo(const ScrolledGraph& g, std::ostream* os) { *os << g.graph; }

class ScrolledGraphCaptions : public GraphCaptionsTest, public ::testing::WithParamInterface<ScrolledGraph> {};

TEST_P(ScrolledGraphCaptions, FollowTheScrollBarOnEveryDisplay) {
  const ScrolledGraph& g = GetParam();
  window->screenClicked(g.page);
  settle();
  auto* bar = findControl<QScrollBar>(window, g.scrollBar);
  ASSERT_NE(bar, nullptr);
  const auto check = [&] {
    const bool gain = showsGain(g.unitLabel);
    checkGraph(g.graph, g.levelCaptions, 9, [&](double v) { return g.y(v, gain); }, g.frequencyCaptions);
  };
  check();
  for (int display : {0, 1}) {
    SCOPED_TRACE(display == 0 ? "SPL" : "gain");
    findControl<QRadioButton>(window, g.displayOption, display)->click();
    settle();
    ASSERT_EQ(showsGain(g.unitLabel), display == 1);
    check();
    // Scrolled: the same places, other numbers.
    const QString before = findControl<QLabel>(window, g.levelCaptions, g.watchedCaption)->text();
    bar->setValue(bar->value() == g.scrollA ? g.scrollB : g.scrollA);
    settle();
    EXPECT_NE(findControl<QLabel>(window, g.levelCaptions, g.watchedCaption)->text(), before);
    check();
  }
  picture(g.pictureName);
}

// The verification graph's SPL and gain displays; the NAL graph's SSPL view
// (read in SPL) and gain views.
INSTANTIATE_TEST_SUITE_P(
    Graphs, ScrolledGraphCaptions,
    ::testing::Values(ScrolledGraph{2, "vsbGraph2", "DSLGraphLabel", "Grp_MLevel", "LblY_MLevel", "LblX_MLevel",
                                    verificationY, "SSOption1", 9, 30, 60, "captions_dsl_gain_scrolled.png"},
                      ScrolledGraph{3, "vsbGraph", "NALGraphLabel", "Grp_NAL", "LblY_NAL", "LblX_NAL", nalGraphY,
                                    "NALTargetOpt", 1, 40, 70, "captions_nal_gain_scrolled.png"}),
    [](const ::testing::TestParamInfo<ScrolledGraph>& info) { return info.param.page == 2 ? "Verification" : "Nal"; });

}  // namespace
}  // namespace orvalis::testing
