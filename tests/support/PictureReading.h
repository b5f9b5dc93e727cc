// Reading a graph off its picture as a person reads it: the ink of a curve
// (its colour, antialiased edges included) in a rendered image, a scale
// taken from where the captions stand and what they say, and whether a
// caption's text shows whole and uncovered. The graph tests check what was
// drawn through these, not the drawing code's own numbers.
#pragma once

#include <QImage>
#include <QLabel>
#include <QRect>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvalis::testing {

// A pixel carries a curve's ink when it lies at least a third of the way from
// the white paper to the ink (a thin line drawn between two pixel rows
// leaves each about half its colour), and not far off that way (so a grey
// grid line or another curve's colour is no ink of this one).
inline bool isInk(QRgb pixel, QColor ink) {
  const double pr = qRed(pixel), pg = qGreen(pixel), pb = qBlue(pixel);
  const double dr = 255 - ink.red(), dg = 255 - ink.green(), db = 255 - ink.blue();
  const double span = dr * dr + dg * dg + db * db;
  if (span < 1) return pr == ink.red() && pg == ink.green() && pb == ink.blue();
  // How far from white towards the ink the pixel lies (0 white, 1 ink).
  const double t = ((255 - pr) * dr + (255 - pg) * dg + (255 - pb) * db) / span;
  if (t < 0.3) return false;
  const double er = 255 - t * dr - pr, eg = 255 - t * dg - pg, eb = 255 - t * db - pb;
  return er * er + eg * eg + eb * eb < 40 * 40;
}

// The rows of `area` holding ink in the columns x - halfWidth .. x + halfWidth.
inline std::vector<int> inkRowsAt(const QImage& image, int x, QColor ink, int halfWidth, QRect area) {
  std::vector<int> rows;
  area = area.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int c = std::max(area.left(), x - halfWidth); c <= std::min(area.right(), x + halfWidth); ++c)
      if (isInk(image.pixel(c, y), ink)) {
        rows.push_back(y);
        break;
      }
  return rows;
}

// Every pixel of `image` carrying the ink.
inline std::vector<QPoint> inkPixels(const QImage& image, QColor ink, QRect area) {
  std::vector<QPoint> pixels;
  area = area.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (isInk(image.pixel(x, y), ink)) pixels.push_back(QPoint(x, y));
  return pixels;
}

// The blots of an ink in `area`: each a set of its pixels joined side by side
// or corner to corner, given by the box round it and how many pixels it has.
// A marker painted on a graph is one blot; two markers piled up are one blot
// centred on neither.
struct InkBlot {
  QRect box;
  int pixels = 0;
};
inline std::vector<InkBlot> inkBlotsCounted(const QImage& image, QRect area, const std::function<bool(QRgb)>& isInk) {
  area = area.intersected(image.rect());
  std::vector<InkBlot> blots;
  std::vector<bool> seen(static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height()), false);
  auto at = [&](QPoint p) {
    return static_cast<std::size_t>(p.y() - area.top()) * static_cast<std::size_t>(area.width()) +
           static_cast<std::size_t>(p.x() - area.left());
  };
  for (int y0 = area.top(); y0 <= area.bottom(); ++y0)
    for (int x0 = area.left(); x0 <= area.right(); ++x0) {
      const QPoint start(x0, y0);
      if (seen[at(start)] || !isInk(image.pixel(start))) continue;
      InkBlot blot{QRect(start, QSize(1, 1)), 0};
      std::vector<QPoint> todo{start};
      seen[at(start)] = true;
      while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        ++blot.pixels;
        blot.box |= QRect(p, QSize(1, 1));
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy) {
            const QPoint q(p.x() + dx, p.y() + dy);
            if (!area.contains(q) || seen[at(q)] || !isInk(image.pixel(q))) continue;
            seen[at(q)] = true;
            todo.push_back(q);
          }
      }
      blots.push_back(blot);
    }
  return blots;
}
inline std::vector<QRect> inkBlots(const QImage& image, QRect area, const std::function<bool(QRgb)>& isInk) {
  std::vector<QRect> boxes;
  for (const InkBlot& blot : inkBlotsCounted(image, area, isInk)) boxes.push_back(blot.box);
  return boxes;
}

// How far the nearest of `rows` lies from `y`; infinity when there is none.
inline double nearestRowDistance(const std::vector<int>& rows, double y) {
  double best = std::numeric_limits<double>::infinity();
  for (int r : rows) best = std::min(best, std::fabs(r - y));
  return best;
}

// Whether a curve through `polyline` (pixel points in order of x) shows its
// ink about column x: in some column within `reach` of x where the curve
// runs, its ink stands within `tolerance` of the curve's height there. A
// marker painted over the point, or the gaps of a dotted line, may hide the
// ink at the point itself, never on both sides of it.
inline bool curveShowsNear(const QImage& image, QColor ink, const std::vector<QPointF>& polyline, double x, int reach,
                           double tolerance, QRect area) {
  for (int column = static_cast<int>(std::lround(x)) - reach; column <= static_cast<int>(std::lround(x)) + reach;
       ++column) {
    std::optional<double> y;
    for (std::size_t i = 0; i + 1 < polyline.size() && !y; ++i) {
      const QPointF a = polyline[i], b = polyline[i + 1];
      if (column < a.x() || column > b.x() || b.x() == a.x()) continue;
      y = a.y() + (column - a.x()) / (b.x() - a.x()) * (b.y() - a.y());
    }
    if (!y && polyline.size() == 1 && std::fabs(column - polyline[0].x()) < 1) y = polyline[0].y();
    if (!y) continue;
    if (nearestRowDistance(inkRowsAt(image, column, ink, 0, area), *y) <= tolerance) return true;
  }
  return false;
}

// A straight scale read off captions: each (position, value) pair is where a
// caption stands and the number it says. `at(value)` is the position of a
// value; `worst` the farthest any caption stands from the fitted line.
struct CaptionScale {
  double slope = 0, offset = 0, worst = 0;
  int captions = 0;
  double at(double value) const { return offset + slope * value; }
  double valueAt(double position) const { return slope == 0 ? 0 : (position - offset) / slope; }
};

inline CaptionScale scaleFromCaptions(const std::vector<std::pair<double, double>>& positionValue) {
  CaptionScale s;
  s.captions = static_cast<int>(positionValue.size());
  if (positionValue.size() < 2) return s;
  double mx = 0, my = 0;
  for (auto [p, v] : positionValue) {
    mx += v;
    my += p;
  }
  mx /= positionValue.size();
  my /= positionValue.size();
  double sxy = 0, sxx = 0;
  for (auto [p, v] : positionValue) {
    sxy += (v - mx) * (p - my);
    sxx += (v - mx) * (v - mx);
  }
  s.slope = sxx == 0 ? 0 : sxy / sxx;
  s.offset = my - s.slope * mx;
  for (auto [p, v] : positionValue) s.worst = std::max(s.worst, std::fabs(s.at(v) - p));
  return s;
}

// Where a label's text stands, in the coordinates of `in` (an ancestor).
inline QRect labelTextRect(const QLabel* label, const QWidget* in) {
  const QFontMetrics metrics = label->fontMetrics();
  const QRect text = QStyle::alignedRect(Qt::LeftToRight, label->alignment(),
                                         metrics.boundingRect(label->text()).size(), label->contentsRect());
  return QRect(label->mapTo(in, text.topLeft()), text.size());
}

// Whether a label's text shows whole: inside the label and inside every
// widget that holds it up to the window, and the label shown. "" when whole,
// else what cuts it.
inline std::string cutBy(const QLabel* label) {
  if (!label->isVisible()) return "hidden";
  const QWidget* window = label->window();
  QRect text = labelTextRect(label, label);
  if (!label->rect().contains(text)) return "its own box";
  for (const QWidget* w = label; w && w != window; w = w->parentWidget()) {
    const QRect inParent = QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    if (!inParent.contains(QRect(label->mapTo(window, text.topLeft()), text.size())))
      return w == label ? std::string("its own box")
                        : (w->objectName().isEmpty() ? std::string("the unnamed widget") : w->objectName().toStdString()) +
                              " holding it";
  }
  return "";
}

// Whether a control's caption (a check box's, a button's) shows whole: the
// control as wide and high as its caption asks, and inside every widget
// that holds it up to the window. "" when whole, else what cuts it.
inline std::string captionCutBy(const QWidget* control) {
  if (!control->isVisible()) return "hidden";
  const QSize wanted = control->sizeHint();
  if (control->width() < wanted.width() || control->height() < wanted.height()) return "its own box";
  const QWidget* window = control->window();
  const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
  for (const QWidget* w = control->parentWidget(); w && w != window; w = w->parentWidget())
    if (!QRect(w->mapTo(window, QPoint(0, 0)), w->size()).contains(at))
      return (w->objectName().isEmpty() ? std::string("the unnamed widget") : w->objectName().toStdString()) +
             " holding it";
  return "";
}

// Pairs of labels among `labels` whose texts overlap on the window.
inline std::vector<std::pair<const QLabel*, const QLabel*>> overlappingTexts(const std::vector<const QLabel*>& labels) {
  std::vector<std::pair<const QLabel*, const QLabel*>> pairs;
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      if (!labels[i]->isVisible() || !labels[j]->isVisible()) continue;
      if (labels[i]->text().trimmed().isEmpty() || labels[j]->text().trimmed().isEmpty()) continue;
      const QWidget* window = labels[i]->window();
      if (labelTextRect(labels[i], window).intersects(labelTextRect(labels[j], window)))
        pairs.push_back({labels[i], labels[j]});
    }
  return pairs;
}

}  // namespace orvalis::testing
