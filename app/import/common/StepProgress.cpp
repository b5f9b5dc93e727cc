/*
 * Counts a phase's records for the window and turns its false into StepCancelled.
 */
#include "import/common/StepProgress.h"

#include <algorithm>

#include "shell/Clock.h"

namespace orvalis::import {

EachLookedAt StepProgress::phase(std::string text, std::size_t total) {
  text_ = std::move(text);
  total_ = total;
  done_ = 0;
  lastMs_ = -1;
  if (!window_) return {};
  // Holds this object, which must outlive the callback.
  return [this] { lookedAt(); };
}

void StepProgress::end() {
  if (window_ && shown_) window_->endStepProgress();
  shown_ = false;
}

void StepProgress::lookedAt() {
  done_ = std::min(done_ + 1, total_);
  const std::int64_t now = programClock().ticksMs();
  // The -1 set by phase lets its first record through at once.
  if (lastMs_ >= 0 && now - lastMs_ < 50 && done_ < total_) return;
  lastMs_ = now;
  shown_ = true;
  if (!window_->showStepProgress(text_, done_, total_)) throw StepCancelled{};
}

}  // namespace orvalis::import
