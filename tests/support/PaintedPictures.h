// What a widget paints, as its painter puts it: each picture with the
// rectangle it covers on the widget and its pixels, each straight line with
// its pen's colour. A graph's symbols are pictures and its arrows lines;
// read this way, each stands where the widget really painted it, to the
// pixel, whatever else covers it on the screen.
#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <memory>
#include <vector>

namespace orvalis::testing {

struct PaintedPicture {
  QRectF box;     // on the widget
  QImage image;   // what was painted there
  int order = 0;  // its place among all pictures and lines painted: a later one stands over it
};

struct PaintedLine {
  QLineF line;  // on the widget
  QColor colour;
  int order = 0;
};

struct Painted {
  std::vector<PaintedPicture> pictures;
  std::vector<PaintedLine> lines;
};

namespace painted {

class Engine : public QPaintEngine {
 public:
  Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
    if (state.state() & QPaintEngine::DirtyPen) pen_ = state.pen().color();
  }
  void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
    painted.pictures.push_back({transform_.mapRect(r), pixmap.copy(source.toAlignedRect()).toImage(), next_++});
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override {
    painted.pictures.push_back({transform_.mapRect(r), image.copy(source.toAlignedRect()), next_++});
  }
  void drawLines(const QLineF* lines, int count) override {
    for (int i = 0; i < count; ++i) painted.lines.push_back({transform_.map(lines[i]), pen_, next_++});
  }
  void drawLines(const QLine* lines, int count) override {
    for (int i = 0; i < count; ++i) painted.lines.push_back({transform_.map(QLineF(lines[i])), pen_, next_++});
  }
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  Type type() const override { return QPaintEngine::User; }

  Painted painted;

 private:
  QTransform transform_;
  QColor pen_;
  int next_ = 0;
};

class Device : public QPaintDevice {
 public:
  explicit Device(const QWidget& widget) : widget_(widget) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  Engine& engine() const { return engine_; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return widget_.width();
      case PdmHeight: return widget_.height();
      case PdmDpiX: case PdmPhysicalDpiX: return widget_.logicalDpiX();
      case PdmDpiY: case PdmPhysicalDpiY: return widget_.logicalDpiY();
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
      default: return QPaintDevice::metric(metric);
    }
  }

 private:
  const QWidget& widget_;
  mutable Engine engine_;
};

}  // namespace painted

// Paints `widget` once, as it paints itself on the screen, and returns the
// pictures and lines it painted, in order.
inline Painted paintedBy(QWidget& widget) {
  painted::Device device(widget);
  widget.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
  return device.engine().painted;
}

// Whether a painted picture shows the picture file `path` at its own size:
// every pixel it paints has the file's colour there (a picture painted
// without its white, which a graph leaves out so as not to rub out the
// curves beneath, still shows its file).
inline bool showsPictureFile(const PaintedPicture& painted, const QImage& file) {
  const QImage shown = painted.image.convertToFormat(QImage::Format_ARGB32);
  const QImage wanted = file.convertToFormat(QImage::Format_ARGB32);
  if (shown.size() != wanted.size()) return false;
  bool any = false;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb p = shown.pixel(x, y);
      if (qAlpha(p) == 0) continue;
      any = true;
      if ((p & 0xFFFFFF) != (wanted.pixel(x, y) & 0xFFFFFF)) return false;
    }
  return any;
}

}  // namespace orvalis::testing
