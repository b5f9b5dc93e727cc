/*
 * Shows the REDD window as a view over the shared model returned by reddWindow. Button handlers
 * put the box's text into the model or call the measurement functions, and showModel copies the
 * model back into the widgets. During a run the model's yield hook refreshes the window and
 * processes its events, which is how a click on Cancel gets through. The hook refers to this
 * window and is removed when it closes.
 */
#include "DSLREDDForm.h"
#include "shell/ui/WindowNames.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include "fitting/FittingCommands.h"
#include "fitting/measure/ReddMeasurement.h"
#include "fitting/measure/SourceLevel.h"
#include "shell/ShellState.h"
#include "shell/ui/AnswerDuringWaits.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/Help.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {

using measure::reddWindow;

// One label per column, in the same order as the ten entries of lblval1 and lblval2.
const char* const kFrequencies[10] = {"250", "500", "750", "1 K", "1.5 K", "2 K", "3 K", "4 K", "6 K", "8 K"};

}  // namespace

// Builds the controls, installs the yield hook, loads the model and shows it. The widgets have
// parents, so Qt deletes them with the window.
DSLREDDForm::DSLREDDForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("DSLREDDForm");
  setWindowTitle("REDD Measurement (Real Ear To Dial Difference)");
  resize(760, 300);
  auto* central = new QWidget(this);
  setCentralWidget(central);

  QMenu* file = menuBar()->addMenu("File");
  file->setObjectName("mnuFile");
  file->addAction("Exit", QKeySequence("Ctrl+E"), this, [this] { close(); })->setObjectName("mnuExit");
  QMenu* tools = menuBar()->addMenu("Tools");
  tools->setObjectName("mnuTools");
  tools->addAction("Save REDD Measurements", QKeySequence("Ctrl+S"), this, [this] { write(); })->setObjectName("mnuWrite");
  QMenu* help = menuBar()->addMenu("Help");
  help->setObjectName("mnuHelpTool");
  help->addAction("Help", QKeySequence("F1"), this, [this] { openHelpGENERAL(this, shellState().helpFilePath, 90); })
      ->setObjectName("mnuHelp");

  auto* header = nameControl(new QGroupBox(central), "SSFrame1");
  header->setGeometry(8, 4, 740, 44);
  nameControl(new QLabel("Frequency", header), "Label1")->setGeometry(8, 14, 110, 20);
  for (int i = 0; i < 10; ++i)
    nameControl(new QLabel(kFrequencies[i], header), "frqLabel", i)->setGeometry(130 + 60 * i, 14, 56, 20);
  const char* titles[2] = {"Measurement", "REDD"};
  const char* names[2] = {"lblval1", "lblval2"};
  // Row 0 holds the measured values and row 1 the REDD. Column i starts at 130 + 60 * i, the same
  // as its frequency label: the last one starts at 670 and ends at 726, inside the 740 wide frame.
  for (int r = 0; r < 2; ++r) {
    auto* row = nameControl(new QGroupBox(central), "SSFrame2", r);
    row->setGeometry(8, 52 + 50 * r, 740, 46);
    nameControl(new QLabel(titles[r], row), "Label4", r)->setGeometry(8, 14, 110, 20);
    for (int i = 0; i < 10; ++i) {
      values_[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)] = nameControl(new QLabel(row), names[r], i);
      values_[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)]->setGeometry(130 + 60 * i, 14, 56, 20);
    }
  }
  auto* source = nameControl(new QGroupBox(central), "SSFrame3");
  source->setGeometry(8, 156, 740, 90);
  new QLabel("Src.", source);
  level_ = nameControl(new QLineEdit(source), "Text1", 0);
  level_->setToolTip("Source level (dB HL)");
  level_->setAccessibleName("Source level (dB HL)");
  level_->setGeometry(44, 10, 40, 22);
  level_->installEventFilter(this);
  // The typed text has to reach the model before showModel, which would otherwise put the old
  // Text1 back into the box.
  connect(level_, &QLineEdit::editingFinished, this, [this] {
    reddWindow().Text1 = measure::sourceLevelLeft(level_->text().toStdString());
    showModel();
  });
  auto* spin = nameControl(new QWidget(source), "SpinButton1", 0);
  spin->setGeometry(86, 8, 16, 26);
  auto* up = new QToolButton(spin);
  up->setObjectName("up");
  up->setArrowType(Qt::UpArrow);
  up->setGeometry(0, 0, 16, 13);
  up->setToolTip("Source level up");
  up->setAccessibleName("Source level up");
  auto* down = new QToolButton(spin);
  down->setObjectName("down");
  down->setArrowType(Qt::DownArrow);
  down->setGeometry(0, 13, 16, 13);
  down->setToolTip("Source level down");
  down->setAccessibleName("Source level down");
  // Steps from what the box shows now, not from Text1, so a level typed but not yet stored in the
  // model is the one that is stepped.
  connect(up, &QToolButton::clicked, this, [this] {
    reddWindow().Text1 = measure::sourceLevelUp(level_->text().toStdString());
    showModel();
  });
  connect(down, &QToolButton::clicked, this, [this] {
    reddWindow().Text1 = measure::sourceLevelDown(level_->text().toStdString());
    showModel();
  });
  nameControl(new QLabel("(dB HL)", source), "Label5", 0)->setGeometry(8, 36, 60, 16);
  auto* test = nameControl(new QPushButton("START Test", source), "BtTest", 2);
  test->setGeometry(130, 8, 110, 28);
  connect(test, &QPushButton::clicked, this, [this] { run(); });
  auto* writeButton = nameControl(new QPushButton("Write REDD", source), "BtWrite");
  writeButton->setToolTip("Write REDD masurement to client's DSL test");
  writeButton->setGeometry(250, 8, 110, 28);
  connect(writeButton, &QPushButton::clicked, this, [this] { write(); });
  auto* exitButton = nameControl(new QPushButton("Exit", source), "BtExit");
  exitButton->setToolTip("Go back to previous menu");
  exitButton->setGeometry(370, 8, 110, 28);
  connect(exitButton, &QPushButton::clicked, this, [this] { close(); });
  cancelPanel_ = nameControl(new QWidget(source), "PnlCancel");
  cancelPanel_->setGeometry(600, 4, 130, 36);
  auto* cancel = nameControl(new QPushButton("Cancel", cancelPanel_), "BTCancel");
  cancel->setGeometry(4, 4, 120, 28);
  // Just raises a flag in the model; the click is delivered while the run yields, and nothing is
  // stopped from within this handler.
  connect(cancel, &QPushButton::clicked, this, [] { reddWindow().cancelRequested = true; });
  status_ = nameControl(new QLabel(source), "pnlMsg");
  status_->setGeometry(8, 60, 720, 20);
  // Disabled for the length of a run. Cancel is left out because it has to stay usable; the menu
  // entries are not in the list either, which is why write checks for a run itself.
  heldDuringRun_ = {test, writeButton, exitButton, spin};

  // processEvents can run other handlers of this window in the middle of a measurement, so those
  // handlers must cope with a run in progress.
  reddWindow().yield = [this] {
    showModel();
    QCoreApplication::processEvents();
  };
  // Loads the model first, so that the showModel after it displays the loaded values.
  measure::DSLREDDForm_Load();
  showModel();
}

// Copies in one direction, from model to widgets. It can be called at any time, also from the
// yield hook, but a level typed and not yet in Text1 is overwritten. setText does not emit
// editingFinished, so the handler of the box is not triggered again.
void DSLREDDForm::showModel() {
  const measure::ReddWindowModel& w = reddWindow();
  for (std::size_t i = 0; i < 10; ++i) {
    values_[0][i]->setText(QString::fromStdString(w.lblval1[i].Caption));
    values_[1][i]->setText(QString::fromStdString(w.lblval2[i].Caption));
  }
  level_->setText(QString::fromStdString(w.Text1));
  status_->setText(QString::fromStdString(w.pnlMsg.Caption));
  status_->setVisible(w.pnlMsg.Visible);
  cancelPanel_->setVisible(w.PnlCancelVisible);
}

void DSLREDDForm::run() {
  // Takes the level as it stands in the box, so the run and the refreshes during it work with the
  // same text.
  reddWindow().Text1 = level_->text().toStdString();
  for (QWidget* widget : heldDuringRun_) widget->setEnabled(false);
  {
    // The run waits on the analyzer's line most of its time: the window
    // answers a screen reader meanwhile, so that its Cancel can be found.
    AnswerDuringWaits answering;
    measure::runREDDTest();
  }
  // Releases the controls after the inner block has ended, when answering is already destroyed.
  for (QWidget* widget : heldDuringRun_) widget->setEnabled(true);
  showModel();
}

void DSLREDDForm::write() {
  // Ctrl+S and the Tools menu stay active during a run, so an unfinished measurement is kept from
  // being written here.
  if (reddWindow().running) return;
  measure::writeREDDToDSL();
  // The fitting window's hook may be unset; when it is set, that window is refreshed with the
  // values just written.
  if (auto& show = fittingWindowHooks().showModel) show();
}

bool DSLREDDForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == level_) {
    // Leaving the box ends the value typed there.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) refusingDigits_ = false;
    if (event->type() == QEvent::KeyPress) {
      const QString text = static_cast<QKeyEvent*>(event)->text();
      if (measure::levelKeyRefused(text.toStdString(), refusingDigits_)) return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// REDDTest_Exit can refuse the closing. The event is then ignored and the window stays open with
// its yield hook in place, as a run may still need it.
void DSLREDDForm::closeEvent(QCloseEvent* event) {
  if (!measure::REDDTest_Exit()) {
    event->ignore();
    return;
  }
  // The hook captured this window, so it is dropped before the window goes away; a later call
  // would reach a window that is closed.
  reddWindow().yield = nullptr;
  event->accept();
  // The fitting window is raised only when it is found in the registry.
  if (QWidget* fitting = windows().find(ui::kFittingWindow)) fitting->raise();
}

// Stores the opening action in the fitting window's hooks; the REDD window is not shown until that
// hook is called.
void registerReddWindow() {
  fittingWindowHooks().openRedd = [] { windows().show<DSLREDDForm>("DSLREDDForm"); };
}

}  // namespace orvalis::ui
