/*
 * Builds and runs the main coupler test window, which shows, captures, prints and saves the test
 * held in the shared state behind cw(). Tool bar buttons and the test's menu entries send a word
 * to runAnsiCommand(), which takes the typed comment into the model, runs the command and shows
 * the model again. A capture fills the model first; the graphs and the other loaded test windows
 * are refreshed from it afterwards. Printing and saving follow shownKind, capturing follows
 * testState. Exit and the title bar's close both pass through confirmLeave().
 */
#include "coupler/windows/HeaderChoiceBoxes.h"
#include "shell/ui/WhoseWindow.h"
#include "shell/ui/WindowNames.h"
#include "coupler/windows/ChkCurveBoxOwner.h"
#include "coupler/windows/CouplerTestWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QTableWidget>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "coupler/TestHeaderChoices.h"
#include "coupler/ansi87/Ansi87Store.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "link/AnalyzerInformation.h"
#include "link/AnalyzerMenuCommands.h"
#include "link/Identification.h"
#include "shell/ShellState.h"
#include "shell/colours/CurveColours.h"
#include "shell/colourwindows/ColourWindows.h"
#include "shell/ui/Help.h"
#include "link/AnalyzerStateProtocol.h"
#include "link/LinkState.h"
#include "shell/LeavingQuestion.h"
#include "shell/MessageBox.h"
#include "coupler/StoredCurveRows.h"
#include "jet/DbError.h"
#include "shell/helpers/BusyPointer.h"
#include "reports/windows/PrnOptFrm.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/SaidLine.h"
#include "shell/ui/GridTableBinding.h"
#include "shell/ui/WindowRegistry.h"
#include "coupler/Ansi87Capture.h"
#include "shell/graph/CurveGraph.h"
#include "coupler/TestGrids.h"
#include "shell/graph/CouplerGraphPanel.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/IOGraphWidget.h"
#include "shell/ShellTables.h"
#include "shell/windows/ShellWindowSupport.h"
#include "link/Identification.h"
#include "coupler/windows/TestDataWindow.h"
#include "coupler/windows/Ansi96Window.h"
#include "coupler/ansi96/Ansi96Capture.h"
#include "coupler/ansi96/Ansi96Store.h"
#include "coupler/iecjis/IecJisCapture.h"
#include "coupler/iecjis/IecJisStore.h"
#include "coupler/windows/TestProgressWindow.h"
#include "textcase/NameCase.h"

namespace orvalis::ui {
namespace {
ansi87::CouplerWindows& cw() { return ansi87::couplerWindows(); }
// Header boxes with their captions, and parameter boxes with the Label2 item over them.
struct HeaderBox {
  const char* name;
  const char* caption;
};
// The names serve three purposes: object name of the control, key in boxes_, and key under which
// showState() looks up the text and visibility in the model.
const HeaderBox kHeader[] = {{"HName", "First Name"}, {"HLName", "Last Name"}, {"HModel", "Aid Model"},
                             {"Hserial", "Aid S/N"},  {"HDate", "Test Date"},  {"HTime", "Test Time"},
                             {"HTType", "Test Type"}};
// One read-only parameter box. The label number is both the index of its Label2 control and its
// key in label2_, so it must not clash with the numbers given to other labels in the constructor,
// such as 40, 18 or 17.
struct ParameterBox {
  const char* name;
  int label;
  const char* designCaption;
};
// The parameter boxes stand in columns of this many rows.
constexpr int kParameterRows = 5;
// The order of this table is the order on screen. packParameters() walks it again and looks up
// each box and label by these keys, so the constructor must have created both for every entry.
const ParameterBox kParameters[] = {
    {"HHfa", 52, "HFA SSPL90"},       {"HHfa77", 9, "HFA SSPL90-77"},     {"HRLim", 51, "Response Limit"},
    {"HRtg", 50, "RTG Calc."},        {"HRtgCrv", 1, "Resp. Curve Gain"}, {"HBType", 38, "Batt. Type"},
    {"HBdrain", 37, "Batt. Current"}, {"HMSspl", 53, "Max. SSPL."},       {"HAidType", 48, "Aid Type"},
    {"HCoil", 11, "TeleCoil"},        {"HSpaFog", 39, "SPA FOG "},        {"HEin", 49, "Eqv. Input Noise"},
    {"HFogsrc", 16, "FOG:"},          {"hRelease", 41, "Release Time"},   {"hAttack", 47, "Attack Time"}};
}  // namespace

CouplerTestWindow::CouplerTestWindow(QWidget* parent) : QMainWindow(parent) {
  ansi87::FLoad1ujoansi2();
  // Laid out as designed, on one screen: the parameters in three columns
  // with their small grids under them and the test's header beside them;
  // the response graph and the input/output graph below.
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(6, 4, 6, 2);
  layout->setSpacing(4);
  // After a run that measured nothing: whose values the window still shows.
  runNotice_ = makeSaidLine("lblRunNotice", SaidLineKind::Warning);
  layout->addWidget(runNotice_);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  auto* left = new QVBoxLayout;
  top->addLayout(left, 3);
  auto* parameters = new QGridLayout;
  parameters_ = parameters;
  parameters->setVerticalSpacing(3);
  left->addLayout(parameters);
  int index = 0;
  for (const ParameterBox& p : kParameters) {
    auto* edit = nameControl(new QLineEdit, p.name);
    edit->setReadOnly(true);
    // Room for the longest value each box shows ("Max: 112.25 dB. At 3100 Hz").
    const std::string name = p.name;
    const bool wide = name == "HMSspl" || name == "HSpaFog" || name == "HFogsrc";
    edit->setMinimumWidth(wide ? 235 : 140);
    label2_[p.label] = nameControl(new QLabel(p.designCaption), "Label2", p.label);
    // Each parameter takes two grid columns, label then box, and the table fills downwards. Entry
    // 7, HMSspl, gets column 2 * (7 / 5) = 2 and row 7 % 5 = 2, with its box in column 3.
    const int column = 2 * (index / kParameterRows), row = index % kParameterRows;
    parameters->addWidget(label2_[p.label], row, column);
    parameters->addWidget(edit, row, column + 1);
    boxes_[p.name] = edit;
    ++index;
  }
  // Only the box columns 1, 3 and 5 stretch; the label columns between them keep their natural
  // width. Fifteen entries in rows of five make these three pairs.
  for (int c = 1; c < 6; c += 2) parameters->setColumnStretch(c, 1);
  // The three averaging frequencies, the distortion and the response range.
  auto* grids = new QHBoxLayout;
  left->addLayout(grids);
  auto* hfa = new QVBoxLayout;
  label2_[40] = nameControl(new QLabel("HFA Freq."), "Label2", 40);
  hfa->addWidget(label2_[40]);
  auto* grid5 = nameControl(new QTableWidget, "Grid5");
  hfa->addWidget(grid5);
  hfa->addStretch(1);
  grids->addLayout(hfa);
  auto* grid2 = nameControl(new QTableWidget, "Grid2");
  grid2->setToolTip("Harmonic distortion");
  grids->addWidget(grid2, 0, Qt::AlignTop);
  auto* grid1 = nameControl(new QTableWidget, "Grid1");
  grid1->setToolTip("Response range F1 and F2");
  grids->addWidget(grid1, 0, Qt::AlignTop);
  grids->addStretch(1);
  // The bindings point into the shared model, which is why showState() sets only the visibility of
  // these grids and not their cells.
  bindGrid(grid5, &cw().testWindow.grid5)->setShowsAllCells(true);
  bindGrid(grid2, &cw().testWindow.grid2)->setShowsAllCells(true);
  bindGrid(grid1, &cw().testWindow.grid1)->setShowsAllCells(true);
  left->addStretch(1);

  auto* header = new QFormLayout;
  header->setVerticalSpacing(3);
  for (const HeaderBox& h : kHeader) {
    auto* edit = nameControl(new QLineEdit, h.name);
    edit->setReadOnly(true);
    edit->setMinimumWidth(200);
    header->addRow(h.caption, edit);
    boxes_[h.name] = edit;
  }
  operator_ = nameControl(new QComboBox, "hOpr");
  analyzer_ = nameControl(new QComboBox, "DBcombo1");
  for (QComboBox* box : {operator_, analyzer_}) {
    box->setMinimumWidth(200);
    // As wide as the header's boxes: a long name in the list widens the
    // list when it drops down, not the box past the window's edge.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(16);
  }
  header->addRow("Operator", operator_);
  header->addRow("Analyzer", analyzer_);
  auto* comment = nameControl(new QLineEdit, "HComment");
  boxes_["HComment"] = comment;
  label2_[18] = nameControl(new QLabel("Comments"), "Label2", 18);
  header->addRow(label2_[18], comment);
  top->addLayout(header, 2);
  fillPeopleAndInstruments();
  // The choice goes straight into the shared state, so takeEdits() need not read it. An entry
  // without a code clears perCode. The activated signal is sent for the operator's choices only,
  // so selectCode() setting the index does not write back here.
  connect(operator_, &QComboBox::activated, this, [this](int i) {
    const QVariant code = operator_->itemData(i);
    cw().perCode = code.isValid() ? std::optional<std::int64_t>(code.toLongLong()) : std::nullopt;
  });
  connect(analyzer_, &QComboBox::activated, this, [this](int i) {
    const QVariant code = analyzer_->itemData(i);
    cw().insCode = code.isValid() ? std::optional<std::int64_t>(code.toLongLong()) : std::nullopt;
  });

  auto* bottom = new QHBoxLayout;
  layout->addLayout(bottom, 1);
  auto* graphArea = new QGridLayout;
  graphArea->setVerticalSpacing(2);
  bottom->addLayout(graphArea, 3);
  label2_[17] = nameControl(new QLabel("dB SPL"), "Label2", 17);
  graphArea->addWidget(label2_[17], 0, 0);
  label2_[4] = nameControl(new QLabel, "Label2", 4);
  graphArea->addWidget(label2_[4], 0, 1, Qt::AlignHCenter);
  graph_ = new CouplerGraphPanel(cw().testWindow, couplerTestState().tables);
  graph_->setShownBoxes(3);  // curves 4 and 5 keep their colours but are never shown
  // Six rows of 10 dB, each a whole number of pixels high.
  graph_->graph()->setMinimumWidth(480);
  graph_->graph()->setFixedHeight(300);
  graphArea->addWidget(graph_, 1, 0, 1, 2);
  label2_[20] = nameControl(new QLabel("Frequency (KHz.)"), "Label2", 20);
  // The axis caption stands under the graph's frequency captions, at the
  // axis's end, not under the curve boxes beside the graph.
  if (auto* panelGrid = qobject_cast<QGridLayout*>(graph_->layout()))
    panelGrid->addWidget(label2_[20], 2, 1, Qt::AlignRight);
  else
    graphArea->addWidget(label2_[20], 2, 0, 1, 2, Qt::AlignRight);
  // The input/output graph with its two headings.
  auto* ioArea = new QVBoxLayout;
  ioArea->setSpacing(2);
  label2_[7] = nameControl(new QLabel(" I/O Curve "), "Label2", 7);
  label2_[8] = nameControl(new QLabel("at 2000 Hz."), "Label2", 8);
  ioArea->addWidget(label2_[7]);
  ioArea->addWidget(label2_[8]);
  ioGraph_ = new IOGraphWidget(cw().testWindow.ioGraph);
  ioGraph_->setMinimumSize(240, 240);
  ioArea->addWidget(ioGraph_, 1);
  bottom->addLayout(ioArea, 1);
  setCentralWidget(central);
  status1_ = new QLabel;
  status2_ = new QLabel;
  nameControl(statusBar(), "StatusBar1");
  statusBar()->addWidget(status1_, 1);
  statusBar()->addWidget(status2_, 1);

  // Makes a handler for one command word. It keeps the pointer, not a copy of the text, so it must
  // be given string literals, which live as long as the program.
  auto command = [this](const char* word) { return [this, word] { runAnsiCommand(word); }; };
  QToolBar* toolbar = nameControl(addToolBar("Toolbar1"), "Toolbar1");
  const std::vector<QAction*> buttons = addToolBarButtons(toolbar, {
                        {"Toolbar1.color", "Colour", "Show Color Palette", "color"},
                        {"Toolbar1.save", "Save", "Save", "save"},
                        {"Toolbar1.print", "Print", "Print", "print"},
                        {"SSCommand1", "Check", "Check Connection", "check"},
                        {"SSCommand3", "Get Test", "Get Data From Analyzer", "get"},
                        {"SSCommand4", "Start Test", "Start Test", "run"},
                        {"SSCommand5", "Data", "View Curve Data", "dataview"},
                        {"cmdView2", "I/O Curves", "View Curve Data", "dataview2"},
                        {"SSCommand2", "Exit", "Go back to previous menu", "exit"}},
                    this, [this](const char* word) { runAnsiCommand(word); });
  // The position must match the list above: cmdView2 is the eighth entry, index 7. Adding a button
  // before it without changing this index would make showState() hide the wrong one.
  view2Button_ = buttons[7];  // cmdView2
  QMenu* file = menuBar()->addMenu("&File");
  nameControl(file->addAction("Save", QKeySequence("Ctrl+S"), this, command("save")), "mnuSave");
  file->addSeparator();
  nameControl(file->addAction("Print", QKeySequence("Ctrl+P"), this, command("print")), "mnuPrint");
  file->addSeparator();
  nameControl(file->addAction("Exit", QKeySequence("Ctrl+E"), this, command("exit")), "mnuExit");
  QMenu* view = menuBar()->addMenu("&View");
  nameControl(view->addAction("Curve Data", QKeySequence("Ctrl+D"), this, command("dataview")), "mnuData1");
  view2Menu_ = nameControl(view->addAction("ANSI 96 Data", this, command("dataview2")), "mnuData2");
  nameControl(view->addAction("Color Palette", this, command("color")), "mnuColor");
  QMenu* tools = menuBar()->addMenu("T&ools");
  nameControl(tools->addAction("Get Current Test", QKeySequence("Ctrl+G"), this, command("get")), "mnuGet");
  nameControl(tools->addAction("Start New Test", QKeySequence("Ctrl+N"), this, command("run")), "mnuRun");
  QMenu* analyzer = nameControl(tools->addMenu("&Analyzer tools"), "mnuAnalyzerTools");
  nameControl(analyzer->addAction("Check Connection", QKeySequence("Ctrl+M"), this, command("check")), "mnuCheck");
  nameControl(analyzer->addAction("Yarvix Communication Setup", QKeySequence("Ctrl+L"), this,
                                  [] { showRegisteredWindow("Ecomset", "The communication set-up window"); }),
              "mnuComSetup");
  analyzer->addSeparator();
  nameControl(analyzer->addAction("Reset", this, [] { resetAnalyzer(); }), "mnuReset");
  nameControl(analyzer->addAction("Level", this, [] { levelAnalyzer(); }), "mnuLevel");
  analyzer->addSeparator();
  nameControl(analyzer->addAction("Print with analyzer", this, [] { printWithAnalyzer(); }), "mnuAnalyzerPrint");
  nameControl(analyzer->addAction("Line feed", this, [] { analyzerLineFeed(); }), "mnuLineFeed");
  nameControl(analyzer->addAction("Set label", QKeySequence("Ctrl+B"), this,
                                  [] { showRegisteredWindow("insSetupFrm", "The analyzer print-label window"); }),
              "mnuSetLabel");
  QMenu* help = menuBar()->addMenu("Help");
  nameControl(help->addAction("Help", QKeySequence("F1"), this, command("help")), "mnuHelp");
  // The callback redraws graph_, so the owner is made after the graph exists. It hands out the
  // model's own boxes by reference, so a colour chosen elsewhere lands directly in the model that
  // the graph draws.
  boxOwner_ = std::make_unique<ChkCurveBoxOwner>(
      kCouplerTestWindow, []() -> ChkCurveBoxOwner::Boxes& { return cw().testWindow.chkCurve; },
      [this] { graph_->showModel(); });
  // These run last because they work on finished controls: the tab table names them, showState()
  // fills them, and redrawGraph() loads the curve colours and sets the graph's range.
  TAB_Ansi87();
  showState();
  redrawGraph();
}

// Defined here, where ChkCurveBoxOwner is a complete type, which boxOwner_ needs in order to
// delete it. Deleting it also ends its registration under the window's name.
CouplerTestWindow::~CouplerTestWindow() = default;

// Gives the keyboard order by control name; an indexed control is written with its index, as in
// "chkCurve(0)". Only three curve boxes are listed, the same number the graph panel shows.
void CouplerTestWindow::TAB_Ansi87() {
  applyTabTable(this, {"hOpr", "DBcombo1", "HTType", "HDate", "HTime", "HComment", "chkCurve(0)", "chkCurve(1)",
                       "chkCurve(2)", "SSCommand1", "CrvNum"});
}

// Copies the shared state to the controls. It also overwrites the comment box, so a comment that
// takeEdits() has not yet stored would be lost here; the callers that act on typed text therefore
// call takeEdits() first.
void CouplerTestWindow::showState() {
  const auto& w = cw().testWindow;
  setWindowTitle(QString::fromStdString(w.caption));
  // The model is const here, so a missing name is looked up without being added and counts as
  // empty text.
  const auto box = [&w](const char* name) {
    const auto it = w.boxes.find(name);
    return it == w.boxes.end() ? std::string() : it->second;
  };
  nameWindowsClient(this, QString::fromStdString(box("HName") + " " + box("HLName")));
  // A box the model has no text for is emptied. Visibility works differently: it changes only
  // where the model has an entry, and otherwise stays as it was.
  for (auto& [name, edit] : boxes_) {
    auto it = w.boxes.find(name);
    edit->setText(it == w.boxes.end() ? QString() : QString::fromStdString(it->second));
    auto vis = w.visible.find(name);
    if (vis != w.visible.end()) edit->setVisible(vis->second);
  }
  // Unlike a box, a label the model does not mention keeps its present caption, which at first is
  // the one from the design. Its visibility has a key of its own, for example "Label2(52)", apart
  // from that of the box beside it.
  for (auto& [i, label] : label2_) {
    auto it = w.label2.find(i);
    if (it != w.label2.end()) label->setText(QString::fromStdString(it->second));
    auto vis = w.visible.find("Label2(" + std::to_string(i) + ")");
    if (vis != w.visible.end()) label->setVisible(vis->second);
  }
  for (const char* grid : {"Grid1", "Grid2", "Grid5"}) {
    auto vis = w.visible.find(grid);
    if (vis != w.visible.end()) findControl<QWidget>(this, grid)->setVisible(vis->second);
  }
  // Must follow the loops above, because it places the boxes by the visibility they have just been
  // given.
  packParameters();
  selectCode(operator_, cw().perCode);
  selectCode(analyzer_, cw().insCode);
  graph_->showModel();
  ioGraph_->showModel();
  // Test kinds without an input/output curve hide the graph (by its name in the model).
  if (auto vis = w.visible.find("IOGraph"); vis != w.visible.end()) ioGraph_->setVisible(vis->second);
  // Window II belongs to an ANSI S3.22-1996 test only.
  const bool ansi96 = cw().shownKind == testStateAnsi96;
  view2Button_->setVisible(ansi96);
  view2Menu_->setVisible(ansi96);
  status1_->setText(QString::fromStdString(cw().status1));
  status2_->setText(QString::fromStdString(cw().status2));
  showSaidLine(runNotice_, ansi87::failedRunNoticeOfWindowI());
}

// The boxes a test kind shows stand together, column by column, without
// the gaps of the boxes it hides.
void CouplerTestWindow::packParameters() {
  // Nothing to pack until the constructor has made the parameter grid.
  if (!parameters_) return;
  int index = 0;
  for (const ParameterBox& p : kParameters) {
    QLineEdit* edit = boxes_[p.name];
    QLabel* label = label2_[p.label];
    parameters_->removeWidget(label);
    parameters_->removeWidget(edit);
    // isHidden() tells whether the box itself was hidden. isVisible() would be false for every box
    // while the window is not yet on screen, as in the constructor's first showState(), and
    // nothing would count as shown.
    if (edit->isHidden()) continue;
    // The index counts shown boxes only, so later ones move up. With HHfa and HHfa77 hidden, HRLim
    // becomes index 0 and stands at row 0, column 0 instead of row 2.
    const int column = 2 * (index / kParameterRows), row = index % kParameterRows;
    parameters_->addWidget(label, row, column);
    parameters_->addWidget(edit, row, column + 1);
    ++index;
  }
  // Counting goes on from the shown boxes. With twelve shown, the three hidden ones get indexes 12
  // to 14, which is columns 4 and 5, rows 2 to 4. Every box and label thus stays in the layout and
  // can be placed again when the test kind changes.
  for (const ParameterBox& p : kParameters)
    if (boxes_[p.name]->isHidden()) {
      // Hidden boxes keep a place out of sight, after the shown ones.
      const int column = 2 * (index / kParameterRows), row = index % kParameterRows;
      parameters_->addWidget(label2_[p.label], row, column);
      parameters_->addWidget(boxes_[p.name], row, column + 1);
      ++index;
    }
}

void CouplerTestWindow::fillPeopleAndInstruments() { fillOperatorAndAnalyzerBoxes(operator_, analyzer_, ". SNo:  "); }

// Selects the entry that carries the code. Entry 0 stands for no choice: the search starts at 1,
// and an empty or unknown code falls back to 0. With codes 7, 9 and 12 at entries 1 to 3, code 9
// selects entry 2 and code 5 selects entry 0. If a code occurs twice, the last one wins.
void CouplerTestWindow::selectCode(QComboBox* box, const std::optional<std::int64_t>& code) {
  int index = 0;
  if (code)
    for (int i = 1; i < box->count(); ++i)
      if (box->itemData(i).toLongLong() == *code) index = i;
  box->setCurrentIndex(index);
}

// Only the comment has to be fetched: the other text boxes are read-only, and operator and
// analyzer are stored as soon as they are chosen.
void CouplerTestWindow::takeEdits() {
  cw().testWindow.boxes["HComment"] = boxes_["HComment"]->text().toStdString();
}

// Colours are loaded into the model before the graph sets its range from the curves and the
// input/output graph is shown.
void CouplerTestWindow::redrawGraph() {
  ansi87::loadCurveBoxColours();
  graph_->setRangeFromCurves();
  ioGraph_->showModel();
}

// Every command word comes through here. The typed comment is stored before the command runs,
// since saving needs it and the closing showState() would otherwise replace it with the old one.
// The word is lowered first, so its case does not matter; an unknown word only refreshes the
// window.
void CouplerTestWindow::runAnsiCommand(const QString& word) {
  takeEdits();
  const std::string w = names::lowerName(word.toStdString());
  if (w == "check") {
    Ansi_Check();
  } else if (w == "color") {
    registerColourWindows();
    showCurveColourWindow(kScreenCouplerTest);
  } else if (w == "print") {
    // The report is of the test the window shows, as Save is.
    const std::int32_t kind = cw().shownKind;
    showPrintOptions(this, kind, kind == testStateAnsi96 ? ansi96PrintView() : reports::viewOfCouplerTestWindow());
  } else if (w == "save") {
    Ansi_Save();
  } else if (w == "get") {
    ANSI_Get();
  } else if (w == "run") {
    ANSI_Run();
  } else if (w == "dataview") {
    hide();
    if (auto* data = windows().load<TestDataWindow>("ujoremhit")) {
      data->showState();
      data->show();
      data->raise();
    }
  } else if (w == "dataview2") {
    // Checked again here although the button and menu entry are hidden for other kinds, so that
    // the word alone cannot bring up window II for them.
    if (cw().shownKind == testStateAnsi96) {
      hide();
      if (auto* second = windows().load<Ansi96Window>("Ansi96_2")) {
        second->showState();
        second->show();
        second->raise();
      }
    }
  } else if (w == "exit") {
    // Returns without showState(), because a confirmed exit has unloaded this window by now.
    exitTestScreen();
    return;
  } else if (w == "help") {
    openHelpGENERAL(this, shellState().helpFilePath, 52);
  }
  showState();
}

void CouplerTestWindow::Ansi_Check() {
  // With the automatic baud search on, the search looks through the ports
  // and rates and tells the operator what it found.
  if (shellTables().autoBaudSearch) {
    checkAnalyzerConnection();
    return;
  }
  HourglassScope busy;
  FindInstrument();
  // The link state's message reports the outcome, found or not, so the result of FindInstrument()
  // is not needed here.
  messageBox(linkState().analyzerPortMessage);
}

// Fetches the test the analyzer already holds, without starting one. Both scope objects last until
// the method ends, so the whole capture and the refresh after it run inside them, and an early
// return ends them too.
void CouplerTestWindow::ANSI_Get() {
  HourglassScope busy;
  ShownRunScope run(cw().shownRun);
  if (!checkAnalyzerPort()) return;
  captureShownTest();
}

// Shared by Get and Start New Test: picks the capture for the running kind, then refreshes the
// windows whether or not it succeeded. The kind is tested before each capture call, so the
// analyzer is asked for one kind of test only.
void CouplerTestWindow::captureShownTest() {
  // Get and Start New Test read the kind the program runs now; the window
  // takes that kind when the capture succeeds.
  const std::int32_t kind = couplerTestState().testState;
  if ((kind == testStateAnsi87 || kind == testStateAcic) && Ansi87Communication(cw().testWindow, cw().dataWindow)) {
    // The captured test is taken over before the input/output graph is set up from the data
    // window's grid3. When the capture fails both steps are skipped, and no other branch matches
    // the kind.
    ansi87::takeCapturedTest(cw(), kind);
    setupIOGraph(cw().testWindow.ioGraph, cw().dataWindow.grid3);
  } else if (kind == testStateAnsi96) {
    // This capture gets the whole shared state, as it has a second window's model to serve, and no
    // graph set-up follows it here.
    ansi96::Ansi96CommunicationOV(cw());
  } else if ((kind == testStateIec || kind == testStateJis) && iecjis::IECCom(cw())) {
    setupIOGraph(cw().testWindow.ioGraph, cw().dataWindow.grid3);
  }
  refreshAfterCapture();
}

// Brings the parameter grid, the graphs and the other windows in line with the model after a
// capture. This window's own text boxes are left to the showState() that ends runAnsiCommand().
void CouplerTestWindow::refreshAfterCapture() {
  HourglassScope busy;
  // The curve the test-data window's list shows (curve 1 without a choice).
  ansi87::writeCurveParamGrid(ansi87::selectedCurveOf(cw().dataWindow.list2Index));
  redrawGraph();
  // The lookup uses find() and not load(), so a window that was never opened is not created; the
  // cast then gives null and the step is skipped.
  if (auto* data = dynamic_cast<TestDataWindow*>(windows().find("ujoremhit"))) data->showState();
  if (auto* second = dynamic_cast<Ansi96Window*>(windows().find("Ansi96_2"))) second->showState();
}

// Starts a new test and captures it. The checks go from the analyzer answering, through reading
// its options, to the wanted test being installed; each one that fails tells the operator and ends
// the run before anything is measured.
void CouplerTestWindow::ANSI_Run() {
  HourglassScope busy;
  ShownRunScope run(cw().shownRun);
  if (!FindInstrument()) {
    // An analyzer that answers at another rate than the port's is named as such.
    const std::string otherRate = analyzerAtAnotherRateText(shellState().analyzerPortIndex);
    // An empty text means that no other rate was found to name, so the plain message is shown
    // instead.
    messageBox(otherRate.empty() ? "Instrument is not found." : otherRate);
    return;
  }
  if (!getAnalyzerOptions()) {
    messageBox("Orvalis unable to run this test.");
    return;
  }
  // Needs the analyzer information in the link state, so it comes after the options have been
  // read.
  if (auto missing = ansi87::missingInstalledTestMessage(couplerTestState().testState, linkState().analyzerInfo)) {
    messageBox(*missing);
    return;
  }
  // Cleared before the run, so that a flag left set by an earlier test cannot pass for success. If
  // no runner is installed, or the test does not finish, it stays false and nothing is captured,
  // which leaves the shown test as it was.
  testFinishedFlag() = false;
  if (standardTestRunner()) standardTestRunner()();
  if (!testFinishedFlag()) return;
  captureShownTest();
}

// Stores the shown test with the store of its kind and returns true only if that succeeded.
// confirmLeave() relies on this result: a false keeps the window open. The window is refreshed
// after a failed save too.
bool CouplerTestWindow::Ansi_Save() {
  takeEdits();
  // The test shown is saved as its own kind, whatever the program runs now.
  const std::int32_t kind = cw().shownKind;
  bool saved = false;
  if (kind == testStateAnsi96) {
    saved = ansi96::saveAnsi96Test();
  } else if (kind == testStateAnsi87 || kind == testStateAcic) {
    saved = ansi87::SaveAnsi87Test();
  } else if (kind == testStateIec || kind == testStateJis) {
    saved = iecjis::SaveIECTest();
  } else {
    // Window I only ever shows the kinds above; anything else holds no test.
    messageBox(ansi87::kNoTestToSaveText, BoxButtons::OK | BoxIcon::Information);
    return false;
  }
  showState();
  return saved;
}

// Decides whether the shown test may be left, and returns false when the operator or a failed save
// keeps it. The typed comment is taken first, so that a change made just before closing is
// counted.
bool CouplerTestWindow::confirmLeave() {
  takeEdits();
  ansi87::CouplerWindows& state = cw();
  // A test captured and never stored, or a stored test whose comment,
  // operator or analyzer was changed (what its save writes), is asked about.
  Unsaved unsaved = Unsaved::Nothing;
  // A new capture is looked at first. The comparison with the stored record is made only when no
  // unsaved capture is waiting and the test has a stored code; with neither, nothing is asked.
  if (!state.testSavedFlag && couplerTestState().testCapturedFlag) {
    unsaved = Unsaved::NewRecord;
  } else if (state.storedTestCode) {
    try {
      if (storedTestHeaderChanged(*db::currentDatabase(), *state.storedTestCode, ansi87::shownHeader()))
        unsaved = Unsaved::Changes;
    } catch (const jet::DbError&) {
      // A comment that cannot be checked is asked about rather than lost.
      unsaved = Unsaved::Changes;
    }
  }
  static const LeavingQuestion question{"Do you want to save the test? ", "Do you want to save the test? ",
                                        BoxButtons::YesNoCancel, "Exit Test Screen"};
  // A test that could not be stored keeps its window open.
  if (!mayLeave(unsaved, question, [this] { return Ansi_Save(); })) return false;
  // Reached only when the test may be left. Clearing the captured flag keeps the next
  // confirmLeave() from asking about a test already settled; a refusal above leaves all of this
  // untouched.
  state.testSavedFlag = false;
  couplerTestState().testCapturedFlag = false;
  state.dataWindow.list2.clear();
  return true;
}

bool CouplerTestWindow::exitTestScreen() {
  if (!confirmLeave()) return false;
  // Set before the unloading, so that closeEvent() accepts at once and does not ask a second time.
  exiting_ = true;
  windows().unload("Ansi96_2");
  windows().unload("ujoremhit");
  // This window goes last, after the two that show the same test, and no member is used after it.
  windows().unload(ui::kCouplerTestWindow);
  return true;
}

void CouplerTestWindow::closeEvent(QCloseEvent* event) {
  // The title bar's close asks like Exit does.
  if (exiting_) return event->accept();
  // Ignoring the event keeps the window open, with the test and its flags as they were.
  if (!confirmLeave()) return event->ignore();
  // From here on a further close event is accepted at once. The two companion windows are unloaded
  // as in exitTestScreen(), but this window is already closing, so accepting the event is enough.
  exiting_ = true;
  windows().unload("Ansi96_2");
  windows().unload("ujoremhit");
  event->accept();
}

}  // namespace orvalis::ui
