// Axis captions centred on their grid lines.
#include "shell/graph/GraphAxisLabels.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <cstdint>

#include "shell/FrequencyAxis.h"
#include "shell/graph/CurveGraphWidget.h"
#include <algorithm>
#include <cmath>

namespace orvalis::ui {

double scalePosition(double value, double scaleStart, double scaleEnd, double pixels) {
  const double span = scaleEnd - scaleStart;
  // A scale without span would divide by zero, so its values land on 0. A falling scale works as
  // well: level 90 on 120 to 60 over 300 pixels gives -30 / -60 * 300 = 150.
  if (span == 0) return 0;
  return (value - scaleStart) / span * pixels;
}

GraphAxisLabels::GraphAxisLabels(QWidget* graph, QWidget* strip, Qt::Orientation axis, Position position)
    : QObject(strip), graph_(graph), strip_(strip), axis_(axis), position_(std::move(position)) {
  // Both widgets are watched because a move of either shifts the captions against the graph. The
  // strip, as QObject parent, deletes this object.
  graph_->installEventFilter(this);
  strip_->installEventFilter(this);
}

void GraphAxisLabels::letCaptionsOverhang() {
  overhang_ = true;
  place();
}

void GraphAxisLabels::add(QLabel* label) {
  label->setParent(overhang_ && strip_->parentWidget() ? strip_->parentWidget() : strip_);
  label->setAlignment(axis_ == Qt::Vertical ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter);
  labels_.push_back(label);
  place();
}

void GraphAxisLabels::place() {
  if (!graph_ || !strip_) return;
  // The strip is as wide (or as high) as its widest caption.
  int least = 0;
  for (QLabel* l : labels_) least = std::max(least, axis_ == Qt::Vertical ? l->sizeHint().width() : l->sizeHint().height());
  // The minimum is raised but never lowered, so the layout events this sets off settle instead of
  // repeating. A caption 30 pixels wide with a drop of 4 needs 36, two of them kept free towards
  // the graph.
  if (axis_ == Qt::Vertical && least + 2 + drop_ > strip_->minimumWidth()) strip_->setMinimumWidth(least + 2 + drop_);
  if (axis_ == Qt::Horizontal && least + drop_ > strip_->minimumHeight()) strip_->setMinimumHeight(least + drop_);
  // The graph's origin in the strip's coordinates; until both sit in one
  // window there is nowhere to place them.
  QWidget* window = graph_->window();
  if (strip_->window() != window) return;
  // The captions stand in the strip, or beside it in its holder.
  QWidget* holder = overhang_ && strip_->parentWidget() ? strip_->parentWidget() : strip_;
  const QPoint stripOrigin = holder == strip_ ? QPoint(0, 0) : strip_->pos();
  // Graph and holder need not be ancestors of one another, so the position goes through the window
  // they share.
  const QPoint graphOrigin = holder->mapFrom(window, graph_->mapTo(window, QPoint(0, 0)));
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    QLabel* label = labels_[i];
    if (label->parentWidget() != holder) {
      // The strip found its holder after the captions were added.
      label->setParent(holder);
      // setParent hides a widget, so the caption has to be shown again.
      label->show();
    }
    // Outside the strip a caption no longer hides with it, so the strip's state is copied;
    // isVisibleTo gives it even before the holder itself is shown.
    if (holder != strip_) label->setVisible(strip_->isVisibleTo(holder));
    const std::optional<double> at = position_(static_cast<int>(i));
    // A caption without a place keeps its last geometry.
    if (!at) continue;
    const QSize size = label->sizeHint();
    if (axis_ == Qt::Vertical) {
      // With the graph's origin at 10 and a position of 90.4 the centre is 100, and a caption 14
      // high starts at 93.
      const int centre = graphOrigin.y() + static_cast<int>(std::lround(*at));
      label->setGeometry(stripOrigin.x(), centre - size.height() / 2,
                         std::max(strip_->width() - 2 - drop_, size.width()), size.height());
      // Strip and caption are siblings here, so the strip could otherwise cover it.
      if (holder != strip_) label->raise();
    } else {
      const int centre = graphOrigin.x() + static_cast<int>(std::lround(*at));
      label->setGeometry(centre - size.width() / 2, stripOrigin.y() + drop_, size.width(),
                         std::max(size.height(), strip_->height() - drop_));
      if (holder != strip_) label->raise();
    }
  }
}

void GraphAxisLabels::setCaptionDrop(int pixels) {
  drop_ = std::max(0, pixels);
  place();
}

bool GraphAxisLabels::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
      place();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

GraphAxisLabels* curveGraphLevelCaptions(CurveGraphWidget* graph, QWidget* strip, std::function<double()> top) {
  auto* captions = new GraphAxisLabels(graph, strip, Qt::Vertical, [graph, top](int i) -> std::optional<double> {
    // Captions count upward: with a top of 120, index 0 is level 60 and index 6 is 120, so labels
    // must be added lowest first. The top is asked for at each placing, so a changed scale needs
    // no new object.
    const double level = top() - 60 + 10 * i;
    if (const auto at = graph->pixelOf(0, level)) return at->y();
    return scalePosition(level, top(), top() - 60, graph->height());
  });
  // Its lowest and highest captions stand on the graph's edges.
  captions->letCaptionsOverhang();
  return captions;
}

GraphAxisLabels* curveGraphFrequencyCaptions(CurveGraphWidget* graph, QWidget* strip, std::vector<double> frequencies,
                                             int width) {
  return new GraphAxisLabels(graph, strip, Qt::Horizontal, [graph, frequencies, width](int i) -> std::optional<double> {
    if (i < 0 || i >= static_cast<int>(frequencies.size())) return std::nullopt;
    // A frequency the axis function gives no position for falls back to x = 0.
    const double x = xFromFreqLog200_8000(static_cast<std::int16_t>(width),
                                          static_cast<std::int16_t>(frequencies[static_cast<std::size_t>(i)]))
                         .value_or(0);
    if (const auto at = graph->pixelOf(x, 0)) return at->x();
    return scalePosition(x, 0, width, graph->width());
  });
}

}  // namespace orvalis::ui
