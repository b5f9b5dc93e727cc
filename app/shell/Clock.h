// The program's one source of time. Everything that asks for the time of day
// or waits goes through `programClock()`, so tests can put in a clock of their own and
// never wait out an instrument's delays. Dates and times are local, as the
// calendar date the operator sees is local.
#pragma once

#include <chrono>
#include <cstdint>

namespace orvalis {

// A local calendar date and time of day.
struct LocalDateTime {
  int year = 1899;
  int month = 12;  // 1..12
  int day = 30;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  bool operator==(const LocalDateTime&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The present local date and time.
  virtual LocalDateTime now() = 0;
  // Milliseconds since some fixed start; for measuring waits, never goes back.
  virtual std::int64_t ticksMs() = 0;
  // Waits the given time.
  virtual void sleep(std::chrono::milliseconds duration) = 0;
  // Gives the processor away for a moment, on every turn of a wait that
  // watches for something else (another thread above all) to happen, so the
  // wait does not hold a core. Unless a clock knows better, a millisecond's sleep.
  virtual void pause() { sleep(std::chrono::milliseconds(1)); }
};

// The wall clock of the machine.
class SystemClock final : public Clock {
 public:
  LocalDateTime now() override;
  std::int64_t ticksMs() override;
  void sleep(std::chrono::milliseconds duration) override;
  // Gives the processor away for a fifth of a millisecond.
  void pause() override;
};

// A clock that stands still until told: `sleep` moves it on at once, so code
// that waits runs through without waiting. For tests.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(LocalDateTime start = LocalDateTime{2010, 2, 25, 9, 30, 0, 0}) : now_(start) {}
  LocalDateTime now() override { return now_; }
  std::int64_t ticksMs() override { return ticks_; }
  void sleep(std::chrono::milliseconds duration) override { advance(duration); }
  // A turn of a wait for another thread or process (the instrument driver's,
  // a simulated instrument): the clock moves on a millisecond, and the
  // processor is given away for a moment, so the wait never holds a core the
  // others need to answer on a busy machine.
  void pause() override;
  // Moves the clock on; the date rolls over as a calendar does.
  void advance(std::chrono::milliseconds duration);
  void set(const LocalDateTime& when) { now_ = when; }
  // Total time passed in `sleep` and `advance`.
  std::int64_t elapsedMs() const { return ticks_; }

 private:
  LocalDateTime now_;
  std::int64_t ticks_ = 0;
};

// The clock in use; the system clock unless one was installed.
Clock& programClock();

// Installs a clock (not owned) for the process; nullptr goes back to the system
// clock. Returns the clock that was installed before.
Clock* setClock(Clock* replacement);

// The time of day in seconds since midnight, with the milliseconds as fraction.
double secondsOfDay(const LocalDateTime& when);

// Days in a month of a year of the Gregorian calendar.
int daysInMonth(int year, int month);

}  // namespace orvalis
