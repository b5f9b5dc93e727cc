// A clock whose waits take short breaks: a long run that holds the window's
// thread (a measurement that waits on the analyzer's line turn after turn)
// lets the program answer, in each break, what cannot wait for the run's
// next pause between curves: a screen reader's question above all, which
// otherwise waits seconds for an answer exactly while the person looks for
// STOP. The time the waits take, and so every result of the run, is the
// inner clock's as before.
#pragma once

#include <chrono>
#include <functional>

#include "shell/Clock.h"

namespace orvalis {

class ClockWithBreaks final : public Clock {
 public:
  // `takeBreak` runs at most once every `every` of the inner clock's time,
  // on a turn of a wait, never inside itself.
  ClockWithBreaks(Clock& inner, std::function<void()> takeBreak, std::chrono::milliseconds every);

  LocalDateTime now() override { return inner_.now(); }
  std::int64_t ticksMs() override { return inner_.ticksMs(); }
  // The inner clock's sleep, in pieces no longer than `every`, with a break
  // after each.
  void sleep(std::chrono::milliseconds duration) override;
  void pause() override;

 private:
  void breakWhenDue();

  Clock& inner_;
  std::function<void()> takeBreak_;
  std::chrono::milliseconds every_;
  std::int64_t lastBreak_;
  bool inBreak_ = false;
};

// Installs a clock for as long as it lives, and puts the one before back.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock) : previous_(setClock(&clock)) {}
  ~ScopedClock() { setClock(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

}  // namespace orvalis
