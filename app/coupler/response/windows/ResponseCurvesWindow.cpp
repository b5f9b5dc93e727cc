/*
 * Builds the hearing aid test window and keeps its widgets in step with one shared ResponseTest,
 * reached through rw(). User actions change that test or call response functions on it, and
 * showState then copies the test's plain state back into the widgets; the three value grids are
 * bound to their models instead. Tool bar buttons and most menu entries meet in RunToolBar, which
 * collects the editable boxes before it runs a command. Live reading runs from a single-shot timer
 * through connectToAnalyzer, liveTick and stopLiveReading. Typing in the point and distortion
 * grids is handled in eventFilter, one key at a time, with flags that remember where a value
 * began.
 */
#include "coupler/windows/HeaderChoiceBoxes.h"
#include "shell/ui/WhoseWindow.h"
#include "shell/ui/ItemViewKeys.h"
#include "shell/ui/WindowNames.h"
#include "shell/graph/QtGraphColour.h"
#include "coupler/response/windows/ResponseCurvesWindow.h"
#include "coupler/TestHeaderChoices.h"
#include "coupler/response/windows/SendCurvesWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QApplication>
#include <QVBoxLayout>

#include "coupler/realear/CurveCapture.h"
#include "coupler/realear/LiveCurveReading.h"
#include "coupler/response/ResponseCurveBoxes.h"
#include "coupler/response/ResponseSaver.h"
#include "coupler/response/ResponseTest.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "link/AnalyzerInformation.h"
#include "link/AnalyzerMenuCommands.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "reports/windows/PrnOptFrm.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/colours/CurveColours.h"
#include "shell/colourwindows/ColourWindows.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/GraphAxisLabels.h"
#include "coupler/TestGrids.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ClipboardPort.h"
#include "shell/helpers/GridHelpers.h"
#include "shell/colours/ResponseCurveNamesEditor.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/InputBox.h"
#include "shell/ui/RefusedKeys.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/GridTableBinding.h"
#include "shell/ui/Help.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/ShellWindowSupport.h"
#include "textcase/NameCase.h"

namespace orvalis::ui {

namespace {

// The window keeps no copy of the test. Handlers call this at the moment they run, so they act on
// the same test as the other response functions do.
response::ResponseTest& rw() { return response::responseWindow(); }


// The position in this table is the field's index in cprm1_ and in the test's curves.cprm1, so an
// entry moved here puts a caption beside another field's value. The loops that build and fill the
// boxes run to 22 as well.
const char* kFieldLabels[22] = {"1.Crv. Signal Type", "2.Distortion Status", "3.Insitu Correction", "4.Reference mic.",
                                "5.Smoothing", "6.Environment", "7.Applied Filtering", "8.Leveling Status",
                                "9.Curve Values", "10.OES Correction", "11.Ear Used", "12.Crv. Modification",
                                "13.Data Points", "14.CIC Correction", "15.Curve Type", "16.Curve Subtype",
                                "17.Source Ampl.", "18.Highest Value", "19.Overall RMS", "20.Noise Reduction",
                                "21.Bias Source", "22.Bias Frequency"};

// The name serves three times: as the control name, as the key in boxes_ and as the key showState
// looks up in the test's boxes. A name spelled differently from the test's key leaves its box
// empty.
struct TestBox {
  const char* name;
  const char* caption;
};
const TestBox kTestBoxes[] = {{"HName", "First Name"}, {"HLName", "Last Name"}, {"HBirthD", "Birth Date"},
                              {"HModel", "Aid Model"},  {"HType", "Aid Type"},  {"Hserial", "Aid S/N"},
                              {"DTstType", "Test Type"}, {"HDate", "Test Date"}, {"HTime", "Test Time"}};

// Chooses the entry whose data equals the code. Entry 0 is the fallback, for no code as well as
// for a code the list does not hold, and is never compared itself. If two entries carry the same
// code the later one wins, because the loop does not stop at a match.
void selectCode(QComboBox* box, const std::optional<std::int64_t>& code) {
  int index = 0;
  if (code)
    for (int i = 1; i < box->count(); ++i)
      if (box->itemData(i).toLongLong() == *code) index = i;
  box->setCurrentIndex(index);
}

// The reverse of selectCode: an entry without data, or an empty list, gives no code rather than
// code 0. A number stored as data is therefore what makes an entry count as a choice.
std::optional<std::int64_t> chosenCode(QComboBox* box) {
  const QVariant v = box->currentData();
  return v.isValid() ? std::optional<std::int64_t>(v.toLongLong()) : std::nullopt;
}

}  // namespace

// Builds the pages first, then binds the grids, makes the bars and menus, and connects the
// handlers that need widgets from several of these parts. Attaching the canvas, registering the
// box owner and setting the tab order come last, since they need the finished widgets.
ResponseCurvesWindow::ResponseCurvesWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Orvalis - Hearing Aid Tests");
  tabs_ = nameControl(new QTabWidget, "SSTab1");
  setCentralWidget(tabs_);

  // ---- tab 0: the graph and the twelve slots ----
  auto* page0 = new QWidget;
  auto* g0 = new QGridLayout(page0);
  // The graph takes the room the page has; its captions keep theirs.
  g0->setRowStretch(2, 1);
  g0->setColumnStretch(1, 1);
  g0->addWidget(nameControl(new QLabel("Hearing Aid Test Curves"), "Label1"), 0, 0, 1, 3);
  g0->addWidget(new QLabel("dB"), 1, 0);
  graph_ = nameControl(new CurveGraphWidget, "picGraph");
  graph_->setMinimumSize(520, 300);
  // The level and frequency captions sit on the grid lines they name.
  auto* levelStrip = new QWidget;
  auto* frequencyStrip = new QWidget;
  // The level is read through a function, not passed as a number, so each placing of the captions
  // uses the scroll value of that moment. showState calls place() after it has written the caption
  // texts.
  levelCaptions_ = curveGraphLevelCaptions(graph_, levelStrip, [] { return double(rw().graph.vsbGraph.value); });
  for (int i = 0; i <= 6; ++i) {
    lblY_[static_cast<std::size_t>(i)] = nameControl(new QLabel, "LblY", i);
    levelCaptions_->add(lblY_[static_cast<std::size_t>(i)]);
  }
  g0->addWidget(levelStrip, 2, 0);
  g0->addWidget(graph_, 2, 1);
  vsbGraph_ = nameControl(new QScrollBar(Qt::Vertical), "vsbGraph");
  g0->addWidget(vsbGraph_, 2, 2);
  frequencyCaptions_ = curveGraphFrequencyCaptions(graph_, frequencyStrip, {250, 500, 1000, 2000, 4000, 8000}, 800);
  const char* freqs[6] = {"0.25 ", "0.5 ", "1 ", "2 ", "4 ", "8 "};
  for (int i = 0; i < 6; ++i) frequencyCaptions_->add(nameControl(new QLabel(freqs[i]), "LblX", i));
  g0->addWidget(frequencyStrip, 3, 1, 1, 2);  // room for the last caption past the edge
  g0->addWidget(new QLabel("Frequency (KHz)"), 4, 1, Qt::AlignRight);
  auto* slotColumn = new QVBoxLayout;
  slotColumn->addWidget(new QLabel(" Test Curves"));
  for (int i = 0; i < response::kSlots; ++i) {
    QCheckBox* box = nameControl(new QCheckBox, "CrLbl1", i);
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    crLbl1_[static_cast<std::size_t>(i)] = box;
    slotColumn->addWidget(box);
    // Qt emits clicked for a user's click and not for setChecked, so ticking the boxes from
    // showSlotBoxes does not come back here as a command.
    connect(box, &QCheckBox::clicked, this, [this, i](bool ticked) {
      if (showing_) return;
      response::slotBoxClicked(rw(), i, ticked);
      showState();
    });
    // The point arrives in the check box's own coordinates, while a menu opens at a screen
    // position, hence the mapping.
    connect(box, &QCheckBox::customContextMenuRequested, this,
            [this, i, box](const QPoint& p) { slotMenu(i, box->mapToGlobal(p)); });
  }
  crvNum_ = nameControl(new QCheckBox("Show curve numbers"), "CrvNum");
  slotColumn->addWidget(crvNum_);
  slotColumn->addStretch(1);
  g0->addLayout(slotColumn, 1, 3, 3, 1);
  tabs_->addTab(page0, "Test Curves  ");

  // ---- tab 1: curve parameters ----
  auto* page1 = new QWidget;
  auto* g1 = new QGridLayout(page1);
  grid1_ = nameControl(new QTableWidget, "Grid1");
  grid1_->setToolTip("Curve parameters");
  g1->addWidget(grid1_, 0, 0, 1, 2);
  auto* frame = nameControl(new QWidget, "SSFrame1");
  // The 22 fields in two columns, each box wide enough for the longest
  // value a curve header decodes to.
  auto* form = new QGridLayout(frame);
  form->setVerticalSpacing(3);
  for (int i = 0; i < 22; ++i) {
    auto* box = nameControl(new QLineEdit, "Cprm1", i);
    box->setReadOnly(true);
    box->setMinimumWidth(190);
    cprm1_[static_cast<std::size_t>(i)] = box;
    // Eleven fields go in each half, and each half takes a caption column and a box column. Field
    // index 13 gives column 2 * (13 / 11) = 2 and row 13 % 11 = 2, so its caption is in column 2
    // and its box in column 3.
    const int column = 2 * (i / 11), row = i % 11;
    form->addWidget(new QLabel(kFieldLabels[i]), row, column);
    form->addWidget(box, row, column + 1);
  }
  g1->addWidget(frame, 1, 0);
  auto* listArea = new QVBoxLayout;
  listArea->addWidget(new QLabel("Test Curves"));
  list2_ = nameControl(new QListWidget, "List2");
  listArea->addWidget(list2_);
  auto* showParameters = nameControl(new QToolButton, "SSCommand6");
  showParameters->setText("Show Curve Parameters");
  showParameters->setToolTip("Show the curve parameters for selected curve");
  listArea->addWidget(showParameters);
  g1->addLayout(listArea, 1, 1);
  tabs_->addTab(page1, "Curve Parameters  ");

  // ---- tab 2: test data and value grids ----
  auto* page2 = new QWidget;
  auto* g2 = new QGridLayout(page2);
  auto* testData = nameControl(new QWidget, "SSFrame5");
  auto* testForm = new QFormLayout(testData);
  for (const TestBox& b : kTestBoxes) {
    auto* edit = nameControl(new QLineEdit, b.name);
    edit->setReadOnly(true);
    testForm->addRow(b.caption, edit);
    // Registering the edit here is what makes showState fill it; a box left out of boxes_ would
    // keep its first text.
    boxes_[b.name] = edit;
  }
  operator_ = nameControl(new QComboBox, "hOpr");
  analyzer_ = nameControl(new QComboBox, "HIns");
  testForm->addRow("Operator", operator_);
  testForm->addRow("Analyzer", analyzer_);
  auto* comment = nameControl(new QLineEdit, "HComment");
  boxes_["HComment"] = comment;
  testForm->addRow("Comment", comment);
  for (const char* hidden : {"CliNo", "AidNo"}) {
    // These two join no layout, so the window is given as parent to own and delete them. They are
    // in boxes_ and follow the test like the visible boxes.
    auto* edit = nameControl(new QLineEdit(this), hidden);  // kept by the window, though never shown
    edit->hide();
    boxes_[hidden] = edit;
  }
  // The test's boxes as wide as a client's or an aid's longest line, at the
  // top of their column; the two value grids take the rest of the page, the
  // curve points twice the height of the distortion values.
  testData->setMaximumWidth(400);
  g2->addWidget(testData, 0, 0, 4, 1, Qt::AlignTop);
  g2->addWidget(new QLabel(" Test Data"), 0, 1);
  grid4_ = nameControl(new QTableWidget, "Grid4");
  g2->addWidget(grid4_, 1, 1);
  g2->addWidget(nameControl(new QLabel("Distortion Values"), "Label3"), 2, 1);
  grid6_ = nameControl(new QTableWidget, "Grid6");
  g2->addWidget(grid6_, 3, 1);
  g2->setColumnStretch(1, 1);
  g2->setRowStretch(1, 2);
  g2->setRowStretch(3, 1);
  tabs_->addTab(page2, "Test Data  ");

  // The bindings tie the tables to grid models inside the shared test, which is why showState
  // writes no cells. The handlers below and eventFilter also work on these models, not on table
  // items.
  bindGrid(grid1_, &rw().curves.grid1)->setColumnsFitCells(true);
  for (auto [table, model] : {std::pair{grid4_, &rw().curves.grid4}, std::pair{grid6_, &rw().curves.grid6}}) {
    GridTableBinding* binding = bindGrid(table, model);
    binding->setHeadingsFitted(true, true);
    // A point typed outside its field stays marked until corrected.
    binding->setCellFields([model](int row, int col) -> std::optional<NumberField> {
      // Heading rows have no number field, so nothing in them can be marked as outside its range.
      // Below them the field depends on the column alone.
      if (row < model->fixedRows()) return std::nullopt;
      return response::responseCellField(col);
    });
    // Ctrl+A chooses the cell's value: the next key replaces it.
    connect(binding, &GridTableBinding::wholeValueChosen, this, [this] {
      // The two flags carry the typing state between key presses: afresh_ says the next key starts
      // a new value, and refusingDigits_ belongs to the value typed so far, so it is dropped when
      // that value ends.
      afresh_ = true;
      refusingDigits_ = false;
    });
  }
  // A table view receives mouse presses through its viewport but key presses and focus changes
  // itself. The filter therefore goes on the three viewports for the mouse and, just below, on the
  // two editable tables for the keyboard.
  for (QTableWidget* t : {grid1_, grid4_, grid6_}) t->viewport()->installEventFilter(this);
  for (QTableWidget* t : {grid4_, grid6_}) {
    t->installEventFilter(this);
    // The value typed in the cell left has ended.
    connect(t, &QTableWidget::currentCellChanged, this, [this, t](int, int, int previousRow, int previousCol) {
      // The cell just left is passed, not the current one, because by now the table has already
      // moved on. Qt gives -1 for both when there was no current cell before.
      endTypedPoint(t, t == grid4_ ? rw().curves.grid4 : rw().curves.grid6, previousRow, previousCol);
    });
  }

  status1_ = new QLabel;
  status2_ = new QLabel;
  nameControl(statusBar(), "StatusBar1");
  statusBar()->addWidget(status1_, 1);
  statusBar()->addWidget(status2_, 1);
  // The people and analyzer lists must be filled before showState runs, since selectCode can
  // choose only among entries already present.
  fillPeopleAndInstruments();

  // ---- tool bar ----
  auto run = [this](const char* key) { return [this, key] { RunToolBar(key); }; };
  QToolBar* toolbar = nameControl(addToolBar("Toolbar1"), "Toolbar1");
  addToolBarButtons(toolbar, {
                        {"Toolbar1.color", "Colour", "Show Color Palette", "color"},
                        {"Toolbar1.new", "New", "Create a new test", "new"},
                        {"Toolbar1.save", "Save", "Save", "save"},
                        {"Toolbar1.print", "Print", "Print", "print"},
                        {"Toolbar1.check", "Serial", "Check Serial Communication ", "check"},
                        {"Toolbar1.get", "Get", "Get the test data from the analyzer", "get"},
                        {"Toolbar1.help", "Help", "", "help"}},
                    this, [this](const char* key) { RunToolBar(key); });
  toolbar->addSeparator();
  // Makes a named tool button, adds it to the tool bar and returns it for connecting. Buttons
  // appear in the order of these calls.
  auto button = [&](const char* name, const char* caption, const char* tip) {
    auto* b = nameControl(new QToolButton, name);
    b->setText(caption);
    b->setToolTip(tip);
    toolbar->addWidget(b);
    return b;
  };
  connect(button("SSCommand1", "Delete Curves", "Delete selected curves"), &QToolButton::clicked, this, [this] {
    response::SingleTstClear(rw());
    showState();
  });
  connect(button("CCont", "Check", "Check Connection"), &QToolButton::clicked, this, run("check"));
  connect(button("SSCommand13", "Get Curves", "Get curves from analyzer"), &QToolButton::clicked, this, run("get"));
  // This button is connected further down, once the matching menu entry exists, because
  // connectToAnalyzer sets both of them.
  iControl_ = button("IControl", "Connect", "Connect to analyzer");
  iControl_->setCheckable(true);
  connect(button("SSCommand8", "Send Curves", "Send curves to analyzer"), &QToolButton::clicked, this, run("send"));
  connect(button("SSCommand14", "Add Curves", "Add curves from database"), &QToolButton::clicked, this, run("add"));
  connect(button("cmdexit2", "Exit", "Go back to previous menu"), &QToolButton::clicked, this, run("exit"));

  // ---- menus ----
  QMenu* file = menuBar()->addMenu("&File");
  nameControl(file->addAction("New", QKeySequence("Ctrl+N"), this, run("new")), "mnuNew");
  nameControl(file->addAction("Save", QKeySequence("Ctrl+S"), this, run("save")), "mnuSave");
  nameControl(file->addAction("Print", QKeySequence("Ctrl+P"), this, run("print")), "mnuPrint");
  nameControl(file->addAction("Exit", QKeySequence("Ctrl+E"), this, run("exit")), "mnuExit");
  QMenu* edit = nameControl(menuBar()->addMenu("Edit"), "mnuEdit");
  // Builds the handler for both copy entries. The grid is looked up when the entry is chosen, from
  // the activeGrid that eventFilter stored at the last mouse press in a grid; a value other than
  // 1, 4 or 6 makes the command do nothing.
  auto copy = [this](bool selection) {
    return [this, selection] {
      response::ResponseTest& w = rw();
      GridModel* grid = w.activeGrid == 1   ? &w.curves.grid1
                        : w.activeGrid == 4 ? &w.curves.grid4
                        : w.activeGrid == 6 ? &w.curves.grid6
                                            : nullptr;
      if (!grid) return;
      std::string error;
      // The clipboard text is emptied before the grid is copied, so earlier text is not what
      // remains if the copy puts nothing there.
      putTextOnClipboard("", error);
      if (selection) copySelectionFromMSHFlexGRID(*grid);
      else copyFromMSHFlexGRID(*grid);
    };
  };
  nameControl(edit->addAction("Copy All", QKeySequence("Ctrl+C"), this, copy(false)), "mnuCopyAll");
  nameControl(edit->addAction("Copy Selection", this, copy(true)), "mnuCopySelection");
  nameControl(edit->addAction("Paste", QKeySequence("Ctrl+V"), this, [] {}), "mnuPaste");
  QMenu* view = menuBar()->addMenu("&View");
  nameControl(view->addAction("Test Curves", this, [this] { tabs_->setCurrentIndex(0); }), "mnuViewCurves");
  nameControl(view->addAction("Curve Parameters", this, [this] { tabs_->setCurrentIndex(1); }), "mnuViewParameters");
  nameControl(view->addAction("Curve and Test Data", this, [this] { tabs_->setCurrentIndex(2); }), "mnuViewData");
  nameControl(view->addAction("Custom Curve Labels", QKeySequence("Ctrl+B"), this,
                              [this] {
                                // Registration comes before the opening call, here and at the
                                // palette and multicurve commands, so that the window asked for is
                                // known by then.
                                registerColourWindows();
                                showResponseCurveNamesWindow();
                                showState();
                              }),
              "mnuCustomLabels");
  nameControl(view->addAction("Color Palette", this, run("color")), "mnuColor");
  mnuCrvNum_ = nameControl(view->addAction("Show Curve Numbers"), "mnuCrvNum");
  mnuCrvNum_->setCheckable(true);
  // The menu entry and the check box on the first page are two views of one setting. Each handler
  // changes the test, and showState then sets both from it.
  connect(mnuCrvNum_, &QAction::triggered, this, [this](bool ticked) {
    response::curveNumbersClicked(rw(), ticked);
    showState();
  });
  connect(crvNum_, &QCheckBox::clicked, this, [this](bool ticked) {
    if (showing_) return;
    response::curveNumbersClicked(rw(), ticked);
    showState();
  });
  QMenu* tools = menuBar()->addMenu("T&ools");
  nameControl(tools->addAction("Get Curves", QKeySequence("Ctrl+G"), this, run("get")), "mnuGetCurves");
  nameControl(tools->addAction("Add Curves", QKeySequence("Ctrl+A"), this, run("add")), "mnuAddCurves");
  nameControl(tools->addAction("Q9K-LQ Multicurve", this,
                               [] {
                                 registerColourWindows();
                                 openQ9KTools();
                               }),
              "mnuToolsQ9K");
  nameControl(tools->addAction("Send Curves To Analyzer", this, run("send")), "mnuSendCurves");
  QMenu* analyzerTools = nameControl(tools->addMenu("Analyzer tools"), "mnuAnalyzerTools");
  nameControl(analyzerTools->addAction("Check Connection", QKeySequence("Ctrl+M"), this, run("check")), "mnuCheck");
  nameControl(analyzerTools->addAction("Yarvix Communication Setup", QKeySequence("Ctrl+L"), this,
                                       [] { showRegisteredWindow("Ecomset", "The communication set-up window"); }),
              "mnuComSetup");
  nameControl(analyzerTools->addAction("Reset", this, [] { resetAnalyzer(); }), "mnuReset");
  nameControl(analyzerTools->addAction("Level", this, [] { levelAnalyzer(); }), "mnuLevel");
  nameControl(analyzerTools->addAction("Print with analyzer", this, [] { printWithAnalyzer(); }), "mnuAnalyzerPrint");
  nameControl(analyzerTools->addAction("Line feed", this, [] { analyzerLineFeed(); }), "mnuLineFeed");
  nameControl(analyzerTools->addAction("Set label", this,
                                       [] { showRegisteredWindow("insSetupFrm", "The analyzer print-label window"); }),
              "mnuSetLabel");
  QMenu* realTime = nameControl(menuBar()->addMenu("&Real Time"), "mnuRealTime");
  mnuConnect_ = nameControl(realTime->addAction("Connect To Analyzer"), "mnuConnect");
  mnuConnect_->setCheckable(true);
  // Both controls lead to the same method, which sets the pair to the new state. Setting them in
  // code emits neither clicked nor triggered, so the two handlers do not call each other.
  connect(iControl_, &QToolButton::clicked, this, [this](bool down) { connectToAnalyzer(down); });
  connect(mnuConnect_, &QAction::triggered, this, [this](bool down) { connectToAnalyzer(down); });
  // One pass per shot; each pass arms the next one 300 ms after it ends.
  liveTimer_ = new QTimer(this);
  liveTimer_->setSingleShot(true);
  connect(liveTimer_, &QTimer::timeout, this, [this] { liveTick(); });
  QMenu* help = menuBar()->addMenu("Help");
  nameControl(help->addAction("Help", QKeySequence("F1"), this, run("help")), "mnuHelp");

  // showState clears and refills this list, which moves the current row and emits this signal.
  // Without the showing_ test, the clearing would store -1 in list2Index, and the selection could
  // not be restored a few lines later.
  connect(list2_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!showing_) rw().curves.list2Index = row;
  });
  connect(list2_, &QListWidget::itemClicked, this, [this] { showSlotParameters(); });
  // The arrow keys and Return show a slot's parameters as a click on it does.
  const auto showSlot = [this](const QModelIndex&) {
    // Refilling the list can move its current row. The guard keeps that from calling
    // showSlotParameters, which would call showState again from inside showState.
    if (!showing_) showSlotParameters();
  };
  chooseRecordsByKeys(list2_, showSlot, showSlot);
  connect(showParameters, &QToolButton::clicked, this, [this] { showSlotParameters(); });
  // The model's scale runs against the scroll bar's: position 0 is the model's min. With min 120
  // and max 40, a value of 100 is shown at 120 - 100 = 20 in a range of 0 to 80, and position 20
  // turns back into 120 - 20 = 100. Setting the range or value in showState also emits this
  // signal, so showing_ keeps it from counting as a scroll.
  connect(vsbGraph_, &QScrollBar::valueChanged, this, [this](int position) {
    if (showing_) return;
    response::vsbGraphChange(rw(), rw().graph.vsbGraph.min - position);
    showState();
  });
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { rw().currentTab = tab; });
  // activated is emitted for the user's choice only, so selectCode can set the index from
  // showState without writing the code back.
  connect(operator_, &QComboBox::activated, this, [this] { rw().perCode = chosenCode(operator_); });
  connect(analyzer_, &QComboBox::activated, this, [this] { rw().insCode = chosenCode(analyzer_); });

  // The test now holds a plain pointer to this window's canvas, and the registry below gets one to
  // boxOwner_. The destructor has to withdraw both.
  rw().attachedCanvas = &graph_->canvas();
  // The owner is handed two functions in place of the window itself: one to show the state again
  // and one to tell which tab is open.
  boxOwner_ = std::make_unique<response::ResponseCurveBoxOwner>(
      rw(), [this] { showState(); }, [this] { return tabs_->currentIndex(); });
  registerCurveBoxOwner(ui::kResponseCurvesWindow, boxOwner_.get());
  // The slots as the test stands from the first look: a window with no test
  // yet shows no slot boxes, not twelve boxes without captions.
  showSlotBoxes();
  resize(1000, 640);
  TAB_Ujohit2();
}

// Controls are found by their names, so this must run after all of them are made, and renaming a
// control means changing its entry here. The twelve slot boxes come between the scroll bar and the
// second page's list.
void ResponseCurvesWindow::TAB_Ujohit2() {
  QStringList order{"CCont", "IControl", "SSCommand13", "SSCommand14", "SSCommand8", "cmdexit2", "CrvNum", "vsbGraph"};
  for (int i = 0; i < 12; ++i) order << controlArrayName("CrLbl1", i);
  order << "List2" << "SSCommand6" << "hOpr" << "HIns" << "DTstType" << "HDate" << "HTime" << "HComment";
  applyTabTable(this, order);
}

// The timer is stopped and the reading dropped first, so that no pass can run on a window being
// taken down. The pointers given out in the constructor are withdrawn afterwards, while the
// objects they point to still exist.
ResponseCurvesWindow::~ResponseCurvesWindow() {
  liveTimer_->stop();
  live_.reset();
  unregisterCurveBoxOwner(ui::kResponseCurvesWindow, boxOwner_.get());
  // The comparison leaves the pointer alone if another canvas has been attached since, so this
  // window clears only its own.
  if (rw().attachedCanvas == &graph_->canvas()) rw().attachedCanvas = nullptr;
}

void ResponseCurvesWindow::fillPeopleAndInstruments() { fillOperatorAndAnalyzerBoxes(operator_, analyzer_, ". Sn:  "); }

// Copies caption, tick, visibility and colour from the test to each box. It stands apart from
// showState because the constructor needs the slots alone, before the rest of the state is shown.
void ResponseCurvesWindow::showSlotBoxes() {
  const response::ResponseTest& w = rw();
  for (int i = 0; i < response::kSlots; ++i) {
    const CurveCheckBox& m = w.graph.crLbl1[static_cast<std::size_t>(i)];
    QCheckBox* box = crLbl1_[static_cast<std::size_t>(i)];
    box->setText(QString::fromStdString(m.caption));
    box->setChecked(m.ticked);
    box->setVisible(m.visible);
    // Only the text colour is replaced in a copy of the box's own palette, so its other colours
    // stay as they are.
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, qColour(m.foreColour));
    box->setPalette(p);
  }
}

// Copies in one direction, from the test to the widgets, and overwrites what they hold. Text typed
// in the comment box is lost here unless takeEdits has stored it first. showing_ is true
// throughout, so that signals raised by the copying are not taken for user actions; the early
// returns in the handlers rely on it.
void ResponseCurvesWindow::showState() {
  showing_ = true;
  const response::ResponseTest& w = rw();
  setWindowTitle(QString::fromStdString(w.caption));
  // Looks a box up without adding it: a missing name counts as empty text, and the test stays
  // unchanged.
  const auto box = [&w](const char* name) {
    const auto it = w.boxes.find(name);
    return it == w.boxes.end() ? std::string() : it->second;
  };
  nameWindowsClient(this, QString::fromStdString(box("HName") + " " + box("HLName")));
  const GraphScrollBar& bar = w.graph.vsbGraph;
  // The model's min is the larger end, so the length is min - max. A negative length becomes 0,
  // which leaves a bar that cannot move.
  vsbGraph_->setRange(0, bar.min - bar.max > 0 ? bar.min - bar.max : 0);
  vsbGraph_->setSingleStep(10);
  vsbGraph_->setPageStep(10);
  vsbGraph_->setValue(bar.min - bar.value);
  vsbGraph_->setEnabled(bar.enabled);
  for (int i = 0; i < 7; ++i)
    lblY_[static_cast<std::size_t>(i)]->setText(QString::fromStdString(w.graph.lblY[static_cast<std::size_t>(i)]));
  levelCaptions_->place();
  showSlotBoxes();
  crvNum_->setChecked(w.graph.crvNum);
  mnuCrvNum_->setChecked(w.graph.crvNum);
  list2_->clear();
  for (const CurveListItem& item : w.curves.list2) {
    auto* line = new QListWidgetItem(QString::fromStdString(item.text), list2_);
    // The curve number travels with the line because the list position need not equal it;
    // showSlotParameters reads it back from here.
    line->setData(Qt::UserRole, item.curveNumber);
  }
  // The stored row may no longer exist after the list has changed, for example row 5 in a list of
  // three. Then no row is chosen here, and the stored index is left as it was.
  if (w.curves.list2Index >= 0 && w.curves.list2Index < list2_->count()) list2_->setCurrentRow(w.curves.list2Index);
  for (int i = 0; i < 22; ++i)
    cprm1_[static_cast<std::size_t>(i)]->setText(QString::fromStdString(w.curves.cprm1[static_cast<std::size_t>(i)]));
  // A box the test has no entry for is emptied, so that no value from an earlier test stays on
  // show.
  for (auto& [name, edit] : boxes_) {
    auto it = w.boxes.find(name);
    edit->setText(it == w.boxes.end() ? QString() : QString::fromStdString(it->second));
  }
  selectCode(operator_, w.perCode);
  selectCode(analyzer_, w.insCode);
  status1_->setText(QString::fromStdString(w.status1));
  status1_->setToolTip(status1_->text());
  status2_->setText(QString::fromStdString(w.status2));
  status2_->setToolTip(status2_->text());
  showing_ = false;
}

// Ends the value in the given cell, when the cell or the grid is left. An empty answer means there
// is nothing to tell; otherwise the graph is repainted and the words appear at that cell, which
// need not be the current one.
void ResponseCurvesWindow::endTypedPoint(QTableWidget* table, GridModel& grid, int row, int col) {
  const std::string words = response::endTypedPoint(rw(), grid, row, col);
  if (words.empty()) return;
  graph_->update();
  sayRefusedKey(table, words, table->visualRect(table->model()->index(row, col)));
}

// The counterpart of showState for what the user can edit outside the grids: the comment, the
// operator and the analyzer. It has to come before any showState that should keep a newly typed
// comment.
void ResponseCurvesWindow::takeEdits() {
  rw().boxes["HComment"] = boxes_["HComment"]->text().toStdString();
  rw().perCode = chosenCode(operator_);
  rw().insCode = chosenCode(analyzer_);
}

// The range is set before the state is shown, so the captions and the scroll bar are copied from
// the new range.
void ResponseCurvesWindow::redraw() {
  response::SetRange3(rw());
  showState();
}

// Runs one command by its key, in any case. The edits are taken first, so commands such as save
// and print see the comment as typed. An unknown key runs nothing but still refreshes the window.
// Exit and a refused send return early and skip the final showState.
void ResponseCurvesWindow::RunToolBar(const QString& key) {
  takeEdits();
  const std::string k = names::lowerName(key.toStdString());
  // A command that throws a standard exception ends in a message, and the state is still shown
  // afterwards, so the window reflects whatever the command had changed by then.
  try {
    if (k == "check") {
      HourglassScope busy;
      raise();
      if (shellTables().autoBaudSearch) {
        checkAnalyzerConnection();
      } else {
        FindInstrument();
        messageBox(linkState().analyzerPortMessage);
      }
    } else if (k == "color") {
      registerColourWindows();
      showCurveColourWindow(kScreenResponseCurves);
    } else if (k == "print") {
      // Printing, like sending below, goes ahead only if the typed values stand; the text passed
      // along says what is withheld otherwise.
      if (response::responseValuesStand(rw(), "Nothing is printed")) ::orvalis::ui::showResponsePrintOptions(this, rw());
    } else if (k == "save") {
      response::SngTestSave(rw());
    } else if (k == "get") {
      realear::singleTstGet(rw());
    } else if (k == "send") {
      if (!response::responseValuesStand(rw(), "No curve is sent")) return;
      SendCurvesWindow window(this);
      window.setObjectName("SendCrv");
      // exec blocks until the window closes, so it can live on the stack, and the state shown
      // below is the one after sending.
      window.exec();
    } else if (k == "add") {
      openAddCurves();
    } else if (k == "exit") {
      singleTstExit();
      // The exit has already either hidden and unloaded this window or shown the state after a
      // cancel, so nothing more may touch it here.
      return;
    } else if (k == "new") {
      // The reading works on the same shared test. It is ended first so that no later pass adds
      // its curves to the new test.
      stopLiveReading();
      response::startNewTest(rw());
    } else if (k == "help") {
      openHelpGENERAL(this, shellState().helpFilePath, 70);
    }
  } catch (const std::exception& e) {
    messageBox(std::string("RunToolBar_ERR: Command can't be run. ") + e.what());
  }
  showState();
}

void ResponseCurvesWindow::openAddCurves() {
  if (QWidget* chooser = windows().show(ui::kAddCurvesWindow)) chooser->raise();
}

// Writes the parameters of the chosen list line into the test, then shows them. The number comes
// from the line's stored data; with no line chosen, curve 1 is used.
void ResponseCurvesWindow::showSlotParameters() {
  response::ResponseTest& w = rw();
  int n = 1;
  if (QListWidgetItem* item = list2_->currentItem()) n = item->data(Qt::UserRole).toInt();
  writeCurveHeaderRow(static_cast<std::int16_t>(n), w.curves, w.tables.curveInfoTable);
  showState();
}

void ResponseCurvesWindow::slotMenu(int slot, const QPoint& at) {
  // The slot is stored before the menu opens because the two commands below are given only the
  // test, not the slot.
  rw().selectedSlot = slot;
  QMenu menu(this);
  menu.setObjectName("mnuCurveFunctions");
  QAction* centre = menu.addAction("Center on graph");
  QAction* label = menu.addAction("Change label");
  // exec returns null when the menu is dismissed. That matches neither entry, so only the state is
  // shown again.
  QAction* chosen = menu.exec(at);
  if (chosen == centre) {
    response::centerOnGraph(rw());
  } else if (chosen == label) {
    // A label holds 20 characters: the box takes no more, so the label
    // shown in it is the one the curve gets.
    if (const auto answer = askForText(this, "Change Curve label", "Please type in a new curve label.", {},
                                       ResponseCurveNamesEditor::kMaxNameLength))
      response::changeOneCrvLabel(rw(), answer->toStdString());
  }
  showState();
}

// Returns false if the user keeps the window and true once it is hidden and unloaded. exiting_ is
// set before the unloading, so a close event arriving during it is accepted at once and the
// question is not put twice. The curve chooser is unloaded first, since it belongs to this test.
bool ResponseCurvesWindow::singleTstExit() {
  stopLiveReading();
  takeEdits();
  if (!response::confirmExit(rw())) {
    showState();
    return false;
  }
  exiting_ = true;
  hide();
  windows().unload(ui::kAddCurvesWindow);
  windows().unload(ui::kResponseCurvesWindow);
  return true;
}

void ResponseCurvesWindow::closeEvent(QCloseEvent* event) {
  // An exit already confirmed in singleTstExit comes through here without a second question.
  if (exiting_) return event->accept();
  stopLiveReading();
  takeEdits();
  // The close box asks as Exit does; Cancel keeps the window.
  if (!response::confirmExit(rw())) {
    showState();
    return event->ignore();
  }
  exiting_ = true;
  // Only the chooser is unloaded here, as this window is already closing by itself.
  windows().unload(ui::kAddCurvesWindow);
  event->accept();
}

// Brings the button and the menu entry to the same state, then starts or ends the reading. A
// reading already running is kept, so a second connect does not start another.
void ResponseCurvesWindow::connectToAnalyzer(bool down) {
  iControl_->setChecked(down);
  mnuConnect_->setChecked(down);
  if (!down) {
    stopLiveReading();
    return;
  }
  if (live_) return;
  live_ = std::make_unique<realear::LiveCurveReading>(rw());
  // If the start fails, the reading is dropped and both controls go back up. The parameters and
  // the range are written again before the state is shown, so the window displays the test as it
  // stands without a reading.
  if (!live_->start()) {
    live_.reset();
    iControl_->setChecked(false);
    mnuConnect_->setChecked(false);
    response::writeParametersOfList(rw());
    response::SetRange3(rw());
    showState();
    return;
  }
  // A delay of 0 lets the click finish first: the first pass runs when control is back in the
  // event loop.
  liveTimer_->start(0);
}

void ResponseCurvesWindow::liveTick() {
  // A shot can arrive when no reading is held or running. Returning without arming the timer ends
  // the chain.
  if (!live_ || !live_->running()) return;
  // While a box or another modal window is up the reading only waits.
  if (openMessageBoxCount() > 0 || QApplication::activeModalWidget()) {
    // The timer is armed again without a pass, so the reading is tried every 300 ms and goes on
    // after the box has closed.
    liveTimer_->start(300);
    return;
  }
  // A pass that returns false ends the reading. After a true one the state is shown, and live_ is
  // tested again so that the timer is armed only while a reading is still held.
  if (live_->pass()) {
    showState();
    if (live_) liveTimer_->start(300);
  } else {
    stopLiveReading();
  }
}

// Can be called with no reading: then it only stops the timer, releases both controls and shows
// the state. With one, finish() runs before the object is destroyed. Stopping the timer first
// keeps a waiting shot from following.
void ResponseCurvesWindow::stopLiveReading() {
  liveTimer_->stop();
  if (live_) {
    live_->finish();
    live_.reset();
  }
  iControl_->setChecked(false);
  mnuConnect_->setChecked(false);
  showState();
}

// Ctrl+1, Ctrl+2 and Ctrl+3 open the tabs with index 0, 1 and 2. They act when the digit is
// released, so Ctrl must still be down at that moment.
void ResponseCurvesWindow::keyReleaseEvent(QKeyEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    if (event->key() == Qt::Key_1) return tabs_->setCurrentIndex(0);
    if (event->key() == Qt::Key_2) return tabs_->setCurrentIndex(1);
    if (event->key() == Qt::Key_3) return tabs_->setCurrentIndex(2);
  }
  QMainWindow::keyReleaseEvent(event);
}

// Returning true keeps an event from the table, and returning false or passing it to the base
// class lets the table handle it. Mouse presses are matched against the viewports, keys and focus
// changes against the tables.
bool ResponseCurvesWindow::eventFilter(QObject* watched, QEvent* event) {
  response::ResponseTest& w = rw();
  if (event->type() == QEvent::MouseButtonPress) {
    QTableWidget* table = nullptr;
    for (QTableWidget* t : {grid1_, grid4_, grid6_})
      if (watched == t->viewport()) table = t;
    if (table) {
      // Remembered for the copy commands, which have no other way to tell which grid is meant.
      w.activeGrid = table == grid1_ ? 1 : table == grid4_ ? 4 : 6;
      // A cell clicked is a cell reached: the first key typed replaces it.
      afresh_ = true;
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        // A right click opens the Edit menu at the pointer and goes no further, so the table does
        // not move its current cell. Other buttons fall through to the usual selection.
        if (auto* edit = findChild<QMenu*>("mnuEdit")) edit->exec(mouse->globalPosition().toPoint());
        return true;
      }
    }
  } else if (event->type() == QEvent::KeyPress && (watched == grid4_ || watched == grid6_)) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl combinations are left to the shortcuts and the grid binding. Otherwise Ctrl+C, for
    // instance, would be treated as a typed character.
    if (key->modifiers() & Qt::ControlModifier) return false;
    GridModel& grid = watched == grid4_ ? w.curves.grid4 : w.curves.grid6;
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      // Tab goes on along the row (Shift+Tab back) and ends the value; at
      // the row's end it takes the keyboard on, to the distortion grid after
      // the points.
      refusingDigits_ = false;
      afresh_ = true;
      return tabWithinGrid(static_cast<QTableWidget*>(watched), key->key() == Qt::Key_Backtab);
    }
    int code = 0;
    // Backspace and Return get fixed codes whatever text the key carries. Any other key counts by
    // its first character, so "5" gives 53, and a key without text stays 0.
    if (key->key() == Qt::Key_Backspace) code = 8;
    else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) code = 13;
    else if (!key->text().isEmpty()) code = key->text().at(0).unicode();
    if (code == 0) return false;  // arrows and the like move as usual
    // Another cell starts another value.
    if (grid.row() != typedRow_ || grid.col() != typedCol_ || &grid != typedGrid_) {
      // The model's address is compared along with the row and column, because the same row and
      // column exist in both grids.
      refusingDigits_ = false;
      afresh_ = true;
    }
    auto* table = static_cast<QTableWidget*>(watched);
    // The columns of a curve the graph does not show take no typing: no save
    // would keep what they showed.
    const bool typesText = code != 8 && code != 13;
    // Return changes no value, so it is let through even in a cell that takes no typing, and
    // heading rows are not asked about here. Backspace does change the value and is checked like
    // text.
    if ((typesText || code == 8) && grid.row() >= grid.fixedRows()) {
      if (const std::string refusal = response::responseCellRefusal(w, grid, grid.row(), grid.col());
          !refusal.empty()) {
        sayRefusedKeyAtCurrentCell(table, refusal);
        return true;
      }
    }
    // The cell and its text are noted before the key is handled, because handling it may move the
    // grid to another cell. The comparison below must look at the cell that was typed in.
    const int row = grid.row(), col = grid.col();
    const std::string before = grid.text();
    const std::string refusal = response::gridKeyPress(grid, code, refusingDigits_, afresh_);
    // The position is taken after the key, so if the key moved the cell, the next key there does
    // not count as a change of cell.
    typedGrid_ = &grid;
    typedRow_ = grid.row();
    typedCol_ = grid.col();
    // A typed value is drawn at once.
    if (grid.textMatrix(row, col) != before) {
      response::typedPointTaken(w, grid, row, col);
      graph_->update();
    }
    sayRefusedKeyAtCurrentCell(table, refusal);
    // The key is used up whether it was accepted or refused, so the table's own editing does not
    // also act on it.
    return true;
  } else if (event->type() == QEvent::FocusOut && (watched == grid4_ || watched == grid6_)) {
    // Leaving the grid ends the value typed in its cell.
    GridModel& grid = watched == grid4_ ? w.curves.grid4 : w.curves.grid6;
    // The event then goes on to the base class, so the table still handles its loss of focus.
    // Setting afresh_ makes the first key typed on return start a new value, even in the same
    // cell.
    endTypedPoint(static_cast<QTableWidget*>(watched), grid, grid.row(), grid.col());
    afresh_ = true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace orvalis::ui
