// The marks that are the only sign of their values (a threshold or limit
// drawn by its marks alone) against the shared rule that places every
// graph's labels: such a mark always shows, a curve's number gives way to
// it, and two of them held on one edge for values beyond the graph stand
// side by side along that edge.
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

CurveLabelRequest mark(const std::string& curve, double x, double y, bool held) {
  CurveLabelRequest r;
  r.curve = curve;
  r.x = x;
  r.y = y;
  r.width = r.height = 12;
  r.anchor = LabelAnchor::Centred;
  r.held = held;
  return r;
}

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

TEST(CurveLabelLayout, AMarkThatIsItsValuesOnlySignAlwaysShowsAndNumbersGiveWay) {
  const Case cases[] = {
      // A curve's number hung later over a threshold's mark: the mark keeps
      // its place; the number, its curve's only one, stands beside it.
      {"number over a held mark",
       {mark("threshold", 100, 150, true), number("target 1", 98, 146)},
       {true, true},
       {true, false}},
      // Unheld, the later one keeps its place as before, and the earlier,
      // its curve's only label, stands beside it.
      {"number over an unheld mark",
       {mark("threshold", 100, 150, false), number("target 1", 98, 146)},
       {true, true},
       {false, true}},
      // A curve whose other label is free keeps that one; the number on the
      // held mark is left out.
      {"a second number on a held mark",
       {number("target 1", 98, 146), number("target 1", 400, 100), mark("threshold", 100, 150, true)},
       {false, true, true},
       {true, true, true}},
      // Two held marks inside the window keep their own places even where
      // they touch: each marks its value.
      {"two held marks inside",
       {mark("threshold", 100, 150, true), mark("limit", 104, 152, true)},
       {true, true},
       {true, true}},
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
        if (placed[j].shown && !(r.held && c.requests[j].held)) {
          EXPECT_FALSE(b.crowds(placed[j].box, 0)) << c.name << ": labels " << i << " and " << j << " cover each other";
        }
    }
  }
}

// A value's mark on the frame, on each edge and at a corner: where the
// graph has room round it (a page), the mark stands centred on its level
// across the top or bottom frame line, as the audiograms mark it (moved
// inside, a mark of 140 dB read as 137), and inside the side edges, which
// end the frequency axis. Where the graph ends at its frame, it is kept
// inside, as a held mark is everywhere (on an edge it mostly stands for a
// value beyond, beside its arrow, and would run into the graph's title).
TEST(CurveLabelLayout, AMarkOnTheFrameStandsCentredOnItsValueWhereTheGraphHasRoom) {
  struct OnFrame {
    const char* where;
    double x, y;
  };
  const OnFrame points[] = {{"top", 300, 0}, {"floor", 300, 300}, {"left", 0, 150},
                            {"right", 600, 150}, {"floor's corner", 600, 300}};
  CurveLabelArea roomy = kArea;
  roomy.marksAcrossFrame = true;
  for (const OnFrame& p : points)
    for (const bool held : {false, true}) {
      SCOPED_TRACE(std::string(p.where) + (held ? ", held" : ""));
      const std::vector<PlacedLabel> across = placeCurveLabels({mark("threshold", p.x, p.y, held)}, roomy, kSpacing);
      ASSERT_TRUE(across[0].shown);
      if (held) EXPECT_GE(across[0].box.top, kArea.clear - 0.01);
      if (held) EXPECT_LE(across[0].box.bottom(), kArea.bottom - kArea.clear + 0.01);
      if (!held) EXPECT_NEAR(across[0].box.top + across[0].box.height / 2, p.y, 0.01);
      EXPECT_GE(across[0].box.left, kArea.clear - 0.01);
      EXPECT_LE(across[0].box.right(), kArea.right - kArea.clear + 0.01);
      if (p.x > 0 && p.x < kArea.right) EXPECT_NEAR(across[0].box.left + across[0].box.width / 2, p.x, 0.01);
      const std::vector<PlacedLabel> inside = placeCurveLabels({mark("threshold", p.x, p.y, held)}, kArea, kSpacing);
      ASSERT_TRUE(inside[0].shown);
      EXPECT_GE(inside[0].box.left, kArea.clear - 0.01);
      EXPECT_GE(inside[0].box.top, kArea.clear - 0.01);
      EXPECT_LE(inside[0].box.right(), kArea.right - kArea.clear + 0.01);
      EXPECT_LE(inside[0].box.bottom(), kArea.bottom - kArea.clear + 0.01);
    }
}

TEST(CurveLabelLayout, HeldMarksBeyondOneEdgeStandSideBySideAlongIt) {
  // A threshold and a limit both above the window at one frequency, and a
  // limit at the next: all on the top edge, none over another, each within
  // a few marks of its frequency, none below the edge's band.
  const std::vector<CurveLabelRequest> requests{mark("threshold", 590, 0, true), mark("limit", 590, 0, true),
                                                mark("limit", 560, 0, true), mark("threshold", 300, 300, true),
                                                mark("limit", 300, 300, true)};
  const std::vector<PlacedLabel> placed = placeCurveLabels(requests, kArea, kSpacing);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(placed[i].shown);
    const LabelBox& b = placed[i].box;
    EXPECT_GE(b.left, kArea.clear);
    EXPECT_LE(b.right(), kArea.right - kArea.clear);
    if (requests[i].y == 0) EXPECT_NEAR(b.top, kArea.clear, 0.01);
    else EXPECT_NEAR(b.bottom(), kArea.bottom - kArea.clear, 0.01);
    EXPECT_LE(std::fabs(b.left + b.width / 2 - requests[i].x), 3 * (b.width + kSpacing.gap));
    for (std::size_t j = i + 1; j < placed.size(); ++j)
      EXPECT_FALSE(b.crowds(placed[j].box, 0)) << "labels " << i << " and " << j << " cover each other";
  }
}

TEST(CurveLabelLayout, ACurveWhoseNumbersAllStandOnHeldMarksKeepsOneBesideItsPoint) {
  // A soft-speech target just above the threshold at every frequency: each
  // of its numbers would cover a threshold mark; one stands beside its
  // point instead, clear of every mark, and every mark still shows.
  std::vector<CurveLabelRequest> requests;
  for (double x : {100.0, 200.0, 300.0}) requests.push_back(mark("target 1", x, 150, false));
  for (double x : {100.0, 200.0, 300.0}) requests.push_back(mark("threshold", x, 156, true));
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
  CurveLabelRequest threshold = mark("threshold", 100, 12, true);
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
  CurveLabelRequest threshold = mark("threshold", 100, 150, true);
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
