/*
 * Builds the window for importing another Orvalis database and stands between the user and the
 * merge code. The constructor lays out the controls and then publishes the window through
 * merge::mergeImport(), the state this window shares with the import. A click on Start reads the
 * controls into a MergeChoices, asks for confirmation and calls ImpOrvalis_DB. The small display
 * methods let a running import set counters, title, captions and pointer. Cancelling works through
 * a flag in the shared state, so the click that sets it has to be processed while the run is still
 * going.
 */
#include "import/merge/ui/ImpDBFrm2.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/DatabaseState.h"
#include "import/merge/ExistingRecords.h"
#include "import/merge/MergeRun.h"
#include "jet/DbError.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/Help.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/WindowFit.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace merge = import::merge;

namespace {

// Maps screen row to counter number: rows 0 to 4 show counters 0 to 4, rows 5 to 9 show 6 to 10,
// and the last row shows counter 5. Each number from 0 to 10 must appear once, because
// showImportCounts writes to all eleven labels and a number left out would leave its label
// uncreated.
constexpr std::array<int, 11> kScreenOrder = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 5};
constexpr int kHelpContext = 58;

struct ListRow {
  const char* text;
  int data;
};
// Row order matters here: choices() reports the office selection by position, so row 0 must stay
// "Client" for officeRows[0] to mean that entry.
constexpr std::array<ListRow, 5> kOfficeRows = {
    {{"Client", 1}, {"Hearing Aid", 2}, {"Manufacturer", 3}, {"Test Instruments", 4}, {"Personnel", 5}}};
// Tests are reported by the number beside the text, not by position. Selecting "JIS" in row 7
// yields 8, and "Real Ear Curves" in row 8 yields 10, so rows can move as long as each keeps its
// number.
constexpr std::array<ListRow, 10> kTestRows = {{{"Audiometric Data", 1},
                                                {"Coupler Curves", 3},
                                                {"Ansi 87", 4},
                                                {"Ansi 92", 5},
                                                {"Ansi 96", 6},
                                                {"IEC", 7},
                                                {"ACIC", 13},
                                                {"JIS", 8},
                                                {"Real Ear Curves", 10},
                                                {"DSL Test", 15}}};

// The minimum size is taken from the size hint, so it has to be set after the style and text that
// determine that hint.
QToolButton* ribbon(QWidget* parent, const char* name, int index, const char* text, const char* tip) {
  auto* button = nameControl(new QToolButton(parent), name, index);
  button->setCheckable(true);
  button->setAutoRaise(false);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setText(text);
  button->setToolTip(tip);
  button->setAutoFillBackground(true);
  // A tool button gives way to its neighbours; its caption is the choice.
  button->setMinimumSize(button->sizeHint());
  return button;
}

// A database error gives its own number and description, so number 53 reads "53. " followed by the
// description. Other exceptions get the fixed prefix "3000. " before what(). The pointer form of
// dynamic_cast yields null on a mismatch instead of throwing, which makes it usable as the test.
std::string errorText(const std::exception& e) {
  if (auto* db = dynamic_cast<const jet::DbError*>(&e)) return std::to_string(db->number()) + ". " + db->description();
  return "3000. " + std::string(e.what());
}

}  // namespace

ImpDBFrm2::ImpDBFrm2(QWidget* parent) : QMainWindow(parent) {
  setObjectName(kWindowName);
  setWindowTitle("Orvalis - Import Orvalis Database");
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  buildControls();
  buildMenus();
  auto& state = merge::mergeImport();
  // Published only after the controls exist, since the display methods use the label and button
  // pointers without checking them.
  state.window = this;
  state.importCancelFlag = false;
}

ImpDBFrm2::~ImpDBFrm2() {
  auto& state = merge::mergeImport();
  // Cleared only if the shared pointer still refers to this window; if another instance has
  // registered since, its pointer must survive this destructor.
  if (state.window == this) state.window = nullptr;
}

// Creates the controls from top to bottom and sets the starting choices. Qt parents own the
// widgets, so the member pointers stay valid for the window's life without being deleted here.
void ImpDBFrm2::buildControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* layout = new QVBoxLayout(central);

  auto* line = nameControl(new QFrame(central), "SSPanel1", 1);
  line->setFrameShape(QFrame::HLine);
  layout->addWidget(line);

  auto* top = new QHBoxLayout();
  title_ = nameControl(new QLabel(central), "ImpTitle");
  title_->setFrameShape(QFrame::Panel);
  title_->setFrameShadow(QFrame::Sunken);
  title_->setWordWrap(true);
  title_->setText("Click 'Start' to begin importing the Orvalis database (Click 'Cancel' to stop while running)");
  top->addWidget(title_, 1);
  exitCmd_ = nameControl(new QPushButton("<", central), "exitCmd");
  exitCmd_->setToolTip("Go back to previous menu");
  connect(exitCmd_, &QPushButton::clicked, this, [this] { close(); });
  top->addWidget(exitCmd_);
  layout->addLayout(top);

  auto* columns = new QHBoxLayout();
  auto* countersGrid = new QGridLayout();
  // The grid row and the counter number differ from row 5 on. Caption, object name and counters_
  // slot all use the counter number; only the grid position uses the row.
  for (int row = 0; row < 11; ++row) {
    const int i = kScreenOrder[row];
    auto* caption = nameControl(new QLabel(merge::kMergeCounterCaptions[i], central), "Label1", i);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counters_[i] = nameControl(new QLabel(central), "ImpLbl", i);
    counters_[i]->setFrameShape(QFrame::Panel);
    counters_[i]->setFrameShadow(QFrame::Sunken);
    counters_[i]->setMinimumWidth(70);
    countersGrid->addWidget(caption, row, 0);
    countersGrid->addWidget(counters_[i], row, 1);
  }
  columns->addLayout(countersGrid);

  auto* choices = new QGroupBox(central);
  auto* choiceGrid = new QGridLayout(choices);
  officeChoice_[0] = ribbon(choices, "fchk1", 0, "Import all office data", "Imports all existing office data into the new database");
  officeChoice_[1] = ribbon(choices, "fchk1", 1, "Import only selected office data types",
                            "Imports only the office data selected in the list to the right");
  testChoice_[0] = ribbon(choices, "fchk2", 0, "Import all tests", "Import all existing tests into the new database");
  testChoice_[1] = ribbon(choices, "fchk2", 1, "Import only selected test types",
                          "Imports only the test types selected in the list to the right");
  testChoice_[2] = ribbon(choices, "fchk2", 2, "Import NO test", "Do not import any tests from database");
  // Button groups are exclusive by default, so the two office ribbons switch each other off, and
  // the three test ribbons do the same separately.
  auto* officeGroup = new QButtonGroup(this);
  for (auto* b : officeChoice_) officeGroup->addButton(b);
  auto* testGroup = new QButtonGroup(this);
  for (auto* b : testChoice_) testGroup->addButton(b);
  // The handlers capture copies of these vectors because they run long after this function's
  // locals are gone.
  const std::vector<QToolButton*> officeRibbons(officeChoice_.begin(), officeChoice_.end());
  const std::vector<QToolButton*> testRibbons(testChoice_.begin(), testChoice_.end());
  for (auto* b : officeChoice_) connect(b, &QToolButton::clicked, this, [this, b, officeRibbons] { colourRibbons(officeRibbons, b); });
  for (auto* b : testChoice_) connect(b, &QToolButton::clicked, this, [this, b, testRibbons] { colourRibbons(testRibbons, b); });

  // List 0 holds office data and list 1 holds tests; selectedTexts() and choices() rely on these
  // indexes. Sorting stays off so that item positions match the tables above.
  for (int list = 0; list < 2; ++list) {
    lists_[list] = nameControl(new QListWidget(choices), "InfTypes", list);
    lists_[list]->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lists_[list]->setSortingEnabled(false);
  }
  for (const auto& row : kOfficeRows) {
    // Passing the list to the item's constructor appends the item and gives the list ownership.
    auto* item = new QListWidgetItem(row.text, lists_[0]);
    item->setData(Qt::UserRole, row.data);
  }
  for (const auto& row : kTestRows) {
    auto* item = new QListWidgetItem(row.text, lists_[1]);
    item->setData(Qt::UserRole, row.data);
  }
  // Every entry in view, as wide as the widest from the start: a scroll bar
  // appearing later would take the width of the ribbons beside the lists.
  for (auto* list : lists_) {
    // Must follow the filling loops, since an empty list has no row 0 to measure. With rows 18
    // pixels high and a frame of 1, five entries need 5 * 18 + 2 = 92 pixels.
    list->setMinimumHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth());
    list->setMinimumWidth(textNeed(list).width());
  }
  choiceGrid->addWidget(officeChoice_[0], 0, 0);
  choiceGrid->addWidget(officeChoice_[1], 1, 0);
  choiceGrid->addWidget(new QLabel("Office Data Types", choices), 0, 1);
  choiceGrid->addWidget(lists_[0], 1, 1, 2, 1);
  choiceGrid->addWidget(testChoice_[0], 3, 0);
  choiceGrid->addWidget(testChoice_[1], 4, 0);
  choiceGrid->addWidget(testChoice_[2], 5, 0);
  choiceGrid->addWidget(new QLabel("Test Data Types", choices), 3, 1);
  choiceGrid->addWidget(lists_[1], 4, 1, 3, 1);
  choiceGrid->addWidget(new QLabel("(For multiple selection use [Shift] or [Ctrl] keys)", choices), 7, 0, 1, 2);
  columns->addWidget(choices, 1);
  layout->addLayout(columns);

  auto* policy = nameControl(new QGroupBox("For existing client records", central), "Frame1");
  auto* policyGrid = new QGridLayout(policy);
  const char* captions[] = {"Add all client information as new", "Add only the tests of client",
                            "Do not import any information", "Prompt what to do"};
  auto* policyGroup = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    options_[i] = nameControl(new QRadioButton(captions[i], policy), "SSOption1", i);
    policyGroup->addButton(options_[i], i);
    // Fills column by column: options 0 and 1 go in the left column, 2 and 3 in the right. Option
    // 2, for example, lands in row 0, column 1.
    policyGrid->addWidget(options_[i], i % 2, i / 2);
  }
  options_[1]->setChecked(true);
  layout->addWidget(policy);

  impCmd_ = nameControl(new QPushButton("Start", central), "ImpCmd");
  impCmd_->setToolTip("Starts the import operation. While importing stops the import operation.");
  connect(impCmd_, &QPushButton::clicked, this, [this] { clickImpCmd(); });
  layout->addWidget(impCmd_, 0, Qt::AlignHCenter);

  auto* status = nameControl(new QStatusBar(this), "StatusBar1");
  status->showMessage(merge::kFoundAidsNote);
  setStatusBar(status);

  // setChecked does not emit clicked, so these defaults are set without running colourRibbons.
  officeChoice_[0]->setChecked(true);
  testChoice_[0]->setChecked(true);
}

void ImpDBFrm2::buildMenus() {
  auto* file = menuBar()->addMenu("File");
  file->setObjectName("mnuFile");
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { close(); });
  auto* help = menuBar()->addMenu("Help");
  help->setObjectName("mnuHelpTool");
  addMenuCommand(help, "Help", "mnuHelp", "F1", this, [this] { openImportHelp(); });
}

// Every button is first reset to the application's window colour and then the clicked one is
// painted, so the previous choice need not be remembered.
void ImpDBFrm2::colourRibbons(const std::vector<QToolButton*>& group, QToolButton* clicked) {
  for (auto* b : group) {
    QPalette palette = b->palette();
    palette.setColor(QPalette::Button, QApplication::palette().color(QPalette::Window));
    b->setPalette(palette);
  }
  QPalette palette = clicked->palette();
  palette.setColor(QPalette::Button, QColor(47, 121, 213));
  clicked->setPalette(palette);
}

// Texts come back in row order, whatever order the user selected them in.
std::vector<std::string> ImpDBFrm2::selectedTexts(int list) const {
  std::vector<std::string> texts;
  for (int i = 0; i < lists_[list]->count(); ++i)
    if (lists_[list]->item(i)->isSelected()) texts.push_back(lists_[list]->item(i)->text().toStdString());
  return texts;
}

// Reads the controls afresh on each call. List selections are copied even when "all" or "none" is
// chosen, so allOfficeData and tests tell whether they count.
merge::MergeChoices ImpDBFrm2::choices() {
  merge::MergeChoices c;
  c.allOfficeData = officeChoice_[0]->isChecked();
  // The bound 5 must match the number of rows in kOfficeRows, as item() returns null past the end.
  for (int i = 0; i < 5; ++i) c.officeRows[i] = lists_[0]->item(i)->isSelected();
  c.tests = testChoice_[0]->isChecked()   ? merge::MergeChoices::Tests::All
            : testChoice_[2]->isChecked() ? merge::MergeChoices::Tests::None
                                          : merge::MergeChoices::Tests::Selected;
  for (int i = 0; i < lists_[1]->count(); ++i)
    if (lists_[1]->item(i)->isSelected()) c.selectedTestKinds.push_back(lists_[1]->item(i)->data(Qt::UserRole).toInt());
  // Stays -1 if no option is checked; otherwise it becomes the index of the checked one, and the
  // loop stops there.
  c.policyOption = -1;
  for (int i = 0; i < 4 && c.policyOption < 0; ++i)
    if (options_[i]->isChecked()) c.policyOption = i;
  return c;
}

// Returns true only on an explicit Yes. An exception while building or showing the question is
// reported here and counts as a refusal, so the caller does not start the import.
bool ImpDBFrm2::CheckDBImport(const std::string& sourcePath) {
  try {
    const std::string question = merge::confirmationText(choices(), selectedTexts(0), selectedTexts(1),
                                                         shellState().currentDatabasePath, sourcePath);
    return messageBox(question, BoxButtons::YesNo, "Importing Orvalis Database") == BoxAnswer::Yes;
  } catch (const std::exception& e) {
    messageBox("CheckDBImport_Error: " + errorText(e), BoxButtons::OK);
    return false;
  }
}

// One button both starts and cancels, told apart by its caption. During a run, event processing
// can re-enter this method: the inner call only sets the flag and returns, while the outer call is
// still inside ImpOrvalis_DB.
void ImpDBFrm2::clickImpCmd() {
  processEvents();
  auto& state = merge::mergeImport();
  // This text must match the caption set by showRunning(true), or a click during a run would be
  // treated as a new start.
  if (impCmd_->text() == "Cancel") {
    state.importCancelFlag = true;
    return;
  }
  try {
    const std::string source = db::databaseState().importSourcePath;
    // The order is fixed by short-circuiting: a refusal at the first question skips the second,
    // and a refusal at either skips the import.
    if (CheckDBImport(source) && merge::confirmAdditionsToExisting(source, choices())) merge::ImpOrvalis_DB(source);
  } catch (const std::exception& e) {
    messageBox("ImpCmd_Click_Error: " + errorText(e), BoxButtons::OK);
  }
  // Reached after a finished, declined or failed attempt alike, so an old cancel request cannot
  // stop the next run.
  state.importCancelFlag = false;
}

void ImpDBFrm2::openImportHelp() { openHelpGENERAL(this, shellState().helpFilePath, kHelpContext); }

// Counts are indexed by counter number, not by screen row, so counts[5] appears in the bottom row.
void ImpDBFrm2::showImportCounts(const std::array<int, 11>& counts) {
  for (std::size_t i = 0; i < counts.size(); ++i) counters_[i]->setText(QString::number(counts[i]));
}

void ImpDBFrm2::setImportTitle(const std::string& text) { title_->setText(QString::fromStdString(text)); }

void ImpDBFrm2::showRunning(bool running) {
  impCmd_->setText(running ? "Cancel" : "Start");
  exitCmd_->setEnabled(!running);
}

// Pointers are pushed and popped, so each call with true needs a later call with false.
void ImpDBFrm2::setBusyPointer(bool busy) {
  if (busy) pushHourglassPointer();
  else popMousePointer();
}

// Lets a long import on the GUI thread repaint the window and receive the Cancel click. Handlers
// may run before it returns, clickImpCmd included.
void ImpDBFrm2::processEvents() { QApplication::processEvents(); }

bool ImpDBFrm2::showStepProgress(const std::string& text, std::size_t done, std::size_t total) {
  return stepProgress_.show(text, done, total);
}

void ImpDBFrm2::endStepProgress() { stepProgress_.end(); }

// The exit button and the Exit menu entry both call close() and so arrive here. showRunning
// disables only the button, which leaves this check to stop the menu entry and the title bar's
// close button during a run.
void ImpDBFrm2::closeEvent(QCloseEvent* event) {
  // A run in progress keeps its window, as its exit button says.
  if (merge::mergeImport().running) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

// Registers how to create the window under its name; no window is built until the factory is
// called.
void registerMergeImportWindow() {
  windows().registerFactory(ImpDBFrm2::kWindowName, [] { return new ImpDBFrm2(); });
}

}  // namespace orvalis::ui
