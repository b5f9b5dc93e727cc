// The clock the link measures its waits with, and how it gives the processor
// away while it waits. Tests and benchmarks may replace it; everything else
// uses the steady clock and a short sleep.
#pragma once

#include <cstdint>
#include <functional>

namespace orvalis {

struct LinkClock {
  // Milliseconds from an arbitrary start, never going back.
  std::function<std::int64_t()> nowMs;
  // Seconds since local midnight, with fractions.
  std::function<double()> secondsOfDay;
  // Called on every turn of a busy wait: lets other threads (the driver's
  // receiver above all) run instead of spinning a core.
  std::function<void()> pause;
};

// The program's one link clock.
LinkClock& linkClock();

// Puts the standard clock back.
void resetLinkClock();

}  // namespace orvalis
