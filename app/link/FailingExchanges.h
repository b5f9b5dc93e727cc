// How long the exchanges of a loop that polls an instrument have failed
// without a break. Such a loop does not stop at one failed or short reply
// (the next pass reads again); once its exchanges have failed for about five
// seconds in a row, the operator is told and chooses (Retry/Cancel).
#pragma once

#include <cstdint>
#include <optional>

namespace orvalis {

class FailingExchanges {
 public:
  static constexpr std::int64_t kLimitMs = 5000;

  // `passIntervalMs`: the loop's own pause between passes. A failed exchange
  // may return at once (no port) or after the driver's time-outs: the span
  // counted is whichever is longer, the program clock's or the passes'.
  explicit FailingExchanges(int passIntervalMs) : passIntervalMs_(passIntervalMs) {}

  // The program clock now, for the start of a pass.
  static std::int64_t now();
  // A pass whose exchanges failed; it began at `passStartMs`. True once the
  // failures have lasted the limit: time to ask the operator.
  bool failed(std::int64_t passStartMs);
  // A pass whose exchanges went through, or the operator's Retry: the count
  // starts afresh.
  void reset() {
    since_.reset();
    passes_ = 0;
  }
  bool failing() const { return since_.has_value(); }

 private:
  int passIntervalMs_;
  std::optional<std::int64_t> since_;
  int passes_ = 0;
};

}  // namespace orvalis
