// The input/output graph as a window carries it (`IOGraph`): the title, the
// axis texts "I N" and "O U T", the level captions of the axis and the
// painted graph, drawn again from the model whenever the window shows it.
#pragma once

#include <QWidget>
#include <vector>

#include "shell/graph/GraphModels.h"

class QLabel;

namespace orvalis::ui {

class CurveGraphWidget;

class IOGraphWidget : public QWidget {
  Q_OBJECT
 public:
  explicit IOGraphWidget(const IOGraphModel& model, QWidget* parent = nullptr);

  // Draws the model again.
  void showModel();
  CurveGraphWidget* plot() const { return plot_; }

 private:
  const IOGraphModel& model_;
  CurveGraphWidget* plot_;
  QLabel* topCaption_;
  QLabel* bottomCaption_;
};

}  // namespace orvalis::ui
