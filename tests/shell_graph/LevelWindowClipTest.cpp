// The one rule every framed graph shows its curves by: a level inside the
// window or on its edge is drawn there, a level beyond it gets a mark on the
// edge at its own x, and the lines between levels are cut at the edges with
// no mark where they cross. And the one placement of those marks beside
// what they would cover.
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
  std::vector<bool> inside;  // what level() said of each level
};

// The window lies between y = 0 and y = 80 (a level picture, 0 at the top);
// each level is joined to the next.
Drawn through(const std::vector<std::pair<double, double>>& levels, double markGap = 0,
              double left = -std::numeric_limits<double>::infinity(),
              double right = std::numeric_limits<double>::infinity()) {
  Drawn d;
  LevelsThroughWindow curve(
      0, 80, [&](double x1, double y1, double x2, double y2) { d.lines.push_back({x1, y1, x2, y2}); },
      [&](const BeyondMark& m) { d.marks.push_back(m); }, markGap, left, right);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    d.inside.push_back(curve.level(levels[i].first, levels[i].second));
    if (i + 1 < levels.size())
      curve.join(levels[i].first, levels[i].second, levels[i + 1].first, levels[i + 1].second);
  }
  return d;
}

TEST(LevelWindowClip, EachLevelBeyondIsMarkedAtItsOwnXAndNoCrossingIsMarked) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> levels;
    std::vector<BeyondMark> marks;  // x, edge y, past the smaller y
    std::vector<bool> inside;
    double linesFrom, linesTo;  // the x the drawn lines span (equal: none)
  };
  const Case cases[] = {
      {"wholly inside", {{0, 10}, {10, 20}, {20, 70}}, {}, {true, true, true}, 0, 20},
      // A sloping loss below the floor at its low end: the mark at the
      // level's own x, none where the line comes up through the floor.
      {"below the floor, then inside", {{0, 100}, {10, 60}, {20, 60}},
       {{0, 80, false}}, {false, true, true}, 5, 20},
      {"above the top at the far end", {{0, 40}, {10, -40}}, {{10, 0, true}}, {true, false}, 0, 5},
      {"crosses the window at once", {{0, 120}, {40, -40}}, {{0, 80, false}, {40, 0, true}}, {false, false}, 10, 30},
      // A stretch wholly beyond is shown by the marks of its own levels.
      {"wholly below", {{0, 90}, {10, 100}, {30, 95}},
       {{0, 80, false}, {10, 80, false}, {30, 80, false}}, {false, false, false}, 0, 0},
      {"a lone level above", {{7, -5}}, {{7, 0, true}}, {false}, 0, 0},
      // A level exactly on an edge, or a hair past it by a scale's
      // arithmetic, is a value the window shows.
      {"on the floor", {{0, 80}, {10, 80.00000001}}, {}, {true, true}, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = through(c.levels);
    EXPECT_EQ(d.inside, c.inside);
    ASSERT_EQ(d.marks.size(), c.marks.size());
    for (std::size_t i = 0; i < c.marks.size(); ++i) {
      EXPECT_EQ(d.marks[i].x, c.marks[i].x) << "mark " << i;
      EXPECT_EQ(d.marks[i].y, c.marks[i].y) << "mark " << i;
      EXPECT_EQ(d.marks[i].pastLowY, c.marks[i].pastLowY) << "mark " << i;
    }
    double from = 1e9, to = -1e9;
    for (const SegmentPiece& s : d.lines) {
      for (double y : {s.y1, s.y2}) {
        EXPECT_GE(y, 0);
        EXPECT_LE(y, 80);
      }
      // Nothing drawn along an edge where the curve lies beyond it.
      if (std::string(c.name) != "on the floor")
        EXPECT_FALSE(((s.y1 == 0 && s.y2 == 0) || (s.y1 == 80 && s.y2 == 80)) && s.x1 != s.x2);
      from = std::min(from, s.x1);
      to = std::max(to, s.x2);
    }
    if (c.linesFrom == c.linesTo) {
      EXPECT_TRUE(d.lines.empty());
    } else {
      EXPECT_NEAR(from, c.linesFrom, 1e-9);
      EXPECT_NEAR(to, c.linesTo, 1e-9);
    }
  }
}

// A curve measured every few units runs beyond the floor for a stretch:
// one mark every `markGap` along it, each at a level's own x; levels far
// apart (a typed grid) each keep theirs whatever the gap.
TEST(LevelWindowClip, ACloseCurveBeyondIsMarkedEverySoFarEachMarkAtALevel) {
  std::vector<std::pair<double, double>> close;
  for (int x = 0; x <= 40; x += 2) close.push_back({x, 90});
  const Drawn d = through(close, 10);
  std::vector<double> xs;
  for (const BeyondMark& m : d.marks) xs.push_back(m.x);
  EXPECT_EQ(xs, (std::vector<double>{0, 10, 20, 30, 40}));
  EXPECT_EQ(through({{0, 90}, {15, 95}, {30, -5}, {45, 90}}, 10).marks.size(), 4u);
}

TEST(LevelWindowClip, WhatLiesBeyondTheAxisSidesIsCutAndUnmarked) {
  // The 100 Hz point left of an axis that starts at 0, below the floor.
  const Drawn d = through({{-10, 140}, {10, 40}}, 0, 0, 100);
  EXPECT_TRUE(d.marks.empty());
  EXPECT_EQ(d.inside, (std::vector<bool>{false, true}));
  ASSERT_EQ(d.lines.size(), 1u);
  EXPECT_NEAR(d.lines[0].x1, 2, 1e-9);  // where the line comes up through the floor
  // A level joined to itself is a dot.
  std::vector<SegmentPiece> dots;
  LevelsThroughWindow one(
      0, 80, [&](double x1, double y1, double x2, double y2) { dots.push_back({x1, y1, x2, y2}); }, nullptr);
  one.join(20, 30, 20, 30);
  one.join(20, 90, 20, 90);
  ASSERT_EQ(dots.size(), 1u);
  EXPECT_EQ(dots[0].x1, dots[0].x2);
  EXPECT_EQ(dots[0].y1, 30);
}

// Marks on one edge (marks 4 wide each side, 10 long from the edge, 9
// apart at the least, kept 1 from symbols, between 0 and 100): each stands
// at its own x where it has room; a crowd spreads evenly about what it
// asked for; a mark that would cover a symbol moves to the nearest place
// beside it that keeps its spacing; and none is ever carried nearer another
// frequency's x, or half way to it: a crowd with no room for its spacing
// there stands closer, and covers a symbol before it leaves.
TEST(LevelWindowClip, BeyondMarksStandNearestTheirOwnFrequencies) {
  const auto at = [](std::vector<double> xs, int edge = 0) {
    std::vector<EdgeMark> marks;
    for (double x : xs) marks.push_back({x, edge == 0 ? 0.0 : 70.0, edge == 0 ? 10.0 : 80.0, edge});
    return marks;
  };
  struct Placing {
    const char* name;
    std::vector<EdgeMark> marks;
    std::vector<MarkBox> taken;
    std::vector<double> placed;
  };
  const std::vector<Placing> placings = {
      {"apart", at({10, 40, 70}), {}, {10, 40, 70}},
      {"two at one place", at({50, 50}), {}, {45.5, 54.5}},
      {"three at one place", at({50, 50, 50}), {}, {41, 50, 59}},
      {"a symbol lower down: free", at({50}), {{48, 20, 52, 30}}, {50}},
      {"a symbol on it: to the right", at({50}), {{48, 0, 52, 10}}, {57}},
      {"a symbol to its right: to the left", at({50}), {{49, 0, 60, 10}}, {44}},
      {"the other edge's marks apart", {at({50})[0], at({50}, 1)[0], at({50}, 1)[0]}, {}, {50, 45.5, 54.5}},
      {"beside a symbol and another mark", at({50, 57}), {{48, 0, 52, 10}}, {43, 57}},
  };
  for (const Placing& c : placings) {
    const std::vector<double> placed = placeBeyondMarks(c.marks, 4, 9, 1, c.taken, 0, 100);
    ASSERT_EQ(placed.size(), c.placed.size()) << c.name;
    for (std::size_t i = 0; i < placed.size(); ++i) EXPECT_NEAR(placed[i], c.placed[i], 1e-6) << c.name << " " << i;
  }

  // Crowds: two frequencies three marks each, 25 apart; three at the right
  // end beside one 15 from it; marks asked for in any order; a mark asked
  // for beside the symbol standing in for its level (at 52 for a level at
  // 60); another frequency of the graph's levels (at 70) a mark has none
  // of its own at; six marks and a stand-in's symbol at each of two
  // frequencies 20 apart. Each mark stays short of half way from its own x
  // to any other mark's or level's, or to the axis' ends (by a tenth of
  // the way); the marks of an edge stand a spacing apart where their
  // stretches leave room.
  struct Crowd {
    const char* name;
    std::vector<EdgeMark> marks;
    std::vector<MarkBox> taken;
    std::vector<double> frequencies;
    double spacing;  // the least the placing keeps between two marks
  };
  std::vector<Crowd> crowds = {
      {"two places, three each, 25 apart", at({50, 50, 50, 75, 75, 75}), {}, {}, 9},
      {"crowded at the right end", at({100, 100, 100, 85}), {}, {}, 1.5},
      {"asked in any order", at({60, 20, 55}), {}, {}, 9},
      {"another level's frequency", at({60, 60, 60}), {}, {70}, 9},
      {"two crowds with their symbols", at({40, 40, 40, 40, 40, 40, 60, 60, 60, 60, 60, 60}),
       {{36, 0, 44, 10}, {56, 0, 64, 10}}, {}, 2},
  };
  EdgeMark besideItsSymbol = at({52})[0];
  besideItsSymbol.own = 60;
  crowds.push_back({"beside its symbol", {besideItsSymbol, at({45})[0]}, {}, {}, 9});
  for (const Crowd& c : crowds) {
    SCOPED_TRACE(c.name);
    const std::vector<double> placed = placeBeyondMarks(c.marks, 4, 9, 1, c.taken, 0, 100, c.frequencies);
    ASSERT_EQ(placed.size(), c.marks.size());
    std::vector<double> xs = c.frequencies;
    for (const EdgeMark& m : c.marks) xs.push_back(std::isnan(m.own) ? m.x : m.own);
    xs.push_back(0);
    xs.push_back(100);
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const double own = std::isnan(c.marks[i].own) ? c.marks[i].x : c.marks[i].own;
      for (double other : xs) {
        if (other == own || ((other == 0 || other == 100) && std::fabs(other - own) < 9)) continue;
        const double towards = (placed[i] - own) * (other > own ? 1 : -1);
        EXPECT_LE(towards, 0.45 * std::fabs(other - own) + 1e-6)
            << "mark " << i << " (" << own << ") at " << placed[i] << ", towards " << other;
      }
      for (std::size_t j = i + 1; j < placed.size(); ++j)
        EXPECT_GE(std::fabs(placed[i] - placed[j]), c.spacing - 1e-6) << "marks " << i << " and " << j;
    }
  }
}

}  // namespace
}  // namespace orvalis
