#include "coupler/controlpanel/windows/ControlPanelWindows.h"
#include "shell/ui/WhoseWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <algorithm>
#include <cmath>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/MessageBox.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/GraphAxisLabels.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowFit.h"
#include "shell/ui/GridTableBinding.h"
#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

using controlpanel::ControlPanel;

namespace {

constexpr int kTimer2Interval = 400;
constexpr int kWaitWhileModal = 100;

bool modalUp() { return openMessageBoxCount() > 0 || QApplication::activeModalWidget() != nullptr; }

// A curve's box says its curve and, once a curve is read into it, its label:
// four boxes captioned "<Empty>" read alike, and a sign says nothing.
QString curveBoxName(int n, const std::string& caption) {
  const QString curve = QString("Curve %1").arg(n + 1);
  return caption == controlpanel::kEmptyCurve ? curve : curve + ": " + QString::fromStdString(caption);
}

QString colourName(GraphColour c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF).name();
}

}  // namespace

int twips(int value) { return value / 15; }

int virtualKeyOf(int qtKey, bool keypad) {
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 112 + (qtKey - Qt::Key_F1);
  if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 48 + (qtKey - Qt::Key_0);
  return 0;
}

// ---- the front panel -------------------------------------------------------

CPanelfrm::CPanelfrm(CPanelMDI& frame, ControlPanel& panel) : frame_(frame), panel_(panel) {
  setObjectName("CPanelfrm");
  setWindowTitle("KL82 Control Panel");
  setWindowIcon(toolBarPicture("settings"));
  auto* layout = new QVBoxLayout(this);

  auto* toolbar = nameControl(new QToolBar, "Toolbar1");
  toolbar->setIconSize(QSize(16, 16));
  static const char* tips[12] = {"Select Curve C1-C5", "Display/ UnDisplay Curve", "Clear Curves",
                                 "Source Type Selection", "Level", "Select Ear (Right/Left)",
                                 "Select Noise Reduction", "source Amplitude Level (0/65/90)",
                                 "Save Curves to Database", "Display Curve Data", "Print Screen", "Help"};
  // Each key's picture says what the analyzer does on it.
  static const char* pictures[12] = {"nextcurve", "showcurve",   "clearcurves", "sourcetype",
                                     "level",     "setear",      "noisereduction", "sourcelevel",
                                     "save",      "dataview",    "print",       "help"};
  // The key's name under its picture: the twelve keys stand in one row.
  toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  for (int i = 1; i <= 12; ++i) {
    QAction* a = toolbar->addAction(QString("F%1").arg(i), this, [this, i] { runCommand(i); });
    a->setToolTip(tips[i - 1]);
    a->setObjectName(controlArrayName("Button", i));
    a->setProperty("commandKey", QString::fromLatin1(pictures[i - 1]));
    a->setIcon(toolBarPicture(pictures[i - 1]));
  }
  layout->addWidget(toolbar);

  auto* row = new QHBoxLayout;
  cmdStart_ = nameControl(new QPushButton("START"), "CmdStart");
  cmdStart_->setToolTip("Start/Stop Button");
  connect(cmdStart_, &QPushButton::clicked, this, [this] { startMeasurement(); });
  auto* exit = nameControl(new QPushButton("Exit"), "cmdexit2");
  exit->setToolTip("Exit ");
  connect(exit, &QPushButton::clicked, this, [this] { exitPanel(); });
  row->addWidget(cmdStart_);
  row->addWidget(exit);
  layout->addLayout(row);

  flex1_ = nameControl(new QTableWidget, "Flex1");
  // No caption stands over the grid: its tip says what it lists.
  flex1_->setToolTip("Panel settings of curves 1 to 4");
  flex1_->setAccessibleName("Panel settings");
  // The grid's light grey ground, through the palette: a style sheet would
  // paint its cells with margins of its own and cut their texts.
  QPalette flexColours = flex1_->palette();
  flexColours.setColor(QPalette::Base, QColor(224, 224, 224));
  flex1_->setPalette(flexColours);
  // Its ten rows and five columns whole, in rows as tall as their text.
  flex1_->verticalHeader()->setDefaultSectionSize(flex1_->fontMetrics().height() + 6);
  GridTableBinding* flex1Binding = bindGrid(flex1_, &panel_.flex1);
  flex1_->setColumnWidth(0, twips(1000));
  for (int c = 1; c <= 4; ++c) flex1_->setColumnWidth(c, twips(895));
  flex1Binding->setColumnsFitCells(true);
  flex1Binding->setShowsAllCells(true);
  layout->addWidget(flex1_);

  // The source boxes and the aid beside the pure-tone data, so that the
  // panel stands whole in its frame.
  auto* lower = new QHBoxLayout;
  layout->addLayout(lower);
  auto* boxes = new QGridLayout;
  auto addBox = [&](const char* label, const char* name, int r, int c) {
    boxes->addWidget(new QLabel(label), r, c);
    auto* box = nameControl(new QLineEdit, name);
    box->setReadOnly(true);
    // Room for a long last name or model at this platform's fonts.
    box->setMinimumWidth(200);
    boxes->addWidget(box, r, c + 1);
    return box;
  };
  srcAmpTx_ = addBox("Src Ampl.", "SrcAmpTx", 0, 0);
  freqTx_ = addBox("FREQ", "FreqTx", 1, 0);
  // The arrows are the only way to the analyzer's source level and
  // frequency: each says which, and which way, in words a reader says.
  auto spin = [&](const char* name, int r, int button, const QString& what, const QString& key) {
    auto* up = nameControl(new QToolButton, QString(name) + "Up");
    up->setArrowType(Qt::UpArrow);
    auto* down = nameControl(new QToolButton, QString(name) + "Down");
    down->setArrowType(Qt::DownArrow);
    for (auto [arrow, way] : {std::pair{up, QString("up")}, std::pair{down, QString("down")}}) {
      arrow->setToolTip(what + " " + way);
      arrow->setAccessibleName(what + " " + way);
      arrow->setAccessibleDescription("Presses the analyzer's " + key + " " + way + " key and shows the " + key +
                                      " it reads back");
    }
    connect(up, &QToolButton::clicked, this, [this, button] { controlpanel::spinPanel(panel_, button, true); showState(); });
    connect(down, &QToolButton::clicked, this, [this, button] { controlpanel::spinPanel(panel_, button, false); showState(); });
    boxes->addWidget(up, r, 2);
    boxes->addWidget(down, r, 3);
  };
  spin("SpinButton1", 0, 1, "Source amplitude", "source level");
  spin("SpinButton2", 1, 2, "Frequency", "frequency");
  hName_ = addBox("Client Name:", "HName", 2, 0);
  hLName_ = addBox("Last Name:", "HLName", 3, 0);
  hModel_ = addBox("Aid Model:", "HModel", 4, 0);
  hSerial_ = addBox("Serial#", "HSerial", 5, 0);
  lower->addLayout(boxes);

  auto* ptd = nameControl(new QGroupBox("Pure Tone Data"), "PTDFrame");
  auto* ptdLayout = new QGridLayout(ptd);
  int r = 0;
  for (const char* label : {"Source Ampl:(dBSPL)", "Measurement Ampl:(dBSPL)", "FREQ (KHz)", "THD (%)"}) {
    ptdLayout->addWidget(new QLabel(label), r, 0);
    // Boxes that show a value and are never filled: they take no typing,
    // which nothing would read.
    auto* shown = new QLineEdit;
    shown->setReadOnly(true);
    ptdLayout->addWidget(shown, r++, 1);
  }
  auto* start2 = nameControl(new QPushButton("Start"), "CMDStart2");
  connect(start2, &QPushButton::clicked, this, [this] { startMeasurement(); });
  ptdLayout->addWidget(start2, r, 0, 1, 2);
  lower->addWidget(ptd, 0, Qt::AlignTop);
  layout->addStretch(1);

  sbar1_ = nameControl(new QStatusBar, "SBar1");
  panel1_ = new QLabel;
  panel2_ = new QLabel;
  panel3_ = new QLabel;
  for (QLabel* l : {panel1_, panel2_, panel3_}) sbar1_->addWidget(l, 1);
  layout->addWidget(sbar1_);
  sbar2_ = nameControl(new QStatusBar, "SBar2");
  layout->addWidget(sbar2_);
  // Two bars inside an inner window: the window's own frame resizes it, so
  // neither bar carries a grip of its own.
  sbar1_->setSizeGripEnabled(false);
  sbar2_->setSizeGripEnabled(false);

  timer2_ = new QTimer(this);
  timer2_->setObjectName("Timer2");
  timer2_->setSingleShot(true);
  connect(timer2_, &QTimer::timeout, this, [this] { timer2Tick(); });
  loopTimer_ = new QTimer(this);
  loopTimer_->setObjectName("MeasuringLoop");
  loopTimer_->setSingleShot(true);
  connect(loopTimer_, &QTimer::timeout, this, [this] { loopTick(); });
}

void CPanelfrm::setUp() {
  showState();
  controlpanel::setUpPanel(panel_);
  showState();
  timer2_->start(kTimer2Interval);
}

void CPanelfrm::takeKeyboard() { cmdStart_->setFocus(Qt::OtherFocusReason); }

void CPanelfrm::showState() {
  freqTx_->setText(QString::fromStdString(panel_.freqTx));
  srcAmpTx_->setText(QString::fromStdString(panel_.srcAmpTx));
  hName_->setText(QString::fromStdString(panel_.hName));
  hLName_->setText(QString::fromStdString(panel_.hLName));
  // The panel stands in the control panel's frame, the window a reader meets.
  nameWindowsClient(window(), QString::fromStdString(panel_.hName + " " + panel_.hLName));
  hModel_->setText(QString::fromStdString(panel_.hModel));
  hSerial_->setText(QString::fromStdString(panel_.hSerial));
  cmdStart_->setText(QString::fromStdString(panel_.cmdStartCaption));
  panel1_->setText(QString::fromStdString(panel_.sbarDate));
  panel2_->setText(QString::fromStdString(panel_.sbarTime));
  panel3_->setText(QString::fromStdString(panel_.sbarEar));
  sbar2_->showMessage(QString::fromStdString(panel_.sbar2));
  // The current curve's header is white, the others keep the fixed colour.
  for (int c = 0; c <= 4; ++c) {
    if (QTableWidgetItem* item = flex1_->item(0, c))
      item->setBackground(c == panel_.cpCurrentCurve ? QColor(255, 255, 255) : QColor(224, 224, 224));
  }
}

void CPanelfrm::stopTimers() {
  closing_ = true;
  timer2_->stop();
  loopTimer_->stop();
}

void CPanelfrm::runCommand(int index) {
  if (closing_) return;
  if (index == 10) {
    frame_.showData();
    return;
  }
  controlpanel::doPanelCommand(panel_, index);
  frame_.showState();
}

void CPanelfrm::startMeasurement() {
  if (closing_) return;
  const bool wasRunning = panel_.loopActive;
  controlpanel::startPanelMeasurement(panel_);
  if (!panel_.timer2Enabled) timer2_->stop();
  frame_.showState();
  if (panel_.loopActive && !wasRunning) loopTimer_->start(0);
}

void CPanelfrm::timer2Tick() {
  if (closing_) return;
  if (!panel_.timer2Enabled) return;
  if (!modalUp()) {
    controlpanel::panelTimerTick(panel_);
    showState();
  }
  timer2_->start(kTimer2Interval);
}

void CPanelfrm::loopTick() {
  if (closing_ || !panel_.loopActive) return;
  // While a box or a modal window is up the loop only waits.
  if (modalUp()) {
    loopTimer_->start(kWaitWhileModal);
    return;
  }
  controlpanel::runLoopStep(panel_);
  frame_.showState();
  if (closing_) return;
  if (panel_.loopActive) {
    loopTimer_->start(0);
  } else if (panel_.timer2Enabled && !timer2_->isActive()) {
    timer2_->start(kTimer2Interval);
  }
}

void CPanelfrm::exitPanel() {
  stopTimers();
  // A measuring loop ends with its panel: the next panel's START starts one afresh.
  panel_.loopActive = false;
  panel_.cpMeasuring = false;
  controlpanel::sendRemoteOff();
  hide();
  frame_.frontPanelClosed(this);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
}

void CPanelfrm::keyReleaseEvent(QKeyEvent* event) {
  const int vk = virtualKeyOf(event->key(), event->modifiers() & Qt::KeypadModifier);
  switch (controlpanel::panelKeyFor(vk).action) {
    case controlpanel::PanelKeyAction::Exit: exitPanel(); return;
    case controlpanel::PanelKeyAction::Start: startMeasurement(); return;
    case controlpanel::PanelKeyAction::None: QWidget::keyReleaseEvent(event); return;
    default: {
      const controlpanel::PanelKey key = controlpanel::panelKeyFor(vk);
      if (key.action == controlpanel::PanelKeyAction::Command) runCommand(key.command);
      else controlpanel::panelKeyReleased(panel_, vk);
      frame_.showState();
    }
  }
}

void CPanelfrm::closeEvent(QCloseEvent* event) {
  stopTimers();
  panel_.loopActive = false;
  panel_.cpMeasuring = false;
  frame_.frontPanelClosed(this);
  QWidget::closeEvent(event);
}

// ---- the graph window --------------------------------------------------------

CPanelFrm2::CPanelFrm2(ControlPanel& panel) : panel_(panel) {
  setObjectName("CPanelFrm2");
  // The front panel is captioned "KL82 Control Panel" too: the graph's
  // caption says which of the two it is, so that the window list and a
  // screen reader tell them apart.
  setWindowTitle("KL82 Control Panel (Graph)");
  setAccessibleDescription("The graph of curves 1 to 4");
  setWindowIcon(toolBarPicture("iocurves"));
  auto* layout = new QGridLayout(this);
  // The graph takes whatever room the window has; its captions keep theirs.
  layout->setRowStretch(1, 1);
  layout->setColumnStretch(1, 1);
  layout->addWidget(nameControl(new QLabel("Amplitude (dB)"), "Label2", 0), 0, 0, 1, 2);
  graph_ = nameControl(new CurveGraphWidget, "picGraph");
  graph_->setMinimumSize(twips(6255), twips(4580));
  // The level captions beside the graph and the frequency captions under it
  // sit on the grid lines they name, placed from the scale the graph was
  // drawn with.
  auto* levelStrip = new QWidget;
  auto* frequencyStrip = new QWidget;
  levels_ = curveGraphLevelCaptions(graph_, levelStrip, [this] { return double(panel_.vsbGraph.value); });
  for (int i = 0; i <= 6; ++i) {
    lblY_[i] = nameControl(new QLabel, "LblY", i);
    levels_->add(lblY_[i]);
  }
  layout->addWidget(levelStrip, 1, 0);
  layout->addWidget(graph_, 1, 1);
  vsbGraph_ = nameControl(new QScrollBar(Qt::Vertical), "vsbGraph");
  layout->addWidget(vsbGraph_, 1, 2);
  // The captions, in their order along the axis, name the vertical lines
  // every 50 units that lie nearest 250 Hz to 8 kHz (LblX 3 to 5 are the
  // panel's 8, 4 and 2 kHz).
  static const char* xs[6] = {"0.25 ", "0.5 ", "1 ", "8 ", "4 ", "2 "};
  static const double kHz[6] = {250, 500, 1000, 2000, 4000, 8000};
  frequencies_ = new GraphAxisLabels(graph_, frequencyStrip, Qt::Horizontal, [this](int k) -> std::optional<double> {
    if (k < 0 || k >= 6) return std::nullopt;
    const double x = controlpanel::frequencyGridX(kHz[k]);
    if (const auto at = graph_->pixelOf(x, 0)) return at->x();
    return std::nullopt;
  });
  for (int i : {0, 1, 2, 5, 4, 3}) frequencies_->add(nameControl(new QLabel(xs[i]), "LblX", i));
  layout->addWidget(frequencyStrip, 2, 1, 1, 2);  // room for the last caption past the edge
  auto* boxes = new QGridLayout;
  for (int n = 0; n < controlpanel::kCurves; ++n) {
    crLbl1_[n] = nameControl(new QCheckBox(controlpanel::kEmptyCurve), "CrLbl1", n);
    crLbl1_[n]->setToolTip(QString("Curve %1 on the graph").arg(n + 1));
    crLbl1_[n]->setAccessibleName(curveBoxName(n, controlpanel::kEmptyCurve));
    crLbl1_[n]->setStyleSheet("color: " + colourName(panel_.crLbl1[static_cast<std::size_t>(n)].colour));
    boxes->addWidget(crLbl1_[n], n % 2, n / 2);
    connect(crLbl1_[n], &QCheckBox::toggled, this, [this, n](bool on) {
      if (filling_) return;
      panel_.crLbl1[static_cast<std::size_t>(n)].ticked = on;
      controlpanel::SetCPGraphRange(panel_);
      showState();
    });
  }
  crvNum_ = nameControl(new QCheckBox("Show curve numbers"), "CrvNum");
  // The axis caption stands right under the frequency captions, towards the
  // axis's end; the curve-number box under it.
  boxes->addWidget(nameControl(new QLabel("Frequency Values (KHz.)"), "Label2", 1), 0, 2);
  boxes->addWidget(crvNum_, 1, 2);
  connect(crvNum_, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    panel_.crvNum = on;
    controlpanel::SetCPGraphRange(panel_);
    showState();
  });
  layout->addLayout(boxes, 3, 0, 1, 3);
  // The bar runs from the highest top (at its upper end) to the lowest.
  connect(vsbGraph_, &QScrollBar::valueChanged, this, [this](int v) {
    if (filling_) return;
    panel_.vsbGraph.value = controlpanel::snapScrollValue(-v);
    controlpanel::SetCPGraphYLabels(panel_);
    showState();
  });
  // The tick marks: short upright marks under the graph, level marks at its left.
  for (int k = 0; k < 6; ++k) {
    line1_[k] = nameControl(new QFrame(this), "Line1", k);
    line1_[k]->setFrameShape(QFrame::VLine);
  }
  for (int k = 0; k < 7; ++k) {
    line2_[k] = nameControl(new QFrame(this), "Line2", k);
    line2_[k]->setFrameShape(QFrame::HLine);
  }
  graph_->installEventFilter(this);
  placeCursorLines();
  panel_.canvas = &graph_->canvas();
  for (auto& box : panel_.crLbl1) box.ticked = false;
  controlpanel::SetCPGraphYLabels(panel_);
  showState();
}

CPanelFrm2::~CPanelFrm2() {
  // The captions read the panel when their widgets move or hide, which
  // happens while the base widget deletes its children: they go first.
  delete levels_;
  delete frequencies_;
  if (panel_.canvas == &graph_->canvas()) panel_.canvas = nullptr;
}

bool CPanelFrm2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == graph_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) placeCursorLines();
  return QWidget::eventFilter(watched, event);
}

void CPanelFrm2::placeCursorLines() {
  constexpr int kTwipsPerPixel = 15;
  constexpr int kMarkLength = 6;
  const QRect g = graph_->geometry();
  const controlpanel::CursorLines lines = controlpanel::PlaceCPCursorLines(
      g.left() * kTwipsPerPixel, g.top() * kTwipsPerPixel, g.width() * kTwipsPerPixel, g.height() * kTwipsPerPixel);
  for (int k = 0; k < 6; ++k) {
    const int x = static_cast<int>(std::lround(lines.line1X[static_cast<std::size_t>(k)] / kTwipsPerPixel));
    line1_[k]->setGeometry(x, g.bottom() + 1, 1, kMarkLength);
    line1_[k]->raise();
  }
  for (int k = 0; k < 7; ++k) {
    const int y = static_cast<int>(std::lround(lines.line2Y[static_cast<std::size_t>(k)] / kTwipsPerPixel));
    line2_[k]->setGeometry(g.left() - kMarkLength, y, kMarkLength, 1);
    line2_[k]->raise();
  }
}

void CPanelFrm2::showState() {
  filling_ = true;
  for (int n = 0; n < controlpanel::kCurves; ++n) {
    const auto& box = panel_.crLbl1[static_cast<std::size_t>(n)];
    crLbl1_[n]->setText(QString::fromStdString(box.caption));
    crLbl1_[n]->setAccessibleName(curveBoxName(n, box.caption));
    crLbl1_[n]->setChecked(box.ticked);
  }
  crvNum_->setChecked(panel_.crvNum);
  vsbGraph_->setRange(-panel_.vsbGraph.min, -panel_.vsbGraph.max);
  vsbGraph_->setSingleStep(10);
  vsbGraph_->setPageStep(10);
  vsbGraph_->setValue(-panel_.vsbGraph.value);
  vsbGraph_->setEnabled(panel_.vsbGraph.enabled);
  const auto captions = controlpanel::levelCaptions(panel_);
  for (int i = 0; i < 7; ++i) lblY_[i]->setText(QString::number(captions[static_cast<std::size_t>(i)]));
  filling_ = false;
  graph_->update();
  levels_->place();
  frequencies_->place();
}

// ---- the data window -----------------------------------------------------------

CPDataFrm::CPDataFrm(ControlPanel& panel) {
  setObjectName("CPDataFrm");
  setWindowTitle("Control Panel Curve Data");
  setWindowIcon(toolBarPicture("data"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = nameControl(new QTableWidget, "Grid4");
  grid->setToolTip("Curve data: frequency and level of each point of curves 1 to 4");
  grid->setAccessibleName("Curve data");
  GridTableBinding* binding = bindGrid(grid, &panel.grid4);
  // Each column as wide as its headings read whole on one line ("Curve - 1",
  // "Freq.(Hz)"): the four curves then fill the window's width.
  const int headingWidth = grid->fontMetrics().horizontalAdvance("Curve - 1") + 16;
  for (int c = 0; c < 8; ++c) grid->setColumnWidth(c, std::max(twips(753), headingWidth));
  binding->setHeadingsFitted(true, true);
  layout->addWidget(grid);
}

// ---- the frame --------------------------------------------------------------------

CPanelMDI::CPanelMDI() {
  setObjectName("CPanelMDI");
  setWindowTitle("KL82 Control Panel Screen");
  setAttribute(Qt::WA_DeleteOnClose);
  mdi_ = new QMdiArea;
  mdi_->setObjectName("MDIArea");
  // The frame keeps its size however its inner windows are placed: they are
  // placed inside it (arrangeChildren), and the frame never grows past the
  // screen to hold them.
  mdi_->setMinimumSize(320, 240);
  setCentralWidget(mdi_);
  QMenu* file = menuBar()->addMenu("File");
  nameControl(file->addAction("Exit", this, [this] { exitToTestMenu(); }), "mnu_Exit");
  QMenu* view = menuBar()->addMenu("View");
  nameControl(view->addAction("Show Data", this, [this] { showData(); }), "mnu_OpenData");
  nameControl(view->addAction("Show Graphics", this, [this] { showGraphics(); }), "mnu_showgraph");
  nameControl(view->addAction("Show Control Panel", this, [this] { showControlPanel(); }), "mnu_showcp");
  view->addSeparator();
  // The window list.
  connect(view, &QMenu::aboutToShow, this, [this, view] {
    const auto actions = view->actions();
    for (QAction* a : actions)
      if (a->property("windowEntry").toBool()) view->removeAction(a);
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
      QAction* a = view->addAction(sub->windowTitle(), this, [this, sub] { mdi_->setActiveSubWindow(sub); });
      a->setProperty("windowEntry", true);
    }
  });
  // The frame takes the screen, as a maximised frame does, so that its
  // three windows stand in it whole.
  const QRect area = layoutScreenArea(this);
  resize(area.width(), area.height());
}

CPanelMDI::~CPanelMDI() {
  // The children go while the panel they show still exists.
  delete mdi_;
  panel_.canvas = nullptr;
}

// The graph and the data window on the left, one over the other, the
// front panel beside them, each as tall as the frame and inside it.
void CPanelMDI::arrangeChildren() {
  // A hair inside the frame's edges, where the area needs no scroll bars.
  const QSize room = mdi_->viewport()->size() - QSize(4, 4);
  if (room.isEmpty()) return;
  const int frontWidth = frontSub_ ? std::min(frontSub_->width(), room.width() / 2) : 0;
  const int leftWidth = std::max(0, room.width() - frontWidth);
  // Under the left windows a row stays free for the one of them that is
  // minimised (F10 minimises the graph to show the data): its title bar
  // stands there in view, where a person gets it back.
  const QMdiSubWindow* any = graphSub_ ? graphSub_ : dataSub_;
  const int minimisedRow =
      any ? any->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, any) + 2 * any->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, any) + 2
          : 0;
  for (QMdiSubWindow* sub : {graphSub_, dataSub_})
    if (sub) sub->setGeometry(0, 0, leftWidth, std::max(0, room.height() - minimisedRow));
  if (frontSub_) frontSub_->setGeometry(leftWidth, 0, frontWidth, std::min(room.height(), std::max(frontSub_->height(), room.height())));
}

QMdiSubWindow* CPanelMDI::addChild(QWidget* child, int leftTwips, int widthTwips, int heightTwips) {
  QMdiSubWindow* sub = mdi_->addSubWindow(child);
  sub->setObjectName(child->objectName() + "Window");
  sub->setAccessibleDescription(child->accessibleDescription());
  // The inner window's frame is no stop of the keyboard: its controls are.
  sub->setFocusPolicy(Qt::NoFocus);
  sub->setWindowTitle(child->windowTitle());
  // Each inner window with the picture of what it shows, not the toolkit's
  // own emblem.
  sub->setWindowIcon(child->windowIcon());
  sub->setGeometry(twips(leftTwips), 0, twips(widthTwips), twips(heightTwips));
  // Qt's controls are larger than the panel's were: a child never opens
  // smaller than its controls need, or they would lie over one another.
  sub->resize(sub->size().expandedTo(sub->minimumSizeHint()));
  sub->show();
  return sub;
}

void CPanelMDI::openChildren() {
  front_ = new CPanelfrm(*this, panel_);
  frontSub_ = addChild(front_, 7050, 4950, 7245);
  data_ = new CPDataFrm(panel_);
  dataSub_ = addChild(data_, 0, 7050, 6555);
  graph_ = new CPanelFrm2(panel_);
  graphSub_ = addChild(graph_, 0, 7050, 7245);
  arrangeChildren();
  front_->setUp();
  showState();
  mdi_->setActiveSubWindow(frontSub_);
  front_->takeKeyboard();
}

void CPanelMDI::showState() {
  if (front_) front_->showState();
  if (graph_) graph_->showState();
}

void CPanelMDI::showData() {
  if (graphSub_) graphSub_->showMinimized();
  if (dataSub_) {
    dataSub_->showNormal();
    mdi_->setActiveSubWindow(dataSub_);
  }
}

void CPanelMDI::showGraphics() {
  if (dataSub_) dataSub_->showMinimized();
  if (graphSub_) {
    graphSub_->showNormal();
    mdi_->setActiveSubWindow(graphSub_);
  }
}

void CPanelMDI::showControlPanel() {
  if (front_ && frontSub_) {
    frontSub_->showNormal();
    mdi_->setActiveSubWindow(frontSub_);
    return;
  }
  // After an exit of the front panel it loads again with its whole set-up.
  front_ = new CPanelfrm(*this, panel_);
  frontSub_ = addChild(front_, 7050, 4950, 7245);
  arrangeChildren();
  front_->setUp();
  showState();
  mdi_->setActiveSubWindow(frontSub_);
  front_->takeKeyboard();
}

void CPanelMDI::frontPanelClosed(CPanelfrm* panel) {
  if (front_ != panel) return;
  front_ = nullptr;
  frontSub_ = nullptr;
}

void CPanelMDI::exitToTestMenu() {
  if (front_) front_->stopTimers();
  controlpanel::sendRemoteOff();
  hide();
  close();
  windows().show("frmujotest");
}

void CPanelMDI::closeEvent(QCloseEvent* event) {
  // Both timers stop first, so nothing but remote-off follows the close.
  if (front_) front_->stopTimers();
  panel_.loopActive = false;
  panel_.cpMeasuring = false;
  controlpanel::sendRemoteOff();
  panel_.canvas = nullptr;
  QMainWindow::closeEvent(event);
}

CPanelMDI* openControlPanelWindow() {
  // A fresh frame each time: the panel's curves start empty.
  windows().unload("CPanelMDI");
  auto* frame = windows().load<CPanelMDI>("CPanelMDI");
  controlpanel::openPanelForTestMenuAid(frame->panel());
  frame->panel().testState = controlpanel::kControlPanelTestKind;
  frame->show();
  frame->openChildren();
  frame->raise();
  frame->activateWindow();
  return frame;
}

}  // namespace orvalis::ui
