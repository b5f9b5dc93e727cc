// A clock whose waits take breaks: the time waited is the inner clock's to
// the millisecond, and the breaks come as often as asked, on sleeps and on
// the turns of a wait alike, never one inside another.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/ClockWithBreaks.h"

namespace orvalis {
namespace {

using std::chrono::milliseconds;

TEST(ClockWithBreaks, WaitsTheInnerClocksTimeWithABreakEveryStep) {
  struct Case {
    const char* what;
    int sleepMs;
    int pauses;
    int everyMs;
    int breaks;
  };
  // (A manual clock's pause moves it on a millisecond.)
  const Case cases[] = {
      {"a sleep of whole steps", 250, 0, 50, 5},
      {"a sleep with a piece left over", 120, 0, 50, 2},
      {"a sleep shorter than a step", 30, 0, 50, 0},
      {"turns of a wait", 0, 100, 20, 5},
      {"a sleep, then turns", 45, 10, 50, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ManualClock inner;
    int breaks = 0;
    ClockWithBreaks clock(inner, [&] { ++breaks; }, milliseconds(c.everyMs));
    clock.sleep(milliseconds(c.sleepMs));
    for (int i = 0; i < c.pauses; ++i) clock.pause();
    EXPECT_EQ(inner.elapsedMs(), c.sleepMs + c.pauses);
    EXPECT_EQ(clock.ticksMs(), inner.ticksMs());
    EXPECT_EQ(breaks, c.breaks);
  }
}

TEST(ClockWithBreaks, ABreakThatWaitsTakesNoBreakInsideIt) {
  ManualClock inner;
  int breaks = 0;
  int deepest = 0, depth = 0;
  ClockWithBreaks* self = nullptr;
  ClockWithBreaks clock(inner,
                        [&] {
                          ++breaks;
                          deepest = std::max(deepest, ++depth);
                          // What the break runs may wait on the program's clock too.
                          self->sleep(milliseconds(35));
                          --depth;
                        },
                        milliseconds(10));
  self = &clock;
  clock.sleep(milliseconds(40));
  EXPECT_EQ(deepest, 1);
  EXPECT_GT(breaks, 0);
}

TEST(ClockWithBreaks, IsTheProgramsClockWhileItsScopeLasts) {
  ManualClock before;
  Clock* outer = setClock(&before);
  {
    ClockWithBreaks clock(before, [] {}, milliseconds(10));
    ScopedClock scope(clock);
    EXPECT_EQ(&programClock(), &clock);
  }
  EXPECT_EQ(&programClock(), &before);
  setClock(outer);
}

}  // namespace
}  // namespace orvalis
