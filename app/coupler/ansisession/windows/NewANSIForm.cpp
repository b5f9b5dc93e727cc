#include "ansisession/windows/NewANSIForm.h"
#include "shell/ui/WhoseWindow.h"
#include "shell/graph/QtGraphColour.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "ansisession/AnsiClientAid.h"
#include "ansisession/AnsiLeveling.h"
#include "ansisession/AnsiMeasurement.h"
#include "ansisession/AnsiReport.h"
#include "ansisession/AnsiSessionStore.h"
#include "ansisession/windows/AnsiSettingsForm.h"
#include "ansisession/windows/ujoTestMesNew.h"
#include "coupler/CouplerTestState.h"
#include "link/AnalyzerMenuCommands.h"
#include "link/windows/ui/Ecomset.h"
#include "link/windows/ui/InsSetupFrm.h"
#include "shell/IniSettings.h"
#include "shell/SettingsConversion.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/GraphAxisLabels.h"
#include "shell/graph/GraphModels.h"
#include "shell/helpers/ClipboardPort.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/report/ReportPrinterChoice.h"
#include "print/ReportPrinter.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/SaidLine.h"
#include "shell/ui/GridTableBinding.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/Help.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/report/ReportSavedNotice.h"
#include "textcase/NameCase.h"

namespace orvalis::ui {

namespace {

std::string arrayName(const char* name, int i) { return std::string(name) + "(" + std::to_string(i) + ")"; }

}  // namespace

NewANSIForm::NewANSIForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(kWindowName);
  setWindowTitle("ANSI Test");
  screen_.redraw = [this] { displayANSITest(); };
  screen_.print = [this] { printSession(); };
  screen_.openSettings = [this] { openAnsiSettingsWindow(screen_, this); };
  screen_.settleSettings = [] {
    auto* settings = dynamic_cast<AnsiSettingsForm*>(windows().find(AnsiSettingsForm::kWindowName));
    return !settings || settings->applyToSession();
  };
  screen_.closeSettings = [] {
    if (auto* settings = dynamic_cast<AnsiSettingsForm*>(windows().find(AnsiSettingsForm::kWindowName)))
      settings->closeApplied();
  };

  tabs_ = nameControl(new QTabWidget, "SSTab1");
  for (int i = 0; i < 2; ++i) {
    auto* panel = nameControl(new QScrollArea, "scrollPanel", i);
    panel->setWidgetResizable(true);
    QWidget* frame = i == 0 ? buildAnsiTab() : buildDataTab();
    nameControl(frame, "TabFrame", i);
    panel->setWidget(frame);
    nameControl(panel->horizontalScrollBar(), "FlatScrollBarH", i);
    nameControl(panel->verticalScrollBar(), "FlatScrollBarV", i);
    tabs_->addTab(panel, i == 0 ? "ANSI" : "DATA");
  }
  // After a run that read nothing: whose values the window still shows.
  auto* central = new QWidget;
  auto* centralLayout = new QVBoxLayout(central);
  centralLayout->setContentsMargins(0, 0, 0, 0);
  runNotice_ = makeSaidLine("lblRunNotice", SaidLineKind::Warning);
  // The tabs run to the window's edges; the words keep off them.
  runNotice_->setContentsMargins(6, 2, 6, 2);
  centralLayout->addWidget(runNotice_);
  centralLayout->addWidget(tabs_, 1);
  setCentralWidget(central);
  buildMenus();

  statusClient_ = nameControl(new QLabel, "Panels", 1);
  statusAid_ = nameControl(new QLabel, "Panels", 2);
  fields_["Panels(2)"] = statusAid_;
  auto* bar = nameControl(new QStatusBar, "StatusBar1");
  bar->addWidget(statusClient_);
  bar->addWidget(statusAid_);
  setStatusBar(bar);

  beginSession();
  ansi::ansiSessionHooks().openMeasuringWindow = openAnsiMeasuringWindow;
  resize(1100, 760);
}

void NewANSIForm::beginSession() {
  // Loading: the window's own state, the environment, the colours, and the
  // client and aid of the session.
  try {
    screen_.sessionChanged = false;
    const std::string symbols =
        ReadIniValue(shellState().settingsFilePath, sections::kDslEnvironment, "Graph Symbols", IniValue(true));
    try {
      screen_.showGraphSymbols = settingAsBoolean(symbols);
    } catch (const SettingsValueError&) {
      screen_.showGraphSymbols = true;
    }
    getMeasurementCurvecolor();
    ansi::AnsiSession& s = ansi::ansiSession();
    s.operatorName.clear();
    const ansi::CurrentAidDetails& aid = ansi::currentAidDetails();
    s.aidStyle = aid.subtype;
    s.aidManufacturer = aid.manufacturer;
    s.aidModel = aid.model;
    s.aidSerialNo = aid.serialNo;
    s.aidBatteryTypeText = aid.batteryType;
    s.aidBatterySizeText = aid.batterySize;
    const ansi::CurrentClientDetails& client = ansi::currentClientDetails();
    statusClient_->setText(QString::fromStdString("Client: " + client.firstName + " " + client.lastName));
    nameWindowsClient(this, QString::fromStdString(client.firstName + " " + client.lastName));
    // The session's ear, which the settings window shows and the analyzer
    // is told; every redraw says it again.
    statusAid_->setText(QString::fromStdString(ansi::sessionAidStatusText()));
  } catch (const std::exception& e) {
    showErrorMessage("form_Load_ERR: ", ErrorInfo::from(e), false);
  }
}

NewANSIForm::~NewANSIForm() {
  // The captions read this window's models when their widgets move or hide,
  // which happens while the base widget deletes its children: they go first.
  delete responseLevels_;
  delete responseFrequencies_;
  delete ioLevels_;
  delete ioInputs_;
  // A window deleted late (after a newer one has opened) leaves the newer
  // window's hooks alone. The measuring window's opener keeps no window.
  ansi::AnsiSessionHooks& hooks = ansi::ansiSessionHooks();
  if (ansi::ansiSessionDisplayOwner() == &screen_) {
    hooks.displayANSITest = nullptr;
    hooks.displayANSISession = nullptr;
    ansi::ansiSessionDisplayOwner() = nullptr;
  }
}

void NewANSIForm::getMeasurementCurvecolor() {
  static constexpr std::array<int, 3> defaults{10900520, 32768, 4210688};
  try {
    for (int i = 0; i < 3; ++i) {
      const std::string text = ReadIniValue(shellState().settingsFilePath, sections::kAnsiSessionColor,
                                            "Curve" + std::to_string(i), IniValue(defaults[static_cast<std::size_t>(i)]));
      screen_.curveColours[static_cast<std::size_t>(i)] = settingAsInt32(text);
      if (auto* box = findControl<QCheckBox>(this, QString::fromStdString(arrayName("AnsiCurveSelection", i)))) {
        QPalette p = box->palette();
        p.setColor(QPalette::WindowText, qColour(screen_.curveColours[static_cast<std::size_t>(i)]));
        box->setPalette(p);
      }
    }
  } catch (const std::exception& e) {
    messageBox(std::string("getMeasurementCurvecolor_ERR: ") + e.what());
  }
}

QWidget* NewANSIForm::buildAnsiTab() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  // Two columns, each of its own height: the settings and results on the
  // left, the graphs on the right, so that neither column's first part
  // pushes the other's second part down.
  auto* leftColumn = new QVBoxLayout;
  auto* rightColumn = new QVBoxLayout;
  layout->addLayout(leftColumn, 1, 0);
  layout->addLayout(rightColumn, 1, 1);
  layout->setRowStretch(1, 1);

  // Settings of the session.
  auto* settings = new QGroupBox("Test Settings");
  auto* sl = new QGridLayout(settings);
  auto* typeGroup = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    auto* b = nameControl(new QRadioButton(QStringList{"'87", "'96", "'03"}[i]), "ANSITypeOpt", i);
    typeGroup->addButton(b, i);
    sl->addWidget(b, 0, i);
    fields_[arrayName("ANSITypeOpt", i)] = b;
    connect(b, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) option(ansi::SessionOption::AnsiType, i);
    });
  }
  auto* aidGroup = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto* b = nameControl(new QRadioButton(QStringList{"Linear 50", "Linear 60", "AGC", "Adaptive  AGC"}[i]),
                          "ANSIAidTypeOpt", i);
    aidGroup->addButton(b, i);
    sl->addWidget(b, 1, i);
    fields_[arrayName("ANSIAidTypeOpt", i)] = b;
    connect(b, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) option(ansi::SessionOption::AidType, i);
    });
  }
  auto* avg = nameControl(new QLabel("Avg"), "ansiHFASelectionLabel");
  fields_["ansiHFASelectionLabel"] = avg;
  sl->addWidget(avg, 2, 0);
  hfa_ = nameControl(new QComboBox, "ANSIHFASelection");
  for (const auto& [text, code] : ansi::hfaSelectionEntries()) hfa_->addItem(QString::fromStdString(text), code);
  sl->addWidget(hfa_, 2, 1, 1, 3);
  connect(hfa_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) option(ansi::SessionOption::HfaSelection, hfa_->itemData(index).toInt());
  });
  for (const char* name : {"ANSITelecoilOpt", "ANSIBatteryOpt"}) {
    auto* box = nameControl(new QCheckBox(name[4] == 'T' ? "Telecoil" : "Battery"), name);
    fields_[name] = box;
    sl->addWidget(box, 3, name[4] == 'T' ? 0 : 1);
    const ansi::SessionOption which = name[4] == 'T' ? ansi::SessionOption::Telecoil : ansi::SessionOption::Battery;
    connect(box, &QCheckBox::clicked, this, [this, which](bool on) { option(which, on ? 1 : 0); });
  }
  leftColumn->addWidget(settings);

  // Measured values.
  auto* results = new QGroupBox;
  auto* rl = new QGridLayout(results);
  // Rows as tall as their values: the tab stands whole on the screen.
  rl->setVerticalSpacing(2);
  auto* title = nameControl(new QLabel, "AnsiTestLabel");
  fields_["AnsiTestLabel"] = title;
  rl->addWidget(title, 0, 0, 1, 4);
  int row = 1;
  const auto pair = [&](const char* label, const char* value, const char* caption, int columns = 1) {
    auto* l = nameControl(new QLabel(caption), label);
    auto* v = nameControl(new QLabel, value);
    v->setFrameShape(QFrame::StyledPanel);
    v->setFixedHeight(v->fontMetrics().height() + 8);
    fields_[label] = l;
    fields_[value] = v;
    rl->addWidget(l, row, 0);
    rl->addWidget(v, row, 1, 1, columns);
    ++row;
  };
  // Its value names the frequency too ("116.8 dB @ 8000 Hz."): it may run
  // over the empty columns beside it.
  pair("AnsiOSPLMaxLabel", "AnsiOSPLMax", "OSPL Max", 3);
  pair("AnsiHFALabel", "AnsiHFA", "OSPL90 HFA");
  pair("AnsiFOGLabel", "AnsiFOG", "HFA FOG");
  pair("AnsiRTGTargetLabel", "AnsiRTGTarget", "RTG Target");
  pair("AnsiRTGMeasuredLabel", "AnsiRTGMeasured", "RTG Measured");
  pair("AnsiEINLabel", "AnsiEIN", "EIN");
  pair("AnsiRespLimitLabel", "AnsiRespLimit", "Resp. Limit");
  pair("AnsiHFASPLITSLabel", "AnsiHFASPLITS", "HFA-SPLITS");
  pair("AnsiHFARSETSLabel", "AnsiHFARSETS", "RSETS");
  pair("AnsiF1ValLabel", "AnsiF1Val", "F1 =");
  pair("AnsiF2ValLabel", "AnsiF2Val", "F2 =");
  pair("AnsiBattCurrentLabel", "AnsiBattCurrent", "Battery Current");
  pair("AnsiBattTypeLabel", "AnsiBattType", "Battery Type");
  rl->addWidget(new QLabel("THD"), row++, 0);
  for (int i = 0; i < 3; ++i, ++row) {
    int col = 0;
    for (const char* name : {"AnsiDistFreq", "AnsiDistSrc", "AnsiDistVal"}) {
      auto* v = nameControl(new QLabel, name, i);
      fields_[arrayName(name, i)] = v;
      rl->addWidget(v, row, col++);
    }
  }
  leftColumn->addWidget(results, 1);

  // The response graph with its level labels and scroll bar.
  auto* graphBox = new QWidget;
  auto* gl = new QGridLayout(graphBox);
  auto* tabCaption = nameControl(new QLabel, "TabCaption", 0);
  fields_["TabCaption(0)"] = tabCaption;
  gl->addWidget(tabCaption, 0, 1);
  // The level captions beside each graph and the values under it sit on the
  // lines they name, placed from the scale the graph was drawn with.
  responseGraph_ = nameControl(new CurveGraphWidget, "Grp_Ansi");
  // Room round the frame for half a symbol: a level at 8 kHz or on the
  // frame has its symbol centred on its point, across the frame line.
  responseGraph_->setFrameInset(8);
  auto* levelStrip = new QWidget;
  responseLevels_ = new GraphAxisLabels(responseGraph_, levelStrip, Qt::Vertical, [this](int i) -> std::optional<double> {
    const int level = ansi::responseLevelLabels(screen_.graphScroll)[static_cast<std::size_t>(i)];
    if (const auto at = responseGraph_->pixelOf(0, ansi::responseLevelY(level, screen_.graphScroll))) return at->y();
    return std::nullopt;
  });
  for (int i = 1; i <= 9; ++i) {
    auto* l = nameControl(new QLabel, "LblY_ANSI", i);
    levelLabels_[static_cast<std::size_t>(i - 1)] = l;
    responseLevels_->add(l);
  }
  gl->addWidget(levelStrip, 1, 0);
  // Room left of the graph for the level captions and for half of the first
  // frequency caption, also before the graph is first drawn.
  gl->setColumnMinimumWidth(0, 28);
  responseLevels_->letCaptionsOverhang();
  responseGraph_->setMinimumSize(520, 250);
  gl->addWidget(responseGraph_, 1, 1);
  scroll_ = nameControl(new QScrollBar(Qt::Vertical), "vsbGraphANSI");
  scroll_->setRange(0, 120);
  scroll_->setSingleStep(10);
  scroll_->setPageStep(20);
  gl->addWidget(scroll_, 1, 2);
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
    if (graphEventFlags().suppressControlEvents) return;
    const int snapped = 10 * static_cast<int>(std::lround(value / 10.0));
    screen_.graphScroll = snapped;
    screen_.scrollArrows = snapped == 0 ? 2 : snapped == 120 ? 1 : 0;
    if (snapped != value) {
      QuietGraphControls filling;
      scroll_->setValue(snapped);
    }
    drawGraphs();
    showScreen();
  });
  static constexpr int kResponseFrequencies[7] = {125, 250, 500, 1000, 2000, 4000, 8000};
  auto* frequencyStrip = new QWidget;
  responseFrequencies_ =
      new GraphAxisLabels(responseGraph_, frequencyStrip, Qt::Horizontal, [this](int i) -> std::optional<double> {
        if (i < 0 || i >= 7) return std::nullopt;
        const double x = ansi::responseFrequencyX(kResponseFrequencies[i]);
        if (const auto at = responseGraph_->pixelOf(x, 0)) return at->x();
        // Not drawn yet: where the graph will draw that frequency.
        return scalePosition(x, 0, ansi::responseScaleWidth, responseGraph_->width());
      });
  int n = 1;
  for (const char* caption : {"0.125 ", "0.25 ", "0.5 ", "1 ", "2", "4 ", "8"})
    responseFrequencies_->add(nameControl(new QLabel(caption), "LblX_ANSI", n++));
  gl->addWidget(frequencyStrip, 2, 0, 1, 3);  // room for the captions at both edges
  auto* curves = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    auto* box = nameControl(new QCheckBox(QStringList{"OSPL90 -O-", "RESP -R-", "SPLITS -S-"}[i]), "AnsiCurveSelection", i);
    box->setChecked(true);
    fields_[arrayName("AnsiCurveSelection", i)] = box;
    curves->addWidget(box);
    connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
      if (graphEventFlags().suppressControlEvents) return;
      screen_[arrayName("AnsiCurveSelection", i)].checked = on;
      drawGraphs();
    });
  }
  gl->addLayout(curves, 3, 1);
  rightColumn->addWidget(graphBox, 1);

  // Input/output graph and attack/release times.
  auto* io = nameControl(new QGroupBox("I/O"), "IOCurveFrame");
  fields_["IOCurveFrame"] = io;
  auto* il = new QGridLayout(io);
  ioGraph_ = nameControl(new CurveGraphWidget, "Grp_AnsiIO");
  ioGraph_->setMinimumSize(240, 160);
  auto* ioLevelStrip = new QWidget;
  ioLevels_ = new GraphAxisLabels(ioGraph_, ioLevelStrip, Qt::Vertical, [this](int i) -> std::optional<double> {
    // The five captions of the lines under the top, and the top itself.
    const int level = i < 5 ? ansi::ioLevelLabels(screen_.ioTop)[static_cast<std::size_t>(i)] : screen_.ioTop;
    if (const auto at = ioGraph_->pixelOf(0, ansi::ioOutputY(level, screen_.ioTop))) return at->y();
    return std::nullopt;
  });
  for (int i = 0; i <= 5; ++i) {
    auto* l = nameControl(new QLabel, "LblY_ANSI_IO", i);
    ioLabels_[static_cast<std::size_t>(i)] = l;
    ioLevels_->add(l);
  }
  // What the two axes measure, so that a person reads a point off them.
  il->addWidget(nameControl(new QLabel("Output (dB)"), "LblIOOutput"), 0, 1, Qt::AlignLeft);
  il->addWidget(ioLevelStrip, 1, 0);
  ioLevels_->letCaptionsOverhang();
  il->addWidget(ioGraph_, 1, 1);
  auto* ioInputStrip = new QWidget;
  ioInputs_ = new GraphAxisLabels(ioGraph_, ioInputStrip, Qt::Horizontal, [this](int i) -> std::optional<double> {
    if (i < 0 || i >= 5) return std::nullopt;
    const double x = ansi::ioInputX(50 + 10 * i);
    if (const auto at = ioGraph_->pixelOf(x, 0)) return at->x();
    return scalePosition(x, 0, ansi::ioScaleWidth, ioGraph_->width());
  });
  for (int i = 1; i <= 5; ++i) ioInputs_->add(nameControl(new QLabel(QString::number(40 + 10 * i)), "LblX_ANSI_IO", i));
  // Room right of the graph for half of its last input caption.
  il->setColumnMinimumWidth(2, 12);
  il->addWidget(ioInputStrip, 2, 0, 1, 3);
  il->addWidget(nameControl(new QLabel("Input (dB)"), "LblIOInput"), 3, 1, Qt::AlignHCenter);
  auto* ar = nameControl(new QGroupBox("Attack / Release (ms)"), "AttRelFrame");
  fields_["AttRelFrame"] = ar;
  auto* al = new QGridLayout(ar);
  // The five frequencies one under another at the top, all in view.
  al->setVerticalSpacing(4);
  al->setRowStretch(5, 1);
  for (int i = 0; i < 5; ++i) {
    int col = 0;
    for (const char* name : {"AnsiAttRelFreq", "AnsiAttackVal", "AnsiReleaseVal"}) {
      auto* v = nameControl(new QLabel, name, i);
      fields_[arrayName(name, i)] = v;
      al->addWidget(v, i, col++);
    }
    QPalette p = fields_[arrayName("AnsiAttRelFreq", i)]->palette();
    p.setColor(QPalette::WindowText, qColour(screen_.ioColours[static_cast<std::size_t>(i)]));
    fields_[arrayName("AnsiAttRelFreq", i)]->setPalette(p);
  }
  auto* lower = new QHBoxLayout;
  lower->addWidget(io);
  lower->addWidget(ar);
  rightColumn->addLayout(lower);

  // The measurement buttons head the tab, so that Get, Level and Run are in
  // view when the window opens, however far the tab scrolls.
  auto* buttons = new QHBoxLayout;
  const auto button = [&](const char* name, const char* text, const char* tip, auto handler) {
    auto* b = nameControl(new QPushButton(text), name);
    b->setToolTip(tip);
    connect(b, &QPushButton::clicked, this, handler);
    buttons->addWidget(b);
  };
  button("ansiGetButton", "Get", "Get previously measured results from analyzer", [this] {
    ansi::getANSIMeasurement(screen_);
  });
  button("ansiLevelButton", "Level", "Level Yarvix Analyzer", [] { ansi::LevelAnalyzerANSI(); });
  button("ansiRunButton", "Run", "Start Measurement", [this] { ansi::runANSIMeasurement(screen_); });
  buttons->addStretch(1);
  layout->addLayout(buttons, 0, 0, 1, 2);
  return page;
}

QWidget* NewANSIForm::buildDataTab() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  header_ = nameControl(new QTableWidget(3, 4), "NalCurvesHdrGrid1");
  header_->setToolTip("Curve headings");
  // Headings the window writes: typing there would go nowhere.
  header_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  header_->horizontalHeader()->hide();
  header_->verticalHeader()->hide();
  // The headings stand whole over the values, column over column: the
  // header grid shows its three rows without scrolling, and neither grid
  // has a column of its own for row numbers.
  header_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  header_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  values_ = nameControl(new QTableWidget(80, 13), "NALCurvesGrid1");
  values_->setToolTip("Curve values");
  values_->horizontalHeader()->hide();
  values_->verticalHeader()->hide();
  values_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  values_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The value grid's own headers are hidden (the header grid above shows
  // the headings): the binding gives them the header grid's words, so that
  // a screen reader hears each value with its curve and its frequency.
  valuesBinding_ = bindGrid(values_, &valuesModel_);
  layout->addWidget(header_, 0, Qt::AlignLeft);
  layout->addWidget(values_, 1, Qt::AlignLeft);
  return page;
}

void NewANSIForm::buildMenus() {
  const auto action = [this](QMenu* menu, const QString& text, const QString& name, auto handler) {
    QAction* a = menu->addAction(text, this, handler);
    a->setObjectName(name);
    return a;
  };
  QMenu* file = menuBar()->addMenu("File");
  action(file, "New", "mnuNew", [this] { runCommand("new"); });
  action(file, "Save", "mnuSave", [this] { runCommand("save"); });
  action(file, "Save As New", "mnuSaveAsNew", [this] { runCommand("saveasnew"); });
  action(file, "Print", "mnuPrint", [this] { runCommand("print"); });
  action(file, "Exit", "mnuExit", [this] { runCommand("exit"); });
  QMenu* edit = menuBar()->addMenu("Edit");
  edit->setObjectName("mnuEdit");
  action(edit, "Copy Selection", "mnuCopySelection", [this] { copySelection(); });
  action(edit, "Copy All", "mnuCopyAll", [this] { copyAll(); });
  connect(values_, &QTableWidget::customContextMenuRequested, this,
          [this, edit](const QPoint& at) { edit->popup(values_->viewport()->mapToGlobal(at)); });
  QMenu* tools = menuBar()->addMenu("Tools");
  action(tools, "Settings", "mnuSettings", [this] { runCommand("settings"); });
  action(tools, "Check Analyzer Connection", "mnuCheckAnalyzer", [this] { runCommand("checkanalyzercommunication"); });
  action(tools, "Yarvix Communication Setup", "mnuCommSetup", [this] {
    auto* setup = windows().load<Ecomset>(Ecomset::kWindowName);
    if (!setup) return;
    setup->move(x() + (width() - setup->width()) / 2, y() + (height() - setup->height()) / 3);
    setup->exec();
  });
  QMenu* analyzer = tools->addMenu("Yarvix Analyzer Tools");
  action(analyzer, "Reset", "mnuAnalyzerReset", [] { resetAnalyzer(); });
  action(analyzer, "Level", "mnuAnalyzerLevel", [] { ansi::startLevelingANSI(); });
  action(analyzer, "Print", "mnuAnalyzerPrint", [] { printWithAnalyzer(); });
  action(analyzer, "Line Feed", "mnuAnalyzerLineFeed", [] { analyzerLineFeed(); });
  action(analyzer, "Set Label", "mnuAnalyzerSetLabel", [] {
    if (auto* label = windows().load<InsSetupFrm>(InsSetupFrm::kWindowName)) label->show();
  });
  QMenu* help = menuBar()->addMenu("Help");
  action(help, "Help", "mnuHelp", [this] { runCommand("help"); });

  auto* toolbar = nameControl(new QToolBar, "Toolbar1");
  // Each button captioned as the other test windows caption theirs; the
  // key goes to the dispatcher.
  addToolBarButtons(toolbar,
                    {{"Toolbar1_new", "New", "New Test", "new"},
                     {"Toolbar1_save", "Save", "Save Test", "save"},
                     {"Toolbar1_print", "Print", "Print", "print"},
                     {"Toolbar1_checkanalyzercommunication", "Check",
                      "Check communication with Yarvix hearing aid analyzers", "checkanalyzercommunication"},
                     {"Toolbar1_settings", "Settings", "Change Test Configuration", "settings"},
                     {"Toolbar1_help", "Help", "Help", "help"}},
                    this, [this](const char* key) { runCommand(QString::fromLatin1(key)); });
  addToolBar(toolbar);
}

void NewANSIForm::runCommand(const QString& key) {
  const std::string k = names::lowerName(key.toStdString());
  if (k == "help") {
    openHelpGENERAL(this, shellState().helpFilePath, 52);
  } else if (k == "exit") {
    close();
  } else if (k == "new") {
    // New leaves the session as closing does, and asks the same.
    stopRunBeforeLeaving();
    ansi::runSessionCommand(screen_, k);
  } else {
    ansi::runSessionCommand(screen_, k);
  }
}

void NewANSIForm::option(ansi::SessionOption which, int value) {
  if (graphEventFlags().suppressControlEvents) return;
  ansi::changeSessionOption(screen_, which, value);
  showScreen();
}

void NewANSIForm::displayANSISession() { displayANSITest(); }

void NewANSIForm::displayANSITest() {
  try {
    ansi::displayANSITest(screen_, &responseGraph_->canvas(), &ioGraph_->canvas());
    showScreen();
    // The settings window over the session never shows values the session
    // has replaced.
    if (auto* settings = dynamic_cast<AnsiSettingsForm*>(windows().find(AnsiSettingsForm::kWindowName)))
      settings->showSessionAgain();
  } catch (const std::exception& e) {
    showErrorMessage("displayANSITest_ERR: ", ErrorInfo::from(e), false);
  }
}

void NewANSIForm::drawGraphs() {
  ansi::drawANSIMeasurementCurves(screen_, responseGraph_->canvas());
  ansi::drawANSIMeasurementIOCurves(screen_, ioGraph_->canvas());
  responseGraph_->update();
  ioGraph_->update();
  for (GraphAxisLabels* captions : {responseLevels_, responseFrequencies_, ioLevels_, ioInputs_}) captions->place();
}

void NewANSIForm::showScreen() {
  QuietGraphControls filling;
  showSaidLine(runNotice_, ansi::failedRunNoticeOfSession());
  for (int i = 0; i < 3; ++i) {
    if (auto* box = findControl<QCheckBox>(this, QString::fromStdString(arrayName("AnsiCurveSelection", i)))) {
      QPalette p = box->palette();
      p.setColor(QPalette::WindowText, qColour(screen_.curveColours[static_cast<std::size_t>(i)]));
      box->setPalette(p);
    }
  }
  for (const auto& [name, state] : screen_.controls) {
    if (name == "SSTab1") {
      tabs_->setTabText(0, QString::fromStdString(state.caption));
      continue;
    }
    auto it = fields_.find(name);
    if (it == fields_.end()) continue;
    QWidget* w = it->second;
    w->setVisible(state.visible);
    if (auto* label = qobject_cast<QLabel*>(w)) {
      label->setText(QString::fromStdString(state.caption));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (!state.caption.empty()) button->setText(QString::fromStdString(state.caption));
      button->setChecked(state.checked);
    }
  }
  const int index = hfa_->findData(screen_.hfaSelectionCode);
  if (index >= 0) hfa_->setCurrentIndex(index);
  scroll_->setValue(screen_.graphScroll);
  const auto levels = ansi::responseLevelLabels(screen_.graphScroll);
  for (std::size_t i = 0; i < levels.size(); ++i) levelLabels_[i]->setText(QString::number(levels[i]));
  const auto io = ansi::ioLevelLabels(screen_.ioTop);
  for (std::size_t i = 0; i < io.size(); ++i) ioLabels_[i]->setText(QString::number(io[i]));
  ioLabels_[io.size()]->setText(QString::number(screen_.ioTop));
  for (GraphAxisLabels* captions : {responseLevels_, responseFrequencies_, ioLevels_, ioInputs_}) captions->place();

  header_->setColumnCount(screen_.gridColumns);
  values_->setColumnCount(13);
  header_->setItem(0, 0, new QTableWidgetItem("Frequency (Hz)"));
  for (int c = 1; c < screen_.gridColumns; ++c) {
    header_->setItem(0, c, new QTableWidgetItem("ANSI Curves"));
    header_->setItem(1, c, new QTableWidgetItem(QString::fromStdString(screen_.gridHeader[static_cast<std::size_t>(c - 1)])));
  }
  OutsideHeadings headings;
  for (int c = 0; c < 13; ++c) {
    const QTableWidgetItem* top = header_->item(c == 0 ? 0 : 1, c);
    headings.columns.push_back(top ? top->text().toStdString() : std::string());
  }
  valuesBinding_->setOutsideHeadings(std::move(headings));
  for (int r = 0; r < 80; ++r)
    for (int c = 0; c < 13; ++c)
      valuesModel_.setTextMatrix(r, c, screen_.grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
  for (int c = 0; c < 13; ++c) values_->setColumnHidden(c, c >= screen_.gridColumns);
  fitDataGrids();
  responseGraph_->update();
  ioGraph_->update();
  for (GraphAxisLabels* captions : {responseLevels_, responseFrequencies_, ioLevels_, ioInputs_}) captions->place();
}

void NewANSIForm::fitDataGrids() {
  // "ANSI Curves" once over all the curve columns.
  header_->clearSpans();
  if (header_->columnCount() > 2) header_->setSpan(0, 1, 1, header_->columnCount() - 1);
  const QFontMetrics metrics(values_->font());
  int width = 0;
  for (int c = 0; c < header_->columnCount(); ++c) {
    int need = 0;
    for (int r = 1; r < header_->rowCount(); ++r)
      if (const QTableWidgetItem* item = header_->item(r, c)) need = std::max(need, metrics.horizontalAdvance(item->text()));
    if (c == 0 && header_->item(0, 0)) need = std::max(need, metrics.horizontalAdvance(header_->item(0, 0)->text()));
    for (int r = 0; r < values_->rowCount(); ++r)
      if (const QTableWidgetItem* item = values_->item(r, c)) need = std::max(need, metrics.horizontalAdvance(item->text()));
    need += 16;
    header_->setColumnWidth(c, need);
    values_->setColumnWidth(c, need);
    width += need;
  }
  int height = 0;
  for (int r = 0; r < header_->rowCount(); ++r) height += header_->rowHeight(r);
  header_->setFixedSize(width + 2 * header_->frameWidth(), height + 2 * header_->frameWidth());
  values_->setFixedWidth(width + 2 * values_->frameWidth() + values_->verticalScrollBar()->sizeHint().width());
}

void NewANSIForm::copySelection() {
  std::string text;
  const QList<QTableWidgetSelectionRange> ranges = values_->selectedRanges();
  if (!ranges.isEmpty()) {
    const QTableWidgetSelectionRange& r = ranges.first();
    for (int row = r.topRow(); row <= r.bottomRow(); ++row) {
      if (row != r.topRow()) text += '\r';
      for (int col = r.leftColumn(); col <= r.rightColumn(); ++col) {
        if (col != r.leftColumn()) text += '\t';
        if (const QTableWidgetItem* item = values_->item(row, col)) text += item->text().toStdString();
      }
    }
  }
  std::string error;
  if (!putTextOnClipboard(text, error)) messageBox("copySelToClipboard_ERR: " + error);
}

void NewANSIForm::copyAll() {
  std::string error;
  if (!putTextOnClipboard(ansi::curveGridText(screen_), error)) messageBox("copyToClipboard_ERR: " + error);
}

void NewANSIForm::stopRunBeforeLeaving() {
  // A run in progress stops before anything else; its measuring window does
  // not outlive the session it measures for.
  if (ansi::measuringWindowOpen()) cancelAnsiMeasuringWindow();
}

bool NewANSIForm::mayLeaveSession() {
  stopRunBeforeLeaving();
  return ansi::queryCloseSession(screen_);
}

void NewANSIForm::closeEvent(QCloseEvent* event) {
  if (mayLeaveSession()) event->accept();
  else event->ignore();
}

namespace {

// The open session window, when another session is about to replace the
// session it shows: a run in progress stops, and an unsaved result is saved
// (Yes), dropped (No) or kept with its window (Cancel: false).
bool mayReplaceOpenSession() {
  auto* open = dynamic_cast<NewANSIForm*>(windows().find(NewANSIForm::kWindowName));
  if (!open) return true;
  if (open->mayLeaveSession()) return true;
  open->show();
  open->raise();
  return false;
}

// The session window for the session just set up: a window that stays
// loaded loads again for it.
NewANSIForm* loadSessionWindow() {
  const bool loaded = windows().isLoaded(NewANSIForm::kWindowName);
  auto* window = windows().load<NewANSIForm>(NewANSIForm::kWindowName);
  if (window && loaded) window->beginSession();
  return window;
}

}  // namespace

void openNewAnsiSession(std::int32_t testState, std::int64_t clientCode, std::int64_t clientAidCode) {
  if (!mayReplaceOpenSession()) return;
  try {
    ansi::initializeANSITestSession();
    // A test of an aid belongs to the aid's owner, whichever client the test
    // menu showed last, and is of the aid's ear.
    ansi::readSessionOwner(0, static_cast<std::int32_t>(clientAidCode), static_cast<std::int32_t>(clientCode));
    ansi::AnsiSession& s = ansi::ansiSession();
    s.sessionStatus = 0;
    s.ansiType = testState == testStateAnsi87 ? ansi::ansi1987 : testState == testStateAnsi96 ? ansi::ansi1996 : ansi::ansi2003;
    s.couplerTestIsNew = true;
    s.couplerTestSavedFlag = false;
    couplerTestState().testState = testState;
    auto* window = loadSessionWindow();
    if (!window) return;
    window->show();
    window->raise();
    window->displayANSISession();
  } catch (const std::exception& e) {
    showErrorMessage("New_ANSI_ERR: ", ErrorInfo::from(e), false);
  }
}

void openExistingANSITest(std::int64_t testCode, std::int64_t clientCode, std::int64_t clientAidCode) {
  if (!mayReplaceOpenSession()) return;
  try {
    ansi::initializeANSITestSession();
    ansi::AnsiSession& s = ansi::ansiSession();
    // The stored row names the test's own client and aid; the session read
    // before it names none of them.
    s.clientCode = 0;
    s.clientAidCode = 0;
    if (!ansi::getExistingANSITest(testCode)) {
      messageBox("Couldn't open the selected ANSI Test");
      return;
    }
    // A test brought in from the older program names only its aid: its
    // client is the aid's owner, as for a new session.
    ansi::readSessionOwner(s.clientCode, s.clientAidCode > 0 ? s.clientAidCode : static_cast<std::int32_t>(clientAidCode),
                           static_cast<std::int32_t>(clientCode));
    s.measurementsCleared = false;
    s.sessionStatus = 2;
    s.couplerTestIsNew = false;
    s.couplerTestSavedFlag = true;
    couplerTestState().testState = ansi::testKindForEdition(s.ansiType);
    couplerTestState().testCapturedFlag = false;
    // Loading the window starts a session without an operator; the stored one stays.
    const std::string storedOperator = s.operatorName;
    auto* window = loadSessionWindow();
    if (!window) return;
    s.operatorName = storedOperator;
    window->show();
    window->raise();
    window->displayANSISession();
    ansi::rememberStoredSession(s);
  } catch (const std::exception& e) {
    showErrorMessage("openExistingANSITest_ERR: ", ErrorInfo::from(e), false);
  }
}

void NewANSIForm::printSession() {
  try {
    std::unique_ptr<print::Printer> printer = openReportPrinter("ANSI Test Session");
    ansi::PrintZRBTests(*printer, screen_, false, true);
    tellWhereReportWent(*printer);
  } catch (const std::exception& e) {
    showErrorMessage("PrintZRBTests_Error: ", ErrorInfo::from(e), true);
  }
}

}  // namespace orvalis::ui
