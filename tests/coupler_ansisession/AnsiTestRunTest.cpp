// The guided run's decisions over a scripted analyzer: which prompts come in
// which order, when the run finishes, gives up or restarts, and what Cancel
// and a failing link do.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ansisession/AnsiPrompt.h"
#include "ansisession/AnsiSession.h"
#include "ansisession/AnsiTestRun.h"
#include "link/InstrumentModels.h"
#include "shell/ScriptedMessageBoxes.h"

namespace orvalis::ansi {
namespace {

// An analyzer that goes to the sub-state it is told, unless frozen.
struct ScriptedAnalyzer : AnsiRunAnalyzer {
  // Starts in the main state, 1, at sub-state 0; tests that need a run already under way set both
  // fields before the first tick.
  std::int16_t state = 1, subState = 0;
  bool frozen = false;
  // The Q9K starts its sequence by itself once told to enter it.
  bool startsByItself = false;
  // Each counter is how many of the next calls fail. It goes on falling below zero, which still
  // counts as success, so a test arms a new failure by assigning the number again.
  int failingIdentifies = 0, failingSetStates = 0;
  // Only accepted hand-overs are recorded: a failing setState returns before the push, so a call
  // retried once appears once.
  std::vector<std::pair<std::int16_t, std::int16_t>> sent;

  bool readState(std::int16_t& s, std::int16_t& u) override {
    s = state;
    u = subState;
    return true;
  }
  int identify() override { return failingIdentifies-- > 0 ? 9003 : 0; }
  int setState(std::int16_t s, std::int16_t u) override {
    if (failingSetStates-- > 0) return 9003;
    sent.emplace_back(s, u);
    // A frozen analyzer accepts and records the words but stays where it is, so a run sees
    // successful hand-overs without any progress.
    if (frozen) return 0;
    if (s == 1) {
      state = 1;
      subState = 0;
    } else {
      state = s;
      // A negative sub-state, such as the -1 that Cancel sends, lands on 0, so state and sub-state
      // read back as a plain position.
      subState = u < 0 ? 0 : u;
      // Only an entry at sub-state 0 starts the sequence: {2, 0} reads back as {2, 1}, so the run
      // has no need to send {2, 1} itself.
      if (startsByItself && u == 0) subState = 1;
    }
    return 0;
  }
};

struct RunResult {
  RunTick end = RunTick::Continue;
  std::vector<std::string> prompts;
  int ticks = 0;
};

// Drives tick() until it returns something other than Continue, collecting the full wording of
// each prompt. It replaces any showPrompt handler set earlier, and the ticks it counts include the
// one that ended the run.
RunResult runToEnd(AnsiTestRun& run) {
  RunResult r;
  run.showPrompt = [&r](const AnsiPrompt& p) { r.prompts.push_back(promptTextFor(p.text)); };
  // The cap keeps a run that never ends from hanging the test; it then comes back with end still
  // Continue. It must allow at least kTickLimit + 1 ticks, or the time-out test could not see its
  // result.
  while (r.end == RunTick::Continue && r.ticks < 3000) {
    r.end = run.tick();
    ++r.ticks;
  }
  return r;
}

TEST(AnsiTestRun, AKL82On96PromptsEachStepOnceThenFinishes) {
  ScriptedMessageBoxes boxes;
  ScriptedAnalyzer analyzer;
  AnsiTestRun run(analyzer, 18, ansi1996, aidLinear50, false, modelKL82);
  const RunResult r = runToEnd(run);
  EXPECT_EQ(r.end, RunTick::Finished);
  EXPECT_EQ(r.prompts, (std::vector<std::string>{
                           "Set hearing aid gain to match target reference test gain. Then click 'Continue' ",
                           "Set aid to telecoil and position for max output. Then click 'Continue' ",
                           "Set telecoil Off. Then click 'Continue' "}));
  using P = std::pair<std::int16_t, std::int16_t>;
  // This analyzer never moves by itself, so the run must hand over each sub-state from 0 to 4.
  // Five hand-overs go with three prompts: entering the sequence and starting it ask nothing of
  // the user.
  EXPECT_EQ(analyzer.sent, (std::vector<P>{{18, 0}, {18, 1}, {18, 2}, {18, 3}, {18, 4}}));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(AnsiTestRun, AQ9KIsSentToItsMainStateFirstAndPromptsByTestKind) {
  ScriptedMessageBoxes boxes;
  ScriptedAnalyzer analyzer;
  analyzer.startsByItself = true;
  AnsiTestRun run(analyzer, 2, ansi1987, aidAgc, false, modelQ9K);
  run.testKind = 4;
  const RunResult r = runToEnd(run);
  EXPECT_EQ(r.end, RunTick::Finished);
  EXPECT_EQ(r.prompts, (std::vector<std::string>{
                           "Put aid in telecoil mode and position for telecoil measurement. Then click 'Continue' ",
                           "Put aid in normal microphone mode and return to normal testing position. Then click 'Continue' ",
                           "Set Reference Test Gain Then click 'Continue' "}));
  using P = std::pair<std::int16_t, std::int16_t>;
  // {1, 0} goes out although the analyzer is already there, and {2, 1} is missing because
  // startsByItself has made that step.
  EXPECT_EQ(analyzer.sent, (std::vector<P>{{1, 0}, {2, 0}, {2, 2}, {2, 3}, {2, 4}}));
  // The prompt holds the bare words; promptTextFor adds the request to click 'Continue', as the
  // last prompt above shows.
  EXPECT_EQ(q9kPromptForStep(1, 6)->text, "Set Reference Test Gain");

  // Stuck in its main state it gives up with its own words.
  ScriptedAnalyzer stuck;
  stuck.frozen = true;
  AnsiTestRun idle(stuck, 18, ansi1996, aidAgc, false, modelQ9K);
  EXPECT_EQ(runToEnd(idle).end, RunTick::Unsupported);
  // The Q9K wording lacks the "this" that the KL82 box has in the test further down, so the two
  // texts can't be shared.
  EXPECT_EQ(boxes.last().text, "Analyzer does not support test.");
}

TEST(AnsiTestRun, StepThreeDependsOnEditionAidAndAnalyzer) {
  struct Case {
    std::int32_t ansiType, aidType;
    bool agcSwitching;
    int model;
    const char* text;  // empty: no prompt
  } cases[] = {
      {ansi1996, aidLinear50, false, modelKL86, ""},
      {ansi2003, aidLinear, true, modelKL86, "Set AGC controls to manufacturing specifications."},
      {ansi1996, aidAgc, false, modelKL86, "Set aid to mic and place in chamber."},
      {ansi2003, aidLinear, false, modelQ5K, "Set hearing aid to telecoil and position for max output."},
      {ansi1987, aidLinear, false, modelKL82, "Set hearing aid gain to match target reference test gain."},
  };
  for (const Case& c : cases) {
    // An absent prompt is mapped to an empty string, so one comparison serves rows with and
    // without words.
    const auto prompt = runPromptForStep(3, c.ansiType, c.aidType, c.agcSwitching, c.model);
    EXPECT_EQ(prompt ? prompt->text : std::string(), c.text) << c.ansiType << "/" << c.aidType << "/" << c.model;
  }
  // The 1987 edition asks for the telecoil at step 1 and the gain at step 3, while the 1996 run
  // above starts with the gain.
  EXPECT_EQ(runPromptForStep(1, ansi1987, aidLinear, false, modelKL82)->text,
            "Set hearing aid to telecoil and position for max output.");
  EXPECT_TRUE(runPromptForStep(1, ansi1996, aidLinear, false, modelKL82)->showTarget);
  EXPECT_FALSE(runPromptForStep(2, ansi1987, aidLinear, false, modelKL82)->liveMode);
}

TEST(AnsiTestRun, AnAnalyzerThatStaysInItsMainStateDoesNotSupportTheTest) {
  ScriptedMessageBoxes boxes;
  ScriptedAnalyzer analyzer;
  analyzer.frozen = true;
  AnsiTestRun run(analyzer, 18, ansi1996, aidLinear50, false, modelKL82);
  const RunResult r = runToEnd(run);
  EXPECT_EQ(r.end, RunTick::Unsupported);
  // Five ticks return Continue and the sixth gives up, so an analyzer gets a few ticks to leave
  // its main state before the box appears.
  EXPECT_EQ(r.ticks, 6);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Analyzer does not support this test.");
}

TEST(AnsiTestRun, AStartAtTheEndRestartsTheSequenceAndFinishes) {
  ScriptedMessageBoxes boxes;
  ScriptedAnalyzer analyzer;
  analyzer.state = 18;
  // Sub-state 4 is where a sequence ends. Found there at the start it is a leftover of an earlier
  // run, so the run must send {18, 0} and go through all three prompts instead of finishing at
  // once.
  analyzer.subState = 4;
  AnsiTestRun run(analyzer, 18, ansi1996, aidAgc, false, modelKL82);
  const RunResult r = runToEnd(run);
  EXPECT_EQ(r.end, RunTick::Finished);
  EXPECT_EQ(run.progress(), AnsiTestRun::kProgressFull);
  // Stops here if nothing was sent, since front() on an empty vector is undefined.
  ASSERT_FALSE(analyzer.sent.empty());
  EXPECT_EQ(analyzer.sent.front(), (std::pair<std::int16_t, std::int16_t>{18, 0}));
  EXPECT_EQ(r.prompts.size(), 3u);
}

TEST(AnsiTestRun, ASequenceThatNeverFinishesTimesOut) {
  ScriptedMessageBoxes boxes;
  ScriptedAnalyzer analyzer;
  analyzer.state = 18;
  analyzer.subState = 1;
  // Frozen inside state 18, not in the main state: the test counts as supported, so the run ends
  // by time-out and not as Unsupported.
  analyzer.frozen = true;
  AnsiTestRun run(analyzer, 18, ansi1996, aidAgc, false, modelKL82);
  const RunResult r = runToEnd(run);
  EXPECT_EQ(r.end, RunTick::TimedOut);
  // The first kTickLimit ticks all return Continue; the one after them reports the time-out.
  EXPECT_EQ(r.ticks, AnsiTestRun::kTickLimit + 1);
  EXPECT_EQ(boxes.last().text, "Running Test is reached to Time Out before finishing");
  // The bar stopped one short of full: the test was not done.
  EXPECT_EQ(run.progress(), AnsiTestRun::kProgressFull - 1);
}

TEST(AnsiTestRun, CancelInsideTheSequenceLeavesTheStep) {
  ScriptedMessageBoxes boxes;
  ScriptedAnalyzer analyzer;
  analyzer.state = 18;
  analyzer.subState = 2;
  AnsiTestRun run(analyzer, 18, ansi1996, aidAgc, false, modelKL82);
  run.cancel();
  using P = std::pair<std::int16_t, std::int16_t>;
  // Leaving a step keeps the state and sends sub-state -1, so the analyzer is told to stop without
  // being sent to its main state.
  EXPECT_EQ(analyzer.sent, (std::vector<P>{{18, -1}}));
  EXPECT_TRUE(run.cancelled());
  EXPECT_EQ(boxes.last().text, "ANSI test measurement has been canceled.");
  // Later ticks talk to the analyzer no more.
  EXPECT_EQ(run.tick(), RunTick::Continue);
  // A cancelled run still answers Continue, so a caller looping on tick() alone would not stop;
  // cancelled() is what tells it.
  EXPECT_EQ(analyzer.sent.size(), 1u);

  // At sub-state 0 or 4 there is no step to leave.
  ScriptedAnalyzer idle;
  AnsiTestRun other(idle, 18, ansi1996, aidAgc, false, modelKL82);
  other.cancel();
  EXPECT_TRUE(idle.sent.empty());
}

// Cancel taken while a step's prompt is up: the step's words are not handed
// over when the prompt returns; only the stop of Cancel reaches the analyzer.
TEST(AnsiTestRun, CancelWhileAPromptIsUpSendsNothingMore) {
  ScriptedMessageBoxes boxes;
  ScriptedAnalyzer analyzer;
  analyzer.state = 18;
  analyzer.subState = 1;
  AnsiTestRun run(analyzer, 18, ansi1996, aidAgc, false, modelKL82);
  int prompts = 0;
  // Cancel re-enters the run from inside tick(): the handler is called before the hand-over, so
  // tick() has to look at the cancelled flag again once the handler returns.
  run.showPrompt = [&](const AnsiPrompt&) {
    ++prompts;
    run.cancel();
  };
  EXPECT_EQ(run.tick(), RunTick::Continue);
  EXPECT_EQ(prompts, 1);
  using P = std::pair<std::int16_t, std::int16_t>;
  EXPECT_EQ(analyzer.sent, (std::vector<P>{{18, -1}}));
  EXPECT_EQ(run.tick(), RunTick::Continue);
  EXPECT_EQ(analyzer.sent.size(), 1u);
}

TEST(AnsiTestRun, AFailingHandOverAsksRetryOrCancel) {
  ScriptedMessageBoxes boxes;
  ScriptedAnalyzer analyzer;
  analyzer.failingIdentifies = 1;
  analyzer.failingSetStates = 1;
  // The answers are used in order: Retry for the identification, Retry for the first hand-over,
  // and Cancel for the failure armed before the second tick.
  boxes.thenAnswer(BoxAnswer::Retry).thenAnswer(BoxAnswer::Retry).thenAnswer(BoxAnswer::Cancel);
  AnsiTestRun run(analyzer, 18, ansi1996, aidAgc, false, modelKL82);
  EXPECT_EQ(run.tick(), RunTick::Continue);  // identify failed once, set-state once: both retried
  EXPECT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.last().title, "Communication Error");
  EXPECT_EQ(boxes.last().text, "Could not communicate with a Yarvix instrument.");
  // The counter has run below zero by now, so it is set afresh. This time Cancel ends the run with
  // its own result, apart from Unsupported and TimedOut.
  analyzer.failingSetStates = 1;
  EXPECT_EQ(run.tick(), RunTick::CommunicationCancelled);
  EXPECT_EQ(boxes.count(), 3u);
}

}  // namespace
}  // namespace orvalis::ansi
