// The painted curve graph (`picGraph`) shared by the coupler-test windows,
// the response window and the control panel. The graph routines draw into it
// through its canvas; it keeps what they drew and paints it, scaled to its
// size, whenever Qt asks.
#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "shell/graph/GraphCanvas.h"

namespace orvalis::ui {

class CurveGraphWidget : public QWidget {
  Q_OBJECT
 public:
  explicit CurveGraphWidget(QWidget* parent = nullptr);

  // The canvas the graph routines draw on; every clear starts a new picture.
  GraphCanvas& canvas() { return canvas_; }
  // What is on the picture now.
  std::vector<GraphOp> currentOps() const { return canvas_.sinceLastClear(); }

  QSize sizeHint() const override { return {800, 320}; }

  // Where a point of the graph's user scale lies on the widget, as it is
  // painted; nothing before the graph has been given a scale. Axis captions
  // are placed by it, so they sit on the grid lines painted by it.
  std::optional<QPointF> pixelOf(double x, double y) const;

  // Room round the frame inside the picture, in pixels. With none the frame
  // is the picture's edge and a symbol on a level on the frame is moved
  // inside it; with room for half a symbol it stands centred on the frame
  // line, as on paper (moved inside, 140 dB on a 140 dB graph read as 133).
  void setFrameInset(double pixels);
  // Where the frame stands on the widget.
  QRectF frameRect() const;

  // The levels at the picture's upper and lower edges as its curves are
  // drawn, when the routine drawing it said so; and a call each time it does,
  // for the captions that read their numbers from it.
  std::optional<std::pair<double, double>> drawnLevelAxis() const { return canvas_.drawnLevelAxis(); }
  void onLevelAxisDrawn(std::function<void()> listener) { axisListeners_.push_back(std::move(listener)); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  class WidgetCanvas : public RecordingCanvas {
   public:
    explicit WidgetCanvas(CurveGraphWidget& owner) : owner_(owner) {}
    void clear() override;
    void line(double x1, double y1, double x2, double y2, GraphColour colour) override;
    bool picture(const std::string& path, double x, double y) override;
    void text(const std::string& text, double x, double y, GraphColour colour, int fontSize) override;
    void levelAxis(double atTop, double atBottom) override;
    void beyondMark(double x, double y, bool pastLowY, GraphColour colour) override;

   private:
    CurveGraphWidget& owner_;
  };
  WidgetCanvas canvas_{*this};
  std::vector<std::function<void()>> axisListeners_;
  double inset_ = 0;
};

}  // namespace orvalis::ui
