/*
 * Builds the two-page "ANSI Settings" dialog and carries values both ways between its widgets and
 * an `AnsiSettingsModel`. Opening the window attaches a form that has no model yet: the model is
 * created, loaded and then shown. Commands that act on the model first copy the widgets into it,
 * then run, then refill the widgets, so typing survives the refill. Some controls also notify the
 * model as soon as they change, and `filling_` mutes those notices while the form writes to its
 * own widgets. Closing reads the widgets one last time and hands them to the model, unless the
 * form was told to close as already applied or its session window is gone.
 */
#include "ansisession/windows/AnsiSettingsForm.h"
#include "shell/graph/QtGraphColour.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

// Stores each entry's code as the item's user data beside its text. Refilling moves the combo
// box's current index (adding the first item to an empty box selects it), so a caller sets the
// wanted index afterwards and holds `filling_` if the box has a change handler.
void fill(QComboBox* box, const ansi::ListEntries& entries) {
  box->clear();
  for (const auto& [text, code] : entries) box->addItem(q(text), code);
}

QLineEdit* edit(const char* name) { return nameControl(new QLineEdit, name); }

}  // namespace

// Creates the widgets with no model behind them; the values arrive with `attach`. Save and Restore
// go through `command`, which does nothing until then.
AnsiSettingsForm::AnsiSettingsForm(QWidget* parent) : QDialog(parent) {
  setObjectName(kWindowName);
  setWindowTitle("ANSI Settings");
  setModal(false);
  tabs_ = nameControl(new QTabWidget, "SSTab1");
  tabs_->addTab(buildSessionPage(), "Current Session");
  tabs_->addTab(buildAnsiPage(), "ANSI");
  auto* save = nameControl(new QPushButton("Save Settings"), "SSCommand3");
  save->setToolTip("Save settings as default");
  auto* restore = nameControl(new QPushButton("Restore Defaults"), "SSCommand4");
  restore->setToolTip("Restore factory default settings");
  connect(save, &QPushButton::clicked, this, [this] { command(&ansi::AnsiSettingsModel::SaveAsDefault); });
  connect(restore, &QPushButton::clicked, this, [this] { command(&ansi::AnsiSettingsModel::restoreDefaults); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(restore);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
  resize(560, 520);
}

AnsiSettingsForm::~AnsiSettingsForm() = default;

// `row` runs down the page's grid and is shared with the `labelled` helper, so the order of the
// statements is the order on screen. Only the aid type and noise lists report a change at once;
// the other fields wait for `readControls`.
QWidget* AnsiSettingsForm::buildSessionPage() {
  auto* page = nameControl(new QWidget, "TabFrame", 0);
  auto* grid = new QGridLayout(page);
  int row = 0;
  const auto labelled = [&](const char* caption, QWidget* w) {
    grid->addWidget(new QLabel(caption), row, 0);
    grid->addWidget(w, row++, 1);
  };
  generalTestName_ = edit("generalTestName");
  labelled("Test Label", generalTestName_);
  operator_ = nameControl(new QComboBox, "HOpr");
  operator_->setEditable(true);
  labelled("Operator", operator_);
  auto* ear = new QGroupBox("Selected Ear");
  auto* earLayout = new QHBoxLayout(ear);
  // The control index is 1 for Right and 0 for Left, although Right stands first. Sharing one
  // group box makes the two exclusive, which is why `readControls` needs to look at `right_`
  // alone.
  right_ = nameControl(new QRadioButton("Right"), "DefEar", 1);
  left_ = nameControl(new QRadioButton("Left"), "DefEar", 0);
  earLayout->addWidget(right_);
  earLayout->addWidget(left_);
  grid->addWidget(ear, row++, 0, 1, 2);
  aidType_ = nameControl(new QComboBox, "DefYarvixAidType");
  labelled("Aid Type (Yarvix)", aidType_);
  noise_ = nameControl(new QComboBox, "defNoiseReduction");
  labelled("Noise Reduction", noise_);
  // `currentIndexChanged` also fires when code refills or selects in the list, so these handlers
  // depend on the `filling_` check in `changed`.
  for (QComboBox* box : {aidType_, noise_})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { changed(); });
  symbols_ = nameControl(new QCheckBox(" Show Curve Symbols"), "defShowSymbols");
  lines_ = nameControl(new QCheckBox(" Show Graph Lines"), "defShowLines");
  grid->addWidget(symbols_, row, 0);
  grid->addWidget(lines_, row++, 1);
  auto* notesFrame = new QGroupBox("Notes");
  auto* notesLayout = new QVBoxLayout(notesFrame);
  notes_ = nameControl(new QPlainTextEdit, "testNotes");
  notesLayout->addWidget(notes_);
  grid->addWidget(notesFrame, row++, 0, 1, 2);

  auto* aid = new QGroupBox("Hearing Aid");
  auto* al = new QGridLayout(aid);
  aidManufacturer_ = edit("aidManufacturer");
  aidModel_ = edit("aidModel");
  aidSerial_ = edit("aidSerialNo");
  style_ = nameControl(new QComboBox, "AidStyle");
  style_->setEditable(true);
  styleBox_ = edit("aidStyleTextBox");
  styleBox_->setToolTip("Hearing aid style");
  styleBox_->setAccessibleName("Hearing aid style");
  battery_ = nameControl(new QComboBox, "AnsiBattType");
  battery_->setEditable(true);
  batteryBox_ = edit("aidBattTypeTextBox");
  batteryBox_->setToolTip("Hearing aid battery");
  batteryBox_->setAccessibleName("Hearing aid battery");
  // The boxes under the style and battery lists show the text each list
  // holds, the one the session takes: typed into, they showed a text that
  // went nowhere.
  for (auto [list, box] : {std::pair{style_, styleBox_}, std::pair{battery_, batteryBox_}}) {
    box->setReadOnly(true);
    // `editTextChanged` fires for typing, for a choice from the list and for text set by code, so
    // the box follows the list in all three cases.
    connect(list, &QComboBox::editTextChanged, box, &QLineEdit::setText);
  }
  makeAid_ = nameControl(new QCheckBox("Save as default"), "makeAidDEF");
  int r = 0;
  // The two mirror boxes get an empty caption because each belongs to the list above it. The seven
  // pairs take rows 0 to 6, which leaves `r` at 7 for the check box that follows.
  for (auto [caption, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
           {"Manufacturer", aidManufacturer_}, {"Model", aidModel_}, {"Serial No", aidSerial_}, {"Style", style_},
           {"", styleBox_}, {"Battery", battery_}, {"", batteryBox_}}) {
    al->addWidget(new QLabel(caption), r, 0);
    al->addWidget(w, r++, 1);
  }
  al->addWidget(makeAid_, r, 1);
  // `row` is not advanced here: the analyzer group goes into column 1 of the same row, and
  // advances it then.
  grid->addWidget(aid, row, 0);

  auto* analyzer = new QGroupBox("Analyzer");
  auto* nl = new QGridLayout(analyzer);
  analyzerManufacturer_ = edit("analyzerManufacturer");
  analyzerModel_ = edit("analyzerModel");
  analyzerSerial_ = edit("analyzerSerialNo");
  r = 0;
  for (auto [caption, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
           {"Manufacturer", analyzerManufacturer_}, {"Model", analyzerModel_}, {"Serial No", analyzerSerial_}}) {
    nl->addWidget(new QLabel(caption), r, 0);
    nl->addWidget(w, r++, 1);
  }
  makeAnalyzer_ = nameControl(new QCheckBox("Save as default"), "makeAnalyzerDEF");
  onConnection_ = nameControl(new QCheckBox("&Get analyzer information on connection"), "getAnalyzerInfoOnConnection");
  auto* getInfo = nameControl(new QPushButton("Get Info"), "cmdGetAnalyzerInfo");
  connect(getInfo, &QPushButton::clicked, this, [this] { command(&ansi::AnsiSettingsModel::getAnalyzerInfo); });
  nl->addWidget(makeAnalyzer_, r++, 1);
  nl->addWidget(onConnection_, r++, 0, 1, 2);
  nl->addWidget(getInfo, r++, 1);
  grid->addWidget(analyzer, row++, 1);
  return page;
}

// The loop indexes used here are the positions in the model's arrays and options: edition 0 is
// '87, curve 0 is "Curve -1- Label", and attack/release 0 is 250 Hz. Reordering a caption list
// would change what a stored index means.
QWidget* AnsiSettingsForm::buildAnsiPage() {
  auto* page = nameControl(new QWidget, "TabFrame", 1);
  auto* grid = new QGridLayout(page);
  auto* type = new QGroupBox("Default ANSI Test");
  auto* tl = new QHBoxLayout(type);
  const char* editions[] = {"'87", "'96", "'03"};
  for (int i = 0; i < 3; ++i) {
    ansiType_[static_cast<std::size_t>(i)] = nameControl(new QRadioButton(editions[i]), "ANSITypeOpt", i);
    tl->addWidget(ansiType_[static_cast<std::size_t>(i)]);
    // `clicked` comes from the user and not from `setChecked`, so `showModel` can set these
    // buttons without reporting a change.
    connect(ansiType_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this] { changed(); });
  }
  grid->addWidget(type, 0, 0, 1, 2);
  grid->addWidget(new QLabel("Test Label"), 1, 0);
  ansiTestName_ = edit("AnsiTestName");
  grid->addWidget(ansiTestName_, 1, 1);
  auto* curves = new QVBoxLayout;
  for (int i = 0; i < 3; ++i) {
    auto* frame = nameControl(new QWidget, "CurveFrame", i);
    auto* fl = new QHBoxLayout(frame);
    fl->setContentsMargins(0, 0, 0, 0);
    auto* label = nameControl(new QLabel(QString("Curve -%1- Label").arg(i + 1)), "AnsiCrvLabel", i);
    // A `QLabel` has no click signal, so presses on the curve labels are caught in `eventFilter`.
    label->installEventFilter(this);
    auto* colour = nameControl(new QPushButton("Color"), "cmdANSIColor", i);
    colour->setAccessibleName(QString("Curve %1 Color").arg(i + 1));
    connect(colour, &QPushButton::clicked, this, [this, i] {
      readControls();
      model_->cmdANSIColorClick(i);
      showModel();
    });
    fl->addWidget(label, 1);
    fl->addWidget(colour);
    curveLabels_[static_cast<std::size_t>(i)] = label;
    curveFrames_[static_cast<std::size_t>(i)] = frame;
    curves->addWidget(frame);
  }
  grid->addLayout(curves, 2, 0, 1, 2);
  hfaLabel_ = nameControl(new QLabel, "ansiHFASelectionLabel");
  hfa_ = nameControl(new QComboBox, "ANSIHFASelection");
  hfa_->setToolTip("HFA Selection");
  // Filled once, before its handler is connected; `showModel` later only selects an index in it,
  // while it refills the other lists.
  fill(hfa_, ansi::hfaSelectionEntries());
  // `activated` reports a choice by the user, not an index set by code. Only the caption beside
  // the list is refreshed, so the other widgets keep what was typed.
  connect(hfa_, &QComboBox::activated, this, [this] {
    if (filling_ || !model_) return;
    model_->hfaSelectionClicked();
    hfaLabel_->setText(q(model_->controls.hfaLabelCaption));
  });
  grid->addWidget(hfaLabel_, 3, 0);
  grid->addWidget(hfa_, 3, 1);
  telecoil_ = nameControl(new QCheckBox("Telecoil"), "ANSITelecoilOpt");
  batteryOpt_ = nameControl(new QCheckBox("Battery"), "ANSIBatteryOpt");
  grid->addWidget(telecoil_, 4, 0);
  grid->addWidget(batteryOpt_, 4, 1);
  attackReleaseFrame_ = nameControl(new QGroupBox("Attack/Release and I/O Measurements"), "AGCFrame");
  auto* al = new QHBoxLayout(attackReleaseFrame_);
  const char* frequencies[] = {"250 Hz", "500 Hz", "1 KHz", "2 KHz", "4 KHz"};
  for (int i = 0; i < 5; ++i) {
    attackRelease_[static_cast<std::size_t>(i)] = nameControl(new QCheckBox(frequencies[i]), "AGCselection", i);
    al->addWidget(attackRelease_[static_cast<std::size_t>(i)]);
  }
  grid->addWidget(attackReleaseFrame_, 5, 0, 1, 2);
  check12dB_ = nameControl(new QCheckBox("12 dB Harm Dist Rule"), "ansiCheck12dB");
  grid->addWidget(check12dB_, 6, 0);
  // The check box sits in a frame of its own so that `showModel` can hide it through the frame.
  agcSwitchFrame_ = nameControl(new QWidget, "AGCSwitchFrame");
  auto* sl = new QHBoxLayout(agcSwitchFrame_);
  sl->setContentsMargins(0, 0, 0, 0);
  agcSwitch_ = nameControl(new QCheckBox("AGC Switching"), "ansiAGCSwitch");
  sl->addWidget(agcSwitch_);
  grid->addWidget(agcSwitchFrame_, 6, 1);
  std::vector<QCheckBox*> shaping{telecoil_, batteryOpt_, check12dB_, agcSwitch_};
  shaping.insert(shaping.end(), attackRelease_.begin(), attackRelease_.end());
  for (QCheckBox* box : shaping) connect(box, &QCheckBox::clicked, this, [this] { changed(); });
  // Rows 0 to 6 hold the controls; the empty row 7 takes the spare height so that they stay
  // together at the top.
  grid->setRowStretch(7, 1);
  return page;
}

// A null `sessionWindow` means the form is not tied to a window, and closing then applies without
// checking for one. `load` has to come before `showModel`, which copies whatever the model's
// controls hold.
void AnsiSettingsForm::attach(ansi::AnsiSessionScreen& session, QWidget* sessionWindow) {
  sessionWindow_ = sessionWindow;
  // `sessionWindow_` turns null by itself when the window is destroyed. This flag keeps "the
  // window is gone" apart from "no window was given".
  boundToWindow_ = sessionWindow != nullptr;
  model_ = std::make_unique<ansi::AnsiSettingsModel>(session);
  model_->load();
  tabs_->setCurrentIndex(0);
  showModel();
}

// Notifies the model without passing values; those reach it at the next `readControls`. Changes
// the form makes while refilling itself are ignored.
void AnsiSettingsForm::changed() {
  if (filling_ || !model_) return;
  model_->settingChanged();
}

// Runs one model method between a read and a refill. Without the read, the method would work on
// old values and `showModel` would then overwrite what the user had typed.
void AnsiSettingsForm::command(void (ansi::AnsiSettingsModel::*action)()) {
  if (!model_) return;
  readControls();
  ((*model_).*action)();
  showModel();
}

// Copies the widgets into the model's `controls` and nothing more; what becomes of the values is
// up to the model method called next. A field that `showModel` writes but this method omits would
// lose the user's edit at the next refill.
void AnsiSettingsForm::readControls() {
  if (!model_) return;
  ansi::AnsiSettingsControls& c = model_->controls;
  c.generalTestName = s(generalTestName_->text());
  c.operatorText = s(operator_->currentText());
  c.earRight = right_->isChecked();
  c.aidTypeIndex = aidType_->currentIndex();
  c.noiseReductionIndex = noise_->currentIndex();
  c.showSymbols = symbols_->isChecked();
  c.showLines = lines_->isChecked();
  c.notes = s(notes_->toPlainText());
  c.aidManufacturer = s(aidManufacturer_->text());
  c.aidModel = s(aidModel_->text());
  c.aidSerialNo = s(aidSerial_->text());
  c.aidStyleText = s(style_->currentText());
  c.aidStyleBox = s(styleBox_->text());
  c.batteryIndex = battery_->currentIndex();
  c.batteryText = s(battery_->currentText());
  c.batteryBox = s(batteryBox_->text());
  c.makeAidDefault = makeAid_->isChecked();
  c.analyzerManufacturer = s(analyzerManufacturer_->text());
  c.analyzerModel = s(analyzerModel_->text());
  c.analyzerSerialNo = s(analyzerSerial_->text());
  c.makeAnalyzerDefault = makeAnalyzer_->isChecked();
  c.analyzerInfoOnConnection = onConnection_->isChecked();
  // Stays -1 when no edition is checked; with '96 checked the loop leaves 1.
  c.ansiTypeOption = -1;
  for (int i = 0; i < 3; ++i)
    if (ansiType_[static_cast<std::size_t>(i)]->isChecked()) c.ansiTypeOption = i;
  c.ansiTestName = s(ansiTestName_->text());
  c.hfaIndex = hfa_->currentIndex();
  c.telecoil = telecoil_->isChecked();
  c.battery = batteryOpt_->isChecked();
  for (std::size_t i = 0; i < 5; ++i) c.attackRelease[i] = attackRelease_[i]->isChecked();
  c.check12dB = check12dB_->isChecked();
  c.agcSwitching = agcSwitch_->isChecked();
}

// Writes the model's `controls` into the widgets. `filling_` must cover the whole refill, because
// clearing and filling the aid type and noise lists fires their change handlers, which would
// otherwise report edits nobody made.
void AnsiSettingsForm::showModel() {
  if (!model_) return;
  filling_ = true;
  const ansi::AnsiSettingsControls& c = model_->controls;
  generalTestName_->setText(q(c.generalTestName));
  operator_->clear();
  for (const std::string& name : c.operators) operator_->addItem(q(name));
  // Adding the first name selected it. Dropping the selection lets the edit text stand alone, so
  // an operator who is not in the list is shown as well.
  operator_->setCurrentIndex(-1);
  operator_->setEditText(q(c.operatorText));
  right_->setChecked(c.earRight);
  left_->setChecked(!c.earRight);
  fill(aidType_, c.aidTypes);
  aidType_->setCurrentIndex(c.aidTypeIndex);
  fill(noise_, ansi::noiseReductionEntries());
  noise_->setCurrentIndex(c.noiseReductionIndex);
  symbols_->setChecked(c.showSymbols);
  lines_->setChecked(c.showLines);
  // Setting the text resets the cursor and the undo history, so notes that already match are left
  // alone.
  if (s(notes_->toPlainText()) != c.notes) notes_->setPlainText(q(c.notes));
  aidManufacturer_->setText(q(c.aidManufacturer));
  aidModel_->setText(q(c.aidModel));
  aidSerial_->setText(q(c.aidSerialNo));
  fill(style_, ansi::aidStyleEntries());
  style_->setCurrentIndex(-1);
  style_->setEditText(q(c.aidStyleText));
  // Must follow the list above: setting that list's text has just copied it into this box through
  // `editTextChanged`, and the model's own box text is meant to win.
  styleBox_->setText(q(c.aidStyleBox));
  fill(battery_, ansi::batteryTypeEntries());
  battery_->setCurrentIndex(c.batteryIndex);
  // With an index of 1 or more the list shows that entry's own text. At 0 or -1 the model's free
  // text is put in its place.
  if (c.batteryIndex <= 0) battery_->setEditText(q(c.batteryText));
  batteryBox_->setText(q(c.batteryBox));
  makeAid_->setChecked(c.makeAidDefault);
  analyzerManufacturer_->setText(q(c.analyzerManufacturer));
  analyzerModel_->setText(q(c.analyzerModel));
  analyzerSerial_->setText(q(c.analyzerSerialNo));
  makeAnalyzer_->setChecked(c.makeAnalyzerDefault);
  onConnection_->setChecked(c.analyzerInfoOnConnection);
  // A checked button in an exclusive set ignores `setChecked(false)` and goes off when another is
  // checked. Going from option 0 to 2, button 0 stays on until the loop reaches 2.
  for (int i = 0; i < 3; ++i) ansiType_[static_cast<std::size_t>(i)]->setChecked(c.ansiTypeOption == i);
  ansiTestName_->setText(q(c.ansiTestName));
  for (std::size_t i = 0; i < 3; ++i) {
    curveLabels_[i]->setText(q(c.curveLabels[i]));
    QPalette p = curveLabels_[i]->palette();
    p.setColor(QPalette::WindowText, qColour(c.curveColours[i]));
    curveLabels_[i]->setPalette(p);
  }
  // Only the third curve's row can be hidden here; the rows of the first two are left as they are.
  curveFrames_[2]->setVisible(c.thirdCurveVisible);
  attackReleaseFrame_->setVisible(c.attackReleaseFrameVisible);
  agcSwitchFrame_->setVisible(c.agcSwitchingFrameVisible);
  hfa_->setCurrentIndex(c.hfaIndex);
  hfaLabel_->setText(q(c.hfaLabelCaption));
  telecoil_->setChecked(c.telecoil);
  batteryOpt_->setChecked(c.battery);
  for (std::size_t i = 0; i < 5; ++i) attackRelease_[i]->setChecked(c.attackRelease[i]);
  check12dB_->setChecked(c.check12dB);
  agcSwitch_->setChecked(c.agcSwitching);
  filling_ = false;
}

// Turns a press of any mouse button on a curve label into the model's label click, with the same
// read, act and show order as `command`. The press is consumed by returning true; other events,
// and presses before a model is attached, go on to `QDialog`.
bool AnsiSettingsForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && model_) {
    for (int i = 0; i < 3; ++i) {
      if (watched != curveLabels_[static_cast<std::size_t>(i)]) continue;
      readControls();
      model_->curveLabelClick(i);
      showModel();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Returns true when there is no model or the bound session window is gone: with nothing to apply,
// the caller may carry on. Otherwise the answer is the model's, and the session window's
// `settleSettings` passes it on.
bool AnsiSettingsForm::applyToSession() {
  if (!model_ || (boundToWindow_ && !sessionWindow_)) return true;
  readControls();
  return model_->applyToSession();
}

// Runs after the session window's redraws. The controls are read first so that the model has the
// current typing before it decides which values to replace; the refill would otherwise wipe it.
void AnsiSettingsForm::showSessionAgain() {
  if (!model_ || (boundToWindow_ && !sessionWindow_)) return;
  readControls();
  model_->showSessionAgain();
  showModel();
}

// The flag has to be set before `close`, since `closeEvent` tests it to skip the final read and
// unload.
void AnsiSettingsForm::closeApplied() {
  applied_ = true;
  close();
}

void AnsiSettingsForm::closeEvent(QCloseEvent* event) {
  // A session window that is gone has nothing left to apply to.
  if (model_ && !applied_ && (!boundToWindow_ || sessionWindow_)) {
    readControls();
    model_->unload();
  }
  // Cleared after each close, so a form that is shown again applies its values at its next
  // ordinary close.
  applied_ = false;
  event->accept();
}

// `QDialog::reject` would hide the window without a close event, and the edits would not be
// applied. `closeEvent` does not call the `QDialog` version, which itself calls `reject`, so the
// two do not loop.
void AnsiSettingsForm::reject() { close(); }

// A form that already has a model is not attached again: it keeps its typing and is only moved,
// shown and raised. Attaching comes before `show`, so the window first appears with its values
// filled in.
void openAnsiSettingsWindow(ansi::AnsiSessionScreen& session, QWidget* over) {
  auto* form = windows().load<AnsiSettingsForm>(AnsiSettingsForm::kWindowName);
  if (!form) return;
  if (!form->model()) {
    // Closing every window leaves it to the session window, whose close
    // settles it.
    if (over) windows().setOwner(form, over);
    form->attach(session, over);
  }
  // Centres the form across `over` and sets it 40 pixels below its top. With `over` at x 100 and
  // 1100 wide, a form 560 wide goes to 100 + 270 = 370.
  if (over) form->move(over->x() + (over->width() - form->width()) / 2, over->y() + 40);
  form->show();
  form->raise();
}

}  // namespace orvalis::ui
