// The measuring window "Measuring ...": runs the session's ANSI test on the
// analyzer through `AnsiTestRun`, one poll per single-shot 20 ms tick, with
// a listening animation, a progress bar and Cancel. On closing it reads the
// analyzer's results when the analyzer completed the sequence, and redraws
// the session window.
//
// A tick waits in the operator's prompt, and Cancel and the results read wait
// in message boxes: each of these runs a nested event loop in which the
// window may be asked to close. The window therefore never goes while one of
// its own handlers is still on the stack; it deletes itself once the
// outermost one has returned.
#pragma once

#include <memory>

#include <QDialog>
#include <QPointer>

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
  // Escape is the operator's Cancel.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Counts the window's handlers on the stack; the last one out deletes a
  // window that has closed meanwhile.
  class HandlerScope {
   public:
    explicit HandlerScope(ujoTestMesNew& w) : w_(w) { ++w_.handlerDepth_; }
    ~HandlerScope();

   private:
    ujoTestMesNew& w_;
  };

  void animate();
  void stopTimers();
  // The words of an analyzer standing at one step (empty: none shown).
  void showWaiting(const std::string& words);
  // Ends the run: the prompt (when up) closes and the window closes.
  void finish();

  std::unique_ptr<ansi::LinkRunAnalyzer> analyzer_;
  std::unique_ptr<ansi::AnsiTestRun> run_;
  QLabel* caption_ = nullptr;
  QLabel* image_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* waiting_ = nullptr;
  QTimer* poll_ = nullptr;
  QTimer* animation_ = nullptr;
  QPointer<QDialog> prompt_;
  int animationFrame_ = 0;
  int handlerDepth_ = 0;
  bool finished_ = false;   // no tick runs any more
  bool completed_ = false;  // the analyzer completed the sequence
  bool unloading_ = false;  // the closing work has begun
  bool unloaded_ = false;   // the closing work is done
  bool deleteWhenFree_ = false;
};

// Opens the measuring window over the session window; the session's Run
// calls it once the analyzer is found and has the test installed.
void openAnsiMeasuringWindow();
// Cancels the run of an open measuring window, as its Cancel does.
void cancelAnsiMeasuringWindow();

}  // namespace orvalis::ui
