// The graph block of the test data page: level labels from the window's
// scroll bar, clipping at the frame, curve-number symbols, and the
// input/output graphs.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "ReportFixture.h"
#include "reports/coupler/TestGraphReport.h"
#include "shell/ShellTables.h"

namespace orvalis::testing {
namespace {

class TestGraph : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    curves.assign(3, CurvePoints{});
    printer.setScale(0, 0, 1000, 1000);
  }
  reports::TestGraphLayout draw(reports::CouplerReportView& v) { return reports::PrnGraphII_1(v, printer, 300); }
  std::vector<Op> linesIn(print::Colour colour) const {
    std::vector<Op> found;
    for (const Op& op : printer.operationsOf(Op::Kind::Line))
      if (op.colour == colour && op.pen.width == 10) found.push_back(op);
    return found;
  }
  std::vector<std::string> labelsAt(double x, double below = -1) const {
    std::vector<std::string> found;
    for (const Op& op : texts())
      if (std::abs(op.x1 - x) < 1e-6 && op.y1 > below) found.push_back(op.text);
    return found;
  }
};

TEST_F(TestGraph, LevelsFollowTheWindowAndPeaksRunAlongTheTopEdge) {
  auto v = couplerView(13);
  v.vsbGraph = 120;
  test.chkCurve[0].ticked = true;
  test.chkCurve[0].foreColour = print::kRed;
  const double levels[] = {100, 150, 150, 100, 110};
  for (int i = 0; i < 5; ++i) curves[0][static_cast<std::size_t>(i)] = {250.0 + 100 * i, levels[i]};
  const auto g = draw(v);
  EXPECT_EQ(labelsAt(g.frameLeft - 50),
            (std::vector<std::string>{" 140 ", " 130 ", " 120 ", " 110 ", " 100 ", " 90 ", " 80 ", " 70 ", " 60 "}));
  EXPECT_NEAR(g.graphX(8000) - g.frameLeft, 801, 0.1);

  // 100 to 150 dB rises through the top edge (140 dB) four fifths of the way
  // to 350 Hz, runs along the edge while above it and comes down through it
  // a fifth of the way from 450 to 550 Hz; the last point is a dot.
  const auto lines = linesIn(print::kRed);
  ASSERT_EQ(lines.size(), 7u);
  const double up = g.graphX(250) + 0.8 * (g.graphX(350) - g.graphX(250));
  const double down = g.graphX(450) + 0.2 * (g.graphX(550) - g.graphX(450));
  EXPECT_NEAR(lines[0].x2, up, 1e-9);
  EXPECT_DOUBLE_EQ(lines[0].y2, g.frameTop);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_DOUBLE_EQ(lines[static_cast<std::size_t>(i)].y1, g.frameTop) << i;
    EXPECT_DOUBLE_EQ(lines[static_cast<std::size_t>(i)].y2, g.frameTop) << i;
  }
  EXPECT_NEAR(lines[1].x1, up, 1e-9);
  EXPECT_NEAR(lines[3].x2, down, 1e-9);
  EXPECT_NEAR(lines[4].x1, down, 1e-9);
  EXPECT_DOUBLE_EQ(lines[4].y2, g.graphY(100));
  EXPECT_DOUBLE_EQ(lines[6].x1, lines[6].x2);
  const Op* legend = text("  Curve - 1");
  ASSERT_NE(legend, nullptr);
  EXPECT_DOUBLE_EQ(legend->x1, g.frameRight + 120);
  EXPECT_DOUBLE_EQ(legend->colour, print::kRed);
}

TEST_F(TestGraph, CurveNumberSymbolsOfSlotThree) {
  const auto picture = office.home / "Num3.bmp";
  std::string bmp(54, '\0');
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[14] = 40;
  bmp[18] = 8;
  bmp[22] = 8;
  std::ofstream(picture, std::ios::binary) << bmp;
  shellTables().curveSlotSymbols[2] = picture.string();
  auto v = couplerView(4);
  v.crvNum = true;
  test.chkCurve[2].ticked = true;
  for (int i = 0; i < 80; ++i) curves[2][static_cast<std::size_t>(i)] = {100.0 + 100 * i, 20.0};
  const auto g = draw(v);
  // Centred on their points (the one at 200 Hz, on the frame's left edge,
  // held inside the frame), 2 dB high.
  std::vector<Op> at = printer.operationsOf(Op::Kind::Picture);
  ASSERT_GE(at.size(), 4u);
  EXPECT_DOUBLE_EQ(at[0].x1, g.graphX(200));
  EXPECT_NEAR((at[1].x1 + at[1].x2) / 2, g.graphX(300), 1e-9);
  EXPECT_NEAR((at[2].x1 + at[2].x2) / 2, g.graphX(1500), 1e-9);
  EXPECT_NEAR((at[3].x1 + at[3].x2) / 2, g.graphX(2700), 1e-9);
  for (const Op& op : at) {
    EXPECT_NEAR((op.y1 + op.y2) / 2, g.graphY(20), 1e-9);
    EXPECT_NEAR(op.y2 - op.y1, 20, 1e-9);
  }

  printer.clearLog();
  v.crvNum = false;
  draw(v);
  EXPECT_TRUE(printer.operationsOf(Op::Kind::Picture).empty());
}

TEST_F(TestGraph, SingleIOGraphTopsAtTheNextTen) {
  EXPECT_EQ(reports::ioAxisTop(97.3), 100);
  EXPECT_EQ(reports::ioAxisTop(90), 90);
  data.grid3 = GridModel(10, 2, 1, 0);
  for (int r = 1; r < 10; ++r) {
    data.grid3.setTextMatrix(r, 0, std::to_string(45 + 5 * r));
    data.grid3.setTextMatrix(r, 1, r == 5 ? "97.3" : "80");
  }
  auto v = couplerView(13);
  const auto g = draw(v);
  const double left = g.pageWidth / 15;
  EXPECT_EQ(labelsAt(left - 50, g.frameBottom + 20), (std::vector<std::string>{" 100 ", " 90 ", " 80 ", " 70 ", " 60 ", " 50 "}));
  EXPECT_NE(text("Out (dB)"), nullptr);
}

TEST_F(TestGraph, Ansi96OnlyCurveFourDrawsOnTheSecondGraph) {
  data.grid3 = GridModel(10, 12, 1, 0);
  for (int c = 0; c < 12; c += 2) data.grid3.setTextMatrix(0, c, "Curve - " + std::to_string(c / 2));
  for (int r = 1; r < 10; ++r)
    for (int c = 0; c < 12; c += 2) {
      data.grid3.setTextMatrix(r, c, std::to_string(45 + 5 * r));
      data.grid3.setTextMatrix(r, c + 1, "85");
    }
  std::array<CurveCheckBox, 5> ioBoxes;
  ioBoxes[3].ticked = true;
  ioBoxes[3].foreColour = print::kBlue;
  GridModel attack(7, 3, 2, 0), maxRow(1, 3, 0, 0);
  auto v = couplerView(6);
  v.ansi96 = reports::Ansi96SecondWindowView{&attack, &maxRow, {&ioBoxes[0], &ioBoxes[1], &ioBoxes[2], &ioBoxes[3], &ioBoxes[4]}};
  const auto g = draw(v);
  const double left1 = g.pageWidth / 15;
  EXPECT_EQ(labelsAt(left1 - 50, g.frameBottom + 20), (std::vector<std::string>{" 0 ", "-10 ", "-20 ", "-30 ", "-40 ", "-50 "}));
  const auto legend = textsStartingWith("4. ");
  ASSERT_EQ(legend.size(), 1u);
  EXPECT_EQ(textsStartingWith("1. ").size(), 0u);
  const double ioTop = g.frameBottom + 60;
  EXPECT_DOUBLE_EQ(legend[0].y1, ioTop + 90);
  EXPECT_DOUBLE_EQ(legend[0].x1, left1 + 500 + 100 + 500 + 40);
  EXPECT_NE(text("Curve - 4"), nullptr);
}

}  // namespace
}  // namespace orvalis::testing
