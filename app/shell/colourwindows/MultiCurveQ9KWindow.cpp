// The Q9K multicurve selection window.
#include "shell/colourwindows/MultiCurveQ9KWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/colourwindows/DialogParts.h"
#include "shell/colourwindows/QtColours.h"
#include "shell/ui/ControlNames.h"

namespace orvalis::ui {

// Lays out the curve boxes and the Autoselect box and keeps them in step with a
// Q9KSelectionEditor. A click goes to the editor, and showView then sets all boxes and colours
// from the editor's view, so one click can alter other boxes as well. The constructor reads the
// settings only after the boxes exist, because showView uses every pointer in the array. Saving is
// a separate command that goes straight to the editor.
MultiCurveQ9KWindow::MultiCurveQ9KWindow(QWidget* parent) : QDialog(parent) {
  makeFixedDialog(*this, "Q9K-LQ Multicurve Selection", false);

  auto* layout = new QHBoxLayout(this);
  auto [menus, exit, tools] = addExitAndToolsMenus(*this, layout);
  QAction* save = addMenuEntry(tools, "Save settings", "mnuSave", QKeySequence("Ctrl+S"));

  auto* left = new QVBoxLayout();
  auto* frame = nameControl(new QGroupBox("Select curves to get from Q9K", this), "Frame1");
  auto* grid = new QGridLayout(frame);
  for (int i = 0; i < Q9KMultiCurveSelections::kCurveCount; ++i) {
    // Numbering restarts after the fourth box: index 3 is "Curve 4", index 4 is "Ref 1" and index
    // 12 is "Ref 9".
    QString caption = i < 4 ? QString("Curve %1").arg(i + 1) : QString("Ref %1").arg(i - 3);
    QCheckBox* box = nameControl(new QCheckBox(caption, frame), "selCrv", i);
    // Three columns: 0..3, 4..7, 8..12.
    int column = i < 4 ? 0 : (i < 8 ? 1 : 2);
    int line = i < 4 ? i : (i < 8 ? i - 4 : i - 8);
    grid->addWidget(box, line, column);
    curves_[static_cast<std::size_t>(i)] = box;
    // The clicked signal comes from the operator, not from setChecked, so showView can set the
    // boxes without calling the editor again.
    connect(box, &QCheckBox::clicked, this, [this, i](bool checked) {
      editor_.clickCurve(i, checked);
      showView();
    });
  }
  left->addWidget(frame);
  autoSelect_ = nameControl(new QCheckBox("Autoselect", this), "autoSelCrv");
  left->addWidget(autoSelect_);
  layout->addLayout(left);
  connect(autoSelect_, &QCheckBox::clicked, this, [this](bool checked) {
    editor_.clickAutoselect(checked);
    showView();
  });

  auto* right = new QVBoxLayout();
  auto* exitButton = addCommandButton(this, "Exit", "cmdExit", "Go back to the previous screen");
  auto* saveButton = addCommandButton(this, "Save", "cmdSave", "Save settings");
  right->addWidget(exitButton);
  right->addWidget(saveButton);
  right->addStretch();
  layout->addLayout(right);

  connectCommand(saveButton, save, this, &MultiCurveQ9KWindow::writeSettings);
  connectCommand(exitButton, exit, this, &MultiCurveQ9KWindow::exitWindow);

  // 5415 x 3315 twips.
  setFixedSize(sizeHint().expandedTo(QSize(361, 221)));

  editor_.readSettings();
  showView();
}

void MultiCurveQ9KWindow::showView() {
  // The view is fetched anew on each call, after the editor has handled the click.
  const Q9KSelectionView& view = editor_.view();
  autoSelect_->setChecked(view.autoSelect);
  setForeColour(autoSelect_, view.autoSelectColour);
  for (std::size_t i = 0; i < curves_.size(); ++i) {
    curves_[i]->setChecked(view.curves[i]);
    setForeColour(curves_[i], view.curveColour);
  }
}

void MultiCurveQ9KWindow::writeSettings() { editor_.writeSettings(); }

void MultiCurveQ9KWindow::exitWindow() {
  // The window is modeless, so no exec() loop waits for this.
  hide();
  close();
}

}  // namespace orvalis::ui
