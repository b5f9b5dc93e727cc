#include "link/LinkClock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace orvalis {

namespace {

LinkClock standardClock() {
  LinkClock clock;
  clock.nowMs = [] {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  };
  clock.secondsOfDay = [] {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const double fraction =
        static_cast<double>(duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000) / 1e6;
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  };
  // A fifth of a millisecond: far below the driver's 10 ms receiver sleep, so
  // waits end as promptly as before, without holding a core.
  clock.pause = [] { std::this_thread::sleep_for(std::chrono::microseconds(200)); };
  return clock;
}

}  // namespace

LinkClock& linkClock() {
  static LinkClock clock = standardClock();
  return clock;
}

void resetLinkClock() { linkClock() = standardClock(); }

}  // namespace orvalis
