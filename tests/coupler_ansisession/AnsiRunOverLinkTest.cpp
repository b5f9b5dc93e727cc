// The set-up and the guided run against a simulated analyzer over the real
// driver: what the parameter set-up leaves in the analyzer, and a run that
// climbs the analyzer's sub-states with the operator's prompts answered.
#include <gtest/gtest.h>

#include <algorithm>

#include "LinkHarness.h"
#include "ansisession/AnsiLeveling.h"
#include "ansisession/AnsiParameterSetup.h"
#include "ansisession/AnsiPrompt.h"
#include "ansisession/AnsiSession.h"
#include "ansisession/AnsiSessionStore.h"
#include "ansisession/AnsiTestRun.h"
#include "coupler/AnsiAnalyzerSettings.h"
#include "coupler/AnsiSequenceParameters.h"
#include "coupler/CouplerTestSequences.h"
#include "link/InstrumentModels.h"
#include "shell/ScriptedMessageBoxes.h"

namespace orvalis::ansi {
namespace {

using orvalis::testing::cmd;
using orvalis::testing::Packet;
using Block = std::vector<std::int16_t>;

class AnsiOverLink : public testing::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    ansiSession() = AnsiSession{};
  }

  sim::InstrumentSimulator& analyzer(const sim::ModelProfile& profile, sim::SimMenuState state) {
    sim::InstrumentSimulator& s = addInstrument(1, profile);
    sim::installCouplerTestSequences(s);
    sim::installSequenceParameters(s);
    sim::installAnsiAnalyzerSettings(s);
    sim::setMenuState(s, state);
    return s;
  }

  // The state changes the analyzer received, once at least `atLeast` have
  // come: the last command of an exchange may still be on the line when the
  // driver returns.
  static std::vector<std::pair<std::int16_t, std::int16_t>> stateChanges(sim::InstrumentSimulator& s,
                                                                         std::size_t atLeast = 0) {
    for (;;) {
      const bool quiet = atLeast > 0 && linkQuiet(s);
      const std::vector<Packet> all = packets(s);
      std::vector<std::pair<std::int16_t, std::int16_t>> result;
      for (const Packet& p : all)
        if (p.code == static_cast<std::uint16_t>(cmdSetState) && p.data.size() == 2)
          result.emplace_back(static_cast<std::int16_t>(p.data[0]), static_cast<std::int16_t>(p.data[1]));
      if (result.size() >= atLeast || quiet) return result;
      s.waitForPackets(s.packetLog().size() + 1, std::chrono::milliseconds(2));
    }
  }

  // A read through the link: the analyzer answers in order, so once it has
  // answered, every command before it has been carried out.
  static void settle() {
    LinkRunAnalyzer link(0);
    std::int16_t state = 0, subState = 0;
    ASSERT_TRUE(link.readState(state, subState));
  }

  static long countOf(sim::InstrumentSimulator& s, std::int16_t code) {
    const std::vector<Packet> all = packets(s);
    return std::count_if(all.begin(), all.end(),
                         [code](const Packet& p) { return p.code == static_cast<std::uint16_t>(code); });
  }

  ScriptedMessageBoxes boxes;
};

TEST_F(AnsiOverLink, TheSetUpLeavesTheSessionsBlockInTheAnalyzer) {
  struct Case {
    const char* name;
    std::int32_t ansiType;
    std::int16_t sequence;
    sim::SimMenuState start;
    std::int16_t analyzerNoise;  // the analyzer's noise word before the set-up
    Block written;               // what command 70 left, word by word
    std::vector<std::pair<std::int16_t, std::int16_t>> stateChanges;
  };
  // The analyzer's own block marks every word, so a kept word shows.
  std::vector<std::uint16_t> current(16);
  for (std::size_t i = 0; i < 16; ++i) current[i] = static_cast<std::uint16_t>(100 + i);
  const std::vector<Case> cases = {
      {"'87", ansi1987, 2, {1, 0}, 0, {2, 0, 6000, 1, 5}, {{2, 0}}},
      {"'96", ansi1996, 18, {18, 0}, 4, {18, 0, 6000, 1, 5, 0, 2, 0, 0, 0, 0, 1, 0, 113, 114, 115}, {}},
      {"'03", ansi2003, 33, {33, 2}, 4, {100, 0, 0, 1, 5, 0, 2, 0, 0, 0, 0, 1, 0, 113, 114, 115}, {{33, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::InstrumentSimulator& s = analyzer(sim::yarvixProfile("KL82"), c.start);
    sim::setSequenceParameters(s, c.sequence, current);
    sim::setNoiseReductionWord(s, c.analyzerNoise);
    ASSERT_EQ(identifySessionAnalyzer(), modelKL82);
    AnsiSession& session = ansiSession();
    session.ansiType = c.ansiType;
    session.aidType = aidLinear60;
    session.telecoil = true;
    session.hfaSelection = 6;
    session.ear = 1;
    session.noiseReduction = 2;  // "4 X"
    const long option4Before = countOf(s, cmdOption4);

    setANSITestParamaters(c.sequence, modelKL82);
    settle();

    EXPECT_EQ(sim::writtenParameterBlock(s), c.written);
    EXPECT_EQ(stateChanges(s, c.stateChanges.size()), c.stateChanges);
    EXPECT_EQ(sim::noiseReductionWord(s), 4);
    // An analyzer already at the wanted noise reduction gets no command 4.
    EXPECT_EQ(countOf(s, cmdOption4) - option4Before, c.analyzerNoise == 4 ? 0 : 1);
    EXPECT_EQ(sim::batteryMeasurementOn(s), std::optional<bool>(false));
    TearDown();
    SetUp();
  }
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AnsiOverLink, BatteryMeasurementIsAskedForThenTurnedOn) {
  sim::InstrumentSimulator& s = analyzer(sim::yarvixProfile("Q5K"), {1, 0});
  ASSERT_EQ(identifySessionAnalyzer(), modelQ5K);
  ansiSession().battery = true;
  setANSITestParamaters(33, modelQ5K);
  settle();
  EXPECT_EQ(sim::option14Commands(s), (std::vector<Block>{{}, {1}}));
  EXPECT_EQ(sim::batteryMeasurementOn(s), std::optional<bool>(true));
  EXPECT_TRUE(ansiSession().battery);
}

struct RunOutcome {
  RunTick end = RunTick::Continue;
  std::vector<std::string> prompts;
};

RunOutcome runToEnd(AnsiTestRun& run) {
  RunOutcome r;
  run.showPrompt = [&r](const AnsiPrompt& p) { r.prompts.push_back(promptTextFor(p.text)); };
  for (int ticks = 0; r.end == RunTick::Continue && ticks < 200; ++ticks) r.end = run.tick();
  return r;
}

TEST_F(AnsiOverLink, AKL82RunClimbsTheSubStatesWithEachPromptAnswered) {
  sim::InstrumentSimulator& s = analyzer(sim::yarvixProfile("KL82"), {1, 0});
  ASSERT_NE(identifySessionAnalyzer(), modelNone);
  LinkRunAnalyzer link(0);
  AnsiTestRun run(link, 18, ansi1996, aidLinear50, false, modelKL82);
  const RunOutcome r = runToEnd(run);
  EXPECT_EQ(r.end, RunTick::Finished);
  EXPECT_EQ(r.prompts, (std::vector<std::string>{
                           "Set hearing aid gain to match target reference test gain. Then click 'Continue' ",
                           "Set aid to telecoil and position for max output. Then click 'Continue' ",
                           "Set telecoil Off. Then click 'Continue' "}));
  using P = std::pair<std::int16_t, std::int16_t>;
  EXPECT_EQ(stateChanges(s, 5), (std::vector<P>{{18, 0}, {18, 1}, {18, 2}, {18, 3}, {18, 4}}));
  // The analyzer answers in order: the state it reports includes the last change.
  std::int16_t state = 0, subState = 0;
  ASSERT_TRUE(link.readState(state, subState));
  EXPECT_EQ(subState, 4);
  EXPECT_EQ(boxes.count(), 0u);
}

// A Q9K measures the first stage of each edition's sequence by itself, the
// 2003 edition's too: once asked for the sequence it stands at step 1, and
// the run goes through its three prompts to the end, not to its poll limit.
TEST_F(AnsiOverLink, AQ9KRunsTheFirstStageOfEachEditionItself) {
  struct Edition {
    std::int32_t ansiType;
    std::int16_t sequence;
  };
  for (const Edition e : {Edition{ansi1987, 2}, Edition{ansi1996, 18}, Edition{ansi2003, 33}}) {
    SCOPED_TRACE(e.sequence);
    boxes.clear();
    analyzer(sim::withTestBits(sim::yarvixProfile("Q9K"), 0xFFFF, 0xFFFF), {1, 0});
    ASSERT_EQ(identifySessionAnalyzer(), modelQ9K);
    LinkRunAnalyzer link(0);
    AnsiTestRun run(link, e.sequence, e.ansiType, aidAgc, false, modelQ9K);
    run.testKind = testKindForEdition(e.ansiType);
    const RunOutcome r = runToEnd(run);
    EXPECT_EQ(r.end, RunTick::Finished) << ::testing::PrintToString(boxes.texts());
    EXPECT_EQ(r.prompts.size(), 3u);
    EXPECT_EQ(boxes.count(), 0u);
    TearDown();
    SetUp();
  }
}

TEST_F(AnsiOverLink, ScriptedAnalyzersThatDoNotRunTheSequence) {
  struct Case {
    const char* name;
    sim::ModelProfile profile;
    sim::SimMenuState start;
    RunTick end;
    const char* box;
  };
  const std::vector<Case> cases = {
      // Without the test installed the analyzer never leaves its main state.
      {"not installed", sim::withTestBits(sim::yarvixProfile("KL82"), 0, 0), {1, 0}, RunTick::Unsupported,
       "Analyzer does not support this test."},
      // A Q9K sent back to its main state that stays there.
      {"Q9K stays in main", sim::withTestBits(sim::yarvixProfile("Q9K"), 0, 0), {1, 0}, RunTick::Unsupported,
       "Analyzer does not support test."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    analyzer(c.profile, c.start);
    ASSERT_NE(identifySessionAnalyzer(), modelNone);
  LinkRunAnalyzer link(0);
    AnsiTestRun run(link, 18, ansi1996, aidAgc, false, c.profile.modelCode);
    EXPECT_EQ(runToEnd(run).end, c.end);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, c.box);
    TearDown();
    SetUp();
  }
}

TEST_F(AnsiOverLink, AnAnalyzerFallingBackToItsMainStateIsSentIntoTheSequenceAgain) {
  sim::InstrumentSimulator& s = analyzer(sim::yarvixProfile("KL82"), {18, 1});
  ASSERT_NE(identifySessionAnalyzer(), modelNone);
  LinkRunAnalyzer link(0);
  AnsiTestRun run(link, 18, ansi1996, aidAgc, false, modelKL82);
  run.showPrompt = [](const AnsiPrompt&) {};
  ASSERT_EQ(run.tick(), RunTick::Continue);
  using P = std::pair<std::int16_t, std::int16_t>;
  ASSERT_EQ(stateChanges(s, 1), (std::vector<P>{{18, 2}}));
  // The analyzer answers in order: once it reports the step, it has taken it.
  std::int16_t state = 0, subState = 0;
  ASSERT_TRUE(link.readState(state, subState));
  ASSERT_EQ(subState, 2);
  // The analyzer drops out of the sequence, as after a key pressed on its panel.
  sim::setMenuState(s, {1, 0});
  const RunOutcome r = runToEnd(run);
  EXPECT_EQ(r.end, RunTick::Finished);
  EXPECT_EQ(r.prompts.size(), 3u);  // every step again, from the first
  EXPECT_EQ(stateChanges(s, 6), (std::vector<P>{{18, 2}, {18, 0}, {18, 1}, {18, 2}, {18, 3}, {18, 4}}));
}

TEST_F(AnsiOverLink, AStartAtTheEndRestartsAndFinishes) {
  sim::InstrumentSimulator& s = analyzer(sim::yarvixProfile("KL82"), {18, 4});
  ASSERT_NE(identifySessionAnalyzer(), modelNone);
  LinkRunAnalyzer link(0);
  AnsiTestRun run(link, 18, ansi1996, aidAgc, false, modelKL82);
  const RunOutcome r = runToEnd(run);
  EXPECT_EQ(r.end, RunTick::Finished);
  EXPECT_EQ(r.prompts.size(), 3u);
  using P = std::pair<std::int16_t, std::int16_t>;
  ASSERT_FALSE(stateChanges(s, 1).empty());
  EXPECT_EQ(stateChanges(s, 1).front(), (P{18, 0}));
}

TEST_F(AnsiOverLink, ASequenceThatNeverFinishesTimesOutAndCancelLeavesTheStep) {
  sim::InstrumentSimulator& s = analyzer(sim::yarvixProfile("KL82"), {18, 2});
  sim::stallSequenceAt(s, 18, 2);
  ASSERT_NE(identifySessionAnalyzer(), modelNone);
  LinkRunAnalyzer link(0);
  AnsiTestRun run(link, 18, ansi1996, aidAgc, false, modelKL82);
  run.showPrompt = [](const AnsiPrompt&) {};
  for (int i = 0; i < 5; ++i) ASSERT_EQ(run.tick(), RunTick::Continue);
  EXPECT_EQ(sim::menuState(s).subState, 2);  // the stalled analyzer stays at its step

  const std::size_t before = stateChanges(s, 1).size();
  run.cancel();
  using P = std::pair<std::int16_t, std::int16_t>;
  EXPECT_EQ(stateChanges(s, before + 1).back(), (P{18, -1}));
  EXPECT_EQ(boxes.last().text, "ANSI test measurement has been canceled.");
  const std::size_t sent = packets(s).size();
  EXPECT_EQ(run.tick(), RunTick::Continue);
  EXPECT_EQ(packets(s).size(), sent);  // a cancelled run talks to the analyzer no more
}

TEST_F(AnsiOverLink, AQ9KInStateZeroIsResetAndSentToItsMainState) {
  sim::InstrumentSimulator& s = analyzer(sim::yarvixProfile("Q9K"), {0, 0});
  ASSERT_EQ(identifySessionAnalyzer(), modelQ9K);
  EXPECT_TRUE(returnQ9KToMainState());
  EXPECT_EQ(countOf(s, cmdReset), 1);
  using P = std::pair<std::int16_t, std::int16_t>;
  ASSERT_FALSE(stateChanges(s, 1).empty());
  EXPECT_EQ(stateChanges(s, 1).back(), (P{1, 0}));
  LinkRunAnalyzer link(0);
  std::int16_t state = 0, subState = 0;
  ASSERT_TRUE(link.readState(state, subState));
  EXPECT_EQ(state, 1);
}

}  // namespace
}  // namespace orvalis::ansi
