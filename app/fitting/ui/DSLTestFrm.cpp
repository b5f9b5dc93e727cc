#include "DSLTestFrm.h"

#include <utility>
#include "shell/ui/WindowNames.h"

#include "DSLOptionsForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <tuple>
#include <cmath>
#include <functional>

#include "fitting/CurveColours.h"
#include "fitting/CurveSelection.h"
#include "shell/colours/CurveBoxes.h"
#include "fitting/FittingCommands.h"
#include "fitting/FittingTypedValues.h"
#include "fitting/PerEarGrids.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridEditing.h"
#include "fitting/TestHeader.h"
#include "fitting/TestSession.h"
#include "fitting/FittingGraphGeometry.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/GraphAxisLabels.h"
#include "shell/helpers/NotInstalled.h"
#include "fitting/GridTransfer.h"
#include "fitting/FittingGraphs.h"
#include "fitting/DslSpinners.h"
#include "fitting/NalCurveTable.h"
#include "fitting/NalTabControls.h"
#include "fitting/NalTargets.h"
#include "shell/ShellState.h"
#include "shell/GeneralFormats.h"
#include "shell/TextConversion.h"
#include "shell/ui/AccessibleItemViews.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/RefusedKeys.h"
#include "shell/ui/ItemViewKeys.h"
#include "shell/ui/WhoseWindow.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/GridTableBinding.h"
#include "shell/ui/MenuEntries.h"

namespace orvalis::ui {

namespace {

constexpr double kTwipsPerPixel = 15.0;

// The graphs' top edge: their axis titles ("HL (dB)", "SPL (dB)") stand above
// it, clear of the top level caption centred on it.
constexpr int kGraphTop = 32;
// Room round a graph's frame inside its picture: half a symbol, so that a
// level on the frame has its symbol centred on the frame line.
constexpr int kGraphInset = 9;

int px(int twips) { return static_cast<int>(twips / kTwipsPerPixel); }

QString q(const std::string& text) { return QString::fromStdString(text); }

void run(const char* word) { DSL_RunCommand(word); }

// A text colour of the program's form (red + 256 green + 65536 blue).
QString colourStyle(std::int32_t value) {
  const auto colour = static_cast<std::uint32_t>(value);
  return QString("color: rgb(%1, %2, %3);").arg(colour & 0xFF).arg((colour >> 8) & 0xFF).arg((colour >> 16) & 0xFF);
}

std::shared_ptr<GraphCanvas> borrow(GraphCanvas& canvas) {
  return std::shared_ptr<GraphCanvas>(&canvas, [](GraphCanvas*) {});
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int x, int y, int w = 130, int h = 26) {
  auto* b = nameControl(new QPushButton(caption, parent), name);
  b->setGeometry(x, y, w, h);
  return b;
}

// The measurement windows open from the Tools menu and from the buttons
// beside "Get RECD" and "Get REDD" on the Audiometry page alike.
void openRecdWindow() {
  if (fittingWindowHooks().openRecd) fittingWindowHooks().openRecd();
  else showNotInstalled("The RECD measurement window");
}

void openReddWindow() {
  if (fittingWindowHooks().openRedd) fittingWindowHooks().openRedd();
  else showNotInstalled("The REDD measurement window");
}

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w = 200) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 18);
  return l;
}

// Runs `relayout` whenever the watched page changes size.
class OnResize : public QObject {
 public:
  OnResize(QWidget* page, std::function<void()> relayout) : QObject(page), relayout_(std::move(relayout)) {
    page->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) relayout_();
    return false;
  }

 private:
  std::function<void()> relayout_;
};

// Gives a grid as much of `room` as its cells need: every column when they
// fit across, every row when they fit down, and otherwise as many whole rows
// as the room holds, so that no row shows half and no empty band is left
// inside the grid's frame.
QRect fitGrid(QTableWidget* table, const QRect& room) {
  const int frame = 2 * table->frameWidth();
  const int bar = table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
  int across = frame;
  for (int c = 0; c < table->columnCount(); ++c)
    if (!table->isColumnHidden(c)) across += table->columnWidth(c);
  int down = frame;
  for (int r = 0; r < table->rowCount(); ++r)
    if (!table->isRowHidden(r)) down += table->rowHeight(r);
  const bool columnsFit = across <= room.width() && (down <= room.height() || across + bar <= room.width());
  const int below = columnsFit ? 0 : bar;
  const bool rowsFit = down + below <= room.height();
  const int width = std::min(room.width(), across + (rowsFit ? 0 : bar));
  int height = down;
  if (!rowsFit) {
    height = frame;
    for (int r = 0; r < table->rowCount(); ++r) {
      if (table->isRowHidden(r)) continue;
      if (height + table->rowHeight(r) + below > room.height()) break;
      height += table->rowHeight(r);
    }
  }
  table->setGeometry(room.left(), room.top(), std::max(width, 40), std::max(height + below, 40));
  return table->geometry();
}

}  // namespace

DSLTestFrm::DSLTestFrm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(ui::kFittingWindow);
  resize(1000, 700);
  buildMenus();
  buildToolBar();

  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* row = new QHBoxLayout(central);
  screens_ = nameControl(new QListWidget(central), "ListView1");
  screens_->setFixedWidth(110);
  screens_->setToolTip("Screens");
  for (int item = 1; item <= 4; ++item) screens_->addItem(q(screenText(item)));
  // A screen chosen in the list is shown once: a click that moves the
  // list's row has shown it as the row moved (below); a click on the row
  // already chosen shows it itself (the Info page shows no row of its own).
  screens_->viewport()->installEventFilter(this);
  connect(screens_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int pressedOn = std::exchange(screenRowAtPress_, -1);
    if (pressedOn >= 0 && pressedOn != screens_->row(item)) return;
    screenClicked(screens_->row(item) + 1);
  });
  // A screen chosen with the arrow keys is shown as a clicked one is, and
  // Return on it does what a click does; the list's own selection set by
  // the window showing its model chooses nothing.
  connect(screens_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && !handlersOff()) screenClicked(row + 1);
  });
  onReturn(screens_, [this] {
    if (screens_->currentRow() >= 0) screenClicked(screens_->currentRow() + 1);
  });
  row->addWidget(screens_);
  tabs_ = nameControl(new QStackedWidget(central), "SSTab1");
  for (int page = 0; page < 8; ++page) tabs_->addWidget(buildPage(page));
  // The page shown is the model's page, however it came to the front: the
  // window shown again stays on it.
  connect(tabs_, &QStackedWidget::currentChanged, this, [this](int page) {
    if (!showing_ && page >= 0) fittingWindowModel().SSTab1 = page;
  });
  tabs_->setContextMenuPolicy(Qt::CustomContextMenu);
  tabPopup_ = new QMenu("Refresh Outputs", this);
  tabPopup_->setObjectName("mnuRefresh");
  addMenuCommand(tabPopup_, "Refresh", "mnuRefreshRClick", "", this, [] { run("refresh"); });
  connect(tabs_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { tabPopup_->popup(tabs_->mapToGlobal(at)); });
  row->addWidget(tabs_, 1);

  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar1");
  for (int panel = 1; panel <= 4; ++panel) {
    auto* l = nameControl(new QLabel(bar), "StatusBar1Panel", panel);
    // Each panel framed, so that one text never runs into the next.
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(l, panel == 2 ? 2 : 1);
    statusPanels_.push_back(l);
  }

  // The graph routines draw on the window's own graphs from now on.
  FittingWindowModel& w = fittingWindowModel();
  w.Grp_Assess.canvas = borrow(assessGraph_->canvas());
  w.Grp_MLevel.canvas = borrow(levelGraph_->canvas());
  w.Grp_NAL.canvas = borrow(nalGraph_->canvas());

  FittingWindowHooks& hooks = fittingWindowHooks();
  hooks.showModel = [this] { showModel(); };
  hooks.closeWindow = [this] {
    leaving_ = true;
    close();
  };
  hooks.prepareaudiosymbols = [this] { prepareaudiosymbols(); };

  registerCurveBoxOwner(ui::kFittingWindow, &fittingCurveBoxOwner());
  DSLTestFrm_Load();
  showModel();
}

DSLTestFrm::~DSLTestFrm() {
  FittingWindowModel& w = fittingWindowModel();
  w.Grp_Assess.canvas.reset();
  w.Grp_MLevel.canvas.reset();
  w.Grp_NAL.canvas.reset();
  FittingWindowHooks& hooks = fittingWindowHooks();
  hooks.showModel = nullptr;
  hooks.closeWindow = nullptr;
  hooks.prepareaudiosymbols = nullptr;
  unregisterCurveBoxOwner(ui::kFittingWindow, &fittingCurveBoxOwner());
}

bool DSLTestFrm::handlersOff() const { return showing_ || screenLoading(); }

void DSLTestFrm::buildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mnuFile");
  addMenuCommand(file, "New", "mnuNew", "Ctrl+N", this, [] { run("New"); });
  addMenuCommand(file, "New (Empty)", "mnuNewEmpty", "", this, [] { run("newempty"); });
  file->addSeparator();
  addMenuCommand(file, "Open", "mnuOpen", "Ctrl+O", this, [] { run("Open"); });
  addMenuCommand(file, "Save", "mnuSave", "Ctrl+S", this, [] { run("Save"); });
  mnuSaveAsNew_ = addMenuCommand(file, "Save As New Test", "mnuSaveAsNew", "F7", this, [] { run("SaveAsNew"); });
  file->addSeparator();
  addMenuCommand(file, "Change Client", "mnuChangeClient", "", this, [] { DSLSearchClient(); });
  addMenuCommand(file, "Create New Client", "mnuCreateNewClient", "", this, [] { DSLCreateNewClient(); });
  file->addSeparator();
  addMenuCommand(file, "Print", "mnuPrint", "Ctrl+P", this, [] { run("Print"); });
  file->addSeparator();
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [] { run("Exit"); });

  QMenu* edit = menuBar()->addMenu("Edit");
  edit->setObjectName("mnuEdit");
  addMenuCommand(edit, "Copy All", "mnuCopyClipboard", "Ctrl+C", this, [] { copyToClipboard(); });
  addMenuCommand(edit, "Copy Selection", "mnuCopySelectionClipboard", "", this, [] { copySelToClipboard(); });
  editMenu_ = edit;
  addMenuEntry(edit, "Paste", "mnuPasteClipboard", QKeySequence("Ctrl+V"))->setVisible(false);

  QMenu* view = menuBar()->addMenu("&View");
  view->setObjectName("mnuView");
  addMenuCommand(view, "Settings", "mnuOptions", "", this, [this] {
    openDSLOptionsForm(this);
    showModel();
  });
  QMenu* screensMenu = view->addMenu("Screens");
  screensMenu->setObjectName("mnuDSLScreen");
  addMenuEntry(screensMenu, "Client and Hearing Aid Information", controlArrayName("mnuDSLScreens", 0))
      ->setVisible(false);
  for (int item = 1; item <= 4; ++item)
    addMenuCommand(screensMenu, q(screenText(item)), controlArrayName("mnuDSLScreens", item), "", this,
                   [this, item] {
                     // Moving the list's row shows the screen.
                     if (screens_->currentRow() != item - 1 && !handlersOff()) screens_->setCurrentRow(item - 1);
                     else screenClicked(item);
                   });
  QMenu* colours = view->addMenu("Color Palette");
  colours->setObjectName("mnuColor");
  addMenuCommand(colours, "Audiometry", controlArrayName("mnuColors", 0), "", this, [] { run("CrvAssessColor"); });
  addMenuCommand(colours, "DSL", controlArrayName("mnuColors", 1), "", this, [] { run("CrvMLevelColor"); });
  addMenuCommand(colours, "NAL", controlArrayName("mnuColors", 2), "", this, [] { run("CrvNALColor"); });

  QMenu* tools = menuBar()->addMenu("T&ools");
  tools->setObjectName("mnuTools");
  QMenu* ear = tools->addMenu("Ear");
  ear->setObjectName("mnuSetEar");
  mnuLeftEar_ = addMenuCommand(ear, "LEFT", "mnuLeftEar", "", this, [] { run("left"); });
  mnuRightEar_ = addMenuCommand(ear, "RIGHT", "mnuRightEar", "", this, [] { run("right"); });
  mnuLeftEar_->setCheckable(true);
  mnuRightEar_->setCheckable(true);
  addMenuCommand(tools, "Copy Ear", "mnuCopy", "", this, [] { run("CopyEar"); });
  tools->addSeparator();
  addMenuCommand(tools, "Get RECD Measurement", "mnuGetRECD", "", this, openRecdWindow);
  addMenuCommand(tools, "Get REDD Measurement", "mnuGetREDD", "", this, openReddWindow);
  tools->addSeparator();
  addMenuCommand(tools, "Refresh", "mnuRefreshData", "Ctrl+R", this, [] { run("refresh"); });
  mnuDeleteCurves_ = tools->addMenu("Delete");
  mnuDeleteCurves_->setObjectName("mnuDeleteCurves");
  addMenuCommand(mnuDeleteCurves_, "Selected Curve", "mnuDelCurve", "F4", this, [] { run("delcurve"); });
  mnuDeleteAll_ = addMenuCommand(mnuDeleteCurves_, "All Curves", "mnuDeleteAll", "", this, [] { run("delCurves"); });
  addMenuCommand(tools, "Clear Current Graph", "mnuClear", "", this, [] { run("cleargraph"); });
  tools->addSeparator();
  addMenuCommand(tools, "Check Analyzer Connection", "mnuCheckAnalyzer", "", this,
                 [] { run("checkanalyzercommunication"); });
  addMenuCommand(tools, "Check Audiometer Connection", "mnuCheckAudiometer", "", this,
                 [] { run("checkaudiometercommunication"); });
  addMenuCommand(tools, "Yarvix Communication Setup", "mnuComSetup", "Ctrl+L", this, [] {
    if (fittingWindowHooks().openCommunicationSetup) fittingWindowHooks().openCommunicationSetup();
    else showNotInstalled("The communication set-up window");
  });

  QMenu* help = menuBar()->addMenu("Help");
  help->setObjectName("mnuHelpMenu");
  addMenuCommand(help, "Help", "mnuHelp", "F1", this, [] { openDSLHelp(); });
  help->addSeparator();
  addMenuCommand(help, "About DSL", "mnuAbout", "Ctrl+A", this, [] {
    if (fittingWindowHooks().showAbout) fittingWindowHooks().showAbout();
  });
}

void DSLTestFrm::buildToolBar() {
  QToolBar* bar = addToolBar("Toolbar1");
  bar->setObjectName("Toolbar1");
  auto tool = [&](const char* key, const char* tip, std::vector<std::pair<const char*, const char*>> entries,
                  const char* word) {
    auto* b = nameControl(new QToolButton(bar), key);
    b->setText(key);
    b->setToolTip(tip);
    if (word) connect(b, &QToolButton::clicked, this, [word] { run(word); });
    if (!entries.empty()) {
      auto* menu = new QMenu(b);
      for (auto [text, entryKey] : entries) {
        QAction* a = menu->addAction(text);
        a->setObjectName(entryKey);
        const std::string k = entryKey;
        connect(a, &QAction::triggered, this, [k] { DSL_RunCommand(k); });
      }
      b->setMenu(menu);
      // The drop-down buttons open their entries.
      b->setPopupMode(QToolButton::InstantPopup);
    }
    bar->addWidget(b);
    return b;
  };
  tool("SetColors", "Set and change curve colors",
       {{"Set Audiometric Curves Colors", "CrvAssessColor"},
        {"Set Mid Level Ver. Curves Colors", "CrvMLevelColor"},
        {"Set High-Low Level Ver. Curves Colors", "CrvHLLevelColor"},
        {"H.A. Specifications Curve Colors", "CrvSpecsColor"}},
       nullptr);
  tool("SetEar", "", {{"Right Ear", "Right"}, {"Left Ear", "Left"}}, nullptr);
  tool("New", "New Test", {}, "new");
  tool("Open", "Open Test", {}, "open");
  tool("Save", "Save Test", {}, "save");
  tool("print", "Print", {}, "print");
  tool("search", "Search For Client", {}, "search");
  tool("Refresh", "Refresh", {}, "refresh");
  tool("copyear", "Copy current ear data to the other one ", {}, "copyear");
  delCurveButton_ = tool("delCurve", "Delete Current Curve",
                         {{"Delete Selected Curve", "delCurve"}, {"Delete All Curves", "delCurves"},
                          {"Clear Current Graph", "clearGraph"}},
                         nullptr);
  delCurveButton_->setPopupMode(QToolButton::MenuButtonPopup);
  connect(delCurveButton_, &QToolButton::clicked, this, [] { run("delcurve"); });
  delCurvesEntry_ = delCurveButton_->menu()->actions().at(1);
  tool("CheckCommunication", "Check connection", {}, "checkcommunication");
  tool("Help", "Open DSL help file", {}, "help");
  bar->addSeparator();
  auto cmd = [&](const char* name, const char* caption, const char* tip, std::function<void()> action) {
    auto* b = nameControl(new QPushButton(caption, bar), name);
    b->setToolTip(tip);
    connect(b, &QPushButton::clicked, this, std::move(action));
    bar->addWidget(b);
    return b;
  };
  cmd("SSCommand13", "Copy Ear", "Copy current ear data to other ear", [] { run("copyear"); });
  cmd("SSCommand12", "Refresh", "Refresh Graphics", [] { run("refresh"); })->setAccessibleName("Refresh Graphics");
  cmd("SSCommand11", "Check", "Check communication with Yarvix instruments",
      [] { run("checkanalyzercommunication"); });
  earButton_ = cmd("EarCmd", "LEFT EAR", "Change Selected Ear",
                   [] { run(fittingState().session.DSLCurrentEar == 1 ? "left" : "right"); });
  // It chooses the ear, as the bar's ear button does: the same picture.
  earButton_->setProperty("commandKey", "setear");
  cmd("SSCommand4", "Settings", "Change DSL Configuration", [this] {
    openDSLOptionsForm(this);
    showModel();
  });
  cmd("SSCommand2", "", "Go back to previous menu", [] { DSLExitTest(); });
}

void DSLTestFrm::scroll(QScrollBar* bar, ScrollControl& value, void (*handler)()) {
  bar->setGeometry(566, 4, 16, 300);
  bar->setRange(value.Min, value.Max);
  bar->setSingleStep(10);
  bar->setPageStep(20);
  connect(bar, &QScrollBar::valueChanged, this, [this, bar, &value, handler](int v) {
    if (handlersOff()) return;
    value.Value = v;
    handler();
    // The graph's level numbers move with the bar at once.
    showModel();
  });
}

QWidget* DSLTestFrm::graphLabels(QWidget* page, CurveGraphWidget* graph, const FittingGraph& scale, const char* yName,
                            const LabelControl* y, int yCount, double (*levelY)(int), const char* xName,
                            const LabelControl* x) {
  // Where a point of the graph's user scale lies on it: as last drawn, or,
  // before its first drawing, on the scale it is always drawn with.
  auto pixel = [graph, &scale](double ux, double uy) {
    if (const auto at = graph->pixelOf(ux, uy)) return *at;
    const QRectF frame = graph->frameRect();
    return QPointF(frame.left() + scalePosition(ux, 0, scale.ScaleWidth, frame.width()),
                   frame.top() + scalePosition(uy, 0, scale.ScaleHeight, frame.height()));
  };
  // (the frame, on the page)
  const QRect g = graph->frameRect().translated(graph->pos()).toAlignedRect();
  // The strips reach past the graph's edges so the edge captions fit whole;
  // the frequency captions start below the lowest level caption, so that
  // the corner's two captions ("140" and "0.125") stand apart.
  const int line = page->fontMetrics().height();
  auto* levelStrip = new QWidget(page);
  levelStrip->setGeometry(g.left() - 40, g.top() - line / 2 - 2, 38, g.height() + line + 4);
  auto* frequencyStrip = new QWidget(page);
  frequencyStrip->setGeometry(g.left() - 24, g.bottom() + line / 2 + 3, g.width() + 48, line + 2);
  for (QWidget* strip : {levelStrip, frequencyStrip}) strip->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto* levels =
      new GraphAxisLabels(graph, levelStrip, Qt::Vertical, [pixel, levelY, yCount](int i) -> std::optional<double> {
        if (i < 0 || i >= yCount) return std::nullopt;
        return pixel(0, levelY(i + 1)).y();
      });
  // A level caption reads its number off the picture as last drawn (the
  // levels its edges stand for), so that it names the line the curves are
  // drawn on even while a measurement redraws the graph between two showings
  // of the window; before the first drawing it shows the model's caption.
  std::vector<std::function<void()>> levelTexts;
  for (int i = 1; i <= yCount; ++i) {
    auto* l = nameControl(new QLabel, yName, i);
    levels->add(l);
    levelTexts.push_back([l, y, i, graph, levelY, height = scale.ScaleHeight] {
      const auto axis = graph->drawnLevelAxis();
      if (!axis || height == 0) {
        l->setText(q(y[i].Caption));
        return;
      }
      const double value = axis->first + (axis->second - axis->first) * levelY(i) / height;
      l->setText(QString::number(static_cast<long>(std::lround(value))));
    });
    nalRefreshers_.push_back(levelTexts.back());
  }
  graph->onLevelAxisDrawn([levelTexts, levels] {
    for (const auto& text : levelTexts) text();
    levels->place();
  });
  auto* frequencies =
      new GraphAxisLabels(graph, frequencyStrip, Qt::Horizontal, [pixel, &scale](int i) -> std::optional<double> {
        if (i < 0 || i >= 7) return std::nullopt;
        return pixel(frequencyCaptionX(scale.ScaleWidth, i + 1), 0).x();
      });
  for (int i = 1; i <= 7; ++i) {
    auto* l = nameControl(new QLabel, xName, i);
    frequencies->add(l);
    nalRefreshers_.push_back([l, x, i] { l->setText(q(x[i].Caption)); });
  }
  graphCaptions_.push_back(levels);
  graphCaptions_.push_back(frequencies);
  return frequencyStrip;
}

QTableWidget* DSLTestFrm::addGrid(QWidget* page, const char* name, GridModel* model, int x, int y, int w, int h) {
  auto* table = nameControl(new QTableWidget(page), name);
  table->setGeometry(x, y, w, h);
  // A value typed outside its cell's field stays marked until corrected.
  GridTableBinding* binding = bindGrid(table, model);
  binding->setCellFields([model](int row, int col) { return fittingCellField(*model, row, col); });
  // Ctrl+A chooses the cell's value: the value typed there ends, and the
  // next key replaces it.
  FittingWindowModel& fw = fittingWindowModel();
  LastKeyCell* last = model == &fw.Gr_DSLAssessment       ? &lastKeyCellAssessment()
                      : model == &fw.Gr_DSLMidVerification ? &lastKeyCellMid()
                      : model == &fw.Gr_DSLH_LVerification ? &lastKeyCellHL()
                                                           : nullptr;
  if (last) connect(binding, &GridTableBinding::wholeValueChosen, this, [last] { gridValueEnds(*last); });
  table->installEventFilter(this);
  table->viewport()->installEventFilter(this);
  // A cell pressed, or reached by the keys, chooses the curve of its column
  // (a measured or target curve drawn marked on the graph).
  const auto chooseCurve = [this, table] {
    if (table == assessment_) Gr_DSLAssessment_MouseDown();
    else if (table == midVerification_) Gr_DSLMidVerification_MouseDown();
    else if (table == highLowVerification_) Gr_DSLH_LVerification_MouseDown();
  };
  connect(table, &QTableWidget::cellPressed, this, [this, chooseCurve] {
    chooseCurve();
    showModel();
  });
  // The keys moving from column to column show the window again only when
  // they chose another curve: the window is otherwise as it was.
  chooseRecordsByKeys(
      table,
      [this, chooseCurve](const QModelIndex&) {
        const FittingWindowModel& w = fittingWindowModel();
        const auto chosen = [&w] {
          return std::tuple(w.selectedDSLCurve.assessment, w.selectedDSLCurve.verification, w.selectedHLCurve,
                            w.Gr_DSLMidVerificationTag, w.Gr_DSLH_LVerificationTag);
        };
        const auto before = chosen();
        chooseCurve();
        if (chosen() != before) showModel();
      },
      {});
  return table;
}

QWidget* DSLTestFrm::buildPage(int page) {
  auto* p = new QWidget;
  p->setObjectName(controlArrayName("SSTab1Page", page));
  FittingWindowModel& w = fittingWindowModel();
  auto register_ = [this](QTableWidget* t, const GridModel* m, const GridLook* l) { grids_[t] = {m, l}; };
  switch (page) {
    case 0: {
      label(p, "High Level Verification Data", 4, 2);
      highLowVerification_ = addGrid(p, "Gr_DSLH_LVerification", &w.Gr_DSLH_LVerification, 4, 20, 780, 200);
      register_(highLowVerification_, &w.Gr_DSLH_LVerification, &w.Gr_DSLH_LVerificationLook);
      QLabel* midCaption = label(p, "Mid Level Verification Data", 4, 226);
      midVerification_ = addGrid(p, "Gr_DSLMidVerification", &w.Gr_DSLMidVerification, 4, 244, 780, 200);
      register_(midVerification_, &w.Gr_DSLMidVerification, &w.Gr_DSLMidVerificationLook);
      QPushButton* back = button(p, "SSCommand10", "Back To DSL Curves", 4, 450);
      connect(back, &QPushButton::clicked, this, [this] { screenClicked(2); });
      // The two grids share the page's height, so that a row typed across
      // shows with the rows around it; the button stands under them.
      pageFitters_.push_back([p, high = highLowVerification_, mid = midVerification_, midCaption, back] {
        const int room = std::max(120, (p->height() - 20 - 24 - back->height() - 12) / 2);
        const QRect top = fitGrid(high, QRect(4, 20, p->width() - 8, room));
        midCaption->move(4, top.bottom() + 6);
        const QRect bottom = fitGrid(mid, QRect(4, midCaption->geometry().bottom() + 2, p->width() - 8, room));
        back->move(4, bottom.bottom() + 6);
      });
      new OnResize(p, pageFitters_.back());
      break;
    }
    case 1: {
      label(p, "DSL 2cc Coupler Derivations", 4, 2);
      register_(addGrid(p, "Gr_DSLHASpecifications", &w.Gr_DSLHASpecifications, 4, 20, 680, 200),
                &w.Gr_DSLHASpecifications, &w.Gr_DSLHASpecificationsLook);
      nameControl(label(p, "Input (dB)", 710, 20, 110), "Label19", 1);
      nameControl(new QLineEdit(p), "tTxtInput_HA")->setGeometry(820, 20, 50, 22);
      nameControl(label(p, "Reserve Gain (dB)", 710, 50, 110), "Label19", 0);
      nameControl(new QLineEdit(p), "tTxtReserveGain")->setGeometry(820, 50, 50, 22);
      buildSpinners(p);
      auto* header = nameControl(new QGroupBox("Test", p), "SSFrame1");
      header->setGeometry(4, 230, 600, 180);
      label(header, "Operator", 8, 24, 90);
      operator_ = nameControl(new QComboBox(header), "HOpr");
      operator_->setEditable(true);
      operator_->setGeometry(100, 22, 240, 22);
      label(header, "Analyzer", 8, 52, 90);
      analyzer_ = nameControl(new QComboBox(header), "HAnalyzer");
      analyzer_->setGeometry(100, 50, 240, 22);
      label(header, "Audiometer", 8, 80, 90);
      audiometer_ = nameControl(new QComboBox(header), "HAudiometer");
      audiometer_->setGeometry(100, 78, 240, 22);
      label(header, "Test Creation Date", 350, 24, 120);
      testDate_ = nameControl(new DatePicker(header), "tstDate");
      testDate_->setGeometry(470, 22, 126, 22);
      testDate_->setToolTip("Check box to enter date. Uncheck box to clear date.");
      label(header, "Last Save Date", 350, 52, 120);
      lastSaveDate_ = nameControl(new DatePicker(header), "tstLSDate");
      lastSaveDate_->setGeometry(470, 50, 126, 22);
      // Every save stamps it: a date typed there would never be the one stored.
      lastSaveDate_->setReadOnly(true);
      lastSaveDate_->setToolTip("The date the test was last saved.");
      for (DatePicker* picker : {testDate_, lastSaveDate_})
        connect(picker, &DatePicker::valueEdited, this, [this, picker](const QString& value) {
          if (handlersOff()) return;
          FittingWindowModel& model = fittingWindowModel();
          TextControl& date = picker == testDate_ ? model.tstDate : model.tstLSDate;
          date.Text = value.toStdString();
          // The date the person gave the test is the one its first save stores.
          date.Typed = true;
          fittingState().session.DSLTestChanged = true;
        });
      label(header, "Comment", 8, 110, 90);
      comment_ = nameControl(new QLineEdit(header), "TestComment");
      comment_->setGeometry(100, 108, 480, 60);
      auto pickInto = [this](QComboBox* box, ListControl& list, void (*handler)()) {
        connect(box, qOverload<int>(&QComboBox::activated), this, [this, &list, handler](int index) {
          if (handlersOff()) return;
          list.ListIndex = index;
          list.Text = index >= 0 && index < list.ListCount() ? list.items[static_cast<std::size_t>(index)] : "";
          handler();
        });
      };
      pickInto(operator_, w.HOpr, &HOpr_Click);
      pickInto(analyzer_, w.HAnalyzer, &HAnalyzer_Click);
      pickInto(audiometer_, w.HAudiometer, &HAudiometer_Click);
      connect(operator_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!handlersOff()) fittingWindowModel().HOpr.Text = text.toStdString();
      });
      // A typed operator is a change of the test: the save stores it.
      connect(operator_->lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (!handlersOff()) fittingState().session.DSLTestChanged = true;
      });
      connect(comment_, &QLineEdit::textEdited, this, [](const QString& text) {
        FittingSession& s = fittingState().session;
        fittingWindowModel().TestComment.Text = text.toStdString();
        (s.DSLCurrentEar == 1 ? s.DSLCommentRight : s.DSLCommentLeft) = text.toStdString();
        s.DSLTestChanged = true;
      });
      auto* instruments = new QStatusBar(p);
      instruments->setObjectName("StatusBar2");
      // A bar inside the page, not the window's edge: nothing to drag.
      instruments->setSizeGripEnabled(false);
      instruments->setGeometry(4, 440, 700, 22);
      for (int panel = 1; panel <= 2; ++panel) {
        auto* l = nameControl(new QLabel(instruments), "StatusBar2Panel", panel);
        instruments->addWidget(l, 1);
        instrumentPanels_.push_back(l);
      }
      // The derivations grid shows all its frequencies whole; the test
      // header and the instruments' bar stand under it.
      auto* derivations = findControl<QTableWidget>(p, "Gr_DSLHASpecifications");
      pageFitters_.push_back([p, derivations, header, instruments] {
        const QRect grid = fitGrid(derivations, QRect(4, 20, 700, std::max(120, p->height() - 20 - 190 - 30)));
        header->move(4, grid.bottom() + 10);
        instruments->move(4, header->geometry().bottom() + 6);
      });
      new OnResize(p, pageFitters_.back());
      break;
    }
    case 2:
      buildNalPanel(p);
      register_(addGrid(p, "Gr_LTass", &w.Gr_LTass, 4, 260, 300, 200), &w.Gr_LTass, &w.Gr_LTassLook);
      findControl<QTableWidget>(p, "Gr_LTass")->setToolTip("LTass Data");
      connect(button(p, "SSCommand9", "Back To NAL Curves", 320, 260), &QPushButton::clicked, this,
              [this] { screenClicked(3); });
      break;
    case 3: {
      assessGraph_ = nameControl(new CurveGraphWidget(p), "Grp_Assess");
      assessGraph_->setGeometry(40, kGraphTop, 524, 212);
      assessGraph_->setFrameInset(kGraphInset);
      QWidget* captions = graphLabels(p, assessGraph_, w.Grp_Assess, "LblY_Assess", w.LblY_Assess.data(), 8,
                                      &assessmentCaptionY, "LblX_Assess", w.LblX_Assess.data());
      nameControl(new QLabel("HL (dB)", p), "AssessGraphLabel")->setGeometry(4, 2, 90, 16);
      assessGraph_->installEventFilter(this);
      auto* curves = new QGroupBox("Audiometric Curves", p);
      curves->setGeometry(580, 4, 220, 150);
      for (int i = 0; i < 5; ++i) {
        auto* box = nameControl(new QCheckBox(curves), "CrvLbl3", i);
        box->setGeometry(24, 20 + 24 * i, 190, 20);
        box->installEventFilter(this);
        connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
          if (handlersOff()) return;
          fittingWindowModel().CrvLbl3[static_cast<std::size_t>(i)].Value = on;
          CrvLbl3_Click(i, on);
          showModel();
        });
        crvLbl3_.push_back(box);
        auto* mark = nameControl(new QLabel(QStringLiteral("\u25B6"), curves), "CrShp3", i);
        mark->setGeometry(6, 20 + 24 * i, 16, 20);
        crShp3_.push_back(mark);
      }
      auto* upper = new QGroupBox("Upper Limit", p);
      upper->setGeometry(580, 160, 220, 50);
      for (int i = 0; i < 2; ++i) {
        auto* option = nameControl(new QRadioButton(q(w.SSOption5[static_cast<std::size_t>(i)].Caption), upper),
                                   "SSOption5", i);
        option->setGeometry(8 + 100 * i, 22, 95, 20);
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
          if (handlersOff()) return;
          SSOption5_Click(i, on);
          showModel();
        });
      }
      label(p, "Get RECD", 820, 10, 60);
      // Square buttons that measure: their picture says so beside the caption.
      auto* getRecd = button(p, "SSCommand5", "", 880, 8, 30);
      giveButtonPicture(getRecd, "get");
      getRecd->setToolTip("Get RECD");
      connect(getRecd, &QPushButton::clicked, this, openRecdWindow);
      label(p, "Get REDD", 820, 40, 60);
      auto* getRedd = button(p, "SSCommand7", "", 880, 38, 30);
      giveButtonPicture(getRedd, "get");
      getRedd->setToolTip("Get REDD");
      connect(getRedd, &QPushButton::clicked, this, openReddWindow);
      button(p, "SSCommand15", " REUG", 820, 70, 90);
      // Whether the REDD, RECD and REUG in use are predicted or measured.
      buildNalOptionFrame(p, "REDD", 6, 2, 820, 104);
      buildNalOptionFrame(p, "RECD", 8, 2, 820, 154);
      buildNalOptionFrame(p, "REUG", 10, 2, 820, 204);
      // What the ear took from the client's audiogram otherwise than as a
      // plain threshold, over the grid that shows the values.
      audiogramRead_ = nameControl(new QLabel(p), "lblAudiogramRead");
      audiogramRead_->setWordWrap(true);
      audiogramRead_->setTextInteractionFlags(Qt::TextSelectableByMouse);
      audiogramRead_->hide();
      // Why the calculated columns stand empty while a level past its
      // field waits to be corrected in the grid.
      buildTargetsWithheld(p, QRect(4, captions->geometry().bottom() + 3, 800, 0), 2);
      assessment_ = addGrid(p, "Gr_DSLAssessment", &w.Gr_DSLAssessment, 4, captions->geometry().bottom() + 3, 800, 230);
      assessment_->setToolTip("Assessment");
      register_(assessment_, &w.Gr_DSLAssessment, &w.Gr_DSLAssessmentLook);
      // The grid takes the page's width and height under the graph's
      // frequency captions, where their strip ends once the window has
      // grown it to the captions' family, and under the audiogram's note
      // and the withheld targets' words when there are any.
      pageFitters_.push_back([p, grid = assessment_, captions, notes = std::array<QLabel*, 2>{audiogramRead_, targetsWithheld_[2]}] {
        int top = captions->geometry().bottom() + 3;
        for (QLabel* note : notes) {
          if (note->isHidden()) continue;
          const int width = p->width() - 8;
          note->setGeometry(4, top, width, note->heightForWidth(width));
          top = note->geometry().bottom() + 3;
        }
        fitGrid(grid, QRect(4, top, p->width() - 8, p->height() - top - 4));
      });
      new OnResize(p, pageFitters_.back());
      break;
    }
    case 4: {
      levelGraph_ = nameControl(new CurveGraphWidget(p), "Grp_MLevel");
      levelGraph_->setGeometry(40, kGraphTop, 524, 274);
      levelGraph_->setFrameInset(kGraphInset);
      // The row under the graph starts below its frequency captions.
      const int row = graphLabels(p, levelGraph_, w.Grp_MLevel, "LblY_MLevel", w.LblY_MLevel.data(), 9,
                                  &levelCaptionY, "LblX_MLevel", w.LblX_MLevel.data())->geometry().bottom() + 7;
      scroll(nameControl(new QScrollBar(Qt::Vertical, p), "vsbGraph2"), w.vsbGraph2, &vsbGraph2_Change);
      for (int i = 0; i < 14; ++i) {
        auto* box = nameControl(new QCheckBox(p), "CrvLbl4", i);
        box->setGeometry(i < 8 ? 610 : 800, 8 + 26 * (i < 8 ? i : i - 8), 120, 20);
        connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
          if (handlersOff()) return;
          fittingWindowModel().CrvLbl4[static_cast<std::size_t>(i)].Value = on;
          CrvLbl4_Click(i, on);
          showModel();
        });
        crvLbl4_.push_back(box);
      }
      for (int r = 0; r < 4; ++r) {
        auto* type = nameControl(new QComboBox(p), "DSLSrcType", r);
        type->setGeometry(610, 220 + 28 * r, 110, 22);
        auto* value = nameControl(new QComboBox(p), "DSLSrcVal", r);
        value->setGeometry(724, 220 + 28 * r, 60, 22);
        // No caption stands over the four rows of lists: each says its curve.
        type->setToolTip(QString("CRV %1 source type").arg(r + 1));
        value->setToolTip(QString("CRV %1 amplitude (dB)").arg(r + 1));
        auto pick = [this, r](std::array<ListControl, 4>& lists) {
          return [this, r, &lists](int index) {
            if (handlersOff()) return;
            lists[static_cast<std::size_t>(r)].ListIndex = index;
            DSLSrcList_Click(r);
            showModel();
          };
        };
        connect(type, qOverload<int>(&QComboBox::activated), this, pick(w.DSLSrcType));
        connect(value, qOverload<int>(&QComboBox::activated), this, pick(w.DSLSrcVal));
        auto* mark = nameControl(new QLabel(QStringLiteral("\u25B6"), p), "CrShp4", r);
        mark->setGeometry(592, 8 + 52 * r, 16, 20);
        crShp4_.push_back(mark);
      }
      // The unit names the level axis, above it as on the other graphs.
      nameControl(new QLabel("SPL (dB)", p), "DSLGraphLabel")->setGeometry(4, 2, 120, 16);
      const char* optionCaptions[2][2] = {{"SPL", "Gain"}, {"Real Ear", "Coupler"}};
      void (*optionHandlers[2])(int, bool) = {&SSOption1_Click, &SSOption2_Click};
      for (int pair = 0; pair < 2; ++pair) {
        auto* frame = new QGroupBox(p);
        frame->setGeometry(790 + 0 * pair, 330 + 50 * pair, 200, 44);
        for (int i = 0; i < 2; ++i) {
          auto* option = nameControl(new QRadioButton(optionCaptions[pair][i], frame),
                                     pair == 0 ? "SSOption1" : "SSOption2", i);
          option->setGeometry(8 + 95 * i, 14, 90, 20);
          auto handler = optionHandlers[pair];
          connect(option, &QRadioButton::toggled, this, [this, handler, i](bool on) {
            if (handlersOff()) return;
            handler(i, on);
            showModel();
          });
        }
      }
      auto* measure = button(p, "measDSLButton", "START", 4, row, 90);
      connect(measure, &QPushButton::clicked, this, [] {
        if (fittingWindowHooks().startDslMeasurement) fittingWindowHooks().startDslMeasurement();
        else showNotInstalled("The DSL measurement");
      });
      label(p, "Measure curves with Yarvix analyzer", 100, row + 4, 240);
      nameControl(new QLabel(p), "pnlMsg")->setGeometry(4, row + 32, 560, 20);
      buildTargetsWithheld(p, QRect(4, row + 58, 560, 0), 0);
      connect(button(p, "SSCommand3", "View Curve Data", 350, row), &QPushButton::clicked, this, [this] {
        DSL_FillGridsKeepingTyped();
        fittingWindowModel().SSTab1 = 0;
        showModel();
      });
      break;
    }
    case 5: {
      nalGraph_ = nameControl(new CurveGraphWidget(p), "Grp_NAL");
      nalGraph_->setGeometry(40, kGraphTop, 524, 274);
      nalGraph_->setFrameInset(kGraphInset);
      const int row = graphLabels(p, nalGraph_, w.Grp_NAL, "LblY_NAL", w.LblY_NAL.data(), 9, &levelCaptionY,
                                  "LblX_NAL", w.LblX_NAL.data())->geometry().bottom() + 7;
      scroll(nameControl(new QScrollBar(Qt::Vertical, p), "vsbGraph"), w.vsbGraph, &vsbGraph_Change);
      buildNalPage(p);
      auto* measure = button(p, "measNALButton", "START", 4, row, 90);
      connect(measure, &QPushButton::clicked, this, [] {
        if (fittingWindowHooks().startNalMeasurement) fittingWindowHooks().startNalMeasurement();
        else showNotInstalled("The NAL measurement");
      });
      label(p, "Measure curves with Yarvix analyzer", 100, row + 4, 240);
      nameControl(new QLabel(p), "pnlMsg2")->setGeometry(4, row + 32, 560, 20);
      buildTargetsWithheld(p, QRect(4, row + 58, 560, 0), 1);
      connect(button(p, "SSCommand1", "View Parameter Table", 350, row), &QPushButton::clicked, this, [this] {
        fittingWindowModel().SSTab1 = 2;
        showModel();
      });
      {
        auto* curveData = button(p, "SSCommand14", "View Curve Data", 490, row);
        curveData->setToolTip("View numerical data of target and measurement curves");
        connect(curveData, &QPushButton::clicked, this, [this] {
          viewNalCurveData();
          showModel();
        });
      }
      break;
    }
    case 6:
      label(p, "Mid Level Verification Data", 4, 2);
      nameControl(new QTableWidget(p), "MSFlexGrid1")->setGeometry(4, 20, 400, 200);
      break;
    case 7:
      label(p, "NAL Curves", 4, 2);
      register_(addGrid(p, "NALCurvesGrid1", &w.NALCurvesGrid1, 4, 20, 780, 380), &w.NALCurvesGrid1,
                &w.NALCurvesGrid1Look);
      connect(button(p, "SSCommand6", "Back To NAL Curves", 4, 410), &QPushButton::clicked, this,
              [this] { screenClicked(3); });
      break;
  }
  return p;
}

void DSLTestFrm::buildTargetsWithheld(QWidget* page, const QRect& place, int index) {
  // Under the graph and its row of buttons, as wide as the graph: a note
  // that covers none of the curves still drawn.
  auto* note = nameControl(new QLabel(page), "lblTargetsWithheld", index);
  note->setGeometry(place);
  note->setWordWrap(true);
  note->setTextInteractionFlags(Qt::TextSelectableByMouse);
  note->setAutoFillBackground(true);
  note->setFrameShape(QFrame::Box);
  note->setMargin(4);
  QPalette look = note->palette();
  look.setColor(QPalette::Window, QColor(255, 255, 240));
  note->setPalette(look);
  note->hide();
  targetsWithheld_[static_cast<std::size_t>(index)] = note;
}

void DSLTestFrm::prepareaudiosymbols() {
  // The graph paints the symbol files of the current set each time it draws.
  DSL_ClearGraph(3);
  DSL_Draw_AssesCurves();
  showModel();
}

void DSLTestFrm::screenClicked(int item) {
  showScreen(item);
  showModel();
}

void DSLTestFrm::showList(QComboBox* box, const ListControl& list) {
  box->clear();
  for (const std::string& item : list.items) box->addItem(q(item));
  box->setCurrentIndex(list.ListIndex);
  if (box->isEditable() || list.ListIndex < 0) box->setEditText(q(list.Text));
  if (!box->isEditable() && list.ListIndex < 0) {
    // A list that shows a text it does not hold (no match) shows it as a
    // placeholder, so a stale entry is never shown selected.
    box->setPlaceholderText(q(list.Text));
  }
}

void DSLTestFrm::showGridLook(QTableWidget* table, const GridModel& model, const GridLook& look) {
  table->clearSpans();
  // Row 0: neighbouring equal texts are drawn as one cell.
  for (int c = model.fixedCols(); c < model.cols();) {
    int end = c;
    while (end + 1 < model.cols() && model.textMatrix(0, end + 1) == model.textMatrix(0, c)) ++end;
    if (end > c) table->setSpan(0, c, 1, end - c + 1);
    c = end + 1;
  }
  for (int c = 0; c < model.cols() && c < static_cast<int>(look.widths.size()); ++c) {
    const int width = look.widths[static_cast<std::size_t>(c)];
    table->setColumnHidden(c, width == 0);
    if (width > 0) table->setColumnWidth(c, px(width));
  }
  for (int c = model.fixedCols(); c < model.cols() && c < static_cast<int>(look.shaded.size()); ++c) {
    const bool shaded = look.shaded[static_cast<std::size_t>(c)];
    for (int r = model.fixedRows(); r < model.rows(); ++r)
      // A value past its field keeps its tint (GridTableBinding marks it).
      if (QTableWidgetItem* item = table->item(r, c); item && item->background().color() != outsideValueTint())
        item->setBackground(shaded ? QBrush(QColor(244, 244, 244)) : QBrush(Qt::white));
  }
  if (model.rows() > 2) table->setRowHeight(1, 2 * table->rowHeight(2));
  fitHeadingCells(table, model.fixedRows());
}

void DSLTestFrm::showModel() {
  showing_ = true;
  const FittingWindowModel& w = fittingWindowModel();
  setWindowTitle(q(w.Caption));
  const DSLClientRecord& client = fittingState().DSLClient;
  nameWindowsClient(this, client.CliCode > 0 ? q(client.CliName + " " + client.CliLastName) : QString());
  tabs_->setCurrentIndex(w.SSTab1);
  screens_->setCurrentRow(w.ListView1 - 1);
  mnuDeleteAll_->setText(q(w.mnuDeleteAll.Caption.empty() ? "All Curves" : w.mnuDeleteAll.Caption));
  mnuDeleteAll_->setEnabled(w.mnuDeleteAll.Enabled);
  mnuDeleteCurves_->setEnabled(w.mnuDeleteCurves.Enabled);
  mnuDeleteCurves_->menuAction()->setEnabled(w.mnuDeleteCurves.Enabled);
  delCurveButton_->setEnabled(w.delCurveEnabled);
  delCurvesEntry_->setText(q(w.delCurvesText));
  mnuSaveAsNew_->setEnabled(w.mnuSaveAsNew.Enabled);
  mnuLeftEar_->setChecked(w.mnuLeft.Checked);
  mnuRightEar_->setChecked(w.mnuRight.Checked);
  earButton_->setText(q(w.EarCmd.Caption));
  earButton_->setStyleSheet(colourStyle(w.EarCmd.ForeColor));
  for (std::size_t i = 0; i < statusPanels_.size(); ++i) {
    statusPanels_[i]->setText(q(w.StatusBar1[i + 1]));
    statusPanels_[i]->setToolTip(q(w.StatusBar1[i + 1]));
  }
  for (std::size_t i = 0; i < instrumentPanels_.size(); ++i) {
    instrumentPanels_[i]->setText(q(w.StatusBar2[i + 1]));
    instrumentPanels_[i]->setToolTip(q(w.StatusBar2[i + 1]));
  }
  for (int r = 0; r < 4; ++r) {
    const auto i = static_cast<std::size_t>(r);
    showList(findControl<QComboBox>(this, "DSLSrcType", r), w.DSLSrcType[i]);
    auto* level = findControl<QComboBox>(this, "DSLSrcVal", r);
    showList(level, w.DSLSrcVal[i]);
    level->setVisible(w.DSLSrcVal[i].Visible);
    level->setEnabled(w.DSLSrcVal[i].Enabled);
  }
  showList(operator_, w.HOpr);
  showList(analyzer_, w.HAnalyzer);
  showList(audiometer_, w.HAudiometer);
  comment_->setText(q(w.TestComment.Text));
  {
    // The pickers read and show the office's date format.
    for (auto [picker, text] : {std::pair{testDate_, &w.tstDate.Text}, {lastSaveDate_, &w.tstLSDate.Text}}) {
      picker->setDateFormat(generalDateFormatText());
      if (picker->value() != q(*text)) picker->setValue(q(*text));
    }
  }
  findControl<QLineEdit>(this, "tTxtInput_HA")->setText(q(w.tTxtInput_HA.Text));
  // The input level, its caption and its spin go together.
  findControl<QLineEdit>(this, "tTxtInput_HA")->setVisible(w.tTxtInput_HA.Visible);
  findControl<QLabel>(this, "Label19", 1)->setVisible(w.tTxtInput_HA.Visible);
  findControl<QWidget>(this, "SpinButton5")->setVisible(w.tTxtInput_HA.Visible);
  findControl<QLineEdit>(this, "tTxtReserveGain")->setText(q(w.tTxtReserveGain.Text));
  for (std::size_t i = 0; i < crvLbl3_.size(); ++i) {
    crvLbl3_[i]->setText(q(w.CrvLbl3[i].Caption));
    crvLbl3_[i]->setChecked(w.CrvLbl3[i].Value);
    crvLbl3_[i]->setVisible(w.CrvLbl3[i].Visible);
    crvLbl3_[i]->setStyleSheet(colourStyle(w.CrvLbl3[i].ForeColor));
    crShp3_[i]->setVisible(i < w.CrShp3.size() && w.CrShp3[i].Visible);
  }
  for (std::size_t i = 0; i < crvLbl4_.size(); ++i) {
    crvLbl4_[i]->setText(q(w.CrvLbl4[i].Caption));
    if (i < 8) {
      // The target and the measured curve of one number share a caption;
      // a screen reader says which is which, as the colour settings do.
      const QString kind = i % 2 == 0 ? "Target" : "Measured";
      crvLbl4_[i]->setToolTip(kind);
      crvLbl4_[i]->setAccessibleName(q(w.CrvLbl4[i].Caption).trimmed() + " (" + kind + ")");
    }
    crvLbl4_[i]->setChecked(w.CrvLbl4[i].Value);
    crvLbl4_[i]->setVisible(w.CrvLbl4[i].Visible);
    crvLbl4_[i]->setStyleSheet(colourStyle(w.CrvLbl4[i].ForeColor));
  }
  for (std::size_t i = 0; i < crShp4_.size(); ++i) crShp4_[i]->setVisible(w.CrShp4[i].Visible);
  for (std::size_t i = 0; i < nalFrames_.size(); ++i) nalFrames_[i]->setVisible(w.NALTargetFrame[i].Visible);
  for (const auto& refresh : nalRefreshers_) refresh();
  for (std::size_t i = 0; i < 2; ++i) {
    findControl<QRadioButton>(this, "SSOption5", static_cast<int>(i))->setChecked(w.SSOption5[i].Value);
    findControl<QRadioButton>(this, "SSOption1", static_cast<int>(i))->setChecked(w.SSOption1[i].Value);
    findControl<QRadioButton>(this, "SSOption2", static_cast<int>(i))->setChecked(w.SSOption2[i].Value);
  }
  findControl<QLabel>(this, "DSLGraphLabel")->setText(q(w.DSLGraphLabel.Caption.empty() ? "SPL (dB)" : w.DSLGraphLabel.Caption));
  for (int i = 8; i < 14; ++i)
    if (w.CrvLbl4[static_cast<std::size_t>(i)].Visible) crvLbl4_[static_cast<std::size_t>(i)]->setVisible(w.FrameAssess.Visible);
  for (auto& [table, shown] : grids_) {
    if (auto* binding = table->findChild<GridTableBinding*>()) binding->refresh();
    if (shown.second) showGridLook(table, *shown.first, *shown.second);
  }
  // The grids of the ear's own values say with every cell which ear they
  // show, now this one, now the other.
  for (const std::string& perEar : perEarGridNames())
    setCellsEar(findControl<QTableWidget>(this, q(perEar)), q(earOnViewName()));
  audiogramRead_->setText(q(w.lblAudiogramRead.Caption));
  audiogramRead_->setVisible(!w.lblAudiogramRead.Caption.empty());
  for (std::size_t i = 0; i < targetsWithheld_.size(); ++i) {
    QLabel* note = targetsWithheld_[i];
    const std::string& words = w.lblTargetsWithheld[i].Caption;
    note->setText(q(words));
    // As tall as its words take at its width.
    if (!words.empty()) note->resize(note->width(), note->heightForWidth(note->width()));
    note->setVisible(!words.empty());
  }
  // The headings' heights follow their captions: the grids take their room again.
  for (const auto& fit : pageFitters_) fit();
  findControl<QScrollBar>(this, "vsbGraph")->setValue(w.vsbGraph.Value);
  findControl<QScrollBar>(this, "vsbGraph2")->setValue(w.vsbGraph2.Value);
  findControl<QPushButton>(this, "measDSLButton")->setText(q(w.measDSLButton));
  findControl<QPushButton>(this, "measNALButton")->setText(q(w.measNALButton));
  // Captions whose texts changed are centred on their lines again.
  for (GraphAxisLabels* captions : graphCaptions_) captions->place();
  showing_ = false;
}

namespace {

// The assessment grid's key code of a key, as the keyboard's own digits,
// minus and separators type it (the keypad's as well as the main
// keyboard's, whatever the layout), Delete, Backspace, Return and the keys
// that move the cell; 0 for anything else.
int assessmentKeyCode(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Delete: return kKeyDelete;
    case Qt::Key_Backspace: return kKeyBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return kKeyTab;
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    default: break;
  }
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
  const QString text = key.text();
  if (text.size() != 1 || text.at(0).unicode() >= 127) return 0;
  return gridCharacterCode(static_cast<char>(text.at(0).unicode()));
}

}  // namespace

bool DSLTestFrm::eventFilter(QObject* watched, QEvent* event) {
  FittingWindowModel& w = fittingWindowModel();
  if (watched == screens_->viewport() && event->type() == QEvent::MouseButtonPress)
    screenRowAtPress_ = screens_->currentRow();
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == assessment_) {
      const int code = assessmentKeyCode(*key);
      assessmentKeyDown(code);
      sayRefusedKeyAtCurrentCell(assessment_, lastKeyCellAssessment().refusal);
      // Keys that build the text are the grid's; moves still move.
      return code != 0 && !endsGridValue(code);
    }
    if (watched == midVerification_ || watched == highLowVerification_) {
      GridModel& grid = watched == midVerification_ ? w.Gr_DSLMidVerification : w.Gr_DSLH_LVerification;
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        // Ctrl+Tab leaves the grid from any cell.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        // Tab ends the value and goes on along the row's cells that show
        // (Shift+Tab back); at the row's end it leaves the grid.
        verificationKeyPress(grid, 9);
        return tabWithinGrid(static_cast<QTableWidget*>(watched), key->key() == Qt::Key_Backtab);
      }
      char character = 0;
      if (key->key() == Qt::Key_Backspace) character = 8;
      else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) character = 13;
      // A command key (Ctrl+A) types nothing: no letter of it reaches the
      // reader.
      else if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
               key->text().size() == 1 && key->text()[0].unicode() >= 32 && key->text()[0].unicode() < 127)
        character = static_cast<char>(key->text()[0].unicode());
      if (character == 0) return false;
      const GridMove move = verificationKeyPress(grid, character);
      sayRefusedKeyAtCurrentCell(static_cast<QWidget*>(watched),
                                 (watched == midVerification_ ? lastKeyCellMid() : lastKeyCellHL()).refusal);
      if (move == GridMove::Down && grid.row() + 1 < grid.rows()) grid.setRow(grid.row() + 1);
      return true;
    }
  }
  // A box left is read: its value is used and stored, or refused and shown
  // as it was.
  if (event->type() == QEvent::FocusOut && (watched == inputBox_ || watched == reserveBox_) && !handlersOff()) {
    // Only a box typed into is read: leaving one untouched changes nothing,
    // and the window is not drawn again under the keyboard moving on.
    if (w.tTxtInput_HA.Typed || w.tTxtReserveGain.Typed) nalAction([] { takeDerivationBoxes(true); });
    return false;
  }
  // Leaving a grid ends the value typed there: coming back, a digit starts
  // a new one.
  if (event->type() == QEvent::FocusOut) {
    if (watched == assessment_) gridValueEnds(lastKeyCellAssessment());
    if (watched == midVerification_) gridValueEnds(lastKeyCellMid());
    if (watched == highLowVerification_) gridValueEnds(lastKeyCellHL());
  }
  if (event->type() == QEvent::Enter)
    for (std::size_t i = 0; i < crvLbl3_.size(); ++i)
      if (watched == crvLbl3_[i]) CrvLbl3_MouseMove(static_cast<int>(i));
  if (event->type() == QEvent::MouseButtonPress && watched == assessGraph_ && assessGraph_->width() > 0) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const FittingGraph& g = w.Grp_Assess;
    const QRectF frame = assessGraph_->frameRect();
    Grp_Assess_MouseDown((mouse->position().x() - frame.left()) * g.ScaleWidth / frame.width(),
                         (mouse->position().y() - frame.top()) * g.ScaleHeight / frame.height());
    showModel();
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    for (auto& [table, shown] : grids_)
      if (watched == table->viewport() && shown.second) {
        editMenu_->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        break;
      }
  return QMainWindow::eventFilter(watched, event);
}

void DSLTestFrm::closeEvent(QCloseEvent* event) {
  if (!unloaded_) {
    fittingWindowModel().HOpr.Text = operator_->currentText().toStdString();
    // The title bar's close box leaves as Exit does, which asked already.
    if (!leaving_ && !DSLMayLeaveWindow()) {
      event->ignore();
      showModel();
      return;
    }
    unloaded_ = true;
    DSLTestFrm_Unload();
  }
  QMainWindow::closeEvent(event);
}

void DSLTestFrm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (screens_ && tabs_) screens_->setFixedHeight(tabs_->height());
}


}  // namespace orvalis::ui
