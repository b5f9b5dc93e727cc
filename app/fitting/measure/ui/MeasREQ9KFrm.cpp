/*
 * Lets the user fetch up to three digital speech curves from the Q9K and read how to measure them
 * by hand on the instrument. showMeasREQ9KFrm runs the dialog modally; get passes the ticked boxes
 * to the transfer code and then has the fitting window redrawn. The dialog stays open after a
 * transfer, so further curves can be fetched. Its position is read from the settings file when it
 * is shown and written back in done, in twips at 15 to the pixel.
 */
#include "MeasREQ9KFrm.h"
#include "shell/ui/WindowNames.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include "fitting/FittingCommands.h"
#include "fitting/measure/Q9KTransfer.h"
#include "shell/IniSettings.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {

constexpr const char* kPositionSection = "Q9K RE Dig Spc. Measurment Window Position Settings";
constexpr int kTwipsPerPixel = 15;

// A stored edge in twips as pixels; nothing when it is not a usable number.
std::optional<int> storedEdge(const char* key) {
  // A missing key reads as "0", which the test below treats as no stored position. A stored 3000
  // gives 3000 / 15 = 200 pixels, and a negative edge, as on a screen to the left, is accepted:
  // -1500 gives -100.
  const std::string text = ReadIniValue(shellState().settingsFilePath, kPositionSection, key, "0");
  const std::optional<std::int16_t> twips = toInt16(text);
  if (!twips || *twips == 0) return std::nullopt;
  return *twips / kTwipsPerPixel;
}

}  // namespace

QString q9kInstructionText() {
  // Steps 1 and 13 are each written as two adjacent literals that the compiler joins, so a comma
  // between them would split the step in two. The numbers are part of the text, and steps 13 and
  // 14 refer to others by number, so an inserted step means renumbering those references as well.
  const char* steps[] = {
      "1. From the Real-Ear Insertion Gain screen (with the two graphs), press\r\n"
      "[MENU] on the remote module to enter the REAL-EAR PROBE menu.",
      "2. Use the up-down arrow keys to highlight CREATE TARGET.",
      "3. Use the right-left arrow keys to select SPL TARGET.",
      "4. Press [START/STOP] twice. This will take you to the real-ear SPL screen.",
      "5. Look at the bottom line of the screen. If it indicates that you are in\r\nAUTO mode, press [UNAIDED] to select manual mode.",
      "6. Press [MENU] to open the SPL menu.",
      "7. Use the arrow keys to select DSPIN-ANSI or DSPIN-ICRA for AIDED 1, AIDED\r\n    2, and AIDED 3.",
      "8. Use the arrow keys to select YES for AUTO SAVE AIDED CURVES. (Only\r\navailable with Q9K-LQ software version 4.71 and above.)",
      "9. Press [MENU] to close the SPL menu.",
      "10. Level the sound field speaker. See your Q9K-LQ operator's manual for\r\ninstructions.",
      "11. Use the up-down arrow keys to select CRV 1. Use the left-right arrow\r\nkeys to adjust the amplitude to the desired level.",
      "12. Press [START/STOP] to start the Digital Speech measurement. Press it\r\nagain when the measurement has stabilized.",
      "13. Look at the space next to the curve amplitude. If you are using the\r\nauto-save feature selectable in Step 8, there should be a \"*\" displayed.\r\n"
      "This indicates the curve has been saved as a reference curve. If you do not\r\nsee that symbol, press the [STORE] button to store the curve.",
      "14. Repeat steps 11-13 for CRV 2 and CRV 3.",
      "15. Use the \"Get\" button in the Orvalis screen to get the newly measured\r\nDigital Speech curves.",
      "16. Press [SWEEP] to return to the insertion gain screen. The Q9K-LQ has limited \r\ncomputer support in the Real-Ear SPL screen.",
  };
  // The text opens with an empty line, and a blank line follows each step.
  QString text = "\r\n";
  for (const char* step : steps) text += QString::fromLatin1(step) + "\r\n\r\n";
  return text;
}

measREQ9KFrm::measREQ9KFrm(QWidget* parent) : QDialog(parent) {
  setObjectName("measREQ9KFrm");
  setWindowTitle("Q9K Curves");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  // The size is given in twips and comes to 144 by 288 pixels. It has to be set before the
  // controls are placed, because their positions are computed from width() and height().
  setFixedSize(2160 / kTwipsPerPixel, 4320 / kTwipsPerPixel);
  auto* bar = new QMenuBar(this);
  QMenu* file = bar->addMenu("File");
  file->setObjectName("mnuFile");
  // Exit and the "<" button both call reject(), which leads to done, so the position is saved on
  // either way out.
  file->addAction("Exit", QKeySequence("Ctrl+E"), this, [this] { reject(); })->setObjectName("mnuExit");
  QMenu* tools = bar->addMenu("Tools");
  tools->setObjectName("mnuTools");
  tools->addAction("Get Curves", QKeySequence("Ctrl+G"), this, [this] { get(); })->setObjectName("mnuGet");
  bar->setGeometry(0, 0, width(), 22);

  auto* back = nameControl(new QPushButton("<", this), "SSCommand2");
  back->setToolTip("Go back to previous menu");
  back->setGeometry(width() - 34, 26, 28, 24);
  connect(back, &QPushButton::clicked, this, [this] { reject(); });
  auto* outer = nameControl(new QWidget(this), "SSPanel2");
  outer->setGeometry(4, 54, width() - 8, 216);
  auto* inner = nameControl(new QWidget(outer), "SSPanel1");
  inner->setGeometry(0, 0, outer->width(), 130);
  auto* title = nameControl(new QLabel("Get Q9K Curves", inner), "Label3");
  title->setStyleSheet("color: rgb(40, 84, 166); font-size: 10pt;");
  title->setGeometry(4, 0, 130, 20);
  for (int i = 0; i < 3; ++i) {
    boxes_[static_cast<std::size_t>(i)] = nameControl(new QCheckBox(QString("Curve %1").arg(i + 1), inner), "measCrv", i);
    boxes_[static_cast<std::size_t>(i)]->setGeometry(8, 22 + 22 * i, 100, 20);
  }
  auto* getButton = nameControl(new QPushButton("GET", inner), "SSCommand1");
  getButton->setGeometry(8, 94, 120, 26);
  connect(getButton, &QPushButton::clicked, this, [this] { get(); });
  auto* note = nameControl(new QLabel("Digital Speech meas. on the Q9K-LQ must be performed manually.", outer), "Label1");
  note->setWordWrap(true);
  note->setGeometry(4, 126, outer->width() - 8, 56);
  auto* more = nameControl(new QPushButton("more instructions...", outer), "Command1");
  more->setGeometry(4, 186, 130, 24);
  connect(more, &QPushButton::clicked, this, [this] {
    // The instructions run modally on the stack above this dialog. They are destroyed when exec
    // returns, before their parent can go.
    frmSDI instructions(this);
    instructions.exec();
  });
  auto* status = nameControl(new QStatusBar(this), "StatusBar1");
  status->setGeometry(0, height() - 20, width(), 20);
}

// The three boxes are copied on each call, unticked ones too, so a choice from an earlier transfer
// does not linger in measCrv. The fitting window is redrawn afterwards if it has set its hook.
void measREQ9KFrm::get() {
  for (std::size_t i = 0; i < 3; ++i) measure::measCrv()[i] = boxes_[i]->isChecked();
  measure::getQ9KCurves();
  if (auto& show = fittingWindowHooks().showModel) show();
}

void measREQ9KFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A position that is not a usable number keeps the window centred.
  const std::optional<int> top = storedEdge("Window Top");
  const std::optional<int> left = storedEdge("Window Left");
  // Both edges must be usable, or neither is applied: a stored top of 3000 with a left of 0 leaves
  // the window where Qt placed it. A minimized or maximized window is not moved.
  if (top && left && !isMinimized() && !isMaximized()) move(*left, *top);
}

// accept, reject and the title bar's close button all end here in Qt, so one override saves the
// position for each of them. It is read before the base class hides the dialog. x() and y()
// include the window frame, as move() does, so the window does not creep between openings.
void measREQ9KFrm::done(int result) {
  const std::string& file = shellState().settingsFilePath;
  WriteIniValue(file, kPositionSection, "Window Top", IniValue(numberText(static_cast<float>(y() * kTwipsPerPixel))));
  WriteIniValue(file, kPositionSection, "Window Left", IniValue(numberText(static_cast<float>(x() * kTwipsPerPixel))));
  QDialog::done(result);
}

// The instruction window is 6345 / 15 = 423 by 5445 / 15 = 363 pixels. Unlike its parent it does
// not store its position.
frmSDI::frmSDI(QWidget* parent) : QDialog(parent) {
  setObjectName("frmSDI");
  setWindowTitle("More Information on Q9K DS Meas.");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(6345 / kTwipsPerPixel, 5445 / kTwipsPerPixel);
  auto* title = nameControl(new QLabel("Q9K Instructions To Get RE DS Curves", this), "Label1", 0);
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet("color: rgb(40, 84, 166); font-family: Arial; font-size: 11pt;");
  title->setGeometry(8, 4, width() - 16, 22);
  auto* note = nameControl(new QLabel("NOTE: The Q9K-LQ lacks full RS232 capability for real-ear Digital Speech "
                                      "measurements. Use the following instructions to take real-ear measurements "
                                      "using digital speech and transfer them into Orvalis.",
                                      this),
                           "Label2");
  note->setWordWrap(true);
  note->setGeometry(8, 28, width() - 16, 48);
  auto* text = nameControl(new QPlainTextEdit(this), "txtNote");
  text->setReadOnly(true);
  text->setToolTip("Instructions");
  text->setPlainText(q9kInstructionText());
  // The text takes the height left after 80 pixels for the title and note above and 40 for the
  // exit button below.
  text->setGeometry(8, 80, width() - 16, height() - 120);
  auto* exitButton = nameControl(new QPushButton("<", this), "cmdexit2");
  exitButton->setToolTip("Go back to the previous screen");
  exitButton->setGeometry(width() - 40, height() - 34, 32, 26);
  connect(exitButton, &QPushButton::clicked, this, [this] { accept(); });
}

// exec blocks until the dialog is closed. If the fitting window is not found, the dialog has no
// parent and stands as a window of its own.
void showMeasREQ9KFrm() {
  measREQ9KFrm window(windows().find(ui::kFittingWindow));
  window.exec();
}

}  // namespace orvalis::ui
