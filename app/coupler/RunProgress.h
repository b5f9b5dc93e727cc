// The progress bar of a run that polls the analyzer through a standard test.
// The polls do not say how far the analyzer has got, so the bar only shows
// that the run goes on: it moves on by `step` a poll while there is room,
// then by one, and stops one short of full. A full bar would say the test
// was done; only a finished run shows it.
#pragma once

namespace orvalis {

constexpr int nextRunProgress(int value, int step, int full) {
  if (value + step < full) return value + step;
  if (value + 1 < full) return value + 1;
  return value < full ? value : full - 1;
}

}  // namespace orvalis
