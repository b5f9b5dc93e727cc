/*
 * Builds the window in which a hearing aid's polar measurements are fetched, viewed, coloured,
 * copied and printed, and provides the two functions that open it. Menu items, tool buttons, check
 * boxes and filtered mouse presses lead to calls on the shared directional state. showState then
 * copies that state's window model back into the controls, so data reaches the labels and boxes in
 * one direction. The tables are instead bound to their grid models by GridTableBinding objects,
 * which the destructor unbinds because the state outlives the window. A fetch lets window events
 * run, so the window can go away while one of its own methods is still waiting.
 */
#include "coupler/directional/windows/CouplerDirectionalForm.h"
#include "shell/ui/WhoseWindow.h"
#include "shell/graph/QtGraphColour.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "coupler/directional/PolarMeasurement.h"
#include "coupler/directional/PolarReport.h"
#include "coupler/directional/PolarWindowModel.h"
#include "link/AnalyzerInformation.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "link/NeighbourState.h"
#include "link/windows/ui/Ecomset.h"
#include "print/ReportPrinter.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/GridHelpers.h"
#include "shell/report/ReportPrinterChoice.h"
#include "shell/ui/GridTableBinding.h"
#include "shell/ui/Help.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/report/ReportSavedNotice.h"
#include "textcase/NameCase.h"

namespace orvalis::ui {

namespace {

using directional::DirectionalWindowState;
using directional::directionalWindowState;
using directional::kPolarCurves;

// One string serves as the object name and as the key for isLoaded, find and load in the window
// registry. The openers at the end rely on it to find a window that is already open.
constexpr const char* kWindowName = "CouplerDirectionalForm";
// The captions over a polar table's columns and beside the difference
// table's rows.
constexpr const char* kAngleCaption = "Angle";
constexpr const char* kDifferenceFrequencyCaption = "Frequency (Hz)";
constexpr const char* kDifferenceGainCaption = "dBGain";

// Builds a control array name with a zero-based index: indexed("crvFrequency", 0) gives
// "crvFrequency(0)". Captions count from one, so that box belongs to the curve shown as "CRV -1-".
QString indexed(const char* name, int i) { return QString("%1(%2)").arg(name).arg(i); }

// Changes the text colour role alone in a copy of the widget's present palette, so a background
// set earlier in the Window role survives.
void setFore(QWidget* w, directional::WindowsColour c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, qColour(c));
  w->setPalette(p);
}

// Makes a display box the user cannot type in; its text comes from showState. It has no parent
// yet: the layout it is added to hands it to the window, which then deletes it.
QLineEdit* box(const QString& name) {
  auto* e = new QLineEdit;
  e->setObjectName(name);
  e->setReadOnly(true);
  return e;
}

QLabel* label(const QString& name, const QString& text) {
  auto* l = new QLabel(text);
  l->setObjectName(name);
  return l;
}

void notAvailable() { messageBox("This feature is not available"); }

}  // namespace

// Returns a reference to one function object kept for the life of the program, so a replacement
// assigned through it stays in force for later windows too.
std::function<std::optional<std::int32_t>()>& CouplerDirectionalForm::colourChooser() {
  static std::function<std::optional<std::int32_t>()> chooser = []() -> std::optional<std::int32_t> {
    QColorDialog dialog;
    dialog.setWindowTitle("Select Curve Color");
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QColor c = dialog.selectedColor();
    // Packs the colour with red in the lowest byte, green in the next and blue in the third. Red
    // 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
  };
  return chooser;
}

// The order matters here: controls and bindings come first, then the model is loaded, then
// showState runs. showState uses the control pointers without checking them, so it cannot be
// called before the last one is made.
CouplerDirectionalForm::CouplerDirectionalForm() {
  setObjectName(kWindowName);
  setWindowTitle("Coupler Directional Test");
  // Installs the hook that keeps the window responsive during a measurement. Events handled inside
  // it can include closing this window, which is why getPolarTest guards itself. The destructor
  // takes the hook out again.
  directional::polarMeasurementContext().letWindowEventsRun = [] { QCoreApplication::processEvents(); };
  DirectionalWindowState& state = directionalWindowState();

  buildMenus();
  buildToolbar();

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;
  title_ = label("PolarTestLabel", "Coupler Directional Test");
  QFont big = title_->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  title_->setFont(big);
  top->addWidget(title_, 2);
  top->addWidget(label("PolarTestGeneralLabel", "Yarvix Q5K HEARING AID TEST SYSTEM"), 1);
  // Two buttons side by side both captioned "Start" could not be told apart:
  // each is named for what it starts, as in the ANSI session window.
  auto* level = new QPushButton("Level");
  level->setObjectName("ansiLevelButton");
  level->setToolTip("Level Analyzer");
  connect(level, &QPushButton::clicked, this, [] { directional::LevelAnalyzerANSI(); });
  level->setMaximumWidth(120);
  auto* get = new QPushButton("Get");
  get->setMaximumWidth(120);
  get->setObjectName("ansiGetButton");
  get->setToolTip("Get Polar Test");
  connect(get, &QPushButton::clicked, this, &CouplerDirectionalForm::getPolarTest);
  top->addWidget(level);
  top->addWidget(get);
  layout->addLayout(top);

  // The five polar tables.
  auto* tables = new QHBoxLayout;
  for (int i = 0; i < kPolarCurves; ++i) {
    frames_[i] = new QGroupBox(QString("CRV -%1-").arg(i + 1));
    frames_[i]->setObjectName(indexed("polarCurveFrame", i));
    auto* v = new QVBoxLayout(frames_[i]);
    auto* heads = new QHBoxLayout;
    heads->addWidget(new QLabel(kAngleCaption));
    gainLabels_[i] = label(indexed("crvGainLabel", i), "dBSPL");
    heads->addWidget(gainLabels_[i]);
    v->addLayout(heads);
    grids_[i] = new QTableWidget;
    grids_[i]->setObjectName(indexed("polarCurveGrid", i));
    // Four angles in view: the table scrolls through the rest, and the
    // window keeps room for every curve's settings on one screen.
    grids_[i]->setMinimumHeight(130);
    grids_[i]->horizontalHeader()->setDefaultSectionSize(60);
    // The binding is given the address of a grid inside the shared state, not a copy, so that grid
    // must stay in place until the destructor unbinds it.
    bindings_[i] = new GridTableBinding(grids_[i], &state.window.polarCurveGrid[i]);
    // Two filters are needed because Qt delivers mouse presses on the cells to the viewport, while
    // focus changes go to the table itself. eventFilter compares against both objects.
    grids_[i]->viewport()->installEventFilter(this);
    grids_[i]->installEventFilter(this);
    v->addWidget(grids_[i]);
    tables->addWidget(frames_[i]);
  }
  layout->addLayout(tables);

  // The difference table.
  // Each curve takes two rows of the table, its frequencies above its gains;
  // its name stands beside both and each row's caption beside its own row,
  // every row in view so that no caption stands beside another's row.
  auto* difference = new QGroupBox("Difference Curves");
  auto* dl = new QGridLayout(difference);
  constexpr int kRow = 20;
  differenceGrid_ = new QTableWidget;
  differenceGrid_->setObjectName("polarDifferenceGrid");
  // Both the default and the minimum are set to kRow so that a style's larger minimum cannot
  // stretch the rows past the captions, which are fixed at the same height.
  differenceGrid_->verticalHeader()->setDefaultSectionSize(kRow);
  differenceGrid_->verticalHeader()->setMinimumSectionSize(kRow);
  differenceGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int frame = differenceGrid_->frameWidth();
  const int scrollBar = differenceGrid_->horizontalScrollBar()->sizeHint().height();
  // The height must hold all the rows, since vertical scrolling is switched off. With five curves
  // that is 2 * 5 * 20 = 200 pixels, plus the horizontal scroll bar and the frame at top and
  // bottom.
  differenceGrid_->setFixedHeight(2 * kPolarCurves * kRow + scrollBar + 2 * frame);
  dl->setVerticalSpacing(0);
  // Row 0 of the layout is a spacer as tall as the table's frame, so the first caption starts
  // level with the first table row. Any vertical spacing would add up down the column and push
  // later captions out of line.
  dl->setRowMinimumHeight(0, frame);
  for (int i = 0; i < kPolarCurves; ++i) {
    diffLabels_[i] = label(indexed("polarDiffLabel", i), QString("CRV -%1-").arg(i + 1));
    diffLabels_[i]->installEventFilter(this);
    // Curve i takes layout rows 1 + 2 * i and the one after, the 1 skipping the spacer. For i = 2
    // the name spans rows 5 and 6, with the frequency caption in row 5 and the gain caption in row
    // 6.
    dl->addWidget(diffLabels_[i], 1 + 2 * i, 0, 2, 1);
    for (int k = 0; k < 2; ++k) {
      auto* caption = new QLabel(k == 0 ? kDifferenceFrequencyCaption : kDifferenceGainCaption);
      caption->setFixedHeight(kRow);
      dl->addWidget(caption, 1 + 2 * i + k, 1);
    }
  }
  // The closing spacer matches the scroll bar and bottom frame. With five curves it is row 11, and
  // the spacers and captions then add up to the table's fixed height.
  dl->setRowMinimumHeight(1 + 2 * kPolarCurves, scrollBar + frame);
  // The slot after the last curve's holds the difference table's binding; showGridHeadings uses
  // the same index.
  bindings_[kPolarCurves] = new GridTableBinding(differenceGrid_, &state.window.polarDifferenceGrid);
  differenceGrid_->viewport()->installEventFilter(this);
  // The table spans both spacers and the caption rows between them, 12 layout rows for five
  // curves, which is what lets the captions line up with its cells.
  dl->addWidget(differenceGrid_, 0, 2, 2 + 2 * kPolarCurves, 1);
  dl->setColumnStretch(2, 1);
  layout->addWidget(difference);

  // The current curve and each curve's settings.
  auto* settings = new QGridLayout;
  current_ = label("multicurveCurrentLabel", "Current Curve: CRV -1-");
  settings->addWidget(current_, 0, 0, 1, 2);
  settings->addWidget(new QLabel("Mode"), 0, 2);
  mode_ = box("crvPolarTestMode");
  settings->addWidget(mode_, 0, 3);
  settings->addWidget(new QLabel("Polar Test Type"), 0, 4);
  type_ = box("crvPolarTestType");
  settings->addWidget(type_, 0, 5, 1, 2);
  settings->addWidget(new QLabel("Polar Plot Signal"), 0, 7);
  signal_ = box("crvPolarPlotSignal");
  settings->addWidget(signal_, 0, 8);
  const char* heads[] = {"Freq (Hz)", "Measurements (dB)", "Source", "Filter", "NR", "Fwd", "Rev"};
  for (int c = 0; c < 7; ++c) settings->addWidget(new QLabel(heads[c]), 1, 2 + c);
  // These names, the headings above and the texts array in showState are matched by position. A
  // column added or moved in one has to change in all three, along with the count of 7 here and in
  // boxes_.
  const char* names[] = {"crvFrequency", "crvAmplitude", "srcType", "srcFilter", "crvNoiseReduction", "fwdAngle", "revAngle"};
  for (int i = 0; i < kPolarCurves; ++i) {
    checks_[i] = new QCheckBox(QString("CRV %1").arg(i + 1));
    checks_[i]->setObjectName(indexed("CrvLbl4", i));
    // clicked is sent for a user's click but not for setChecked, so ticking a box from code would
    // not select its curve.
    connect(checks_[i], &QCheckBox::clicked, this, [this, i] { selectCurve(i); });
    settings->addWidget(checks_[i], 2 + i, 0);
    auto* shape = label(indexed("crvShp4", i), "");
    shape->setFixedSize(16, 4);
    curveLabels_[i] = label(indexed("polarCrvLabel", i), QString("CRV -%1-").arg(i + 1));
    // A label does not paint its own background by default. Without this, the white that showState
    // gives the highlighted curve would not be seen.
    curveLabels_[i]->setAutoFillBackground(true);
    curveLabels_[i]->installEventFilter(this);
    auto* named = new QHBoxLayout;
    named->addWidget(shape);
    named->addWidget(curveLabels_[i]);
    settings->addLayout(named, 2 + i, 1);
    for (int c = 0; c < 7; ++c) {
      boxes_[i][c] = box(indexed(names[c], i));
      settings->addWidget(boxes_[i][c], 2 + i, 2 + c);
    }
  }
  layout->addLayout(settings);
  setCentralWidget(central);

  auto* bar = new QStatusBar;
  bar->setObjectName("StatusBar1");
  statusClient_ = label("StatusBar1(1)", "");
  statusAid_ = label("StatusBar1(2)", "");
  bar->addWidget(statusClient_, 1);
  bar->addWidget(statusAid_, 1);
  setStatusBar(bar);

  // Loading: the status texts, the colours, the first curve current, the
  // frequency rows of the difference table shaded.
  directional::loadPolarWindow(state);
  // Stepping by two picks rows 0, 2, 4 and so on, the frequency row of each pair. This runs after
  // the load because item() returns null for a cell that has no item yet, and such a cell is
  // skipped and stays unshaded.
  for (int r = 0; r < 2 * kPolarCurves; r += 2) {
    for (int c = 0; c < differenceGrid_->columnCount(); ++c) {
      if (QTableWidgetItem* item = differenceGrid_->item(r, c)) {
        item->setBackground(qColour(12640511));
        item->setForeground(qColour(10900520));
      }
    }
  }
  // The session goes into the window model before showState, which reads the model and not the
  // session. This is how a reopened window shows the test still held in the shared state.
  directional::DisplayPolarTestSession(state.window, state.session);
  showState();
  resize(1100, 800);
}

// Unbinds the tables while they still exist, since Qt deletes the child widgets after this body
// has run. Clearing the hook means that a measurement made with no window open does not run window
// events.
CouplerDirectionalForm::~CouplerDirectionalForm() {
  for (GridTableBinding* b : bindings_)
    if (b) b->unbind();
  directional::polarMeasurementContext().letWindowEventsRun = nullptr;
}

void CouplerDirectionalForm::buildMenus() {
  // Connects with the window as context, so the connection ends when the window is destroyed. The
  // action is returned so that a caller can add to it, as the connection check does with its
  // shortcut.
  auto add = [this](QMenu* menu, const char* name, const char* caption, std::function<void()> run) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, std::move(run));
    return a;
  };
  QMenu* file = menuBar()->addMenu("File");
  file->setObjectName("mnuFile");
  add(file, "mnuFileNew", "New", [this] { runPolarFormCommand("new"); });
  file->addSeparator();
  add(file, "mnuOpen", "Open", [this] { runPolarFormCommand("open"); });
  file->addSeparator();
  add(file, "mnuSaveAsNew", "Save As New", [this] { runPolarFormCommand("saveasnew"); });
  add(file, "mnuSave", "Save", [this] { runPolarFormCommand("save"); });
  file->addSeparator();
  add(file, "mnuPrint", "Print", [this] { runPolarFormCommand("print"); });
  file->addSeparator();
  add(file, "mnuExit", "Exit", [this] { runPolarFormCommand("exit"); });

  // This menu and the colour submenu are kept in members because eventFilter also opens them as
  // right-click menus over the tables and curve labels.
  editMenu_ = menuBar()->addMenu("Edit");
  editMenu_->setObjectName("mnuEdit");
  add(editMenu_, "mnuCopyAll", "Copy All", [this] { copyToClipboard(); });
  add(editMenu_, "mnuCopySelection", "Copy Selection", [this] { copySelToClipboard(); });
  editMenu_->addSeparator();
  colourMenu_ = editMenu_->addMenu("Curve Colors");
  colourMenu_->setObjectName("mnuCurveColors");
  add(colourMenu_, "mnuSetCurveColor", "Set Curve Color", [this] { setCurrentCurveColor(); });

  QMenu* tools = menuBar()->addMenu("Tools");
  tools->setObjectName("mnuTools");
  add(tools, "mnuLevelAnalyzer", "Level Analyzer", [] { directional::LevelAnalyzerANSI(); });
  add(tools, "mnuGetTest", "Get Polar Test", [this] { getPolarTest(); });
  tools->addSeparator();
  add(tools, "mnuSettings", "Settings", [] {});
  tools->addSeparator();
  add(tools, "mnuCommSetup", "Yarvix Communication Setup", [this] { communicationSetup(); });
  add(tools, "mnuCheck", "Check Connection", [this] { runPolarFormCommand("checkanalyzercommunication"); })
      ->setShortcut(QKeySequence("Ctrl+M"));
  tools->addSeparator();
  add(tools, "mnuAnalyzerTools", "Yarvix Analyzer Tools", [] {});

  QMenu* help = menuBar()->addMenu("Help");
  help->setObjectName("mnuHelpMenu");
  add(help, "mnuHelp", "Help", [this] { runPolarFormCommand("help"); });
}

void CouplerDirectionalForm::buildToolbar() {
  auto* bar = new QToolBar;
  bar->setObjectName("Toolbar1");
  struct Tool {
    const char* key;
    const char* caption;
    const char* tip;
  };
  // Each button captioned (the window drops the captions for pictures with
  // tips where the screen is too narrow); the key goes to the dispatcher.
  const Tool tools[] = {{"new", "New", "New Test"},
                        {"open", "Open", "Open Test"},
                        {"save", "Save", "Save Test"},
                        {"print", "Print", "Print"},
                        {"delCurve", "Delete", "Delete Current Curve"},
                        {"Refresh", "Refresh", "Refresh targets and graphics"},
                        {"checkanalyzercommunication", "Check", "Check communication with Yarvix hearing aid analyzers"},
                        {"settings", "Settings", "Change Test Configuration"},
                        {"Right", "Right", "Change ear to RIGHT"},
                        {"Left", "Left", "Change ear to LEFT"},
                        {"multicurveontop", "On Top", "On top window mode"},
                        {"help", "Help", "Help"}};
  for (const Tool& t : tools) {
    QAction* a = bar->addAction(t.caption);
    a->setObjectName(t.key);
    a->setToolTip(t.tip);
    a->setProperty("commandKey", QString::fromLatin1(t.key));
    const QString key = QString::fromLatin1(t.key);  // folded where it is run
    // The lambda holds its own copy of the key, because t refers to a local array that is gone by
    // the time a button is pressed.
    connect(a, &QAction::triggered, this, [this, key] { runPolarFormCommand(key); });
  }
  addToolBar(bar);
}

// Rewrites the labels, boxes and colours from the model without working out what changed, so
// callers alter the state first and then call this. It does not write to the model, and calling it
// again is harmless.
void CouplerDirectionalForm::showState() {
  const directional::PolarWindowModel& w = directionalWindowState().window;
  title_->setText(QString::fromStdString(w.PolarTestLabel));
  mode_->setText(QString::fromStdString(w.crvPolarTestMode));
  type_->setText(QString::fromStdString(w.crvPolarTestType));
  signal_->setText(QString::fromStdString(w.crvPolarPlotSignal));
  current_->setText(QString::fromStdString(w.multicurveCurrentLabel));
  setFore(current_, w.multicurveCurrentColour);
  statusClient_->setText(QString::fromStdString(w.statusClient));
  statusAid_->setText(QString::fromStdString(w.statusAid));
  const directional::PolarTestOwner& owner = directionalWindowState().owner;
  // A client code of zero or less counts as no client, and the window is then named with an empty
  // string instead of a name made from blank fields.
  nameWindowsClient(this, owner.clientCode > 0 ? QString::fromStdString(owner.clientFirstName + " " + owner.clientLastName)
                                               : QString());
  // Each refresh returns the tables to their first row, so selecting a curve or changing a colour
  // also loses the user's scroll position.
  for (QTableWidget* g : grids_) g->scrollToTop();
  differenceGrid_->scrollToTop();
  for (int i = 0; i < kPolarCurves; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    gainLabels_[i]->setText(QString::fromStdString(w.crvGainLabel[k]));
    checks_[i]->setText(QString::fromStdString(w.CrvLbl4[k]));
    for (QWidget* coloured : {static_cast<QWidget*>(curveLabels_[i]), static_cast<QWidget*>(frames_[i]),
                              static_cast<QWidget*>(diffLabels_[i])})
      setFore(coloured, w.curveColour[k]);
    // The palette is read after setFore has given the label its curve colour. A copy taken before
    // that and set here would put the old text colour back.
    QPalette p = curveLabels_[i]->palette();
    // The highlighted label is white and the others take the application's button colour. A
    // highlightedLabel that matches no curve index leaves them all plain.
    p.setColor(QPalette::Window, w.highlightedLabel == i ? Qt::white : QApplication::palette().color(QPalette::Button));
    curveLabels_[i]->setPalette(p);
    const std::array<const std::string*, 7> texts = {&w.crvFrequency[k], &w.crvAmplitude[k], &w.srcType[k],
                                                     &w.srcFilter[k],    &w.crvNoiseReduction[k], &w.fwdAngle[k],
                                                     &w.revAngle[k]};
    for (int c = 0; c < 7; ++c) boxes_[i][c]->setText(QString::fromStdString(*texts[static_cast<std::size_t>(c)]));
  }
  // Comes last because the headings are built from the gain label texts set in the loop above.
  showGridHeadings();
}

// Joins the curve name and the caption with a space, giving "CRV -1- Angle" and "CRV -1- dBSPL"
// for the first table's columns. Names and gain units are read back from the controls, so the
// headings agree with what is on screen.
void CouplerDirectionalForm::showGridHeadings() {
  // The tables have no heading cells: the captions over and beside them
  // are their headings, each with its curve's name, so that a value is
  // read with its curve and its angle or frequency.
  OutsideHeadings difference;
  for (int i = 0; i < kPolarCurves; ++i) {
    const std::string curve = frames_[i]->title().toStdString() + ' ';
    bindings_[i]->setOutsideHeadings(
        {{curve + kAngleCaption, curve + gainLabels_[i]->text().toStdString()}, {}});
    const std::string difference_curve = diffLabels_[i]->text().toStdString() + ' ';
    // Pushed in pairs to follow the table's rows: curve i fills entries 2 * i and 2 * i + 1,
    // frequency before gain. The second curve therefore names rows 2 and 3.
    difference.rows.push_back(difference_curve + kDifferenceFrequencyCaption);
    difference.rows.push_back(difference_curve + kDifferenceGainCaption);
  }
  bindings_[kPolarCurves]->setOutsideHeadings(std::move(difference));
}

// Shared by the menus and the tool buttons. The word is folded to lower case before it is
// compared, so the words tested below must be written in lower case or they would not match.
void CouplerDirectionalForm::runPolarFormCommand(const QString& word) {
  DirectionalWindowState& state = directionalWindowState();
  const std::string w = names::lowerName(word.toStdString());
  if (w == "help") {
    openHelpGENERAL(this, shellState().helpFilePath, 61);
  } else if (w == "settings" || w == "open" || w == "saveasnew") {
    notAvailable();
  } else if (w == "checkanalyzercommunication") {
    checkConnection();
  } else if (w == "new") {
    directional::createNEWPolarTest(state);
    showState();
  } else if (w == "print") {
    print();
  } else if (w == "save") {
    directional::savePolarTestCommand(state);
  } else if (w == "exit") {
    // Goes through closeEvent, so Exit can be refused there just as closing from the title bar
    // can.
    close();
  }
}

void CouplerDirectionalForm::getPolarTest() {
  // The fetch lets window events run; the window may be closed under it.
  QPointer<CouplerDirectionalForm> self(this);
  directional::getPolarTestCommand(directionalWindowState());
  // The pointer turns null once the window is destroyed, and refreshing then would touch deleted
  // controls. The state passed to the fetch is program-wide and does not depend on the window.
  if (self) showState();
}

// Takes the zero-based curve index. Check boxes, curve labels and table presses all come through
// here, so the model's choice and the refreshed window stay in step.
void CouplerDirectionalForm::selectCurve(int index) {
  directional::DSL_SelectCurve(directionalWindowState(), index);
  showState();
}

// Copies whichever grid activeCopyGrid picks from the window model, where eventFilter records the
// table last pressed. A failure is shown in an error box and does not leave the menu handler.
void CouplerDirectionalForm::copyToClipboard() {
  try {
    copyFromMSHFlexGRID(directional::activeCopyGrid(directionalWindowState().window));
  } catch (const std::exception& e) {
    showErrorMessage("copyToClipboard_ERR: ", ErrorInfo::from(e), false);
  }
}

void CouplerDirectionalForm::copySelToClipboard() {
  try {
    copySelectionFromMSHFlexGRID(directional::activeCopyGrid(directionalWindowState().window));
  } catch (const std::exception& e) {
    showErrorMessage("copySelToClipboard_ERR: ", ErrorInfo::from(e), false);
  }
}

void CouplerDirectionalForm::setCurrentCurveColor() {
  // The first pair of brackets fetches the stored chooser and the second runs it. Cancel gives no
  // value, and the curve then keeps its colour with no refresh.
  const std::optional<std::int32_t> colour = colourChooser()();
  if (!colour) return;
  directional::setCurrentCurveColor(directionalWindowState(), *colour);
  showState();
}

// With automatic baud search on, the whole check is left to checkAnalyzerConnection. Otherwise the
// analyzer is identified on the configured port and the result is told here. A standard exception
// from either path ends the check without a message.
void CouplerDirectionalForm::checkConnection() {
  try {
    if (shellTables().autoBaudSearch) {
      checkAnalyzerConnection();
      return;
    }
    const int port = shellState().analyzerPortIndex;
    const InstrumentModelCode model = identifyAnalyzer(port);
    // A true result means the user has already been told about an audiometer on this port, so a
    // second message is not shown.
    if (saidAudiometerOnAnalyzerPort(model)) return;
    // The port index counts from zero and the text from one: index 2 with no instrument reads "No
    // instrument found on COM Port 3".
    const std::string text = model == modelNone ? "No instrument found on COM Port " + std::to_string(port + 1)
                                                : ansiSessionAnalyzer().analyzerModel;
    messageBox("Analyzer: " + text + ". ");
  } catch (const std::exception&) {
  }
}

void CouplerDirectionalForm::communicationSetup() {
  try {
    auto* setup = windows().load<Ecomset>("Ecomset");
    if (!setup) return;
    // Centres the dialog across the window and leaves a third of the spare height above it. For a
    // window of 1100 by 800 and a dialog of 500 by 200, the offsets are 300 and 200.
    setup->move(x() + (width() - setup->width()) / 2, y() + (height() - setup->height()) / 3);
    setup->exec();
  } catch (const std::exception&) {
  }
}

void CouplerDirectionalForm::print() {
  DirectionalWindowState& state = directionalWindowState();
  try {
    // The printer is owned here and released when the block ends, also when printing throws. The
    // notice of where the report went comes after printing, so a failed report gives the error box
    // instead.
    std::unique_ptr<print::Printer> printer = openReportPrinter("Coupler Directional Test");
    directional::PrintPolarTest(*printer, {state.session, state.owner, state.window.curveColour}, false, true);
    tellWhereReportWent(*printer);
  } catch (const std::exception& e) {
    showErrorMessage("PrintPolarTest_Error: ", ErrorInfo::from(e), true);
  }
}

// Watches the tables and curve labels without taking anything from them: each path returns false,
// so the widget still handles the event itself.
bool CouplerDirectionalForm::eventFilter(QObject* watched, QEvent* event) {
  // When a polar table loses focus its selection is cleared, so a selection does not linger in a
  // table the user has left. The difference table is not in this list and keeps its own.
  if (event->type() == QEvent::FocusOut) {
    for (QTableWidget* g : grids_)
      if (watched == g) g->clearSelection();
    return false;
  }
  if (event->type() != QEvent::MouseButtonPress) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const bool right = mouse->button() == Qt::RightButton;
  DirectionalWindowState& state = directionalWindowState();
  for (int i = 0; i < kPolarCurves; ++i) {
    if (watched == curveLabels_[i] || watched == diffLabels_[i]) {
      // The curve is selected before the colour menu opens, so Set Curve Color acts on the curve
      // that was pressed and not on the one current before.
      selectCurve(i);
      if (right) colourMenu_->popup(mouse->globalPosition().toPoint());
      return false;
    }
    if (watched == grids_[i]->viewport()) {
      // Records the pressed table for the copy commands, which the right-click Edit menu offers
      // next. The same press also makes its curve current.
      state.window.activeGrid = i;
      selectCurve(i);
      if (right) editMenu_->popup(mouse->globalPosition().toPoint());
      return false;
    }
  }
  if (watched == differenceGrid_->viewport()) {
    // The difference table belongs to no single curve, so a press here changes which grid is
    // active but leaves the current curve as it was.
    state.window.activeGrid = directional::kDifferenceGridIndex;
    if (right) editMenu_->popup(mouse->globalPosition().toPoint());
  }
  return false;
}

// queryClosePolarWindow decides, and a refusal keeps the window open with its test.
void CouplerDirectionalForm::closeEvent(QCloseEvent* event) {
  if (directional::queryClosePolarWindow(directionalWindowState())) event->accept();
  else event->ignore();
}

namespace {

// An open window with an unsaved fetch asks before another test replaces it.
bool mayReplaceOpenTest() {
  // With no window loaded there is no open test to ask about, so the openers go straight on.
  // Otherwise a false answer makes them leave the test alone.
  if (!windows().isLoaded(kWindowName)) return true;
  return directional::promptSaveSession(directionalWindowState(), std::string());
}

}  // namespace

// A refused replacement returns the window already open, so a non-null result does not prove that
// a new test was started. Null means the window could not be loaded.
QWidget* openNewPolarTest(std::int64_t clientCode, std::int64_t aidCode) {
  if (!mayReplaceOpenTest()) return windows().find(kWindowName);
  // The state is renewed before the window is loaded, so a newly built window shows the new test
  // from its constructor. A window that was already open does not run its constructor again and
  // depends on the showState call below.
  directional::startNewPolarTest(directionalWindowState(), clientCode, aidCode);
  auto* window = windows().load<CouplerDirectionalForm>(kWindowName);
  if (!window) return nullptr;
  window->showState();
  window->show();
  window->raise();
  return window;
}

// Works in the other order from openNewPolarTest: the window is loaded and shown first, and the
// stored test is then read into the state. If the window cannot be loaded, the state keeps the
// test it had. The final showState is needed because the controls were filled before the test was
// read.
QWidget* openStoredPolarTest(std::int64_t testCode) {
  if (!mayReplaceOpenTest()) return windows().find(kWindowName);
  auto* window = windows().load<CouplerDirectionalForm>(kWindowName);
  if (!window) return nullptr;
  window->show();
  window->raise();
  directional::openExistingPolarTest(directionalWindowState(), testCode);
  window->showState();
  return window;
}

}  // namespace orvalis::ui
