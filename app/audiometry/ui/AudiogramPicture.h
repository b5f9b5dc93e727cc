// One audiogram picture (`CrvGrpR`, `CrvGrpL`): a square widget that keeps
// what was drawn on it as an image, so the crosshair and the press bursts
// drawn over the curves cost nothing to repaint, and that records the
// operations since its last clear for the tests.
#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>

class QPainter;
#include <vector>

#include "shell/graph/GraphCanvas.h"

namespace orvalis::ui {

class AudiogramPicture : public QWidget {
  Q_OBJECT
 public:
  explicit AudiogramPicture(int side, QWidget* parent = nullptr);

  GraphCanvas& canvas() { return canvas_; }
  // Paints, in the parent's coordinates, the symbols that reach past this
  // picture's edges: a symbol at 125 Hz or on the top or bottom line stands
  // half outside the grid, and the frame around the picture shows that half
  // (the picture itself clips it).
  void paintOverhangs(QPainter& painter);
  // What is on the picture now, in the order it was drawn.
  const std::vector<GraphOp>& currentOps() const { return canvas_.ops; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class PictureCanvas : public GraphCanvas {
   public:
    explicit PictureCanvas(AudiogramPicture& owner) : owner_(owner) {}
    void clear() override;
    void setScale(double left, double top, double right, double bottom) override;
    void setPenWidth(int width) override { penWidth_ = width; }
    void setDotted(bool dotted) override { dotted_ = dotted; }
    void line(double x1, double y1, double x2, double y2, GraphColour colour) override;
    bool picture(const std::string& path, double x, double y) override;
    void beyondMark(double x, double y, bool pastLowY, GraphColour colour) override;
    GraphColour foreColour() const override { return frameBlack; }

    std::vector<GraphOp> ops;

   private:
    AudiogramPicture& owner_;
    int penWidth_ = 1;
    bool dotted_ = false;
  };

  // Paints one operation onto the kept image.
  void render(const GraphOp& op);
  // Paints the beyond marks over the kept image, each beside the symbols
  // and the marks it would cover.
  void paintArrows(QPainter& painter);
  // Where a point of the user scale lies on the picture, in pixels.
  QPointF pixelOf(double x, double y) const;
  void renderAll();
  const QPixmap& cachedPicture(const std::string& path);

  PictureCanvas canvas_{*this};
  QImage image_;
  double left_ = 0, top_ = 0, right_ = 1, bottom_ = 1;
  QHash<QString, QPixmap> pictures_;
};

}  // namespace orvalis::ui
