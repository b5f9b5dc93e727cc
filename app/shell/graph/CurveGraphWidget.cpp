#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/QtGraphColour.h"
#include "shell/graph/GraphAxisLabels.h"

#include <QPainter>
#include <QBitmap>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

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

// A symbol bitmap as the graph paints it: drawn on white, its white is left
// out, so that a symbol never rubs out the curves it stands over.
QPixmap symbolPixmap(const std::string& path) {
  QPixmap pixmap(QString::fromStdString(path));
  if (!pixmap.isNull() && !pixmap.hasAlphaChannel())
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white, Qt::MaskInColor));
  return pixmap;
}

// The part of a symbol picture that carries ink: the pictures leave a margin
// round their glyph, which neither needs room inside the graph nor hides
// another marker.
QRect inkedRect(const QPixmap& pixmap) {
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  QRect inked;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) inked |= QRect(x, y, 1, 1);
  return inked.isNull() ? image.rect() : inked;
}

// Where a marker's picture goes: its inked part centred on the point, or the
// picture hung from the point by its upper-left corner, then moved inside the
// graph as far as the graph's edge would cut it (or, for a hung one, come
// too close).
QPoint markerCorner(QPointF point, const QRect& inked, QSize graph, bool centred) {
  double left = point.x() + inked.left(), top = point.y() + inked.top();
  if (centred) {
    left = point.x() - inked.width() / 2.0;
    top = point.y() - inked.height() / 2.0;
  }
  // A number hung from its point and moved inside is kept a little clear of
  // the edge, so that it does not run into the frame line drawn along it (a
  // "1" standing on the response graph's floor reads as one mark with it).
  const double clear = centred ? 0 : 2;
  left = std::clamp(left, clear, std::max(clear, double(graph.width() - inked.width()) - clear));
  top = std::clamp(top, clear, std::max(clear, double(graph.height() - inked.height()) - clear));
  return QPoint(static_cast<int>(std::lround(left)) - inked.left(), static_cast<int>(std::lround(top)) - inked.top());
}

// Whether a marker's point lies on the graph: one beyond its edges marks a
// level or frequency the graph does not show, and is not brought inside as
// if it did. A few pixels past the right edge still count: the axis' last
// frequency (8 kHz) lies just beyond it.
bool pointOnGraph(QPointF point, QSize graph) {
  constexpr double slack = 4, rounding = 0.5;
  return point.x() >= -rounding && point.x() <= graph.width() + slack && point.y() >= -rounding &&
         point.y() <= graph.height() + rounding;
}

// Which markers show where markers would pile up. A marker that a later one
// (painted over it) would cover or touch is left out, so that every marker
// shown reads whole and on its own. Where that would leave a curve with none of
// its markers (markers are told apart by their picture), one of its markers is
// shown after all, in place of those over it whose curves keep another marker.
std::vector<bool> shownMarkers(const std::vector<QRect>& inked, const std::vector<std::string>& paths) {
  // Two markers closer than this read as one: a "2" beside a "3" reads 23.
  constexpr int gap = 3;
  const auto crowds = [&](std::size_t a, std::size_t b) {
    return inked[a].adjusted(-gap, -gap, gap, gap).intersects(inked[b]);
  };
  const std::size_t n = inked.size();
  std::vector<bool> shown(n, false);
  auto keptOf = [&](const std::string& path) {
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) count += shown[i] && paths[i] == path;
    return count;
  };
  for (std::size_t i = n; i-- > 0;) {
    shown[i] = true;
    for (std::size_t j = i + 1; j < n && shown[i]; ++j)
      if (shown[j] && crowds(i, j)) shown[i] = false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (shown[i] || keptOf(paths[i]) > 0) continue;
    // The first of this curve's markers whose neighbours can all give way.
    for (std::size_t k = 0; k < n; ++k) {
      if (paths[k] != paths[i]) continue;
      std::vector<std::size_t> over;
      for (std::size_t j = 0; j < n; ++j)
        if (shown[j] && crowds(k, j)) over.push_back(j);
      bool free = true;
      for (std::size_t j : over) {
        int giving = 0;
        for (std::size_t o : over) giving += paths[o] == paths[j];
        free = free && keptOf(paths[j]) > giving;
      }
      if (!free) continue;
      for (std::size_t j : over) shown[j] = false;
      shown[k] = true;
      break;
    }
  }
  return shown;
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
  const std::vector<GraphOp> ops = canvas_.sinceLastClear();

  // The markers first: where each goes, and which are left out because a
  // marker painted later (over it) would cover it, so that every marker
  // shown reads whole instead of piling into an unreadable block.
  struct Placed {
    QPixmap pixmap;
    QPoint corner;
    QRect inked;  // on the widget
    bool shown = true;
  };
  std::vector<std::optional<Placed>> markers(ops.size());
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const GraphOp& op = ops[i];
    if (op.kind == GraphOp::Kind::Scale) {
      left = op.x1;
      top = op.y1;
      right = op.x2;
      bottom = op.y2;
    }
    if (op.kind != GraphOp::Kind::Picture || !op.marker) continue;
    if (!pointOnGraph(map(op.x1, op.y1), size())) continue;
    Placed m;
    m.pixmap = symbolPixmap(op.path);
    if (m.pixmap.isNull()) continue;
    const QRect inked = inkedRect(m.pixmap);
    m.corner = markerCorner(map(op.x1, op.y1), inked, size(), op.centred);
    m.inked = inked.translated(m.corner);
    markers[i] = m;
  }
  {
    std::vector<std::size_t> at;
    std::vector<QRect> inked;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < markers.size(); ++i)
      if (markers[i]) {
        at.push_back(i);
        inked.push_back(markers[i]->inked);
        paths.push_back(ops[i].path);
      }
    const std::vector<bool> shown = shownMarkers(inked, paths);
    for (std::size_t k = 0; k < at.size(); ++k) markers[at[k]]->shown = shown[k];
  }

  // Lines and pictures first, then the markers over every line, so that no
  // curve drawn after a marker runs through its number, and the texts last.
  enum class Layer { Drawing, Markers, Texts };
  for (Layer layer : {Layer::Drawing, Layer::Markers, Layer::Texts}) {
    left = 0, top = 0, right = 1, bottom = 1;
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const GraphOp& op = ops[i];
      const bool marker = op.kind == GraphOp::Kind::Picture && op.marker;
      const Layer opLayer = marker ? Layer::Markers : op.kind == GraphOp::Kind::Text ? Layer::Texts : Layer::Drawing;
      if (op.kind != GraphOp::Kind::Scale && opLayer != layer) continue;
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
          if (op.marker) {
            if (markers[i] && markers[i]->shown) painter.drawPixmap(markers[i]->corner, markers[i]->pixmap);
            break;
          }
          painter.drawPixmap(map(op.x1, op.y1), symbolPixmap(op.path));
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
}

}  // namespace orvalis::ui
