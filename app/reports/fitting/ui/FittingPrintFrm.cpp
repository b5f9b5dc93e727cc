/*
 * Builds the modeless print dialog for fitting reports and carries its choices to the report
 * printer. openFittingPrintDialog looks the window up in the registry under its kind's object name
 * and creates, refreshes or resets it. The widgets are filled from state_, and printChosen copies
 * the ticks back into state_ before it prints. Later reloads take the report kind from state_
 * itself, so a loaded state has to carry its kind.
 */
#include "reports/fitting/ui/FittingPrintFrm.h"
#include "shell/ui/WindowNames.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include "fitting/FittingCommands.h"
#include "reports/windows/HeaderFrm.h"
#include "shell/report/ReportPrinterChoice.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/WindowRegistry.h"
#include "reports/coupler/ReportJob.h"

namespace orvalis::ui {

namespace {

// Twips to pixels at 15 twips a pixel.
int px(int twips) { return twips / 15; }

// Each value is truncated on its own: 2532 by 500 twips becomes 168 by 33 pixels. Positions are
// relative to the parent widget.
void place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(px(left), px(top), px(width), px(height)); }

// Ends in a semicolon because further declarations are appended straight after it.
const QString kBlueText = "color: rgb(40, 84, 166);";

}  // namespace

// state_ is loaded in the initializer list because the widgets built below take their ticks and
// the ear text from it.
FittingPrintFrm::FittingPrintFrm(reports::FittingReportKind kind, QWidget* parent)
    : QDialog(parent), state_(reports::loadFittingPrintDialog(kind)) {
  const reports::FittingPrintDialogLook look = reports::fittingPrintDialogLook(kind);
  // The same name is the registry key in openFittingPrintDialog, which is how each kind gets a
  // window of its own.
  setObjectName(look.objectName);
  setWindowTitle(look.caption);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* menus = new QMenuBar(this);
  layout->setMenuBar(menus);
  QMenu* file = menus->addMenu("File");
  nameControl(file->addAction("Exit", QKeySequence("Ctrl+E"), this, [this] { close(); }), "mnuExit");
  QMenu* tools = menus->addMenu("Tools");
  nameControl(tools->addAction("Configure Header", QKeySequence("Ctrl+H"), this, [this] { openHeaderSettings(); }),
              "mnuConfigure");
  nameControl(tools->addAction(look.printMenuEntry, QKeySequence("Ctrl+P"), this, [this] { printChosen(); }),
              "mnuPrint");

  auto* body = new QWidget(this);
  // The children of body are placed by coordinates, not by a layout, so body needs a fixed size
  // for the outer layout to reserve room for it. The height comes to 189 pixels.
  body->setFixedSize(px(look.widthTwips), px(2835));
  layout->addWidget(body);

  // Shares its name with the button panel below; the index, 1 against 0, tells them apart.
  topBar_ = nameControl(new QFrame(body), "SSPanel1", 1);
  static_cast<QFrame*>(topBar_)->setFrameShape(QFrame::HLine);
  place(topBar_, 0, 0, 5550, 45);

  auto* panel = nameControl(new QFrame(body), "SSPanel1", 0);
  panel->setFrameShape(QFrame::StyledPanel);
  place(panel, 90, 90, 4290, 1425);
  const char* captions[2] = {"Print Test", "Print Numeric Data"};
  const int boxTops[2] = {180, 720};
  for (int i = 0; i < 2; ++i) {
    // The shape is made before its check box so that the box, a later sibling, is stacked on top
    // of it. For the first row the shape starts at pixel 12 and the box at 19.
    auto* shape = nameControl(new QFrame(panel), "CrShp", i * 2);
    shape->setStyleSheet("background: white; border: 1px solid rgb(40, 84, 166);");
    place(shape, 324, boxTops[i], 2532, 500);
    auto* box = nameControl(new QCheckBox(captions[i], panel), "CrLbl1", i);
    box->setStyleSheet(kBlueText + " background: white;");
    place(box, 390, boxTops[i] + 105, 2385, 270);
    box->setChecked(state_.CrLbl1[static_cast<std::size_t>(i)]);
    checks_[static_cast<std::size_t>(i)] = box;
  }
  // Picture buttons, their captions under them.
  auto* print = nameControl(new QPushButton(panel), "SSCommand3");
  giveButtonPicture(print, "print");
  print->setIconSize(QSize(24, 24));
  print->setToolTip("Start printing the selected documents");
  place(print, 3480, 180, 660, 585);
  auto* printCaption = nameControl(new QLabel("PRINT", panel), "Label10", 15);
  printCaption->setStyleSheet(kBlueText + " font-weight: bold;");
  printCaption->setAlignment(Qt::AlignHCenter);
  place(printCaption, 3450, 870, 720, 240);

  auto* exit = nameControl(new QPushButton("Exit", body), "cmdexit2");
  giveButtonPicture(exit, "exit");
  exit->setToolTip("Go back to previous menu");
  place(exit, 4680, 120, 825, 585);
  auto* header = nameControl(new QPushButton(body), "SSCommand1");
  giveButtonPicture(header, "settings");
  header->setIconSize(QSize(24, 24));
  header->setToolTip("Configure the company logo and company header for the reports");
  place(header, 4680, 1020, 825, 585);
  auto* headerCaption = nameControl(new QLabel("Configure Header", body), "Label10", 0);
  headerCaption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  headerCaption->setWordWrap(true);
  place(headerCaption, 4590, 1650, 990, 480);

  auto* frame = nameControl(new QGroupBox("Current Selected Ear", body), "Frame3", 0);
  frame->setStyleSheet("QGroupBox { " + kBlueText + " }");
  place(frame, 120, 1560, 4245, 690);
  auto* ear = nameControl(new QLabel(QString::fromStdString(state_.earLabel), frame), "Label10", 1);
  ear->setStyleSheet("color: rgb(47, 121, 213); font-weight: bold;");
  // Inside the frame, under its title, not across its line.
  auto* earRow = new QVBoxLayout(frame);
  earRow->setContentsMargins(px(240), 2, 4, 2);
  earRow->addWidget(ear);
  const char* earCaptions[2] = {"Left Ear", "Right Ear"};
  for (int i = 0; i < 2; ++i) {
    // These boxes stay hidden and printChosen does not read them back. They must still exist,
    // because reopen finds them by name and index and uses the result at once.
    auto* option = nameControl(new QCheckBox(earCaptions[i], body), "SSOption1", i);
    option->setChecked(state_.SSOption1[static_cast<std::size_t>(i)]);
    option->setVisible(false);
  }
  auto* note = nameControl(new QLabel(QString::fromStdString(defaultPrinterNote(true)), body),
                           "Label8", 1);
  note->setWordWrap(true);
  note->setStyleSheet("color: rgb(64, 64, 64);");
  place(note, 30, 2400, 5520, 405);

  auto* status = nameControl(new QStatusBar(this), "StatusBar1");
  status->setSizeGripEnabled(false);
  panel1_ = nameControl(new QLabel, "Panels", 1);
  panel2_ = nameControl(new QLabel, "Panels", 2);
  status->addWidget(panel1_, 1);
  status->addWidget(panel2_, 1);
  // Must come after both panel labels are made, since it writes through panel1_ and panel2_.
  takeClientLine();
  layout->addWidget(status);

  connect(print, &QPushButton::clicked, this, [this] { printChosen(); });
  connect(exit, &QPushButton::clicked, this, [this] { close(); });
  connect(header, &QPushButton::clicked, this, [this] { openHeaderSettings(); });
  adjustSize();
  // The size is fixed after adjustSize has fitted the layout, and the dialog is centred last
  // because rect() must be final by then. A 400 by 300 dialog over a parent centred at 600, 400
  // gets its corner at 401, 251.
  setFixedSize(size());
  if (parent) move(parent->geometry().center() - rect().center());
}

void FittingPrintFrm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The null test covers a resize that comes before the constructor has made the bar.
  if (topBar_) topBar_->setGeometry(0, 0, width(), topBar_->height());
}

void FittingPrintFrm::takeClientLine() {
  // A whole state is loaded but just the four status bar fields are copied. Assigning all of it
  // would change the ear that a visible dialog prints.
  const reports::FittingPrintDialogState fresh = reports::loadFittingPrintDialog(state_.kind);
  state_.panel1 = fresh.panel1;
  state_.panel1Tip = fresh.panel1Tip;
  state_.panel2 = fresh.panel2;
  state_.panel2Tip = fresh.panel2Tip;
  panel1_->setText(QString::fromStdString(state_.panel1));
  panel1_->setToolTip(QString::fromStdString(state_.panel1Tip));
  panel2_->setText(QString::fromStdString(state_.panel2));
  panel2_->setToolTip(QString::fromStdString(state_.panel2Tip));
}

void FittingPrintFrm::reopen() {
  // The old kind is read before the assignment replaces the state, so the dialog keeps its report
  // kind.
  state_ = reports::loadFittingPrintDialog(state_.kind);
  for (std::size_t i = 0; i < 2; ++i) {
    checks_[i]->setChecked(state_.CrLbl1[i]);
    findControl<QCheckBox>(this, "SSOption1", static_cast<int>(i))->setChecked(state_.SSOption1[i]);
  }
  // Three labels are named Label10; index 1 is the ear, 0 and 15 are button captions.
  findControl<QLabel>(this, "Label10", 1)->setText(QString::fromStdString(state_.earLabel));
  takeClientLine();
}

void FittingPrintFrm::printChosen() {
  // The boxes have no change handler, so state_ can be behind what is ticked until this copy.
  for (std::size_t i = 0; i < 2; ++i) state_.CrLbl1[i] = checks_[i]->isChecked();
  bool printed = false;
  {
    // The inner block destroys the notice as soon as the print call returns, before the dialog
    // closes.
    SavedReportsNotice oneNotice;
    printed = reports::printChosenFittingReports(state_);
  }
  // When nothing was printed the dialog stays open with its ticks.
  if (printed) close();
}

void FittingPrintFrm::openHeaderSettings() {
  // PrnOptFrm uses the same registry name, so either dialog reuses a header window the other has
  // registered. The cast gives null for a missing window, and then one is made.
  auto* header = qobject_cast<HeaderFrm*>(windows().find("HeaderFrm"));
  if (!header) {
    header = new HeaderFrm(this);
    windows().adopt("HeaderFrm", header);
  }
  header->exec();
}

FittingPrintFrm* openFittingPrintDialog(bool nal) {
  const reports::FittingReportKind kind = nal ? reports::FittingReportKind::NAL : reports::FittingReportKind::DSL;
  const QString name = reports::fittingPrintDialogLook(kind).objectName;
  auto* dialog = qobject_cast<FittingPrintFrm*>(windows().find(name));
  // A visible dialog keeps its ear and ticks, a closed one that is still registered is reset in
  // full, and otherwise a new one is made.
  if (dialog && dialog->isVisible()) {
    dialog->takeClientLine();
  } else if (dialog) {
    dialog->reopen();
  } else {
    dialog = new FittingPrintFrm(kind, windows().find(ui::kFittingWindow));
    windows().adopt(name, dialog);
  }
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  // Clearing the window state brings back a dialog that was minimized.
  dialog->setWindowState(Qt::WindowNoState);
  return dialog;
}

void installFittingPrintHook() {
  // The hook returns nothing, so the dialog pointer is dropped here.
  fittingWindowHooks().openPrint = [](bool nal) { openFittingPrintDialog(nal); };
}

}  // namespace orvalis::ui
