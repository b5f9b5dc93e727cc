/*
 * Runs DSL and NAL measurements on behalf of the fitting window. registerFittingMeasurement fills
 * the window's start hooks, and both lead to runOnWindow, which disables competing controls, lends
 * the measurement callbacks for redrawing and event handling, and calls the button handler of the
 * chosen kind. Because events are processed inside the run, a second click or a close request can
 * arrive before the first call returns. The shared running and stopRequested flags tie these
 * nested calls together.
 */
#include "FittingMeasurementWindows.h"
#include "shell/ui/WindowNames.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "fitting/FittingCommands.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/measure/MeasurementContext.h"
#include "fitting/measure/MeasurementControl.h"
#include "fitting/measure/NalLinks.h"
#include "fitting/ui/DSLTestFrm.h"
#include "FrmRECD.h"
#include "DSLREDDForm.h"
#include "MeasREQ9KFrm.h"
#include "shell/ui/AnswerDuringWaits.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {

// What may not run beside a measurement: other instrument exchanges and the ear switch.
const char* const kHeldDuringRun[] = {"mnuCheckAnalyzer", "mnuCheckAudiometer", "mnuGetRECD", "mnuGetREDD",
                                      "mnuSetEar",        "mnuLeftEar",         "mnuRightEar", "mnuComSetup",
                                      "EarCmd",           "SSCommand11",        "CheckCommunication"};

// The colour holds red in its lowest byte, then green, then blue: 0x0000FF gives rgb(255, 0, 0)
// and 0xFF0000 gives rgb(0, 0, 255).
QString colourStyle(std::int32_t colour) {
  return QStringLiteral("color: rgb(%1, %2, %3);").arg(colour & 0xFF).arg((colour >> 8) & 0xFF).arg((colour >> 16) & 0xFF);
}

// Menu entries are QActions and buttons are QWidgets, so each name is looked up as both. A name
// the window does not have matches nothing and is passed over.
void setHeldEnabled(QWidget* window, bool enabled) {
  for (const char* name : kHeldDuringRun) {
    for (QAction* action : window->findChildren<QAction*>(QString::fromLatin1(name))) action->setEnabled(enabled);
    for (QWidget* widget : window->findChildren<QWidget*>(QString::fromLatin1(name))) widget->setEnabled(enabled);
  }
}

// The status panels and button colours of the measurement on the window.
void showPanels(QWidget* window) {
  const measure::MeasurementPanels& p = measure::fittingMeasurement().panels;
  // The two panels come from different models: pnlMsg from the measurement state, pnlMsg2 from the
  // fitting window's own model.
  const std::pair<const char*, const measure::StatusPanel*> panels[] = {{"pnlMsg", &p.pnlMsg}, {"pnlMsg2", &fittingWindowModel().pnlMsg2}};
  for (const auto& [name, panel] : panels)
    if (auto* label = window->findChild<QLabel*>(QString::fromLatin1(name))) {
      label->setText(QString::fromStdString(panel->Caption));
      label->setVisible(panel->Visible);
    }
  if (auto* b = window->findChild<QPushButton*>(QStringLiteral("measDSLButton"))) b->setStyleSheet(colourStyle(p.measDSLButtonColour));
  if (auto* b = window->findChild<QPushButton*>(QStringLiteral("measNALButton"))) b->setStyleSheet(colourStyle(p.measNALButtonColour));
}

// Closing the window while a run holds the analyzer stops the run; the window
// closes once the run has ended.
class RunCloseGuard : public QObject {
 public:
  static constexpr const char* kName = "measurementCloseGuard";
  explicit RunCloseGuard(QObject* parent) : QObject(parent) { setObjectName(QString::fromLatin1(kName)); }
  bool closeAfterRun = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && measure::fittingMeasurement().running) {
      measure::fittingMeasurement().dsl.stopRequested = true;
      measure::fittingMeasurement().nal.stopRequested = true;
      closeAfterRun = true;
      // Ignoring the event keeps the window open, and returning true stops it from reaching the
      // window's own close handling. runOnWindow closes the window later, when it finds
      // closeAfterRun set.
      event->ignore();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

void runOnWindow(bool nal) {
  QPointer<QWidget> window = windows().find(ui::kFittingWindow);
  measure::FittingMeasurementState& s = measure::fittingMeasurement();
  // A click during a run only presses STOP.
  if (s.running) {
    if (nal) measure::measNALButton_Click();
    else measure::measDSLButton_Click();
    return;
  }
  RunCloseGuard* guard = nullptr;
  if (window) {
    // The guard class has no Q_OBJECT, so it is found by object name as a plain QObject and then
    // cast. Nothing else under the window may carry that name. Finding it again on later runs
    // avoids installing a second filter.
    guard = static_cast<RunCloseGuard*>(window->findChild<QObject*>(QString::fromLatin1(RunCloseGuard::kName)));
    if (!guard) {
      guard = new RunCloseGuard(window);
      window->installEventFilter(guard);
    }
    setHeldEnabled(window, false);
  }
  // The callbacks hold a QPointer, which turns null if the window is destroyed while events are
  // processed. Events are still handled then; just the drawing is skipped.
  s.hooks.yield = [window] {
    if (window) showPanels(window);
    QCoreApplication::processEvents();
  };
  s.hooks.openQ9KDigitalSpeech = [] { showMeasREQ9KFrm(); };
  s.hooks.showModel = [window] {
    if (!window) return;
    if (auto* frm = qobject_cast<DSLTestFrm*>(window.data())) frm->showModel();
    showPanels(window);
  };
  {
    // The run waits on the analyzer's line most of its time: the window
    // answers a screen reader meanwhile, so that STOP can be found.
    AnswerDuringWaits answering;
    if (nal) measure::measNALButton_Click();
    else measure::measDSLButton_Click();
  }
  // Both callbacks refer to this window, so they are dropped before the test for a destroyed
  // window can return early.
  s.hooks.yield = nullptr;
  s.hooks.showModel = nullptr;
  if (!window) return;
  setHeldEnabled(window, true);
  if (auto* frm = qobject_cast<DSLTestFrm*>(window.data())) frm->showModel();
  showPanels(window);
  // The guard is a child of the window, so it may be touched here just because the window was
  // found alive above. The flag is cleared first, so that a later run does not close the window
  // again.
  if (guard && guard->closeAfterRun) {
    guard->closeAfterRun = false;
    window->close();
  }
}

}  // namespace

void registerFittingMeasurement() {
  measure::installNalLinks();
  FittingWindowHooks& hooks = fittingWindowHooks();
  hooks.startDslMeasurement = [] { runOnWindow(false); };
  hooks.startNalMeasurement = [] { runOnWindow(true); };
  registerRecdWindow();
  registerReddWindow();
}

}  // namespace orvalis::ui
