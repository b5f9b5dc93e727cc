/*
 * Shows the RECD measurement model in a window built without layouts and passes the user's input
 * back to it. The constructor creates the controls, lends the model two callbacks, loads the model
 * and draws it. From then on a handler copies what it needs from the boxes into recdWindow(),
 * calls a measure function and redraws with showModel, so the model and not the widgets holds the
 * state. During a run the yield callback redraws and processes events, which lets Cancel and close
 * requests through. Closing takes the callbacks back, since they point at this window.
 */
#include "FrmRECD.h"
#include "shell/ui/WindowNames.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "fitting/FittingCommands.h"
#include "fitting/measure/RecdMeasurement.h"
#include "fitting/measure/SourceLevel.h"
#include "shell/ShellState.h"
#include "shell/ui/AnswerDuringWaits.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/Help.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {

using measure::recdWindow;

// Red is the lowest byte: 0xA65428 splits into 0x28, 0x54 and 0xA6 and gives rgb(40, 84, 166).
QString colourStyle(std::int32_t colour) {
  return QStringLiteral("color: rgb(%1, %2, %3);").arg(colour & 0xFF).arg((colour >> 8) & 0xFF).arg((colour >> 16) & 0xFF);
}

constexpr int kRowHeight = 60;
const char* const kFrequencies[10] = {"250", "500", "750", "1 K", "1.5 K", "2 K", "3 K", "4 K", "6 K", "8 K"};

}  // namespace

// The order matters at the end: the rows must exist before applyCompactLayout can move them, and
// both callbacks are set before FrmRECD_Load, so that loading can already use them.
FrmRECD::FrmRECD(QWidget* parent) : QMainWindow(parent) {
  setObjectName("FrmRECD");
  setWindowTitle("RECD Measurement (Real Ear To Coupler Difference)");
  resize(760, 380);
  auto* central = new QWidget(this);
  setCentralWidget(central);

  QMenu* file = menuBar()->addMenu("File");
  file->setObjectName("mnuFile");
  // Exit calls close(), so it passes through closeEvent and can be refused there just like the
  // title bar's close button.
  exitMenu_ = file->addAction("Exit", QKeySequence("Ctrl+E"), this, [this] { close(); });
  exitMenu_->setObjectName("mnuExit");
  QMenu* tools = menuBar()->addMenu("Tools");
  tools->setObjectName("mnuTools");
  writeMenu_ = tools->addAction("Save RECD Measurements", QKeySequence("Ctrl+S"), this, [this] { write(); });
  writeMenu_->setObjectName("mnuWrite");
  QMenu* help = menuBar()->addMenu("Help");
  help->setObjectName("mnuHelpTool");
  help->addAction("Help", QKeySequence("F1"), this, [this] { openHelpGENERAL(this, shellState().helpFilePath, 89); })
      ->setObjectName("mnuHelp");

  auto* header = nameControl(new QGroupBox(central), "SSFrame1");
  header->setGeometry(8, 4, 740, 50);
  nameControl(new QLabel("Frequency", header), "Label1")->setGeometry(8, 18, 110, 20);
  // The columns start at 130 and stand 60 apart, so the tenth begins at 670. The value labels
  // below use the same formula; change both together or the values no longer stand under their
  // frequencies.
  for (int i = 0; i < 10; ++i)
    nameControl(new QLabel(kFrequencies[i], header), "frqLabel", i)->setGeometry(130 + 60 * i, 18, 56, 20);
  status_ = nameControl(new QLabel(central), "pnlMsg");
  status_->setGeometry(8, 56, 740, 18);

  const char* valueNames[3] = {"lblval1", "lblval2", "lblval3"};
  for (int r = 0; r < 3; ++r) {
    rows_[static_cast<std::size_t>(r)] = nameControl(new QGroupBox(central), "SSFrame2", r);
    QGroupBox* row = rows_[static_cast<std::size_t>(r)];
    // The rows are 60 high with a gap of 4, which puts them at 76, 140 and 204, and the button
    // frame below them at 268.
    row->setGeometry(8, 76 + (kRowHeight + 4) * r, 740, kRowHeight);
    titles_[static_cast<std::size_t>(r)] = nameControl(new QLabel(row), "Label4", r);
    titles_[static_cast<std::size_t>(r)]->setGeometry(8, 6, 110, 18);
    for (int i = 0; i < 10; ++i) {
      QLabel* value = nameControl(new QLabel(row), valueNames[r], i);
      value->setGeometry(130 + 60 * i, 20, 56, 20);
      values_[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)] = value;
    }
    // The third row shows values alone. It has no level box, spin arrows or run option, which is
    // why levels_ and runTypes_ have two entries and the loops over them stop at 2.
    if (r == 2) continue;
    QLineEdit* level = nameControl(new QLineEdit(row), "Text1", r);
    // The rows stand without a layout: their controls are named for a
    // screen reader by the row they belong to.
    const QString rowName = r == 0 ? "Real ear" : "Coupler";
    level->setToolTip(rowName + " source level (dB HL)");
    level->setAccessibleName(rowName + " source level (dB HL)");
    level->setGeometry(8, 28, 36, 22);
    level->installEventFilter(this);
    levels_[static_cast<std::size_t>(r)] = level;
    // Qt sends editingFinished on Return and when the box loses focus. The typed text goes into
    // the model first, levelLostFocus then works on the model, and showModel puts the outcome back
    // in the box.
    connect(level, &QLineEdit::editingFinished, this, [this, r] {
      if (showing_) return;
      recdWindow().Text1[static_cast<std::size_t>(r)] = levels_[static_cast<std::size_t>(r)]->text().toStdString();
      measure::levelLostFocus(r);
      showModel();
    });
    auto* spin = nameControl(new QWidget(row), "SpinButton1", r);
    spin->setGeometry(46, 26, 16, 26);
    // A QToolButton takes focus by Tab but not by a click. Clicking an arrow therefore leaves the
    // cursor in the level box and sends no editingFinished, so the click handlers have to fetch
    // the typed text themselves.
    auto* up = new QToolButton(spin);
    up->setObjectName("up");
    up->setArrowType(Qt::UpArrow);
    up->setGeometry(0, 0, 16, 13);
    up->setToolTip(rowName + " source level up");
    up->setAccessibleName(rowName + " source level up");
    auto* down = new QToolButton(spin);
    down->setObjectName("down");
    down->setArrowType(Qt::DownArrow);
    down->setGeometry(0, 13, 16, 13);
    down->setToolTip(rowName + " source level down");
    down->setAccessibleName(rowName + " source level down");
    // A spin button steps from the level the box shows, typed or not.
    connect(up, &QToolButton::clicked, this, [this, r] {
      recdWindow().Text1[static_cast<std::size_t>(r)] = levels_[static_cast<std::size_t>(r)]->text().toStdString();
      measure::levelSpinUp(r);
      showModel();
    });
    connect(down, &QToolButton::clicked, this, [this, r] {
      recdWindow().Text1[static_cast<std::size_t>(r)] = levels_[static_cast<std::size_t>(r)]->text().toStdString();
      measure::levelSpinDown(r);
      showModel();
    });
    QRadioButton* option = nameControl(new QRadioButton(row), "SSOption1", r);
    // Each option stands in its own row frame, where Qt's exclusivity between siblings cannot link
    // the two. The model's SSOption1 holds the choice, and the showModel call after a click sets
    // both buttons from it, whatever state the click left.
    option->setAutoExclusive(false);
    option->setToolTip(rowName + " run");
    option->setAccessibleName(rowName + " run");
    option->setGeometry(66, 30, 20, 20);
    runTypes_[static_cast<std::size_t>(r)] = option;
    connect(option, &QRadioButton::clicked, this, [this, r] {
      measure::runTypeClicked(r);
      showModel();
    });
    nameControl(new QLabel("(dB HL)", row), "Label5", r == 0 ? 1 : 0)->setGeometry(8, 50, 60, 10);
  }

  buttons_ = nameControl(new QGroupBox(central), "SSFrame3");
  buttons_->setGeometry(8, 76 + (kRowHeight + 4) * 3, 740, 50);
  test_ = nameControl(new QPushButton("Test", buttons_), "BtTest", 2);
  test_->setToolTip("Start RECD measurement");
  test_->setGeometry(8, 12, 100, 28);
  connect(test_, &QPushButton::clicked, this, [this] { run(); });
  write_ = nameControl(new QPushButton("Write", buttons_), "BtWrite");
  write_->setToolTip("Write measurements to the test environment");
  write_->setGeometry(116, 12, 100, 28);
  connect(write_, &QPushButton::clicked, this, [this] { write(); });
  cancelPanel_ = nameControl(new QWidget(buttons_), "PnlCancel");
  cancelPanel_->setGeometry(600, 8, 130, 36);
  auto* cancel = nameControl(new QPushButton("Cancel", cancelPanel_), "BTCancel");
  cancel->setGeometry(4, 4, 120, 28);
  // The click just raises a flag in the model. While a run occupies the thread, the click is
  // delivered when yield processes events.
  connect(cancel, &QPushButton::clicked, this, [] { recdWindow().cancelRequested = true; });

  measure::RecdWindowModel& model = recdWindow();
  model.applyCompactLayout = [this] { applyCompactLayout(); };
  model.yield = [this] {
    showModel();
    QCoreApplication::processEvents();
  };
  measure::FrmRECD_Load();
  showModel();
}

// Draws the whole model, including the level boxes, so text that was not copied into the model
// beforehand is overwritten. While showing_ is set, the editingFinished handler returns at once
// and the refresh is not taken for input.
void FrmRECD::showModel() {
  showing_ = true;
  const measure::RecdWindowModel& w = recdWindow();
  const std::array<const std::array<measure::ValueLabel, 10>*, 3> rows{&w.lblval1, &w.lblval2, &w.lblval3};
  for (std::size_t r = 0; r < 3; ++r) {
    titles_[r]->setText(QString::fromStdString(w.Label4[r]));
    for (std::size_t i = 0; i < 10; ++i) {
      values_[r][i]->setText(QString::fromStdString((*rows[r])[i].Caption));
      values_[r][i]->setStyleSheet(colourStyle((*rows[r])[i].ForeColor));
    }
  }
  for (std::size_t r = 0; r < 2; ++r) {
    levels_[r]->setText(QString::fromStdString(w.Text1[r]));
    runTypes_[r]->setChecked(w.SSOption1[r]);
  }
  status_->setText(QString::fromStdString(w.pnlMsg.Caption));
  status_->setVisible(w.pnlMsg.Visible);
  cancelPanel_->setVisible(w.PnlCancelVisible);
  showing_ = false;
}

// Leaves just the RECD row, moved up to the place of the first. With the constructor's sizes the
// row goes to y 76, the buttons to 76 + 60 * 3 / 2 = 166, and the window shrinks from 380 to 260.
// The height is reduced from its current value, so a second call would take off another 120.
void FrmRECD::applyCompactLayout() {
  QGroupBox* recd = rows_[2];
  recd->move(recd->x(), rows_[0]->y());
  rows_[0]->hide();
  rows_[1]->hide();
  buttons_->move(buttons_->x(), recd->y() + recd->height() * 3 / 2);
  resize(width(), height() - 2 * recd->height());
}

void FrmRECD::setRunning(bool running) {
  // A run is not started twice, nor the window written or left under it.
  test_->setEnabled(!running);
  write_->setEnabled(!running);
  writeMenu_->setEnabled(!running);
}

// The boxes are copied into the model before the run starts, because yield redraws from the model
// and would otherwise replace a level just typed with the old one.
void FrmRECD::run() {
  for (std::size_t r = 0; r < 2; ++r) recdWindow().Text1[r] = levels_[r]->text().toStdString();
  setRunning(true);
  {
    // The run waits on the analyzer's line most of its time: the window
    // answers a screen reader meanwhile, so that its Cancel can be found.
    AnswerDuringWaits answering;
    measure::runRECDTest();
  }
  setRunning(false);
  showModel();
}

// The running test also covers calls that do not come through the disabled button or menu entry.
// After writing, the fitting window is redrawn if it has set its showModel hook, then this window.
void FrmRECD::write() {
  if (recdWindow().running) return;
  measure::writeRECDToDSL();
  if (auto& show = fittingWindowHooks().showModel) show();
  showModel();
}

bool FrmRECD::eventFilter(QObject* watched, QEvent* event) {
  if (watched == levels_[0] || watched == levels_[1]) {
    // Leaving the box ends the value typed there.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) refusingDigits_ = false;
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const QString text = key->text();
      // Only digits are typed; navigation and editing keys (Tab, Backspace,
      // Escape) still do their work.
      if (measure::levelKeyRefused(text.toStdString(), refusingDigits_)) return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// RECDTest_Exit can refuse the close, and the window then stays open with its callbacks in place.
// Once it agrees, both callbacks are cleared, because they capture this window and must not be
// called after it is gone.
void FrmRECD::closeEvent(QCloseEvent* event) {
  for (std::size_t r = 0; r < 2; ++r) recdWindow().Text1[r] = levels_[r]->text().toStdString();
  if (!measure::RECDTest_Exit()) {
    event->ignore();
    return;
  }
  recdWindow().applyCompactLayout = nullptr;
  recdWindow().yield = nullptr;
  event->accept();
  if (QWidget* fitting = windows().find(ui::kFittingWindow)) fitting->raise();
}

void registerRecdWindow() {
  fittingWindowHooks().openRecd = [] { windows().show<FrmRECD>("FrmRECD"); };
}

}  // namespace orvalis::ui
