/*
 * Builds the communication set-up dialog and keeps it in step with setup_, which holds the lists,
 * selections and panel state. A choice in a list or the search box is written to setup_ at once.
 * The buttons call setup_ and then showState, which redraws every control from it. During a check
 * a PortSearchFollower writes the port being tried into the device's status box. Closing hands
 * over to setup_.unload, so the ways out all go through closeEvent.
 */
#include "link/windows/ui/Ecomset.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/windows/ui/PortSearchFollower.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/Help.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {

// Several labels share one control name, and the index tells them apart: "Label1" is used with 0
// to 6 in this window.
QLabel* caption(const QString& text, const char* name, int index, QWidget* parent) {
  return nameControl(new QLabel(text, parent), name, index);
}

}  // namespace

Ecomset::Ecomset(QWidget* parent) : QDialog(parent) {
  setObjectName(kWindowName);
  setWindowTitle(" Yarvix Communication Setup");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

  auto* layout = new QVBoxLayout(this);
  auto* heading = nameControl(new QLabel("SET & CHECK Communication Ports", this), "Label7");
  layout->addWidget(heading);
  autoSearch_ = nameControl(new QCheckBox("Enable Auto COM Port and Baud Rate search", this), "autoBaudChkBox");
  autoSearch_->setToolTip("Find communications port and baudrate automatically");
  // clicked comes only from the operator, not from setChecked, so showState can set the box
  // without calling setAutoSearch.
  connect(autoSearch_, &QCheckBox::clicked, this, [this](bool on) { setup_.setAutoSearch(on); });
  layout->addWidget(autoSearch_);

  auto* grid = new QGridLayout();
  layout->addLayout(grid);
  const char* portCaptions[2] = {"Analyzer Port", "Audiometer Port"};
  const int baudCaptionIndex[2] = {2, 3};
  // Index 5 is left out because the "Defaults" caption further down carries it.
  const int statusCaptionIndex[2] = {4, 6};
  // The device number is also the index into the control arrays and gives the grid column: device
  // 0 stands in column 0, device 1 in column 2.
  for (int device : {kAnalyzerDevice, kAudiometerDevice}) {
    const int column = device * 2;
    grid->addWidget(caption(portCaptions[device], "Label1", device, this), 0, column);
    portCombos_[device] = nameControl(new QComboBox(this), "Combo1", device);
    grid->addWidget(portCombos_[device], 1, column);
    grid->addWidget(caption("Baud Rate", "Label1", baudCaptionIndex[device], this), 2, column);
    baudCombos_[device] = nameControl(new QComboBox(this), "Combo2", device);
    grid->addWidget(baudCombos_[device], 3, column);
    grid->addWidget(caption("Status", "Label1", statusCaptionIndex[device], this), 4, column);
    statusBoxes_[device] = nameControl(new QPlainTextEdit(this), "Instext", device);
    statusBoxes_[device]->setReadOnly(true);
    statusBoxes_[device]->setMaximumHeight(60);
    grid->addWidget(statusBoxes_[device], 5, column);
    // activated reports the operator's choices, not setCurrentIndex. The device is captured by
    // value, so each list keeps its own, and the lists are fetched from setup_ at the moment of
    // the choice.
    connect(portCombos_[device], qOverload<int>(&QComboBox::activated), this,
            [this, device](int index) { comboChosen(setup_.lists(device).ports, index); });
    connect(baudCombos_[device], qOverload<int>(&QComboBox::activated), this,
            [this, device](int index) { comboChosen(setup_.lists(device).bauds, index); });
  }
  auto* checkAnalyzer = nameControl(new QPushButton("Check", this), "SSCommand2");
  checkAnalyzer->setToolTip("Check the communication with the analyzer");
  connect(checkAnalyzer, &QPushButton::clicked, this, [this] {
    // The follower observes port searches only until this handler returns; its destructor then
    // gives the place back to the previous observer. It must be a named local declared before the
    // check, or nothing would follow the search.
    PortSearchFollower follower(showingTrying(kAnalyzerDevice));
    setup_.checkAnalyzerButton();
    // Replaces the last "trying" text in the status box with the result.
    showState();
  });
  grid->addWidget(checkAnalyzer, 6, 0);
  auto* checkAudiometer = nameControl(new QPushButton("Check", this), "SSCommand1");
  checkAudiometer->setToolTip("Check the communication with the audiometer");
  connect(checkAudiometer, &QPushButton::clicked, this, [this] {
    // Works as for the analyzer, but the ports tried are written into the audiometer's status box.
    PortSearchFollower follower(showingTrying(kAudiometerDevice));
    setup_.checkAudiometerButton();
    showState();
  });
  grid->addWidget(checkAudiometer, 6, 2);

  advancedButton_ = nameControl(new QPushButton("Advanced Settings", this), "cmdAdvancedSettings");
  advancedButton_->setProperty("tag", "open");
  connect(advancedButton_, &QPushButton::clicked, this, [this] {
    setup_.toggleAdvanced();
    showState();
  });
  layout->addWidget(advancedButton_);

  advancedFrame_ = nameControl(new QGroupBox(this), "advancedSettingsFrame");
  auto* advanced = new QGridLayout(advancedFrame_);
  advanced->addWidget(caption("Poll Delay", "Label2", 24, advancedFrame_), 0, 0);
  pollDelay_ = nameControl(new QComboBox(advancedFrame_), "pollDelayList");
  advanced->addWidget(pollDelay_, 0, 1);
  advanced->addWidget(nameControl(new QLabel("(ms)", advancedFrame_), "Label8"), 0, 2);
  advanced->addWidget(caption("Poll Holdoff", "Label2", 1, advancedFrame_), 1, 0);
  pollHoldoff_ = nameControl(new QComboBox(advancedFrame_), "PollHoldoffList");
  advanced->addWidget(pollHoldoff_, 1, 1);
  advanced->addWidget(nameControl(new QLabel("(ms)", advancedFrame_), "Label6"), 1, 2);
  // The poll lists only record the selection. Unlike the port and rate lists they do not go
  // through comboChosen, so listClicked is not called; the two buttons below act on the poll
  // settings.
  connect(pollDelay_, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { setup_.pollDelayList().selected = index; });
  connect(pollHoldoff_, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { setup_.pollHoldoffList().selected = index; });
  auto* setAnalyzer = nameControl(new QPushButton(advancedFrame_), "SSCommand7");
  // Square buttons with their captions beside them: the picture says what
  // each does on the button itself.
  giveButtonPicture(setAnalyzer, "send");
  setAnalyzer->setFixedSize(40, 30);
  connect(setAnalyzer, &QPushButton::clicked, this, [this] {
    setup_.setPollParameters();
    showState();
  });
  advanced->addWidget(setAnalyzer, 2, 0, Qt::AlignRight);
  advanced->addWidget(nameControl(new QLabel("Set Analyzer", advancedFrame_), "Label5"), 2, 1, 1, 2);
  auto* defaults = nameControl(new QPushButton(advancedFrame_), "SSCommand6");
  defaults->setToolTip("Restore factory default settings");
  giveButtonPicture(defaults, "defaults");
  defaults->setFixedSize(40, 30);
  connect(defaults, &QPushButton::clicked, this, [this] {
    setup_.setDefaultPollParameters();
    // Brings the lists back in line with the selections setup_ holds after the call.
    showState();
  });
  advanced->addWidget(defaults, 3, 0, Qt::AlignRight);
  advanced->addWidget(caption("Defaults", "Label1", 5, advancedFrame_), 3, 1, 1, 2);
  layout->addWidget(advancedFrame_);

  // Comes last because showState writes to every control, and the member pointers are null until
  // the controls above have been made.
  setup_.load();
  showState();
}

// The returned function keeps a pointer to this window and must not outlive it. The check handlers
// hold it only in a local follower, which ends with the click.
std::function<void(int)> Ecomset::showingTrying(int device) {
  return [this, device](int comNumber) {
    statusBoxes_[device]->setPlainText(QString::fromStdString(CommunicationSetup::tryingText(device, comNumber)));
  };
}

void Ecomset::fillCombo(QComboBox* combo, const ChoiceList& list) {
  combo->clear();
  for (const ChoiceEntry& entry : list.entries) combo->addItem(QString::fromStdString(entry.text), entry.itemData);
  // Adding the first item to an empty combo box makes it current by itself, so the selection is
  // set after the items. An index of -1 leaves the box with no choice shown.
  combo->setCurrentIndex(list.selected);
}

// index counts from 0 in the order of list.entries, because fillCombo adds the items in that
// order. The selection is stored before listClicked, so the logic works with the new choice.
void Ecomset::comboChosen(ChoiceList& list, int index) {
  // While showState refills the boxes, a change is the program's and not the operator's, and must
  // not be written back.
  if (showing_) return;
  list.selected = index;
  setup_.listClicked();
}

// Redraws everything from setup_ and reads nothing back from the controls. Call it after any
// change made to setup_ from outside the controls, since setup_ does not tell the window itself.
void Ecomset::showState() {
  showing_ = true;
  for (int device : {kAnalyzerDevice, kAudiometerDevice}) {
    fillCombo(portCombos_[device], setup_.lists(device).ports);
    fillCombo(baudCombos_[device], setup_.lists(device).bauds);
    statusBoxes_[device]->setPlainText(QString::fromStdString(setup_.statusText(device)));
  }
  fillCombo(pollDelay_, setup_.pollDelayList());
  fillCombo(pollHoldoff_, setup_.pollHoldoffList());
  autoSearch_->setChecked(setup_.autoSearch());
  const bool open = setup_.advancedOpen();
  // Tag and caption name what the next click does, not the present state: with the panel open they
  // read "close" and "Close Advanced Settings".
  advancedButton_->setProperty("tag", open ? "close" : "open");
  advancedButton_->setText(open ? "Close Advanced Settings" : "Advanced Settings");
  advancedFrame_->setVisible(open);
  showing_ = false;
}

void Ecomset::closeEvent(QCloseEvent* event) {
  // A window can be closed more than once in its life, but unload runs only the first time. The
  // flag is set before the call, so a close arriving during unload does not start it again.
  if (!unloaded_) {
    unloaded_ = true;
    setup_.unload();
  }
  QDialog::closeEvent(event);
}

void Ecomset::keyPressEvent(QKeyEvent* event) {
  // Only plain F1 opens the help; with Shift, Ctrl or Alt the key goes on to the dialog.
  if (event->key() == Qt::Key_F1 && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
    openWindowHelp(this);
    return;
  }
  // Escape would close the dialog without the save that unloading does.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

void Ecomset::keyReleaseEvent(QKeyEvent* event) {
  // Acts when B is released with Ctrl still held; letting go of Ctrl first does nothing.
  if (event->key() == Qt::Key_B && (event->modifiers() & Qt::ControlModifier)) {
    close();
    return;
  }
  QDialog::keyReleaseEvent(event);
}

// The static follower is made on the first call and stays for the rest of the run. A check
// button's follower takes its place for one check and then restores it.
void registerCommunicationSetupWindow() {
  windows().registerFactory(Ecomset::kWindowName, [] { return new Ecomset(); });
  // A port search from any window, not only this one's, can be ended with
  // Escape; this window also shows the port being tried.
  static PortSearchFollower everySearch;
}

}  // namespace orvalis::ui
