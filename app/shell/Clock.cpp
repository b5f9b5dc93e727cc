// The system clock and the hand-driven test clock.
#include "shell/Clock.h"

#include <ctime>
#include <thread>

namespace orvalis {
namespace {

SystemClock systemClock;
// Null stands for the system clock; `programClock()` looks at this on each call, so a replacement
// takes effect at the next call.
Clock* installed = nullptr;

}  // namespace

LocalDateTime SystemClock::now() {
  auto point = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(point);
  // The remainder is negative for a time before 1970, and is then stored as 0 to keep the field
  // within 0 to 999.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(point.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min,         local.tm_sec,     static_cast<int>(ms < 0 ? 0 : ms)};
}

// The steady clock is read because the wall clock can be set back while a wait is being measured.
std::int64_t SystemClock::ticksMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SystemClock::sleep(std::chrono::milliseconds duration) {
  if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

namespace {
// A fifth of a millisecond: far below an instrument driver's receiver sleep,
// so a wait ends as promptly as by spinning.
constexpr auto kPauseMoment = std::chrono::microseconds(200);
}  // namespace

void SystemClock::pause() { std::this_thread::sleep_for(kPauseMoment); }

// The millisecond moved on here lets a wait that watches `ticksMs()` for its time limit reach it;
// the real sleep alone would leave this clock standing.
void ManualClock::pause() {
  std::this_thread::sleep_for(kPauseMoment);
  advance(std::chrono::milliseconds(1));
}

double secondsOfDay(const LocalDateTime& when) {
  return when.hour * 3600.0 + when.minute * 60.0 + when.second + when.millisecond / 1000.0;
}

// A month outside 1 to 12 gives 0 rather than reading past the table. 2000 is a leap year by the
// 400 rule, 1900 is not.
int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

void ManualClock::advance(std::chrono::milliseconds duration) {
  std::int64_t ms = duration.count();
  // Zero and negative durations change nothing, so the ticks never go back.
  if (ms <= 0) return;
  ticks_ += ms;
  // Each unit keeps its remainder and carries the rest upward. From 23:59:59.500, 1500 ms makes
  // 2000: milliseconds 0, carry 2; seconds 61 become 1, minutes 60 become 0, hours 24 become 0,
  // and one day is left.
  std::int64_t total = now_.millisecond + ms;
  now_.millisecond = static_cast<int>(total % 1000);
  total = now_.second + total / 1000;
  now_.second = static_cast<int>(total % 60);
  total = now_.minute + total / 60;
  now_.minute = static_cast<int>(total % 60);
  total = now_.hour + total / 60;
  now_.hour = static_cast<int>(total % 24);
  std::int64_t days = total / 24;
  // Days are added singly because each month's length depends on the month and year reached.
  while (days-- > 0) {
    if (++now_.day > daysInMonth(now_.year, now_.month)) {
      now_.day = 1;
      if (++now_.month > 12) {
        now_.month = 1;
        ++now_.year;
      }
    }
  }
}

Clock& programClock() { return installed ? *installed : systemClock; }

// The result is null when the system clock was in use, and passing it back restores exactly that.
Clock* setClock(Clock* replacement) {
  Clock* before = installed;
  installed = replacement;
  return before;
}

}  // namespace orvalis
