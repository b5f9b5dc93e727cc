#include "shell/graph/IOGraphWidget.h"

#include <QGridLayout>
#include <QLabel>

#include "shell/TextConversion.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/GraphAxisLabels.h"
#include "shell/graph/IOGraph.h"

namespace orvalis::ui {

namespace {

// The output levels of the grid lines, bottom first: one per division.
std::vector<double> outputLevels(const IOGraphModel& m) {
  std::vector<double> levels;
  if (!(m.yAxisMax > m.yAxisMin)) return levels;
  const int ticks = m.yAxisTicks > 0 ? m.yAxisTicks : 1;
  for (int t = 0; t <= ticks && t < IOGraphWidget::kOutputCaptions; ++t)
    levels.push_back(m.yAxisMin + (m.yAxisMax - m.yAxisMin) * t / ticks);
  return levels;
}

}  // namespace

IOGraphWidget::IOGraphWidget(const IOGraphModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName("IOGraph");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(0);
  auto* title = new QLabel("I/O Curve", this);
  title->setObjectName("IOGraph.Title");
  title->setAlignment(Qt::AlignCenter);
  // One letter a line, broken by hand: a label that wraps its words makes
  // the graph's height depend on its width, and a window laying the graph
  // out beside a table then gave the graph the table's rows (the ANSI 96
  // window's maxima covered its 4000 Hz attack and release times).
  auto* out = new QLabel("O\nU\nT", this);
  out->setObjectName("IOGraph.YAxis");
  out->setAccessibleName("O U T");
  out->setFixedWidth(out->fontMetrics().horizontalAdvance("O") + 4);
  auto* in = new QLabel("I N", this);
  in->setObjectName("IOGraph.XAxis");
  in->setAlignment(Qt::AlignCenter);
  plot_ = new CurveGraphWidget(this);
  plot_->setObjectName("IOGraph.Plot");
  plot_->setMinimumSize(160, 140);

  auto* levelStrip = new QWidget(this);
  outputs_ = new GraphAxisLabels(plot_, levelStrip, Qt::Vertical, [this](int i) -> std::optional<double> {
    const std::vector<double> levels = outputLevels(model_);
    if (i < 0 || i >= static_cast<int>(levels.size())) return std::nullopt;
    if (const auto at = plot_->pixelOf(1, levels[static_cast<std::size_t>(i)])) return at->y();
    return std::nullopt;
  });
  for (int i = 0; i < kOutputCaptions; ++i) {
    auto* caption = new QLabel(levelStrip);
    caption->setObjectName(QString("IOGraph.Y(%1)").arg(i));
    outputCaptions_.push_back(caption);
    outputs_->add(caption);
  }
  auto* inputStrip = new QWidget(this);
  inputs_ = new GraphAxisLabels(plot_, inputStrip, Qt::Horizontal, [this](int i) -> std::optional<double> {
    if (i < 0 || i >= kInputCaptions) return std::nullopt;
    // Inputs 50, 60, ... 90 dB are points 1, 3, ... 9.
    if (const auto at = plot_->pixelOf(1 + 2 * i, 0)) return at->x();
    return std::nullopt;
  });
  for (int i = 0; i < kInputCaptions; ++i) {
    auto* caption = new QLabel(QString::number(50 + 10 * i), inputStrip);
    caption->setObjectName(QString("IOGraph.X(%1)").arg(i));
    inputs_->add(caption);
  }
  grid->addWidget(title, 0, 2);
  grid->addWidget(out, 1, 0, Qt::AlignVCenter);
  grid->addWidget(levelStrip, 1, 1);
  grid->addWidget(plot_, 1, 2);
  grid->addWidget(inputStrip, 2, 2);
  grid->addWidget(in, 3, 2);
  // Room beside the graph for half of the last input number.
  grid->setColumnMinimumWidth(3, 10);
  // The lowest and highest output numbers stand on the graph's top and
  // bottom edges, the first and last input numbers on its sides.
  outputs_->letCaptionsOverhang();
  inputs_->letCaptionsOverhang();
  showModel();
}

void IOGraphWidget::showModel() {
  drawIOGraph(plot_->canvas(), model_);
  const std::vector<double> levels = outputLevels(model_);
  for (std::size_t i = 0; i < outputCaptions_.size(); ++i)
    outputCaptions_[i]->setText(i < levels.size() ? QString::fromStdString(numberText(levels[i])) : QString());
  outputs_->place();
  inputs_->place();
}

}  // namespace orvalis::ui
