// A person before an import window while the step before its run works
// out what to ask: once the step's box ("StepProgress") shows, they read
// what it says and press its Cancel ("CancelStep"). While they watch, the
// program's clock moves a tenth of a second at each look, so that the step
// lasts long enough to show its box however fast the machine.
#pragma once

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <string>

#include "shell/ui/ControlNames.h"
#include "support/SliceByUnitClock.h"

namespace orvalis::testing {

class CancelWhenStepShown {
 public:
  // `picture`, when given, is where the box is saved as it shows.
  explicit CancelWhenStepShown(QWidget* window, std::string picture = {})
      : window_(window), picture_(std::move(picture)), wallClock_(setClock(&clock_)) {
    watch_ = new QTimer(window);
    QObject::connect(watch_, &QTimer::timeout, window, [this] {
      auto* box = window_->findChild<QProgressDialog*>("StepProgress");
      if (!box || !box->isVisible() || !said.empty()) return;
      said = box->labelText().toStdString();
      if (!picture_.empty()) box->grab().save(QString::fromStdString(picture_));
      ui::findControl<QPushButton>(box, "CancelStep")->click();
    });
    watch_->start(0);
  }
  ~CancelWhenStepShown() {
    watch_->stop();
    setClock(wallClock_);
  }
  CancelWhenStepShown(const CancelWhenStepShown&) = delete;
  CancelWhenStepShown& operator=(const CancelWhenStepShown&) = delete;

  // What the box said when they pressed Cancel; empty while it never showed.
  std::string said;

 private:
  QWidget* window_;
  std::string picture_;
  SliceByUnitClock clock_;
  Clock* wallClock_;
  QTimer* watch_ = nullptr;
};

}  // namespace orvalis::testing
