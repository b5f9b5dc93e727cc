// A clock on which a tenth of a second passes each time it is read. A run
// that commits in slices closed on the time (an unattended import) then
// commits a unit or two at a time however fast the machine, so a test can
// meet it between its commits.
#pragma once

#include <chrono>
#include <cstdint>

#include "import/common/CommitSlices.h"
#include "shell/Clock.h"

namespace orvalis::testing {

class SliceByUnitClock final : public Clock {
 public:
  LocalDateTime now() override { return system_.now(); }
  std::int64_t ticksMs() override { return ticks_ += import::kUnattendedSliceMs; }
  void sleep(std::chrono::milliseconds duration) override { system_.sleep(duration); }

 private:
  SystemClock system_;
  std::int64_t ticks_ = 0;
};

}  // namespace orvalis::testing
