#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/QtGraphColour.h"
#include "shell/graph/GraphAxisLabels.h"
#include "shell/graph/CurveLabelLayout.h"
#include "shell/graph/CurveNumberPictures.h"
#include "shell/graph/BeyondArrow.h"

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

void CurveGraphWidget::WidgetCanvas::beyondMark(double x, double y, bool pastLowY, GraphColour colour) {
  RecordingCanvas::beyondMark(x, y, pastLowY, colour);
  owner_.update();
}

void CurveGraphWidget::WidgetCanvas::levelAxis(double atTop, double atBottom) {
  RecordingCanvas::levelAxis(atTop, atBottom);
  for (const auto& listener : owner_.axisListeners_) listener();
}

namespace {
QPointF mapToWidget(double left, double top, double right, double bottom, const QRectF& frame, double x, double y) {
  return QPointF(frame.left() + scalePosition(x, left, right, frame.width()),
                 frame.top() + scalePosition(y, top, bottom, frame.height()));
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

// White wherever the picture has ink or touches ink (side or corner), one
// pixel wider than the picture on every side.
QImage haloOf(const QPixmap& pixmap) {
  const QImage ink = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  QImage halo(ink.width() + 2, ink.height() + 2, QImage::Format_ARGB32);
  halo.fill(Qt::transparent);
  for (int y = 0; y < ink.height(); ++y)
    for (int x = 0; x < ink.width(); ++x) {
      if (qAlpha(ink.pixel(x, y)) == 0) continue;
      for (int dy = 0; dy <= 2; ++dy)
        for (int dx = 0; dx <= 2; ++dx) halo.setPixel(x + dx, y + dy, qRgba(255, 255, 255, 255));
    }
  return halo;
}

// How the graph's markers keep apart and inside, in pixels: a number stands
// a little clear of the frame line drawn along an edge (a "1" on the
// response graph's floor reads as one mark with it), two numbers closer
// than half a number's width read as one ("2" beside "3" reads 23), and one
// curve's number again within a few widths reads as a stutter ("3 3") and
// crowds the curve with marks that say nothing new. A point a few pixels
// past the right edge is still on the graph: the axis' last frequency
// (8 kHz) lies just beyond it.
// A number keeps two pixels off another curve's line (a line of pen width
// two): closer, the line reads as a stroke of it.
constexpr double kEdgeClear = 3, kGap = 5, kSameCurveGap = 40, kRightSlack = 4, kRounding = 0.5, kLineClear = 2;

// A beyond mark as painted, in pixels: an arrow `kArrowLength` long with its
// tip on the edge, pointing out, and a head `kArrowHead` each side.
constexpr double kArrowLength = kBeyondArrowLength, kArrowHead = kBeyondArrowHead;

struct Arrow {
  double x = 0, tipY = 0, outward = 1;  // outward: +1 down the picture, -1 up
  double own = 0;                       // its level's x
  QColor colour;
  QRectF box() const {
    const double foot = tipY - outward * kArrowLength;
    return QRectF(QPointF(x - kArrowHead, std::min(tipY, foot)), QPointF(x + kArrowHead, std::max(tipY, foot)));
  }
};

void paintArrow(QPainter& painter, const Arrow& a) { paintBeyondArrow(painter, a.x, a.tipY, a.outward, a.colour); }
}  // namespace

void CurveGraphWidget::setFrameInset(double pixels) {
  inset_ = std::max(0.0, pixels);
  update();
}

QRectF CurveGraphWidget::frameRect() const {
  return QRectF(0, 0, width(), height()).adjusted(inset_, inset_, -inset_, -inset_);
}

std::optional<QPointF> CurveGraphWidget::pixelOf(double x, double y) const {
  std::optional<QPointF> at;
  for (const GraphOp& op : canvas_.sinceLastClear())
    if (op.kind == GraphOp::Kind::Scale) at = mapToWidget(op.x1, op.y1, op.x2, op.y2, frameRect(), x, y);
  return at;
}

void CurveGraphWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  double left = 0, top = 0, right = 1, bottom = 1;
  const QRectF frame = frameRect();
  auto map = [&](double x, double y) { return mapToWidget(left, top, right, bottom, frame, x, y); };
  const std::vector<GraphOp> ops = canvas_.sinceLastClear();

  // The markers first, by the rule of every graph's marks: each symbol on
  // its point; each curve number where it reads whole, or left out where it
  // would cover a symbol or a number painted later (over it), so that the
  // numbers never pile into an unreadable block.
  struct Placed {
    QPixmap pixmap;
    QPoint corner;
    QRect inked;  // on the widget
    bool shown = true;
    bool symbol = false;  // a measured point's symbol (or its stand-in), not a word
  };
  std::vector<std::optional<Placed>> markers(ops.size());
  std::vector<std::size_t> requested;
  std::vector<CurveLabelRequest> requests;
  std::vector<CurveLine> curveLines;
  std::vector<std::optional<Arrow>> arrows(ops.size());
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const GraphOp& op = ops[i];
    if (op.kind == GraphOp::Kind::Scale) {
      left = op.x1;
      top = op.y1;
      right = op.x2;
      bottom = op.y2;
    }
    if (op.kind == GraphOp::Kind::Beyond) {
      // Its tip on the edge as the picture shows it, whole inside the picture.
      const QPointF at = map(op.x1, op.y1), past = map(op.x1, op.y1 + (op.pastLowY ? -1 : 1));
      Arrow a;
      a.outward = past.y() >= at.y() ? 1 : -1;
      a.tipY = a.outward > 0 ? std::min(at.y(), height() - 1.5) : std::max(at.y(), 1.5);
      a.x = std::clamp(at.x(), frame.left() + kArrowHead + 1, frame.right() - kArrowHead - 2);
      a.own = at.x();
      a.colour = qColour(op.colour);
      arrows[i] = a;
      if (!op.curve.empty()) curveLines.push_back({op.curve, a.x, a.tipY - a.outward * kArrowLength, a.x, a.tipY});
    }
    if (op.kind == GraphOp::Kind::Line && !op.curve.empty()) {
      const QPointF from = map(op.x1, op.y1), to = map(op.x2, op.y2);
      curveLines.push_back({op.curve, from.x(), from.y(), to.x(), to.y()});
    }
    if (op.kind != GraphOp::Kind::Picture || !op.marker) continue;
    Placed m;
    m.pixmap = symbolPixmap(op.path);
    if (m.pixmap.isNull()) continue;
    const QRect inked = inkedRect(m.pixmap);
    const QPointF at = map(op.x1, op.y1);
    CurveLabelRequest r;
    // Pictures tell the curves apart: each curve has its own, unless the
    // drawer named the curve.
    r.curve = op.curve.empty() ? op.path : op.curve;
    r.x = op.centred ? at.x() : std::round(at.x());
    r.y = op.centred ? at.y() : std::round(at.y());
    r.width = inked.width();
    r.height = inked.height();
    r.anchor = op.centred ? LabelAnchor::Centred : LabelAnchor::Hung;
    // (a picture hung from its point is always a number)
    r.role = op.centred ? markRoleOfPicture(op.path, op.standIn) : MarkRole::Word;
    m.symbol = isSymbol(r.role);
    r.hangX = inked.left();
    r.hangY = inked.top();
    m.inked = inked;
    markers[i] = m;
    requested.push_back(i);
    requests.push_back(r);
  }
  {
    // With room round the frame, a symbol on a level on the frame stands
    // centred on the frame line.
    const CurveLabelArea area{frame.left(), frame.top(), frame.right(), frame.bottom(), kEdgeClear,
                              kRightSlack,  kRounding,   inset_ > 0};
    const std::vector<PlacedLabel> placed =
        placeCurveLabels(requests, area, LabelSpacing{kGap, kSameCurveGap, kLineClear}, curveLines);
    for (std::size_t k = 0; k < requested.size(); ++k) {
      Placed& m = *markers[requested[k]];
      const QPoint inkCorner(static_cast<int>(std::lround(placed[k].box.left)),
                             static_cast<int>(std::lround(placed[k].box.top)));
      m.corner = inkCorner - m.inked.topLeft();
      m.inked = QRect(inkCorner, m.inked.size());
      m.shown = placed[k].shown;
    }
  }

  // The beyond marks placed as every graph places them (placeBeyondMarks,
  // as on paper): each level beyond has a mark of its own, whatever its
  // colour, nearest its own frequency, at its x or just beside the markers
  // and marks it would cover.
  {
    std::vector<MarkBox> taken;
    for (const auto& m : markers)
      if (m && m->shown) {
        const QRectF r = QRectF(m->inked).adjusted(-1, -1, 1, 1);
        taken.push_back({r.left(), r.top(), r.right(), r.bottom()});
      }
    // The arrow of a level whose symbol stands in for it on the edge stands
    // by that symbol, wherever it stepped aside.
    for (std::size_t i = 0; i < ops.size(); ++i) {
      if (!arrows[i]) continue;
      for (std::size_t j = 0; j < ops.size(); ++j)
        if (markers[j] && markers[j]->shown && ops[j].standIn && ops[j].x1 == ops[i].x1 && ops[j].y1 == ops[i].y1)
          arrows[i]->x = QRectF(markers[j]->inked).center().x();
    }
    std::vector<EdgeMark> marks;
    std::vector<Arrow*> placed;
    for (auto& arrow : arrows) {
      if (!arrow) continue;
      const QRectF box = arrow->box();
      marks.push_back({arrow->x, box.top(), box.bottom(), arrow->outward > 0 ? 1 : 0, arrow->own});
      placed.push_back(&*arrow);
    }
    // (the graph's levels, by the points its markers mark)
    std::vector<double> frequencies;
    for (const CurveLabelRequest& r : requests) frequencies.push_back(r.x);
    const std::vector<double> xs =
        placeBeyondMarks(marks, kArrowHead, kBeyondArrowSpacing, 1, taken, frame.left() + kArrowHead + 1,
                         frame.right() - kArrowHead - 2, frequencies);
    for (std::size_t i = 0; i < placed.size(); ++i) placed[i]->x = xs[i];
  }

  // Lines and pictures first, then the markers over every line, so that no
  // curve drawn after a marker runs through its number, and the texts last.
  // Of the markers, the symbols go over the arrows: where a crowd of arrows
  // has no room but over a symbol (a stand-in among the arrows of its own
  // frequency), the symbol still reads whole, its value's only sign there.
  enum class Layer { Drawing, Words, Arrows, Symbols, Texts };
  for (Layer layer : {Layer::Drawing, Layer::Words, Layer::Arrows, Layer::Symbols, Layer::Texts}) {
    left = 0, top = 0, right = 1, bottom = 1;
    // Lines end at the frame, as they ended at the picture's edge before
    // it had room round it; the markers may stand across it.
    if (layer == Layer::Drawing && inset_ > 0) painter.setClipRect(frame.adjusted(-1, -1, 1, 1));
    else painter.setClipping(false);
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const GraphOp& op = ops[i];
      Layer opLayer = Layer::Drawing;
      if (op.kind == GraphOp::Kind::Beyond) opLayer = Layer::Arrows;
      else if (op.kind == GraphOp::Kind::Picture && op.marker)
        opLayer = markers[i] && markers[i]->symbol ? Layer::Symbols : Layer::Words;
      else if (op.kind == GraphOp::Kind::Text) opLayer = Layer::Texts;
      if (op.kind != GraphOp::Kind::Scale && opLayer != layer) continue;
      switch (op.kind) {
        case GraphOp::Kind::Clear:
        case GraphOp::Kind::LevelAxis:
          break;
        case GraphOp::Kind::Beyond:
          if (arrows[i]) paintArrow(painter, *arrows[i]);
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
            if (markers[i] && markers[i]->shown) {
              // A curve's number stands clear of the lines it hangs among:
              // a hairline of the graph's white round its strokes keeps it
              // from reading as one mark with a line through it (a black
              // curve's own number included).
              if (!op.centred) painter.drawImage(markers[i]->corner - QPoint(1, 1), haloOf(markers[i]->pixmap));
              painter.drawPixmap(markers[i]->corner, markers[i]->pixmap);
            }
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
