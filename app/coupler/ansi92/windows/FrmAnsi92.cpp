/*
 * Builds the ANSI 92 test window and runs its commands. The shared window model holds the state:
 * the load step fills it, `showState` copies it into the controls, and `takeEdits` brings the
 * typed comment back before a command runs or the window is left. Menu, toolbar and button
 * commands mostly meet in `runAnsi92Command`; Get and Run capture a test into the shared tables
 * and end in `showCapture`, which marks it captured and unsaved. Leaving goes through
 * `confirmLeave`, and only afterwards are the shared curve tables emptied.
 */
#include "coupler/windows/HeaderChoiceBoxes.h"
#include "shell/ui/WhoseWindow.h"
#include "shell/GeneralFormats.h"
#include "shell/ui/WindowNames.h"
#include "coupler/windows/ChkCurveBoxOwner.h"
#include "coupler/ansi92/windows/FrmAnsi92.h"

#include "coupler/CommunicationRetry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "coupler/TestGrids.h"
#include "coupler/TestHeaderChoices.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/ansi92/Ansi92Capture.h"
#include "coupler/ansi92/Ansi92State.h"
#include "coupler/ansi92/Ansi92Store.h"
#include "coupler/windows/TestDataWindow.h"
#include "coupler/windows/TestProgressWindow.h"
#include "link/AnalyzerInformation.h"
#include "link/AnalyzerMenuCommands.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "reports/windows/PrnOptFrm.h"
#include "shell/Clock.h"
#include "shell/LeavingQuestion.h"
#include "shell/MessageBox.h"
#include "coupler/StoredCurveRows.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/DbError.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/colours/CurveBoxes.h"
#include "shell/colours/CurveColours.h"
#include "shell/colourwindows/ColourWindows.h"
#include "shell/graph/CouplerGraphPanel.h"
#include "shell/graph/CurveGraph.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/IOGraphWidget.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/SaidLine.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/Help.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/ShellWindowSupport.h"
#include "testmenu/TestMenuState.h"
#include "textcase/NameCase.h"

namespace orvalis::ui {

namespace {
// How far the axis marks reach out from the graph's edges, in pixels.
constexpr int kAxisMarkLength = 6;
}  // namespace

namespace {

using ansi92::ansi92Flags;
using ansi92::ansi92Window;

ansi87::CouplerWindows& cw() { return ansi87::couplerWindows(); }

// `name` serves twice: as the control's name and as the key under which `showState` looks the text
// up in the model's boxes.
struct Box {
  const char* name;
  const char* caption;
};
// Order decides the column: the constructor puts the first six rows, up to `HType`, in the client
// column and the other three in the record column.
const Box kHeader[] = {{"HName", "First Name"}, {"HLName", "Last Name"}, {"HBirthD", "D.O.B."},
                       {"HModel", "Aid Model"}, {"Hserial", "Aid S/N"},  {"HType", "Aid Type"},
                       {"HDate", "Test Date"},  {"HTime", "Test Time"},  {"HTType", "Test Type"}};
// `label` is the number of a `label2` entry in the model. The caption is not fixed here because
// `showState` takes it from that entry.
struct ParameterBox {
  const char* name;
  int label;
};
// The first seven rows, `HNspl90` to `HCFactor`, form the measured column and the rest, from
// `HMBWidth` on, the settings column. Moving a row across that border moves it to the other
// column.
const ParameterBox kParameters[] = {{"HNspl90", 52}, {"HFong", 9},     {"HAcRef", 51},   {"HSettime", 21},
                                    {"HBdrain", 37}, {"HBType", 38},   {"HCFactor", 39}, {"HMBWidth", 40},
                                    {"HAMethod", 48}, {"HAWindow", 11}, {"HNsType", 5},   {"HMAvrg", 6},
                                    {"HFBwidth", 50}, {"HFSmooth", 49}};

// Room for a long name or serial number ("Vandenberghe-Oppenheimer",
// "4711-2025-00098765"), and for the longest setting ("200 Hz. - 8000 Hz.").
constexpr int kHeaderBoxWidth = 190;
constexpr int kValueBoxWidth = 130;

// Stops at the shorter of the two lists, so a box with no matching colour keeps the one it had.
void loadCurveBoxColours() {
  const std::vector<ColourValue> colours = GetCurveColors(5, kScreenAnsi92);
  auto& boxes = ansi92Window().chkCurve;
  for (std::size_t i = 0; i < boxes.size() && i < colours.size(); ++i) boxes[i].foreColour = colours[i];
}

// The window's load: its curve boxes, date and time, and the stored test
// when it opens on one.
void Form_Load() {
  try {
    ansi92::Ansi92WindowModel& w = ansi92Window();
    // The flag must be set by the opener before the window is loaded, since it decides here
    // whether the old values are cleared and below whether a stored test is read.
    if (ansi92Flags().ansi92NewTestFlag) ansi92::ClearTSAnsi92(w);
    loadCurveBoxColours();
    // Nothing has been captured in this window yet. `confirmLeave` would otherwise ask about
    // saving a test on the strength of a flag left from before.
    ansi92Flags().ansi92CapturedFlag = false;
    w.shownRun.reset();
    const LocalDateTime now = programClock().now();
    w.boxes["HDate"] = generalDateText(now);
    w.boxes["HTime"] = generalTimeText(now);
    for (CurveCheckBox& box : w.chkCurve) box.ticked = false;
    setLevelLabels(w.lblY, w.vsbGraph.value);
    if (ansi92Flags().ansi92NewTestFlag) {
      w.perCode.reset();
      w.insCode.reset();
      w.boxes["HComment"].clear();
    } else {
      // Runs last, so what the stored test writes replaces the defaults set above, such as today's
      // date. The result is not needed: a failed open has already shown its own box.
      ansi92::Ansi92Open(navigator::testMenuState().currentTestCode);
    }
  } catch (const std::exception& e) {
    // The window still opens with whatever the steps before the failure set.
    clearMousePointers();
    messageBox("Ansi92loadErr2: " + ErrorInfo::from(e).description);
  }
}

// Item 0 stands for no choice, so the search starts at 1, and both a missing code and one that is
// not in the list select item 0. Setting the index from code does not emit `activated`, so showing
// the model never writes back to it.
void selectCode(QComboBox* box, const std::optional<std::int64_t>& code) {
  int index = 0;
  if (code)
    for (int i = 1; i < box->count(); ++i)
      if (box->itemData(i).toLongLong() == *code) index = i;
  box->setCurrentIndex(index);
}

}  // namespace

// Loads the model first, then builds the controls, and fills them from the model at the end. The
// steps in between rely on names and numbers that `showState`, the tab table and the axis layout
// use later.
FrmAnsi92::FrmAnsi92(QWidget* parent) : QMainWindow(parent) {
  // The shared test-data window prints this window's test while it is open.
  registerTestWindowPrintView(ui::kAnsi92Window, ansi92PrintView);
  // Must come before the controls are built: the graph panels below are constructed on this model,
  // and the closing `showState` and `redrawGraph` show what was loaded.
  Form_Load();
  auto* central = new QWidget;
  auto* outer = new QVBoxLayout(central);
  // After a run that measured nothing: whose values the window still shows.
  runNotice_ = makeSaidLine("lblRunNotice", SaidLineKind::Warning);
  outer->addWidget(runNotice_);
  auto* layout = new QGridLayout;
  outer->addLayout(layout, 1);
  ansi92::Ansi92WindowModel& w = ansi92Window();

  // The client, the aid and the test record in two columns of six, and the
  // measured values and settings in two columns of seven beside them, so
  // that the graphs below keep the rest of one screen.
  auto* client = new QFormLayout;
  auto* record = new QFormLayout;
  // Counts rows to split the table over two columns. Rows 0 to 5 go to the client; the three left
  // over join operator, analyzer and comment, which makes six on each side.
  int row = 0;
  for (const Box& b : kHeader) {
    auto* edit = nameControl(new QLineEdit, b.name);
    edit->setReadOnly(true);
    edit->setMinimumWidth(kHeaderBoxWidth);
    (row++ < 6 ? client : record)->addRow(b.caption, edit);
    boxes_[b.name] = edit;
  }
  operator_ = nameControl(new QComboBox, "hOpr");
  analyzer_ = nameControl(new QComboBox, "DBcombo1");
  operator_->setMinimumWidth(kHeaderBoxWidth);
  analyzer_->setMinimumWidth(kHeaderBoxWidth);
  record->addRow("Operator", operator_);
  record->addRow("Analyzer", analyzer_);
  // The only line edit here that is not read-only, which is why `takeEdits` has just this one to
  // collect.
  boxes_["HComment"] = nameControl(new QLineEdit, "HComment");
  record->addRow("Comment", boxes_["HComment"]);
  layout->addLayout(client, 0, 0);
  layout->addLayout(record, 0, 1);
  fillPeopleAndInstruments();
  // `activated` comes only from the operator's own choice, not from `selectCode`. An item that
  // carries no code clears the model's value instead of storing 0.
  connect(operator_, &QComboBox::activated, this, [this](int i) {
    const QVariant code = operator_->itemData(i);
    ansi92Window().perCode = code.isValid() ? std::optional<std::int64_t>(code.toLongLong()) : std::nullopt;
  });
  connect(analyzer_, &QComboBox::activated, this, [this](int i) {
    const QVariant code = analyzer_->itemData(i);
    ansi92Window().insCode = code.isValid() ? std::optional<std::int64_t>(code.toLongLong()) : std::nullopt;
  });

  auto* measured = new QFormLayout;
  auto* settings = new QFormLayout;
  // The same counter starts again for the settings table, this time with seven rows to a column.
  row = 0;
  for (const ParameterBox& p : kParameters) {
    auto* edit = nameControl(new QLineEdit, p.name);
    edit->setReadOnly(true);
    edit->setMinimumWidth(kValueBoxWidth);
    // Created without text and kept under its table number, so that `showState` can find its
    // caption in the model.
    label2_[p.label] = nameControl(new QLabel, "label2", p.label);
    (row++ < 7 ? measured : settings)->addRow(label2_[p.label], edit);
    boxes_[p.name] = edit;
  }
  layout->addLayout(measured, 0, 2);
  layout->addLayout(settings, 0, 3);

  auto* graphArea = new QGridLayout;
  // Labels 4, 17 and 20 belong to no value box, so they are made by hand. They share the numbering
  // of the parameter table, which must not reuse these numbers.
  label2_[4] = nameControl(new QLabel, "label2", 4);
  label2_[17] = nameControl(new QLabel, "label2", 17);
  label2_[20] = nameControl(new QLabel, "label2", 20);
  graphArea->addWidget(label2_[4], 0, 0, 1, 2);
  graphArea->addWidget(label2_[17], 1, 0);
  graph_ = new CouplerGraphPanel(w, couplerTestState().tables);
  graph_->graph()->setMinimumSize(480, 300);
  graphArea->addWidget(graph_, 2, 0, 1, 2);
  // The marks sit in the graph panel beside the picture, in its coordinates.
  for (int k = 0; k < 6; ++k) {
    // Children of the graph panel but in no layout, so they stay unplaced until `layoutAnsi92Axes`
    // sets their geometry.
    line1_[static_cast<std::size_t>(k)] = nameControl(new QFrame(graph_), "Line1", k);
    line1_[static_cast<std::size_t>(k)]->setFrameShape(QFrame::VLine);
  }
  // Both loops have to fill their arrays completely, because `layoutAnsi92Axes` goes through each
  // array to its end and uses every pointer without a check.
  for (int k = 0; k < 7; ++k) {
    line2_[static_cast<std::size_t>(k)] = nameControl(new QFrame(graph_), "Line2", k);
    line2_[static_cast<std::size_t>(k)]->setFrameShape(QFrame::HLine);
  }
  // The marks are outside the layout and must follow the graph by hand: `eventFilter` places them
  // again whenever it moves or changes size.
  graph_->graph()->installEventFilter(this);
  // The axis marks stand between the graph's edges and their captions.
  graph_->leaveRoomForAxisMarks(kAxisMarkLength + 2);
  // The axis caption stands under the graph's frequency captions, at the
  // axis's end, not under the curve boxes beside the graph.
  if (auto* panelGrid = qobject_cast<QGridLayout*>(graph_->layout()))
    panelGrid->addWidget(label2_[20], 2, 1, Qt::AlignRight);
  else
    graphArea->addWidget(label2_[20], 3, 0, 1, 2, Qt::AlignRight);
  layout->addLayout(graphArea, 1, 1, 1, 3);
  auto* ioArea = new QVBoxLayout;
  ioArea->addWidget(nameControl(new QLabel(" I/O Curve "), "Label1", 0));
  ioGraph_ = new IOGraphWidget(w.ioGraph);
  ioArea->addWidget(ioGraph_, 1);
  layout->addLayout(ioArea, 1, 0);

  auto* buttons = new QVBoxLayout;
  // `key` is a command word of `runAnsi92Command`; the toolbar and the menus pass the same words,
  // so one branch there serves all three.
  struct Command {
    const char* name;
    const char* caption;
    const char* tip;
    const char* key;
  };
  const Command commands[] = {{"SSCommand1", "Check", "Check Serial Communication", "check"},
                              {"SSCommand2", "Get Test", "Get Test Data From The Analyzer", "get"},
                              {"SSCommand3", "Start Test", "Start New Test", "run"},
                              {"SSCommand4", "Data", "View Curve Data", "dataview"}};
  for (const Command& c : commands) {
    auto* button = nameControl(new QPushButton(c.caption), c.name);
    button->setToolTip(c.tip);
    // A `QString` made for each turn of the loop, so every button's handler captures its own copy
    // of the word.
    const QString key = c.key;
    connect(button, &QPushButton::clicked, this, [this, key] { runAnsi92Command(key); });
    buttons->addWidget(button);
  }
  auto* exitButton = nameControl(new QPushButton("Exit"), "Cexit");
  exitButton->setToolTip("Go back to previous menu");
  // Calls the exit directly, without `runAnsi92Command`. The comment is still collected, because
  // `confirmLeave` calls `takeEdits` itself.
  connect(exitButton, &QPushButton::clicked, this, [this] { exitAnsi92Window(); });
  buttons->addWidget(exitButton);
  buttons->addStretch();
  layout->addLayout(buttons, 0, 4, 2, 1);
  // The graphs take the height the boxes leave.
  layout->setRowStretch(1, 1);
  setCentralWidget(central);

  status1_ = new QLabel;
  status2_ = new QLabel;
  nameControl(statusBar(), "StatusBar1");
  statusBar()->addWidget(status1_, 1);
  statusBar()->addWidget(status2_, 1);

  QToolBar* toolbar = nameControl(addToolBar("Toolbar1"), "Toolbar1");
  addToolBarButtons(toolbar,
                    {{"Toolbar1.check", "Check", "Check Communication ", "check"},
                     {"Toolbar1.print", "Print", "Print", "print"},
                     {"Toolbar1.save", "Save", "save", "save"},
                     {"Toolbar1.get", "Get Test", "Get the test data from the analyzer", "get"},
                     {"Toolbar1.run", "Start Test", "Start New Test ", "run"},
                     {"Toolbar1.dataview", "Data", "View Curve Data ", "dataview"},
                     {"Toolbar1.help", "Help", "", "help"}},
                    this, [this](const char* key) { runAnsi92Command(key); });
  // Makes a handler for one command word. It captures the bare pointer, so pass string literals
  // only; a temporary string would be gone by the time the action fires.
  auto command = [this](const char* key) { return [this, key] { runAnsi92Command(key); }; };
  QMenu* file = menuBar()->addMenu("&File");
  nameControl(file->addAction("Print", QKeySequence("Ctrl+P"), this, command("print")), "mnuPrint");
  nameControl(file->addAction("Save", QKeySequence("Ctrl+S"), this, command("save")), "mnuSave");
  file->addSeparator();
  nameControl(file->addAction("Exit", QKeySequence("Ctrl+E"), this, command("exit")), "mnuExit");
  QMenu* view = menuBar()->addMenu("&View");
  nameControl(view->addAction("Data Screen", QKeySequence("Ctrl+D"), this, command("dataview")), "mnuData");
  nameControl(view->addAction("Color Palette", this, command("color")), "mnuColor");
  QMenu* tools = menuBar()->addMenu("T&ools");
  nameControl(tools->addAction("Get Current Test", QKeySequence("Ctrl+G"), this, command("get")), "mnuGet");
  nameControl(tools->addAction("Start New Test", QKeySequence("Ctrl+N"), this, command("run")), "mnuRun");
  QMenu* analyzer = nameControl(menuBar()->addMenu("Analyzer tools"), "mnuAnalyzerTools");
  nameControl(analyzer->addAction("Check Connection", QKeySequence("Ctrl+M"), this, command("check")), "mnuCheck");
  // This entry and the analyzer entries below it bypass `runAnsi92Command`, so they neither
  // collect the comment nor refresh the window afterwards.
  nameControl(analyzer->addAction("Yarvix Communication Setup", QKeySequence("Ctrl+L"), this,
                                  [] { showRegisteredWindow("Ecomset", "The communication set-up window"); }),
              "mnuComSetup");
  nameControl(analyzer->addAction("Reset", this, [] { resetAnalyzer(); }), "mnuReset");
  nameControl(analyzer->addAction("Level", this, [] { levelAnalyzer(); }), "mnuLevel");
  nameControl(analyzer->addAction("Print with analyzer", this, [] { printWithAnalyzer(); }), "mnuAnalyzerPrint");
  nameControl(analyzer->addAction("Line feed", this, [] { analyzerLineFeed(); }), "mnuLineFeed");
  nameControl(analyzer->addAction("Set label", QKeySequence("Ctrl+B"), this,
                                  [] { showRegisteredWindow("insSetupFrm", "The analyzer print-label window"); }),
              "mnuSetLabel");
  QMenu* help = menuBar()->addMenu("Help");
  nameControl(help->addAction("Help", QKeySequence("F1"), this, command("help")), "mnuHelp");

  // The tab table finds controls by name, so it is applied after the controls have been created
  // and named.
  TAB_Ansi92();
  // Takes a function that fetches the boxes from the current model, and a callback through which a
  // change to them refreshes this window.
  boxOwner_ = std::make_unique<ChkCurveBoxOwner>(
      kAnsi92Window, []() -> ChkCurveBoxOwner::Boxes& { return ansi92Window().chkCurve; }, [this] { showState(); });
  showState();
  redrawGraph();
}

FrmAnsi92::~FrmAnsi92() = default;

void FrmAnsi92::TAB_Ansi92() {
  applyTabTable(this, {"hOpr", "DBcombo1", "HTType", "HDate", "HTime", "HComment", "chkCurve(0)", "chkCurve(1)",
                       "chkCurve(2)", "chkCurve(3)", "chkCurve(4)", "CrvNum"});
}

void FrmAnsi92::fillPeopleAndInstruments() { fillOperatorAndAnalyzerBoxes(operator_, analyzer_, ". Sn:  "); }

// Copies in one direction, from model to controls, and overwrites the comment box too. Call
// `takeEdits` first wherever the operator may have typed, or the typing is lost.
void FrmAnsi92::showState() {
  const ansi92::Ansi92WindowModel& w = ansi92Window();
  setWindowTitle(QString::fromStdString(w.caption));
  nameWindowsClient(this, QString::fromStdString(w.box("HName") + " " + w.box("HLName")));
  for (auto& [name, edit] : boxes_) edit->setText(QString::fromStdString(w.box(name)));
  // A number with no entry in the model blanks its label, so a caption from an earlier test cannot
  // stay behind.
  for (auto& [i, label] : label2_) {
    const auto it = w.label2.find(i);
    label->setText(it == w.label2.end() ? QString() : QString::fromStdString(it->second));
  }
  selectCode(operator_, w.perCode);
  selectCode(analyzer_, w.insCode);
  graph_->showModel();
  ioGraph_->showModel();
  status1_->setText(QString::fromStdString(w.status1));
  status2_->setText(QString::fromStdString(w.status2));
  showSaidLine(runNotice_, ansi92::failedRunNoticeOfAnsi92());
}

void FrmAnsi92::takeEdits() { ansi92Window().boxes["HComment"] = boxes_["HComment"]->text().toStdString(); }

// Fits the graph's range to the curves now in the tables. `showState` does not call this, so code
// that brings in new curves calls both.
void FrmAnsi92::redrawGraph() {
  graph_->setRangeFromCurves();
  ioGraph_->showModel();
}

// Collects the comment, runs one command and then shows the model again. An unknown word changes
// nothing beyond the collected comment and returns without the refresh.
void FrmAnsi92::runAnsi92Command(const QString& key) {
  // Has to come first: save and print read the comment from the model, and the `showState` at the
  // end would put the old text back over the typing.
  takeEdits();
  const std::string k = names::lowerName(key.toStdString());
  if (k == "check") {
    Ansi92_Check();
  } else if (k == "color") {
    registerColourWindows();
    showCurveColourWindow(kScreenAnsi92);
  } else if (k == "print") {
    const reports::CouplerReportView view = ansi92PrintView();
    showPrintOptions(this, testStateAnsi92, view);
  } else if (k == "save") {
    ansi92::saveAnsi92Command();
  } else if (k == "get") {
    Ansi92_Get();
  } else if (k == "run") {
    Ansi92_Run();
  } else if (k == "dataview") {
    showAnsi92DataWindow();
    // The window has just been hidden in favour of the data window, so the refresh is skipped.
    return;
  } else if (k == "exit") {
    exitAnsi92Window();
    // No refresh after an exit: a successful one has emptied the tables and unloaded this window,
    // and a refused one has already called `showState` in `confirmLeave`.
    return;
  } else if (k == "help") {
    openHelpGENERAL(this, shellState().helpFilePath, 52);
  } else {
    return;
  }
  showState();
}

void FrmAnsi92::Ansi92_Check() {
  // With the automatic baud search on, the search looks through the ports
  // and rates and tells the operator what it found.
  if (shellTables().autoBaudSearch) {
    checkAnalyzerConnection();
    return;
  }
  FindInstrument();
  messageBox(linkState().analyzerPortMessage);
}

// Reads the test the analyzer already holds, without starting a new one. Each check that fails
// returns before the capture, so the captured and saved flags are not touched here.
void FrmAnsi92::Ansi92_Get() {
  ShownRunScope run(ansi92Window().shownRun);
  // No analyzer answering is said, as a read it does not answer is: Retry
  // looks again, Cancel ends the Get.
  if (!retryExchange([] { return FindInstrument(); })) return;
  // Something answered on the port, but as an audiometer, so there is no hearing aid test to read.
  if (saidAudiometerOnAnalyzerPort(linkState().analyzerPortModel)) return;
  HourglassScope busy;
  if (ansi92::captureAnsi92Test()) showCapture();
}

// Goes through analyzer options, refusal check, test run and capture, in that order. The refusal
// depends on the analyzer information, so the options are fetched before it is asked.
void FrmAnsi92::Ansi92_Run() {
  ShownRunScope run(ansi92Window().shownRun);
  if (!getAnalyzerOptions()) return;
  if (auto refusal = ansi92::ansi92RunRefusal(couplerTestState().testState, linkState().analyzerInfo)) {
    messageBox(*refusal, BoxButtons::OK);
    return;
  }
  // The flag is shared and outlives a run. Left true from an earlier test, it would let a run that
  // was broken off go on to the capture.
  testFinishedFlag() = false;
  // With no runner set, nothing runs, the flag stays false and the next line ends the command.
  if (standardTestRunner()) standardTestRunner()();
  if (!testFinishedFlag()) return;
  HourglassScope busy;
  if (ansi92::captureAnsi92Test()) showCapture();
}

// Called only after a successful capture. It brings the I/O graph and the parameter grid up to
// date before the windows are shown, since `showState` only displays what is already in the model.
void FrmAnsi92::showCapture() {
  ansi92::Ansi92WindowModel& w = ansi92Window();
  setupIOGraph(w.ioGraph, cw().dataWindow.grid3);
  // Fills the grid for the curve currently selected in the data window's list, so that the grid
  // and the selection agree.
  writeCurveParamGrid(static_cast<std::int16_t>(ansi87::selectedCurveOf(cw().dataWindow.list2Index)), cw().dataWindow,
                      couplerTestState().tables.curveInfoTable, 0);
  // Captured and not saved is the pair that makes `confirmLeave` treat the test as a new record,
  // also when an earlier capture in this window had been saved.
  ansi92Flags().ansi92CapturedFlag = true;
  ansi92Flags().ansi92SavedFlag = false;
  showState();
  redrawGraph();
  // Uses `find`, not `load`: the data window is refreshed if it exists, but a capture does not
  // create it.
  if (auto* data = dynamic_cast<TestDataWindow*>(windows().find("ujoremhit"))) data->showState();
}

void FrmAnsi92::showAnsi92DataWindow() {
  hide();
  if (auto* data = windows().load<TestDataWindow>("ujoremhit")) {
    data->showState();
    data->show();
    data->raise();
  }
}

// Returns true when the window may go: nothing was unsaved, or the question was settled. On false
// the window stays as it is, with its flags unchanged by this method.
bool FrmAnsi92::confirmLeave() {
  takeEdits();
  ansi92::Ansi92Flags& f = ansi92Flags();
  // A test captured and never stored, or a stored test whose comment,
  // operator or analyzer was changed (what its save writes), is asked about.
  Unsaved unsaved = Unsaved::Nothing;
  // Tested before the stored test code, so a fresh capture counts as a new record even if a code
  // is still set.
  if (!f.ansi92SavedFlag && f.ansi92CapturedFlag) {
    unsaved = Unsaved::NewRecord;
  } else if (const auto stored = ansi92Window().storedTestCode) {
    try {
      const auto& w = ansi92Window();
      // Compares the model with the database row rather than keeping a changed flag, so a comment
      // edited and then put back does not raise the question.
      if (storedTestHeaderChanged(*db::currentDatabase(), *stored, {w.box("HComment"), w.perCode, w.insCode}))
        unsaved = Unsaved::Changes;
    } catch (const jet::DbError&) {
      // If the row cannot be read, it counts as changed: better to ask once too often than to drop
      // an edit silently.
      unsaved = Unsaved::Changes;
    }
  }
  static const LeavingQuestion question{"Do you want to save the test? ", "Do you want to save the test? ",
                                        BoxButtons::YesNoCancel, "Save Test"};
  // A test that could not be stored keeps its window open.
  if (!mayLeave(unsaved, question, [] { return ansi92::saveAnsi92Command(); })) {
    showState();
    return false;
  }
  // The flags are shared state and outlast the window, so they are cleared here rather than left
  // for whatever opens next.
  f.ansi92SavedFlag = false;
  f.ansi92CapturedFlag = false;
  f.ansi92NewTestFlag = false;
  return true;
}

// Returns false, with nothing closed, if the operator stays. Otherwise it closes the companion
// windows, empties the curve tables and unloads this window last.
bool FrmAnsi92::exitAnsi92Window() {
  if (!confirmLeave()) return false;
  // Set before the unload so that a close event arriving from it is accepted at once and the save
  // question is not asked twice.
  exiting_ = true;
  windows().unload("ujoremhit");
  windows().unload(ui::kCouplerTestWindow);
  hide();
  // Comes after `confirmLeave`, because saving may still need the captured curves, and after
  // `hide`, so the emptied tables are not seen on screen.
  releaseAnsi92Window();
  windows().unload(ui::kAnsi92Window);
  return true;
}

// Handles a close that did not start in `exitAnsi92Window`. Ignoring the event keeps the window
// open; otherwise the same question and the same emptying of the tables apply.
void FrmAnsi92::closeEvent(QCloseEvent* event) {
  // The title bar's close asks like Exit does.
  if (exiting_) return event->accept();
  if (!confirmLeave()) return event->ignore();
  exiting_ = true;
  windows().unload("ujoremhit");
  releaseAnsi92Window();
  event->accept();
}

// Only watches: the event is passed on to the base class in every case, so the graph still handles
// its own move or resize.
bool FrmAnsi92::eventFilter(QObject* watched, QEvent* event) {
  if (graph_ && watched == graph_->graph() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
    layoutAnsi92Axes();
  return QMainWindow::eventFilter(watched, event);
}

// The frame routine is fed twips, 15 to a pixel, so pixels are multiplied on the way in and
// divided on the way out. A graph 480 pixels wide goes in as 7200, and a mark at 1500 comes back
// as pixel 100.
void FrmAnsi92::layoutAnsi92Axes() {
  constexpr int kTwipsPerPixel = 15;
  constexpr int kMarkLength = kAxisMarkLength;
  const QRect g = graph_->graph()->geometry();
  GraphFrameInput in;
  in.picLeft = g.left() * kTwipsPerPixel;
  in.picTop = g.top() * kTwipsPerPixel;
  in.picWidth = g.width() * kTwipsPerPixel;
  in.picHeight = g.height() * kTwipsPerPixel;
  // The same frame as window I's graph: log frequency marks, 10 dB level marks.
  const GraphFrame frame = layoutAnsiGraphFrame(in);
  for (std::size_t k = 0; k < line1_.size(); ++k) {
    const int x = static_cast<int>(std::lround(frame.line1X[k] / kTwipsPerPixel));
    // `QRect::bottom()` is the last row inside the graph, so one more is the first row below it.
    // With top 10 and height 300, bottom is 309 and the mark covers rows 310 to 315.
    line1_[k]->setGeometry(x, g.bottom() + 1, 1, kMarkLength);
    line1_[k]->raise();
  }
  for (std::size_t k = 0; k < line2_.size(); ++k) {
    const int y = static_cast<int>(std::lround(frame.line2Y[k] / kTwipsPerPixel));
    // Ends right at the graph's left edge: with the edge at 40, a mark of 6 covers columns 34 to
    // 39.
    line2_[k]->setGeometry(g.left() - kMarkLength, y, kMarkLength, 1);
    line2_[k]->raise();
  }
}

void FrmAnsi92::keyReleaseEvent(QKeyEvent* event) {
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  // Qt reports the same key code for both 2 keys, so the keypad modifier is what tells them apart.
  const bool keypad2 = event->key() == Qt::Key_2 && (event->modifiers() & Qt::KeypadModifier) != 0;
  if (ctrl && (event->key() == Qt::Key_B || keypad2)) exitAnsi92Window();
  else QMainWindow::keyReleaseEvent(event);
}

// Gathers what the report needs. The slot boxes, data window and curves are handed over as
// pointers into shared state, so use the view before `releaseAnsi92Window` empties the curves. It
// does not collect the comment itself; callers in this window run `takeEdits` first.
reports::CouplerReportView ansi92PrintView() {
  ansi92::Ansi92WindowModel& w = ansi92Window();
  CouplerTestState& state = couplerTestState();
  reports::CouplerReportView v;
  v.testState = testStateAnsi92;
  v.testCaption = w.caption;
  v.boxes = w.boxes;
  // The model holds only the codes of operator and analyzer, so their display texts are looked up
  // and added to the boxes for printing.
  v.boxes["hOpr"] = reports::operatorShownText(w.perCode);
  v.boxes["DBcombo1"] = reports::analyzerShownText(w.insCode);
  v.label2 = w.label2;
  for (CurveCheckBox& box : w.chkCurve) v.slotBoxes.push_back(&box);
  v.vsbGraph = w.vsbGraph.value;
  v.crvNum = w.crvNum;
  v.data = &cw().dataWindow;
  v.curves = &state.tables.curveBuffer;
  v.clientCode = w.clientCode;
  v.aidCode = w.aidCode;
  return v;
}

// True means no such window is in the way, so one that was never loaded counts as closed. False
// comes from a refused unload, and the openers then stop.
bool closeAnsi92Window() {
  if (!windows().isLoaded(ui::kAnsi92Window)) return true;
  return windows().unload(ui::kAnsi92Window);
}

// Empties the shared tables that other coupler tests use too, so the next test does not start with
// these curves. The window model itself is left alone.
void releaseAnsi92Window() {
  CurveTables& tables = couplerTestState().tables;
  tables.curveInfoTable.erase();
  tables.curveFlags.clear();
  tables.curveBuffer.clear();
  tables.distortionBuffer.clear();
  tables.testParamTable.erase();
  // The list goes with the tables; left filled, it would offer curves that are no longer there.
  cw().dataWindow.list2.clear();
}

}  // namespace orvalis::ui
