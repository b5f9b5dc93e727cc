/*
 * Times how long one pair of polled state values has stood unchanged: read() restarts the clock
 * only on a new pair, and words() puts the stepped seconds into a sentence.
 */
#include "coupler/AnalyzerStanding.h"

namespace orvalis {

void AnalyzerStanding::read(std::int16_t state, std::int16_t subState, std::int64_t nowMs) {
  const std::pair<std::int16_t, std::int16_t> now{state, subState};
  if (pair_ == now) return;
  pair_ = now;
  since_ = nowMs;
}

void AnalyzerStanding::restart(std::int64_t nowMs) {
  // With no pair held, the next read() starts the clock again even if the analyzer has not moved.
  pair_.reset();
  since_ = nowMs;
}

int AnalyzerStanding::standingSeconds(std::int64_t nowMs) const {
  const std::int64_t stood = nowMs - since_;
  if (!pair_ || stood < kSayAfterMs) return 0;
  const auto seconds = static_cast<int>(stood / 1000);
  const int step = seconds < 10 ? 5 : seconds < 60 ? 10 : 30;
  // Integer division rounds down to the step: 47 s gives 40, 95 s gives 90.
  return seconds / step * step;
}

std::string AnalyzerStanding::words(std::int64_t nowMs) const {
  const int seconds = standingSeconds(nowMs);
  if (seconds == 0) return {};
  return "The analyzer has stayed at one step of the test for " + std::to_string(seconds) +
         " s. Check that it is running the test; Cancel ends the run.";
}

}  // namespace orvalis
