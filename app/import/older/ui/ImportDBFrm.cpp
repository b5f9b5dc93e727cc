/*
 * Shows the import window, starts a run from it and displays what the run reports. A click on
 * Start asks for confirmation, checks the chosen policy and calls the import from inside the click
 * handler. The run then calls back through the ImportWindowPort methods, and its processEvents
 * calls are what let a click on Cancel in. The constructor puts the window into the shared run
 * state and the destructor takes it out; closeEvent refuses to close during a run, so that the
 * run's pointer to the window stays good.
 */
#include "import/older/ui/ImportDBFrm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>

#include "db/DatabaseState.h"
#include "import/older/ImportRun.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/Help.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {

// Places are given in twips, as the window was laid out; 15 twips to a pixel.
QRect twips(int left, int top, int width, int height) { return QRect(left / 15, top / 15, width / 15, height / 15); }

void colour(QWidget* widget, int r, int g, int b) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, QColor(r, g, b));
  widget->setPalette(palette);
}

// In counter index order, not from top to bottom: the errors, index 5, stand lowest at 4260 twips
// (284 pixels), below the two counts of existing records at 3420 and 3840.
constexpr std::array<int, 8> kCounterTops = {1320, 1740, 2160, 2580, 3000, 4260, 3420, 3840};

struct OptionPlace {
  const char* caption;
  int top, width, height;
};
// The position in this array is the button's index, which clickImpCmd turns into a policy by
// adding 10; reordering the entries would change what each choice does.
constexpr std::array<OptionPlace, 4> kOptions = {{{"Add all client information as  new", 1380, 2745, 405},
                                                  {"Add only the tests of client", 1750, 2445, 375},
                                                  {"Do not import any information", 2090, 2445, 405},
                                                  {"Prompt what to do", 2460, 2505, 375}}};

constexpr int kHelpContext = 57;

}  // namespace

ImportDBFrm::ImportDBFrm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(kWindowName);
  setWindowTitle("Orvalis - Import Orvados Database");
  // A dialog: Escape closes it as its close box does.
  treatAsDialog(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  buildControls();
  buildMenus();
  auto& state = import::orvadosImport();
  // Attached only after the controls are built, since the run's calls write to the title, the
  // counters and the buttons.
  state.window = this;
  state.importCancelFlag = 0;
  // The folder is copied once, when the window is made; a later change of importSourcePath does
  // not reach this window.
  state.importSourceDir = db::databaseState().importSourcePath;
}

ImportDBFrm::~ImportDBFrm() {
  auto& state = import::orvadosImport();
  // A window made later may have taken the place in the run state; this one then leaves that
  // pointer alone.
  if (state.window == this) state.window = nullptr;
}

void ImportDBFrm::buildControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  central->setFixedSize(8040 / 15, 5535 / 15);

  topLine_ = nameControl(new QFrame(central), "SSPanel1", 1);
  topLine_->setFrameShape(QFrame::HLine);
  topLine_->setGeometry(twips(0, 0, 7980, 45));
  // Replaces the width just set: 7980 twips are 532 pixels, while the central widget is 8040 / 15
  // = 536 wide.
  topLine_->setFixedWidth(central->width());
  // The line spans the window as the window grows to its texts.
  central->installEventFilter(this);

  auto* heading = nameControl(new QLabel("Orvados to Orvalis Database Import  Menu", central), "Label2", 0);
  heading->setGeometry(twips(1170, 150, 5115, 375));
  heading->setAlignment(Qt::AlignCenter);
  QFont headingFont = heading->font();
  headingFont.setPointSizeF(13.5);
  heading->setFont(headingFont);
  colour(heading, 40, 84, 166);

  exitCmd_ = nameControl(new QPushButton("<", central), "exitCmd");
  exitCmd_->setGeometry(twips(7200, 90, 810, 480));
  exitCmd_->setToolTip("Go back to previous menu");
  connect(exitCmd_, &QPushButton::clicked, this, [this] { exitWindow(); });

  title_ = nameControl(new QLabel(central), "ImpTitle");
  title_->setGeometry(twips(30, 630, 7965, 555));
  title_->setFrameShape(QFrame::Panel);
  title_->setFrameShadow(QFrame::Sunken);
  title_->setWordWrap(true);
  title_->setText("Click 'Start' to begin importing the Orvados database (Click 'Cancel' to stop while running)");

  // The same index picks the caption, the row and the value label, so showImportCounts can fill
  // the labels straight from the array of counts.
  for (int i = 0; i < 8; ++i) {
    auto* caption = nameControl(new QLabel(import::kCounterCaptions[i], central), "Label1", i);
    caption->setGeometry(twips(30, kCounterTops[i], 3405, 255));
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    colour(caption, 40, 84, 166);
    counters_[i] = nameControl(new QLabel(central), "ImpLbl", i);
    counters_[i]->setGeometry(twips(3570, kCounterTops[i], 1005, 285));
    counters_[i]->setFrameShape(QFrame::Panel);
    counters_[i]->setFrameShadow(QFrame::Sunken);
  }

  auto* frame = nameControl(new QGroupBox(central), "Frame1");
  frame->setGeometry(twips(4770, 1200, 3225, 3345));
  auto* note = nameControl(new QLabel("For existing client records...", frame), "Label2", 1);
  note->setGeometry(twips(120, 450, 2985, 525));
  note->setAlignment(Qt::AlignCenter);
  QFont noteFont("Georgia");
  noteFont.setPointSizeF(8.25);
  note->setFont(noteFont);
  colour(note, 64, 64, 64);
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    options_[i] = nameControl(new QRadioButton(kOptions[i].caption, frame), "SSOption1", i);
    options_[i]->setGeometry(twips(270, kOptions[i].top, kOptions[i].width, kOptions[i].height));
    group->addButton(options_[i], i);
  }
  // Option 1 adds only the tests of a client found here, so a run started without touching the
  // options uses policy 11.
  options_[1]->setChecked(true);

  impCmd_ = nameControl(new QPushButton("Start", central), "ImpCmd");
  impCmd_->setGeometry(twips(2783, 4740, 2475, 675));
  impCmd_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  connect(impCmd_, &QPushButton::clicked, this, [this] { clickImpCmd(); });

  auto* status = nameControl(new QStatusBar(this), "StatusBar1");
  status->showMessage(import::kOldFoundAidsNote);
  status->setSizeGripEnabled(false);  // the window keeps its size: nothing to drag
  setStatusBar(status);

  // The keyboard starts on Start, the command the title line names, then
  // goes through the options and back; the exit button, disabled during a
  // run, never holds the focus that a run would push onto an option.
  setTabOrder(impCmd_, options_[0]);
  // Links 0 to 1, 1 to 2 and 2 to 3. Each call places its second widget after its first, so the
  // chain has to be built from front to back.
  for (int i = 0; i < 3; ++i) setTabOrder(options_[i], options_[i + 1]);
  setTabOrder(options_[3], exitCmd_);
  impCmd_->setFocus();
}

// Only adjusts the line; the event then goes on to the base class and is not consumed.
bool ImportDBFrm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) topLine_->setFixedWidth(centralWidget()->width());
  return QMainWindow::eventFilter(watched, event);
}

void ImportDBFrm::buildMenus() {
  auto* file = menuBar()->addMenu("File");
  file->setObjectName("mnuFile");
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { exitWindow(); });
  auto* help = menuBar()->addMenu("Help");
  help->setObjectName("mnuHelpTool");
  addMenuCommand(help, "Help", "mnuHelp", "F1", this, [this] { openImportHelp(); });
}

void ImportDBFrm::clickImpCmd() {
  // Waiting events are handled before the caption is read, so the click is judged by the state the
  // window has after them.
  processEvents();
  auto& state = import::orvadosImport();
  // The caption is the button's state. showRunning writes the same word, so the two must be
  // changed together.
  if (impCmd_->text() == "Cancel") {
    // Only asks the run to stop. This click arrives through processEvents while the run is still
    // on the call stack, and the run ends when it acts on the flag.
    state.importCancelFlag = -1;
    return;
  }
  if (messageBox(import::importQuestionText(), BoxButtons::YesNo, "Import Data") != BoxAnswer::Yes) return;
  const int option = chosenPolicyOption();
  // Options 0 to 3 become policies 10 to 13, and -1, no option chosen, counts as kAddAsNew. A
  // false answer leaves before the run is started.
  if (!import::confirmClientsAddedAgain(state.importSourceDir, option >= 0 ? option + 10 : import::kAddAsNew)) return;
  // Clears a -1 left by an earlier Cancel, which must not stop the new run.
  state.importCancelFlag = 0;
  import::ImportOrvadosDatabase(state.importSourceDir);
}

// Goes through closeEvent, so the File menu's Exit, which showRunning does not disable, is still
// refused during a run.
void ImportDBFrm::exitWindow() { close(); }

void ImportDBFrm::openImportHelp() { openHelpGENERAL(this, shellState().helpFilePath, kHelpContext); }

void ImportDBFrm::showImportCounts(const std::array<int, 8>& counts) {
  for (std::size_t i = 0; i < counts.size(); ++i) counters_[i]->setText(QString::number(counts[i]));
}

void ImportDBFrm::setImportTitle(const std::string& text) { title_->setText(QString::fromStdString(text)); }

void ImportDBFrm::showRunning(bool running) {
  impCmd_->setText(running ? "Cancel" : "Start");
  exitCmd_->setEnabled(!running);
}

// The pointer is pushed and popped, so each call with true needs one with false, also when a step
// fails.
void ImportDBFrm::setBusyPointer(bool busy) {
  if (busy) pushHourglassPointer();
  else popMousePointer();
}

// Handles the events of the whole application, not just this window's, so other handlers can run
// in the middle of an import. The run therefore reaches it through yieldToWindow, outside its
// transactions.
void ImportDBFrm::processEvents() { QApplication::processEvents(); }

int ImportDBFrm::chosenPolicyOption() {
  for (int i = 0; i < 4; ++i)
    if (options_[i]->isChecked()) return i;
  return -1;
}

void ImportDBFrm::closeEvent(QCloseEvent* event) {
  // A run in progress keeps its window: it reports to it until its last row.
  if (import::orvadosImport().running) {
    // Without this a close request would be carried out by the base class. Once setImportStopped
    // has cleared `running`, a new request goes through.
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

// Registers only the way to make the window. Its constructor, and with it the link to the run
// state, runs when the factory is called.
void registerImportWindows() {
  windows().registerFactory(ImportDBFrm::kWindowName, [] { return new ImportDBFrm(); });
}

}  // namespace orvalis::ui
