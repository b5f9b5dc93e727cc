// Where curve numbers stand among the curves' lines: a number keeps off the
// other curves' lines by taking another side of its point, may touch its
// own curve's line, and a curve keeps one even where no side is clear.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shell/graph/CurveLabelLayout.h"

namespace orvalis {
namespace {

CurveLabelRequest hungNumber(const std::string& curve, double x, double y) {
  CurveLabelRequest r;
  r.curve = curve;
  r.x = x;
  r.y = y;
  r.width = 8;
  r.height = 10;
  r.hangX = 1;
  r.hangY = 1;
  return r;
}

const CurveLabelArea kLinesArea{0, 0, 200, 100, 3, 0, 0};
const LabelSpacing kLinesSpacing{5, 40, 2};

TEST(CurveLabelLines, LineMeetsBoxWhenItCrossesOrComesWithinTheClearance) {
  const LabelBox box{10, 10, 10, 10};
  struct Case {
    double x1, y1, x2, y2, clear;
    bool meets;
  } cases[] = {
      {0, 15, 30, 15, 0, true},    // straight through
      {0, 0, 30, 30, 0, true},     // corner to corner
      {0, 8, 30, 8, 0, false},     // above
      {0, 8, 30, 8, 2, true},      // above, within the clearance
      {15, 0, 15, 5, 0, false},    // stops short
      {12, 12, 12, 12, 0, true},   // a dot inside
      {0, 30, 30, 21, 0, false},   // passes below-right
      {25, 0, 25, 40, 4, false},   // beside, past the clearance
      {25, 0, 25, 40, 5, true},    // beside, at the clearance
  };
  for (const Case& c : cases)
    EXPECT_EQ(lineMeetsBox(box, c.clear, c.x1, c.y1, c.x2, c.y2), c.meets)
        << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ") clear " << c.clear;
}

// A number below-right of its point where another curve runs just under the
// point: it stands on another side, whole, near its point and clear of that
// line; its own curve running through its place does not move it.
TEST(CurveLabelLines, NumberTakesAnotherSideOfItsPointClearOfOtherCurvesLines) {
  const std::vector<CurveLine> lines{
      {"a", 0, 50, 200, 50},  // its own curve, through the point
      {"b", 0, 55, 200, 55},  // another, 5 below it: through the below places
  };
  const auto placed = placeCurveLabels({hungNumber("a", 100, 50)}, kLinesArea, kLinesSpacing, lines);
  ASSERT_TRUE(placed[0].shown);
  const LabelBox& box = placed[0].box;
  EXPECT_FALSE(lineMeetsBox(box, kLinesSpacing.lineClear, 0, 55, 200, 55));
  EXPECT_LE(box.bottom(), 50) << "it stands above the point, the below places being crossed";
  EXPECT_LE(std::abs(box.left - 100), 10);
  EXPECT_GE(box.top, 50 - 1 - 10 - 1e-9);

  // Its own line alone never moves it.
  const auto own = placeCurveLabels({hungNumber("a", 100, 50)}, kLinesArea, kLinesSpacing, {lines[0]});
  EXPECT_DOUBLE_EQ(own[0].box.left, 101);
  EXPECT_DOUBLE_EQ(own[0].box.top, 51);
}

// Two curves' numbers at neighbouring points, and a third curve's number
// in a thicket of another's lines: the earlier number takes a side clear of
// the later, the boxed-in curve keeps its number nonetheless (over a line
// only because no side is clear), and the thicket's own curve none.
TEST(CurveLabelLines, EveryCurveKeepsANumberApartFromTheOthers) {
  std::vector<CurveLine> lines{{"c", 0, 47, 200, 47}};
  for (double x = 80; x <= 120; x += 2) lines.push_back({"d", x, 0, x, 100});  // a thicket round (100, 50)
  const std::vector<CurveLabelRequest> requests{hungNumber("a", 30, 30), hungNumber("b", 34, 32), hungNumber("e", 100, 50)};
  const auto placed = placeCurveLabels(requests, kLinesArea, kLinesSpacing, lines);
  for (std::size_t i = 0; i < placed.size(); ++i) EXPECT_TRUE(placed[i].shown) << requests[i].curve;
  EXPECT_FALSE(placed[0].box.crowds(placed[1].box, kLinesSpacing.gap));
  for (int i : {0, 1})
    for (const CurveLine& l : lines)
      EXPECT_FALSE(lineMeetsBox(placed[i].box, kLinesSpacing.lineClear, l.x1, l.y1, l.x2, l.y2)) << requests[i].curve;
}

// A centred mark stands on its value whatever line runs through it.
TEST(CurveLabelLines, CentredMarkStaysOnItsValueOverOtherLines) {
  CurveLabelRequest mark = hungNumber("a", 100, 50);
  mark.anchor = LabelAnchor::Centred;
  const auto placed = placeCurveLabels({mark}, kLinesArea, kLinesSpacing, {{"b", 0, 50, 200, 50}});
  ASSERT_TRUE(placed[0].shown);
  EXPECT_DOUBLE_EQ(placed[0].box.left, 96);
  EXPECT_DOUBLE_EQ(placed[0].box.top, 45);
}

}  // namespace
}  // namespace orvalis
