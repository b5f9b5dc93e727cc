// The sign on a graph's edge that a curve goes on beyond it: a small arrow
// with its tip on the edge, pointing out, the same size whatever the
// graph's scale. Every painted graph that marks a level beyond its window
// paints this one arrow, so a person learns one sign.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPointF>

namespace orvalis::ui {

// In pixels: the arrow's length from foot to tip, and its head each side;
// and how far apart two arrows side by side stand (their heads may meet,
// their stems stand clear of each other).
inline constexpr double kBeyondArrowLength = 10, kBeyondArrowHead = 4, kBeyondArrowSpacing = 6;

// `outward` is +1 for a curve beyond the lower edge (down the picture), -1
// for one beyond the upper edge.
inline void paintBeyondArrow(QPainter& painter, double x, double tipY, double outward, const QColor& colour) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(colour);
  pen.setWidthF(2);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  const QPointF tip(x, tipY);
  painter.drawLine(QPointF(x, tipY - outward * kBeyondArrowLength), tip);
  painter.drawLine(QPointF(x - kBeyondArrowHead, tipY - outward * kBeyondArrowHead), tip);
  painter.drawLine(QPointF(x + kBeyondArrowHead, tipY - outward * kBeyondArrowHead), tip);
  painter.restore();
}

}  // namespace orvalis::ui
