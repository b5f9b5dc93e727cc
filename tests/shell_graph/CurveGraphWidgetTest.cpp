// The painted graph widget: it shows what the graph routines drew, and leaves
// a picture of a two-curve graph in the build tree for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>

#include <array>
#include <cmath>
#include <functional>
#include <map>

#include "shell/ProgramFolder.h"
#include "support/CurveNumbersRead.h"
#include "support/PictureReading.h"
#include "support/TempProgramFolder.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/graph/CurveGraph.h"
#include "shell/graph/CouplerGraphPanel.h"
#include "shell/graph/CurveGraphWidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>

namespace orvalis {
namespace {

TEST(CurveGraphWidget, PaintsTwoCurvesAndSavesAPicture) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name};
  QApplication app(argc, argv);
  SetGlobalVariables();

  CurveTables tables;
  tables.redimCurves(2);
  tables.curveInfoTable.redim(2);
  tables.curveInfoTable.entry(1).field(13).code = 1;
  tables.curveInfoTable.entry(2).field(13).code = 2;
  for (int j = 0; j < 64; ++j)
    tables.curveBuffer[0][static_cast<std::size_t>(j)] = {double(pointFrequency(0, j)), 85.0 + 10 * std::sin(j / 9.0)};
  for (int j = 0; j < 80; ++j)
    tables.curveBuffer[1][static_cast<std::size_t>(j)] = {100.0 * (j + 1), j >= 30 && j < 36 ? kMissingLevel : 55.0 + j / 4.0};
  AnsiGraphModel window;
  window.crvNum = false;
  window.chkCurve[0] = {"1.Tone. SPL 90 dB.", true, true, graphRgb(220, 0, 0)};
  window.chkCurve[1] = {"2.Tone. SPL 60 dB.", true, true, graphRgb(0, 0, 200)};

  ui::CurveGraphWidget widget;
  widget.resize(800, 320);
  SetRange3_1(widget.canvas(), tables, window);
  EXPECT_EQ(window.vsbGraph.value, 100);

  const QImage image = widget.grab().toImage();
  ASSERT_FALSE(image.isNull());
  // Some pixel of each curve colour made it onto the picture.
  bool red = false, blue = false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      red = red || (c.red() > 180 && c.green() < 60 && c.blue() < 60);
      blue = blue || (c.blue() > 150 && c.red() < 60 && c.green() < 60);
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);

  const auto file = orvalis::testing::artefactFolder("coupler") / "curve_graph_two_curves.png";
  EXPECT_TRUE(image.save(QString::fromStdString(file.string())));

  // The panel the coupler-test windows carry: scrolling and the curve boxes.
  ui::CouplerGraphPanel panel(window, tables);
  panel.setRangeFromCurves();
  auto* bar = panel.findChild<QScrollBar*>("vsbGraph");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(panel.findChild<QLabel*>("LblY(6)")->text(), "100");
  bar->setValue(23);  // a top of 77 snaps to 80
  EXPECT_EQ(window.vsbGraph.value, 80);
  EXPECT_EQ(panel.findChild<QLabel*>("LblY(0)")->text(), "20");
  auto countColour = [&](GraphColour colour) {
    int n = 0;
    for (const GraphOp& op : panel.graph()->currentOps()) n += op.kind == GraphOp::Kind::Line && op.colour == colour;
    return n;
  };
  EXPECT_GT(countColour(graphRgb(0, 0, 200)), 0);
  panel.findChild<QCheckBox*>("chkCurve(1)")->click();  // untick: the whole graph without curve 2
  EXPECT_FALSE(window.chkCurve[1].ticked);
  EXPECT_EQ(countColour(graphRgb(0, 0, 200)), 0);
  EXPECT_GT(countColour(graphRgb(220, 0, 0)), 0);
  panel.findChild<QCheckBox*>("chkCurve(1)")->click();  // tick: drawn over the graph
  EXPECT_GT(countColour(graphRgb(0, 0, 200)), 0);
}

TEST(CurveGraphWidget, PaintsTextsInTheirColourFromTheirPointUntilCleared) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name};
  QApplication app(argc, argv);
  ui::CurveGraphWidget widget;
  widget.resize(400, 200);
  GraphCanvas& canvas = widget.canvas();
  canvas.clear();
  canvas.setScale(0, 0, 100, 80);
  const GraphColour magenta = graphRgb(255, 0, 255);
  canvas.text(" Some warning text", 25, 40, magenta, 9);
  canvas.text("Second line", 25, 43.5, magenta, 9);

  const std::vector<GraphOp> ops = widget.currentOps();
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(ops[2].kind, GraphOp::Kind::Text);
  EXPECT_EQ(ops[2].path, " Some warning text");
  EXPECT_EQ(ops[3].penWidth, 9);

  auto magentaBounds = [&] {
    const QImage image = widget.grab().toImage();
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 150 && c.blue() > 150 && c.green() < 100) bounds |= QRect(x, y, 1, 1);
      }
    return bounds;
  };
  const QRect drawn = magentaBounds();
  ASSERT_FALSE(drawn.isNull());
  // The point (25, 40) of the scale is pixel (100, 100): the text starts there.
  EXPECT_GE(drawn.left(), 100);
  EXPECT_LT(drawn.left(), 120);
  EXPECT_GE(drawn.top(), 100);
  EXPECT_LT(drawn.top(), 140);

  canvas.clear();
  EXPECT_TRUE(magentaBounds().isNull());
}

TEST(CurveGraphWidget, RecordingCanvasListsTheTextsSinceTheLastClear) {
  RecordingCanvas canvas;
  canvas.text("old", 1, 2, 0, 9);
  canvas.clear();
  canvas.line(0, 0, 1, 1, 0);
  canvas.text("new", 3, 4, graphRgb(1, 2, 3), 12);
  const std::vector<GraphOp> texts = canvas.texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].path, "new");
  EXPECT_EQ(texts[0].x1, 3);
  EXPECT_EQ(texts[0].y1, 4);
  EXPECT_EQ(texts[0].colour, graphRgb(1, 2, 3));
  EXPECT_EQ(texts[0].penWidth, 12);
}

}  // namespace
}  // namespace orvalis

namespace orvalis {
namespace {

// The program's own marker pictures painted on the widget and read back off
// its picture: each stands centred on its point; a symbol at the graph's
// right edge stands there too, whole in the room round the frame, across
// the frame line; where two numbers would pile up, the later (painted over)
// shows, but a curve whose only number would be covered keeps it in place
// of a number of a curve that has another.
TEST(CurveGraphWidget, MarkersStandOnTheirPointsWholeAndApart) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name};
  QApplication app(argc, argv);
  const auto picture = [](const char* file) { return (resourceFolder() / "pictures" / file).string(); };

  ui::CurveGraphWidget widget;
  widget.resize(416, 216);
  widget.setFrameInset(8);  // half a symbol's room round the frame
  GraphCanvas& canvas = widget.canvas();
  canvas.clear();
  canvas.setScale(0, 0, 100, 50);  // 4 pixels a unit both ways, from (8, 8)
  canvas.line(0, 25, 100, 25, graphRgb(0, 0, 255));
  ASSERT_TRUE(canvas.marker(picture("Num1.bmp"), 50, 25));
  ASSERT_TRUE(canvas.marker(picture("OSymbolRED.gif"), 100, 10));
  ASSERT_TRUE(canvas.marker(picture("Num2.bmp"), 30, 20));
  ASSERT_TRUE(canvas.marker(picture("Num3.bmp"), 30.5, 20.5));  // over the 2, whose only marker it is
  ASSERT_TRUE(canvas.marker(picture("Num3.bmp"), 70, 40));
  const QImage image = widget.grab().toImage();
  image.save(QString::fromStdString((testing::artefactFolder("graphs") / "markers-on-points.png").string()));

  const auto black = [](QRgb p) { return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60; };
  const auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
  const std::vector<QRect> numbers = testing::inkBlots(image, image.rect(), black);
  const std::vector<QPointF> expected{{208, 108}, {128, 88}, {288, 168}};  // the 1, the 2, the second 3
  ASSERT_EQ(numbers.size(), expected.size()) << "a number piled on another or left out";
  for (const QPointF& point : expected) {
    bool found = false;
    for (const QRect& blot : numbers)
      found = found || (std::fabs(blot.left() + blot.width() / 2.0 - point.x()) <= 1 &&
                        std::fabs(blot.top() + blot.height() / 2.0 - point.y()) <= 1);
    EXPECT_TRUE(found) << "no number centred on (" << point.x() << ", " << point.y() << ")";
  }
  const std::vector<QRect> circles = testing::inkBlots(image, image.rect(), red);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_GE(circles[0].width(), 10) << "the circle at the right edge is cut";  // its picture's ring is 10 wide
  EXPECT_LE(std::fabs(circles[0].top() + circles[0].height() / 2.0 - 48), 1);
  EXPECT_LE(std::fabs(circles[0].left() + circles[0].width() / 2.0 - 408), 1) << "the circle moved off 100";
}

}  // namespace
}  // namespace orvalis

namespace orvalis {
namespace {

// The coupler graph's curve numbers read off the painted panel of window I:
// three curves, two of them 1.5 dB apart, the third's last number at
// 7.6 kHz. Every number shown reads whole at its picture's size, stands
// inside the graph clear of its edges, apart from every other number and
// clear of the other curves' lines, beside a numbered point of its own
// curve (hung below and right of it, or on another side where that place
// is taken or crossed, or moved just inside where the edge would cut it);
// each curve keeps one. Scrolled so that the top curve leaves the window,
// none of its numbers is dragged in after it.
TEST(CurveGraphWidget, CouplerCurveNumbersHangWholeFromTheirPointsAndApart) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name};
  QApplication app(argc, argv);
  testing::TempProgramFolder home;
  std::string error;
  ASSERT_TRUE(layOutProgramFolder(home.path(), error)) << error;
  shellState().settingsFilePath = settingsFilePathFor(home.path());
  ProjectLOAD();

  constexpr int kPoints = 64;
  const auto frequencyOf = [](int j) { return 250.0 * std::pow(32.0, j / 63.0); };
  const std::array<std::function<double(int)>, 3> levels{
      [](int j) { return 88.0 + 5 * std::sin(j / 6.0); },
      [](int j) { return 62.0 + 6 * std::sin(j / 7.0); },
      [](int j) { return 63.5 + 6 * std::sin(j / 7.0); },
  };
  CurveTables tables;
  tables.redimCurves(3);
  tables.curveInfoTable.redim(3);
  for (int c = 0; c < 3; ++c) {
    tables.curveInfoTable.entry(c + 1).field(13).code = 1;  // 64 points
    for (int j = 0; j < kPoints; ++j)
      tables.curveBuffer[static_cast<std::size_t>(c)][static_cast<std::size_t>(j)] = {frequencyOf(j), levels[c](j)};
  }
  AnsiGraphModel window;
  window.chkCurve[0] = {"1.OSPL90.Tone. SPL 90 dB.", true, true, graphRgb(220, 0, 0)};
  window.chkCurve[1] = {"2.Resp.Tone. SPL 60 dB.", true, true, graphRgb(0, 0, 220)};
  window.chkCurve[2] = {"3.SPLITS.Tone. SPL", true, true, graphRgb(0, 170, 0)};
  ui::CouplerGraphPanel panel(window, tables);
  panel.resize(1000, 360);
  panel.show();
  panel.setRangeFromCurves();
  QApplication::processEvents();
  ui::CurveGraphWidget& graph = *panel.graph();

  // Where each picture's ink stands in it: a number hangs that far from its point.
  std::array<QPoint, 3> hang;
  for (int c = 0; c < 3; ++c) {
    const QImage picture = QImage(QString::fromStdString(curveSymbols()[static_cast<std::size_t>(c)]));
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (qGray(picture.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    hang[static_cast<std::size_t>(c)] = ink.topLeft();
  }
  std::vector<testing::NumberPicture> pictures;
  for (int c = 0; c < 3; ++c)
    pictures.push_back(testing::numberPicture(c + 1, curveSymbols()[static_cast<std::size_t>(c)]));
  const std::map<int, QRgb> colours{{1, qRgb(220, 0, 0)}, {2, qRgb(0, 0, 220)}, {3, qRgb(0, 170, 0)}};
  const auto read = [&](const std::string& picture, int top) {
    const QImage image = graph.grab().toImage();
    image.save(QString::fromStdString((testing::artefactFolder("graphs") / picture).string()));
    const testing::ReadNumbers numbers = testing::readCurveNumbers(image, image.rect(), pictures);
    for (const std::string& fault :
         testing::curveNumberFaults(numbers, image.rect().adjusted(1, 1, -1, -1), {1, 2, 3}, {1, 2, 3}, &image, colours))
      ADD_FAILURE() << picture << ": " << fault;
    std::array<int, 3> kept{};
    for (const testing::ReadNumber& n : numbers.numbers) {
      // Beside one of its curve's numbered points in the window (the first,
      // and every twelfth from the curve's position): the point within a
      // few pixels of its box, or the box at the graph's edge where the
      // point's side of it would be cut.
      const int c = n.number - 1;
      bool near = false;
      for (int j = 0; j < kPoints - 1 && !near; ++j) {
        if (j != 0 && (j < c || (j - c) % 12 != 0)) continue;
        const double level = levels[static_cast<std::size_t>(c)](j);
        if (level > top || level < top - 60) continue;
        const QPointF at = *graph.pixelOf(freqToX(static_cast<float>(frequencyOf(j))), level);
        const double dx = std::max({n.box.left() - at.x(), at.x() - n.box.right() - 1, 0.0});
        const double dy = std::max({n.box.top() - at.y(), at.y() - n.box.bottom() - 1, 0.0});
        const bool atEdge = n.box.right() >= image.width() - 5 || n.box.bottom() >= image.height() - 5 ||
                            n.box.left() <= 4 || n.box.top() <= 4;
        const QPoint h = hang[static_cast<std::size_t>(c)];
        near = (dx <= h.x() + 2 && dy <= h.y() + 2) || (atEdge && dx <= n.box.width() + 4 && dy <= n.box.height() + 4);
      }
      EXPECT_TRUE(near) << picture << ": number " << n.number << " at (" << n.box.x() << ", " << n.box.y()
                        << ") stands by no numbered point of its curve";
      ++kept[static_cast<std::size_t>(c)];
    }
    return kept;
  };

  const std::array<int, 3> kept = read("coupler-curve-numbers.png", window.vsbGraph.value);
  for (int c = 0; c < 3; ++c) EXPECT_GE(kept[static_cast<std::size_t>(c)], 1) << "curve " << c + 1 << " kept no number";
  // Curve 3's number at 7.6 kHz would reach past the right edge: it stands whole, at the edge.
  bool atTheEdge = false;
  const QImage shown = graph.grab().toImage();
  for (const testing::ReadNumber& n : testing::readCurveNumbers(shown, shown.rect(), pictures).numbers)
    atTheEdge = atTheEdge || n.box.right() >= graph.width() - 12;
  EXPECT_TRUE(atTheEdge);

  // Down 10 dB: the top curve's peaks leave the window, and their numbers with them.
  auto* bar = panel.findChild<QScrollBar*>("vsbGraph");
  ASSERT_NE(bar, nullptr);
  bar->setValue(bar->value() + 10);
  QApplication::processEvents();
  ASSERT_EQ(window.vsbGraph.value, 90);
  read("coupler-curve-numbers-scrolled.png", window.vsbGraph.value);
}

}  // namespace
}  // namespace orvalis
