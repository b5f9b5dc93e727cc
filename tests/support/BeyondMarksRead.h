// A curve that runs beyond a graph's level window, read off the picture as a
// person reads it: over the stretch where the curve lies beyond an edge no
// ink of it runs along that edge (it would read as a level on the frame),
// each level beyond has an arrow of its ink on that edge at its own x,
// pointing out (or just beside it, by another mark), and no arrow stands
// where the curve's line merely crosses the edge. Works on a window's
// picture and on a rendered PDF page alike; positions are pixels of the
// image.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/PictureReading.h"

namespace orvalis::testing {

// A curve as it would run without a window: its points in pixels (unclipped,
// beyond the edges where its levels lie beyond), in order along x.
struct CurveAcrossWindow {
  QColor ink;
  std::vector<QPointF> points;
  std::string name;
};

// The size of the beyond arrows on this picture, in pixels, and how far
// along the edge one may stand from its level's x (beside a mark it would
// cover).
struct BeyondArrowSize {
  double length = 10, head = 4, reach = 24;
};

// The beyond arrows as the printed pages draw them (seven points long, their
// head two and a half points either side) on a page rendered at `dpi`, and
// how far from its level's x one may stand.
inline BeyondArrowSize printedBeyondArrow(double dpi) {
  const double point = dpi / 72;
  return {7 * point, 2.5 * point, 10 * point};
}

// Whether column c holds an arrow's stem on the edge row `edge` (`outward`
// +1 down the picture, -1 up): pixels that `inked` takes for ink from the
// edge inwards most of an arrow's length. A symbol printed over the stem
// (a symbol goes over the arrows) hides a stroke's width of it where its
// strokes cross: a few pixels that `over` takes for another mark's ink
// neither count nor break the stem.
template <class Inked, class Over>
bool arrowStemAt(const QImage& image, Inked inked, int c, int edge, int outward, const BeyondArrowSize& s, Over over) {
  const int stroke = std::max(2, static_cast<int>(0.2 * s.length));
  int run = 0, best = 0, hidden = 0;
  for (int k = -3; k <= static_cast<int>(s.length) + 3; ++k) {
    const int r = edge - outward * k;
    if (c < 0 || r < 0 || c >= image.width() || r >= image.height()) {
      run = hidden = 0;
      continue;
    }
    const QRgb p = image.pixel(c, r);
    if (inked(p)) {
      ++run;
      hidden = 0;
    } else if (run > 0 && over(p) && ++hidden <= stroke) {
      continue;
    } else {
      run = hidden = 0;
    }
    best = std::max(best, run);
  }
  return best >= 0.6 * s.length;
}
template <class Inked>
bool arrowStemAt(const QImage& image, Inked inked, int c, int edge, int outward, const BeyondArrowSize& s) {
  return arrowStemAt(image, inked, c, edge, outward, s, [](QRgb) { return false; });
}

// The arrows of `ink` standing on the edge row `edge`, pointing out
// (`outward` +1 down the picture, -1 up), between columns `left` and
// `right`: the middle column of each, left to right.
inline std::vector<double> arrowsOnEdge(const QImage& image, QColor ink, double edge, int outward, double left,
                                        double right, const BeyondArrowSize& s) {
  const auto inkAt = [&](int cx, int cy) {
    return cx >= 0 && cy >= 0 && cx < image.width() && cy < image.height() && isInk(image.pixel(cx, cy), ink);
  };
  const int e = static_cast<int>(std::lround(edge));
  const int headPx = static_cast<int>(std::lround(s.head));
  std::vector<int> stems;
  for (int c = static_cast<int>(std::floor(left)); c <= static_cast<int>(std::ceil(right)); ++c) {
    // (another mark's ink: anything clearly darker than the light grid)
    const auto over = [&](QRgb p) { return 765 - qRed(p) - qGreen(p) - qBlue(p) > 150; };
    if (!arrowStemAt(image, [&](QRgb p) { return isInk(p, ink); }, c, e, outward, s, over)) continue;
    const auto headSide = [&](int side) {
      for (int dx = headPx - 2; dx <= headPx + 2; ++dx)
        for (int k = 0; k <= headPx + 3; ++k)
          if (inkAt(c + side * dx, e - outward * k)) return true;
      return false;
    };
    if (headSide(-1) && headSide(1)) stems.push_back(c);
  }
  std::vector<double> arrows;
  for (std::size_t i = 0; i < stems.size();) {
    std::size_t j = i;
    while (j + 1 < stems.size() && stems[j + 1] - stems[j] <= 2) ++j;
    arrows.push_back((stems[i] + stems[j]) / 2.0);
    i = j + 1;
  }
  return arrows;
}

// Whether an arrow of `ink` stands on the edge row `edge` about column x,
// pointing out (`outward` +1 down the picture, -1 up): a stem of its ink
// reaching the edge, and its head spread to both sides just inside.
inline bool arrowNear(const QImage& image, QColor ink, double x, double edge, int outward, const BeyondArrowSize& s) {
  return !arrowsOnEdge(image, ink, edge, outward, x - s.reach, x + s.reach, s).empty();
}

// Where the picture runs `curve`'s ink along an edge of a window whose
// edges stand at rows `top` and `bottom`, between columns `left` and
// `right`, over a stretch where the curve lies beyond that edge (it would
// read as the edge's level); empty when it nowhere does.
inline std::vector<std::string> alongTheEdgeFaults(const QImage& image, const CurveAcrossWindow& curve, double top,
                                                   double bottom, double left, double right,
                                                   const BeyondArrowSize& size) {
  std::vector<std::string> faults;
  const auto beyond = [&](double y) { return y < top || y > bottom; };
  const auto edgeOf = [&](double y) { return y < top ? top : bottom; };
  const auto at = [&](double x) -> std::optional<double> {
    for (std::size_t i = 0; i + 1 < curve.points.size(); ++i) {
      const QPointF a = curve.points[i], b = curve.points[i + 1];
      if (x < a.x() || x > b.x() || a.x() == b.x()) continue;
      return a.y() + (x - a.x()) / (b.x() - a.x()) * (b.y() - a.y());
    }
    return std::nullopt;
  };
  // No line along an edge where the curve lies beyond it: the columns whose
  // ink stands on the edge row there, grouped across gaps of a few pixels
  // (a dotted line's), span no more than a few arrows side by side. The
  // heads of arrows standing side by side, of any colour (their smoothed
  // fringes read as this curve's ink beside a dark one), are no line: a
  // column beside an arrow's stem, a dark upright run from the edge inwards
  // (light grid lines are not dark), is left out.
  const double clear = size.head + 3, longest = 3 * (2 * size.head + 1);
  const auto dark = [](QRgb p) { return 765 - qRed(p) - qGreen(p) - qBlue(p) > 240; };
  const auto besideAStem = [&](int c, int e, int outward) {
    const int head = static_cast<int>(std::lround(size.head)) + 1;
    for (int k = c - head; k <= c + head; ++k)
      if (arrowStemAt(image, dark, k, e, outward, size)) return true;
    return false;
  };
  std::vector<int> inked;
  for (int c = static_cast<int>(std::ceil(left)); c <= static_cast<int>(std::floor(right)); ++c) {
    const auto y = at(c), yBefore = at(c - clear), yAfter = at(c + clear);
    const bool wanted = y && yBefore && yAfter && beyond(*y) && beyond(*yBefore) && beyond(*yAfter) &&
                        edgeOf(*y) == edgeOf(*yBefore) && edgeOf(*y) == edgeOf(*yAfter);
    if (!wanted) continue;
    const int e = static_cast<int>(std::lround(edgeOf(*y)));
    bool onEdge = false;
    for (int r = e - 3; r <= e + 3 && !onEdge; ++r)
      onEdge = r >= 0 && r < image.height() && c >= 0 && c < image.width() && isInk(image.pixel(c, r), curve.ink);
    if (onEdge && !besideAStem(c, e, e == static_cast<int>(std::lround(bottom)) ? 1 : -1)) inked.push_back(c);
  }
  for (std::size_t i = 0; i < inked.size();) {
    std::size_t j = i;
    while (j + 1 < inked.size() && inked[j + 1] - inked[j] <= 4) ++j;
    if (inked[j] - inked[i] > longest) {
      std::ostringstream out;
      out << curve.name << " runs along the window's edge from x " << inked[i] << " to " << inked[j]
          << " where it lies beyond it";
      faults.push_back(out.str());
    }
    i = j + 1;
  }
  return faults;
}

// What is wrong with how the picture shows `curve` (every level it has, in
// order along x) against a window whose edges stand at rows `top` and
// `bottom`, between columns `left` and `right`, by the rule every framed
// graph follows: a line along an edge where the curve lies beyond it; a
// level beyond with no arrow of its ink on that edge by its x (a curve of
// close levels has one every 24th of the graph's width along its stretch
// beyond, so a level within that of an arrow has its mark); an arrow of its
// ink where its line crosses the edge away from any level beyond there or
// on it (an arrow there would read as a level where none lies). Empty when
// it reads right. (Where other curves' arrows stand is theirs: a reader of
// a picture tells inks apart only roughly, so only the crossings are
// looked at for arrows that should not be there.)
inline std::vector<std::string> beyondFaults(const QImage& image, const CurveAcrossWindow& curve, double top,
                                             double bottom, double left, double right, const BeyondArrowSize& size) {
  std::vector<std::string> faults = alongTheEdgeFaults(image, curve, top, bottom, left, right, size);
  const double gap = (right - left) / 24;
  for (const auto& [outward, edge] : {std::pair{-1, top}, std::pair{1, bottom}}) {
    const auto beyond = [&, outward = outward](double y) { return outward < 0 ? y < top : y > bottom; };
    std::vector<double> levels;
    for (const QPointF& p : curve.points)
      if (beyond(p.y()) && p.x() >= left - size.head && p.x() <= right + size.head) levels.push_back(p.x());
    const std::vector<double> arrows =
        arrowsOnEdge(image, curve.ink, edge, outward, left - size.reach, right + size.reach, size);
    const char* side = outward > 0 ? "floor" : "top";
    for (double x : levels) {
      const bool marked =
          std::any_of(arrows.begin(), arrows.end(), [&](double a) { return std::fabs(a - x) <= gap + size.reach; });
      if (!marked) {
        std::ostringstream out;
        out << curve.name << ": the level at x " << x << " beyond the " << side << " has no arrow";
        faults.push_back(out.str());
      }
    }
    // Where the line crosses this edge, far from the levels beyond it.
    for (std::size_t i = 0; i + 1 < curve.points.size(); ++i) {
      const QPointF a = curve.points[i], b = curve.points[i + 1];
      if (beyond(a.y()) == beyond(b.y()) || a.y() == b.y()) continue;
      const double cx = a.x() + (edge - a.y()) / (b.y() - a.y()) * (b.x() - a.x());
      if (cx < left || cx > right) continue;
      // A line leaving from a level on the edge crosses it at that level,
      // whose symbol stands there centred on the frame line (a star's
      // strokes there read much as an arrow's).
      if (std::fabs(a.y() - edge) < 1 || std::fabs(b.y() - edge) < 1) continue;
      const bool byALevel =
          std::any_of(levels.begin(), levels.end(), [&](double x) { return std::fabs(cx - x) <= gap + size.reach; });
      if (byALevel) continue;
      std::vector<double> there =
          arrowsOnEdge(image, curve.ink, edge, outward, cx - 1.5 * size.head, cx + 1.5 * size.head, size);
      // (a dark grey curve's ink reads in a black arrow too: the black
      // arrows of the marks that stand for a threshold or limit beyond)
      const bool black = std::max({curve.ink.red(), curve.ink.green(), curve.ink.blue()}) < 30;
      if (!black) {
        const std::vector<double> blackArrows = arrowsOnEdge(image, QColor(0, 0, 0), edge, outward,
                                                             cx - 2.5 * size.head, cx + 2.5 * size.head, size);
        std::erase_if(there, [&](double a) {
          return std::any_of(blackArrows.begin(), blackArrows.end(), [&](double k) { return std::fabs(a - k) <= 2; });
        });
      }
      if (!there.empty()) {
        std::ostringstream out;
        out << curve.name << ": an arrow on the " << side << " at x " << cx << " where its line crosses it";
        faults.push_back(out.str());
      }
    }
  }
  return faults;
}

}  // namespace orvalis::testing
