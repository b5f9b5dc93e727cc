// The captions along a graph's axes (level numbers beside it, frequencies
// under it), each placed with its centre on the line of the value it names.
// Every graph places its captions through this one routine, from the same
// scale its grid is drawn with, so a caption and its grid line never part
// however the window is sized.
#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QWidget;

namespace orvalis::ui {

// Where a value of a user scale lies along `pixels` (the scale's start at 0,
// its end at `pixels`).
double scalePosition(double value, double scaleStart, double scaleEnd, double pixels);

class GraphAxisLabels : public QObject {
 public:
  // Captions in `strip` (a plain widget beside or under `graph`, holding
  // them by hand) along the graph's vertical axis (levels, strip to the left)
  // or horizontal axis (frequencies, strip below). `position(i)` is where
  // caption i belongs on the graph, in the graph's pixels, or nothing when
  // it has no place now.
  using Position = std::function<std::optional<double>(int index)>;
  GraphAxisLabels(QWidget* graph, QWidget* strip, Qt::Orientation axis, Position position);

  void add(QLabel* label);
  // Places every caption again (after their texts or the scale changed).
  void place();

  // Level captions centred on the graph's top and bottom edges (and input
  // captions on its left and right edges) reach half a caption past them. A
  // strip that a layout keeps as long as the graph would cut them in half:
  // with this, the captions stand in the strip's own holder instead, over
  // the strip, reaching into the holder's margins.
  void letCaptionsOverhang();
  // Captions under a graph stand `pixels` lower (beside it, `pixels`
  // further out), leaving the room along its edge for marks drawn there (a
  // mark run into a caption's digits reads as a stroke of it).
  void setCaptionDrop(int pixels);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* graph_;
  QWidget* strip_;
  Qt::Orientation axis_;
  Position position_;
  std::vector<QLabel*> labels_;
  bool overhang_ = false;
  int drop_ = 0;
};

class CurveGraphWidget;

// The captions of the shared curve graph (a window 60 dB high whose top is
// `top()`, frequencies on the 200 to 8000 Hz axis of a graph `width` units
// wide), placed from the scale the graph was last drawn with.
GraphAxisLabels* curveGraphLevelCaptions(CurveGraphWidget* graph, QWidget* strip, std::function<double()> top);
GraphAxisLabels* curveGraphFrequencyCaptions(CurveGraphWidget* graph, QWidget* strip, std::vector<double> frequencies,
                                             int width);

}  // namespace orvalis::ui
