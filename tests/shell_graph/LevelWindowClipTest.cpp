// A curve through a graph's level window: what lies inside is drawn as it
// is, what lies beyond is never drawn along the frame, and where the curve
// leaves or enters the window a mark on that edge says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/graph/LevelWindowClip.h"

namespace orvalis {
namespace {

struct Drawn {
  std::vector<SegmentPiece> lines;
  std::vector<BeyondMark> marks;
};

// The window lies between y = 0 and y = 80 (a level picture, 0 at the top).
Drawn through(const std::vector<std::pair<double, double>>& points, double markGap = 0) {
  Drawn d;
  CurveThroughWindow curve(
      0, 80, [&](double x1, double y1, double x2, double y2) { d.lines.push_back({x1, y1, x2, y2}); },
      [&](const BeyondMark& m) { d.marks.push_back(m); }, markGap);
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    curve.segment(points[i].first, points[i].second, points[i + 1].first, points[i + 1].second);
  if (points.size() == 1) curve.point(points[0].first, points[0].second);
  curve.finish();
  return d;
}

bool alongAnEdge(const SegmentPiece& s) { return (s.y1 == 0 && s.y2 == 0) || (s.y1 == 80 && s.y2 == 80); }

TEST(LevelWindowClip, WhatLiesBeyondIsMarkedWhereTheCurveLeavesNeverDrawnAlongTheFrame) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> points;
    std::vector<BeyondMark> marks;  // x, edge y, past the smaller y
    double insideFrom, insideTo;    // the x the drawn lines span (equal: none)
  };
  const Case cases[] = {
      {"wholly inside", {{0, 10}, {10, 20}, {20, 70}}, {}, 0, 20},
      // Below the floor at both ends, up into the window between (the
      // full-on gain under an OSPL90 window).
      {"dips below at both ends", {{0, 100}, {10, 60}, {20, 60}, {30, 120}}, {{5, 80, false}, {20 + 10.0 / 3, 80, false}}, 5, 20 + 10.0 / 3},
      {"rises above the top", {{0, 40}, {10, -40}}, {{5, 0, true}}, 0, 5},
      {"crosses the window at once", {{0, 120}, {40, -40}}, {{10, 80, false}, {30, 0, true}}, 10, 30},
      // A curve that never enters is marked at its two ends, not drawn.
      {"wholly below", {{0, 90}, {10, 100}, {30, 95}}, {{0, 80, false}, {30, 80, false}}, 0, 0},
      {"a lone point above", {{7, -5}}, {{7, 0, true}}, 0, 0},
      // A level exactly on an edge is a value the window shows.
      {"on the floor", {{0, 80}, {10, 80}}, {}, 0, 10},
  };
  for (const Case& c : cases) {
    const Drawn d = through(c.points);
    ASSERT_EQ(d.marks.size(), c.marks.size()) << c.name;
    for (std::size_t i = 0; i < c.marks.size(); ++i) {
      EXPECT_NEAR(d.marks[i].x, c.marks[i].x, 1e-9) << c.name << " mark " << i;
      EXPECT_EQ(d.marks[i].y, c.marks[i].y) << c.name << " mark " << i;
      EXPECT_EQ(d.marks[i].pastLowY, c.marks[i].pastLowY) << c.name << " mark " << i;
    }
    double from = 1e9, to = -1e9;
    for (const SegmentPiece& s : d.lines) {
      EXPECT_GE(s.y1, 0) << c.name;
      EXPECT_LE(s.y1, 80) << c.name;
      EXPECT_GE(s.y2, 0) << c.name;
      EXPECT_LE(s.y2, 80) << c.name;
      if (std::string(c.name) != "on the floor") EXPECT_FALSE(alongAnEdge(s) && s.x1 != s.x2) << c.name;
      from = std::min(from, s.x1);
      to = std::max(to, s.x2);
    }
    if (c.insideFrom == c.insideTo) {
      EXPECT_TRUE(d.lines.empty()) << c.name;
    } else {
      EXPECT_NEAR(from, c.insideFrom, 1e-9) << c.name;
      EXPECT_NEAR(to, c.insideTo, 1e-9) << c.name;
    }
  }
}

TEST(LevelWindowClip, ACurveInAndOutAlongAnEdgeGetsOneMarkNotARow) {
  // Wavering about the floor every unit: without a gap, a mark at each
  // crossing; with a gap of five units, one per five.
  std::vector<std::pair<double, double>> wavering;
  for (int x = 0; x <= 20; ++x) wavering.push_back({x, x % 2 ? 79.0 : 81.0});
  EXPECT_EQ(through(wavering).marks.size(), 20u);
  EXPECT_EQ(through(wavering, 5).marks.size(), 4u);
}

TEST(LevelWindowClip, PiecesApartAreMarkedEachOnTheirOwn) {
  Drawn d;
  CurveThroughWindow curve(0, 80, nullptr, [&](const BeyondMark& m) { d.marks.push_back(m); });
  curve.segment(0, 90, 10, 95);  // below
  curve.breakPiece();
  curve.segment(20, 40, 30, 50);  // inside
  curve.breakPiece();
  curve.segment(40, -10, 50, -20);  // above
  curve.finish();
  ASSERT_EQ(d.marks.size(), 4u);
  EXPECT_FALSE(d.marks[0].pastLowY);
  EXPECT_EQ(d.marks[1].x, 10);
  EXPECT_TRUE(d.marks[2].pastLowY);
  EXPECT_EQ(d.marks[3].x, 50);
}

// A drawer that rounds one end of its segments and not the other may end a
// segment on the floor and start the next just below it: the curve leaves
// the window there, and is marked there.
TEST(LevelWindowClip, ACurveLeavingBetweenTwoSegmentsIsMarkedWhereItLeaves) {
  Drawn d;
  CurveThroughWindow curve(
      0, 80, [&](double x1, double y1, double x2, double y2) { d.lines.push_back({x1, y1, x2, y2}); },
      [&](const BeyondMark& m) { d.marks.push_back(m); });
  curve.segment(0, 70, 10, 80);
  curve.segment(10, 80.3, 20, 90);
  curve.segment(20, 90, 30, 70);
  curve.finish();
  ASSERT_EQ(d.marks.size(), 2u);
  EXPECT_EQ(d.marks[0].x, 10);
  EXPECT_EQ(d.marks[0].y, 80);
  EXPECT_FALSE(d.marks[0].pastLowY);
  EXPECT_NEAR(d.marks[1].x, 25, 1e-9);
  EXPECT_EQ(d.lines.size(), 2u);
}

}  // namespace
}  // namespace orvalis
