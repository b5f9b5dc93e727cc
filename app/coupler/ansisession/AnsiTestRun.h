// The guided run of an ANSI test on the analyzer, without its window: the
// analyzer runs the test sequence itself and stops at the steps where the
// operator acts on the hearing aid. Each poll tick reads the analyzer's
// state, shows the step's prompt when a new step is reached, and tells the
// analyzer to go on. The window drives `tick` from its single-shot timer and
// closes when a tick reports an end.
#pragma once

#include "coupler/AnalyzerStanding.h"
#include "link/FailingExchanges.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orvalis::ansi {

// What the run needs of the analyzer; the link implementation talks over the
// analyzer port, tests may put in their own.
class AnsiRunAnalyzer {
 public:
  virtual ~AnsiRunAnalyzer() = default;
  // The state pair; false when the read failed.
  virtual bool readState(std::int16_t& state, std::int16_t& subState) = 0;
  // 0 on success, a link error code otherwise.
  virtual int identify() = 0;
  virtual int setState(std::int16_t state, std::int16_t subState) = 0;
};

// The analyzer on the session's analyzer port.
class LinkRunAnalyzer final : public AnsiRunAnalyzer {
 public:
  explicit LinkRunAnalyzer(int port) : port_(port) {}
  bool readState(std::int16_t& state, std::int16_t& subState) override;
  int identify() override;
  int setState(std::int16_t state, std::int16_t subState) override;

 private:
  int port_;
};

struct AnsiPrompt {
  std::string text;  // without the " Then click 'Continue' " tail
  bool liveMode = false;
  bool showTarget = false;
};

// The prompt of a step (1 to 3) on the KL82, KL86, Q3K and Q5K; none where
// the analyzer needs no operator action.
std::optional<AnsiPrompt> runPromptForStep(int step, std::int32_t ansiType, std::int32_t aidType,
                                           bool agcSwitching, int analyzerModel);
// The prompt of a step (1 to 3) on the Q9K, by the session's test kind
// (4, 6 or 20).
std::optional<AnsiPrompt> q9kPromptForStep(int step, std::int32_t testKind);

enum class RunTick { Continue, Finished, TimedOut, Unsupported, CommunicationCancelled };

class AnsiTestRun {
 public:
  static constexpr int kTickLimit = 2500;
  static constexpr int kEndSubState = 4;

  AnsiTestRun(AnsiRunAnalyzer& analyzer, std::int16_t sequenceId, std::int32_t ansiType, std::int32_t aidType,
              bool agcSwitching, int analyzerModel);

  // Shows a prompt and returns when the operator has continued.
  std::function<void(const AnsiPrompt&)> showPrompt;

  // One poll; anything but Continue ends the run (its box already shown).
  RunTick tick();
  // Stops the analyzer's sequence; the run then reads no results.
  void cancel();
  // The operator cancelled a box of an analyzer that does not answer: the
  // run ends as cancelled, reading no results, with nothing more sent.
  void giveUp() { cancelled_ = true; }

  // The session's test kind (4, 6 or 20); chooses the Q9K's prompts.
  std::int32_t testKind = 6;

  // The measuring bar, 0 to kProgressFull; full only once the run finished.
  static constexpr int kProgressFull = 1000;
  int progress() const { return progress_; }
  // Polls so far. A test may start a run near its poll limit, as a run that
  // has waited that long stands.
  int tickCount() const { return tickCount_; }
  void setTickCount(int ticks) { tickCount_ = ticks; }
  // Words for the window once the analyzer has stood at one step for seconds.
  std::string standingWords() const { return standing_.words(FailingExchanges::now()); }
  int lastStep() const { return lastStep_; }
  bool cancelled() const { return cancelled_; }

 private:
  bool handOver(std::int16_t word0, std::int16_t word1, bool& finished);
  bool retryCommunication();
  bool isQ9K() const;
  // The step value of the state pair; nullopt when the tick ends here.
  std::optional<int> stepValue(std::int16_t state, std::int16_t subState);

  AnsiRunAnalyzer& analyzer_;
  std::int16_t sequenceId_;
  std::int32_t ansiType_, aidType_;
  bool agcSwitching_;
  int analyzerModel_;
  int lastStep_ = -1;
  int tickCount_ = 0;
  int idlePolls_ = 0;
  bool endSeen_ = false;
  bool cancelled_ = false;
  int progress_ = 0;
  // State reads failing without a break (20 ms polls).
  FailingExchanges failing_{20};
  AnalyzerStanding standing_;
};

}  // namespace orvalis::ansi
