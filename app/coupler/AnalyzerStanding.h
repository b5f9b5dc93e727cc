// How long the analyzer has stood at one step of a test's sequence while a
// run waits on it. The analyzer runs each stage of a standard test by itself;
// a run whose analyzer does not go on (left in another mode, a test it runs
// no stage of, a stage that hangs) would otherwise stand at a full progress
// bar with no word until the poll limit, minutes later. The run windows say
// it within seconds, and go on waiting: a stage of a real analyzer may take a
// while, and only the operator knows whether it is still measuring.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace orvalis {

class AnalyzerStanding {
 public:
  // How long the analyzer may stand at one step before the window says so.
  static constexpr std::int64_t kSayAfterMs = 5000;

  // The state pair a poll read at `nowMs` (the program clock's ticks).
  void read(std::int16_t state, std::int16_t subState, std::int64_t nowMs);
  // The run waited on the operator (a prompt) or began: the wait on the
  // analyzer starts afresh.
  void restart(std::int64_t nowMs);
  // The seconds the window says the analyzer has stood at its step; 0 until
  // it has stood kSayAfterMs. They go on in coarse steps (5, 10, 20 ... 50 s,
  // then each half minute): the line is read out by a screen reader at every
  // change, and a count that changed each second would talk over the
  // operator's work and say nothing more.
  int standingSeconds(std::int64_t nowMs) const;
  // The words for the window; empty until it has stood kSayAfterMs.
  std::string words(std::int64_t nowMs) const;

 private:
  std::optional<std::pair<std::int16_t, std::int16_t>> pair_;
  std::int64_t since_ = 0;
};

}  // namespace orvalis
