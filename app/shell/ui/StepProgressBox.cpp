/*
 * Times a step from its first show() and opens a dialog only if it lasts; later calls update that
 * dialog and report Cancel, until end() or the destructor removes it.
 */
#include "shell/ui/StepProgressBox.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>

#include "shell/Clock.h"
#include "shell/ui/ControlNames.h"

namespace orvalis::ui {

StepProgressBox::~StepProgressBox() { end(); }

bool StepProgressBox::show(const std::string& text, std::size_t done, std::size_t total) {
  // A step over in a moment shows nothing; one that lasts shows how far it
  // is, and takes Cancel.
  constexpr std::int64_t kShownAfterMs = 1500;
  const std::int64_t now = programClock().ticksMs();
  if (!began_) began_ = now;
  // The wait is checked only inside calls: with calls at 0, 1400 and 1600 ms, the third opens the
  // box.
  if (!box_ && now - *began_ >= kShownAfterMs) {
    box_ = nameControl(new QProgressDialog(window_), "StepProgress");
    box_->setWindowTitle(window_ ? window_->windowTitle() : QString());
    box_->setWindowModality(Qt::WindowModal);
    box_->setAutoClose(false);
    box_->setAutoReset(false);
    box_->setMinimumDuration(0);
    box_->setCancelButton(nameControl(new QPushButton("Cancel", box_), "CancelStep"));
    box_->show();
  }
  if (box_) {
    box_->setLabelText(QString::fromStdString(text));
    // A range of 0 to 0 would show a busy bar, so a total of 0 becomes 1.
    box_->setMaximum(static_cast<int>(std::max<std::size_t>(total, 1)));
    box_->setValue(static_cast<int>(std::min(done, total)));
  }
  // Lets a click on Cancel arrive while the caller's step holds the thread.
  QApplication::processEvents();
  return !(box_ && box_->wasCanceled());
}

void StepProgressBox::end() {
  began_.reset();
  delete box_;
  box_ = nullptr;
}

}  // namespace orvalis::ui
