#include "shell/graph/CouplerGraphPanel.h"
#include "shell/graph/QtGraphColour.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "shell/ui/ControlNames.h"
#include "shell/graph/CurveGraph.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/GraphAxisLabels.h"

namespace orvalis::ui {

CouplerGraphPanel::CouplerGraphPanel(AnsiGraphModel& model, const CurveTables& tables, QWidget* parent)
    : QWidget(parent), model_(model), tables_(tables) {
  auto* grid = new QGridLayout(this);
  graph_ = new CurveGraphWidget(this);
  // The level captions beside the graph and the frequency captions under it
  // sit on the grid lines they name, placed from the graph's own scale.
  auto* levelStrip = new QWidget(this);
  auto* frequencyStrip = new QWidget(this);
  levels_ = curveGraphLevelCaptions(graph_, levelStrip, [this] { return double(model_.vsbGraph.value); });
  for (int i = 0; i <= 6; ++i) {
    lblY_[static_cast<std::size_t>(i)] = nameControl(new QLabel(this), "LblY", i);
    levels_->add(lblY_[static_cast<std::size_t>(i)]);
  }
  // The six frequencies of the graph's vertical lines, in kHz.
  frequencies_ = curveGraphFrequencyCaptions(graph_, frequencyStrip, {250, 500, 1000, 2000, 4000, 8000}, kAnsiGraphWidth);
  const char* kHz[6] = {"0.25 ", "0.5 ", "1 ", "2 ", "4 ", "8 "};
  for (int i = 0; i < 6; ++i) frequencies_->add(nameControl(new QLabel(kHz[i], this), "LblX", i));
  // The scroll bar's upper end is the highest top (its Min): positions count
  // down from there.
  vsbGraph_ = nameControl(new QScrollBar(Qt::Vertical, this), "vsbGraph");
  // It moves the level at the graph's top: a reader hears what it moves and
  // its value, the top level in dB, not an unnamed scroll bar.
  vsbGraph_->setAccessibleName("Graph Level");
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(0);
  grid->addWidget(levelStrip, 0, 0);
  grid->addWidget(graph_, 0, 1);
  grid->addWidget(vsbGraph_, 0, 2);
  grid->addWidget(frequencyStrip, 1, 1, 1, 2);  // room for the last caption past the edge
  auto* boxes = new QVBoxLayout();
  for (int i = 0; i < 5; ++i) {
    QCheckBox* box = nameControl(new QCheckBox(this), "chkCurve", i);
    chkCurve_[static_cast<std::size_t>(i)] = box;
    boxes->addWidget(box);
    connect(box, &QCheckBox::clicked, this, [this, i] { curveBoxClicked(i); });
  }
  crvNum_ = nameControl(new QCheckBox("Show Curve Numbers", this), "CrvNum");
  boxes->addWidget(crvNum_);
  grid->addLayout(boxes, 0, 3);
  connect(vsbGraph_, &QScrollBar::valueChanged, this, &CouplerGraphPanel::scrolled);
  connect(crvNum_, &QCheckBox::clicked, this, &CouplerGraphPanel::curveNumbersClicked);
  showModel();
}

// The captions read this panel's model when their widgets move or hide, which
// happens while the base widget deletes its children: they go first.
CouplerGraphPanel::~CouplerGraphPanel() {
  delete levels_;
  delete frequencies_;
}

int CouplerGraphPanel::topFromPosition(int position) const { return model_.vsbGraph.min - position; }
int CouplerGraphPanel::positionFromTop(int top) const { return model_.vsbGraph.min - top; }

void CouplerGraphPanel::showModel() {
  showing_ = true;
  const GraphScrollBar& bar = model_.vsbGraph;
  vsbGraph_->setRange(0, bar.min - bar.max > 0 ? bar.min - bar.max : 0);
  vsbGraph_->setSingleStep(10);
  vsbGraph_->setPageStep(10);
  vsbGraph_->setValue(positionFromTop(bar.value));
  vsbGraph_->setEnabled(bar.enabled);
  for (int i = 0; i < 7; ++i) lblY_[static_cast<std::size_t>(i)]->setText(QString::fromStdString(model_.lblY[static_cast<std::size_t>(i)]));
  levels_->place();
  frequencies_->place();
  for (int i = 0; i < 5; ++i) {
    const CurveCheckBox& m = model_.chkCurve[static_cast<std::size_t>(i)];
    QCheckBox* box = chkCurve_[static_cast<std::size_t>(i)];
    box->setText(QString::fromStdString(m.caption));
    box->setChecked(m.ticked);
    box->setVisible(m.visible && i < shownBoxes_);
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, qColour(m.foreColour));
    box->setPalette(p);
  }
  crvNum_->setChecked(model_.crvNum);
  showing_ = false;
}

void CouplerGraphPanel::setShownBoxes(int count) {
  shownBoxes_ = count;
  showModel();
}

void CouplerGraphPanel::leaveRoomForAxisMarks(int pixels) {
  frequencies_->setCaptionDrop(pixels);
  levels_->setCaptionDrop(pixels);
}

void CouplerGraphPanel::setRangeFromCurves() {
  SetRange3_1(graph_->canvas(), tables_, model_);
  showModel();
}

void CouplerGraphPanel::scrolled(int position) {
  if (showing_) return;
  model_.vsbGraph.value = topFromPosition(position);
  ansiGraphScrolled(graph_->canvas(), tables_, model_);
  showModel();
}

void CouplerGraphPanel::curveBoxClicked(int position) {
  CurveCheckBox& m = model_.chkCurve[static_cast<std::size_t>(position)];
  m.ticked = chkCurve_[static_cast<std::size_t>(position)]->isChecked();
  if (m.ticked) drawAnsiCurve(graph_->canvas(), tables_, model_, position);
  else drawAnsiGraph(graph_->canvas(), tables_, model_);
}

void CouplerGraphPanel::curveNumbersClicked() {
  model_.crvNum = crvNum_->isChecked();
  setRangeFromCurves();
}

}  // namespace orvalis::ui
