/*
 * Builds a modal dialog with two lists, curves and conversion rules, and commands that create a
 * target curve or send one ear's target to the analyzer. List items carry their numeric code under
 * Qt::UserRole, and that code, not the row or the text, is what goes to the audiometry functions.
 * The chosen rule is mirrored in shellTables(), outside the dialog, so a later load can select it
 * again. The audiogram window supplies the captions and the screen worked on, and as the parent it
 * outlives the dialog.
 */
#include "audiometry/ui/TargetForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "audiometry/AudiogramCommands.h"
#include "audiometry/AudiogramTransfer.h"
#include "audiometry/TargetRules.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "audiometry/StoreErrors.h"
#include "shell/MessageBox.h"
#include "shell/ShellTables.h"
#include "shell/helpers/NumberedError.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/MenuEntries.h"

namespace orvalis::ui {

TargetForm::TargetForm(FrmUjoAud* audiogramWindow) : QDialog(audiogramWindow), audiogramWindow_(audiogramWindow) {
  setObjectName("TargetForm");
  setWindowTitle("Orvalis - Convert To Target Curve");
  setModal(true);
  auto* layout = new QGridLayout(this);
  auto* bar = new QMenuBar(this);
  layout->setMenuBar(bar);
  QMenu* file = bar->addMenu("File");
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { close(); });
  QMenu* tools = bar->addMenu("Tools");
  addMenuCommand(tools, "Create Target Curve", "mnuTarget", "Ctrl+T", this, [this] { createTarget(); });
  addMenuCommand(tools, "Send Right Ear Target", "mnuSendRight", "Ctrl+R", this, [this] { sendTargets(0); });
  addMenuCommand(tools, "Send Left Ear Target", "mnuSendLeft", "Ctrl+L", this, [this] { sendTargets(1); });

  auto* title = nameControl(new QLabel("Convert  To Target Curve /Send Curve To The Analyzer", this), "Label7");
  layout->addWidget(title, 0, 0, 1, 3);
  auto* exit = nameControl(new QPushButton("Back", this), "cmdexit2");
  exit->setToolTip("Go back to previous menu");
  connect(exit, &QPushButton::clicked, this, [this] { close(); });
  layout->addWidget(exit, 0, 3);

  layout->addWidget(nameControl(new QLabel("List of Curves", this), "Label6"), 1, 0);
  curves_ = nameControl(new QListWidget(this), "List1");
  layout->addWidget(curves_, 2, 0, 3, 1);

  auto* create = nameControl(new QPushButton("Create", this), "SSCommand3");
  connect(create, &QPushButton::clicked, this, [this] { createTarget(); });
  layout->addWidget(create, 2, 1);
  layout->addWidget(nameControl(new QLabel("Create TARGET", this), "Label4"), 3, 1);
  rules_ = nameControl(new QListWidget(this), "List2");
  const char* names[] = {"NAL", "POGO", "BERGER", "ONETHIRD", "TWOTHIRD", "ONEHALF"};
  // Codes run one above the row, so "TWOTHIRD" in row 4 has code 5. loadLists() counts on this
  // when it selects row rule - 1.
  for (int code = 1; code <= 6; ++code) {
    auto* item = new QListWidgetItem(names[code - 1], rules_);
    item->setData(Qt::UserRole, code);
  }
  // Connected before loadLists() runs, so preselecting a rule there passes through here too and
  // writes the same code back. Row -1 means no selection and is stored as 0, which loadLists()
  // takes as no rule.
  connect(rules_, &QListWidget::currentRowChanged, this, [this](int row) {
    shellTables().targetConversionRule = row < 0 ? 0 : rules_->item(row)->data(Qt::UserRole).toInt();
  });
  layout->addWidget(rules_, 4, 1);
  layout->addWidget(nameControl(new QLabel("Select target conversion rule", this), "Label1"), 5, 1);

  // The send group: each caption right under its button, the two pairs
  // one above the other, however tall the lists beside them grow.
  auto* sendGroup = new QVBoxLayout();
  // The index names the control, picks the texts and goes to sendTargets(), so 0 must stay the
  // right ear and 1 the left, as in the Tools menu.
  for (int index = 0; index < 2; ++index) {
    auto* send = nameControl(new QPushButton("Send", this), "SSCommand1", index);
    send->setToolTip(index == 0 ? "Send right ear target curve" : "Send left ear target curve");
    connect(send, &QPushButton::clicked, this, [this, index] { sendTargets(index); });
    if (index == 1) sendGroup->addSpacing(send->sizeHint().height());
    sendGroup->addWidget(send);
    sendGroup->addWidget(nameControl(new QLabel(index == 0 ? "Send RIGHT target to analyzer" : "Send LEFT target to analyzer",
                                                this),
                                     "Label2", index));
  }
  // Takes up the spare height below, which keeps both pairs together at the top.
  sendGroup->addStretch();
  layout->addLayout(sendGroup, 2, 2, 4, 1);

  // Comes last because it fills curves_ and selects among the items of rules_; both lists must
  // exist by now.
  loadLists();
}

void TargetForm::loadLists() {
  try {
    // Only the curves are cleared, so a second load does not double them. The rules are filled
    // once, in the constructor.
    curves_->clear();
    // The entries read the captions of the audiogram window's air-conduction boxes.
    auto caption = [this](const char* box) {
      auto* check = findControl<QCheckBox>(audiogramWindow_, box);
      // A missing box becomes an exception for the trap below instead of a null access. If the
      // left ear's box is missing, the right ear's entry is already in the list, but no rule is
      // preselected.
      if (!check) throw NumberedError(91, std::string("Object variable or With block variable not set"));
      return check->text();
    };
    auto addCurve = [this](const QString& text, int index) {
      auto* item = new QListWidgetItem(text, curves_);
      item->setData(Qt::UserRole, index);
    };
    // The codes 0 and 8 are what createTarget() passes on as the curve; they are not the rows,
    // which are 0 and 1.
    addCurve("Right ear - " + caption("CrvLblR(0)"), 0);
    addCurve("Left Ear - " + caption("CrvLblL(0)"), 8);
    const int rule = shellTables().targetConversionRule;
    // A stored 0 or a code outside the list leaves the selection alone instead of asking for a row
    // that does not exist.
    if (rule >= 1 && rule <= rules_->count()) rules_->setCurrentRow(rule - 1);
  } catch (const std::exception& e) {
    // The window still shows what was filled so far.
    messageBox(audiometry::storeErrorText("TargetErr1: An error occured while loading 'Convert to Target' Form.", e),
               BoxIcon::Exclamation);
  }
}

void TargetForm::createTarget() {
  QListWidgetItem* curve = curves_->currentItem();
  // Without a selected curve nothing happens, not even a change of pointer.
  if (!curve) return;
  HourglassScope busy;
  QListWidgetItem* rule = rules_->currentItem();
  // With no rule selected, code 1 is used, the first entry, "NAL".
  audiometry::CreateTarget(audiogramWindow_->screen(), audiometry::audiometryState(),
                           curve->data(Qt::UserRole).toInt(), rule ? rule->data(Qt::UserRole).toInt() : 1);
  // Showing and redrawing come after CreateTarget, so that the window presents the state it leaves
  // behind.
  audiogramWindow_->showModel();
  audiogramWindow_->redrawBoth();
}

void TargetForm::sendTargets(int index) {
  const auto& state = audiometry::audiometryState();
  // The rule passed on is the one held for that ear in the audiometry state, not the current
  // selection in rules_. Selecting another rule in the list does not by itself change this value.
  const int rule = index == 0 ? state.targetConvRuleR : state.targetConvRuleL;
  // Cancel in a state command closes the window.
  if (audiometry::SendTargets(audiogramWindow_->screen(), index, rule) == audiometry::TargetSend::Cancelled) close();
}

}  // namespace orvalis::ui
