// Running a standard coupler test on the analyzer: the progress window's
// work, without the window. Loading puts the analyzer into the test's
// sequence state (directly, or by way of the main state); each poll tick reads
// the analyzer's state, shows the prompt of the stage it has reached, pushes
// it on to the next stage, and ends the run when the sequence is complete,
// when the analyzer does not support the test, on a time-out, or when the
// operator cancels. The window calls `tick` from its 120 ms timer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "coupler/AnalyzerStanding.h"
#include "link/FailingExchanges.h"

namespace orvalis {

inline constexpr int pollTickInterval = 120;  // ms
inline constexpr int pollTickLimit = 2500;
inline constexpr int progressGaugeMax = 100;
// How long the poll's exchanges may fail in a row before the operator is
// asked: an analyzer switched off or unplugged is said within seconds, not
// after the 2500-poll time-out with the gauge standing full.
inline constexpr std::int64_t pollFailureLimitMs = FailingExchanges::kLimitMs;

enum class StepGroup { A, B };
enum class PollTimer { None, Timer1, Timer2 };

// A test kind as the progress window runs it.
struct TestSequence {
  std::string caption;
  std::uint8_t testMenuState = 0;
  std::uint8_t endSubState = 0;
  std::uint8_t gaugeStep = 0;
  StepGroup group = StepGroup::A;
};

// The sequence of `testState` on `model`; nullopt for a test it does not run.
std::optional<TestSequence> testSequenceFor(std::int32_t testState, std::int16_t model);
// Timer1 for the KL82, KL86, Q3K and Q5K, Timer2 for the Q9K and Q2K.
PollTimer pollTimerFor(std::int16_t model);
// The KL82, Q3K and Q5K enter the sequence directly; the others go by way of
// the main state.
bool entersDirectly(std::int16_t model);

class StandardTestRun {
 public:
  // The window's load: false when the window is to close at once.
  bool load();
  // One poll tick: false when the window is to close.
  bool tick();
  // CANCEL: the analyzer stays where the sequence left it.
  void cancel();
  // The window's unload.
  void unload();

  // What the window shows and the tests look at.
  std::string caption;
  int gaugeValue = 0;
  PollTimer timer = PollTimer::None;
  TestSequence sequence;
  std::int16_t model = -1;
  std::int16_t lastStep = -1;
  std::int32_t tickCount = 0;
  std::uint8_t idleCount = 0;
  bool endSeen = false;
  // The poll's exchanges failing without a break.
  FailingExchanges failing{pollTickInterval};
  // How long the analyzer has stood at one step; its words for the window.
  AnalyzerStanding standing;
  std::string standingWords() const { return standing.words(FailingExchanges::now()); }

 private:
  bool finished();
  // A tick whose exchanges failed: polling goes on until they have failed
  // for about five seconds, then the link box; false when the operator
  // cancels it.
  bool exchangeFailed(std::int64_t startedAt);
  // Sends cmdSetState until it goes through; false when the operator cancels.
  bool setStateWithRetry(std::int16_t state, std::int16_t subState, bool withCode);
  // The sub-state read (the pair stored when `intoPair`); nullopt when the
  // exchange failed or its reply came short.
  std::optional<std::int16_t> readSubState(bool intoPair);
  // The state pair read at load; a failed or short reply is state 0.
  void readStateAtLoad();
  int port() const;
};

// Start New Test: identifies the analyzer and, unless a progress window is
// already open, runs the test through `showProgressWindow`, which loads,
// polls and unloads a StandardTestRun. The outcome is testFinishedFlag().
void Runansi87(const std::function<void()>& showProgressWindow);

}  // namespace orvalis
