// A graph's curve numbers read as a person reads them: on a screen, off the
// rendered picture (each dark mark matched against the program's own
// number pictures, so that a number piled on another, cut by the edge or
// run into a frame line reads as no number at all); on paper, off the PDF
// page's words inside the graph's frame. The graph tests check what these
// read: no two numbers touching, none on a frame line, each a curve shown.
#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "support/PdfPage.h"
#include "support/PictureReading.h"

namespace orvalis::testing {

// The black of the number pictures (and of a black frame line or curve); a
// dark grey curve is not it.
inline bool isNumberInk(QRgb p) { return qRed(p) < 50 && qGreen(p) < 50 && qBlue(p) < 50; }

struct NumberPicture {
  int number = 0;
  std::vector<QPoint> ink;  // dark pixels, from the ink's top-left
  QSize size;
};

// The ink of a number picture as a graph paints it (white left out).
inline NumberPicture numberPicture(int number, const std::string& file) {
  NumberPicture n;
  n.number = number;
  const QImage image = QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_ARGB32);
  QRect box;
  std::vector<QPoint> ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0 && isNumberInk(image.pixel(x, y))) {
        ink.push_back(QPoint(x, y));
        box |= QRect(x, y, 1, 1);
      }
  for (const QPoint& p : ink) n.ink.push_back(p - box.topLeft());
  n.size = box.size();
  return n;
}

struct ReadNumber {
  int number = 0;
  QRect box;  // its ink, in the image
};

struct ReadNumbers {
  std::vector<ReadNumber> numbers;
  // Dark marks that are neither a line nor a whole number: numbers piled on
  // one another, cut by an edge, or run into a line.
  std::vector<QRect> unreadable;
};

// Reads the numbers inside `area` of a rendered graph. Thin marks (the
// frame, the axis, the pieces of a black line between the numbers over it)
// and long sparse ones (a black curve) are lines, not numbers; any other
// dark mark must be one whole number standing alone.
inline ReadNumbers readCurveNumbers(const QImage& image, QRect area, const std::vector<NumberPicture>& pictures) {
  ReadNumbers read;
  QSize digit;  // the largest one-digit number
  for (const NumberPicture& picture : pictures)
    if (picture.number <= 9) digit = digit.expandedTo(picture.size);
  for (const auto& [blot, count] : inkBlotsCounted(image, area, isNumberInk)) {
    const bool thin = std::min(blot.width(), blot.height()) <= 3;
    const bool curve = (blot.width() > 2 * digit.width() || blot.height() > 2 * digit.height()) &&
                       count < 0.35 * blot.width() * blot.height();
    if (thin || curve) continue;
    bool matched = false;
    for (const NumberPicture& picture : pictures) {
      if (blot.size() != picture.size) continue;
      std::set<std::pair<int, int>> own;
      for (const QPoint& p : picture.ink) own.insert({p.x(), p.y()});
      bool whole = true;
      for (const QPoint& p : picture.ink) whole = whole && isNumberInk(image.pixel(blot.topLeft() + p));
      // Nothing but the number's own ink joins it: a line run into it, or
      // another number piled on it, would touch its strokes.
      bool alone = true;
      for (const QPoint& p : picture.ink)
        for (int dy = -1; dy <= 1 && alone; ++dy)
          for (int dx = -1; dx <= 1 && alone; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (own.count({q.x(), q.y()})) continue;
            const QPoint at = blot.topLeft() + q;
            if (image.rect().contains(at) && isNumberInk(image.pixel(at))) alone = false;
          }
      if (whole && alone) {
        read.numbers.push_back({picture.number, blot});
        matched = true;
        break;
      }
    }
    if (!matched) read.unreadable.push_back(blot);
  }
  return read;
}

// How far a pixel is from a curve's colour `c` as painted, full or
// smoothed at a line's edge towards what lies under it (the white paper or
// a grid's grey dot): the largest channel difference. Nothing when the
// pixel holds too little of the colour, or when `c` is a grey or black,
// which cannot be told from the numbers' own black and the frame.
inline std::optional<int> curveInkDistance(QRgb pixel, QRgb c) {
  const int cr = qRed(c), cg = qGreen(c), cb = qBlue(c);
  if (std::max({cr, cg, cb}) - std::min({cr, cg, cb}) < 60) return std::nullopt;
  const int pr = qRed(pixel), pg = qGreen(pixel), pb = qBlue(pixel);
  std::optional<int> nearest;
  for (const int under : {255, 224, 191}) {
    // How much of the colour the pixel holds, from the channel it sets furthest from what lies under.
    const int room = std::max({under - cr, under - cg, under - cb});
    const int off = std::max({under - pr, under - pg, under - pb});
    if (room <= 0) continue;
    const double share = static_cast<double>(off) / room;
    if (share < 0.4 || share > 1.15) continue;
    const auto apart = [&](int p, int ch) { return static_cast<int>(std::abs(p - (under - share * (under - ch)))); };
    const int d = std::max({apart(pr, cr), apart(pg, cg), apart(pb, cb)});
    if (!nearest || d < *nearest) nearest = d;
  }
  return nearest;
}

// The pixels of the other curves' lines inside `box`: `colours` holds each
// curve's colour by its number; the curve `own` may touch its number. A
// pixel counts for the curve whose colour it is nearest, so that the
// smoothed edge of a number's own navy line is not taken for a blue one.
inline int otherCurvesInkIn(const QImage& image, QRect box, int own, const std::map<int, QRgb>& colours) {
  int count = 0;
  box = box.intersected(image.rect());
  // Where a line's smoothed edge meets the number's black the two mix into
  // a darker shade of the line's colour, which reads as a darker curve's:
  // the pixels touching the number's ink are left out.
  const auto besideNumberInk = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (image.rect().contains(x + dx, y + dy) && isNumberInk(image.pixel(x + dx, y + dy))) return true;
    return false;
  };
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      int nearest = 0, best = 31;  // within 30 of a colour
      for (const auto& [curve, colour] : colours)
        if (const auto d = curveInkDistance(image.pixel(x, y), colour); d && *d < best) {
          best = *d;
          nearest = curve;
        }
      count += nearest != 0 && nearest != own && !besideNumberInk(x, y);
    }
  return count;
}

// A line through a number leaves a run of its pixels in the number's box;
// one or two are a smoothed edge whose shade two curves' colours share (a
// blue line's edge over a grey grid dot is a navy one's shade).
constexpr int kLineThroughPixels = 3;

// What a person asks of a graph's numbers: each reads on its own, stands
// clear of the frame, and names a curve shown; every curve shown that has a
// point in view keeps one; with the curves' colours given (by number), no
// other curve's line runs through a number's box. Returns the failures,
// empty when it reads well.
inline std::vector<std::string> curveNumberFaults(const ReadNumbers& read, QRect frame, const std::set<int>& shown,
                                                  const std::set<int>& mustKeep, const QImage* image = nullptr,
                                                  const std::map<int, QRgb>& colours = {}) {
  std::vector<std::string> faults;
  const auto where = [](const QRect& r) {
    return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ") " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  };
  for (const QRect& r : read.unreadable) faults.push_back("an unreadable mark at " + where(r));
  std::set<int> kept;
  for (std::size_t i = 0; i < read.numbers.size(); ++i) {
    const ReadNumber& n = read.numbers[i];
    kept.insert(n.number);
    if (!shown.count(n.number)) faults.push_back("number " + std::to_string(n.number) + " names no curve shown");
    if (!frame.adjusted(1, 1, -1, -1).contains(n.box))
      faults.push_back("number " + std::to_string(n.number) + " on or past the frame at " + where(n.box));
    if (image && otherCurvesInkIn(*image, n.box, n.number, colours) >= kLineThroughPixels)
      faults.push_back("number " + std::to_string(n.number) + " has another curve's line through it at " +
                       where(n.box));
    for (std::size_t j = i + 1; j < read.numbers.size(); ++j)
      if (n.box.adjusted(-1, -1, 1, 1).intersects(read.numbers[j].box))
        faults.push_back("numbers " + std::to_string(n.number) + " and " + std::to_string(read.numbers[j].number) +
                         " touch at " + where(n.box));
  }
  for (int c : mustKeep)
    if (!kept.count(c)) faults.push_back("curve " + std::to_string(c) + " kept no number");
  return faults;
}

// How far a number stands from the curves' lines, in pixels between its box
// and the nearest pixel of each curve's colour (`colours`, by number), up to
// `reach`; a curve none of whose pixels lies that near is left out.
inline std::map<int, int> curveDistancesFrom(const QImage& image, QRect box, const std::map<int, QRgb>& colours,
                                             int reach) {
  std::map<int, int> found;
  for (int d = 0; d <= reach && found.size() < colours.size(); ++d) {
    const QRect ring = box.adjusted(-d, -d, d, d);
    for (int y = ring.top(); y <= ring.bottom(); ++y)
      for (int x = ring.left(); x <= ring.right(); ++x) {
        if (d > 0 && y != ring.top() && y != ring.bottom() && x != ring.left() && x != ring.right()) continue;
        if (!image.rect().contains(x, y)) continue;
        for (const auto& [curve, colour] : colours)
          if (!found.count(curve))
            if (const auto off = curveInkDistance(image.pixel(x, y), colour); off && *off <= 30) found[curve] = d;
      }
  }
  return found;
}

// A number names the curve it stands beside: its own curve's line comes
// within `beside` pixels of it, and no other curve's line nearer. Returns
// the numbers read that stand apart from their curves.
inline std::vector<std::string> numbersApartFromTheirCurves(const QImage& image, const ReadNumbers& read,
                                                            const std::map<int, QRgb>& colours, int beside) {
  std::vector<std::string> faults;
  for (const ReadNumber& n : read.numbers) {
    const std::map<int, int> near = curveDistancesFrom(image, n.box, colours, 4 * beside);
    const auto own = near.find(n.number);
    const std::string where = " at (" + std::to_string(n.box.x()) + ", " + std::to_string(n.box.y()) + ")";
    if (own == near.end() || own->second > beside) {
      faults.push_back("number " + std::to_string(n.number) + where + " stands " +
                       (own == near.end() ? "far" : std::to_string(own->second) + " pixels") + " from its curve");
      continue;
    }
    for (const auto& [curve, distance] : near)
      if (curve != n.number && distance < own->second)
        faults.push_back("number " + std::to_string(n.number) + where + " stands nearer curve " +
                         std::to_string(curve) + " than its own");
  }
  return faults;
}

// ---- paper

struct PrintedNumber {
  int number = 0;
  QRectF box;
  // The box narrowed to the rows of its digits' ink: a family may declare a
  // box a good part of a line higher and deeper than its digits (Nimbus
  // Sans), and what stands on a frame line is the ink.
  QRectF ink;
};

// The curve numbers printed inside a frame: its words that are whole
// numbers 1 to 12.
inline std::vector<PrintedNumber> printedCurveNumbers(const PdfPage& page, QRectF frame) {
  std::vector<PrintedNumber> found;
  for (const PdfWord& w : page.words) {
    if (!frame.contains(w.box.center())) continue;
    if (w.text.empty() || !std::all_of(w.text.begin(), w.text.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const int n = std::stoi(w.text);
    if (n < 1 || n > 12) continue;
    QRectF ink = w.box;
    if (const auto rows = inkRowsOf(page.image, w)) ink.setCoords(w.box.left(), rows->first, w.box.right(), rows->second + 1);
    found.push_back({n, w.box, ink});
  }
  return found;
}

// Neutral ink however light: a thin black line rendered at a modest
// resolution comes out as a pale grey.
inline bool isLineInk(QRgb pixel) {
  const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
  const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
  return high < 235 && high - low < 40;
}

// The frame of a printed graph: the longest unbroken vertical and
// horizontal runs of neutral ink within `near` (its left axis and its floor;
// the grid's dashes are broken, the curves coloured), the box they span.
struct InkRun {
  int line = -1;  // the column (or row) it runs in
  int from = 0, to = 0;
};
// The longest unbroken run of line ink down a column (`vertical`) or along
// a row of `near`.
inline InkRun longestLineRun(const QImage& image, QRect near, bool vertical) {
  InkRun best;
  int bestLength = 0;
  const int lines = vertical ? near.width() : near.height(), steps = vertical ? near.height() : near.width();
  for (int l = 0; l < lines; ++l) {
    int run = 0, start = 0;
    for (int k = 0; k < steps; ++k) {
      const int x = vertical ? near.left() + l : near.left() + k, y = vertical ? near.top() + k : near.top() + l;
      if (!isLineInk(image.pixel(x, y))) {
        run = 0;
        continue;
      }
      if (run++ == 0) start = vertical ? y : x;
      if (run > bestLength) {
        bestLength = run;
        best = {vertical ? x : y, start, vertical ? y : x};
      }
    }
  }
  return best;
}

inline QRectF printedFrame(const QImage& image, QRect near) {
  near = near.intersected(image.rect());
  const InkRun axis = longestLineRun(image, near, true), floor = longestLineRun(image, near, false);
  if (axis.line < 0 || floor.line < 0) return {};
  return QRectF(QPointF(axis.line, axis.from), QPointF(floor.to, floor.line));
}

// Printed numbers that stand apart from the curve they name: no ink of its
// colour within `reach` of the number's ink. A number hung from its point
// stands beside its line; one further off reads as a mark of its own, on a
// line apart from the curve it names.
inline std::vector<std::string> numbersApartFromTheirCurves(const QImage& image,
                                                            const std::vector<PrintedNumber>& numbers,
                                                            const std::map<int, QRgb>& colours, int reach) {
  std::vector<std::string> faults;
  for (const PrintedNumber& n : numbers) {
    const auto colour = colours.find(n.number);
    if (colour == colours.end()) continue;
    const QRect near = (n.ink.isNull() ? n.box : n.ink).toAlignedRect().adjusted(-reach, -reach, reach, reach)
                           .intersected(image.rect());
    bool beside = false;
    for (int y = near.top(); y <= near.bottom() && !beside; ++y)
      for (int x = near.left(); x <= near.right() && !beside; ++x)
        if (const auto d = curveInkDistance(image.pixel(x, y), colour->second); d && *d <= 30) beside = true;
    if (!beside)
      faults.push_back("number " + std::to_string(n.number) + " at (" + std::to_string(int(n.box.x())) + ", " +
                       std::to_string(int(n.box.y())) + ") stands apart from its curve");
  }
  return faults;
}

// The same questions of printed numbers: apart from one another, inside the
// frame clear of its lines (`frameLine`: how far into the frame its lines'
// ink reaches), each a curve shown, every curve that must keep one keeping it.
// With the page's picture and the curves' colours given (by number), no
// other curve's line runs through a number's box.
inline std::vector<std::string> printedNumberFaults(const std::vector<PrintedNumber>& numbers, QRectF frame,
                                                    double frameLine, const std::set<int>& shown,
                                                    const std::set<int>& mustKeep, const QImage* image = nullptr,
                                                    const std::map<int, QRgb>& colours = {}) {
  std::vector<std::string> faults;
  std::set<int> kept;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const PrintedNumber& n = numbers[i];
    kept.insert(n.number);
    const std::string name = "number " + std::to_string(n.number) + " at (" + std::to_string(int(n.box.x())) + ", " +
                             std::to_string(int(n.box.y())) + ") to (" + std::to_string(int(n.box.right())) + ", " +
                             std::to_string(int(n.box.bottom())) + ")";
    if (!shown.count(n.number)) faults.push_back(name + " names no curve shown");
    if (!frame.adjusted(frameLine, frameLine, -frameLine, -frameLine).contains(n.ink.isNull() ? n.box : n.ink))
      faults.push_back(name + " on or past the frame");
    if (image && otherCurvesInkIn(*image, n.box.toAlignedRect(), n.number, colours) >= kLineThroughPixels)
      faults.push_back(name + " has another curve's line through it");
    for (std::size_t j = i + 1; j < numbers.size(); ++j)
      if (n.box.intersects(numbers[j].box))
        faults.push_back(name + " overlaps number " + std::to_string(numbers[j].number));
  }
  for (int c : mustKeep)
    if (!kept.count(c)) faults.push_back("curve " + std::to_string(c) + " kept no number");
  return faults;
}

}  // namespace orvalis::testing
