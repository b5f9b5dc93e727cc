// The general colour window.
#include "shell/colourwindows/CrvColorWindow.h"

#include <QGridLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/colourwindows/DialogParts.h"
#include "shell/colourwindows/QtColours.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"

namespace orvalis::ui {

namespace {

// Builds the modeless colour window and passes its commands to a CurveColourSession, which holds
// the curve entries and the current swatch colour. A list selection goes to the session as a row
// number, and the swatch is then painted from the session's answer; picking a colour follows the
// same path. The list does not follow the session by itself, so refreshList must run after the
// session's entries change. The window is at least 251 x 316 pixels: 3765 / 15 and 4740 / 15 at 15
// twips per pixel.
QLabel* captionLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* label = nameControl(new QLabel(text, parent), name);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

void CrvColorWindow::TAB_CrvColor() { applyTabTable(this, {"lstCurves", "picColor", "cmdSave", "cmdReset", "cmdExit"}); }

CrvColorWindow::CrvColorWindow(QWidget* parent) : QDialog(parent) {
  makeFixedDialog(*this, "Orvalis - Curve Colors", false);

  auto* layout = new QVBoxLayout(this);
  auto* menus = nameControl(new QMenuBar(this), "mnuBar");
  layout->setMenuBar(menus);
  QMenu* file = nameControl(menus->addMenu("&File"), "mnuFile");
  QAction* save = addMenuEntry(file, "Save Settings", "mnuSave", QKeySequence("Ctrl+S"));
  file->addSeparator();
  QAction* exit = addMenuEntry(file, "Exit", "mnuExit", QKeySequence("Ctrl+E"));
  QMenu* tools = nameControl(menus->addMenu("&Tools"), "mnuTools");
  QAction* change = addMenuEntry(tools, "Change Color", "mnuChangeColor");
  QAction* toDefault = addMenuEntry(tools, "Change To Default Color", "mnuDefaultColor");

  // The two panels stretch with the window through the layout.
  panels_[0] = nameControl(new QFrame(this), "Panel1");
  panels_[0]->setFrameShape(QFrame::Panel);
  panels_[0]->setFrameShadow(QFrame::Raised);
  auto* top = new QVBoxLayout(panels_[0]);
  top->addWidget(captionLabel("lblHeading", "Change The Curve Colors", panels_[0]));
  layout->addWidget(panels_[0]);

  layout->addWidget(nameControl(new QLabel("List of Curves", this), "lblList"));
  list_ = nameControl(new QListWidget(this), "lstCurves");
  // Stretch 1 gives the list the spare height when the window is taller than its parts need.
  layout->addWidget(list_, 1);

  panels_[1] = nameControl(new QFrame(this), "Panel2");
  panels_[1]->setFrameShape(QFrame::Panel);
  panels_[1]->setFrameShadow(QFrame::Raised);
  auto* commands = new QGridLayout(panels_[1]);
  swatch_ = nameControl(new ColourSwatch(panels_[1]), "picColor");
  swatch_->setToolTip("open up the color palette");
  // Save and Reset are pictures with their captions under them.
  auto* saveButton = addPictureButton(panels_[1], "save", "cmdSave", "Save colors as default settings");
  auto* resetButton = addPictureButton(panels_[1], "reset", "cmdReset", "Reset colors to system default");
  auto* exitButton = addCommandButton(panels_[1], "Exit", "cmdExit", "Go back to previous menu");
  QLabel* saveLabel = captionLabel("lblSave", "Save Settings", panels_[1]);
  saveLabel->setToolTip("Save your settings to the configuration file");
  commands->addWidget(swatch_, 0, 0);
  commands->addWidget(saveButton, 0, 1, Qt::AlignHCenter);
  commands->addWidget(resetButton, 0, 2, Qt::AlignHCenter);
  commands->addWidget(captionLabel("lblSwatch", "Select Curve Color", panels_[1]), 1, 0);
  commands->addWidget(saveLabel, 1, 1);
  commands->addWidget(captionLabel("lblReset", "Reset Colors", panels_[1]), 1, 2);
  commands->addWidget(exitButton, 2, 2);
  layout->addWidget(panels_[1]);

  // The tab table finds its controls by name, so this call comes after they have been created and
  // named.
  TAB_CrvColor();

  // Connected to the current row, not to clicks, so moving through the list with the arrow keys
  // changes the swatch too.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { showSelected(row); });
  connect(swatch_, &ColourSwatch::clicked, this, &CrvColorWindow::pickColour);
  connect(change, &QAction::triggered, this, &CrvColorWindow::pickColour);
  connectCommand(saveButton, save, this, &CrvColorWindow::saveCurveColors);
  connectCommand(resetButton, toDefault, this, &CrvColorWindow::changeToDefaultColors);
  connectCommand(exitButton, exit, this, &CrvColorWindow::exitWindow);

  // 3765 x 4740 twips.
  setFixedSize(sizeHint().expandedTo(QSize(251, 316)));
  paintSwatch();
}

void CrvColorWindow::refreshList() {
  // Clearing and filling the list could emit currentRowChanged and send half-built rows to the
  // session. The blocker lasts until the function returns, so the final move to row -1 is silent
  // as well and does not reach showSelected.
  QSignalBlocker quiet(list_);
  list_->clear();
  for (const CurveListEntry& entry : session_.entries()) {
    auto* item = new QListWidgetItem(QString::fromStdString(entry.text), list_);
    // The box index travels with the item as data; the session is still addressed by row, so items
    // must stay in the order of entries().
    item->setData(Qt::UserRole, entry.boxIndex);
  }
  list_->setCurrentRow(-1);
}

// Qt reports row -1 when no item is current, and that value is passed on to the session unchanged.
void CrvColorWindow::showSelected(int row) {
  session_.select(row);
  paintSwatch();
}

void CrvColorWindow::paintSwatch() { setSwatchColour(swatch_, session_.swatch()); }

// The swatch is repainted from the session whatever the choice was, so no result has to be checked
// here.
void CrvColorWindow::pickColour() {
  session_.pickColour();
  paintSwatch();
}

void CrvColorWindow::saveCurveColors() { session_.saveCurveColors(); }

void CrvColorWindow::changeToDefaultColors() { session_.changeToDefaultColors(); }

void CrvColorWindow::exitWindow() {
  // The session is cleared before the list is refreshed, since the refresh reads the entries back
  // from it.
  session_.clear();
  refreshList();
  hide();
  close();
}

}  // namespace orvalis::ui
