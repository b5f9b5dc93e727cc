// The session against a simulated analyzer over the real driver: leveling
// into the chosen sequence, the settings read, the start checks and fetching
// a result block.
#include <gtest/gtest.h>

#include "LinkHarness.h"
#include "ansisession/AnsiLeveling.h"
#include "ansisession/AnsiMeasurement.h"
#include "ansisession/AnsiSession.h"
#include "ansisession/AnsiSessionScreen.h"
#include "ansisession/AnsiPrompt.h"
#include "coupler/AnsiLiveValues.h"
#include "coupler/AnsiSequenceParameters.h"
#include "coupler/CouplerTestSequences.h"
#include "shell/SettingsSections.h"

namespace orvalis::ansi {
namespace {

using orvalis::testing::cmd;
using orvalis::testing::Packet;

// Drives the ANSI session functions against a simulated analyzer and judges them by the packets it
// received, the message boxes shown and the fields of the global session. A test puts an analyzer
// into a sequence, scripts its replies or refusals, sets the session's test type and then makes
// the call. Session and hooks are shared by the whole program, so SetUp replaces them, and a test
// that needs several analyzers calls TearDown and SetUp by hand between them. The derived fetch
// fixture adds a filled result block for the tests that read a finished measurement.
class AnsiAnalyzer : public testing::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    boxes.clear();
    measuringWindows = 0;
    ansiSession() = AnsiSession{};
    // The wrong-sequence test relies on this starting point: it expects measurementsCleared still
    // to be true after a refused Get.
    clearMeasurements(ansiSession().measured());
    ansiSessionHooks() = AnsiSessionHooks{};
    // Stands in for the real window: the counter tells whether a start got past its checks, and no
    // window has to be closed.
    ansiSessionHooks().openMeasuringWindow = [this] { ++measuringWindows; };
  }
  void TearDown() override {
    // The installed hook captures this fixture, so it has to go before the fixture does; otherwise
    // a later call through the global hooks would use a dead object.
    ansiSessionHooks() = AnsiSessionHooks{};
    LinkFixture::TearDown();
  }

  // Puts one instrument on the link as number 1, able to run the coupler sequences and answer
  // parameter reads, and standing in the given menu state. Tests that need another one tear the
  // fixture down first.
  sim::InstrumentSimulator& analyzer(const sim::ModelProfile& profile, std::int16_t state) {
    sim::InstrumentSimulator& s = addInstrument(1, profile);
    sim::installCouplerTestSequences(s);
    sim::installSequenceParameters(s);
    sim::setMenuState(s, {state, 0});
    return s;
  }

  // The state changes and resets the analyzer received, in order.
  static std::vector<Packet> stateCommands(sim::InstrumentSimulator& s) {
    // Reads and status queries are filtered out, so a test can compare the exact list of moves
    // without depending on what else was sent between them.
    std::vector<Packet> result;
    for (const Packet& p : packets(s))
      if (p.code == static_cast<std::uint16_t>(cmdSetState) || p.code == static_cast<std::uint16_t>(cmdReset))
        result.push_back(p);
    return result;
  }

  int measuringWindows = 0;
};

TEST_F(AnsiAnalyzer, LevelingMovesTheAnalyzerIntoTheSessionSequence) {
  // The two lists hold the state commands expected from the leveled query and from the start of
  // leveling, which can differ for the same analyzer.
  struct Case {
    const char* name;
    std::uint16_t firmware;
    std::int16_t state;
    std::int32_t ansiType;
    std::vector<Packet> query;
    std::vector<Packet> leveling;
  };
  // Sequence 33 belongs to ansi2003 and 18 to ansi1996. KL82 firmware 370 is the special case: the
  // query sends {33, -1} before {33, 0}, and leveling sends a reset first, while its neighbour 371
  // and the older 300 need a single move. The Q3K already stands in 33 and gets no state command
  // at all.
  const std::vector<Case> cases = {
      {"KL82", 370, 18, ansi2003, {cmd(cmdSetState, {33, -1}), cmd(cmdSetState, {33, 0})},
       {cmd(cmdReset), cmd(cmdSetState, {33, 0})}},
      {"KL82", 371, 18, ansi2003, {cmd(cmdSetState, {33, 0})}, {cmd(cmdSetState, {33, 0})}},
      {"KL82", 300, 2, ansi2003, {cmd(cmdSetState, {33, 0})}, {cmd(cmdSetState, {33, 0})}},
      {"Q3K", 150, 33, ansi2003, {}, {}},
      {"Q5K", 160, 1, ansi1996, {cmd(cmdSetState, {18, 0})}, {cmd(cmdSetState, {18, 0})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " fw " + std::to_string(c.firmware) + " state " + std::to_string(c.state));
    {
      sim::InstrumentSimulator& s = analyzer(sim::withVersion(sim::yarvixProfile(c.name), c.firmware), c.state);
      sim::setReplyData(s, static_cast<std::uint16_t>(cmdReadLevelStatus), {1});
      ansiSession().ansiType = c.ansiType;
      EXPECT_TRUE(isAnalyzerLeveledANSI());
      EXPECT_EQ(stateCommands(s), c.query);
      // The status must be the last thing asked, after any move; asked earlier, it would be the
      // status of the sequence being left.
      EXPECT_EQ(packets(s).back().code, static_cast<std::uint16_t>(cmdReadLevelStatus));
    }
    // The query has moved the analyzer by now, so leveling gets a fresh one standing in the case's
    // own starting state.
    TearDown();
    SetUp();
    {
      sim::InstrumentSimulator& s = analyzer(sim::withVersion(sim::yarvixProfile(c.name), c.firmware), c.state);
      ansiSession().ansiType = c.ansiType;
      startLevelingANSI();
      EXPECT_EQ(stateCommands(s), c.leveling);
      const std::vector<Packet> all = packets(s);
      // Counted over all packets because the state filter drops the leveling command; a second
      // start would pass unnoticed otherwise.
      EXPECT_EQ(std::count(all.begin(), all.end(), cmd(cmdStartLeveling)), 1);
    }
    TearDown();
    SetUp();
  }
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AnsiAnalyzer, TheQ9KGoesBackToItsMainStateBeforeEachQuery) {
  sim::InstrumentSimulator& s = analyzer(sim::yarvixProfile("Q9K"), 18);
  // Status 0 counts as leveled here, just as 1 does in the other tests; 2 is the value reported as
  // unleveled.
  sim::setReplyData(s, static_cast<std::uint16_t>(cmdReadLevelStatus), {0});
  EXPECT_TRUE(isAnalyzerLeveledANSI());
  EXPECT_EQ(sim::menuState(s).state, 1);
}

TEST_F(AnsiAnalyzer, TheLevelingReportFollowsTheStatus) {
  sim::InstrumentSimulator& s = analyzer(sim::yarvixProfile("Q3K"), 33);
  sim::setReplyData(s, static_cast<std::uint16_t>(cmdReadLevelStatus), {1});
  LevelAnalyzerANSI();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Analyzer has been successfully  LEVELED.");
  EXPECT_EQ(boxes.last().title, "LEVELING");

  // The same analyzer now answers 2, so the second report has to come from a new status read and
  // not from a remembered result.
  sim::setReplyData(s, static_cast<std::uint16_t>(cmdReadLevelStatus), {2});
  LevelAnalyzerANSI();
  EXPECT_EQ(boxes.last().title, "WARNING!");
  EXPECT_EQ(boxes.last().text, "Analyzer is currently UNLEVELED! The analyzer was not able to level!");

  // A status that never comes is no leveled chamber.
  sim::refuseCommand(s, static_cast<std::uint16_t>(cmdReadLevelStatus));
  LevelAnalyzerANSI();
  EXPECT_EQ(boxes.last().title, "WARNING!");
  // The quiet variant hands its result back as a bool, and a refused status read gives false, the
  // same as an unleveled chamber.
  EXPECT_FALSE(LevelAnalyzerQuietANSI());
}

TEST_F(AnsiAnalyzer, NoAnalyzerIsNotLeveledAndGetsNoCommands) {
  // No instrument was added, so the query finds nothing to ask. It answers false without a box,
  // and the model code ends at -1.
  EXPECT_FALSE(isAnalyzerLeveledANSI());
  startLevelingANSI();
  EXPECT_EQ(ansiSession().analyzerModelCode, -1);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AnsiAnalyzer, TheSettingsReadDecodesAndAFailedReadKeepsTheSettings) {
  sim::InstrumentSimulator& s = analyzer(sim::yarvixProfile("Q3K"), 33);
  sim::setReplyData(s, static_cast<std::uint16_t>(cmdReadTestSettings), {16});
  // Sequence 18 is filled with sevens as a decoy: a read that took the parameters of the wrong
  // sequence would decode to other values than those expected below. The session is ansi2003, so
  // the row for 33 has to be used.
  sim::setSequenceParameters(s, 18, std::vector<std::uint16_t>(16, 7));
  sim::setSequenceParameters(s, 33, {33, 0, 0, 1, 5, 1, 2, 1, 1, 0, 0, 0, 1, 0, 0, 0});
  AnsiSession& session = ansiSession();
  session.ansiType = ansi2003;
  ASSERT_EQ(identifySessionAnalyzer(), modelQ3K);
  ASSERT_TRUE(readANSITestSettings());
  EXPECT_EQ(session.noiseReduction, 4);
  EXPECT_EQ(session.aidType, aidLinear);
  EXPECT_TRUE(session.telecoil);
  EXPECT_EQ(session.hfaSelection, 6);
  EXPECT_TRUE(session.check12dB);
  EXPECT_EQ(session.ear, 1);
  EXPECT_TRUE(session.agcSwitching);
  EXPECT_TRUE(session.io250);
  EXPECT_FALSE(session.io2k);
  EXPECT_TRUE(session.io4k);
  // Reading the settings must not move the analyzer, which is already standing in the right
  // sequence.
  EXPECT_EQ(stateCommands(s).size(), 0u);
  const std::vector<Packet> all = packets(s);
  EXPECT_NE(std::find(all.begin(), all.end(), cmd(cmdReadParameter, {33})), all.end());

  sim::refuseCommand(s, static_cast<std::uint16_t>(cmdReadParameter));
  // These differ from the values just decoded (1 against 4, 3 against 6), so a failed read that
  // still stored part of its result would show.
  session.noiseReduction = 1;
  session.hfaSelection = 3;
  EXPECT_FALSE(readANSITestSettings());
  EXPECT_EQ(session.noiseReduction, 1);
  EXPECT_EQ(session.hfaSelection, 3);
}

TEST_F(AnsiAnalyzer, StartChecksTheInstalledTestAndTheQ9KFirmware) {
  // Builds a Q9K that differs from case to case in its firmware alone, so the two outcomes below
  // come from the version check and not from the installed tests.
  const auto q9k = [](std::uint16_t fw) {
    return sim::withTestBits(sim::withVersion(sim::yarvixProfile("Q9K"), fw), 0x0002, 0x0001 | 0x0002 | 0x0020);
  };
  ansiSession().ansiType = ansi2003;
  // The limit lies between 472 and 473: the first is sent back to the analyzer's own test with a
  // message and opens no window, the second starts.
  analyzer(q9k(472), 1);
  EXPECT_TRUE(!startANSITest());
  EXPECT_EQ(boxes.last().text,
            "Please run the ANSI96 test from the analyzer. Use the 'Get Test' button to send the test information to Orvalis.");
  EXPECT_EQ(measuringWindows, 0);
  TearDown();
  SetUp();

  ansiSession().ansiType = ansi2003;
  analyzer(q9k(473), 1);
  EXPECT_TRUE(startANSITest());
  EXPECT_EQ(measuringWindows, 1);
  EXPECT_EQ(boxes.count(), 0u);
  TearDown();
  SetUp();

  ansiSession().ansiType = ansi2003;
  // This analyzer fails the other check: with these test bits ANSI 03 counts as not installed, and
  // the start is refused before the window hook is reached.
  analyzer(sim::withTestBits(sim::yarvixProfile("KL82"), 0x0003, 0x0003), 1);
  EXPECT_FALSE(startANSITest());
  EXPECT_EQ(boxes.last().text, "ANSI 03 Test, is not installed in the analyzer.");
  EXPECT_EQ(measuringWindows, 0);
}

TEST_F(AnsiAnalyzer, WithoutAMeasuringWindowRunSaysSo) {
  ansiSessionHooks().openMeasuringWindow = nullptr;
  ansiSession().ansiType = ansi1996;
  analyzer(sim::yarvixProfile("Q3K"), 1);
  // True means that the start checks passed, not that a window opened; the missing hook is
  // reported by the box alone.
  EXPECT_TRUE(startANSITest());
  EXPECT_EQ(boxes.last().text, "The ANSI measuring window is not part of this installation.");
}

TEST_F(AnsiAnalyzer, RunOffersLevelingOnlyWhenTheAnalyzerIsNotLeveled) {
  sim::InstrumentSimulator& s = analyzer(sim::yarvixProfile("Q3K"), 33);
  ansiSession().ansiType = ansi2003;
  AnsiSessionScreen screen;
  sim::setReplyData(s, static_cast<std::uint16_t>(cmdReadLevelStatus), {1});
  runANSIMeasurement(screen);
  EXPECT_EQ(measuringWindows, 1);
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_TRUE(screen.sessionChanged);
  EXPECT_EQ(mousePointerDepth(), -1);  // what Run pushed it popped

  sim::setReplyData(s, static_cast<std::uint16_t>(cmdReadLevelStatus), {2});
  // Cancel on the leveling question ends the run, so the window count stays at 1.
  boxes.thenAnswer(BoxAnswer::Cancel);
  runANSIMeasurement(screen);
  EXPECT_EQ(measuringWindows, 1);
  EXPECT_EQ(boxes.last().text,
            "Analyzer is not leveled! Do you want to level the analyzer before starting the measurements?");

  // Leveling that does not help: the operator may still go on.
  boxes.thenAnswer(BoxAnswer::Yes).thenAnswer(BoxAnswer::Yes);
  // The status reply is still 2 after leveling, so a second question follows the first. The two
  // scripted answers are used in that order: level, then continue anyway, which takes the count
  // from 1 to 2.
  runANSIMeasurement(screen);
  EXPECT_EQ(boxes.last().text, "Analyzer is still not leveled! Do you want to continue the measurements?");
  EXPECT_EQ(measuringWindows, 2);

  // While the measuring window runs, Run and Get do nothing.
  measuringWindowOpen() = true;
  runANSIMeasurement(screen);
  getANSIMeasurement(screen);
  // The flag is shared state and this fixture's SetUp does not lower it; left true, it would make
  // Run and Get do nothing afterwards.
  measuringWindowOpen() = false;
  EXPECT_EQ(measuringWindows, 2);
}

TEST_F(AnsiAnalyzer, TheConnectionCheckWithoutTheSearchNamesWhatAnswered) {
  writeSetting(std::string(sections::kYarvixCommunication).c_str(), "AutoBaudSearch", IniValue(false));
  AnsiSessionScreen screen;
  // The command returns true although the port could not be opened, so the return value says
  // nothing about the connection; the box does.
  EXPECT_TRUE(runSessionCommand(screen, "CheckAnalyzerCommunication"));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Analyzer: Communication port cannot be opened.. ");
  EXPECT_EQ(boxes.last().title, "Orvalis");

  analyzer(sim::yarvixProfile("KL82"), 1);
  // Written in lower case on purpose: command names are matched without regard to case.
  runSessionCommand(screen, "checkanalyzercommunication");
  EXPECT_TRUE(boxes.last().text.starts_with("Analyzer: ")) << boxes.last().text;
  EXPECT_NE(boxes.last().text, "Analyzer: Communication port cannot be opened.. ");
  EXPECT_EQ(ansiSession().analyzerModelCode, modelKL82);
}

TEST_F(AnsiAnalyzer, TheLiveValueIsBlueWithinTheToleranceOfTheTarget) {
  struct Case {
    std::int32_t ansiType;
    std::int16_t target;
    std::vector<std::int16_t> live;
    std::string targetText;
    std::vector<std::pair<std::string, GraphColour>> shown;
  };
  // Raw values are hundredths of a dB, so 2350 shows as 23.5 dB. The tolerance is 1 dB for
  // ansi1996 (2250 and 2450 are blue, 2240 and 2460 are not) and 1.5 dB for ansi2003 (2200 and
  // 2500 are blue, 2190 is not), both limits included. The raw value -32768 stands for no value:
  // it shows as a blank, and without a target or a reading the colour is dark red.
  const std::vector<Case> cases = {
      {ansi1996, 2350, {2250, 2450, 2240, 2460}, "23.5 dB",
       {{"22.5 dB", promptBlue}, {"24.5 dB", promptBlue}, {"22.4 dB", promptDarkRed}, {"24.6 dB", promptDarkRed}}},
      {ansi2003, 2350, {2200, 2500, 2190}, "23.5 dB",
       {{"22 dB", promptBlue}, {"25 dB", promptBlue}, {"21.9 dB", promptDarkRed}}},
      {ansi1996, -32768, {2350}, " ", {{"23.5 dB", promptDarkRed}}},
      {ansi1996, 2350, {-32768}, "23.5 dB", {{" ", promptDarkRed}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    sim::InstrumentSimulator& s = analyzer(sim::yarvixProfile("Q3K"), 33);
    sim::installLiveValues(s);
    ASSERT_EQ(identifySessionAnalyzer(), modelQ3K);
    std::vector<std::int16_t> block(1001, 0);
    // Word 12 of the result block is where the prompt finds its target.
    block[12] = c.target;
    sim::setTestData(s, block);
    sim::setLiveValues(s, c.live);
    ansiSession().ansiType = c.ansiType;
    AnsiPromptModel prompt{.promptText = promptTextFor("Set hearing aid gain to match target reference test gain."), .liveMode = true, .showTarget = true};
    prepareMessage(prompt);
    EXPECT_EQ(prompt.targetText, c.targetText);
    EXPECT_TRUE(prompt.frameVisible && prompt.timerRunning && prompt.targetVisible);
    EXPECT_FALSE(prompt.lowerContinueVisible);
    // Every read takes the next live value, so the expected texts must stand in the same order as
    // the values in the case.
    for (const auto& [text, colour] : c.shown) {
      readLiveValue(prompt);
      EXPECT_EQ(prompt.measuredText, text);
      EXPECT_EQ(prompt.measuredColour, colour) << text;
    }
    TearDown();
    SetUp();
  }
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AnsiAnalyzer, APlainPromptSendsNothingAndAGivenUpTargetEndsTheRun) {
  sim::InstrumentSimulator& s = analyzer(sim::yarvixProfile("Q3K"), 33);
  ASSERT_EQ(identifySessionAnalyzer(), modelQ3K);
  // Counted after the identification, so whatever that sent does not hide a packet from the plain
  // prompt.
  const std::size_t before = packets(s).size();
  // showTarget is set here although liveMode is not: without live mode the target stays hidden and
  // the operator gets the lower Continue button instead of a running timer.
  AnsiPromptModel plain{.promptText = promptTextFor("Set telecoil Off."), .liveMode = false, .showTarget = true};
  prepareMessage(plain);
  readLiveValue(plain);
  EXPECT_EQ(plain.promptText, "Set telecoil Off. Then click 'Continue' ");
  EXPECT_FALSE(plain.frameVisible || plain.timerRunning || plain.targetVisible);
  EXPECT_TRUE(plain.lowerContinueVisible);
  EXPECT_EQ(packets(s).size(), before);

  sim::refuseCommand(s, static_cast<std::uint16_t>(cmdReadTestData));
  // Answers by the text of the box and not by position, so the test does not depend on how many
  // times the question comes up.
  boxes.alwaysAnswer("Could not communicate", BoxAnswer::Cancel);
  AnsiPromptModel live{.promptText = "", .liveMode = true, .showTarget = true};
  prepareMessage(live);
  EXPECT_EQ(boxes.last().title, "Communication Error");
  EXPECT_EQ(live.targetText, " ");
  EXPECT_EQ(live.target, noTarget);
  // Cancel there gives up on the analyzer: the prompt and its run end.
  EXPECT_TRUE(live.linkGivenUp);
  EXPECT_FALSE(live.timerRunning);
}

class AnsiFetch : public AnsiAnalyzer {
 protected:
  // Levels in the block are hundredths of a dB. Word 12, the target, is left unwritten with
  // -32768, so the session has to work it out from the others. The curve fills words 22 to 101,
  // directly before word 102, with values rising by 0.01 dB per point.
  sim::InstrumentSimulator& kl82InSequence(std::int16_t state) {
    sim::InstrumentSimulator& s = analyzer(sim::yarvixProfile("KL82"), state);
    std::vector<std::int16_t> block(1001, 0);
    block[102] = 11050;
    block[12] = -32768;
    block[361] = 9500;
    block[13] = 4000;
    block[193] = 300;
    block[194] = 5000;
    block[14] = 0x0400;
    for (int j = 0; j < 80; ++j) block[static_cast<std::size_t>(22 + j)] = static_cast<std::int16_t>(10000 + j);
    sim::setTestData(s, block);
    sim::setReplyData(s, static_cast<std::uint16_t>(cmdReadTestSettings), {0});
    sim::setReplyData(s, static_cast<std::uint16_t>(cmdReadParameter), std::vector<std::uint16_t>(16, 0));
    sim::setReplyData(s, static_cast<std::uint16_t>(cmdQuery179), {0, 0});
    return s;
  }
};

TEST_F(AnsiFetch, GetReadsTheBlockIntoTheSession) {
  kl82InSequence(18);
  AnsiSession& session = ansiSession();
  session.ansiType = ansi1996;
  session.sessionStatus = 2;
  // Set to the opposite of what the read should leave, as is sessionStatus, so the checks below
  // prove that Get wrote them.
  session.battery = true;
  ASSERT_EQ(identifySessionAnalyzer(), modelKL82);
  int displayed = 0;
  ansiSessionHooks().displayANSITest = [&] { ++displayed; };
  getANSITestNew();
  EXPECT_EQ(boxes.count(), 0u);
  // The block holds no target, so it is derived: word 102 gives an HFA OSPL90 of 110.5 dB, and
  // 110.5 - 77 = 33.5.
  EXPECT_FLOAT_EQ(session.rtgTarget, 33.5f);
  EXPECT_FLOAT_EQ(session.hfaSplits, 95.0f);
  // Word 361 gives 95.0 and word 13 a gain of 40.0, so 95 - (40 + 60) = -5.
  EXPECT_FLOAT_EQ(session.rsets, -5.0f);
  // The limits of 300 and 5000 in the block come back one inside the range at either end, as 301
  // and 4999.
  EXPECT_EQ(session.f1, 301);
  EXPECT_EQ(session.f2, 4999);
  EXPECT_EQ(session.batteryType, -999);
  EXPECT_FALSE(session.battery);
  // The last curve point is word 101, raw 10079 or 100.79 dB, kept rounded to a tenth.
  EXPECT_FLOAT_EQ(session.curves[0].level[79], 100.8f);
  EXPECT_EQ(session.curves[0].dataState, 5);
  EXPECT_FALSE(session.measurementsCleared);
  EXPECT_EQ(session.sessionStatus, 0);
  EXPECT_EQ(displayed, 1);
}

// The read at the end of a run starts from the values the session holds, so
// a value the block leaves unwritten (-32768 for the response limit) stays;
// Get starts from cleared values.
TEST_F(AnsiFetch, TheRunsReadKeepsWhatTheBlockLeavesAndGetStartsClean) {
  sim::InstrumentSimulator& s = kl82InSequence(18);
  // Replaces the block from the helper: everything is zero except the OSPL90 level, which shows
  // that the read took place, and the response limit in word 192, which is left unwritten.
  std::vector<std::int16_t> block(1001, 0);
  block[102] = 11050;
  block[192] = -32768;
  sim::setTestData(s, block);
  AnsiSession& session = ansiSession();
  session.ansiType = ansi1996;
  session.responseLimit = 42.5f;
  identifySessionAnalyzer();
  ASSERT_TRUE(Ansi96Communication(false));
  EXPECT_FLOAT_EQ(session.hfaOspl90, 110.5f);
  EXPECT_FLOAT_EQ(session.responseLimit, 42.5f);
  getANSITestNew();
  // Cleared values hold -999, and the same block again leaves the limit unwritten, so the 42.5
  // from before must be gone.
  EXPECT_FLOAT_EQ(session.responseLimit, -999.0f);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AnsiFetch, TheWrongSequenceChangesNothing) {
  kl82InSequence(18);
  AnsiSession& session = ansiSession();
  // The analyzer stands in 18 while ansi2003 needs 33, so Get must stop at the sequence check,
  // before it clears or stores anything.
  session.ansiType = ansi2003;
  session.hfaOspl90 = 100.0f;
  session.hfaSelection = 4;
  identifySessionAnalyzer();
  getANSITestNew();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Analyzer is not in the correct Test Sequence Mode. ");
  EXPECT_EQ(boxes.last().title, "Analyzer State");
  EXPECT_EQ(session.hfaOspl90, 100.0f);
  EXPECT_EQ(session.hfaSelection, 4);
  EXPECT_TRUE(session.measurementsCleared);
}

TEST_F(AnsiFetch, AFailedBlockOrBatteryReadIsACommunicationErrorThatWipesNothing) {
  // When the second command is the one refused, the result block itself has already been readable.
  // The level must survive that case too, so nothing may be stored until both reads have
  // succeeded.
  for (std::uint16_t refused : {static_cast<std::uint16_t>(cmdReadTestData), static_cast<std::uint16_t>(cmdQuery179)}) {
    SCOPED_TRACE(refused);
    sim::InstrumentSimulator& s = kl82InSequence(18);
    sim::refuseCommand(s, refused);
    boxes.alwaysAnswer("Could not communicate", BoxAnswer::Cancel);
    AnsiSession& session = ansiSession();
    session.ansiType = ansi1996;
    session.hfaOspl90 = 100.0f;
    session.measurementsCleared = false;
    identifySessionAnalyzer();
    EXPECT_FALSE(Ansi96Communication(true));
    // At least one box, as the exact number depends on how many reads are tried; the last one must
    // be the communication error.
    ASSERT_GE(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "Could not communicate with a Yarvix instrument.");
    EXPECT_EQ(boxes.last().title, "Communication Error");
    EXPECT_EQ(session.hfaOspl90, 100.0f);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace orvalis::ansi
