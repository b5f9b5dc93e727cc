// The response-curve names window.
#include "shell/colourwindows/ResponseCrvNamesWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/colourwindows/DialogParts.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/TypingLimit.h"

namespace orvalis::ui {

namespace {

// Sets an option button even to "off", which an exclusive group of options
// does not allow by itself.
void setOption(QRadioButton* option, bool on) {
  // An option already in the wanted state is left alone, so its exclusive setting is touched only
  // for a real change.
  if (option->isChecked() == on) return;
  bool exclusive = option->autoExclusive();
  // With exclusivity on, Qt refuses to untick the ticked option of a group. While it is off,
  // ticking one option does not untick the other either, so showInWindow has to set both options
  // itself. The old setting is put back afterwards, so the user's clicks stay exclusive.
  option->setAutoExclusive(false);
  option->setChecked(on);
  option->setAutoExclusive(exclusive);
}

}  // namespace

ResponseCrvNamesWindow::ResponseCrvNamesWindow(QWidget* parent) : QDialog(parent) {
  makeFixedDialog(*this, "Set Curve Labels", true);

  auto* layout = new QVBoxLayout(this);
  auto [menus, exit, tools] = addExitAndToolsMenus(*this, layout);
  QAction* apply = addMenuEntry(tools, "Apply changes", "mnuApply", QKeySequence("Ctrl+A"));
  QAction* reset = addMenuEntry(tools, "Reset labels", "mnuReset", QKeySequence("Ctrl+R"));
  QAction* save = addMenuEntry(tools, "Save custom labels as default", "mnuSave", QKeySequence("Ctrl+S"));
  addHelpMenu(menus);

  auto* grid = new QGridLayout();
  for (int i = 0; i < 12; ++i) {
    int column = (i / 6) * 2, line = i % 6;
    grid->addWidget(nameControl(new QLabel(QString("Crv %1").arg(i + 1), this), "lblCrv", i), line, column);
    QLineEdit* box = nameControl(new QLineEdit(this), "txtCrvName", i);
    ui::limitTyping(box, ResponseCurveNamesEditor::kMaxNameLength);
    grid->addWidget(box, line, column + 1);
    names_[static_cast<std::size_t>(i)] = box;
  }
  layout->addLayout(grid);

  auto* frame = nameControl(new QGroupBox("Curve Labels", this), "Frame1");
  auto* options = new QHBoxLayout(frame);
  custom_ = nameControl(new QRadioButton("Custom Labels", frame), "optCustom");
  automatic_ = nameControl(new QRadioButton("Auto Labels", frame), "optAuto");
  options->addWidget(custom_);
  options->addWidget(automatic_);
  layout->addWidget(frame);

  auto* commands = new QGridLayout();
  // Apply and Reset are pictures with their captions under them.
  auto* applyButton = addPictureButton(this, "apply", "cmdApply", "Apply changes");
  auto* resetButton = addPictureButton(this, "reset", "cmdReset", "Reset curve names  to the system default");
  auto* exitButton = addCommandButton(this, "Exit", "cmdExit");
  commands->addWidget(applyButton, 0, 0, Qt::AlignHCenter);
  commands->addWidget(resetButton, 0, 1, Qt::AlignHCenter);
  commands->addWidget(exitButton, 0, 2);
  const std::pair<const char*, const char*> captions[] = {{"Apply Changes", "lblApply"}, {"Reset Labels", "lblReset"}};
  for (int c = 0; c < 2; ++c) {
    auto* caption = nameControl(new QLabel(captions[c].first, this), captions[c].second);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    commands->addWidget(caption, 1, c);
  }
  layout->addLayout(commands);

  // Button and menu entry are tied to the same method here, so both ways in behave alike. Saving
  // has a menu entry only.
  connectCommand(applyButton, apply, this, &ResponseCrvNamesWindow::applyChanges);
  connectCommand(resetButton, reset, this, &ResponseCrvNamesWindow::resetToDefaultNames);
  connect(save, &QAction::triggered, this, &ResponseCrvNamesWindow::writetoinifiles);
  connectCommand(exitButton, exit, this, &ResponseCrvNamesWindow::exitWindow);

  // The boxes and options must exist by now, since showInWindow writes through their pointers.
  // Loading comes first, or the window would open with the editor's unloaded values.
  editor_.load();
  showInWindow();
}

void ResponseCrvNamesWindow::takeFromWindow() {
  // The editor works on its own copy of the names, never on the widgets, so each command calls
  // this before it asks the editor for anything.
  for (std::size_t i = 0; i < names_.size(); ++i) editor_.boxes[i] = names_[i]->text().toStdString();
  editor_.customLabels = custom_->isChecked();
  editor_.autoLabels = automatic_->isChecked();
}

void ResponseCrvNamesWindow::showInWindow() {
  for (std::size_t i = 0; i < names_.size(); ++i) names_[i]->setText(QString::fromStdString(editor_.boxes[i]));
  // Both options are set one by one, so the window can also show neither of them chosen.
  setOption(custom_, editor_.customLabels);
  setOption(automatic_, editor_.autoLabels);
}

void ResponseCrvNamesWindow::applyChanges() {
  takeFromWindow();
  editor_.applyChanges();
}

void ResponseCrvNamesWindow::writetoinifiles() {
  takeFromWindow();
  editor_.writetoinifiles();
}

void ResponseCrvNamesWindow::resetToDefaultNames() {
  // The editor gets the current names and options before the reset. The result must then be shown
  // again, because the reset changes only the editor's copy.
  takeFromWindow();
  editor_.resetToDefaultNames();
  showInWindow();
}

// Leaves without takeFromWindow, so text typed since the last command does not reach the editor.
void ResponseCrvNamesWindow::exitWindow() {
  hide();
  close();
}

}  // namespace orvalis::ui
