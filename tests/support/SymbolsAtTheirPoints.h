// Whether a graph shows every measured level with its symbol at its own
// point, read from what was drawn (a page's kept drawing, a widget's painted
// pictures) against the stored values: a level inside the graph's level
// window or on its edge has its curve's symbol centred on its frequency and
// level, whatever stands near it (a bone symbol beside the air one, the
// limit's over both, the 8 kHz one on the frame's right edge); and no symbol
// of a curve stands where the curve has no level. A level beyond the window
// has no symbol of its own there (its arrow marks it), except the symbol
// standing in for it on that edge (a curve drawn by its symbols alone),
// which stays nearer its own frequency than any other level's. Only words
// (curve numbers, captions) may move or be left out, and this reads no
// words. And whether each arrow on an edge stands nearer its own level's
// frequency than any other's.
#pragma once

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace orvalis::testing {

// A symbol as drawn: its picture file and the box it covers, in the
// graph's drawing units (a page's scale, a widget's pixels).
struct DrawnSymbol {
  std::string picture;
  QRectF box;
};

// A stored level shown by a symbol: its curve (for the messages), the
// symbol's picture file, its frequency and level.
struct StoredSymbol {
  std::string curve;
  std::string picture;
  double hz = 0, level = 0;
};

// Where a graph draws: its frame in the drawing's units, the levels at its
// top and bottom edges, the frequencies at its left and right edges on a
// logarithmic axis.
struct GraphAxes {
  QRectF frame;
  double levelAtTop = 0, levelAtBottom = 140;
  double hzAtLeft = 125, hzAtRight = 8000;

  double x(double hz) const {
    return frame.left() + std::log(hz / hzAtLeft) / std::log(hzAtRight / hzAtLeft) * frame.width();
  }
  double y(double level) const {
    return frame.top() + (level - levelAtTop) / (levelAtBottom - levelAtTop) * frame.height();
  }
  double hzAt(double x) const {
    return hzAtLeft * std::exp((x - frame.left()) / frame.width() * std::log(hzAtRight / hzAtLeft));
  }
  double levelAt(double y) const {
    return levelAtTop + (y - frame.top()) / frame.height() * (levelAtBottom - levelAtTop);
  }
  bool inWindow(double level) const {
    const double slack = 1e-6 * std::fabs(levelAtBottom - levelAtTop);
    return level >= std::min(levelAtTop, levelAtBottom) - slack && level <= std::max(levelAtTop, levelAtBottom) + slack;
  }
};

// What is wrong with how `drawn` shows `stored` on `graph`; empty when each
// level reads right. A symbol stands on its point when its box's middle lies
// within `within` of it (a page draws to a fraction of a unit; a screen
// rounds to its pixels). Symbols drawn well outside the frame (a legend's)
// are none of the graph's.
inline std::vector<std::string> symbolsOffTheirPoints(const std::vector<DrawnSymbol>& drawn, const GraphAxes& graph,
                                                      const std::vector<StoredSymbol>& stored, double within) {
  std::vector<std::string> faults;
  const auto middle = [](const DrawnSymbol& d) { return d.box.center(); };
  const auto reads = [&](QPointF at) {
    std::ostringstream out;
    out << std::lround(graph.hzAt(at.x())) << " Hz, " << std::round(graph.levelAt(at.y()) * 10) / 10 << " dB";
    return out.str();
  };
  std::vector<const DrawnSymbol*> onGraph;
  for (const DrawnSymbol& d : drawn) {
    const QRectF around = graph.frame.adjusted(-d.box.width() / 2 - within, -d.box.height() / 2 - within,
                                               d.box.width() / 2 + within, d.box.height() / 2 + within);
    if (around.contains(middle(d))) onGraph.push_back(&d);
  }
  std::vector<bool> used(onGraph.size(), false);
  for (const StoredSymbol& s : stored) {
    const QPointF point(graph.x(s.hz), graph.y(s.level));
    if (!graph.inWindow(s.level) || point.x() < graph.frame.left() - within || point.x() > graph.frame.right() + within)
      continue;
    const DrawnSymbol* nearest = nullptr;
    std::size_t nearestIndex = 0;
    double distance = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < onGraph.size(); ++k) {
      if (onGraph[k]->picture != s.picture) continue;
      const QPointF d = middle(*onGraph[k]) - point;
      // (one symbol for each level: one already taken by another level at
      // the same point counts only where no other stands)
      const double far = std::hypot(d.x(), d.y()) + (used[k] ? within + 1 : 0);
      if (far < distance) distance = far, nearest = onGraph[k], nearestIndex = k;
    }
    if (nearest && distance <= within) {
      used[nearestIndex] = true;
      continue;
    }
    std::ostringstream out;
    out << s.curve << " " << s.level << " dB at " << s.hz << " Hz: no symbol on its point";
    if (nearest) out << " (the nearest reads " << reads(middle(*nearest)) << ")";
    faults.push_back(out.str());
  }
  // Every other symbol of a stored curve stands in for a level beyond the
  // window, on the edge it lies beyond, nearer that level's frequency than
  // any other stored level's; else it reads as a level where none lies.
  for (std::size_t k = 0; k < onGraph.size(); ++k) {
    if (used[k]) continue;
    const DrawnSymbol& d = *onGraph[k];
    bool ofAStoredCurve = false, standsIn = false;
    for (const StoredSymbol& s : stored) {
      if (s.picture != d.picture) continue;
      ofAStoredCurve = true;
      if (graph.inWindow(s.level)) continue;
      const double edge = graph.y(s.level < std::min(graph.levelAtTop, graph.levelAtBottom)
                                      ? std::min(graph.levelAtTop, graph.levelAtBottom)
                                      : std::max(graph.levelAtTop, graph.levelAtBottom));
      // (inside the frame along the edge, a little clear of the frame line)
      const bool onEdge = std::fabs(middle(d).y() - edge) <= d.box.height() + within;
      bool nearestItsOwn = true;
      for (const StoredSymbol& other : stored)
        if (other.hz != s.hz &&
            std::fabs(middle(d).x() - graph.x(other.hz)) <= std::fabs(middle(d).x() - graph.x(s.hz)))
          nearestItsOwn = false;
      standsIn = standsIn || (onEdge && nearestItsOwn);
    }
    if (ofAStoredCurve && !standsIn)
      faults.push_back("a symbol (" + d.picture + ") reads " + reads(middle(d)) + ", where its curve has no level");
  }
  return faults;
}

// An arrow as drawn on an edge: where its stem stands along the edge, and
// its colour (red + 256 green + 65536 blue, as the program writes colours).
struct DrawnArrow {
  double x = 0;
  int colour = 0;
};

// A level beyond the window's edge: its curve (for the messages), its
// frequency, and the colour of its arrow.
struct LevelBeyond {
  std::string curve;
  double hz = 0;
  int colour = 0;
};

// What is wrong with the arrows of one edge against the levels beyond it:
// each level has an arrow of its colour (a curve's arrows stand in the
// order of its levels), and each arrow stands nearer its own level's
// frequency than any other level's beyond that edge: an arrow nearer
// another frequency reads as that frequency's level, however crowded the
// edge. Empty when each reads right.
inline std::vector<std::string> arrowsOffTheirFrequencies(const std::vector<DrawnArrow>& arrows,
                                                          const GraphAxes& graph,
                                                          const std::vector<LevelBeyond>& levels) {
  std::vector<std::string> faults;
  std::vector<int> colours;
  for (const LevelBeyond& l : levels) colours.push_back(l.colour);
  for (const DrawnArrow& a : arrows) colours.push_back(a.colour);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  for (int colour : colours) {
    std::vector<double> at;
    for (const DrawnArrow& a : arrows)
      if (a.colour == colour) at.push_back(a.x);
    std::vector<LevelBeyond> ofColour;
    for (const LevelBeyond& l : levels)
      if (l.colour == colour) ofColour.push_back(l);
    std::sort(at.begin(), at.end());
    std::stable_sort(ofColour.begin(), ofColour.end(),
                     [](const LevelBeyond& a, const LevelBeyond& b) { return a.hz < b.hz; });
    if (at.size() != ofColour.size()) {
      std::ostringstream out;
      out << "colour " << colour << ": " << at.size() << " arrows for " << ofColour.size() << " levels beyond";
      faults.push_back(out.str());
      continue;
    }
    for (std::size_t i = 0; i < at.size(); ++i) {
      const LevelBeyond& own = ofColour[i];
      for (const LevelBeyond& other : levels) {
        if (other.hz == own.hz) continue;
        if (std::fabs(at[i] - graph.x(other.hz)) > std::fabs(at[i] - graph.x(own.hz))) continue;
        std::ostringstream out;
        out << own.curve << " at " << own.hz << " Hz: its arrow stands at " << std::lround(graph.hzAt(at[i]))
            << " Hz, nearer " << other.hz << " Hz";
        faults.push_back(out.str());
        break;
      }
    }
  }
  return faults;
}

}  // namespace orvalis::testing
