// The fitting window's colour windows.
#include "shell/colourwindows/FittingColourWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/colourwindows/DialogParts.h"
#include "shell/colourwindows/QtColours.h"
#include "shell/ui/ControlNames.h"

namespace orvalis::ui {

// Builds one swatch and one clickable caption per curve from the description of the chosen window
// kind, and shows the colours held by a FittingColourEditor. Clicks and commands go to the editor
// first; picking and resetting then redraw the rows from it. The row number links everything: it
// is the editor's colour index, the position in both widget vectors and the index in the control
// names. The constructor shows the editor's starting colours, loads the stored ones and shows the
// rows again.
FittingColourWindow::FittingColourWindow(FittingColourKind kind, QWidget* parent) : QDialog(parent), editor_(kind) {
  const FittingColourWindowInfo& info = editor_.info();
  makeFixedDialog(*this, QString::fromStdString(info.caption), true);

  auto* layout = new QVBoxLayout(this);
  auto [menus, exit, tools] = addExitAndToolsMenus(*this, layout);
  QAction* save = addMenuEntry(tools, "Save settings", "mnuSave", QKeySequence("Ctrl+S"));
  QAction* applyAction = addMenuEntry(tools, "Apply changes", "mnuApply", QKeySequence("Ctrl+A"));
  QAction* reset = addMenuEntry(tools, "Reset to default colors", "mnuReset", QKeySequence("Ctrl+R"));
  addHelpMenu(menus);

  auto* heading = nameControl(new QLabel(QString::fromStdString(info.caption), this), "lblHeading");
  heading->setAlignment(Qt::AlignCenter);
  layout->addWidget(heading);

  auto* rows = new QGridLayout();
  int line = 0;
  std::size_t nextHeading = 0;
  QString group;
  for (std::size_t i = 0; i < info.rows.size(); ++i) {
    int row = static_cast<int>(i);
    // Headings are taken strictly in turn, one per row at most, so they must be sorted by
    // firstRow. One whose row has already passed would never match and would hold back those after
    // it.
    if (nextHeading < info.headings.size() && info.headings[nextHeading].firstRow == row) {
      group = QString::fromStdString(info.headings[nextHeading].text);
      auto* title = nameControl(new QLabel(group, this), "lblGroup", static_cast<int>(nextHeading));
      // The heading spans both columns, swatch and caption, and uses up a line of its own.
      rows->addWidget(title, line++, 0, 1, 2);
      ++nextHeading;
    }
    // The swatch is the row's stop of the keyboard: read as its curve in
    // its group ("AC Threshold (RIGHT EAR)"), as a row's caption repeats
    // from group to group.
    auto* swatch = nameControl(new ColourSwatch(this), "Picture1", row);
    swatch->setAccessibleName(QString::fromStdString(info.rows[i].caption) + " (" + group + ")");
    swatch->setToolTip("open up the color palette");
    auto* label = nameControl(new ClickableLabel(QString::fromStdString(info.rows[i].caption), this), "crvLabel", row);
    rows->addWidget(swatch, line, 0);
    // Only the caption moves on to the next line; the swatch before it shares this one.
    rows->addWidget(label, line++, 1);
    // Both vectors grow together, so showColours can use one index for the two.
    swatches_.push_back(swatch);
    labels_.push_back(label);
    // The row is captured by value, because the loop variable is gone by the time a click arrives.
    connect(swatch, &ColourSwatch::clicked, this, [this, row] { pickCurveColor(row); });
    connect(label, &ClickableLabel::clicked, this, [this, row] { pickCurveColor(row); });
  }
  layout->addLayout(rows);

  auto* commands = new QGridLayout();
  // Save, Apply and Reset are pictures with their captions under them.
  auto* saveButton = addPictureButton(this, "save", "cmdSave", "Save colors as default settings");
  auto* applyButton = addPictureButton(this, "apply", "cmdApply", "Apply changes");
  auto* resetButton = addPictureButton(this, "reset", "cmdReset", "Reset colors to system default");
  auto* exitButton = addCommandButton(this, "Exit", "cmdExit", "Go back to previous menu");
  commands->addWidget(saveButton, 0, 0, Qt::AlignHCenter);
  commands->addWidget(applyButton, 0, 1, Qt::AlignHCenter);
  commands->addWidget(resetButton, 0, 2, Qt::AlignHCenter);
  commands->addWidget(exitButton, 0, 3);
  const std::pair<const char*, const char*> captions[] = {
      {"Save Settings", "lblSave"}, {"Apply Changes", "lblApply"}, {"Reset Colors", "lblReset"}};
  // Captions go under columns 0 to 2 only; the exit button in column 3 carries its own text.
  for (int c = 0; c < 3; ++c) {
    auto* caption = nameControl(new QLabel(captions[c].first, this), captions[c].second);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    commands->addWidget(caption, 1, c);
  }
  layout->addLayout(commands);

  connectCommand(saveButton, save, this, &FittingColourWindow::saveAndApply);
  connectCommand(applyButton, applyAction, this, &FittingColourWindow::apply);
  connectCommand(resetButton, reset, this, &FittingColourWindow::resetToDefaultCurveColors);
  connectCommand(exitButton, exit, this, &FittingColourWindow::exitWindow);

  // Load: the rows start in their design colours, then take the stored ones.
  showColours();
  editor_.getCurvecolor();
  showColours();
}

// Caption and swatch take the same value in one pass, so they cannot show different colours for a
// curve. With no rows the loop does nothing.
void FittingColourWindow::showColours() {
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    ColourValue colour = editor_.colour(static_cast<int>(i));
    setForeColour(labels_[i], colour);
    setSwatchColour(swatches_[i], colour);
  }
}

void FittingColourWindow::pickCurveColor(int row) {
  editor_.pickCurveColor(row);
  // All rows are redrawn, not just the picked one, so the window follows whatever the editor now
  // holds.
  showColours();
}

// The rows are not redrawn after saving or applying, as both act on the colours already shown.
void FittingColourWindow::saveAndApply() { editor_.saveAndApply(); }

void FittingColourWindow::apply() { editor_.apply(); }

void FittingColourWindow::resetToDefaultCurveColors() {
  editor_.resetToDefaultCurveColors();
  showColours();
}

void FittingColourWindow::exitWindow() {
  // Hiding a dialog that runs through exec() ends its event loop, which lets the modal call
  // return.
  hide();
  close();
}

}  // namespace orvalis::ui
