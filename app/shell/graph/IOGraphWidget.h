// The input/output graph as a window carries it (`IOGraph`): the title, the
// axis texts "O U T" and "I N", a number at every output grid line beside
// the graph and at every other input under it (50 to 90 dB), and the painted
// graph, drawn again from the model whenever the window shows it. The
// numbers stand on the lines the graph draws, so a person reads a point's
// input and output off them.
#pragma once

#include <QWidget>
#include <vector>

#include "shell/graph/GraphModels.h"

class QLabel;

namespace orvalis::ui {

class CurveGraphWidget;
class GraphAxisLabels;

class IOGraphWidget : public QWidget {
  Q_OBJECT
 public:
  explicit IOGraphWidget(const IOGraphModel& model, QWidget* parent = nullptr);

  // Draws the model again.
  void showModel();
  CurveGraphWidget* plot() const { return plot_; }

  // The output numbers beside the graph (`IOGraph.Y(i)`, from the bottom)
  // and the input numbers under it (`IOGraph.X(i)`, 50 to 90 dB).
  static constexpr int kOutputCaptions = 11;
  static constexpr int kInputCaptions = 5;

 private:
  const IOGraphModel& model_;
  CurveGraphWidget* plot_;
  GraphAxisLabels* outputs_ = nullptr;
  GraphAxisLabels* inputs_ = nullptr;
  std::vector<QLabel*> outputCaptions_;
};

}  // namespace orvalis::ui
