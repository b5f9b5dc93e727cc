/*
 * Remembers when a run of failures began and counts its passes, then tests the longer of the two
 * spans against the limit.
 */
#include "link/FailingExchanges.h"

#include <algorithm>

#include "shell/Clock.h"

namespace orvalis {

std::int64_t FailingExchanges::now() { return programClock().ticksMs(); }

bool FailingExchanges::failed(std::int64_t passStartMs) {
  if (!since_) since_ = passStartMs;
  ++passes_;
  const std::int64_t span =
      std::max<std::int64_t>(now() - *since_, std::int64_t{passes_} * passIntervalMs_);
  return span >= kLimitMs;
}

}  // namespace orvalis
