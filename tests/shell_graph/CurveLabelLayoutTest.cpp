// Measured points' symbols and curves' numbers against the shared rule that
// places every graph's marks: a symbol always stands centred on its point,
// whatever it crowds, across the frame line where its level is on it; a
// number gives way to it; and the symbols that stand in on one edge for
// values beyond the graph stand side by side along that edge, each nearest
// its own frequency.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shell/graph/CurveLabelLayout.h"

namespace orvalis {
namespace {

// A graph 600 wide and 300 high; marks 12 x 12, numbers 8 x 12.
const CurveLabelArea kArea{0, 0, 600, 300, 3, 4, 0.5};
const LabelSpacing kSpacing{5, 40};

// A mark 12 x 12 centred on its point: a symbol, a stand-in, or a number
// centred on its point (a word).
CurveLabelRequest mark(const std::string& curve, double x, double y, MarkRole role) {
  CurveLabelRequest r;
  r.curve = curve;
  r.x = x;
  r.y = y;
  r.width = r.height = 12;
  r.anchor = LabelAnchor::Centred;
  r.role = role;
  return r;
}
constexpr MarkRole kSymbol = MarkRole::Symbol, kStandIn = MarkRole::StandIn, kWord = MarkRole::Word;

CurveLabelRequest number(const std::string& curve, double x, double y) {
  CurveLabelRequest r;
  r.curve = curve;
  r.x = x;
  r.y = y;
  r.width = 8;
  r.height = 12;
  r.anchor = LabelAnchor::Hung;
  return r;
}

struct Case {
  const char* name;
  std::vector<CurveLabelRequest> requests;
  std::vector<bool> shown;
  std::vector<bool> inPlace;  // standing where its point puts it, not beside it
};

TEST(CurveLabelLayout, ASymbolAlwaysStandsOnItsPointAndNumbersGiveWay) {
  const Case cases[] = {
      // A curve's number hung later over a threshold's symbol: the symbol
      // keeps its place; the number, its curve's only one, stands beside it.
      {"number over a symbol",
       {mark("threshold", 100, 150, kSymbol), number("target 1", 98, 146)},
       {true, true},
       {true, false}},
      // Over a number centred on its point instead, the later keeps its
      // place, and the earlier, its curve's only label, stands beside it.
      {"number over a centred number",
       {mark("target 2", 100, 150, kWord), number("target 1", 98, 146)},
       {true, true},
       {false, true}},
      // A curve whose other label is free keeps that one; the number on the
      // symbol is left out.
      {"a second number on a symbol",
       {number("target 1", 98, 146), number("target 1", 400, 100), mark("threshold", 100, 150, kSymbol)},
       {false, true, true},
       {true, true, true}},
      // Air next to bone, and a limit over both: each symbol marks its value
      // and keeps its place, whatever it covers.
      {"symbols over one another",
       {mark("air", 100, 150, kSymbol), mark("bone", 100, 155, kSymbol), mark("limit", 102, 152, kSymbol)},
       {true, true, true},
       {true, true, true}},
  };
  for (const Case& c : cases) {
    const std::vector<PlacedLabel> placed = placeCurveLabels(c.requests, kArea, kSpacing);
    ASSERT_EQ(placed.size(), c.shown.size()) << c.name;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].shown, c.shown[i]) << c.name << ", label " << i;
      if (!placed[i].shown) continue;
      const CurveLabelRequest& r = c.requests[i];
      const LabelBox& b = placed[i].box;
      const bool inPlace = r.anchor == LabelAnchor::Centred
                               ? std::fabs(b.left + b.width / 2 - r.x) < 0.01 && std::fabs(b.top + b.height / 2 - r.y) < 0.01
                               : std::fabs(b.left - r.x - r.hangX) < 0.01 && std::fabs(b.top - r.y - r.hangY) < 0.01;
      EXPECT_EQ(inPlace, c.inPlace[i]) << c.name << ", label " << i;
      // Beside its point, yet near it.
      EXPECT_LE(std::fabs(b.left + b.width / 2 - r.x), b.width + kSpacing.gap) << c.name << ", label " << i;
      EXPECT_LE(std::fabs(b.top + b.height / 2 - r.y), 2 * b.height) << c.name << ", label " << i;
      for (std::size_t j = i + 1; j < placed.size(); ++j)
        if (placed[j].shown && !(isSymbol(r.role) && isSymbol(c.requests[j].role))) {
          EXPECT_FALSE(b.crowds(placed[j].box, 0)) << c.name << ": labels " << i << " and " << j << " cover each other";
        }
    }
  }
}

// A mark on the frame, on each edge and at a corner. A symbol stands
// centred on its point, across the frame line, on every edge and whether
// the graph has room round it or not: moved inside, a symbol of 140 dB
// reads as 137 and one of 8 kHz as 7 kHz. A number centred on its point
// does so across the top and bottom edges where the graph has room round
// it (a page), and stays inside the side edges, which end the frequency
// axis, and every edge of a graph that ends at its frame. A stand-in stays
// inside, beside its arrow and clear of the graph's title.
TEST(CurveLabelLayout, OnTheFrameASymbolStandsOnItsPointAndOnlyWordsAndStandInsMoveInside) {
  struct OnFrame {
    const char* where;
    double x, y;
  };
  const OnFrame points[] = {{"top", 300, 0}, {"floor", 300, 300}, {"left", 0, 150},
                            {"right", 600, 150}, {"floor's corner", 600, 300}};
  CurveLabelArea roomy = kArea;
  roomy.marksAcrossFrame = true;
  const auto centre = [](const PlacedLabel& p) {
    return std::pair<double, double>(p.box.left + p.box.width / 2, p.box.top + p.box.height / 2);
  };
  const auto inside = [](const PlacedLabel& p) {
    return p.box.left >= kArea.clear - 0.01 && p.box.top >= kArea.clear - 0.01 &&
           p.box.right() <= kArea.right - kArea.clear + 0.01 && p.box.bottom() <= kArea.bottom - kArea.clear + 0.01;
  };
  for (const OnFrame& p : points)
    for (const CurveLabelArea& area : {kArea, roomy})
      for (const MarkRole role : {kSymbol, kStandIn, kWord}) {
        SCOPED_TRACE(std::string(p.where) + (area.marksAcrossFrame ? ", room round" : ", no room") +
                     (role == kSymbol ? ", symbol" : role == kStandIn ? ", stand-in" : ", number"));
        const std::vector<PlacedLabel> placed = placeCurveLabels({mark("threshold", p.x, p.y, role)}, area, kSpacing);
        ASSERT_TRUE(placed[0].shown);
        const auto [x, y] = centre(placed[0]);
        const bool sideEdge = p.x == 0 || p.x == kArea.right;
        if (role == kSymbol) {
          EXPECT_NEAR(x, p.x, 0.01);
          EXPECT_NEAR(y, p.y, 0.01);
        } else if (role == kWord && area.marksAcrossFrame) {
          EXPECT_NEAR(y, p.y, 0.01);
          EXPECT_GE(placed[0].box.left, kArea.clear - 0.01);
          EXPECT_LE(placed[0].box.right(), kArea.right - kArea.clear + 0.01);
          if (!sideEdge) {
            EXPECT_NEAR(x, p.x, 0.01);
          }
        } else {
          EXPECT_TRUE(inside(placed[0]));
          if (!sideEdge) {
            EXPECT_NEAR(x, p.x, 0.01);
          }
        }
      }
}

TEST(CurveLabelLayout, StandInsBeyondOneEdgeStandSideBySideEachNearestItsOwnFrequency) {
  // A threshold and a limit both above the window at one frequency, and a
  // limit at the next: all on the top edge, none over another, each nearer
  // its own frequency than any other, none below the edge's band. Below the
  // floor, a threshold and a limit at one frequency and another threshold
  // near it, with a number between them: the stand-ins crowd, and each
  // still stands nearer its own point than the other's.
  const std::vector<CurveLabelRequest> requests{
      mark("threshold", 590, 0, kStandIn),   mark("limit", 590, 0, kStandIn),  mark("limit", 540, 0, kStandIn),
      mark("threshold", 300, 300, kStandIn), mark("limit", 300, 300, kStandIn), mark("threshold", 330, 300, kStandIn),
      number("target 1", 315, 250)};
  const std::vector<PlacedLabel> placed = placeCurveLabels(requests, kArea, kSpacing);
  for (std::size_t i = 0; i + 1 < placed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(placed[i].shown);
    const LabelBox& b = placed[i].box;
    EXPECT_GE(b.left, kArea.clear);
    EXPECT_LE(b.right(), kArea.right - kArea.clear);
    if (requests[i].y == 0) EXPECT_NEAR(b.top, kArea.clear, 0.01);
    else EXPECT_NEAR(b.bottom(), kArea.bottom - kArea.clear, 0.01);
    const double x = b.left + b.width / 2;
    for (const CurveLabelRequest& other : requests) {
      if (other.x == requests[i].x) continue;
      EXPECT_LT(std::fabs(x - requests[i].x), std::fabs(x - other.x)) << "nearer " << other.x << " than its own";
    }
    if (requests[i].y == 0) {
      for (std::size_t j = i + 1; j < 3; ++j)
        EXPECT_FALSE(b.crowds(placed[j].box, 0)) << "stand-ins " << i << " and " << j << " cover each other";
    }
  }
}

TEST(CurveLabelLayout, ACurveWhoseNumbersAllStandOnSymbolsKeepsOneBesideItsPoint) {
  // A soft-speech target just above the threshold at every frequency: each
  // of its numbers would cover a threshold mark; one stands beside its
  // point instead, clear of every mark, and every mark still shows.
  std::vector<CurveLabelRequest> requests;
  for (double x : {100.0, 200.0, 300.0}) requests.push_back(mark("target 1", x, 150, kWord));
  for (double x : {100.0, 200.0, 300.0}) requests.push_back(mark("threshold", x, 156, kSymbol));
  const std::vector<PlacedLabel> placed = placeCurveLabels(requests, kArea, kSpacing);
  int numbers = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!placed[i].shown) continue;
    ++numbers;
    const LabelBox& b = placed[i].box;
    EXPECT_LE(std::fabs(b.left + b.width / 2 - requests[i].x), b.width + kSpacing.gap) << "number " << i << " far from its point";
    EXPECT_LE(std::fabs(b.top + b.height / 2 - requests[i].y), 2 * b.height) << "number " << i << " far from its point";
    for (std::size_t j = 3; j < 6; ++j) EXPECT_FALSE(b.crowds(placed[j].box, 0)) << "number " << i << " covers mark " << j;
  }
  EXPECT_EQ(numbers, 1);
  for (std::size_t j = 3; j < 6; ++j) EXPECT_TRUE(placed[j].shown);
}

// A target's only number whose point carries a threshold mark larger than
// the number, just under the top edge (the target leaves the window above
// it): no room above, so it stands beside the mark on its line, clear of
// the mark, never under the point where it would name a curve lower down.
TEST(CurveLabelLayout, ANumberPushedOffItsPointNearTheTopStandsBesideItNotUnder) {
  CurveLabelRequest threshold = mark("threshold", 100, 12, kSymbol);
  threshold.width = 14;
  threshold.height = 14;
  const std::vector<CurveLabelRequest> requests{threshold, number("target 1", 100, 12)};
  const std::vector<PlacedLabel> placed = placeCurveLabels(requests, kArea, kSpacing);
  ASSERT_TRUE(placed[0].shown && placed[1].shown);
  const LabelBox& b = placed[1].box;
  EXPECT_FALSE(b.crowds(placed[0].box, 0)) << "the number covers the mark";
  EXPECT_LT(b.top, 12.0) << "the number stands under its point";
  EXPECT_LE(std::fabs(b.left + b.width / 2 - 100), 7 + kSpacing.gap + b.width) << "far from its point";
}

// A target whose only point in view carries a threshold mark, with another
// target's point just above it: its number stands beside its own point,
// never on the other target's point, where it would name that curve.
TEST(CurveLabelLayout, ANumberPushedOffItsPointStandsNearerItsOwnCurveThanAnother) {
  CurveLabelRequest threshold = mark("threshold", 100, 150, kSymbol);
  threshold.width = threshold.height = 14;
  const std::vector<CurveLabelRequest> requests{threshold, number("target 1", 100, 150), number("target 2", 100, 130),
                                                number("target 2", 250, 125)};
  const std::vector<PlacedLabel> placed = placeCurveLabels(requests, kArea, kSpacing);
  ASSERT_TRUE(placed[1].shown) << "target 1 shows no number";
  const LabelBox& b = placed[1].box;
  const double cx = b.left + b.width / 2, cy = b.top + b.height / 2;
  EXPECT_FALSE(b.crowds(placed[0].box, 0)) << "the number covers the mark";
  EXPECT_LT(std::hypot(cx - 100, cy - 150), std::hypot(cx - 100, cy - 130)) << "nearer target 2's point than its own";
}

}  // namespace
}  // namespace orvalis
