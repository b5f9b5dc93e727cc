/*
 * Draws an audiogram's curves onto a kept image and records each drawing operation as it goes. The
 * canvas methods append an operation and hand it to render, which paints it at once, so a repaint
 * only copies the image. The same record is replayed when the size changes, and is read again for
 * the two things the image does not hold: symbols reaching past the edges, and arrows for levels
 * beyond the scale. A scale has to be set after each clear and before drawing, since positions are
 * turned into pixels by the scale in force.
 */
#include "audiometry/ui/AudiogramPicture.h"
#include "shell/graph/QtGraphColour.h"
#include "shell/graph/BeyondArrow.h"

#include <algorithm>

#include <QFileInfo>
#include <QPainter>

namespace orvalis::ui {

AudiogramPicture::AudiogramPicture(int side, QWidget* parent) : QWidget(parent) {
  setFixedSize(side, side);
  // paintEvent covers the whole widget with the image, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Made here because drawing may start before the widget is shown and gets its resize event. A
  // new QImage holds undefined pixels, hence the fill.
  image_ = QImage(side, side, QImage::Format_RGB32);
  image_.fill(Qt::white);
}

// Pen width, dotting and the current scale survive a clear, but the scale's record does not.
void AudiogramPicture::PictureCanvas::clear() {
  // Nothing before a clear is on the picture any more: the record starts afresh.
  ops.clear();
  GraphOp op;
  op.kind = GraphOp::Kind::Clear;
  ops.push_back(op);
  owner_.render(op);
}

void AudiogramPicture::PictureCanvas::setScale(double left, double top, double right, double bottom) {
  GraphOp op;
  op.kind = GraphOp::Kind::Scale;
  op.x1 = left;
  op.y1 = top;
  op.x2 = right;
  op.y2 = bottom;
  ops.push_back(op);
  owner_.render(op);
}

void AudiogramPicture::PictureCanvas::line(double x1, double y1, double x2, double y2, GraphColour colour) {
  ops.push_back(GraphOp{GraphOp::Kind::Line, x1, y1, x2, y2, colour, penWidth_, dotted_, {}});
  owner_.render(ops.back());
}

// A picture that does not load is neither recorded nor drawn, and the false result tells the
// caller so. The point given is the symbol's top left corner, not its centre.
bool AudiogramPicture::PictureCanvas::picture(const std::string& path, double x, double y) {
  if (owner_.cachedPicture(path).isNull()) return false;
  ops.push_back(GraphOp{GraphOp::Kind::Picture, x, y, x, y, 0, penWidth_, dotted_, path});
  owner_.render(ops.back());
  return true;
}

void AudiogramPicture::PictureCanvas::beyondMark(double x, double y, bool pastLowY, GraphColour colour) {
  GraphOp op{GraphOp::Kind::Beyond, x, y, x, y, colour, 2, false, {}};
  op.pastLowY = pastLowY;
  ops.push_back(op);
  owner_.render(ops.back());
}

// A missing file is kept as a null pixmap, so the disk is asked once per path and a file added
// later is not noticed by this widget. Use the reference before looking up another path, as an
// insertion may move the entries.
const QPixmap& AudiogramPicture::cachedPicture(const std::string& path) {
  const QString key = QString::fromStdString(path);
  auto found = pictures_.find(key);
  if (found == pictures_.end()) found = pictures_.insert(key, QFileInfo::exists(key) ? QPixmap(key) : QPixmap());
  return found.value();
}

// Linear in both directions, whichever end is larger. With top -20, bottom 120 and a height of 280
// pixels, level 50 lies at 70 / 140 * 280 = 140. A span of zero counts as 1 to avoid dividing by
// zero.
QPointF AudiogramPicture::pixelOf(double x, double y) const {
  const double w = right_ - left_ == 0 ? 1 : right_ - left_;
  const double h = bottom_ - top_ == 0 ? 1 : bottom_ - top_;
  return QPointF((x - left_) / w * image_.width(), (y - top_) / h * image_.height());
}

// Draws the whole symbol, not just the part outside: the picture is a child of the widget painted
// here and then covers the inner part. Symbols wholly inside are skipped.
void AudiogramPicture::paintOverhangs(QPainter& painter) {
  const QRectF inside(QPointF(0, 0), QSizeF(image_.size()));
  for (const GraphOp& op : canvas_.ops) {
    if (op.kind != GraphOp::Kind::Picture) continue;
    const QPixmap& symbol = cachedPicture(op.path);
    const QRectF area(pixelOf(op.x1, op.y1), QSizeF(symbol.size()));
    if (inside.contains(area)) continue;
    painter.drawPixmap(area.topLeft() + QPointF(pos()), symbol);
  }
}

void AudiogramPicture::render(const GraphOp& op) {
  auto map = [&](double x, double y) { return pixelOf(x, y); };
  switch (op.kind) {
    case GraphOp::Kind::Clear:
      image_.fill(Qt::white);
      // Overhanging parts of the old symbols stand on the parent, so it has to repaint as well.
      if (parentWidget()) parentWidget()->update();
      break;
    case GraphOp::Kind::Scale:
      left_ = op.x1;
      top_ = op.y1;
      right_ = op.x2;
      bottom_ = op.y2;
      break;
    case GraphOp::Kind::Line: {
      QPainter painter(&image_);
      QPen pen(qColour(op.colour));
      pen.setWidth(op.penWidth);
      pen.setStyle(op.dotted ? Qt::DotLine : Qt::SolidLine);
      painter.setPen(pen);
      const QPointF from = map(op.x1, op.y1), to = map(op.x2, op.y2);
      // A line whose ends coincide becomes a single point, so that it still leaves a mark.
      if (from == to)
        painter.drawPoint(from);
      else
        painter.drawLine(from, to);
      break;
    }
    case GraphOp::Kind::Picture: {
      QPainter painter(&image_);
      const QPixmap& symbol = cachedPicture(op.path);
      painter.drawPixmap(map(op.x1, op.y1), symbol);
      // The part past the edges is the frame's to show.
      const QRectF area(map(op.x1, op.y1), QSizeF(symbol.size()));
      if (parentWidget() && !QRectF(QPointF(0, 0), QSizeF(image_.size())).contains(area))
        parentWidget()->update(area.translated(QPointF(pos())).toAlignedRect());
      break;
    }
    case GraphOp::Kind::Beyond:
      break;  // painted over the kept image, placed among all the symbols (paintArrows)
    case GraphOp::Kind::Text:
    case GraphOp::Kind::LevelAxis:
      break;  // the audiogram writes no text on its picture
  }
  update();
}

// Replaying goes through render, which does not record, so the list is not changed while it is
// walked. Scale entries are replayed in place, and the last one is in force again afterwards.
void AudiogramPicture::renderAll() {
  image_.fill(Qt::white);
  for (const GraphOp& op : canvas_.ops) render(op);
}

void AudiogramPicture::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The constructor already made an image of the fixed size, so the first resize event normally
  // ends here without a redraw.
  if (image_.size() == size()) return;
  image_ = QImage(size(), QImage::Format_RGB32);
  renderAll();
}

void AudiogramPicture::paintArrows(QPainter& painter) {
  // Each level beyond the frame has an arrow of its own, at its frequency
  // or, where it would cover a symbol or another arrow (air and masked air
  // share a colour), just beside it, as every graph places them.
  std::vector<MarkBox> taken;
  double left = 0, top = 0, right = 1, bottom = 1;
  const auto pixel = [&](double x, double y) {
    const double w = right - left == 0 ? 1 : right - left, h = bottom - top == 0 ? 1 : bottom - top;
    return QPointF((x - left) / w * image_.width(), (y - top) / h * image_.height());
  };
  // A first pass collects the boxes of all symbols, including those drawn after an arrow was
  // recorded, so that arrows avoid them too. The scale is replayed in local variables, giving each
  // operation the one it was drawn with.
  for (const GraphOp& op : canvas_.ops) {
    if (op.kind == GraphOp::Kind::Scale) left = op.x1, top = op.y1, right = op.x2, bottom = op.y2;
    if (op.kind != GraphOp::Kind::Picture) continue;
    const QRectF area(pixel(op.x1, op.y1), QSizeF(cachedPicture(op.path).size()));
    taken.push_back({area.left(), area.top(), area.right(), area.bottom()});
  }
  left = 0, top = 0, right = 1, bottom = 1;
  struct Arrow {
    double tipY, outward;
    QColor colour;
  };
  std::vector<Arrow> arrows;
  std::vector<EdgeMark> marks;
  for (const GraphOp& op : canvas_.ops) {
    if (op.kind == GraphOp::Kind::Scale) left = op.x1, top = op.y1, right = op.x2, bottom = op.y2;
    if (op.kind != GraphOp::Kind::Beyond) continue;
    // Its tip on the edge, pointing out, whole inside the picture.
    const QPointF at = pixel(op.x1, op.y1);
    // -1 points up and 1 points down. With top -20 and bottom 120 low values lie at the top, so a
    // mark past the low end points up; on an upside-down scale it points down.
    const double outward = op.pastLowY == (top < bottom) ? -1 : 1;
    // Keeps the tip 1.5 pixels inside: at a height of 300, a point at 300 gets its tip at 298.5.
    // The foot then lies inward from the tip.
    const double tipY = outward > 0 ? std::min(at.y(), image_.height() - 1.5) : std::max(at.y(), 1.5);
    const double foot = tipY - outward * kBeyondArrowLength;
    arrows.push_back({tipY, outward, qColour(op.colour)});
    marks.push_back({at.x(), std::min(tipY, foot), std::max(tipY, foot), outward > 0 ? 1 : 0});
  }
  // Arrows and marks are appended in pairs, and the returned positions are used by the same index.
  const std::vector<double> xs = placeBeyondMarks(marks, kBeyondArrowHead, kBeyondArrowSpacing, 1, taken, kBeyondArrowHead + 1,
                                                  image_.width() - kBeyondArrowHead - 2);
  for (std::size_t i = 0; i < arrows.size(); ++i)
    paintBeyondArrow(painter, xs[i], arrows[i].tipY, arrows[i].outward, arrows[i].colour);
}

void AudiogramPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
  paintArrows(painter);
}

}  // namespace orvalis::ui
