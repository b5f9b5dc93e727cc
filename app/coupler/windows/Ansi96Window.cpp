/*
 * Shows the second window of an ANSI 96 test: two attack and release tables, five curve boxes and
 * two input/output graphs, all fed from the window2 model in the shared coupler state. Ticking a
 * box writes the model, has the curves' maximum worked out again and then redraws from the model,
 * so the controls hold no state of their own. Printing joins this model to the first window's
 * report view. Moving to the first window or to the curve data hides this window and does not
 * close it.
 */
#include "coupler/windows/Ansi96Window.h"
#include "shell/ui/WindowNames.h"

#include <QCheckBox>
#include <QColor>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/ansi96/Ansi96IOCurves.h"
#include "coupler/windows/TestDataWindow.h"
#include "reports/coupler/CouplerReportView.h"
#include "reports/windows/PrnOptFrm.h"
#include "shell/graph/IOGraphWidget.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/GridTableBinding.h"
#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {
namespace {

ansi87::CouplerWindows& cw() { return ansi87::couplerWindows(); }

// How one curve box looks. The swatch colour is used twice, for the small square beside the box
// and, packed into a number, for the printed report, so changing it changes both.
struct CurveBox {
  const char* caption;
  const char* textColour;
  const char* swatch;
};
const CurveBox kCurveBoxes[5] = {{"Curve - 1 :  250 Hz", "#0000c0", "#404040"},
                                 {"Curve - 2 :  500 Hz", "#ff0000", "#ff0000"},
                                 {"Curve - 3:  1000 Hz", "#000000", "#800080"},
                                 {"Curve - 4:  2000 Hz", "#ff0000", "#ff0000"},
                                 {"Curve - 5:  4000 Hz", "#000080", "#0000c0"}};

QLabel* headingLabel(const char* text, int index) {
  auto* label = nameControl(new QLabel(text), "Label2", index);
  label->setStyleSheet("color: rgb(40,84,166)");
  return label;
}

}  // namespace

Ansi96Window::Ansi96Window(QWidget* parent) : QMainWindow(parent) {
  auto* central = new QWidget;
  auto* layout = new QGridLayout(central);
  // The grids and graphs below are bound to parts of this shared model, not to copies held by the
  // window.
  Ansi96WindowModel& model = cw().window2;

  auto* left = new QVBoxLayout;
  left->addWidget(headingLabel("Attack and Release Values", 5));
  auto* grid1 = nameControl(new QTableWidget, "Grid1");
  auto* grid2 = nameControl(new QTableWidget, "Grid2");
  grid1->setToolTip("Attack and Release Values");
  grid2->setToolTip("Attack and Release Maximum");
  // Five frequencies under two heading rows: all in view at once.
  bindGrid(grid1, &model.grid1)->setShowsAllCells(true);
  GridTableBinding* maxima = bindGrid(grid2, &model.grid2);
  maxima->setShowsAllCells(true);
  // The maxima stand under the attack and release columns above them.
  maxima->setColumnTitlesFrom(&model.grid1);
  left->addWidget(grid1);
  left->addWidget(grid2);
  layout->addLayout(left, 0, 0);

  auto* boxes = new QGridLayout;
  boxes->addWidget(headingLabel("ANSI 96 Test - I/O Curves and Paramteres", 19), 0, 0, 1, 3);
  boxes->addWidget(headingLabel("I/O Graph -1-", 6), 1, 0, 3, 1);
  boxes->addWidget(headingLabel("I/O Graph -2-", 9), 4, 0, 2, 1);
  for (int i = 0; i < 5; ++i) {
    auto* swatch = nameControl(new QLabel, "Picture2", i);
    swatch->setFixedSize(10, 8);
    swatch->setStyleSheet(QString("background: %1").arg(kCurveBoxes[i].swatch));
    chkCurve_[static_cast<std::size_t>(i)] = nameControl(new QCheckBox(kCurveBoxes[i].caption), "chkCurve", i);
    chkCurve_[static_cast<std::size_t>(i)]->setStyleSheet(QString("color: %1").arg(kCurveBoxes[i].textColour));
    boxes->addWidget(swatch, 1 + i, 1);
    boxes->addWidget(chkCurve_[static_cast<std::size_t>(i)], 1 + i, 2);
    // The clicked signal comes from the operator only. showState() ticks boxes with setChecked(),
    // which does not emit it, so curveBoxClicked() is not entered again when it refreshes the
    // window.
    connect(chkCurve_[static_cast<std::size_t>(i)], &QCheckBox::clicked, this,
            [this, i](bool ticked) { curveBoxClicked(i, ticked); });
  }
  layout->addLayout(boxes, 0, 1);

  auto* buttons = new QVBoxLayout;
  // Picture buttons, each with its caption under it.
  struct Button {
    const char *name, *command, *caption, *tip;
    int label;
  };
  // The order counts: the connections below reach the buttons by position, 0 for back, 1 for data
  // and 2 for print. The last number is the index of the Label10 caption under the button.
  const Button kButtons[3] = {{"SSCommand2", "back", "BACK", "Go back to previous menu", 74},
                              {"CData", "data", "DATA", "Go to 'Curve Data' menu", 0},
                              {"SSCommand1", "print", "PRINT", "Print the test", 15}};
  QPushButton* pushed[3];
  for (int b = 0; b < 3; ++b) {
    pushed[b] = nameControl(new QPushButton, kButtons[b].name);
    giveButtonPicture(pushed[b], kButtons[b].command);
    pushed[b]->setIconSize(QSize(24, 24));
    pushed[b]->setFixedSize(46, 36);
    pushed[b]->setToolTip(kButtons[b].tip);
    buttons->addWidget(pushed[b], 0, Qt::AlignHCenter);
    auto* caption = nameControl(new QLabel(kButtons[b].caption), "Label10", kButtons[b].label);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setStyleSheet("color: rgb(40,84,166)");
    buttons->addWidget(caption);
  }
  buttons->addStretch(1);
  layout->addLayout(buttons, 0, 2, 2, 1);
  connect(pushed[0], &QPushButton::clicked, this, [this] { back(); });
  connect(pushed[1], &QPushButton::clicked, this, [this] { showCurveData(); });
  connect(pushed[2], &QPushButton::clicked, this, [this] { printTest(); });

  auto* panel = nameControl(new QWidget, "SSPanel1", 0);
  auto* graphs = new QGridLayout(panel);
  auto* title1 = nameControl(new QLabel(" I/O Curve Graph -1-"), "Label2", 1);
  auto* title2 = nameControl(new QLabel(" I/O Curve Graph -2-"), "Label2", 7);
  for (QLabel* t : {title1, title2}) {
    t->setAlignment(Qt::AlignCenter);
    t->setStyleSheet("color: rgb(19,68,196); background: white");
  }
  ioGraph1_ = new IOGraphWidget(model.ioGraph1);
  ioGraph1_->setObjectName("IOGraph1");
  ioGraph2_ = new IOGraphWidget(model.ioGraph2);
  ioGraph2_->setObjectName("IOGraph2");
  graphs->addWidget(title1, 0, 0);
  graphs->addWidget(title2, 0, 1);
  graphs->addWidget(ioGraph1_, 1, 0);
  graphs->addWidget(ioGraph2_, 1, 1);
  layout->addWidget(panel, 1, 0, 1, 2);
  setCentralWidget(central);

  // The menu entries do what the buttons do.
  QMenu* file = nameControl(menuBar()->addMenu("File"), "mnuFile");
  nameControl(file->addAction("Print", QKeySequence("Ctrl+P"), this, [this] { printTest(); }), "mnuPrint");
  nameControl(file->addSeparator(), "mnuSep1");
  nameControl(file->addAction("Exit", QKeySequence("Ctrl+E"), this, [this] { back(); }), "mnuExit");
  QMenu* view = nameControl(menuBar()->addMenu("View"), "mnuView");
  nameControl(view->addAction("Curve Data", QKeySequence("Ctrl+D"), this, [this] { showCurveData(); }), "mnuData");
  showState();
}

// Starts from the first window's report view and replaces its ansi96 part. The grids are passed as
// pointers into the live model, while the boxes are built anew on each call in one static array,
// so a later call also changes what an earlier view's box pointers show.
reports::CouplerReportView ansi96PrintView() {
  Ansi96WindowModel& model = cw().window2;
  // The reports read the boxes through pointers; they stay valid until the
  // next print, long after the modal options have run.
  static std::array<CurveCheckBox, ansi96IOCurveCount> boxes;
  reports::Ansi96SecondWindowView second{&model.grid1, &model.grid2, {}};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const QColor colour(kCurveBoxes[i].swatch);
    // The colour is packed with red in the lowest byte, then green, then blue. For curve 3,
    // "#800080" gives 128 + 256 * 0 + 65536 * 128 = 8388736; plain red, "#ff0000", gives 255.
    boxes[i] = CurveCheckBox{kCurveBoxes[i].caption, model.chkCurve[i], true,
                             colour.red() + 256 * colour.green() + 65536 * colour.blue()};
    second.chkCurve[i] = &boxes[i];
  }
  reports::CouplerReportView view = reports::viewOfCouplerTestWindow();
  view.ansi96 = second;
  return view;
}

void Ansi96Window::printTest() {
  // The view carries the test kind as well, so the print options get both from one reading of the
  // state.
  const reports::CouplerReportView view = ansi96PrintView();
  showPrintOptions(this, view.testState, view);
}

// Copies the model to the screen and never the other way, so a change must reach the model before
// this is called. It leaves the two tables to their bindings.
void Ansi96Window::showState() {
  const Ansi96WindowModel& model = cw().window2;
  setWindowTitle(QString::fromStdString(model.caption));
  for (std::size_t i = 0; i < chkCurve_.size(); ++i) chkCurve_[i]->setChecked(model.chkCurve[i]);
  ioGraph1_->showModel();
  ioGraph2_->showModel();
}

// The tick is stored before findIOCurveMax() runs, because that call gets its ticks through the
// window2 model, together with the curve values in the data window's grid3. Redrawing comes last,
// so that the graphs show the result of both.
void Ansi96Window::curveBoxClicked(int index, bool ticked) {
  cw().window2.chkCurve[static_cast<std::size_t>(index)] = ticked;
  ansi96::findIOCurveMax(cw().dataWindow.grid3, cw().window2);
  showState();
}

void Ansi96Window::back() {
  hide();
  // The first window is only looked up, not created; when it is not loaded, this window is just
  // hidden.
  if (QWidget* window = windows().find(ui::kCouplerTestWindow)) {
    window->show();
    window->raise();
  }
}

void Ansi96Window::showCurveData() {
  hide();
  // Unlike back(), this loads the data window when needed. Its showState() runs before show(), so
  // it appears with the current values.
  if (auto* data = windows().load<TestDataWindow>("ujoremhit")) {
    data->showState();
    data->show();
    data->raise();
  }
}

}  // namespace orvalis::ui
