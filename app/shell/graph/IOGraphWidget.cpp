#include "shell/graph/IOGraphWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shell/TextConversion.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/IOGraph.h"

namespace orvalis::ui {

IOGraphWidget::IOGraphWidget(const IOGraphModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName("IOGraph");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel("I/O Curve", this);
  title->setObjectName("IOGraph.Title");
  title->setAlignment(Qt::AlignCenter);
  auto* out = new QLabel("O U T", this);
  out->setObjectName("IOGraph.YAxis");
  auto* in = new QLabel("I N", this);
  in->setObjectName("IOGraph.XAxis");
  in->setAlignment(Qt::AlignCenter);
  topCaption_ = new QLabel(this);
  topCaption_->setObjectName("IOGraph.YMax");
  bottomCaption_ = new QLabel(this);
  bottomCaption_->setObjectName("IOGraph.YMin");
  plot_ = new CurveGraphWidget(this);
  plot_->setObjectName("IOGraph.Plot");
  plot_->setMinimumSize(160, 140);
  auto* levels = new QVBoxLayout;
  levels->addWidget(topCaption_, 0, Qt::AlignTop);
  levels->addWidget(out, 1, Qt::AlignVCenter);
  levels->addWidget(bottomCaption_, 0, Qt::AlignBottom);
  grid->addWidget(title, 0, 1);
  grid->addLayout(levels, 1, 0);
  grid->addWidget(plot_, 1, 1);
  grid->addWidget(in, 2, 1);
  showModel();
}

void IOGraphWidget::showModel() {
  drawIOGraph(plot_->canvas(), model_);
  const bool ranged = model_.yAxisMax > model_.yAxisMin;
  topCaption_->setText(ranged ? QString::fromStdString(numberText(model_.yAxisMax)) : QString());
  bottomCaption_->setText(ranged ? QString::fromStdString(numberText(model_.yAxisMin)) : QString());
}

}  // namespace orvalis::ui
