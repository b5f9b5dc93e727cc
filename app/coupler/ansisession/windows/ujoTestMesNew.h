// The measuring window "Measuring ...": runs the session's ANSI test on the
// analyzer through `AnsiTestRun`, one poll per single-shot 20 ms tick, with
// a listening animation, a progress bar and Cancel. On closing it reads the
// analyzer's results (unless cancelled) and redraws the session window.
#pragma once

#include <memory>

#include <QDialog>

#include "ansisession/AnsiTestRun.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace orvalis::ui {

class ujoTestMesNew : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = "ujoTestMesNew";
  explicit ujoTestMesNew(QWidget* parent = nullptr);
  ~ujoTestMesNew() override;

  ansi::AnsiTestRun* run() { return run_.get(); }
  // One poll, as the timer runs it; public so tests can step the run.
  void pollTick();
  void cancelANSITest();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void animate();
  void finish();

  std::unique_ptr<ansi::LinkRunAnalyzer> analyzer_;
  std::unique_ptr<ansi::AnsiTestRun> run_;
  QLabel* caption_ = nullptr;
  QLabel* image_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTimer* poll_ = nullptr;
  QTimer* animation_ = nullptr;
  int animationFrame_ = 0;
  bool finished_ = false;
};

// Opens the measuring window over the session window; the session's Run
// calls it once the analyzer is found and has the test installed.
void openAnsiMeasuringWindow();

}  // namespace orvalis::ui
