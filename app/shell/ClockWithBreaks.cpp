/*
 * Passes waits on to another clock and, after each piece, checks that clock to see whether a break
 * is due.
 */
#include "shell/ClockWithBreaks.h"

#include <algorithm>

namespace orvalis {

// At least one millisecond is kept, since a zero piece would never shorten the wait in `sleep`.
ClockWithBreaks::ClockWithBreaks(Clock& inner, std::function<void()> takeBreak, std::chrono::milliseconds every)
    : inner_(inner), takeBreak_(std::move(takeBreak)), every_(std::max(every, std::chrono::milliseconds(1))),
      lastBreak_(inner.ticksMs()) {}

void ClockWithBreaks::sleep(std::chrono::milliseconds duration) {
  while (duration.count() > 0) {
    const std::chrono::milliseconds piece = std::min(duration, every_);
    inner_.sleep(piece);
    duration -= piece;
    breakWhenDue();
  }
}

void ClockWithBreaks::pause() {
  inner_.pause();
  breakWhenDue();
}

void ClockWithBreaks::breakWhenDue() {
  if (inBreak_ || !takeBreak_) return;
  const std::int64_t now = inner_.ticksMs();
  if (now - lastBreak_ < every_.count()) return;
  lastBreak_ = now;
  // A break may itself wait on this clock; the flag keeps it from starting another.
  inBreak_ = true;
  takeBreak_();
  inBreak_ = false;
}

}  // namespace orvalis
