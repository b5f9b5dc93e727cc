// A standard test's window against the runs made in it (Start New Test, Get
// Test, the session's Run): when the values it shows were measured, and
// whether the last run measured nothing. A run that fails never makes the
// values shown its own: they keep the time they were measured, the save
// stores them with that time, and the window says plainly whose they are.
#pragma once

#include <optional>
#include <string>

#include "db/TextDates.h"
#include "shell/Clock.h"

namespace orvalis {

struct ShownRun {
  // When the test shown was measured: set by a capture. None for a stored
  // test opened and while nothing was captured.
  std::optional<LocalDateTime> measuredAt;
  // A stored test opened in a window whose save of it adds a further test:
  // its date and time as the office read them from its row. The copy is
  // filed under them, so it keeps the day and time of the measurement, and a
  // date the office cannot read is kept as it stands, never made today. A
  // capture or a new test ends it.
  std::optional<db::TestStamp> opened;
  // Captures made in the window, so a run can tell whether it made one.
  int captures = 0;
  // The last run ended without a capture (refused, cancelled, timed out,
  // cut short, nothing read): what the window shows is not its result.
  bool lastRunFailed = false;

  // A run captured a test measured `at`: it is what the window shows now.
  void captured(const LocalDateTime& at) {
    measuredAt = at;
    opened.reset();
    lastRunFailed = false;
    ++captures;
  }
  // A run ended without a capture; the values shown stay as they were.
  void runFailed() { lastRunFailed = true; }
  // A new window or a stored test opened: no run has been made on it yet.
  void reset() { *this = ShownRun{}; }
  // The date and time a save files the test shown under: when it was
  // measured, else (a test not captured in this window) the save's own.
  LocalDateTime stampOfSave() const;
};

// One run, from its command to whatever way it ends: a run that captured
// nothing (refused, cancelled, timed out, cut short) is marked failed.
class ShownRunScope {
 public:
  explicit ShownRunScope(ShownRun& run) : run_(run), before_(run.captures) {}
  ~ShownRunScope() {
    if (run_.captures == before_) run_.runFailed();
  }
  ShownRunScope(const ShownRunScope&) = delete;
  ShownRunScope& operator=(const ShownRunScope&) = delete;

 private:
  ShownRun& run_;
  int before_;
};

// The plain words a window shows after a failed run: that the last run did
// not complete and nothing of it is shown or saved and, when the window
// still shows a test, that its values are those measured on `shownDate` at
// `shownTime` (as the window's own date and time boxes give them), which
// Save keeps. Empty while the last run did not fail.
std::string failedRunNotice(const ShownRun& run, bool showsTest, const std::string& shownDate,
                            const std::string& shownTime);

}  // namespace orvalis
