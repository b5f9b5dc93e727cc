// Tool bar pictures drawn with plain shapes on a 24 x 24 square.
#include "ToolBarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <functional>
#include <map>

namespace orvalis::picturegen {
namespace {

// Paints tool bar pictures as shapes and saves them as PNG files. A table maps an icon name to a
// function that paints on a 24 x 24 square; drawToolBarIcon looks the name up, scales a painter to
// the wanted size and hands it to that function, and writeToolBarIcons does this twice per name,
// at 24 and 48 pixels. The painter's pen and brush are shared state: the helpers set their own and
// do not put the old ones back, so a drawer sets them again before its next shape. Later shapes
// cover earlier ones, so the order of drawing matters.
const QColor kInk(50, 50, 60), kPaper(250, 250, 245), kBlue(40, 110, 190), kRed(200, 50, 40),
    kGreen(50, 140, 60), kGold(220, 170, 40);

QPen pen(const QColor& colour, double width = 1.5) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws the sheet that the document pictures build on. It leaves the thin ink pen and the paper
// brush set, so callers choose their own before adding a mark.
void page(QPainter& p) {
  QPolygonF sheet({{5, 2}, {15, 2}, {19, 6}, {19, 22}, {5, 22}});
  p.setPen(pen(kInk, 1.2));
  p.setBrush(kPaper);
  p.drawPolygon(sheet);
  // Together with the sheet's slanted edge from (15, 2) to (19, 6) these two strokes close the
  // folded corner. A polyline is not filled.
  p.drawPolyline(QPolygonF({{15, 2}, {15, 6}, {19, 6}}));
}

// Fills a closed polygon and outlines it in a darker shade of the same colour. Nothing ties it to
// three points: the loudspeakers pass six. Its pen and brush stay set afterwards.
void triangle(QPainter& p, QPolygonF points, const QColor& colour) {
  p.setPen(pen(colour.darker(130), 1));
  p.setBrush(colour);
  p.drawPolygon(points);
}

// The head reaches 3 units past `to`, so callers stop the shaft short of where the tip should be.
// The two points must differ, since their distance is a divisor. The shaft is drawn first so that
// the head covers its end.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
  p.setPen(pen(colour, 2.5));
  p.drawLine(from, to);
  // The unit vector along the arrow. For go-up, from (12, 21) to (12, 8), the difference is (0,
  // -13) and the length 13, giving d = (0, -1).
  const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
  // d turned by a quarter, to spread the head to both sides. In the go-up example n = (1, 0), so
  // the tip is (12, 5) and the back corners are (17, 12) and (7, 12): a head 7 long and 10 wide.
  const QPointF n(-d.y(), d.x());
  triangle(p, QPolygonF({to + d * 3, to - d * 4 + n * 5, to - d * 4 - n * 5}), colour);
}

// The ear's capital in the lower right corner, in the ear's colour, drawn
// in strokes (the picture maker runs without fonts).
void earLetter(QPainter& p, char letter, const QColor& colour) {
  p.setPen(pen(colour, 2.2));
  // A painter path is filled with the current brush even where it is open, so without this a brush
  // left by earlier shapes would fill the R.
  p.setBrush(Qt::NoBrush);
  // Only 'L' is told apart; any other letter is drawn as an R. Both letters fill the same space, x
  // from 14 to 21 and y from 10 to 21.
  if (letter == 'L') {
    p.drawPolyline(QPolygonF({{14, 10}, {14, 21}, {21, 21}}));
    return;
  }
  QPainterPath r;
  r.moveTo(14, 21);
  r.lineTo(14, 10);
  r.lineTo(18, 10);
  // The bowl of the R, back to the stem at half height. The control points at x = 21.5 only pull
  // the curve: its furthest point is x = 20.625, halfway along.
  r.cubicTo(21.5, 10, 21.5, 16, 18, 16);
  r.lineTo(14, 16);
  // Lifts the pen, so the leg is a separate stroke that starts under the bowl.
  r.moveTo(17.5, 16);
  r.lineTo(21, 21);
  p.drawPath(r);
}

using Drawer = std::function<void(QPainter&)>;

// The one table behind both the list of names and the lookup, so a new picture needs just an entry
// here. Keys must be unique: the map keeps one entry for a repeated key and drops the other
// without an error.
const std::map<QString, Drawer>& drawers() {
  // Built on the first call and kept for the rest of the run. Callers get a reference to the same
  // map, which lets an iterator from one call be compared with end() from another.
  static const std::map<QString, Drawer> all = {
      {"document-new",
       [](QPainter& p) {
         page(p);
         p.setPen(pen(kGreen, 2.5));
         p.drawLine(QPointF(12, 10), QPointF(12, 18));
         p.drawLine(QPointF(8, 14), QPointF(16, 14));
       }},
      {"document-open",
       [](QPainter& p) {
         p.setPen(pen(kInk, 1.2));
         p.setBrush(kGold);
         p.drawPolygon(QPolygonF({{2, 6}, {9, 6}, {11, 8}, {21, 8}, {21, 20}, {2, 20}}));
         // The front flap is painted over the back in a lighter gold; both share the lower edge
         // from (2, 20) to (21, 20).
         p.setBrush(kGold.lighter(130));
         p.drawPolygon(QPolygonF({{4, 11}, {23, 11}, {21, 20}, {2, 20}}));
       }},
      {"document-save",
       [](QPainter& p) {
         p.setPen(pen(kInk, 1.2));
         p.setBrush(kBlue);
         p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
         p.setBrush(kPaper);
         p.drawRect(QRectF(7, 3, 10, 7));
         p.drawRect(QRectF(6, 14, 12, 7));
       }},
      {"document-print",
       [](QPainter& p) {
         p.setPen(pen(kInk, 1.2));
         p.setBrush(kPaper);
         p.drawRect(QRectF(7, 2, 10, 8));
         p.setBrush(QColor(150, 150, 160));
         // The body covers the lower edge of the sheet going in, and the sheet coming out is then
         // painted over the body, so these three steps must stay in this order.
         p.drawRoundedRect(QRectF(2, 9, 20, 9), 2, 2);
         p.setBrush(kPaper);
         p.drawRect(QRectF(7, 15, 10, 7));
       }},
      {"edit-delete",
       [](QPainter& p) {
         p.setPen(pen(kRed, 3.5));
         p.drawLine(QPointF(5, 5), QPointF(19, 19));
         p.drawLine(QPointF(19, 5), QPointF(5, 19));
       }},
      {"edit-clear",
       [](QPainter& p) {
         p.setPen(pen(kInk, 1.2));
         p.setBrush(QColor(240, 140, 150));
         p.drawPolygon(QPolygonF({{4, 15}, {13, 6}, {20, 13}, {11, 22}}));
         p.setBrush(kPaper);
         p.drawPolygon(QPolygonF({{4, 15}, {8, 11}, {15, 18}, {11, 22}}));
       }},
      {"list-add",
       [](QPainter& p) {
         p.setPen(pen(kGreen, 4));
         p.drawLine(QPointF(12, 4), QPointF(12, 20));
         p.drawLine(QPointF(4, 12), QPointF(20, 12));
       }},
      {"list-remove",
       [](QPainter& p) {
         p.setPen(pen(kRed, 4));
         p.drawLine(QPointF(4, 12), QPointF(20, 12));
       }},
      {"edit-find",
       [](QPainter& p) {
         p.setPen(pen(kInk, 2.5));
         p.setBrush(QColor(200, 225, 250));
         p.drawEllipse(QRectF(3, 3, 12, 12));
         p.setPen(pen(kInk, 4));
         p.drawLine(QPointF(14, 14), QPointF(21, 21));
       }},
      {"view-sort-ascending",
       [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kBlue);
         // The bars start at y = 3, 8, 13 and 18 and are 5, 9, 13 and 17 wide, so they grow
         // downwards.
         for (int i = 0; i < 4; ++i) p.drawRect(QRectF(3, 3 + 5 * i, 5 + 4 * i, 3));
       }},
      {"go-first",
       [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kBlue);
         p.drawRect(QRectF(4, 4, 3, 16));
         triangle(p, QPolygonF({{8, 12}, {19, 4}, {19, 20}}), kBlue);
       }},
      {"go-previous", [](QPainter& p) { triangle(p, QPolygonF({{5, 12}, {18, 3}, {18, 21}}), kBlue); }},
      {"go-next", [](QPainter& p) { triangle(p, QPolygonF({{19, 12}, {6, 3}, {6, 21}}), kBlue); }},
      {"go-last",
       [](QPainter& p) {
         triangle(p, QPolygonF({{16, 12}, {5, 4}, {5, 20}}), kBlue);
         // Needed again after triangle(), whose outline pen would otherwise make this bar larger
         // than the one in go-first.
         p.setPen(Qt::NoPen);
         p.setBrush(kBlue);
         p.drawRect(QRectF(17, 4, 3, 16));
       }},
      {"go-up", [](QPainter& p) { arrow(p, {12, 21}, {12, 8}, kBlue); }},
      {"go-down", [](QPainter& p) { arrow(p, {12, 3}, {12, 16}, kBlue); }},
      {"go-home",
       [](QPainter& p) {
         p.setPen(pen(kInk, 1.2));
         p.setBrush(kRed);
         p.drawPolygon(QPolygonF({{2, 12}, {12, 3}, {22, 12}}));
         p.setBrush(kPaper);
         p.drawRect(QRectF(5, 12, 14, 9));
         p.setBrush(kGold);
         p.drawRect(QRectF(10, 15, 4, 6));
       }},
      {"help-contents",
       [](QPainter& p) {
         p.setPen(pen(kBlue.darker(120), 1.2));
         p.setBrush(kBlue);
         p.drawEllipse(QRectF(2, 2, 20, 20));
         QPainterPath hook;
         hook.moveTo(8.5, 9);
         // The question mark's top arch; the next curve starts where this one ends, at (15.5, 9),
         // and comes down to (12, 15), straight above the dot centred on x = 12.
         hook.cubicTo(8.5, 5, 15.5, 5, 15.5, 9);
         hook.cubicTo(15.5, 12, 12, 12, 12, 15);
         p.setBrush(Qt::NoBrush);
         p.setPen(pen(Qt::white, 2.5));
         p.drawPath(hook);
         p.setPen(Qt::NoPen);
         p.setBrush(Qt::white);
         p.drawEllipse(QRectF(10.6, 16.8, 2.8, 2.8));
       }},
      {"application-exit",
       [](QPainter& p) {
         p.setPen(pen(kInk, 1.2));
         p.setBrush(QColor(170, 120, 80));
         p.drawRect(QRectF(3, 3, 10, 18));
         arrow(p, {9, 12}, {18, 12}, kRed);
       }},
      {"media-playback-start", [](QPainter& p) { triangle(p, QPolygonF({{20, 12}, {6, 3}, {6, 21}}), kGreen); }},
      {"view-list",
       [](QPainter& p) {
         for (int i = 0; i < 4; ++i) {
           // Switched inside the loop because the bullets have no outline while the lines need a
           // pen. Bullet and line share a centre height: for i = 0 the bullet spans 4 to 7 and the
           // line lies at 5.5.
           p.setPen(Qt::NoPen);
           p.setBrush(kBlue);
           p.drawEllipse(QRectF(3, 4 + 5 * i, 3, 3));
           p.setPen(pen(kInk, 2));
           p.drawLine(QPointF(9, 5.5 + 5 * i), QPointF(21, 5.5 + 5 * i));
         }
       }},
      {"view-refresh",
       [](QPainter& p) {
         p.setPen(pen(kGreen, 2.5));
         p.setBrush(Qt::NoBrush);
         // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This
         // arc starts at the top, (12, 4), and runs 270 degrees to (20, 12), leaving the upper
         // right quarter open; the head sits on its start.
         p.drawArc(QRectF(4, 4, 16, 16), 90 * 16, 270 * 16);
         triangle(p, QPolygonF({{12, 1}, {17, 4}, {12, 8}}), kGreen);
       }},
      {"system-run",
       [](QPainter& p) {
         p.setPen(pen(kInk, 3));
         for (int i = 0; i < 4; ++i) {
           // Translation and rotation add up on the painter, so each turn must be undone before
           // the next. Four lines through the centre at 0, 45, 90 and 135 degrees give eight
           // teeth, and the disc drawn later hides their middles.
           p.save();
           p.translate(12, 12);
           p.rotate(45 * i);
           p.drawLine(QPointF(0, -10), QPointF(0, 10));
           p.restore();
         }
         p.setPen(pen(kInk, 1.2));
         p.setBrush(QColor(160, 160, 170));
         p.drawEllipse(QRectF(5, 5, 14, 14));
         p.setBrush(kPaper);
         p.drawEllipse(QRectF(9, 9, 6, 6));
       }},
      {"network-transmit-receive",
       [](QPainter& p) {
         arrow(p, {8, 21}, {8, 7}, kGreen);
         // The heads lie at opposite ends, the first between y = 4 and 11 and this one between 13
         // and 20, so they stay apart although their widths overlap.
         arrow(p, {16, 3}, {16, 17}, kBlue);
       }},
      {"preferences-desktop",
       [](QPainter& p) {
         p.setPen(pen(kInk, 1.2));
         p.setBrush(QColor(235, 215, 175));
         p.drawEllipse(QRectF(2, 3, 20, 18));
         const QColor dots[4] = {kRed, kGreen, kBlue, kGold};
         // Paired by index with the colours above. The ellipse call below takes a centre and two
         // radii, not a box.
         const QPointF at[4] = {{7, 9}, {12, 7}, {17, 9}, {16, 15}};
         p.setPen(Qt::NoPen);
         for (int i = 0; i < 4; ++i) {
           p.setBrush(dots[i]);
           p.drawEllipse(at[i], 2.2, 2.2);
         }
       }},
      {"x-office-spreadsheet",
       [](QPainter& p) {
         p.setPen(pen(kInk, 1.2));
         p.setBrush(kPaper);
         p.drawRect(QRectF(3, 3, 18, 18));
         p.setBrush(QColor(190, 220, 190));
         p.drawRect(QRectF(3, 3, 18, 4.5));
         // Two lines cut the 18-wide sheet into three columns of 6, and the next loop cuts it into
         // four rows of 4.5; the first row is the tinted band.
         for (double x : {9.0, 15.0}) p.drawLine(QPointF(x, 3), QPointF(x, 21));
         for (double y : {7.5, 12.0, 16.5}) p.drawLine(QPointF(3, y), QPointF(21, y));
       }},
      {"applications-science",
       [](QPainter& p) {
         // A measuring flask.
         p.setPen(pen(kInk, 1.2));
         p.setBrush(QColor(200, 230, 250));
         p.drawPolygon(QPolygonF({{9, 2}, {15, 2}, {15, 9}, {21, 20}, {20, 22}, {4, 22}, {3, 20}, {9, 9}}));
         // The liquid has no outline and stays just inside the glass, so the flask's own outline
         // remains visible.
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         p.drawPolygon(QPolygonF({{6.5, 15}, {17.5, 15}, {20.3, 20.5}, {19.5, 21.2}, {4.5, 21.2}, {3.7, 20.5}}));
       }},
      {"network-wired",
       [](QPainter& p) {
         // A plug on its lead.
         p.setPen(pen(kInk, 2));
         // The lead starts inside the plug, at y = 15, and the body, painted next down to y = 16,
         // hides the joint.
         p.drawLine(QPointF(12, 15), QPointF(12, 23));
         p.setPen(pen(kInk, 1.2));
         p.setBrush(QColor(150, 150, 165));
         p.drawRoundedRect(QRectF(6, 7, 12, 9), 2, 2);
         p.setPen(pen(kInk, 2.2));
         p.drawLine(QPointF(9, 2), QPointF(9, 7));
         p.drawLine(QPointF(15, 2), QPointF(15, 7));
       }},
      {"x-office-presentation",
       [](QPainter& p) {
         // A chart: an input/output curve over its axes.
         p.setPen(pen(kInk, 1.2));
         p.setBrush(kPaper);
         p.drawRect(QRectF(2, 3, 20, 18));
         p.setPen(pen(kInk, 1.5));
         p.drawLine(QPointF(5, 6), QPointF(5, 18));
         p.drawLine(QPointF(5, 18), QPointF(19, 18));
         p.setPen(pen(kRed, 2));
         p.drawPolyline(QPolygonF({{5, 17}, {12, 10}, {19, 8}}));
       }},
      {"go-jump",
       [](QPainter& p) {
         // A target's rings.
         p.setBrush(Qt::NoBrush);
         p.setPen(pen(kRed, 2));
         p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
         p.drawEllipse(QRectF(7, 7, 10, 10));
         p.setPen(Qt::NoPen);
         p.setBrush(kRed);
         p.drawEllipse(QRectF(10.5, 10.5, 3, 3));
       }},
      {"edit-copy",
       [](QPainter& p) {
         p.setPen(pen(kInk, 1.2));
         p.setBrush(kPaper);
         p.drawRect(QRectF(3, 3, 12, 14));
         p.setBrush(QColor(210, 230, 250));
         p.drawRect(QRectF(9, 7, 12, 14));
       }},
      {"ear-right",
       [](QPainter& p) {
         // The right ear's mark on an audiogram, and its letter.
         p.setPen(pen(kRed, 2.2));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QPointF(7.5, 7.5), 5, 5);
         earLetter(p, 'R', kRed);
       }},
      {"ear-left",
       [](QPainter& p) {
         // The left ear's mark on an audiogram, and its letter.
         p.setPen(pen(kBlue, 2.2));
         p.drawLine(QPointF(3, 3), QPointF(12, 12));
         p.drawLine(QPointF(12, 3), QPointF(3, 12));
         earLetter(p, 'L', kBlue);
       }},
      {"go-top",
       [](QPainter& p) {
         // To the top: an arrow up to a bar.
         p.setPen(pen(kInk, 2.5));
         p.drawLine(QPointF(4, 4), QPointF(20, 4));
         arrow(p, {12, 22}, {12, 11}, kBlue);
       }},
      {"object-flip-horizontal",
       [](QPainter& p) {
         // Right and left: two halves turned to each other.
         QPen middle = pen(kInk, 1.2);
         middle.setStyle(Qt::DashLine);
         p.setPen(middle);
         p.drawLine(QPointF(12, 2), QPointF(12, 22));
         // The two halves mirror each other about x = 12: 10 against 14 and 2 against 22.
         triangle(p, QPolygonF({{10, 12}, {2, 5}, {2, 19}}), kRed);
         triangle(p, QPolygonF({{14, 12}, {22, 5}, {22, 19}}), kBlue);
       }},
      {"preferences-system",
       [](QPainter& p) {
         // Sliders.
         for (int i = 0; i < 3; ++i) {
           const double y = 5 + 7 * i;
           p.setPen(pen(kInk, 1.5));
           p.drawLine(QPointF(3, y), QPointF(21, y));
           p.setPen(pen(kInk, 1));
           p.setBrush(i == 1 ? kGold : kBlue);
           // Knob centres along the three rails at y = 5, 12 and 19. The middle one, gold, is
           // centred on (15, 12) and covers x from 12.5 to 17.5 and y from 9 to 15.
           const double x = i == 0 ? 7 : i == 1 ? 15 : 10;
           p.drawRect(QRectF(x - 2.5, y - 3, 5, 6));
         }
       }},
      {"document-send",
       [](QPainter& p) {
         page(p);
         // The shaft ends on the sheet's right edge, so the head's tip comes out at x = 22.
         arrow(p, {6, 16}, {19, 16}, kGreen);
       }},
      {"document-revert",
       [](QPainter& p) {
         page(p);
         p.setPen(pen(kBlue, 2.2));
         p.setBrush(Qt::NoBrush);
         // From (17, 14) anticlockwise over the top to (12, 19), leaving the lower right quarter
         // open. The head is painted over the start.
         p.drawArc(QRectF(7, 9, 10, 10), 0, 270 * 16);
         triangle(p, QPolygonF({{17, 11}, {20, 16}, {14, 16}}), kBlue);
       }},
      {"document-import",
       [](QPainter& p) {
         page(p);
         arrow(p, {12, 1}, {12, 15}, kBlue);
       }},
      {"edit-paste",
       [](QPainter& p) {
         // A clipboard with a sheet on it.
         p.setPen(pen(kInk, 1.2));
         p.setBrush(QColor(170, 120, 80));
         p.drawRoundedRect(QRectF(3, 4, 15, 18), 2, 2);
         p.setBrush(QColor(150, 150, 160));
         p.drawRect(QRectF(7, 2, 7, 4));
         p.setBrush(kPaper);
         p.drawRect(QRectF(10, 9, 11, 13));
       }},
      {"zoom-in",
       [](QPainter& p) {
         // A magnifier over a curve: the curve shown.
         p.setPen(pen(kRed, 1.8));
         p.drawPolyline(QPolygonF({{2, 18}, {7, 12}, {11, 15}, {16, 8}}));
         p.setPen(pen(kInk, 2.2));
         // The alpha of 160 lets the curve drawn before it show through the lens; an opaque brush
         // would hide it.
         p.setBrush(QColor(200, 225, 250, 160));
         p.drawEllipse(QRectF(9, 3, 11, 11));
         p.setPen(pen(kInk, 3.5));
         p.drawLine(QPointF(18, 13), QPointF(22, 21));
       }},
      {"zoom-fit-best",
       [](QPainter& p) {
         // A level: a bar between two stops.
         p.setPen(pen(kInk, 2));
         p.drawLine(QPointF(3, 5), QPointF(3, 19));
         p.drawLine(QPointF(21, 5), QPointF(21, 19));
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         p.drawRect(QRectF(5, 10, 14, 4));
         // Painted over the ends of the green bar, with the points facing outwards at x = 5 and
         // 19, just inside the stops.
         triangle(p, QPolygonF({{5, 12}, {9, 8}, {9, 16}}), kBlue);
         triangle(p, QPolygonF({{19, 12}, {15, 8}, {15, 16}}), kBlue);
       }},
      {"audio-volume-low",
       [](QPainter& p) {
         triangle(p, QPolygonF({{3, 9}, {8, 9}, {13, 4}, {13, 20}, {8, 15}, {3, 15}}), kInk);
         p.setPen(pen(kBlue, 2));
         p.setBrush(Qt::NoBrush);
         // A negative start angle lies below three o'clock, so this runs from -60 to 60 degrees: a
         // wave bulging to the right, symmetrical about y = 12.
         p.drawArc(QRectF(10, 7, 8, 10), -60 * 16, 120 * 16);
       }},
      {"audio-volume-high",
       [](QPainter& p) {
         // One unit further left than in the low volume picture, to make room for the second wave,
         // which reaches x = 22.
         triangle(p, QPolygonF({{2, 9}, {7, 9}, {12, 4}, {12, 20}, {7, 15}, {2, 15}}), kInk);
         p.setPen(pen(kBlue, 2));
         p.setBrush(Qt::NoBrush);
         p.drawArc(QRectF(9, 7, 8, 10), -60 * 16, 120 * 16);
         p.drawArc(QRectF(9, 3, 13, 18), -60 * 16, 120 * 16);
       }},
      {"edit-clear-list",
       [](QPainter& p) {
         // A list with a cross over it: the found rows taken away.
         p.setPen(pen(kInk, 2));
         for (double y : {5.0, 10.0, 15.0, 20.0}) p.drawLine(QPointF(3, y), QPointF(15, y));
         p.setPen(pen(kRed, 2.6));
         p.drawLine(QPointF(13, 11), QPointF(22, 20));
         p.drawLine(QPointF(22, 11), QPointF(13, 20));
       }},
      {"dialog-ok-apply",
       [](QPainter& p) {
         // A tick: the changes taken.
         p.setPen(pen(kGreen.darker(115), 3.2));
         p.setBrush(Qt::NoBrush);
         p.drawPolyline(QPolygonF({{4, 13}, {10, 19}, {20, 5}}));
       }},
      {"edit-undo",
       [](QPainter& p) {
         p.setPen(pen(kBlue, 2.5));
         p.setBrush(Qt::NoBrush);
         QPainterPath hook;
         hook.moveTo(20, 19);
         hook.cubicTo(20, 8, 12, 7, 7, 10);
         p.drawPath(hook);
         // Covers the end of the hook at (7, 10), so the curve seems to run into the head.
         triangle(p, QPolygonF({{3, 10}, {10, 4}, {11, 14}}), kBlue);
       }},
  };
  return all;
}

}  // namespace

// The names come out in the map's sorted order, not in the order they are written in the table.
QStringList toolBarIconNames() {
  QStringList names;
  for (const auto& entry : drawers()) names << entry.first;
  return names;
}

// Gives a null image for a name the table does not hold, which callers must check for. Otherwise
// the background stays transparent wherever the drawer paints nothing.
QImage drawToolBarIcon(const QString& name, int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it must be cleared before antialiased edges are
  // blended into it.
  image.fill(Qt::transparent);
  auto it = drawers().find(name);
  if (it == drawers().end()) return {};
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 24 x 24 square, at whatever size the picture is.
  painter.scale(size / 24.0, size / 24.0);
  // The drawer starts with a fresh painter, so nothing carries over from another picture. At size
  // 48 the scale is 2, and a point at (12, 12) lands on pixel position (24, 24).
  it->second(painter);
  return image;
}

// Creates the folder with any missing parents, then writes two files per name over any that are
// there. Zero means success.
int writeToolBarIcons(const QDir& folder) {
  int failures = 0;
  // Without the folder no picture is tried; the number of names is returned, which is above zero
  // and so reads as failure.
  if (!folder.mkpath(".")) return static_cast<int>(drawers().size());
  for (const QString& name : toolBarIconNames()) {
    const QImage image = drawToolBarIcon(name, 24);
    // A failed file is only counted and the loop goes on, so one bad picture does not keep the
    // rest from being written. The two sizes count separately: a name can add 2.
    if (image.isNull() || !image.save(folder.filePath(name + ".png"), "PNG")) ++failures;
    // A larger drawing for the large buttons (the main menu's), so that
    // they are not a small picture blown up.
    const QImage large = drawToolBarIcon(name, 48);
    if (large.isNull() || !large.save(folder.filePath(name + "-48.png"), "PNG")) ++failures;
  }
  return failures;
}

}  // namespace orvalis::picturegen
