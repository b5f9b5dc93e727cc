// The graph block of the test data page: level labels from the window's
// scroll bar, clipping at the frame, curve-number symbols, and the
// input/output graphs.
#include <gtest/gtest.h>

#include <algorithm>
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
  // The numbers printed beside an axis at `axis`, top to bottom, below
  // `below`: each at the layout's 50 units left of the axis, or further left
  // where its digits would otherwise reach the tick, and never past it.
  std::vector<std::string> levelNumbersBeside(double axis, double below = -1) {
    std::vector<std::string> found;
    for (const Op& op : texts()) {
      if (op.y1 <= below || op.x1 > axis - 50 + 1e-6 || op.x1 < axis - 80) continue;
      if (op.text.find_first_not_of(" -0123456789") != std::string::npos) continue;
      found.push_back(op.text);
      printer.setFont(op.font);
      EXPECT_LE(op.x1 + printer.textWidth(op.text), axis - 5 + printer.textWidth(" ")) << op.text << " reaches the tick";
    }
    return found;
  }
};

TEST_F(TestGraph, LevelsFollowTheWindowWhileItHoldsEveryCurve) {
  auto v = couplerView(13);
  v.vsbGraph = 120;
  test.chkCurve[0].ticked = true;
  test.chkCurve[0].foreColour = print::kRed;
  const double levels[] = {100, 130, 130, 100, 110};
  for (int i = 0; i < 5; ++i) curves[0][static_cast<std::size_t>(i)] = {250.0 + 100 * i, levels[i]};
  const auto g = draw(v);
  // The window's 60 dB and 20 dB above them hold the curve: the page keeps them.
  EXPECT_EQ(levelNumbersBeside(g.frameLeft),
            (std::vector<std::string>{" 140 ", " 130 ", " 120 ", " 110 ", " 100 ", " 90 ", " 80 ", " 70 ", " 60 "}));
  EXPECT_NEAR(g.graphX(8000) - g.frameLeft, 801, 0.1);
  const auto lines = linesIn(print::kRed);
  ASSERT_EQ(lines.size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(lines[i].y1, g.graphY(levels[i])) << i;
    EXPECT_DOUBLE_EQ(lines[i].y2, g.graphY(levels[i + 1])) << i;
  }
  EXPECT_DOUBLE_EQ(lines[4].x1, lines[4].x2);  // the last point is a dot
  const Op* legend = text("  Curve - 1");
  ASSERT_NE(legend, nullptr);
  EXPECT_DOUBLE_EQ(legend->x1, g.frameRight + 120);
  EXPECT_DOUBLE_EQ(legend->colour, print::kRed);
}

// Levels the analyzer did not measure (-999) and cells never filled are no
// points: the curve joins the measured points either side of them, nothing
// runs down to the floor, and the page keeps the window's levels.
TEST_F(TestGraph, UnmeasuredLevelsAreNoPoints) {
  auto v = couplerView(13);
  v.vsbGraph = 120;
  test.chkCurve[0].ticked = true;
  test.chkCurve[0].foreColour = print::kRed;
  const double levels[] = {100, -999, 110, kMissingLevel, 105};
  for (int i = 0; i < 5; ++i) curves[0][static_cast<std::size_t>(i)] = {250.0 + 100 * i, levels[i]};
  const auto g = draw(v);
  EXPECT_EQ(levelNumbersBeside(g.frameLeft),
            (std::vector<std::string>{" 140 ", " 130 ", " 120 ", " 110 ", " 100 ", " 90 ", " 80 ", " 70 ", " 60 "}));
  const auto lines = linesIn(print::kRed);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_DOUBLE_EQ(lines[0].x1, g.graphX(250));
  EXPECT_DOUBLE_EQ(lines[0].y1, g.graphY(100));
  EXPECT_DOUBLE_EQ(lines[0].x2, g.graphX(450));
  EXPECT_DOUBLE_EQ(lines[0].y2, g.graphY(110));
  EXPECT_DOUBLE_EQ(lines[1].x2, g.graphX(650));
  EXPECT_DOUBLE_EQ(lines[1].y2, g.graphY(105));
  for (const Op& line : lines) {
    EXPECT_LT(line.y1, g.frameBottom);
    EXPECT_LT(line.y2, g.frameBottom);
  }
}

// A JIS test's full-on gain curve 110 dB under its OSPL90 peak: the
// window's top (120) would leave the curve's low points under the page's
// floor. The page's window moves onto the curves, its top the next 10 dB
// above the highest level (160); what still lies beyond (40 and 50 dB) is
// not drawn, along the floor or anywhere: an arrow on the floor marks each
// level beyond at its own frequency (250, 550 and 650 Hz), and none stands
// where the curve crosses the floor.
TEST_F(TestGraph, ThePageWindowMovesOntoCurvesTheWindowLeavesBeyondIt) {
  auto v = couplerView(8);
  v.vsbGraph = 120;
  test.chkCurve[0].ticked = true;
  test.chkCurve[0].foreColour = print::kRed;
  const double levels[] = {40, 150, 150, 40, 50};
  for (int i = 0; i < 5; ++i) curves[0][static_cast<std::size_t>(i)] = {250.0 + 100 * i, levels[i]};
  const auto g = draw(v);
  EXPECT_EQ(levelNumbersBeside(g.frameLeft),
            (std::vector<std::string>{" 160 ", " 150 ", " 140 ", " 130 ", " 120 ", " 110 ", " 100 ", " 90 ", " 80 "}));
  EXPECT_DOUBLE_EQ(g.graphY(150), g.frameTop + 100);

  // 40 to 150 dB comes up through the floor (80 dB) four elevenths of the
  // way to 350 Hz; 150 to 40 dB goes down through it seven elevenths of the
  // way from 450 to 550 Hz.
  const double up = g.graphX(250) + 40.0 / 110 * (g.graphX(350) - g.graphX(250));
  const double down = g.graphX(450) + 70.0 / 110 * (g.graphX(550) - g.graphX(450));
  const auto lines = linesIn(print::kRed);
  std::vector<double> stems;
  bool rises = false;
  for (const Op& l : lines) {
    EXPECT_GE(std::min(l.y1, l.y2), g.frameTop - 1e-9);
    EXPECT_LE(std::max(l.y1, l.y2), g.frameBottom + 1e-9);
    EXPECT_FALSE(l.y1 == g.frameBottom && l.y2 == g.frameBottom && l.x1 != l.x2) << "a line along the floor";
    // (an arrow's strokes end on the floor, from its length above it)
    const bool arrowStroke = l.y2 == g.frameBottom && l.y1 < l.y2 && l.y1 > g.frameBottom - 40;
    if (!arrowStroke) {
      EXPECT_LT(std::min(l.x1, l.x2), down + 20) << "nothing beyond the window after the curve leaves it";
    }
    if (l.x1 == l.x2 && l.y2 == g.frameBottom && l.y1 < l.y2) stems.push_back(l.x1);
    rises = rises || (std::fabs(l.x1 - up) < 1e-9 && l.y1 == g.frameBottom && l.y2 == g.graphY(150));
  }
  EXPECT_TRUE(rises) << "the curve comes up from the floor where it crosses it";
  ASSERT_EQ(stems.size(), 3u) << "an arrow for each level beyond";
  std::sort(stems.begin(), stems.end());
  // (within an arrow's head of its frequency: 2.5 points, about 4 units)
  const double head = 5;
  EXPECT_NEAR(stems[0], g.graphX(250), head);
  EXPECT_NEAR(stems[1], g.graphX(550), head);
  EXPECT_NEAR(stems[2], g.graphX(650), head);
  for (double crossing : {up, down})
    for (double stem : stems) EXPECT_GT(std::fabs(stem - crossing), head) << "an arrow where the curve crosses the floor";
}

// Slot 3's numbers, in type, hang from their points (the one at 200 Hz, on
// the frame's left edge, held a little inside it): at points 1 and 2, then
// every twelfth. The one at 7.5 kHz would run past the right edge and is
// moved inside; the one at 6.3 kHz, two of its widths before it, would read
// as "3 3" with it and is left out.
TEST_F(TestGraph, CurveNumbersOfSlotThreeHangFromTheirPoints) {
  shellTables().curveSlotSymbols[2] = (office.home / "Num3.bmp").string();
  auto v = couplerView(4);
  v.crvNum = true;
  test.chkCurve[2].ticked = true;
  for (int i = 0; i < 80; ++i) curves[2][static_cast<std::size_t>(i)] = {100.0 + 100 * i, 20.0};
  const auto g = draw(v);
  std::vector<Op> numbers;
  for (const Op& op : texts())
    if (op.text == "3") numbers.push_back(op);
  std::string where;
  for (const Op& n : numbers) where += " " + std::to_string(n.x1 - g.frameLeft);
  ASSERT_EQ(numbers.size(), 7u) << "numbers at" << where;
  const double expected[] = {200, 300, 1500, 2700, 3900, 5100, 7500};
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    EXPECT_DOUBLE_EQ(numbers[k].y1, g.graphY(20)) << k;
    if (k + 1 == numbers.size()) continue;
    EXPECT_GE(numbers[k].x1, g.graphX(expected[k])) << k;
    // (on the frame's left edge, held a fifth of its height clear of it)
    EXPECT_LE(numbers[k].x1, std::max(g.graphX(expected[k]), g.frameLeft) + 8) << k;
  }
  EXPECT_GT(numbers[0].x1, g.frameLeft + 1);  // clear of the frame's left line
  const Op& last = numbers.back();
  EXPECT_LT(last.x1, g.graphX(7500));
  EXPECT_LT(last.x2, g.frameRight) << "the last number inside the frame";
  EXPECT_GT(last.x1 - numbers[numbers.size() - 2].x2, 2 * (last.x2 - last.x1)) << "two widths from the one before";

  printer.clearLog();
  v.crvNum = false;
  draw(v);
  for (const Op& op : texts()) EXPECT_NE(op.text, "3");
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
  EXPECT_EQ(levelNumbersBeside(left, g.frameBottom + 20), (std::vector<std::string>{" 100 ", " 90 ", " 80 ", " 70 ", " 60 ", " 50 "}));
  EXPECT_NE(text("Out (dB)"), nullptr);
}

// A tall header leaves the I/O graph under the response frame less than
// its 500 units: it is drawn as large as the page leaves room for, its
// input numbers inside the printable area (the scale's 2000 units), and its
// curve on the scale its ticks and numbers give.
TEST_F(TestGraph, UnderATallHeaderTheIOGraphKeepsItsScalesOnThePage) {
  data.grid3 = GridModel(10, 2, 1, 0);
  for (int r = 1; r < 10; ++r) {
    data.grid3.setTextMatrix(r, 0, std::to_string(45 + 5 * r));
    data.grid3.setTextMatrix(r, 1, std::to_string(70 + 3 * r));
  }
  auto v = couplerView(13);
  const auto g = reports::PrnGraphII_1(v, printer, 700);
  const double left = g.pageWidth / 15;
  const std::vector<std::string> inputs{" 55 ", " 65 ", " 75 ", " 85 ", " 95 "};
  std::vector<Op> inputNumbers;
  // The page's foot in the block's scale: the block may be set taller than
  // 2000 units to fit, and its graphs then come out shorter on the paper.
  const double foot = printer.scaleTop() + printer.scaleHeight();
  for (const Op& op : texts()) {
    printer.setFont(op.font);
    EXPECT_LE(op.y1 + printer.textHeight(op.text), foot) << "'" << op.text << "' past the printable area";
    if (std::find(inputs.begin(), inputs.end(), op.text) != inputs.end() && op.y1 > g.frameBottom + 80)
      inputNumbers.push_back(op);
  }
  ASSERT_EQ(inputNumbers.size(), 5u);
  // The numbers stand centred under their ticks, ten dB apart.
  auto centre = [&](const Op& op) {
    printer.setFont(op.font);
    return op.x1 + printer.textWidth(op.text) / 2;
  };
  const double perDb = (centre(inputNumbers[1]) - centre(inputNumbers[0])) / 10;
  EXPECT_LT(perDb * 2000 / foot, 10) << "the graph is smaller on the paper than its 500 units";
  EXPECT_GT(perDb, 3);
  for (std::size_t i = 0; i < inputs.size(); ++i)
    EXPECT_NEAR(centre(inputNumbers[i]), left + perDb * (5 + 10 * static_cast<double>(i)), 1e-6) << inputs[i];
  // The curve's first point, 50 dB in and 73 out, on that scale.
  bool found = false;
  for (const Op& l : printer.operationsOf(Op::Kind::Line))
    if (l.pen.width == 4 && std::fabs(l.x1 - left) < 1e-6) {
      found = true;
      const double top = g.frameBottom + 80;
      EXPECT_NEAR(l.y1, top + perDb * (100 - 73), 1e-6);  // the output axis tops at 100
    }
  EXPECT_TRUE(found);
}

// An output under the I/O graph's floor (30 dB out at 60 dB in, the axis
// topping at 100 for the 97.3 at 70 dB in): nothing of the curve is drawn
// past the frame; an arrow on the floor at 60 dB in says the output lies
// below, and none stands where the line crosses the floor.
TEST_F(TestGraph, AnOutputUnderTheIOGraphsFloorIsAnArrowAtItsInput) {
  data.grid3 = GridModel(10, 2, 1, 0);
  for (int r = 1; r < 10; ++r) {
    data.grid3.setTextMatrix(r, 0, std::to_string(45 + 5 * r));
    data.grid3.setTextMatrix(r, 1, r == 3 ? "30" : r == 5 ? "97.3" : "80");
  }
  auto v = couplerView(13);
  const auto g = reports::PrnGraphII_1(v, printer, 700);
  const double left = g.pageWidth / 15;
  std::vector<Op> inputNumbers;
  for (const Op& op : texts())
    if ((op.text == " 55 " || op.text == " 65 ") && op.y1 > g.frameBottom + 80) inputNumbers.push_back(op);
  ASSERT_EQ(inputNumbers.size(), 2u);
  auto centre = [&](const Op& op) {
    printer.setFont(op.font);
    return op.x1 + printer.textWidth(op.text) / 2;
  };
  const double perDb = std::fabs(centre(inputNumbers[1]) - centre(inputNumbers[0])) / 10;
  const double top = g.frameBottom + 80, floor = top + 50 * perDb;
  std::vector<double> stems;
  for (const Op& l : printer.operationsOf(Op::Kind::Line)) {
    if (l.pen.width != 4 || l.colour != print::kBlack) continue;
    EXPECT_LE(std::max(l.y1, l.y2), floor + 1e-6) << "the curve drawn under the floor";
    if (l.x1 == l.x2 && std::fabs(l.y2 - floor) < 1e-6 && l.y1 < l.y2) stems.push_back(l.x1);
  }
  ASSERT_EQ(stems.size(), 1u) << "one arrow, for the one output under the floor";
  EXPECT_NEAR(stems[0], left + 10 * perDb, 0.5 * perDb) << "the arrow stands at 60 dB in";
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
  EXPECT_EQ(levelNumbersBeside(left1, g.frameBottom + 20), (std::vector<std::string>{" 0 ", "-10 ", "-20 ", "-30 ", "-40 ", "-50 "}));
  const auto legend = textsStartingWith("4. ");
  ASSERT_EQ(legend.size(), 1u);
  EXPECT_EQ(textsStartingWith("1. ").size(), 0u);
  const double ioTop = g.frameBottom + 80;
  EXPECT_DOUBLE_EQ(legend[0].y1, ioTop + 90);
  EXPECT_DOUBLE_EQ(legend[0].x1, left1 + 500 + 100 + 500 + 40);
  EXPECT_NE(text("Curve - 4"), nullptr);
}

}  // namespace
}  // namespace orvalis::testing
