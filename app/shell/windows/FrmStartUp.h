// The splash window. Its load runs the start-up work and then opens the first
// window: on a NOAH hand-over the test menu (and the audiogram window on a
// handed-over audiometric test) without ever showing the splash; otherwise
// the splash shows while the main menu, loaded hidden, waits for its start
// timer.
#pragma once

#include <QWidget>

#include "shell/startup/StartUpSequence.h"

namespace orvalis::ui {

inline constexpr const char* kStartUpWindow = "frmStartUp";

class FrmStartUp : public QWidget {
  Q_OBJECT
 public:
  FrmStartUp();
  // Runs the start-up; false when it could not set up the tables and the
  // settings, after its box (no window is then open).
  bool StartUpForm_Load();
  const StartUpResult& result() const { return result_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  StartUpResult result_;
};

}  // namespace orvalis::ui
