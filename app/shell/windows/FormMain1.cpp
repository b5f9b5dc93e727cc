// The main menu window.
#include "shell/windows/FormMain1.h"
#include "testmenu/TestMenuState.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>
#include <filesystem>

#include "shell/Clock.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/mainmenu/AnalyzerLinkOperations.h"
#include "shell/mainmenu/DateFormatChoice.h"
#include "shell/mainmenu/ExitSequence.h"
#include "db/OfficeDatabaseFile.h"
#include "shell/startup/StartUpSequence.h"
#include "shell/startup/WindowHandOver.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/Help.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/NavigatorEntries.h"
#include "shell/windows/ShellWindowSupport.h"

namespace orvalis::ui {

namespace {

// Builds the hub window and turns clicks into actions. Buttons and menu items with a text key pass
// it to runMainMenuCommand, which hands the key and this window to the dispatcher; the overrides
// further down are what the dispatcher can call back. Other items call their handler directly. The
// constructor builds controls and menus before Form_Load, which needs the timer and the date
// items. Two seconds later Timer1_Timer ends the splash, finishes opening the office and shows the
// window. Leaving goes through CmdExit_Click, which closes the other windows, slides this one down
// and ends the process.
constexpr int kStartTimerMs = 2000;
constexpr int kStartCounterDone = 10;
constexpr int kStartCounterWork = 9;
constexpr auto kSlidePause = std::chrono::milliseconds(6);

// The current file is there and is an office database: anything else
// sends the operator to the database manager.
bool databaseFileUsable() { return db::isUsableOfficeDatabase(shellState().currentDatabasePath); }

QToolButton* bigButton(QWidget* parent, const char* name, const char* command, const char* tip) {
  auto* button = nameControl(new QToolButton(parent), name);
  // The pictures of the tool bars, so that one command looks alike in
  // every window.
  button->setIcon(toolBarPicture(command));
  button->setIconSize(QSize(40, 40));
  button->setFixedSize(64, 64);
  button->setToolTip(tip);
  return button;
}

// An empty shortcut is left unset, as for Reset and Level. The menu owns the action, so callers
// only connect it.
QAction* menuItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut = {}) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

}  // namespace

FormMain1::FormMain1() {
  setWindowTitle("Orvalis - Main Menu");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  buildControls();
  buildMenus();
  // At 15 twips to a pixel this gives a fixed window of 480 by 333 pixels.
  centreOnScreen(this, 7200, 4995);
  Form_Load();
}

FormMain1::~FormMain1() = default;

void FormMain1::buildControls() {
  auto* central = new QWidget(this);
  central->setObjectName("mainPanel");
  setCentralWidget(central);
  auto* layout = new QVBoxLayout(central);
  layout->addStretch();

  auto* title = nameControl(new QLabel("Orvalis", central), "lblTitle");
  QFont font = title->font();
  font.setPointSize(26);
  font.setBold(true);
  title->setFont(font);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);

  // The first pass adds a rule and then the button grid, the second only a rule, so the buttons
  // stand between two rules.
  for (int i = 0; i < 2; ++i) {
    auto* line = nameControl(new QFrame(central), "SSPanel1", i);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    if (i == 0) {
      auto* buttons = new QGridLayout();
      struct Button {
        const char* name;
        const char* label;
        const char* picture;
        const char* tip;
        const char* key;
      };
      const Button table[] = {
          {"SSCommand2", "Test Menu", "test", "Open test menu", mainmenu_keys::kTest},
          {"SSCommand1", "Data Entry", "office", "Open data entry menu", mainmenu_keys::kOffice},
          {"CmdExit", "EXIT", "exit", "Exit from Orvalis", nullptr},
      };
      int column = 0;
      for (const Button& b : table) {
        QToolButton* button = bigButton(central, b.name, b.picture, b.tip);
        auto* caption = new QLabel(b.label, central);
        caption->setAlignment(Qt::AlignCenter);
        buttons->addWidget(button, 0, column, Qt::AlignHCenter);
        buttons->addWidget(caption, 1, column, Qt::AlignHCenter);
        // A row with a key goes through the dispatcher; EXIT has a null key and calls its handler
        // directly. The lambda copies the pointer instead of referring to the row, because the
        // table is gone when this pass ends while the button lives on.
        if (b.key) {
          const char* key = b.key;
          connect(button, &QToolButton::clicked, this, [this, key] { runMainMenuCommand(key); });
        } else {
          connect(button, &QToolButton::clicked, this, &FormMain1::CmdExit_Click);
        }
        ++column;
      }
      layout->addLayout(buttons);
    }
  }
  layout->addStretch();

  auto* status = nameControl(new QStatusBar(this), "StatusBar1");
  panel_ = nameControl(new QLabel("Analyzer Communication:", status), "StatusBar1Panel1");
  status->addWidget(panel_, 1);
  status->setSizeGripEnabled(false);
  setStatusBar(status);

  // Only set up here; Form_Load starts it. It is not single-shot, so it ticks every 2000 ms until
  // something stops it.
  timer1_ = nameControl(new QTimer(this), "Timer1");
  timer1_->setInterval(kStartTimerMs);
  connect(timer1_, &QTimer::timeout, this, &FormMain1::Timer1_Timer);
}

void FormMain1::buildMenus() {
  // Makes a slot for one key. The returned lambda holds its own copy of the window pointer and the
  // key, so it stays usable after buildMenus returns and this local is gone.
  auto dispatch = [this](const char* key) { return [this, key] { runMainMenuCommand(key); }; };

  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mnuFile");
  connect(menuItem(file, "mainExit", "Exit", QKeySequence("Ctrl+E")), &QAction::triggered, this,
          dispatch(mainmenu_keys::kExit));

  QMenu* tools = menuBar()->addMenu("T&ools");
  tools->setObjectName("mnuTools");
  connect(menuItem(tools, "mainTestMenu", "Test Menu", QKeySequence("Ctrl+T")), &QAction::triggered, this,
          dispatch(mainmenu_keys::kTest));
  connect(menuItem(tools, "mainOffData", "Data Entry", QKeySequence("Ctrl+D")), &QAction::triggered, this,
          dispatch(mainmenu_keys::kOffice));
  connect(menuItem(tools, "mnuNoahModule", "NOAH 3 Tools", QKeySequence("Ctrl+N")), &QAction::triggered, this,
          dispatch(mainmenu_keys::kNoahModule));
  connect(menuItem(tools, "mainDatabase", "Database Manager", QKeySequence("Ctrl+B")), &QAction::triggered, this,
          dispatch(mainmenu_keys::kDatabase));

  QMenu* settings = menuBar()->addMenu("&Settings");
  settings->setObjectName("mnuSettings");
  QMenu* date = settings->addMenu("Date");
  date->setObjectName("mnuDate");
  auto* group = new QActionGroup(this);
  group->setExclusive(true);
  // Six items, to match the size of dateItems_. The index ties together the menu position, the row
  // of the format table and the item that gets the tick.
  for (int i = 0; i < 6; ++i) {
    // The caption is passed with its length, so it need not end in a null character.
    QAction* item = date->addAction(QString::fromUtf8(kGeneralDateFormats[static_cast<std::size_t>(i)].caption.data(),
                                                      static_cast<int>(kGeneralDateFormats[static_cast<std::size_t>(i)].caption.size())));
    item->setObjectName(controlArrayName("mnuyear", i));
    item->setCheckable(true);
    group->addAction(item);
    // The triggered signal answers a click but not setChecked, so ticking an item in Form_Load or
    // mnuyear_Click does not choose a format again.
    connect(item, &QAction::triggered, this, [this, i] { mnuyear_Click(i); });
    dateItems_[static_cast<std::size_t>(i)] = item;
  }
  connect(menuItem(settings, "mnuPrinting", "Printing", QKeySequence("Ctrl+P")), &QAction::triggered, this,
          dispatch(mainmenu_keys::kPrint));
  QMenu* communication = settings->addMenu("&Communication");
  communication->setObjectName("mnuCommunication");
  connect(menuItem(communication, "mnuPortConfig", "YARVIX Communication Setup", QKeySequence("Ctrl+L")),
          &QAction::triggered, this, dispatch(mainmenu_keys::kCommunications));
  QMenu* analyzer = communication->addMenu("Analyzer Tools");
  analyzer->setObjectName("mnuAnalyzerTools");
  connect(menuItem(analyzer, "mnuCheck", "Check Connection", QKeySequence("Ctrl+M")), &QAction::triggered, this,
          &FormMain1::checkAnalyzerCommunication);
  connect(menuItem(analyzer, "mnuReset", "Reset"), &QAction::triggered, this,
          [] { runAnalyzerTool(AnalyzerTool::Reset); });
  connect(menuItem(analyzer, "mnuLevel", "Level"), &QAction::triggered, this,
          [] { runAnalyzerTool(AnalyzerTool::Level); });
  connect(menuItem(analyzer, "mnuPrint", "Print"), &QAction::triggered, this,
          [] { runAnalyzerTool(AnalyzerTool::Print); });
  connect(menuItem(analyzer, "mnuPrintFeed", "Line Feed"), &QAction::triggered, this,
          [] { runAnalyzerTool(AnalyzerTool::LineFeed); });
  // Qt does not support exceptions leaving a slot, so a failure to open this window is dropped
  // here.
  connect(menuItem(analyzer, "mnuSetLabel", "Set Label"), &QAction::triggered, this, [] {
    try {
      showRegisteredWindow(kPrintLabelWindow, "The analyzer print-label window");
    } catch (...) {
    }
  });

  QMenu* help = menuBar()->addMenu("Help");
  help->setObjectName("mnuHelpTop");
  connect(menuItem(help, "mnuHelp", "Help", QKeySequence(Qt::Key_F1)), &QAction::triggered, this,
          &FormMain1::openMainMenuHelp);
  connect(menuItem(help, "mainInternet", "Zentrick Website", QKeySequence("Ctrl+W")), &QAction::triggered, this,
          dispatch(mainmenu_keys::kWebSite));
  help->addSeparator();
  connect(menuItem(help, "mainOrvalis32", "About Orvalis", QKeySequence("Ctrl+A")), &QAction::triggered, this,
          dispatch(mainmenu_keys::kAbout));
}

// The timer starts first, so when the date format cannot be applied the box reports it and the
// start-up still goes on. The index that comes back must lie between 0 and 5, as the array access
// does not check it.
void FormMain1::Form_Load() {
  try {
    setScreenPointer(kPointerHourglass);
    timer1_->start();
    const int index = applyStoredGeneralDateFormat();
    for (QAction* item : dateItems_) item->setChecked(false);
    dateItems_[static_cast<std::size_t>(index)]->setChecked(true);
    setScreenPointer(kPointerArrow);
  } catch (const std::exception& e) {
    setScreenPointer(kPointerArrow);
    const ErrorInfo error = ErrorInfo::from(e);
    messageBox("Form_Load_Error: " + error.description + ". " + std::to_string(error.number));
  }
}

// Stopping the timer keeps a late tick from showing a window that has just been closed.
void FormMain1::closeEvent(QCloseEvent* event) {
  timer1_->stop();
  event->accept();
}

void FormMain1::setStatusPanelText(const QString& text) { panel_->setText(text); }

// The dispatcher works on a std::string it may rewrite, so the key is copied out and back for the
// caller to see the replacement. The orvalis:: prefix picks the free function; without it the name
// would find this member. Passing *this as a MainMenuTargets works only inside the class, since
// that base is private.
void FormMain1::runMainMenuCommand(QString& key) {
  std::string k = key.toStdString();
  orvalis::runMainMenuCommand(k, *this);
  key = QString::fromStdString(k);
}

// One tick runs through the whole count: from 0 it skips 1 to 8, does the work at 9 and leaves the
// loop at 10. The counter lives in the shared tables, not in the window, so a main menu loaded
// later finds 10 and its first tick only stops its timer. A tick that came in during the work
// would find 9, raise it to 10 and do nothing more, so the work is not entered twice.
void FormMain1::Timer1_Timer() {
  try {
    setScreenPointer(kPointerHourglass);
    int& counter = shellTables().mainMenuStartCounter;
    if (counter >= kStartCounterDone) {
      timer1_->stop();
    } else {
      while (counter < kStartCounterDone) {
        ++counter;
        if (counter != kStartCounterWork) continue;
        // The office's check for damage reads the file while the splash
        // shows, and the splash stays until it has answered (a laboratory's
        // office takes seconds); its answer is said, and the office
        // upgraded, before the main menu lets anything write to it.
        awaitTheOfficeCheck();
        windows().unload("frmStartUp");
        finishOpeningTheOffice();
        show();
        raise();
        activateWindow();
        timer1_->stop();
        // The file is tested only after the office's opening is finished. The main menu closes
        // only when the database manager was really shown; otherwise it stays, so the operator is
        // not left without a window.
        if (!databaseFileUsable() && openDatabaseManager()) closeMainMenu();
      }
    }
    setScreenPointer(kPointerArrow);
  } catch (const std::exception& e) {
    setScreenPointer(kPointerArrow);
    // Stopped before the box goes up, so no tick can come in while the box is open.
    timer1_->stop();
    const ErrorInfo error = ErrorInfo::from(e);
    messageBox("Timer1_Timer_Error: " + error.description + ". " + std::to_string(error.number));
  }
}

void FormMain1::checkAnalyzerCommunication() {
  try {
    setScreenPointer(kPointerHourglass);
    letEventsRun();
    setStatusPanelText("Checking Analyzer Communication...");
    const QString text = QString::fromStdString(checkAnalyzerConnectionText());
    setStatusPanelText(text);
    panel_->setToolTip("Analyzer Communication: " + text);
  } catch (...) {
  }
  // Outside the try, so the hourglass goes away whether the check answered or threw.
  setScreenPointer(kPointerArrow);
}

void FormMain1::openMainMenuHelp() { openWindowHelp(this); }

// Qt ticks the clicked item by itself, but the tick is then put on the index
// chooseGeneralDateFormat returns: were 1 returned for a click on 3, item 1 would end up ticked.
void FormMain1::mnuyear_Click(int index) {
  const int ticked = chooseGeneralDateFormat(index);
  followOfficeDateFormat();
  for (QAction* item : dateItems_) item->setChecked(false);
  dateItems_[static_cast<std::size_t>(ticked)]->setChecked(true);
}

void FormMain1::CmdExit_Click() {
  // The windows still open are closed first, as a person closes them: each
  // asks about what it holds unsaved (the Office Manager, reached back to
  // this menu by Ctrl+W, with a client typed and not saved). Ending the
  // process would drop it without a word; the exit stops where one stays.
  if (!windows().unloadAllBut(this)) return;
  ExitHooks hooks;
  hooks.letEventsRun = [this] { letEventsRun(); };
  // repaint draws the text at once; setText alone would leave it to the next turn of the event
  // loop, too late for a step that keeps the program busy.
  hooks.showStatus = [this](const std::string& text) {
    setStatusPanelText(QString::fromStdString(text));
    panel_->repaint();
  };
  CloseEverything(hooks);
  slideFormAndEnd(this);
}

// ---- the dispatcher's targets -------------------------------------------

bool FormMain1::openTestMenu() {
  // With neither a factory nor a loaded window, this call serves only to say that the test menu is
  // not installed.
  if (!windows().hasFactory(kTestMenuWindow) && !windows().isLoaded(kTestMenuWindow)) {
    showRegisteredWindow(kTestMenuWindow, "The test menu");
    return false;
  }
  // Loaded first and shown last, so that the menu is set on its last client before it is brought
  // up. A window that does not implement TestMenuEntry makes the cast null and is shown as it is.
  QWidget* window = windows().load(kTestMenuWindow);
  if (auto* entry = dynamic_cast<TestMenuEntry*>(window))
    entry->openOnLastClient(navigator::testMenuState().testMenuClientCode, navigator::testMenuState().testMenuClientAidCode);
  windows().show(kTestMenuWindow);
  sendWindowToBack(this);
  return true;
}

// The main menu steps behind only once the office menu has been shown; when that is not installed,
// this window keeps its place.
bool FormMain1::openOfficeMenu() {
  if (!showRegisteredWindow("OfficeMenuFrm", "The office menu")) return false;
  sendWindowToBack(this);
  return true;
}

// Holds the caller until the set-up window is closed, and only then sends the main menu back. A
// QDialog brings its own waiting in exec; another kind of widget is made modal and waited for in a
// local event loop. True means that the window was opened, not that anything was changed in it, as
// the dialog's result is not looked at.
bool FormMain1::openCommunicationSetup() {
  if (!windows().hasFactory("Ecomset") && !windows().isLoaded("Ecomset"))
    return showRegisteredWindow("Ecomset", "The communication set-up") != nullptr;
  QWidget* window = windows().load("Ecomset");
  if (!window) return false;
  setScreenPointer(kPointerDefault);
  if (auto* dialog = qobject_cast<QDialog*>(window)) {
    dialog->exec();
  } else {
    // A window may be deleted when it closes, not just hidden. The QPointer then turns null, so
    // the waiting loop ends without touching a dead object.
    QPointer<QWidget> watched(window);
    // Set before show, because Qt does not apply a change of modality to a window already visible.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    QEventLoop loop;
    connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    while (watched && watched->isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
  }
  sendWindowToBack(this);
  return true;
}

// The result tells whether the manager was shown, and Timer1_Timer closes the main menu on it. An
// error while unloading the test menu is swallowed, so that it cannot keep the manager from
// opening.
bool FormMain1::openDatabaseManager() {
  // The test menu gives way to the database manager, but only to a manager
  // that is there to take its place.
  const bool available = windows().hasFactory("ujofrmdb") || windows().isLoaded("ujofrmdb");
  try {
    if (available && shellState().testMenuLoaded) windows().unload(kTestMenuWindow);
  } catch (...) {
  }
  return showRegisteredWindow("ujofrmdb", "The database manager") != nullptr;
}

bool FormMain1::openWebSite() { return OpenWebSite(); }

bool FormMain1::openAboutBox() { return windows().show("AboutFrm") != nullptr; }

void FormMain1::exitProgram() { CmdExit_Click(); }

bool FormMain1::openPrinterHeader() { return showRegisteredWindow("HeaderFrm", "The printer header window") != nullptr; }

bool FormMain1::openNoahTools() {
  if (!showRegisteredWindow("NOAHModInstall", "The NOAH 3 tools window")) return false;
  sendWindowToBack(this);
  return true;
}

void FormMain1::stopStartTimer() { timer1_->stop(); }

void FormMain1::letEventsRun() { QApplication::processEvents(); }

// Qt sends a close event even to a hidden window, so closeEvent still runs and stops the start
// timer.
void FormMain1::closeMainMenu() {
  hide();
  close();
}

// The position is kept in twips because a step of 80 is five and a third pixels: from 1500 twips
// (pixel 100) the window goes to pixels 105, 110 and 116, where adding whole pixels would lose the
// third each time. The end is tested after the move, so the last position is drawn too. Errors are
// swallowed because the process has to end even when the slide fails.
void slideFormAndEnd(QWidget* window) {
  try {
    int top = window->y() * kTwipsPerPixel;
    for (;;) {
      top = nextSlideTop(top);
      window->move(window->x(), top / kTwipsPerPixel);
      QApplication::processEvents();
      if (slideIsOver(top)) break;
      programClock().sleep(kSlidePause);
    }
  } catch (...) {
  }
  endProcess(0);
}

}  // namespace orvalis::ui
