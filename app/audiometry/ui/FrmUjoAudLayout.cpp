// The controls of the audiometric test window, each under its given name:
// menus, toolbar, tab list and the six tabs.
#include <QApplication>
#include <QCheckBox>
#include "audiometry/AudiometerControl.h"
#include "shell/ui/ItemViewKeys.h"
#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <cmath>
#include <vector>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "audiometry/AudiogramCommands.h"
#include "audiometry/AudiogramTyping.h"
#include "audiometry/SpeechBoxTables.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "shell/ShellTables.h"
#include "shell/ui/AccessibleItemViews.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/FirstKeyReplaces.h"
#include "shell/ui/GridTableBinding.h"
#include "shell/ui/MenuEntries.h"
#include "audiometry/ui/AudiogramPicture.h"
#include "audiometry/ui/AudiogramScales.h"
#include "audiometry/AudiogramSymbolSet.h"
#include <QFileInfo>
#include <QCursor>
#include <QPixmap>

#include "shell/ui/TypedNumberBox.h"
#include "shell/ui/TypingLimit.h"

namespace orvalis::ui {
namespace {

// Makes a line edit under its control name and caps what can be typed into it: 255 characters
// unless the caller gives a smaller limit, as the notes boxes do with 250. Qt's parent owns the
// edit; placing it in a layout is left to the caller.
QLineEdit* box(QWidget* parent, const QString& name, int maxLength = 255) {
  auto* edit = nameControl(new QLineEdit(parent), name);
  ui::limitTyping(edit, maxLength);
  return edit;
}

// The table is a view onto a grid model that belongs to the window's screen state, so the model
// has to live as long as the table does. Qt's own cell editors are switched off: no key or click
// opens one, and the values a user types reach the cells through the window's event filter
// instead.
QTableWidget* gridTable(QWidget* parent, const QString& name, GridModel* model) {
  auto* table = nameControl(new QTableWidget(parent), name);
  table->verticalHeader()->setDefaultSectionSize(20);
  table->horizontalHeader()->setDefaultSectionSize(58);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  bindGrid(table, model);
  return table;
}

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

}  // namespace

// Works on a table that gridTable has already bound, because it looks for the binding among the
// table's children and leaves quietly when there is none. The field of a cell is worked out at
// each request from the model as it then stands, so the answer follows a change in the grid's
// contents.
void FrmUjoAud::markOutsideValues(QTableWidget* table, audiometry::AudGrid which) {
  auto* binding = table->findChild<GridTableBinding*>();
  if (!binding) return;
  GridModel* model = binding->model();
  binding->setCellFields([which, model](int row, int col) { return audiometry::curveCellFieldAt(which, *model, row, col); });
  // Ctrl+A chooses the cell's value: the next key replaces it.
  connect(binding, &GridTableBinding::wholeValueChosen, this, [this] {
    // This is the same pair of flags that a move to another curve cell sets in buildTabs, so a
    // cell chosen with Ctrl+A takes the next key as a cell just entered does.
    replaceOnNextKey_ = true;
    refusingDigits_ = false;
  });
}

// The window needs its layout before this runs, since the menu bar is handed to it. Most entries
// turn into a command word for runAudioCommand; saving, copying and page changes call their
// methods directly. The menus that are needed after building stay in members.
void FrmUjoAud::buildMenus() {
  auto* bar = nameControl(new QMenuBar(this), "MenuBar");
  layout()->setMenuBar(bar);
  // Gives back a handler that holds the bare pointer to the word, not a copy of its text. The
  // words must therefore be string literals or otherwise outlive the menu. The handler carries its
  // own copies of the pointers, so it works on after this local helper is gone.
  auto run = [this](const char* word) { return [this, word] { runAudioCommand(word); }; };

  QMenu* file = bar->addMenu("&File");
  addMenuCommand(file, "New", "mnuaudnew", "Ctrl+N", this, run("new"));
  addMenuCommand(file, "Open", "mnuOpen", "Ctrl+O", this, run("open"));
  file->addSeparator();
  addMenuCommand(file, "Save", "mnuaudsave", "Ctrl+S", this, [this] { saveCommand(); });
  addMenuCommand(file, "Save As New", "mnuSaveAsNew", "F7", this, [this] { saveAsNewCommand(); });
  file->addSeparator();
  addMenuCommand(file, "Print", "mnuPrint", "Ctrl+P", this, run("print"));
  file->addSeparator();
  // Ctrl+B leaves as Ctrl+E does, from wherever the keyboard is (a box
  // typed in keeps the key's release to itself).
  alsoOnKey(addMenuCommand(file, "Exit", "Mnuaudexit", "Ctrl+E", this, run("exit")), "Ctrl+B");

  // Kept in a member, like the Curves menu further down, so that other methods can reach the menu
  // after it is built.
  editMenu_ = bar->addMenu("Edit");
  addMenuCommand(editMenu_, "Copy all", "mnuCopyClipboard", "Ctrl+C", this, [this] { copyGrid(true); });
  addMenuCommand(editMenu_, "Copy selection", "mnuCopyClipboardSelection", "", this, [this] { copyGrid(false); });
  addMenuCommand(editMenu_, "Paste", "mnuPasteClipboard", "Ctrl+V", this, [] {});

  QMenu* view = bar->addMenu("&View");
  QMenu* palette = view->addMenu("Color Palette");
  addMenuCommand(palette, "Right Ear CurveColors", "REColors", "", this, run("rcolors"));
  addMenuCommand(palette, "Left Ear CurveColors", "LEColors", "", this, run("lcolors"));
  // The two audiograms are redrawn before their page is brought up. The other page entries just
  // switch, with a position counted from 1 in the order of the page list, not of the tabs:
  // Impedance is 5 and the client page 6, while their tab indexes are 5 and 4.
  addMenuCommand(view, "Audiometric Curves", "mnuAudCurves", "", this, [this] {
    redrawBoth();
    selectTabFromList(1);
  });
  addMenuCommand(view, "Curve Data", "mnuData1", "", this, [this] { selectTabFromList(2); });
  addMenuCommand(view, "Speech Audiometry", "mnuSpeech", "", this, [this] { selectTabFromList(3); });
  addMenuCommand(view, "Sound Field  Audiometry", "mnuSoundField", "", this, [this] { selectTabFromList(4); });
  addMenuCommand(view, "Impedance", "mnuImpedance", "", this, [this] { selectTabFromList(5); });
  addMenuCommand(view, "Client - Test Information", "mnuInfo", "", this, [this] { selectTabFromList(6); });

  QMenu* settings = bar->addMenu("Settings");
  QMenu* graphic = settings->addMenu("Graphic Settings");
  QMenu* symbols = graphic->addMenu("Symbols");
  ShellTables& t = shellTables();
  // Builds an ON and an OFF entry for one switch. The handlers refer to the switch itself in the
  // shell tables, not to a copy, so a choice changes the shared setting and that object must
  // outlive the menu. Qt does not know that the two entries belong together: a click flips the
  // tick of the clicked one alone, which is why setDisplaySwitch is given both names along with
  // the new value.
  auto pair = [this](QMenu* menu, bool& value, const char* on, const char* off, bool redraw) {
    QAction* onEntry = addMenuCommand(menu, "ON", on, "", this,
                                      [this, &value, on, off, redraw] { setDisplaySwitch(value, on, off, true, redraw); });
    QAction* offEntry = addMenuCommand(menu, "OFF", off, "", this,
                                       [this, &value, on, off, redraw] { setDisplaySwitch(value, on, off, false, redraw); });
    onEntry->setCheckable(true);
    offEntry->setCheckable(true);
  };
  // The last argument asks for a redraw after the change. It is true for the symbols and the grid
  // lines, which show in the audiograms, and false for the three response switches below.
  pair(symbols, t.showGraphSymbols, "MnuSymON", "MnusymOFF", true);
  QMenu* symbolType = symbols->addMenu("Symbols Type");
  QAction* usa = addMenuEntry(symbolType, "USA", "mnuSymbolsUSA");
  QAction* uk = addMenuEntry(symbolType, "UK", "mnuSymbolsUK");
  usa->setCheckable(true);
  uk->setCheckable(true);
  // The set is passed as a number, 1 for USA and 2 for UK. The two entries are checkable but not
  // in an exclusive group, so Qt does not clear the tick of one when the other is chosen.
  connect(usa, &QAction::triggered, this, [this] { chooseSymbolSet(1); });
  connect(uk, &QAction::triggered, this, [this] { chooseSymbolSet(2); });
  QMenu* grid = graphic->addMenu("Grid");
  pair(grid, t.showGraphLines, "MnuGrdON", "MnuGrdOFF", true);
  addMenuCommand(settings, "Audiometer Control Panel", "mnuAudiometerControl", "", this,
                 run("audiometercontrolpanel"));
  settings->addSeparator();
  pair(settings->addMenu("Patient Response Button"), t.patientRspSwitch, "mnurspon", "mnurspoff", false);
  pair(settings->addMenu("No Response at  Max. HL"), t.noRspOnMaxHL, "MnuRspMaxOn", "MnuRspMaxOff", false);
  pair(settings->addMenu("Erase on No Rsp"), t.eraseOnNoRsp, "MnuRspDelOn", "MnuRspDelOff", false);

  QMenu* tools = bar->addMenu("T&ools");
  addMenuCommand(tools, "Check Audiometer Connection", "mnuCheck", "Ctrl+M", this, run("check"));
  addMenuCommand(tools, "YARVIX Communication Setup", "mnuComSetup", "Ctrl+L", this, run("comsetup"));
  tools->addSeparator();
  curvesMenu_ = tools->addMenu("Curves");
  // The menu is made by addMenu, so its name is set on it directly, as with the Send Curves menu
  // below.
  curvesMenu_->setObjectName("mnuaudcrv");
  addMenuCommand(curvesMenu_, "Refresh the graphics", "mnuaudcrvrefresh", "Ctrl+R", this, [this] { redrawBoth(); });
  addMenuCommand(curvesMenu_, "Delete current right ear curve", "mnuCrvDelR", "", this, run("delrecurrent"));
  addMenuCommand(curvesMenu_, "Delete all right ear curves", "mnuCrvDelAllR", "", this, run("delreall"));
  addMenuCommand(curvesMenu_, "Delete current left ear curve", "mnuaudcrvsrdelL", "", this, run("dellecurrent"));
  addMenuCommand(curvesMenu_, "Delete all left ear curves", "mnuDelCrvAllL", "", this, run("delleall"));
  addMenuCommand(curvesMenu_, "Delete All Curves", "mnuDelCrvAll", "", this, run("delall"));
  addMenuCommand(tools, "Copy L --> R", "mnuCopyLtoR", "", this, run("copyltor"));
  addMenuCommand(tools, "Copy R --> L", "mnuCopyRtoL", "", this, run("copyrtol"));
  addMenuCommand(tools, "Convert to Target Curve", "mnuCTrgC", "", this, run("target"));
  QMenu* send = tools->addMenu("Send Curves");
  send->setObjectName("mnuSendCurves");
  addMenuCommand(send, "Send Audiogram To Analyzer", "mnuSendAudiogram", "", this, run("sendaudiogram"));

  QMenu* help = bar->addMenu("Help");
  addMenuCommand(help, "Help", "mnuHelp", "F1", this, run("f1help"));
}

// Has to run before buildTabs for the bar to come ahead of the pages in the window's layout. Its
// buttons repeat many menu commands and go the same way, through runAudioCommand with a word.
void FrmUjoAud::buildToolbar() {
  auto* bar = nameControl(new QToolBar(this), "Toolbar1");
  layout()->addWidget(bar);
  struct Key {
    const char* key;
    const char* tip;
  };
  // One string serves as control name, visible text and command word, so changing a button's text
  // here also changes the command it sends. The spelling is passed on as it stands: the toolbar
  // sends "New" and "Save" where the menu sends "new", and runAudioCommand meets both forms.
  auto button = [this, bar](const char* key, const char* tip) {
    auto* b = nameControl(new QToolButton(bar), key);
    b->setText(key);
    b->setToolTip(tip);
    bar->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, key] { runAudioCommand(key); });
    return b;
  };
  // Adds a menu to a button without taking away the button's own click: in this popup mode the
  // arrow opens the menu and the rest of the button still sends its word. Pressing "color" sends
  // "color", while its first entry sends "RColors".
  auto dropDown = [this](QToolButton* b, std::initializer_list<std::pair<const char*, const char*>> items) {
    auto* menu = new QMenu(b);
    for (const auto& [text, key] : items) {
      QAction* entry = addMenuEntry(menu, text, key);
      // The list of pairs is gone once the call ends, but the texts are literals and stay. The
      // handler therefore copies the pointer into a plain variable, which a lambda can capture
      // where a structured binding may not be allowed.
      const char* word = key;
      connect(entry, &QAction::triggered, this, [this, word] { runAudioCommand(word); });
    }
    b->setMenu(menu);
    b->setPopupMode(QToolButton::MenuButtonPopup);
  };
  dropDown(button("color", "Set and change curve colors"),
           {{"Set Right Ear Curve Colors", "RColors"}, {"Set Left Ear Curves Colors", "LColors"}});
  bar->addSeparator();
  button("New", "New test");
  button("Open", "Open Audiometric Test");
  button("Save", "Save");
  button("Print", "Print");
  bar->addSeparator();
  button("Refresh", "Refresh Graphics");
  button("Transfer", "Copies the current ear data to the other one ");
  button("Clear", "Clear Graphics");
  dropDown(button("deletecurves", "Delete curve data"), {{"Delete Current Right Ear Curve", "DelRECurrent"},
                                                         {"Delete All Right Ear Curves", "DelREAll"},
                                                         {"Delete Current Left Ear Curve", "DelLECurrent"},
                                                         {"Delete All Left Ear Curves", "DelLEAll"},
                                                         {"Delete All Curves", "DelAll"}});
  button("target", "Create Target Curve");
  bar->addSeparator();
  button("Check", "Check connection");
  // The toolbar's Connect key presses the ribbon.
  auto* connectKey = nameControl(new QToolButton(bar), "Connect");
  connectKey->setText("Connect");
  connectKey->setToolTip("Conncet to audiometer");
  bar->addWidget(connectKey);
  // The ribbon is looked up at the click because it is made further down, after this connection.
  // toggle() flips its state and emits toggled, but not clicked, so whatever acts on the
  // connection must listen to toggled to hear both this key and the ribbon itself.
  connect(connectKey, &QToolButton::clicked, this, [this] {
    if (auto* ribbon = findControl<QPushButton>(this, "IControl")) ribbon->toggle();
  });
  button("Help", "Help");

  // Unlike the tool buttons above, these carry separate control name, text and command word, so
  // the text can change without touching the command: "Back" sends "exit", the word of the File
  // menu's Exit.
  auto command = [this, bar](const char* name, const char* text, const char* tip, const char* word) {
    auto* b = nameControl(new QPushButton(text, bar), name);
    b->setToolTip(tip);
    bar->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, word] { runAudioCommand(word); });
    return b;
  };
  command("SSCommand1", "Check", "Check connection", "check");
  command("SSCommand2", "Target", "Create Target", "target");
  auto* connectRibbon = nameControl(new QPushButton("Connect", bar), "IControl");
  connectRibbon->setToolTip("Connect to audiometer");
  // The button's checked state stands for the connection being asked for. No handler is attached
  // to it in this method.
  connectRibbon->setCheckable(true);
  bar->addWidget(connectRibbon);
  command("SSCommand3", "Back", "Go back to previous menu", "exit");
}

// Builds the page list, the tab widget and the status bar, then the six pages in tab order. The
// screen state must exist first, with its grids already sized, because the tables are bound to its
// models and their headings and widths are worked out at the end. The window's layout must exist
// too.
void FrmUjoAud::buildTabs() {
  auto* middle = new QHBoxLayout();
  // layout() hands back a plain QLayout, which has no addLayout, so the row goes in as a layout
  // item. The list and the tab widget name the window as their parent themselves.
  layout()->addItem(middle);
  tabList_ = nameControl(new QListWidget(this), "ListView1");
  tabList_->setMaximumWidth(150);
  tabList_->setToolTip("Test pages");
  for (const char* text : {"Audiometric Curves", "Curve Data Values", "Speech Audiometry", "Sound Field Audiometry",
                           "Impedance", "Client & Test Info"})
    tabList_->addItem(text);
  connect(tabList_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) {
            // List rows count from 0 and selectTabFromList from 1. The number is a place in the
            // list and not a tab index: the list ends with Impedance and then client information,
            // while the tabs are added with client information at index 4 and impedance at index
            // 5.
            selectTabFromList(tabList_->row(item) + 1);
            // The keyboard order is set again after the page has changed, so it is worked out for
            // the page now in front.
            applyKeyboardOrder();
          });
  // The arrow keys and Return choose a page as a click on it does.
  const auto choosePage = [this](const QModelIndex& page) {
    // Without a valid index there is no row to turn into a page number, and the current page
    // stays.
    if (!page.isValid()) return;
    selectTabFromList(page.row() + 1);
    applyKeyboardOrder();
  };
  chooseRecordsByKeys(tabList_, choosePage, choosePage);
  middle->addWidget(tabList_);
  tabs_ = nameControl(new QTabWidget(this), "SSTab1");
  middle->addWidget(tabs_, 1);
  // Connected before a tab exists, so adding the first one already calls showPageInList with 0, at
  // a time when the grids and boxes of the later pages are not made yet. The list is filled by
  // then. Anything showPageInList comes to use must bear that early call.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { showPageInList(tab); });
  statusBar_ = nameControl(new QStatusBar(this), "StatusBar1");
  layout()->addWidget(statusBar_);

  // 0: the audiograms.
  auto* curves = new QWidget();
  auto* curvesLayout = new QGridLayout(curves);
  // Both audiograms with their boxes side by side take nearly the screen's
  // width: narrow margins keep the window within it.
  curvesLayout->setContentsMargins(4, 4, 4, 4);
  curvesLayout->setHorizontalSpacing(4);
  // Lays out one ear in a column of its own: title, pointer readout, audiogram with its boxes,
  // response button. Ear 1 is the right one and 2 the left. It captures the locals by reference,
  // which is fine for the two calls below, but a handler connected inside it must copy ear and
  // kind, as they do, since it runs long after.
  auto earColumn = [&](int ear, int column) {
    const bool right = ear == 1;
    auto* title = caption(right ? "Right Ear Audiogram" : "Left Ear Audiogram", curves);
    curvesLayout->addWidget(title, 0, column);
    auto* xy = nameControl(new QLabel("Frequency and Amplitude Selection:", curves), right ? "showXY_R" : "showXY_L");
    curvesLayout->addWidget(xy, 1, column);
    auto* graph = nameControl(new AudiogramPicture(360, curves), right ? "CrvGrpR" : "CrvGrpL");
    // Without tracking, Qt reports mouse moves over the picture while a button is held and not
    // otherwise. With it, the window's event filter sees the pointer move freely.
    graph->setMouseTracking(true);
    // The cross cursor comes from a picture file named in the shell tables. When the file is not
    // there, the audiogram keeps its ordinary cursor, where an unreadable picture would give an
    // empty one.
    if (QFileInfo::exists(QString::fromStdString(shellTables().curAudiogramCross)))
      graph->setCursor(QCursor(QPixmap(QString::fromStdString(shellTables().curAudiogramCross))));
    graph->installEventFilter(this);
    // The curve boxes stand beside their audiogram, so both audiograms with
    // their scales fit the screen's height.
    auto* beside = new QHBoxLayout();
    beside->addWidget(new AudiogramScales(ear, graph, curves), 0, Qt::AlignTop);
    auto* boxes = new QGridLayout();
    for (int kind = 0; kind < 9; ++kind) {
      auto* check = nameControl(new QCheckBox(audiometry::kCurveBoxCaptions[static_cast<std::size_t>(kind)], curves),
                                right ? "CrvLblR" : "CrvLblL", kind);
      // Both ears share one array of markers: the right ear takes 0 to 8 and the left 9 to 17, so
      // the left ear's kind 2 is marker 11. The same sum is used below to store the pointer, and
      // the two must stay in step.
      auto* marker = nameControl(new QLabel(">", curves), "CrShp", right ? kind : 9 + kind);
      marker->setVisible(false);
      boxes->addWidget(marker, kind, 0);
      boxes->addWidget(check, kind, 1);
      // The symbol legend of the curve kinds whose symbols follow the symbol set.
      if (const int slot = audiometry::legendSlot(ear, kind); slot >= 0) {
        auto* legend = nameControl(new QLabel(curves), "Picture1", slot);
        legend->setFixedSize(16, 16);
        legend->setScaledContents(true);
        boxes->addWidget(legend, kind, 2);
        picture1_[static_cast<std::size_t>(slot)] = legend;
      }
      (right ? crvLblR_ : crvLblL_)[static_cast<std::size_t>(kind)] = check;
      crShp_[static_cast<std::size_t>(right ? kind : 9 + kind)] = marker;
      // clicked, not toggled: ticking a box from code does not come back here as if the user had
      // chosen the curve.
      connect(check, &QCheckBox::clicked, this, [this, ear, kind](bool checked) { curveBoxClicked(ear, kind, checked); });
      if (kind < 5) check->installEventFilter(this);
    }
    beside->addLayout(boxes);
    beside->addStretch(1);
    // The nine boxes fill rows 0 to 8. Row 9 is empty and takes the spare height, which keeps the
    // boxes together at the top beside the audiogram.
    boxes->setRowStretch(9, 1);
    curvesLayout->addLayout(beside, 2, column);
    auto* press = nameControl(new QPushButton("Patient Response", curves), right ? "btnPressR" : "btnPressL");
    press->setCheckable(true);
    // The button latches. Pressing it down starts the wait for this ear; letting it up again by a
    // click starts nothing.
    connect(press, &QPushButton::clicked, this, [this, ear](bool down) {
      if (down) startResponseWait(ear);
    });
    curvesLayout->addWidget(press, 3, column);
    (right ? crvGrpR_ : crvGrpL_) = graph;
    (right ? showXYR_ : showXYL_) = xy;
  };
  earColumn(1, 0);
  earColumn(2, 1);
  auto* buttons = new QHBoxLayout();
  auto commandButton = [&](const char* name, const char* text, const char* tip, const char* word) {
    auto* b = nameControl(new QPushButton(text, curves), name);
    b->setToolTip(tip);
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, word] { runAudioCommand(word); });
  };
  commandButton("RefreshCom", "Refresh", "Refresh Graphics", "refresh");
  commandButton("SSCommand4", "Copy L->R", "Copy Left Ear Info to Right Ear", "copyltor");
  commandButton("SSCommand5", "Copy R->L", "Copy Right Ear Info to Left Ear", "copyrtol");
  buttonTF_ = nameControl(new QPushButton("Talk Forward", curves), "buttonTF");
  buttonTF_->setToolTip("Talk to patient through the audiometer earphones.");
  // Hidden and disabled at the start, so both states have to be changed before it can be used.
  buttonTF_->setVisible(false);
  buttonTF_->setEnabled(false);
  // Pressing and releasing are handled apart, because the key works while it is held. The press
  // restores the audiometer's state; the release first lets waiting events run, then saves the
  // state and takes control, and stops the outputs last. Running events there can enter other
  // handlers of this window before control is taken back.
  connect(buttonTF_, &QPushButton::pressed, this, [] { audiometry::audRestoreState(); });
  connect(buttonTF_, &QPushButton::released, this, [] {
    QApplication::processEvents();
    audiometry::audSaveStateAndTakeControl();
    audiometry::audStopOutputs();
  });
  buttons->addWidget(buttonTF_);
  // The stimulus lamp in a frame of its own, apart from the status caption
  // that follows it.
  auto* stimulus = nameControl(new QLabel("Stimulus", curves), "stimShape");
  stimulus->setFrameShape(QFrame::StyledPanel);
  stimulus->setMargin(2);
  buttons->addSpacing(8);
  buttons->addWidget(stimulus);
  buttons->addSpacing(12);
  buttons->addWidget(caption("Audiometer Status:", curves));
  audioStatusLbl_ = nameControl(new QLabel(curves), "audioStatusLbl");
  // The audiometer's state takes two lines rather than the window's width.
  audioStatusLbl_->setWordWrap(true);
  audioStatusLbl_->setMinimumWidth(300);
  buttons->addWidget(audioStatusLbl_, 1);
  curvesLayout->addLayout(buttons, 4, 0, 1, 2);
  tabs_->addTab(curves, "Audiometric Curves");

  // 1: the curve grids and the ear boxes.
  auto* data = new QWidget();
  auto* dataLayout = new QGridLayout(data);
  dataLayout->addWidget(caption("Right Ear", data), 0, 0);
  dataLayout->addWidget(caption("Left Ear", data), 0, 1);
  // The numbers run against the page: CrvGrid2 is the right ear, in the left-hand column, and
  // CrvGrid1 the left ear. The pairing of name, model and AudGrid value must be kept together, or
  // values would be marked by the other ear's rules.
  crvGrid2_ = gridTable(data, "CrvGrid2", &screen_.CrvGrid2);
  crvGrid1_ = gridTable(data, "CrvGrid1", &screen_.CrvGrid1);
  markOutsideValues(crvGrid2_, audiometry::AudGrid::CrvGrid2);
  markOutsideValues(crvGrid1_, audiometry::AudGrid::CrvGrid1);
  // The two grids read alike cell by cell: each cell says its ear.
  setCellsEar(crvGrid2_, "Right Ear");
  setCellsEar(crvGrid1_, "Left Ear");
  dataLayout->addWidget(crvGrid2_, 1, 0);
  dataLayout->addWidget(crvGrid1_, 1, 1);
  dataLayout->addWidget(caption("( ' * ' Shows no response values)", data), 2, 0, 1, 2);
  // The test's values the grids have no cell for, named under them while
  // the test keeps any: once the opening box is closed, nothing else says so.
  pointsNotShownLbl_ = nameControl(new QLabel(data), "pointsNotShownLbl");
  pointsNotShownLbl_->setWordWrap(true);
  pointsNotShownLbl_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  pointsNotShownLbl_->setVisible(false);
  dataLayout->addWidget(pointsNotShownLbl_, 3, 0, 1, 2);
  // Builds the same four rows for each ear from control names, which differ between the ears
  // without a pattern. The right ear goes in column 0, beneath its own grid.
  auto earBoxes = [&](int column, const char* avg2, const char* avg3, const char* notes, const char* reliability,
                      const char* notesCaption) {
    auto* form = new QGridLayout();
    form->addWidget(caption("Pure Tone Avg Val - 2", data), 0, 0);
    form->addWidget(box(data, avg2), 0, 1);
    form->addWidget(caption("Pure Tone Avg Val - 3", data), 1, 0);
    form->addWidget(box(data, avg3), 1, 1);
    form->addWidget(caption(notesCaption, data), 2, 0);
    form->addWidget(box(data, notes, 250), 2, 1);
    form->addWidget(caption("Reliability", data), 3, 0);
    form->addWidget(box(data, reliability), 3, 1);
    dataLayout->addLayout(form, 4, column);
  };
  earBoxes(0, "Text14", "Text13", "CRText", "Text4", "Notes (Right)");
  earBoxes(1, "Text12", "Text11", "Text8", "Text5", "Notes (Left)");
  tabs_->addTab(data, "Curve Data Values");

  // 2: speech. Each frame is a table: a box stands under the caption of
  // what it measures and beside the caption of its ear, and a reader hears
  // both with it ("SRT, Right").
  auto* speech = new QWidget();
  auto* speechLayout = new QGridLayout(speech);
  auto* audiometryFrame = nameControl(new QGroupBox("Speech Audiometry", speech), "SSFrame1", 0);
  // The test name is left out here, so the boxes are read by column and row alone. The two
  // discrimination frames below pass theirs, as they share their captions.
  speechTable(audiometryFrame, audiometry::speechAudiometryTable(), QString());
  speechLayout->addWidget(audiometryFrame, 0, 0, Qt::AlignTop | Qt::AlignLeft);
  auto* values = new QGridLayout();
  values->addWidget(caption("Discrimination - I Value", speech), 0, 0);
  values->addWidget(box(speech, "Dsc1Val", 10), 0, 1);
  values->addWidget(caption("Discrimination - II Value", speech), 1, 0);
  values->addWidget(box(speech, "Dsc2Val", 10), 1, 1);
  values->addWidget(caption(" Word List Media", speech), 2, 0);
  values->addWidget(box(speech, "TMedia", 50), 2, 1);
  values->setRowStretch(3, 1);
  speechLayout->addLayout(values, 0, 1);
  auto* discrimination = nameControl(new QGroupBox("Speech Discrimination", speech), "SSFrame1", 1);
  auto* tests = new QHBoxLayout(discrimination);
  for (int test = 0; test < 2; ++test) {
    const QString array = test == 0 ? "spcDiscTxt1" : "spcDiscTxt2";
    auto* frame = new QGroupBox(test == 0 ? "TEST I  " : "TEST II  ", discrimination);
    // The frame's title ends in spaces, which are trimmed before it goes into the names of the
    // boxes: "TEST I  " is read as "(TEST I)".
    speechTable(frame, audiometry::speechDiscriminationTable(array.toStdString()), frame->title().trimmed());
    // The test keeps no column for it: ticked, it would be dropped at the
    // save without a word, so it shows and takes no click.
    auto* noise = nameControl(new QCheckBox("With Noise", frame), "SSCheckWN1", test);
    noise->setEnabled(false);
    noise->setToolTip("Not kept with the test");
    // The cast relies on speechTable having just given the frame a QGridLayout, so it must come
    // after that call. The check box then takes the first row past the table, and the span of -1
    // carries it to the last column.
    auto* grid = static_cast<QGridLayout*>(frame->layout());
    grid->addWidget(noise, grid->rowCount(), 0, 1, -1);
    tests->addWidget(frame);
  }
  speechLayout->addWidget(discrimination, 1, 0, 1, 2, Qt::AlignTop | Qt::AlignLeft);
  speechLayout->setColumnStretch(1, 1);
  speechLayout->setRowStretch(2, 1);
  tabs_->addTab(speech, "Speech Audiometry");

  // 3: sound field.
  auto* field = new QWidget();
  auto* fieldLayout = new QGridLayout(field);
  grid3_ = gridTable(field, "Grid3", &screen_.Grid3);
  markOutsideValues(grid3_, audiometry::AudGrid::Grid3);
  grid3_->setToolTip("Sound Field Audiometry");
  fieldLayout->addWidget(grid3_, 0, 0, 1, 2);
  fieldLayout->addWidget(caption("Special Test -1", field), 1, 0);
  fieldLayout->addWidget(box(field, "STtext1", 50), 1, 1);
  fieldLayout->addWidget(caption("Special Test -2", field), 2, 0);
  fieldLayout->addWidget(box(field, "STtext2", 50), 2, 1);
  tabs_->addTab(field, "S. Field Audio.");

  // 4: client and test information.
  auto* info = new QWidget();
  auto* infoLayout = new QGridLayout(info);
  int row = 0;
  // Writes one caption and box per line and moves on the row counter it shares with the controls
  // placed by hand below. The counter must be raised once a line, on the second of the two
  // widgets, or caption and control would part.
  auto infoBox = [&](const char* title, const char* name) {
    infoLayout->addWidget(caption(title, info), row, 0);
    auto* edit = box(info, name);
    infoLayout->addWidget(edit, row++, 1);
    return edit;
  };
  infoBox("Last Name", "Text2")->setReadOnly(true);
  infoBox("First Name", "Text1")->setReadOnly(true);
  infoBox("Birth Date", "Text9")->setReadOnly(true);
  // A date or time typed after a click replaces the one the box shows.
  everyClickReplaces(infoBox("Test Date", "Dtext1"));
  everyClickReplaces(infoBox("Time", "TText1"));
  infoLayout->addWidget(caption("Audiometer", info), row, 0);
  dbCombo4_ = nameControl(new QComboBox(info), "DBCombo4");
  infoLayout->addWidget(dbCombo4_, row++, 1);
  infoLayout->addWidget(caption("Operator", info), row, 0);
  dbCombo3_ = nameControl(new QComboBox(info), "DBCombo3");
  infoLayout->addWidget(dbCombo3_, row++, 1);
  infoLayout->addWidget(caption("Client's Hearing Aids", info), row, 0);
  list2_ = nameControl(new QListWidget(info), "List2");
  infoLayout->addWidget(list2_, row++, 1);
  auto* aidTest = nameControl(new QPushButton("Test Hearing Aid", info), "SSCommand6");
  aidTest->setToolTip("Start new hearing aid test");
  // The button, a double click on an aid and Return in the list send the same word, so a change of
  // command has to be made in three places.
  connect(aidTest, &QPushButton::clicked, this, [this] { runAudioCommand("newaidtest"); });
  connect(list2_, &QListWidget::itemDoubleClicked, this, [this] { runAudioCommand("newaidtest"); });
  onReturn(list2_, [this] { runAudioCommand("newaidtest"); });
  infoLayout->addWidget(aidTest, row++, 1);
  pic1_ = nameControl(new QLabel(info), "Pic1");
  // The picture stands in a third column beside the first four lines, so it does not take part in
  // the row counter.
  infoLayout->addWidget(pic1_, 0, 2, 4, 1);
  infoLayout->addWidget(caption("General Notes", info), row, 0);
  audNoteTxt_ = nameControl(new QTextEdit(info), "AudNoteTxt");
  infoLayout->addWidget(audNoteTxt_, row++, 1);
  auto* cliNo = box(info, "CliNo");
  auto* aidNo = box(info, "AidNo");
  // These two hold values under their names and are not put in the layout. Shown, they would lie
  // over the corner of the page.
  cliNo->setVisible(false);
  aidNo->setVisible(false);
  tabs_->addTab(info, "Info");

  // 5: impedance.
  auto* impedance = new QWidget();
  auto* impLayout = new QGridLayout(impedance);
  const char* stimuli[] = {"Stimulus (Right) ", "Stimulus (Left) "};
  for (int n = 0; n < 4; ++n) {
    if (n == 0) impLayout->addWidget(caption("Contralateral Acoustic Reflexes", impedance), 0, 0);
    if (n == 2) impLayout->addWidget(caption("Ipsilateral Acoustic Reflexes", impedance), 3, 0);
    // Leaves room for the two headings: grids 0 and 1 stand in rows 1 and 2 under the heading in
    // row 0, grids 2 and 3 in rows 4 and 5 under the one in row 3. An even n is the right
    // stimulus, an odd one the left.
    const int r = n < 2 ? 1 + n : 2 + n;
    impLayout->addWidget(caption(stimuli[n % 2], impedance), r, 0);
    impGrid_[static_cast<std::size_t>(n)] =
        gridTable(impedance, controlArrayName("ImpGrid", n), &screen_.ImpGrid[static_cast<std::size_t>(n)]);
    // Qt sets these labels just for columns the table already has, so they come after gridTable
    // has bound it to its model.
    impGrid_[static_cast<std::size_t>(n)]->setHorizontalHeaderLabels(
        {"250", "500", "1K", "2K", "4K", "6K", "BBN", "LBN", "HBN"});
    impGrid_[static_cast<std::size_t>(n)]->horizontalHeader()->setVisible(true);
    impGrid_[static_cast<std::size_t>(n)]->setMaximumHeight(60);
    impGrid_[static_cast<std::size_t>(n)]->installEventFilter(this);
    // In a Qt table the keys arrive at the table and the mouse at its viewport, so the filter is
    // needed on both to see the two kinds of input.
    impGrid_[static_cast<std::size_t>(n)]->viewport()->installEventFilter(this);
    // A reflex cell reached starts a new value there, as a curve cell does.
    connect(impGrid_[static_cast<std::size_t>(n)], &QTableWidget::currentCellChanged, this,
            [this] { replaceOnNextKey_ = true; });
    impLayout->addWidget(impGrid_[static_cast<std::size_t>(n)], r, 1);
    // Each ear's grid and decay marks come twice, contralateral and
    // ipsilateral: read with both captions they stand under.
    const QString reflexes = n < 2 ? "Contralateral Acoustic Reflexes" : "Ipsilateral Acoustic Reflexes";
    const QString stimulus = QString(stimuli[n % 2]).trimmed();
    impGrid_[static_cast<std::size_t>(n)]->setAccessibleName(reflexes + ", " + stimulus);
    setCellsEar(impGrid_[static_cast<std::size_t>(n)], stimulus);
    // Each grid has two decay buttons, numbered four apart: grid 2 has 2 and 6, in columns 2 and
    // 3. Button 6 is read as "Decay 2, Ipsilateral Acoustic Reflexes, Stimulus (Right)".
    for (int half : {0, 4}) {
      const int index = n + half;
      auto* decay = nameControl(new QPushButton(impedance), "impDecay1", index);
      decay->setMaximumWidth(30);
      decay->setToolTip("Decay: + or -; a dot when not marked");
      decay->setAccessibleName(QString("Decay %1, %2, %3").arg(half == 0 ? 1 : 2).arg(reflexes, stimulus));
      impDecay_[static_cast<std::size_t>(index)] = decay;
      impLayout->addWidget(decay, r, half == 0 ? 2 : 3);
      connect(decay, &QPushButton::clicked, this, [this, index] {
        // The click changes the mark in the screen state and not the button; showModel then brings
        // the controls into line with that state. Setting the button's text here instead would
        // leave the state behind.
        audiometry::decayClick(screen_.impDecay1[static_cast<std::size_t>(index)]);
        showModel();
      });
    }
  }
  impLayout->addWidget(caption("Decay", impedance), 0, 2);
  auto* tymp = new QGridLayout();
  tymp->addWidget(caption("Right", impedance), 0, 1);
  tymp->addWidget(caption("Left", impedance), 0, 2);
  const std::pair<const char*, const char*> tympBoxes[] = {{"TympoVol", "Ear Canal Volume (cc)"},
                                                           {"TympoPeak", "Peak Pressure (mmH20)"},
                                                           {"TympoType", "Type"},
                                                           {"TympoStatic", "Static Compliance (cc)"},
                                                           {"TympoHeight", "Peak Height (cc)"},
                                                           {"TympoGradient", "Gradient (mmH20)"}};
  // Row 0 holds the ear captions, so the six measures take rows 1 to 6 and leave the counter at 7
  // for the probe tone. Each measure has two boxes under one name, index 0 for the right ear and 1
  // for the left; the probe tone has a single box without an index.
  int tr = 1;
  for (const auto& [name, title] : tympBoxes) {
    tymp->addWidget(caption(title, impedance), tr, 0);
    for (int i = 0; i < 2; ++i) tymp->addWidget(box(impedance, controlArrayName(name, i)), tr, 1 + i);
    ++tr;
  }
  tymp->addWidget(caption("Probe Tone Frequency (Hz)", impedance), tr, 0);
  tymp->addWidget(box(impedance, "TympoPTFreq"), tr, 1);
  impLayout->addWidget(caption("Tympanometry", impedance), 7, 0);
  impLayout->addLayout(tymp, 8, 0, 1, 4);
  tabs_->addTab(impedance, "Impedance");

  for (QTableWidget* grid : {crvGrid2_, crvGrid1_, grid3_}) {
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    // The flags are set first, for the cell now entered, and the cell left is settled after them.
    // Qt gives -1 for the previous row and column when there was no current cell, and then there
    // is nothing to settle.
    connect(grid, &QTableWidget::currentCellChanged, this, [this, grid](int, int, int previousRow, int previousCol) {
      replaceOnNextKey_ = true;
      refusingDigits_ = false;
      // The value typed in the cell left has ended.
      if (previousRow >= 0 && previousCol >= 0) settleCurveCell(grid, previousRow, previousCol);
    });
    // fitGridColumns measures the top left heading by its first word and counts on the rest
    // wrapping to a second line, so wrapping has to stay on.
    grid->setWordWrap(true);
    fitGridColumns(grid);
  }
  showGridHeadings();
}

// Turns a table description into captions and boxes inside the frame. The frame must not have a
// layout yet, since it gets its grid here, and buildTabs goes on to use that grid. Boxes are
// placed last, because their line depends on where their group's title came to stand.
void FrmUjoAud::speechTable(QGroupBox* frame, const audiometry::SpeechTable& table, const QString& test) {
  auto* grid = new QGridLayout(frame);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  // Column 0 holds the captions of the rows; the boxes stand from column 1,
  // each under the caption of what it measures (a unit on a line of its own,
  // so the columns stay narrow).
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    const audiometry::SpeechColumn& column = table.columns[c];
    QString text = column.caption;
    // An empty unit means that the column has none. The unit is read without a test for null, so a
    // column without one still needs an empty text.
    if (*column.unit) text += QString("\n") + column.unit;
    auto* heading = caption(text, frame);
    heading->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(heading, 0, 1 + static_cast<int>(c));
  }
  // Each group takes a line of its own, with the boxes that belong to the
  // whole group (list, method), then a line for each of its ears.
  std::vector<int> groupLine;
  int line = 1;
  for (const audiometry::SpeechGroup& group : table.groups) {
    groupLine.push_back(line);
    auto* title = caption(group.caption, frame);
    title->setStyleSheet("font-weight: bold");
    grid->addWidget(title, line++, 0);
    for (const char* ear : group.rows) {
      auto* row = caption(ear, frame);
      row->setIndent(12);
      grid->addWidget(row, line++, 0);
    }
  }
  const QFontMetrics metrics(frame->font());
  for (const audiometry::SpeechBox& place : table.boxes) {
    // Text boxes take 15 characters and number boxes 4. The answer is also kept as a property on
    // the box, so that other code can tell the two kinds apart without asking by name and index
    // again.
    const bool text = audiometry::isSpeechTextBox(place.array, place.index);
    auto* edit = box(frame, controlArrayName(place.array, place.index), text ? 15 : 4);
    edit->setProperty("speechTextBox", text);
    edit->installEventFilter(this);
    // A number outside the box's field, typed or opened with a stored test,
    // stays marked until corrected.
    if (!text)
      watchOutsideValue(edit, [name = edit->objectName().toStdString()] { return audiometry::speechBoxField(name); });
    // The width follows the frame's font, measured on a sample text, with 12 pixels more for the
    // edges. A text box shows about eight wide letters, so a longer entry scrolls inside it.
    edit->setFixedWidth(metrics.horizontalAdvance(text ? "MMMMMMMM" : "-0000") + 12);
    // Named by its column and row, and the test it belongs to where two
    // tests share the captions.
    const QString name = QString::fromStdString(audiometry::speechBoxName(table, place));
    edit->setAccessibleName(test.isEmpty() ? name : name + " (" + test + ")");
    grid->addWidget(edit, groupLine[static_cast<std::size_t>(place.group)] + 1 + place.row, 1 + place.column,
                    Qt::AlignHCenter);
  }
}

// Brings merged cells and centring into line with the models' present headings, so it can be run
// again after those change. It expects the tables to have their rows, columns and items already.
void FrmUjoAud::showGridHeadings() {
  for (QTableWidget* table : {crvGrid2_, crvGrid1_, grid3_}) {
    const GridModel& model = table == crvGrid2_ ? screen_.CrvGrid2 : table == crvGrid1_ ? screen_.CrvGrid1 : screen_.Grid3;
    // Old merges go first: a heading that has become narrower would otherwise still cover the
    // cells beside it.
    table->clearSpans();
    for (const audiometry::MergedCell& cell : audiometry::mergedHeadingCells(model))
      table->setSpan(cell.row, cell.col, cell.rows, cell.cols);
    // Headings and frequencies stand centred in their cells.
    for (int r = 0; r < table->rowCount(); ++r)
      for (int c = 0; c < table->columnCount(); ++c)
        if (r < model.fixedRows() || c < model.fixedCols())
          if (QTableWidgetItem* item = table->item(r, c)) item->setTextAlignment(Qt::AlignCenter);
  }
}

// Shares the width of a curve or sound field grid among its columns without cutting off a heading
// or value. It knows three tables; another one would be taken for the sound field grid and
// measured by the wrong model.
void FrmUjoAud::fitGridColumns(QTableWidget* table) {
  const bool soundField = table == grid3_;
  const GridModel& model = table == crvGrid2_ ? screen_.CrvGrid2 : table == crvGrid1_ ? screen_.CrvGrid1 : screen_.Grid3;
  const int columns = model.cols();
  // With a single column the division by columns - 1 below would be a division by zero, and with
  // none there is no first column to size.
  if (columns < 2) return;
  // The narrowest each column may be: its widest heading or frequency, or
  // the widest value a cell takes ("*-35"), with the cell's margins.
  const QFontMetrics metrics(table->font());
  constexpr int margin = 12;
  std::vector<int> least(static_cast<std::size_t>(columns), metrics.horizontalAdvance("*-35") + margin);
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < model.rows(); ++r) {
      // Value cells are passed over, as the "*-35" sample already stands for them. Just the fixed
      // rows and columns are measured.
      if (r >= model.fixedRows() && c >= model.fixedCols()) continue;
      // A heading merged across columns shares its width; one merged down
      // ("Freq. (Hz)") may wrap inside its two rows.
      if (r == 0 && c > 0 && c + 1 < columns && model.textMatrix(0, c + 1) == model.textMatrix(0, c)) continue;
      // Together with the line above this finds merged headings by equal text in neighbouring
      // cells of row 0, looking right and then left. The last cell of such a run has no equal to
      // its right, so the look to the left is what catches it.
      if (r == 0 && c > 0 && model.textMatrix(0, c - 1) == model.textMatrix(0, c)) continue;
      const QString text = QString::fromStdString(model.textMatrix(r, c));
      // A heading in column 0 counts with its first word: "Freq. (Hz)" is measured as "Freq.". The
      // frequencies below it in that column are measured whole.
      const int width = r < model.fixedRows() && c == 0 ? metrics.horizontalAdvance(text.section(' ', 0, 0))
                                                        : metrics.horizontalAdvance(text);
      least[static_cast<std::size_t>(c)] = std::max(least[static_cast<std::size_t>(c)], width + margin);
    }
  }
  // What the table needs besides its columns: its frame on both sides and the vertical scroll bar,
  // counted whether or not the bar is showing, so the columns do not have to shrink when it
  // appears.
  const int chrome = 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
  int leastTotal = 0;
  for (int width : least) leastTotal += width;
  table->setMinimumWidth(leastTotal + chrome);

  // The widths of the layout: the ear grids' frequency column W/8 and each
  // curve column an eighth of the rest; the sound-field grid's 1500 twips.
  const int available = std::max(table->width() - chrome, leastTotal);
  const int first = soundField ? 100 : static_cast<int>(std::lround(available / 8.0));
  // With nine columns, 900 pixels available and least widths below the shares, an ear grid gets a
  // first column of 113 (112.5 rounded) and 787 / 8 = 98 for each of the others; the 3 pixels left
  // by the whole-number division stay unused. The sound field grid would get 100 and 100.
  const int rest = static_cast<int>((available - std::max(first, least[0])) / (columns - 1));
  // Qt does not let a column go below the header's minimum section size, which could be wider than
  // the widths worked out here, so it is lowered before they are set.
  table->horizontalHeader()->setMinimumSectionSize(1);
  table->setColumnWidth(0, std::max(first, least[0]));
  for (int c = 1; c < columns; ++c) table->setColumnWidth(c, std::max(rest, least[static_cast<std::size_t>(c)]));
}

}  // namespace orvalis::ui
