// The progress window of a running standard test (`ujotstmes1`): the test's
// caption, a gauge and CANCEL, polling the analyzer from a 120 ms timer. The
// timer stops while a tick runs, so a tick that shows a prompt or a
// communication box holds the polling until the operator answers, and no
// tick ever starts inside another or after the window has closed.
#pragma once

#include <QDialog>
#include <functional>

#include "coupler/StandardTestRun.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace orvalis::ui {

class TestProgressWindow : public QDialog {
  Q_OBJECT
 public:
  explicit TestProgressWindow(QWidget* parent = nullptr);

  // Loads (the run's load), polls until the run ends, unloads. Modal.
  void runModal();

  StandardTestRun& run() { return run_; }

 private:
  void onTick();
  void onCancel();
  void finish();
  // The words of an analyzer standing at one step (empty: none shown).
  void showWaiting(const std::string& words);

  StandardTestRun run_;
  QLabel* label1_;
  QProgressBar* gauge1_;
  QPushButton* cancel_;
  QLabel* waiting_;
  QTimer* timer1_;
  QTimer* timer2_;
  bool inTick_ = false;
  bool closing_ = false;
};

// Start New Test of the coupler-test windows: runs the test in the progress
// window; testFinishedFlag() tells the caller whether to read the test data.
void runStandardTest();

// What Start New Test runs between the checks and the capture: the progress
// window. Tests put a stand-in here.
std::function<void()>& standardTestRunner();

}  // namespace orvalis::ui
