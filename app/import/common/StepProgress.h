// The step an import takes before its run, reading both sides to work out
// what it will ask (the clients of the source found here, what the run
// would add to them): how far it is, shown by the import's window once the
// step lasts more than a moment, with a Cancel that ends the import before
// anything is asked or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace orvalis::import {

// What shows the step's progress (an import's window); by default nothing.
class StepProgressShown {
 public:
  virtual ~StepProgressShown() = default;
  // `text` with `done` of `total`; false once the person has cancelled the
  // step. Between two calls the window handles no input.
  virtual bool showStepProgress(const std::string& text, std::size_t done, std::size_t total) {
    (void)text, (void)done, (void)total;
    return true;
  }
  // The step has ended, or was cancelled: its progress goes.
  virtual void endStepProgress() {}
};

// Thrown where the person cancelled the step; no std::exception, so that
// what reports a failure to read lets it pass.
struct StepCancelled {};

// Said once for each record of the source the step has looked at.
using EachLookedAt = std::function<void()>;

// The step's progress, a phase at a time, the window told at most every
// twentieth of a second (and at each phase's last record), and gone before
// any question is put (end) and when the step ends.
class StepProgress {
 public:
  explicit StepProgress(StepProgressShown* window) : window_(window) {}
  ~StepProgress() { end(); }
  StepProgress(const StepProgress&) = delete;
  StepProgress& operator=(const StepProgress&) = delete;

  // A phase of `total` records; what to say for each (nothing without a
  // window). Throws StepCancelled from it once the person cancelled.
  EachLookedAt phase(std::string text, std::size_t total);
  void end();

 private:
  void lookedAt();

  StepProgressShown* window_;
  std::string text_;
  std::size_t total_ = 0, done_ = 0;
  std::int64_t lastMs_ = -1;
  bool shown_ = false;
};

}  // namespace orvalis::import
