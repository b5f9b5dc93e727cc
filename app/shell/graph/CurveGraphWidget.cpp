#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/QtGraphColour.h"
#include "shell/graph/GraphAxisLabels.h"

#include <QPainter>
#include <QBitmap>
#include <QPixmap>

namespace orvalis::ui {

CurveGraphWidget::CurveGraphWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("picGraph");
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setMinimumSize(200, 120);
}

void CurveGraphWidget::WidgetCanvas::clear() {
  RecordingCanvas::clear();
  owner_.update();
}

void CurveGraphWidget::WidgetCanvas::line(double x1, double y1, double x2, double y2, GraphColour colour) {
  RecordingCanvas::line(x1, y1, x2, y2, colour);
  owner_.update();
}

bool CurveGraphWidget::WidgetCanvas::picture(const std::string& path, double x, double y) {
  const bool loaded = RecordingCanvas::picture(path, x, y);
  owner_.update();
  return loaded;
}

void CurveGraphWidget::WidgetCanvas::text(const std::string& text, double x, double y, GraphColour colour,
                                          int fontSize) {
  RecordingCanvas::text(text, x, y, colour, fontSize);
  owner_.update();
}

void CurveGraphWidget::WidgetCanvas::levelAxis(double atTop, double atBottom) {
  RecordingCanvas::levelAxis(atTop, atBottom);
  for (const auto& listener : owner_.axisListeners_) listener();
}

namespace {
QPointF mapToWidget(double left, double top, double right, double bottom, QSizeF size, double x, double y) {
  return QPointF(scalePosition(x, left, right, size.width()), scalePosition(y, top, bottom, size.height()));
}
}  // namespace

std::optional<QPointF> CurveGraphWidget::pixelOf(double x, double y) const {
  std::optional<QPointF> at;
  for (const GraphOp& op : canvas_.sinceLastClear())
    if (op.kind == GraphOp::Kind::Scale) at = mapToWidget(op.x1, op.y1, op.x2, op.y2, size(), x, y);
  return at;
}

void CurveGraphWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  double left = 0, top = 0, right = 1, bottom = 1;
  auto map = [&](double x, double y) { return mapToWidget(left, top, right, bottom, size(), x, y); };
  for (const GraphOp& op : canvas_.sinceLastClear()) {
    switch (op.kind) {
      case GraphOp::Kind::Clear:
      case GraphOp::Kind::LevelAxis:
        break;
      case GraphOp::Kind::Scale:
        left = op.x1;
        top = op.y1;
        right = op.x2;
        bottom = op.y2;
        break;
      case GraphOp::Kind::Line: {
        QPen pen(qColour(op.colour));
        pen.setWidth(op.penWidth);
        pen.setStyle(op.dotted ? Qt::DotLine : Qt::SolidLine);
        painter.setPen(pen);
        // A thin dotted line smoothed over two pixel rows keeps a quarter of
        // its colour and fades from the screen: its dots go on whole pixels.
        painter.setRenderHint(QPainter::Antialiasing, !op.dotted);
        painter.drawLine(map(op.x1, op.y1), map(op.x2, op.y2));
        painter.setRenderHint(QPainter::Antialiasing, true);
        break;
      }
      case GraphOp::Kind::Picture: {
        // The symbol bitmaps are drawn on white: their white is left out, so
        // that a symbol never rubs out the curves it stands over.
        QPixmap pixmap(QString::fromStdString(op.path));
        if (!pixmap.isNull() && !pixmap.hasAlphaChannel())
          pixmap.setMask(pixmap.createMaskFromColor(Qt::white, Qt::MaskInColor));
        painter.drawPixmap(map(op.x1, op.y1), pixmap);
        break;
      }
      case GraphOp::Kind::Text: {
        QFont font = painter.font();
        font.setPointSize(op.penWidth > 0 ? op.penWidth : 9);
        painter.setFont(font);
        painter.setPen(qColour(op.colour));
        // Left-aligned from the point, one line, never wrapped or clipped.
        const QPointF at = map(op.x1, op.y1);
        painter.drawText(QRectF(at, QSizeF(width() + height(), height())),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::fromStdString(op.path));
        break;
      }
    }
  }
}

}  // namespace orvalis::ui
