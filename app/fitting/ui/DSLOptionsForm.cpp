/*
 * Edits the DSL and NAL settings held in dslOptionsModel() through three tabs and a strip of
 * controls below them. While the controls are built, code that copies their state from the model
 * is collected in refreshers_, and showModel runs that list. A user's choice goes through
 * userAction, which changes the model, lets the option code react and then redraws, so a choice
 * that alters other settings shows at once. The showing_ flag keeps a redraw from being taken for
 * input. Closing and help reach the window through global hooks that exist as long as the form
 * does.
 */
#include "DSLOptionsForm.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "fitting/ClientDefaults.h"
#include "fitting/DslOptions.h"
#include "shell/ShellState.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/Help.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/TypedNumberBox.h"

namespace orvalis::ui {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w = 160) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 20);
  return l;
}

QGroupBox* frame(QWidget* parent, const QString& caption, int x, int y, int w, int h) {
  auto* f = new QGroupBox(caption, parent);
  f->setGeometry(x, y, w, h);
  return f;
}

// The combo box shows the list's items (image lists indented by level).
void showCombo(QComboBox* box, const ListControl& list, const std::vector<int>* indentation) {
  box->clear();
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const int level = indentation && i < indentation->size() ? (*indentation)[i] : 0;
    box->addItem(QString(level > 1 ? 4 * (level - 1) : 0, ' ') + q(list.items[i]));
  }
  box->setCurrentIndex(list.ListIndex);
  box->setEnabled(list.Enabled);
}

}  // namespace

// Builds the controls first, since that fills refreshers_, then sets the hooks, loads the model
// and draws it. Captions that the builders take from the model are read before DSLOptionsForm_Load
// runs and are not refreshed later, so they must already be in the model by then.
DSLOptionsForm::DSLOptionsForm(QWidget* parent) : QDialog(parent) {
  setObjectName("DSLOptionsForm");
  setWindowTitle("DSL/NAL Settings");
  resize(840, 560);
  auto* bar = new QMenuBar(this);
  QMenu* file = bar->addMenu("File");
  file->setObjectName("mnuFile");
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { userAction([] { closeDSLOptions(); }); });
  QMenu* tools = bar->addMenu("Tools");
  tools->setObjectName("mnuTools");
  addMenuCommand(tools, "Save as client's custom settings", "mnuSave", "", this,
                 [this] { userAction([] { DSLOptions_SaveAsDefault(); }); });
  // Ctrl+S belongs to the default settings entry. The picture button in buildOutside calls
  // DSLOptions_SaveAsDefault, the same function as the menu entry above.
  addMenuCommand(tools, "Save as default settings.", "mnuSaveDefault", "Ctrl+S", this,
                 [this] { userAction([] { DSLOptions_SaveAllClientsDefault(); }); });
  QMenu* help = bar->addMenu("Help");
  help->setObjectName("mnuHelpMenu");
  // Help changes no setting, so it does not go through userAction and causes no redraw.
  addMenuCommand(help, "Help", "mnuHelp", "F1", this, [] { showDSLOptionsHelp(); });
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(bar);
  auto* body = new QWidget(this);
  layout->addWidget(body, 1);

  tabs_ = nameControl(new QTabWidget(body), "optionsTab");
  // Wide enough for the general page's five option groups a row, each with
  // its caption and both choices whole.
  tabs_->setGeometry(4, 4, 824, 380);
  tabs_->addTab(buildDslTab(), "DSL Settings");
  tabs_->addTab(buildNalTab(), " NAL-NL1 Settings");
  tabs_->addTab(buildGeneralTab(), "GENERAL");
  // Connected after the pages are added, because adding the first page already makes it current
  // and sends currentChanged, which would overwrite the tab stored in the model. For the same
  // reason a change made by showModel is ignored.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (!showing_) dslOptionsModel().optionsTab = index;
  });
  // The strip starts at 390, just below the tabs, which end at 384.
  buildOutside(body, 390);

  DSLOptionsHooks& hooks = dslOptionsHooks();
  // Hiding first lets userAction see, when closeDSLOptions returns, that the window has gone, and
  // skip the redraw. done then sets the result that exec returns.
  hooks.closeWindow = [this] {
    hide();
    done(QDialog::Accepted);
  };
  hooks.openHelp = [this](int context) { openHelpGENERAL(this, shellState().helpFilePath, context); };

  DSLOptionsForm_Load();
  showModel();
}

// The hooks are global and capture this form, so they must not outlive it. It also means one form
// at a time: a second would take over the hooks, and whichever ended first would clear them for
// both.
DSLOptionsForm::~DSLOptionsForm() {
  DSLOptionsHooks& hooks = dslOptionsHooks();
  hooks.closeWindow = nullptr;
  hooks.openHelp = nullptr;
}

// Input that arrives during a redraw is dropped. The action may close the dialog; the window is
// then hidden and the redraw is skipped, otherwise showModel shows whatever the action changed.
void DSLOptionsForm::userAction(const std::function<void()>& action) {
  if (showing_) return;
  action();
  if (isVisible() || !testAttribute(Qt::WA_WState_Hidden)) showModel();
}

QWidget* DSLOptionsForm::buildDslTab() {
  auto* page = new QWidget;
  page->setObjectName("optionsTabPage0");
  // lists and captions are matched by position, so a change of order in one needs the same change
  // in the other. The loop below relies on eight entries in both.
  const OptionList lists[] = {OptionList::HLToSpl, OptionList::LoudnessFn, OptionList::SigFilter, OptionList::RETo2cc,
                              OptionList::Max,     OptionList::Circuit,    OptionList::MLInput1,  OptionList::Spectrum};
  const char* captions[] = {"HL To SPL Transform", "Loudness Function", "Signal Filter", "RE To 2cc Transform",
                            "Maximum Output",      "Circuit Type",      "Input Type",    "Speech Spectrum"};
  // Ear 1 is right and ear 2 is left throughout this form. The model's per-ear arrays are indexed
  // with these numbers directly, so they start in use at 1, not 0.
  for (int ear : {1, 2}) {
    QGroupBox* f = frame(page, ear == 1 ? "RIGHT" : "LEFT", ear == 1 ? 4 : 370, 4, 360, 340);
    for (int i = 0; i < 8; ++i) {
      label(f, captions[i], 8, 24 + 38 * i);
      addOptionList(f, ear, lists[i], 170, 22 + 38 * i, 180);
    }
  }
  return page;
}

void DSLOptionsForm::addOptionList(QWidget* parent, int ear, OptionList which, int x, int y, int width) {
  auto* box = nameControl(new QComboBox(parent), q(optionListName(which, ear)));
  box->setGeometry(x, y, width, 24);
  connect(box, qOverload<int>(&QComboBox::activated), this, [this, ear, which](int index) {
    userAction([&] {
      // The combo box counts from 0 and choosePosition from 1, so the first item is passed as 1.
      // The model has to hold the new choice before optionListPicked reacts to it.
      dslOptionsModel().list(ear, which).choosePosition(index + 1);
      optionListPicked(ear, which);
    });
  });
  // The list is looked up in the model again at each refresh and no copy is kept, so items,
  // indentation and enabled state can change between redraws.
  refreshers_.push_back([box, ear, which] {
    const ImageComboControl& list = dslOptionsModel().list(ear, which);
    showCombo(box, list, &list.Indentation);
  });
}

QWidget* DSLOptionsForm::buildNalTab() {
  auto* page = new QWidget;
  page->setObjectName("optionsTabPage1");
  // Creates one radio button and both its directions: a click reports group name and index to
  // optionButtonClicked, and a refresher checks it from the model. clicked is used because Qt does
  // not send it for setChecked, so a redraw does not call the handler.
  auto option = [this](QWidget* parent, const char* group, int index, const QString& caption, int x, int y,
                       std::function<OptionControl&()> control) {
    auto* button = nameControl(new QRadioButton(caption, parent), group, index);
    // As wide as its caption: a wider button would widen its group past the
    // next one on the row.
    button->setGeometry(x, y, button->sizeHint().width(), 20);
    const std::string name = group;
    connect(button, &QRadioButton::clicked, this, [this, name, index](bool on) {
      if (on) userAction([&] { optionButtonClicked(name, index); });
    });
    // Qt does not let the checked button of an exclusive group be unchecked directly; it gives way
    // when a sibling is checked. Moving the mark therefore depends on the model having one option
    // of the group set to true.
    refreshers_.push_back([button, control] { button->setChecked(control().Value); });
  };
  // The index is both the position in the model's NALOption array and the control's index, so the
  // buttons on this page can be spread over several frames without a table of their own. Indexes 2
  // and 3 stand on the general page.
  auto nalOption = [&](QWidget* parent, int index, int x, int y) {
    option(parent, "NALOption", index, q(dslOptionsModel().NALOption[static_cast<std::size_t>(index)].Caption), x, y,
           [index]() -> OptionControl& { return dslOptionsModel().NALOption[static_cast<std::size_t>(index)]; });
  };
  QGroupBox* ct = frame(page, "CTWB", 4, 4, 120, 50);
  ctBox_ = nameControl(new QLineEdit(ct), "NALoptionCT");
  // Up to three digits, through the one reader of typed numbers; the box is
  // read as it is left (eventFilter) and as the window closes.
  takeTypedNumbers(ctBox_, &wideBandThresholdField);
  ctBox_->setGeometry(8, 20, 100, 22);
  ctBox_->installEventFilter(this);
  // textEdited is sent for the user's edits and not for setText, so a redraw does not set Typed.
  // The handler does not redraw either, which would rewrite the box while the user is still
  // typing.
  connect(ctBox_, &QLineEdit::textEdited, this, [](const QString& text) {
    TextControl& box = dslOptionsModel().NALoptionCT;
    box.Text = text.toStdString();
    box.Typed = true;
  });
  refreshers_.push_back([this] { ctBox_->setText(q(dslOptionsModel().NALoptionCT.Text)); });
  QGroupBox* limiting = frame(page, "Limiting", 130, 4, 140, 90);
  // The index less the first of its group gives the row: 6, 7 and 8 stand at y 20, 42 and 64.
  for (int i = 6; i <= 8; ++i) nalOption(limiting, i, 8, 20 + 22 * (i - 6));
  QGroupBox* target = frame(page, "Target Type", 276, 4, 300, 70);
  for (int i = 4; i <= 5; ++i) nalOption(target, i, 8, 20 + 22 * (i - 4));
  QGroupBox* position = frame(page, "Reference Position", 582, 4, 150, 70);
  for (int i = 0; i <= 1; ++i) nalOption(position, i, 8, 20 + 22 * i);
  QGroupBox* fitting = frame(page, "Fitting Type", 4, 96, 160, 50);
  auto* aids = nameControl(new QComboBox(fitting), "aidNumComboR");
  aids->setGeometry(8, 20, 140, 22);
  // This box sets ListIndex alone, unlike the boxes wired by pick below, which also copy the
  // item's text.
  connect(aids, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    userAction([&] {
      dslOptionsModel().aidNumComboR.ListIndex = index;
      aidNumComboR_Click();
    });
  });
  refreshers_.push_back([aids] { showCombo(aids, dslOptionsModel().aidNumComboR, nullptr); });
  QGroupBox* hl = frame(page, "Apply HL Corrections", 170, 96, 160, 50);
  // Two options side by side: index 9 at x 8 and index 10 at x 78.
  for (int i = 9; i <= 10; ++i) nalOption(hl, i, 8 + 70 * (i - 9), 20);
  for (int ear : {1, 2}) {
    const auto e = static_cast<std::size_t>(ear);
    const QString side = ear == 1 ? "R" : "L";
    QGroupBox* f = frame(page, ear == 1 ? "RIGHT" : "LEFT", ear == 1 ? 4 : 370, 150, 360, 200);
    QGroupBox* tubingFrame = frame(f, "Tubing Suggestion", 8, 18, 340, 40);
    auto* tubingText = nameControl(new QLabel(tubingFrame), "TubingSuggest" + side);
    tubingText->setGeometry(6, 16, 330, 20);
    tubingText->setWordWrap(true);
    QGroupBox* acoustics = frame(f, "Acoustics", 8, 60, 200, 80);
    label(acoustics, "Tubing", 6, 20, 60);
    auto* tubing = nameControl(new QComboBox(acoustics), "tubingCombo" + side);
    tubing->setGeometry(70, 18, 120, 22);
    label(acoustics, "Venting", 6, 48, 60);
    auto* vent = nameControl(new QComboBox(acoustics), "VentCombo" + side);
    vent->setGeometry(70, 46, 120, 22);
    QGroupBox* ventFrame = frame(f, "Venting Suggestion", 8, 142, 340, 40);
    auto* ventText = nameControl(new QLabel(ventFrame), "VentingSuggest" + side);
    ventText->setGeometry(6, 14, 330, 24);
    ventText->setWordWrap(true);
    label(f, "Channels", 214, 66, 60);
    auto* channels = nameControl(new QComboBox(f), "CompChCombo" + side);
    channels->setGeometry(214, 86, 130, 22);
    QGroupBox* recd = frame(f, "Measured RECD", 210, 110, 150, 32);
    for (int i = 0; i < 2; ++i) {
      auto* button = nameControl(new QRadioButton(i == 0 ? "HA1" : "HA2/own mold", recd), "measRECDOpt" + side, i);
      button->setGeometry(2 + 48 * i, 12, button->sizeHint().width(), 18);
      // The group name carries the ear, as in measRECDOptR, and that is how optionButtonClicked is
      // told which side was changed.
      const std::string group = ("measRECDOpt" + side).toStdString();
      connect(button, &QRadioButton::clicked, this, [this, group, i](bool on) {
        if (on) userAction([&] { optionButtonClicked(group, i); });
      });
      refreshers_.push_back([button, e, i] { button->setChecked(dslOptionsModel().measRECDOpt[e][static_cast<std::size_t>(i)].Value); });
    }
    // Wires a plain combo box to its model list. The index and text are both stored before the
    // handler runs, so the handler finds the new choice in the model. The index fits items because
    // showCombo filled the box from that same list.
    auto pick = [this](QComboBox* box, std::function<ListControl&()> list, std::function<void()> handler) {
      connect(box, qOverload<int>(&QComboBox::activated), this, [this, list, handler](int index) {
        userAction([&] {
          ListControl& l = list();
          l.ListIndex = index;
          l.Text = l.items[static_cast<std::size_t>(index)];
          handler();
        });
      });
      refreshers_.push_back([box, list] { showCombo(box, list(), nullptr); });
    };
    pick(tubing, [e]() -> ListControl& { return dslOptionsModel().tubingCombo[e]; }, [ear] { tubingCombo_Click(ear); });
    pick(vent, [e]() -> ListControl& { return dslOptionsModel().VentCombo[e]; }, [ear] { VentCombo_Click(ear); });
    pick(channels, [e]() -> ListControl& { return dslOptionsModel().CompChCombo[e]; },
         [ear] { CompChCombo_Click(ear); });
    // The suggestion labels take no input. They are refreshed with the rest, so a new suggestion
    // appears right after the choice that led to it.
    refreshers_.push_back([tubingText, ventText, e] {
      tubingText->setText(q(dslOptionsModel().TubingSuggest[e].Caption));
      ventText->setText(q(dslOptionsModel().VentingSuggest[e].Caption));
    });
  }
  return page;
}

QWidget* DSLOptionsForm::buildGeneralTab() {
  auto* page = new QWidget;
  page->setObjectName("optionsTabPage2");
  // Works like the helper in buildNalTab but with a fixed width of 70. The pair in a frame stands
  // at x 6 and 76 and so ends at 146, inside the frame's width of 158.
  auto option = [this](QWidget* parent, const char* group, int index, const QString& caption, int x, int y,
                       std::function<OptionControl&()> control) {
    auto* button = nameControl(new QRadioButton(caption, parent), group, index);
    button->setGeometry(x, y, 70, 20);
    const std::string name = group;
    connect(button, &QRadioButton::clicked, this, [this, name, index](bool on) {
      if (on) userAction([&] { optionButtonClicked(name, index); });
    });
    refreshers_.push_back([button, control] { button->setChecked(control().Value); });
  };
  // One row of the table describes a pair of buttons: the frame's caption, the control array and
  // the index of the first button. A first of 8 gives the buttons 8 and 9.
  struct Group {
    const char* caption;
    const char* name;
    int first;
  };
  // SSOption1 serves several unrelated pairs, so its index ranges must not overlap. The pair 0 and
  // 1 is used by buildOutside.
  const Group groups[] = {{"Show Curve Symbols", "SSOption1", 2}, {"Show Graph Lines", "SSOption1", 4},
                          {"Reference Microphone", "SSOption1", 8}, {"R-L settings the same", "SSOption1", 10},
                          {"Share DSL w/ NAL Meas", "SSOption1", 12}, {"Share NAL w/ DSL Meas", "SSOption1", 14},
                          {"Show Aud. Predicted In", "ShowPredIn", 0}, {"Apply Corrections", "NALOption", 2},
                          {"PT Signal Mode", "PTMode", 0},           {"Audiometric Symbols", "SSOption2", 0}};
  int slot = 0;
  for (const Group& g : groups) {
    // Five frames to a row: slot 6 falls in column 1 of row 1, at x 166 and y 56. The second row
    // ends at 104, above the ear frames that start at 112.
    QGroupBox* f = frame(page, g.caption, 4 + 162 * (slot % 5), 4 + 52 * (slot / 5), 158, 48);
    ++slot;
    const std::string name = g.name;
    for (int i = 0; i < 2; ++i) {
      const int index = g.first + i;
      // Finds the option in the model by array name at each call. A name that matches none of the
      // tests falls through to SSOption2, so a new array in the table needs a branch of its own
      // here.
      std::function<OptionControl&()> control = [name, index]() -> OptionControl& {
        DSLOptionsModel& m = dslOptionsModel();
        const auto k = static_cast<std::size_t>(index);
        if (name == "SSOption1") return m.SSOption1[k];
        if (name == "ShowPredIn") return m.ShowPredIn[k];
        if (name == "NALOption") return m.NALOption[k];
        if (name == "PTMode") return m.PTMode[k];
        return m.SSOption2[k];
      };
      option(f, g.name, index, q(control().Caption), 6 + 70 * i, 20, control);
    }
  }
  // Matched with captions by position, as on the DSL page, here with six entries.
  const OptionList lists[] = {OptionList::Transducer, OptionList::ThType,   OptionList::ShowHLToSpl,
                              OptionList::LLInput,    OptionList::AidStyle, OptionList::CompTh};
  const char* captions[] = {"Transducer",   "Threshold Type",    "Show HL To SPL Transform In",
                            "Loud Speaker Orientation", "Hearing Aid Style", "Compression Threshold"};
  for (int ear : {1, 2}) {
    QGroupBox* f = frame(page, ear == 1 ? "RIGHT" : "LEFT", ear == 1 ? 4 : 370, 112, 360, 236);
    for (int i = 0; i < 6; ++i) {
      label(f, captions[i], 8, 24 + 36 * i, 170);
      addOptionList(f, ear, lists[i], 180, 22 + 36 * i, 170);
    }
  }
  return page;
}

// These controls stand outside the tabs and stay visible whichever page is open. Their refreshers
// join the same list, so they are redrawn together with the pages.
void DSLOptionsForm::buildOutside(QWidget* parent, int top) {
  // One frame for each ear, the right first as on every page above them,
  // each captioned with its ear: the choice moves the ear's NAL targets, and
  // "No" given to the other ear would be a wrong fitting.
  for (int ear : {1, 2}) {
    const QString side = ear == 1 ? "R" : "L";
    const char* caption = ear == 1 ? "Use BC Data for NAL (Right)" : "Use BC Data for NAL (Left)";
    QGroupBox* f = frame(parent, caption, ear == 1 ? 4 : 170, top, 160, 50);
    f->setAccessibleName(caption);
    for (int i = 0; i < 2; ++i) {
      auto* button = nameControl(new QRadioButton(i == 0 ? "Yes" : "No", f), "NALBCOption" + side, i);
      button->setGeometry(8 + 70 * i, 20, 60, 20);
      const std::string group = ("NALBCOption" + side).toStdString();
      connect(button, &QRadioButton::clicked, this, [this, group, i](bool on) {
        if (on) userAction([&] { optionButtonClicked(group, i); });
      });
      const auto e = static_cast<std::size_t>(ear);
      refreshers_.push_back(
          [button, e, i] { button->setChecked(dslOptionsModel().NALBCOption[e][static_cast<std::size_t>(i)].Value); });
    }
  }
  // The captions come from the model once, while the window is built; later redraws update just
  // which of the two is checked.
  QGroupBox* refresh = frame(parent, "", 336, top, 230, 62);
  for (int i = 0; i < 2; ++i) {
    auto* button = nameControl(new QRadioButton(q(dslOptionsModel().SSOption1[static_cast<std::size_t>(i)].Caption), refresh),
                               "SSOption1", i);
    button->setGeometry(8, 8 + 24 * i, 220, 20);
    connect(button, &QRadioButton::clicked, this, [this, i](bool on) {
      if (on) userAction([&] { optionButtonClicked("SSOption1", i); });
    });
    refreshers_.push_back([button, i] { button->setChecked(dslOptionsModel().SSOption1[static_cast<std::size_t>(i)].Value); });
  }
  // Save is a picture with its caption under it, as in the colour windows:
  // a face saying "Save" over "Save Settings" would say it twice.
  auto* save = nameControl(new QPushButton(parent), "SSCommand3");
  giveButtonPicture(save, "save");
  save->setIconSize(QSize(24, 24));
  save->setToolTip("Save DSL Test Options as client's default.");
  save->setGeometry(580, top + 4, 60, 40);
  connect(save, &QPushButton::clicked, this, [this] { userAction([] { DSLOptions_SaveAsDefault(); }); });
  label(parent, "Save Settings", 580, top + 46, 90);
  auto* exit = nameControl(new QPushButton("Exit", parent), "cmdexit2");
  exit->setToolTip("Go back to previous menu");
  exit->setGeometry(660, top + 4, 60, 40);
  // Exit goes through closeDSLOptions and does not close the dialog itself, so the options code
  // decides about closing and calls back through the closeWindow hook.
  connect(exit, &QPushButton::clicked, this, [this] { userAction([] { closeDSLOptions(); }); });
  panel_ = nameControl(new QLabel(parent), "SSPanel1", 1);
  panel_->setGeometry(0, top + 70, width(), 20);
}

// Redraws everything from the model. Setting the tab and the controls can send signals and move
// the focus, and showing_ keeps the tab handler, userAction and the focus filter from acting on
// them.
void DSLOptionsForm::showModel() {
  showing_ = true;
  tabs_->setCurrentIndex(dslOptionsModel().optionsTab);
  for (const auto& refresh : refreshers_) refresh();
  showing_ = false;
}

// Leaving the box is what validates it: NALoptionCT_Validate works on the text that textEdited
// stored, and the box then shows what the model holds afterwards. The event is still passed on, so
// the box handles its loss of focus as usual.
bool DSLOptionsForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ctBox_ && event->type() == QEvent::FocusOut && !showing_) {
    NALoptionCT_Validate();
    ctBox_->setText(q(dslOptionsModel().NALoptionCT.Text));
  }
  return QDialog::eventFilter(watched, event);
}

// The controls are placed by hand and do not follow the window's size. Here the panel alone gets
// the new width and keeps its place and height.
void DSLOptionsForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The panel spans the window; a failure to lay it out is of no account.
  if (panel_) panel_->setGeometry(0, panel_->y(), width(), panel_->height());
}

// The form lives on the stack for the length of exec, so its destructor clears the hooks before
// this function returns.
void openDSLOptionsForm(QWidget* parent) {
  DSLOptionsForm form(parent);
  form.exec();
}

}  // namespace orvalis::ui
