// The curve graph as the coupler-test windows carry it: the picture
// (`picGraph`), the scroll bar that sets the graph top (`vsbGraph`), the
// seven level labels (`LblY(i)`), the six frequency captions under the graph
// (`LblX(i)`), the five curve boxes (`chkCurve(i)`) and the curve-number box
// (`CrvNum`), wired to the window's model and the shared
// curve tables. Scrolling snaps the top to 10 dB and redraws; ticking a box
// draws its curve over the graph, unticking one redraws the whole graph.
#pragma once

#include <QWidget>
#include <array>

#include "shell/graph/CurveTables.h"
#include "shell/graph/GraphModels.h"

class QCheckBox;
class QLabel;
class QScrollBar;

namespace orvalis::ui {

class CurveGraphWidget;
class GraphAxisLabels;

class CouplerGraphPanel : public QWidget {
  Q_OBJECT
 public:
  CouplerGraphPanel(AnsiGraphModel& model, const CurveTables& tables, QWidget* parent = nullptr);
  ~CouplerGraphPanel() override;

  // The range from the ticked curves, then labels and redraw (after a
  // capture, a run or an opener filled the tables).
  void setRangeFromCurves();
  // Shows the model's boxes, scroll bar and labels again.
  void showModel();

  // Boxes from `count` on are never shown (window I shows three of five).
  void setShownBoxes(int count);
  // Room along the graph's lower and left edges for axis marks `pixels`
  // long, between the edge and its captions.
  void leaveRoomForAxisMarks(int pixels);

  CurveGraphWidget* graph() const { return graph_; }

 private:
  void scrolled(int position);
  void curveBoxClicked(int position);
  void curveNumbersClicked();
  int topFromPosition(int position) const;
  int positionFromTop(int top) const;

  AnsiGraphModel& model_;
  const CurveTables& tables_;
  CurveGraphWidget* graph_;
  QScrollBar* vsbGraph_;
  GraphAxisLabels* levels_ = nullptr;
  GraphAxisLabels* frequencies_ = nullptr;
  std::array<QLabel*, 7> lblY_{};
  std::array<QCheckBox*, 5> chkCurve_{};
  int shownBoxes_ = 5;
  QCheckBox* crvNum_;
  bool showing_ = false;
};

}  // namespace orvalis::ui
