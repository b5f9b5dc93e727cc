/*
 * Builds a tabbed window that shows one coupler test's data and keeps it in step with the state
 * shared through cw(). The constructor creates and names the controls and binds four tables to the
 * grid models in that state, and showState then copies the captions, codes, curve list and field
 * texts into the controls. Picking a curve runs the other way: the row goes into the shared state,
 * the parameter grid is rewritten for that curve, and showState runs again. Copying works on the
 * grid models, chosen by the table last pressed. Printing asks a registry of view functions, keyed
 * by window name, for the test to print.
 */
#include "coupler/windows/TestDataWindow.h"
#include "shell/ui/WindowNames.h"

#include <QEvent>
#include <map>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>

#include "coupler/ansi87/CouplerWindowState.h"
#include "shell/helpers/GridHelpers.h"
#include "reports/coupler/CurveDataReport.h"
#include "reports/coupler/PrintOptions.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/GridTableBinding.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {
namespace {
// The map is built on the first call, so a registration made while other static objects are still
// being initialised finds it ready.
std::map<std::string, TestWindowPrintView>& printViews() {
  static std::map<std::string, TestWindowPrintView> views;
  return views;
}
ansi87::CouplerWindows& cw() { return ansi87::couplerWindows(); }
// Entry i captions cprm1_[i], so the order here must follow the order of the shared state's cprm1
// texts.
const char* kFieldLabels[22] = {"1.Crv. Signal Type", "2.Distortion Status", "3.Insitu Correction", "4.Reference mic.",
                                "5.Smoothing", "6.Environment", "7.Applied Filtering", "8.Leveling Status",
                                "9.Curve Values", "10.OES Correction", "11.Ear Used", "12.Crv. Modification",
                                "13.Data Points", "14.CIC Correction", "15.Curve Type", "16.Curve Subtype",
                                "17.Source Ampl.", "18.Highest Value", "19.Overall RMS", "20.Noise Reduction",
                                "21.Bias Source", "22.Bias Frequency"};
}  // namespace

// The controls must be created and named before the closing showState call, which uses the member
// pointers and finds Label3, Grid4 and Grid6 by name.
TestDataWindow::TestDataWindow(QWidget* parent) : QMainWindow(parent) {
  auto* central = new QWidget;
  auto* layout = new QGridLayout(central);
  auto* title = nameControl(new QLabel("Hearing Aid Test Data"), "Label1", 0);
  QFont titleFont = title->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
  title->setFont(titleFont);
  layout->addWidget(title, 0, 0);
  // Column 0 takes the spare width, which keeps the code boxes and the Back button together at the
  // right edge.
  layout->setColumnStretch(0, 1);
  // The client's and the aid's codes: small boxes, as designed.
  cliNo_ = nameControl(new QLineEdit, "CliNo");
  aidNo_ = nameControl(new QLineEdit, "AidNo");
  for (QLineEdit* code : {cliNo_, aidNo_}) {
    code->setReadOnly(true);
    code->setFixedWidth(70);
  }
  cliNo_->setToolTip("Client");
  aidNo_->setToolTip("Aid");
  // Each code box says whose code it holds.
  auto* codes = new QHBoxLayout;
  for (auto [caption, box] : {std::pair{"Client", cliNo_}, std::pair{"Aid", aidNo_}}) {
    auto* label = new QLabel(caption);
    label->setBuddy(box);
    codes->addWidget(label);
    codes->addWidget(box);
  }
  layout->addLayout(codes, 0, 1, 1, 2);
  auto* backButton = nameControl(new QPushButton("Back"), "cmdexit2");
  backButton->setToolTip("Go back to previous menu");
  layout->addWidget(backButton, 0, 3);
  auto* tabs = nameControl(new QTabWidget, "SSTab1");
  layout->addWidget(tabs, 1, 0, 1, 4);

  auto* page0 = new QWidget;
  auto* g0 = new QGridLayout(page0);
  auto* grid4 = nameControl(new QTableWidget, "Grid4");
  auto* grid3 = nameControl(new QTableWidget, "Grid3");
  auto* grid6 = nameControl(new QTableWidget, "Grid6");
  g0->addWidget(new QLabel(" Curve Data"), 0, 0);
  // Grid4 spans rows 1 to 3, the height that grid3, the Label3 caption and grid6 share in the
  // column beside it.
  g0->addWidget(grid4, 1, 0, 3, 1);
  g0->addWidget(nameControl(new QLabel(" I/O Curve Data"), "Label24"), 0, 1);
  g0->addWidget(grid3, 1, 1);
  g0->addWidget(nameControl(new QLabel("Distortion Values"), "Label3"), 2, 1);
  g0->addWidget(grid6, 3, 1);
  // The curve points take the room: the input/output and distortion grids
  // are as wide as their columns (two for most tests), up to a third of a
  // wide window (the twelve of the 1996 test scroll across).
  for (QTableWidget* side : {grid3, grid6}) {
    side->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    side->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    side->setMaximumWidth(420);
  }
  g0->setColumnStretch(0, 1);
  g0->setColumnStretch(1, 0);
  tabs->addTab(page0, "Curve Data");

  auto* page1 = new QWidget;
  auto* g1 = new QGridLayout(page1);
  // The 22 fields in two columns, each box wide enough for the longest
  // value a curve header decodes to ("No OES Compensation.").
  auto* fields = nameControl(new QGroupBox("Curve Parameters"), "SSFrame1");
  auto* form = new QGridLayout(fields);
  form->setVerticalSpacing(3);
  for (int i = 0; i < 22; ++i) {
    cprm1_[i] = nameControl(new QLineEdit, "Cprm1", i);
    cprm1_[i]->setReadOnly(true);
    cprm1_[i]->setMinimumWidth(190);
    // Integer division splits the fields into two runs of 11, each needing a label column and a
    // box column. Field 13 gives 2 * (13 / 11) = 2 and 13 % 11 = 2, so its label is in column 2
    // and its box in column 3 of row 2.
    const int column = 2 * (i / 11), row = i % 11;
    form->addWidget(new QLabel(kFieldLabels[i]), row, column);
    form->addWidget(cprm1_[i], row, column + 1);
  }
  g1->addWidget(fields, 0, 0);
  list2_ = nameControl(new QListWidget, "List2");
  // Room for a curve's label ("2.Response. Tone. SPL. 60 dB.").
  list2_->setMinimumWidth(210);
  list2_->setMaximumWidth(300);
  auto* curves = new QVBoxLayout;
  curves->addWidget(nameControl(new QLabel("Test Curves"), "Label2", 2));
  curves->addWidget(list2_, 1);
  g1->addLayout(curves, 0, 1);
  auto* grid1 = nameControl(new QTableWidget, "Grid1");
  // Room for the heading and the rows of five curves.
  grid1->setMinimumHeight(190);
  g1->addWidget(nameControl(new QLabel(" Curve Parameters"), "Label14", 1), 1, 0, 1, 2);
  g1->addWidget(grid1, 2, 0, 1, 2);
  g1->setRowStretch(2, 1);
  tabs->addTab(page1, " Curve Parameters");
  setCentralWidget(central);
  nameControl(statusBar(), "StatusBar1");
  // The client and the aid, each in a panel of its own, whole.
  status1_ = new QLabel;
  status2_ = new QLabel;
  statusBar()->addWidget(status1_);
  statusBar()->addWidget(status2_, 1);

  // The tables are bound to the addresses of these models, the same ones copyGrid picks from, so
  // the models must stay in place while the tables use them.
  auto& d = cw().dataWindow;
  bindGrid(grid1, &d.grid1)->setColumnsFitCells(true);
  bindGrid(grid3, &d.grid3)->setHeadingsFitted(true, true);
  bindGrid(grid4, &d.grid4)->setHeadingsFitted(true, true);
  bindGrid(grid6, &d.grid6)->setHeadingsFitted(true, true);

  QMenu* file = nameControl(menuBar()->addMenu("File"), "mnuFile");
  nameControl(file->addAction("Exit", QKeySequence("Ctrl+E"), this, [this] { back(); }), "mnuExit");
  QMenu* edit = nameControl(menuBar()->addMenu("Edit"), "mnuEdit");
  nameControl(edit->addAction("Copy All", QKeySequence("Ctrl+C"), this, [this] { copyGrid(false); }),
              "mnuCopyClipboard");
  nameControl(edit->addAction("Copy Selection", this, [this] { copyGrid(true); }), "mnuCopySelectionClipboard");
  nameControl(edit->addAction("Paste", QKeySequence("Ctrl+V"), this, [] {}), "mnuPasteClipboard");
  QMenu* tools = nameControl(menuBar()->addMenu("Tools"), "mnuTools");
  nameControl(tools->addAction("Print", QKeySequence("Ctrl+P"), this,
                               [] {
                                 // The view is fetched when the command is triggered, so it
                                 // follows the windows loaded at that moment, and the print option
                                 // is derived from that same view's test state.
                                 auto view = openTestWindowPrintView();
                                 reports::PrintCurveData(view, reports::ioCurveDataOption(view.testState));
                               }),
              "mnuPrint");
  // These numbers are the keys copyGrid tests, so the two must change together. A table receives
  // mouse presses on its viewport, which is why the property and the filter go there and not on
  // the table itself.
  const std::pair<QTableWidget*, int> grids[] = {{grid1, 1}, {grid3, 3}, {grid4, 4}, {grid6, 6}};
  for (const auto& [table, number] : grids) {
    table->viewport()->setProperty("gridNumber", number);
    table->viewport()->installEventFilter(this);
  }
  connect(backButton, &QPushButton::clicked, this, [this] { back(); });
  connect(list2_, &QListWidget::currentRowChanged, this, [this](int row) {
    // The row is stored before showState because showState rebuilds the list and restores the
    // selection from list2Index. Qt passes -1 when no row is current.
    cw().dataWindow.list2Index = row;
    ansi87::writeCurveParamGrid(ansi87::selectedCurveOf(row));
    showState();
  });
  showState();
}

// Registering a name again replaces its earlier view.
void registerTestWindowPrintView(const std::string& windowName, TestWindowPrintView view) {
  printViews()[windowName] = std::move(view);
}

// Views are tried in the sorted order of their window names, and the first whose window is loaded
// supplies the report. With no match, window I's view is used.
reports::CouplerReportView openTestWindowPrintView() {
  for (const auto& [name, view] : printViews())
    if (windows().isLoaded(QString::fromStdString(name))) return view();
  return reports::viewOfCouplerTestWindow();
}

// Can be called again at any time, as everything it shows is read afresh from the shared state.
// The grids' cell contents are not copied here; those belong to the bindings made in the
// constructor.
void TestDataWindow::showState() {
  const auto& d = cw().dataWindow;
  setWindowTitle(QString::fromStdString(d.caption));
  cliNo_->setText(QString::fromStdString(cw().dataCliNo));
  aidNo_->setText(QString::fromStdString(cw().dataAidNo));
  // One flag governs both the distortion caption and its grid, so they appear and vanish together.
  findControl<QLabel>(this, "Label3")->setVisible(d.label3Visible);
  findControl<QTableWidget>(this, "Grid6")->setVisible(d.label3Visible);
  auto* grid4 = findControl<QTableWidget>(this, "Grid4");
  // The loop stops at the shorter of the stored widths and the table's columns. A width of 0 hides
  // a column, and a later nonzero width brings it back.
  for (int c = 0; c < static_cast<int>(d.grid4Layout.columnWidths.size()) && c < grid4->columnCount(); ++c) {
    const int width = d.grid4Layout.columnWidths[static_cast<std::size_t>(c)];
    grid4->setColumnHidden(c, width == 0);
  }
  // Without the blocker, setCurrentRow would emit currentRowChanged, whose handler calls showState
  // again while the list is being refilled.
  const QSignalBlocker block(list2_);
  list2_->clear();
  for (const CurveListItem& item : d.list2) list2_->addItem(QString::fromStdString(item.text));
  // An index of -1, or one past the end such as 3 in a list of three curves, leaves the list as
  // refilled, with no row picked here.
  if (d.list2Index >= 0 && d.list2Index < list2_->count()) list2_->setCurrentRow(d.list2Index);
  for (int i = 0; i < 22; ++i) cprm1_[i]->setText(QString::fromStdString(d.cprm1[static_cast<std::size_t>(i)]));
  status1_->setText(QString::fromStdString(cw().dataStatus1));
  status2_->setText(QString::fromStdString(cw().dataStatus2));
}

// Notes the number of the pressed grid and then hands the event to the base class, so the table
// still handles the press as usual. Objects without a gridNumber property are ignored.
bool TestDataWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched->property("gridNumber").isValid())
    lastGridClicked_ = watched->property("gridNumber").toInt();
  return QMainWindow::eventFilter(watched, event);
}

// Maps the remembered grid number to its model in the shared state. Until a grid has been pressed
// the number is 0, which matches none, and the command does nothing.
void TestDataWindow::copyGrid(bool selectionOnly) {
  auto& d = cw().dataWindow;
  GridModel* grid = lastGridClicked_ == 1   ? &d.grid1
                    : lastGridClicked_ == 3 ? &d.grid3
                    : lastGridClicked_ == 4 ? &d.grid4
                    : lastGridClicked_ == 6 ? &d.grid6
                                            : nullptr;
  if (!grid) return;
  if (selectionOnly) copySelectionFromMSHFlexGRID(*grid);
  else copyFromMSHFlexGRID(*grid);
}

// Hides this window instead of closing it, then brings a test window forward. The kAnsi92Window
// entry is looked up first and kCouplerTestWindow only if that finds nothing; if neither is found,
// hiding is all that happens.
void TestDataWindow::back() {
  hide();
  // Back to the coupler test window that is open; only one of them is.
  QWidget* window = windows().find(ui::kAnsi92Window);
  if (!window) window = windows().find(ui::kCouplerTestWindow);
  if (window) {
    window->show();
    window->raise();
  }
}

}  // namespace orvalis::ui
