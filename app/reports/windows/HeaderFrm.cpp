/*
 * Shows the report header settings in three tabs and passes each change on to the plain functions
 * of HeaderSettings. The constructor builds the widgets, loads state_, fills the widgets from it
 * and connects the change handlers last. After a logo slot or a switch changes, showState redraws
 * from state_, which also undoes a refused tick. Typed header lines and logo paths have no
 * handlers of their own and are collected when needed, by save or, for the paths, by a slot click.
 */
#include "reports/windows/HeaderFrm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include "shell/ui/FilesByName.h"
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "print/NamedPicture.h"
#include "shell/ShellState.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/Help.h"
#include "shell/ui/TabPages.h"
#include "shell/ui/TypingLimit.h"

namespace orvalis::ui {
namespace {

// A picture box that asks for a picture when clicked.
class ClickablePicture : public QLabel {
 public:
  // The callable is invoked untested on a mouse press, so it must not be empty.
  explicit ClickablePicture(std::function<void()> clicked) : clicked_(std::move(clicked)) {}

 protected:
  void mousePressEvent(QMouseEvent*) override { clicked_(); }

 private:
  std::function<void()> clicked_;
};

// The position is the slot number used throughout; HeaderSettings relies on 2 being Long.
const char* const kSlotNames[] = {"Short", "Medium", "Long"};
// Picture boxes of 1000 x 700, 4095 x 705 and 6165 x 705 twips.
const QSize kPictureSizes[] = {{67, 47}, {273, 47}, {411, 47}};

}  // namespace

std::function<std::optional<std::string>(QWidget*)>& HeaderFrm::picturePicker() {
  // Until the program's own picture picker is built, the desktop's file dialog.
  static std::function<std::optional<std::string>(QWidget*)> picker = [](QWidget* parent) {
    const QString file = chooseFileToOpen(parent, "Logo picture", QString(), "Pictures (*.bmp *.gif *.jpg *.jpeg *.png)");
    // A cancelled dialog gives an empty name, which becomes an empty optional so that pickLogo can
    // leave the old path alone.
    return file.isEmpty() ? std::nullopt : std::optional<std::string>(file.toStdString());
  };
  // A reference to the one static picker, so assigning to it changes the picker for every header
  // window.
  return picker;
}

HeaderFrm::HeaderFrm(QWidget* parent) : QDialog(parent) {
  setObjectName("HeaderFrm");
  setWindowTitle("Set Printer Header");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(688, 407);  // 10320 by 6105 twips

  auto* layout = new QVBoxLayout(this);
  auto* menus = new QMenuBar(this);
  layout->setMenuBar(menus);
  QMenu* file = menus->addMenu("File");
  nameControl(file->addAction("Save", QKeySequence("Ctrl+S"), this, [this] { save(); }), "mnuSave");
  nameControl(file->addAction("Exit", QKeySequence("Ctrl+E"), this, [this] { close(); }), "mnuExit");
  QMenu* help = menus->addMenu("Help");
  nameControl(help->addAction("Help", QKeySequence("F1"), this,
                              [this] { openHelpGENERAL(this, shellState().helpFilePath, 100); }),
              "mnuHelp");

  auto* top = new QHBoxLayout;
  auto* heading = new QLabel("Set Report Header and Logo");
  heading->setFont(QFont("Arial", 14));
  top->addWidget(heading, 1);
  auto* saveButton = nameControl(new QPushButton("Save"), "SSCommand1");
  saveButton->setToolTip("Save settings");
  auto* exitButton = nameControl(new QPushButton("Exit"), "cmdexit2");
  exitButton->setToolTip("Go back to the previous screen");
  top->addWidget(saveButton);
  top->addWidget(exitButton);
  layout->addLayout(top);
  auto* strip = nameControl(new QFrame, "SSPanel1", 1);
  strip->setFrameShape(QFrame::HLine);
  layout->addWidget(strip);

  tabs_ = nameControl(new QTabWidget, "SSTab1");
  // Tab 0: logos.
  auto* logoPage = new QWidget;
  auto* logoLayout = new QVBoxLayout(logoPage);
  enableLogo_ = nameControl(new QCheckBox("Enable Logo"), "Check2");
  logoLayout->addWidget(enableLogo_);
  auto* logoFrame = new QGroupBox("Logo to appear on printed reports");
  auto* logoGrid = new QGridLayout(logoFrame);
  auto* slotGroup = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    slots_[i] = nameControl(new QRadioButton(kSlotNames[i]), "selPic", i);
    // The button id equals the slot number, and the group lets one slot be chosen at a time.
    slotGroup->addButton(slots_[i], i);
    paths_[i] = nameControl(new QLineEdit, "RepLogo", i);
    // Read apart from the option button of the same caption beside it.
    paths_[i]->setAccessibleName(QString("%1 logo").arg(kSlotNames[i]));
    auto* pick = nameControl(new QPushButton("..."), "SSCommand3", i);
    pick->setToolTip(QString("%1 logo file").arg(kSlotNames[i]));
    // The slot number is captured by value, as the loop variable is gone by the time of a click.
    pictures_[i] = nameControl(new ClickablePicture([this, i] { pickLogo(i); }), "Pic1", i);
    pictures_[i]->setFixedSize(kPictureSizes[i]);
    pictures_[i]->setScaledContents(true);
    pictures_[i]->setFrameShape(QFrame::Box);
    pictures_[i]->setToolTip("Click Here to load a picture");
    paths_[i]->setMinimumWidth(420);
    // Each slot takes two grid rows: slot 2 has its option, path and button in row 4 and its
    // picture in row 5, across the last two columns.
    logoGrid->addWidget(slots_[i], 2 * i, 0);
    logoGrid->addWidget(paths_[i], 2 * i, 1);
    logoGrid->addWidget(pick, 2 * i, 2);
    logoGrid->addWidget(pictures_[i], 2 * i + 1, 1, 1, 2);
    connect(pick, &QPushButton::clicked, this, [this, i] { pickLogo(i); });
    // Connected to clicked, not toggled, because setChecked does not emit clicked; showState can
    // therefore set the options without coming back here.
    connect(slots_[i], &QRadioButton::clicked, this, [this, i] {
      // Typed paths are collected first, since logoSlotClicked publishes all three to the globals.
      for (int k = 0; k < 3; ++k) state_.logoPaths[k] = paths_[k]->text().toStdString();
      reports::logoSlotClicked(state_, i);
      // Choosing Long may have switched the header off, so the check box and tab captions are
      // redrawn too.
      showState();
    });
  }
  logoLayout->addWidget(logoFrame);
  // The title is left empty because showState sets it from the state's caption.
  tabs_->addTab(logoPage, QString());
  // Tab 1: header lines.
  auto* headerPage = new QWidget;
  auto* headerLayout = new QVBoxLayout(headerPage);
  enableHeader_ = nameControl(new QCheckBox("Enable Header"), "Check1");
  headerLayout->addWidget(enableHeader_);
  auto* headerFrame = new QGroupBox("Report Header");
  auto* headerForm = new QFormLayout(headerFrame);
  for (int i = 0; i < 3; ++i) {
    lines_[i] = nameControl(new QLineEdit, "RepLine", i);
    // QLineEdit's own maximum length would cut a longer stored line when it is set below, and Save
    // would then write the shortened text.
    ui::limitTyping(lines_[i], static_cast<int>(reports::kHeaderLineLength));
    headerForm->addRow(QString("Line %1").arg(i + 1), lines_[i]);
  }
  headerLayout->addWidget(headerFrame);
  tabs_->addTab(headerPage, QString());
  // Tab 2: paper and symbols.
  auto* generalPage = new QWidget;
  auto* generalLayout = new QVBoxLayout(generalPage);
  auto* paperFrame = new QGroupBox("Printer Paper Size");
  auto* paperLayout = new QVBoxLayout(paperFrame);
  // The paper and symbol buttons sit in separate group boxes, so choosing in one pair leaves the
  // other alone.
  paper_[0] = nameControl(new QRadioButton("USA  (8.5 X 11)"), "SSOption1", 0);
  paper_[1] = nameControl(new QRadioButton("European (A4)"), "SSOption1", 1);
  paperLayout->addWidget(paper_[0]);
  paperLayout->addWidget(paper_[1]);
  auto* symbolFrame = new QGroupBox("Audiometric Symbols");
  auto* symbolLayout = new QVBoxLayout(symbolFrame);
  symbols_[0] = nameControl(new QRadioButton("USA"), "SSOption2", 0);
  symbols_[1] = nameControl(new QRadioButton("UK"), "SSOption2", 1);
  symbolLayout->addWidget(symbols_[0]);
  symbolLayout->addWidget(symbols_[1]);
  // The symbol buttons are hidden but still follow state_, and their handlers are connected like
  // the rest.
  symbolFrame->setVisible(false);
  generalLayout->addWidget(paperFrame);
  generalLayout->addWidget(symbolFrame);
  generalLayout->addStretch();
  tabs_->addTab(generalPage, "     General      ");
  layout->addWidget(tabs_);

  // Loaded after the widgets exist, because the lines that follow write straight into them.
  state_ = reports::loadHeaderForm();
  for (int i = 0; i < 3; ++i) {
    lines_[i]->setText(QString::fromStdString(state_.lines[i]));
    paths_[i]->setText(QString::fromStdString(state_.logoPaths[i]));
    showPicture(i);
  }
  showState();
  tabs_->setCurrentIndex(0);
  enableTabControls(tabs_);
  // Cleared before the handlers are connected: symbolsChosen ignores calls while it is true.
  // Filling the widgets above could not reach the switch, paper or symbol handlers either, as none
  // was connected.
  loading_ = false;

  connect(enableLogo_, &QCheckBox::toggled, this, [this](bool on) {
    reports::enableLogoChanged(state_, on);
    showState();
  });
  connect(enableHeader_, &QCheckBox::toggled, this, [this](bool on) {
    // The result is not needed: after a refusal state_ still says off, and showState takes the
    // tick away again.
    reports::enableHeaderChanged(state_, on);
    showState();
  });
  for (int i = 0; i < 2; ++i) {
    connect(paper_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      // Changing the paper toggles both buttons, one off and one on; the test lets just the newly
      // chosen one report. Button 0 stands for code 1 and button 1 for code 9.
      if (on) reports::paperChosen(state_, i == 0 ? 1 : 9);
    });
    connect(symbols_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) reports::symbolsChosen(state_, i + 1, loading_);
    });
  }
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { enableTabControls(tabs_); });
  connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { close(); });
  if (parent) move(parent->geometry().center() - rect().center());
}

void HeaderFrm::showState() {
  // Without the blockers setChecked would emit toggled and run the change handlers again from
  // inside a redraw. The path and line fields are not touched here, so typed text survives.
  const QSignalBlocker b1(enableHeader_), b2(enableLogo_);
  enableHeader_->setChecked(state_.enableHeader);
  enableLogo_->setChecked(state_.enableLogo);
  tabs_->setTabText(0, QString::fromStdString(state_.tab0Caption));
  tabs_->setTabText(1, QString::fromStdString(state_.tab1Caption));
  for (int i = 0; i < 3; ++i) {
    const QSignalBlocker b(slots_[i]);
    slots_[i]->setChecked(state_.slotChosen[i]);
  }
  for (int i = 0; i < 2; ++i) {
    // Checking one button unchecks its partner, which may not be blocked in that pass; its toggled
    // signal carries false and the handlers ignore it.
    const QSignalBlocker bp(paper_[i]), bs(symbols_[i]);
    paper_[i]->setChecked((i == 0 ? 1 : 9) == state_.paperCode);
    symbols_[i]->setChecked(i + 1 == state_.symbolStandard);
  }
}

// Reads the path from state_, not from the edit field, so the state must be updated first.
void HeaderFrm::showPicture(int slot) {
  // A missing or unreadable picture leaves the box empty.
  pictures_[slot]->setPixmap(QPixmap::fromImage(print::readNamedPicture(QString::fromStdString(state_.logoPaths[slot]))));
}

void HeaderFrm::pickLogo(int slot) {
  // click() runs the slot's clicked handler, so the choice and any message about Long come before
  // the picker opens. If the picker is cancelled, the slot stays chosen with its old path.
  slots_[slot]->click();
  const std::optional<std::string> file = picturePicker()(this);
  if (!file) return;
  reports::logoPicked(state_, slot, *file);
  paths_[slot]->setText(QString::fromStdString(*file));
  showPicture(slot);
}

// Copies the fields into state_ first, since typing alone does not update it. The window stays
// open whatever the result.
bool HeaderFrm::save() {
  for (int i = 0; i < 3; ++i) {
    state_.lines[i] = lines_[i]->text().toStdString();
    state_.logoPaths[i] = paths_[i]->text().toStdString();
  }
  return reports::saveReportHeaderSettings(state_);
}

}  // namespace orvalis::ui
