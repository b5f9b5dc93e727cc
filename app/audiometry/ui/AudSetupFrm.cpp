/*
 * Builds the audiometer settings window and moves values between its controls and the stored panel
 * settings. The constructor lays out one tab per ear and three ON/OFF pairs, has the stored
 * settings read, and then copies them into the controls. Nothing changed in a control reaches the
 * audiometer settings until the button under "Back" is pressed, which gathers all controls into
 * one new settings value and passes it on. Controls are reached by name and index rather than
 * through members, so the names given in the constructor and those looked up later must stay
 * equal.
 */
#include "audiometry/ui/AudSetupFrm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "audiometry/AudiometerControl.h"
#include "audiometry/AudiometryState.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "link/AnalyzerStateProtocol.h"
#include "shell/ShellState.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/Help.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/TabPages.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {
namespace {

// The position in this list is the value kept in the settings, so "Bone" is 2. Reordering or
// inserting entries would change the meaning of settings already stored. The last entry names the
// opposite ear.
QStringList outputs(bool left) {
  return {"None", "Phone", "Bone", "Speaker", left ? "Right External" : "Left External"};
}
// Positions are stored here too: "Stenger" is 4 for both ears, and only entry 3 differs, naming
// the other ear's external input.
QStringList inputs(bool left) {
  return {"Tone",    "Mic",         "External",     left ? "Right External" : "Left External",
          "Stenger", "White Noise", "Speech Noise", "NarrowBand Noise"};
}
// Entry 7 is "5A" on the left and "Option A" on the right, so the same stored number means a
// different simulator on each ear.
QStringList simulators(bool left) {
  return {"OFF", "6 dB", "12 dB", "18 dB", "HFE", "Option C", "Option B", left ? "5A" : "Option A"};
}

}  // namespace

AudSetupFrm::AudSetupFrm() {
  setObjectName("audSetupFrm");
  setWindowTitle("Audiometer Settings");
  // A dialog: Escape closes it as its close box does.
  treatAsDialog(this);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  layout->setMenuBar(bar);
  QMenu* file = bar->addMenu("File");
  // Exit leaves the window as its Back button does: a menu entry named Exit
  // that leaves the window open reads as a fault to the operator.
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { close(); });
  QMenu* tools = bar->addMenu("Tools");
  addMenuCommand(tools, "Check Audiometer Connection", "mnuCheck", "Ctrl+M", this, [] { AudComCont1(); });
  addMenuEntry(tools, "Set Audiometer", "mnuSet", QKeySequence("Ctrl+S"));
  QMenu* help = bar->addMenu("Help");
  addMenuCommand(help, "Help", "mnuHelp", "F1", this,
                 [this] { openHelpGENERAL(this, shellState().helpFilePath, 109); });

  auto* middle = new QHBoxLayout();
  auto* tabs = nameControl(new QTabWidget(this), "SSTab1");
  // The left ear comes first and is therefore tab 0. The suffix keeps the two pages' controls
  // apart: "OutputList" becomes "OutputListL" here and "OutputListR" on the second pass.
  for (bool left : {true, false}) {
    auto* page = new QWidget();
    auto* grid = new QGridLayout(page);
    const char* suffix = left ? "L" : "R";
    auto add = [&](int row, const char* title, const char* name, const QStringList& items) {
      grid->addWidget(new QLabel(title, page), row, 0);
      auto* combo = nameControl(new QComboBox(page), QString(name) + suffix);
      combo->addItems(items);
      grid->addWidget(combo, row, 1);
    };
    add(0, "Output", "OutputList", outputs(left));
    add(1, "Input", "InputList", inputs(left));
    add(2, "Aid Simulator", "SimulatorList", simulators(left));
    tabs->addTab(page, left ? "LEFT EAR" : "RIGHT EAR");
  }
  // Connected after both pages are in, so adding them does not trigger it; the constructor makes
  // the first call itself at its end.
  connect(tabs, &QTabWidget::currentChanged, this, [tabs] { enableTabControls(tabs); });
  middle->addWidget(tabs, 1);
  auto* buttons = new QVBoxLayout();
  auto* back = nameControl(new QPushButton("Back", this), "SSCommand8");
  back->setToolTip("Go back to previous menu");
  connect(back, &QPushButton::clicked, this, [this] { close(); });
  // A picture button, "Set Audiometer" its caption under it.
  auto* set = nameControl(new QPushButton(this), "SSCommand4");
  giveButtonPicture(set, "set");
  set->setIconSize(QSize(24, 24));
  set->setFixedSize(46, 36);
  set->setToolTip("Apply settings to the audiometer");
  connect(set, &QPushButton::clicked, this, [this] { setAUDControlPanelRegisters(); });
  buttons->addWidget(back);
  buttons->addWidget(set, 0, Qt::AlignHCenter);
  auto* setCaption = new QLabel("Set Audiometer", this);
  setCaption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  buttons->addWidget(setCaption);
  buttons->addStretch();
  middle->addLayout(buttons);
  layout->addLayout(middle);

  auto* flags = new QHBoxLayout();
  const char* frames[] = {"Pulsed", "Warble", "Output Reverse"};
  // Pair f has ON at index 2f and OFF at 2f + 1, so Warble (f = 1) uses 2 and 3. Each pair has its
  // own group box as parent, which makes Qt treat it as a separate exclusive group; under one
  // parent only one of the six could be on.
  for (int f = 0; f < 3; ++f) {
    auto* frame = new QGroupBox(frames[f], this);
    auto* inner = new QHBoxLayout(frame);
    inner->addWidget(nameControl(new QRadioButton("ON", frame), "SSOption1", 2 * f));
    inner->addWidget(nameControl(new QRadioButton("OFF", frame), "SSOption1", 2 * f + 1));
    flags->addWidget(frame);
  }
  layout->addLayout(flags);
  layout->addWidget(
      new QLabel("Note: These settings will be effective while presenting audio signal by right clicking on graph.", this));
  auto* status = new QStatusBar(this);
  status->showMessage("Audiometer Connection:");
  layout->addWidget(status);

  // The order matters: the stored settings are read first, then shown. Both must follow the
  // building of the controls, which are looked up by name.
  audiometry::getAUDControlPanelFromRegistery();
  getAUDControlPanelRegisters();
  enableTabControls(tabs);
}

// The callers use the result at once without testing it, so the name must be one the constructor
// gave.
QComboBox* AudSetupFrm::list(const char* name) const { return findControl<QComboBox>(this, name); }
QRadioButton* AudSetupFrm::option(int index) const { return findControl<QRadioButton>(this, "SSOption1", index); }

void AudSetupFrm::getAUDControlPanelRegisters() {
  const audiometry::AudiometerPanelSettings& s = audiometry::audiometerPanelSettings();
  list("InputListL")->setCurrentIndex(s.leftInputSource);
  list("OutputListL")->setCurrentIndex(s.leftOutputDestination);
  list("SimulatorListL")->setCurrentIndex(s.leftSimulatorSelection);
  list("InputListR")->setCurrentIndex(s.rightInputSource);
  list("OutputListR")->setCurrentIndex(s.rightOutputDestination);
  list("SimulatorListR")->setCurrentIndex(s.rightSimulatorSelection);
  // The order of the flags matches the frames built in the constructor. Both buttons of a pair are
  // set because unchecking the checked button of an exclusive group has no effect in Qt; checking
  // its partner is what clears it.
  const bool flags[] = {s.pulsed, s.warble, s.outputReverse};
  for (int f = 0; f < 3; ++f) {
    option(2 * f)->setChecked(flags[f]);
    option(2 * f + 1)->setChecked(!flags[f]);
  }
}

void AudSetupFrm::setAUDControlPanelRegisters() {
  audiometry::AudiometerPanelSettings s;
  s.leftInputSource = list("InputListL")->currentIndex();
  s.leftOutputDestination = list("OutputListL")->currentIndex();
  s.leftSimulatorSelection = list("SimulatorListL")->currentIndex();
  s.rightInputSource = list("InputListR")->currentIndex();
  s.rightOutputDestination = list("OutputListR")->currentIndex();
  s.rightSimulatorSelection = list("SimulatorListR")->currentIndex();
  // Only the ON buttons are read, at the even indices 0, 2 and 4; a pair with neither button
  // checked counts as off.
  s.pulsed = option(0)->isChecked();
  s.warble = option(2)->isChecked();
  s.outputReverse = option(4)->isChecked();
  audiometry::setAudiometerPanel(s, audiometry::audiometryState());
  // The audiogram is refreshed only where the lookup yields a window of that type; otherwise the
  // cast gives null and the settings are still applied.
  if (auto* audiogram = dynamic_cast<FrmUjoAud*>(windows().find(kAudiogramWindow))) audiogram->showCurveMarkers();
}

}  // namespace orvalis::ui
