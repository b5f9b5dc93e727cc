/*
 * Runs the modal print options dialog for coupler reports. The constructor loads the options for a
 * test state, adds client and aid details when a report view is given, and builds the boxes from
 * them. Printing copies the ticks back into state_, runs the reports and accepts the dialog.
 * showPrintOptions is the general way in, and showResponsePrintOptions takes its arguments from a
 * response test window.
 */
#include "reports/windows/PrnOptFrm.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "coupler/response/ResponseTest.h"
#include "reports/windows/HeaderFrm.h"
#include "shell/report/ReportPrinterChoice.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

// The view is moved into the member, so the body has to use view_; the parameter no longer holds
// the data.
PrnOptFrm::PrnOptFrm(std::int32_t testState, std::optional<reports::CouplerReportView> view, QWidget* parent)
    : QDialog(parent), view_(std::move(view)) {
  setObjectName("PrnOptFrm");
  setWindowTitle("Orvalis -  Print");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  // 5715 by 4320 twips at 15 twips to the pixel.
  resize(381, 288);

  state_ = reports::loadPrintOptions(testState);
  // Has to run before the status labels are made, because they copy status1 and status2 once.
  // Without a view the loaded texts stand.
  if (view_) reports::fillPrintOptionsStatus(state_, view_->clientCode, view_->aidCode);

  auto* layout = new QVBoxLayout(this);
  auto* menus = new QMenuBar(this);
  layout->setMenuBar(menus);
  QMenu* file = menus->addMenu("File");
  nameControl(file->addAction("Exit", QKeySequence("Ctrl+E"), this, [this] { reject(); }), "mnuExit");
  QMenu* tools = menus->addMenu("Tools");
  nameControl(tools->addAction("Print", QKeySequence("Ctrl+P"), this, [this] { printChosen(); }), "mnuPrint");
  nameControl(tools->addAction("Configure Document Header", QKeySequence("Ctrl+H"), this,
                               [this] { openHeaderSettings(); }),
              "mnuConfigure");

  auto* strip = nameControl(new QFrame, "SSPanel1", 1);
  strip->setFrameShape(QFrame::HLine);
  layout->addWidget(strip);
  auto* heading = nameControl(new QLabel("Print   Options"), "Label7");
  heading->setAlignment(Qt::AlignCenter);
  QFont big = heading->font();
  big.setPointSize(12);
  heading->setFont(big);
  layout->addWidget(heading);

  auto* panel = nameControl(new QFrame, "SSPanel1", 0);
  panel->setFrameShape(QFrame::StyledPanel);
  auto* options = new QVBoxLayout(panel);
  // Option 1 gets no box. takeChecks walks the same four indexes, so the two lists must be changed
  // together, or it would use a box that was not made.
  for (int i : {0, 2, 3, 4}) {
    const reports::PrintOption& o = state_.options[static_cast<std::size_t>(i)];
    auto* box = nameControl(new QCheckBox(QString::fromStdString(o.caption)), "CrLbl1", i);
    box->setChecked(o.checked);
    // A hidden box keeps its tick, and takeChecks reads it back like a visible one.
    box->setVisible(o.visible);
    if (i == 3) box->setFont(QFont("Courier New"));
    options->addWidget(box);
    options_[static_cast<std::size_t>(i)] = box;
  }
  layout->addWidget(panel);

  auto* buttons = new QHBoxLayout;
  auto* print = nameControl(new QPushButton("PRINT"), "SSCommand3");
  print->setToolTip("Start printing the selected documents");
  auto* header = nameControl(new QPushButton("Set Header and Logo for the documents."), "SSCommand1");
  header->setToolTip("Configure the company logo and company header for the reports");
  auto* exit = nameControl(new QPushButton("Exit"), "cmdexit2");
  exit->setToolTip("Go back to previous menu");
  buttons->addWidget(print);
  buttons->addWidget(header);
  buttons->addWidget(exit);
  layout->addLayout(buttons);
  auto* note = nameControl(
      new QLabel(QString::fromStdString(defaultPrinterNote(false))),
      "Label8");
  note->setWordWrap(true);
  layout->addWidget(note);

  auto* status = nameControl(new QStatusBar, "StatusBar1");
  status1_ = nameControl(new QLabel(QString::fromStdString(state_.status1)), "Panels", 1);
  status2_ = nameControl(new QLabel(QString::fromStdString(state_.status2)), "Panels", 2);
  // The tip repeats the whole text, for a line too long for its half of the bar.
  status1_->setToolTip(status1_->text());
  status2_->setToolTip(status2_->text());
  status->addWidget(status1_, 1);
  status->addWidget(status2_, 1);
  status->setSizeGripEnabled(false);
  layout->addWidget(status);

  connect(print, &QPushButton::clicked, this, [this] { printChosen(); });
  // Leaving by Exit rejects the dialog without takeChecks, so the ticks are not used.
  connect(exit, &QPushButton::clicked, this, [this] { reject(); });
  connect(header, &QPushButton::clicked, this, [this] { openHeaderSettings(); });
  if (parent) move(parent->geometry().center() - rect().center());
}

void PrnOptFrm::takeChecks() {
  for (int i : {0, 2, 3, 4})
    state_.options[static_cast<std::size_t>(i)].checked = options_[static_cast<std::size_t>(i)]->isChecked();
}

void PrnOptFrm::printChosen() {
  // The boxes have no change handler, so their ticks must be copied before the options are run.
  takeChecks();
  // Turns the optional into a plain pointer, null when the dialog was opened without a view. It
  // points into this dialog, which outlives the call.
  reports::runPrintOptions(state_, view_ ? &*view_ : nullptr);
  accept();
}

void PrnOptFrm::openHeaderSettings() {
  // The registry name is shared with the fitting print dialog, so a header window that is already
  // registered is used again. exec then holds this dialog until the settings are closed.
  auto* header = qobject_cast<HeaderFrm*>(windows().find("HeaderFrm"));
  if (!header) {
    header = new HeaderFrm(this);
    windows().adopt("HeaderFrm", header);
  }
  header->exec();
}

void showPrintOptions(QWidget* opener, std::int32_t testState, std::optional<reports::CouplerReportView> view) {
  // The dialog lives on the stack: exec returns when it is closed, and it is destroyed with its
  // view at the end of the function.
  PrnOptFrm window(testState, std::move(view), opener);
  window.exec();
}

void showResponsePrintOptions(QWidget* opener, response::ResponseTest& window) {
  // The test state and the view come from the same window, so the options offered and the data
  // printed belong together.
  showPrintOptions(opener, window.testState, reports::viewOfResponseWindow(window));
}

void registerReportWindows() {
  // The test makes repeated calls harmless. A window made by this factory has no parent, so its
  // constructor skips the centring.
  if (!windows().hasFactory("HeaderFrm")) windows().registerFactory("HeaderFrm", [] { return new HeaderFrm; });
}

}  // namespace orvalis::ui
