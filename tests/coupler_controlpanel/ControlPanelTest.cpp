// The remote front panel against a simulated KL82 on a pseudo-terminal: the
// set-up exchange, START and STOP with the measuring passes, the keys, the
// graph's range and the save of the ticked curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "LinkHarness.h"
#include "OfficeFixture.h"
#include "coupler/CouplerTestSequences.h"
#include "coupler/controlpanel/ControlPanel.h"
#include "curves/CurveStore.h"
#include "panel/FrontPanel.h"
#include "shell/TextConversion.h"

namespace orvalis {
namespace {

using controlpanel::ControlPanel;
using testing::cmd;
using testing::Packet;

// Builds a curve as the simulated analyzer stores it: header words first, levels from word 9 on,
// in hundredths of a dB. In these tests header0 0x0400 goes with 80 points from 100 Hz and 0x0000
// with 64 points from 200 Hz.
std::vector<std::int16_t> curveWords(std::int16_t header0, std::vector<std::int16_t> levels) {
  // -32768 marks a point without a level, so positions beyond the given levels read as empty and
  // not as 0 dB.
  std::vector<std::int16_t> words(sim::kCurveWords, -32768);
  words[0] = 0;
  words[1] = header0;
  words[2] = 0x0001;
  // Levels that would run past the end of the curve are dropped without a word.
  for (std::size_t i = 0; i < levels.size() && 9 + i < words.size(); ++i) words[9 + i] = levels[i];
  return words;
}

// Rises by 10 hundredths, a tenth of a dB, at each point: rampLevels(6000, 80) runs from 60.0 to
// 67.9 dB, so a cell's value tells which point it came from.
std::vector<std::int16_t> rampLevels(int base, int count) {
  std::vector<std::int16_t> levels;
  for (int i = 0; i < count; ++i) levels.push_back(static_cast<std::int16_t>(base + 10 * i));
  return levels;
}

// The codes of the packets, without the syncs of port openings.
std::vector<std::uint16_t> codesOf(const std::vector<Packet>& packets) {
  std::vector<std::uint16_t> codes;
  for (const Packet& p : packets)
    if (p.code != static_cast<std::uint16_t>(cmdSync)) codes.push_back(p.code);
  return codes;
}

// Command constants are signed while packets carry unsigned codes; the cast makes both lists
// comparable.
std::vector<std::uint16_t> codes(std::initializer_list<std::int16_t> list) {
  std::vector<std::uint16_t> result;
  for (std::int16_t c : list) result.push_back(static_cast<std::uint16_t>(c));
  return result;
}

class ControlPanelTest : public testing::LinkFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first. The panel then gets its client and aid, which
    // SavingStoresTheTickedCurvesForTheAidThePanelWasOpenedFor later looks for in the database.
    LinkFixture::SetUp();
    office = std::make_unique<testing::OfficeDatabase>();
    ann = office->client("Ann", "Lee");
    aid = office->aid(ann, office->model(office->maker("Acme"), "M1"), "123", "R");
    controlpanel::openPanelFor(panel, ann, aid);
    panel.canvas = &canvas;
  }

  // Adds a simulated analyzer with known readings; call it before setUpPanel. The values are raw:
  // 6550 shows as "65.5 dB." and curve status 0 means curve 1.
  sim::InstrumentSimulator& analyzer(const std::string& model = "KL82", std::int16_t state = 1) {
    auto& sim = addInstrument(1, model);
    sim::installCouplerTestSequences(sim);
    sim::installCurveStore(sim);
    sim::installFrontPanel(sim);
    sim::setMenuState(sim, {state, 0});
    sim::FrontPanelState front;
    front.frequency = 1000;
    front.sourceLevel = 6550;
    sim::setFrontPanel(sim, front);
    sim::setCurveStatus(sim, 0);
    return sim;
  }

  // The packets since the last call, once `expected` commands (syncs aside)
  // have come: commands sent without a reply may still be on the line.
  std::vector<Packet> fresh(sim::InstrumentSimulator& sim, std::size_t expected = 0) {
    std::vector<Packet> all = packets(sim);
    // Waits up to 600 times 10 ms, about six seconds, and then returns whatever came, so a missing
    // command shows up as a list mismatch and not as a hang. With `expected` 0 it returns at once.
    for (int tries = 0; tries < 600; ++tries) {
      std::size_t commands = 0;
      for (std::size_t i = seen; i < all.size(); ++i)
        if (all[i].code != static_cast<std::uint16_t>(cmdSync)) ++commands;
      if (commands >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      all = packets(sim);
    }
    std::vector<Packet> recent(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
    // Moves the mark past everything returned, so each packet is handed out once. The returned
    // list still holds the syncs, which codesOf removes.
    seen = all.size();
    return recent;
  }

  std::unique_ptr<testing::OfficeDatabase> office;
  std::int64_t ann = 0, aid = 0;
  ControlPanel panel;
  RecordingCanvas canvas;
  // An index into one simulator's packet log; a test that replaces the simulator has to put it
  // back to 0.
  std::size_t seen = 0;
};

TEST_F(ControlPanelTest, TheSetUpReadsThePanelAndSwitchesToRemoteControl) {
  auto& sim = analyzer();
  ASSERT_TRUE(controlpanel::setUpPanel(panel));
  // The order matters as much as the content: readings are taken first and remote control is
  // switched on only after them, followed by a second identification.
  EXPECT_EQ(codesOf(fresh(sim, 8)), codes({cmdIdentify, cmdOption56, cmdReadState, cmdReadFrequency, cmdReadSourceLevel,
                                        cmdReadCurveStatus, cmdSetRemoteControl, cmdIdentify}));
  EXPECT_EQ(panel.freqTx, "1000 Hz.");
  EXPECT_EQ(panel.srcAmpTx, "65.5 dB.");
  // The analyzer counts curves from 0 and the panel from 1, so status 0 becomes curve 1.
  EXPECT_EQ(panel.cpCurrentCurve, 1);
  EXPECT_EQ(sim::frontPanel(sim).remoteControl, 1);
  EXPECT_EQ(panel.flex1.textMatrix(0, 1), "Crv 1");
  EXPECT_EQ(panel.flex1.textMatrix(9, 0), "Crv Type");

  sim::FrontPanelState front = sim::frontPanel(sim);
  // Moves the analyzer away from the 65.5 the panel still shows. One step down must then give 65.5
  // from the analyzer's 66; a step reckoned from the panel's own text would give 65.
  front.sourceLevel = 6600;
  sim::setFrontPanel(sim, front);
  controlpanel::spinPanel(panel, 1, false);
  // The panel does not work out the new level itself: it presses the key and reads back what the
  // analyzer made of it.
  EXPECT_EQ(codesOf(fresh(sim, 2)), codes({cmdPressKey, cmdReadSourceLevel}));
  EXPECT_EQ(panel.srcAmpTx, "65.5 dB.");  // one 0.5 dB step down from 66
}

TEST_F(ControlPanelTest, AnAnalyzerOutOfItsMainStateIsBroughtBackAndAnotherModelStops) {
  {
    auto& sim = analyzer("KL82", 5);
    ASSERT_TRUE(controlpanel::setUpPanel(panel));
    std::vector<Packet> sent;
    for (const Packet& p : fresh(sim, 9))
      if (p.code != static_cast<std::uint16_t>(cmdSync)) sent.push_back(p);
    // Whole packets are compared here because the parameters count: {1, 0} is the way back to the
    // main state. It comes after the state is read and before any reading is taken, and is the one
    // command more than in the normal set-up.
    EXPECT_EQ(sent, (std::vector<Packet>{cmd(cmdIdentify), cmd(cmdOption56, {0}), cmd(cmdReadState),
                                         cmd(cmdSetState, {1, 0}), cmd(cmdReadFrequency), cmd(cmdReadSourceLevel),
                                         cmd(cmdReadCurveStatus), cmd(cmdSetRemoteControl, {1}), cmd(cmdIdentify)}));
    EXPECT_EQ(sim::menuState(sim).state, 1);
  }
  // The port is closed before its simulator goes, so that the next set-up opens a line to the
  // KL86.
  closeInstrumentPort(0);
  simulators.clear();
  // The new simulator has a log of its own; with the old mark, `fresh` would start beyond its
  // first packets.
  seen = 0;
  auto& other = analyzer("KL86");
  EXPECT_FALSE(controlpanel::setUpPanel(panel));
  // An exchange of our own after the set-up: whatever the set-up sent has
  // reached the analyzer before it.
  ASSERT_EQ(sendCommand(cmdReadState, 0, {}, 0), linkOk);
  ASSERT_TRUE(getReplyData(0).ok());
  EXPECT_EQ(codesOf(fresh(other, 2)), codes({cmdIdentify, cmdReadState})) << "a KL86 stops after its identification";
  EXPECT_EQ(sim::frontPanel(other).remoteControl, 0);
}

TEST_F(ControlPanelTest, StartMeasuresTheCurrentCurveUntilStopAndThenListsIt) {
  auto& sim = analyzer();
  std::vector<std::int16_t> levels = rampLevels(6000, 80);
  // Three levels picked for the number format: 6540 shows as "65.4", 10000 as "100." with its
  // point kept, and 50 as ".5" without a leading zero.
  levels[0] = 6540;
  levels[1] = 10000;
  levels[2] = 50;
  sim::setCurve(sim, 0, curveWords(0x0400, levels));
  ASSERT_TRUE(controlpanel::setUpPanel(panel));
  // Takes the set-up's packets out of the way, so the next comparison sees only what START sends.
  fresh(sim);

  ASSERT_TRUE(controlpanel::startPanelMeasurement(panel));
  // START finds out the current curve, reads it, asks cmdQuery55 and presses the analyzer's key
  // last, once the panel knows which curve it will measure.
  EXPECT_EQ(codesOf(fresh(sim, 4)), codes({cmdReadCurveStatus, cmdReadCurve, cmdQuery55, cmdPressKey}));
  EXPECT_TRUE(panel.cpMeasuring);
  // The timer is off as long as the loop runs and comes on again when it ends, so timer checks and
  // measuring reads do not mix on the line.
  EXPECT_FALSE(panel.timer2Enabled);
  EXPECT_TRUE(sim::frontPanel(sim).measuring);
  for (int pass = 0; pass < 3; ++pass) {
    ASSERT_TRUE(controlpanel::measuringPass(panel));
    EXPECT_EQ(panel.cmdStartCaption, "STOP");
  }
  // Each pass costs exactly one curve read; status and query are not repeated.
  EXPECT_EQ(codesOf(fresh(sim, 3)), codes({cmdReadCurve, cmdReadCurve, cmdReadCurve}));
  // While measuring only the current curve is drawn, in its own colour.
  const auto drawn = canvas.sinceLastClear();
  for (const GraphOp& op : drawn)
    if (op.kind == GraphOp::Kind::Line) { EXPECT_EQ(op.colour, panel.crLbl1[0].colour); }
  EXPECT_FALSE(canvas.lines(panel.crLbl1[0].colour).empty());
  // Live passes list nothing yet, and the levels moved at each read.
  EXPECT_EQ(panel.grid4.textMatrix(2, 1), "");
  // The simulator varies its levels while it measures, so the buffer must not hold the stored
  // 65.4: that shows the passes put fresh readings there.
  EXPECT_NE(panel.tables.curveBuffer[0][0].level, std::optional<double>(65.4));

  // The same call starts and stops; cpMeasuring decides which. The stop sends the same four
  // commands, since the analyzer's key toggles as well.
  ASSERT_TRUE(controlpanel::startPanelMeasurement(panel));
  EXPECT_FALSE(panel.cpMeasuring);
  EXPECT_EQ(codesOf(fresh(sim, 4)), codes({cmdReadCurveStatus, cmdReadCurve, cmdQuery55, cmdPressKey}));
  EXPECT_FALSE(sim::frontPanel(sim).measuring);
  sim::setCurve(sim, 0, curveWords(0x0400, levels));  // the curve as the stopped analyzer holds it
  while (panel.loopActive) controlpanel::runLoopStep(panel);
  // After the stop the loop still reads the curve twice before it ends, so the listed values come
  // from the stopped analyzer and not from the last live pass.
  EXPECT_EQ(codesOf(fresh(sim, 2)), codes({cmdReadCurve, cmdReadCurve}));
  EXPECT_EQ(panel.cmdStartCaption, "START");
  EXPECT_TRUE(panel.timer2Enabled);
  // Point i stands in row 2 + i, and curve n has its frequency in column 2(n - 1) with the level
  // to the right. Point 79 is therefore in row 81, at 8000 Hz.
  EXPECT_EQ(panel.grid4.textMatrix(2, 0), "100");
  EXPECT_EQ(panel.grid4.textMatrix(2, 1), "65.4");
  EXPECT_EQ(panel.grid4.textMatrix(3, 1), "100.");
  EXPECT_EQ(panel.grid4.textMatrix(4, 1), ".5");
  EXPECT_EQ(panel.grid4.textMatrix(81, 0), "8000");
  // A finished measurement ticks its curve's box, which is what puts the curve among those that
  // SaveCPTest stores.
  EXPECT_TRUE(panel.crLbl1[0].ticked);
  EXPECT_EQ(panel.crLbl1[0].caption, panel.tables.curveInfoTable.label(1));
  EXPECT_NE(panel.flex1.textMatrix(1, 1), "");
}

// The analyzer goes silent while it measures: the read asks Retry/Cancel,
// Retry reads again, Cancel ends the loop there. The panel stands stopped
// with START, the curve's box as before the loop, and no pass asks again.
// The timer's instrument check then waits a few seconds between tries.
TEST_F(ControlPanelTest, CancelOnASilentAnalyzerStopsTheLoop) {
  auto& sim = analyzer();
  sim::setCurve(sim, 0, curveWords(0x0400, rampLevels(6000, 80)));
  ASSERT_TRUE(controlpanel::setUpPanel(panel));
  ASSERT_TRUE(controlpanel::startPanelMeasurement(panel));
  ASSERT_TRUE(controlpanel::measuringPass(panel));
  // A copy, taken while the loop still runs: boxBeforeLoop is what the panel restores on Cancel,
  // and the checks below must not depend on its state after that.
  const controlpanel::PanelCheckBox before = *panel.boxBeforeLoop;

  // With a clock moved by hand, the waiting time between instrument checks passes without the test
  // really waiting.
  ManualClock clock;
  setClock(&clock);
  // Only the curve read goes unanswered; the analyzer still answers other commands and goes on
  // measuring, which matters at the end of the test.
  sim.injectFault(sim::Fault::Silence, sim::InstrumentSimulator::kAlways, static_cast<std::uint16_t>(cmdReadCurve));
  // Drops boxes counted so far, so the count of 2 below means one for the failed read and one for
  // the failed retry.
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Retry).thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(controlpanel::measuringPass(panel));
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.last().text, "Could not communicate with a Yarvix instrument.");
  EXPECT_FALSE(panel.loopActive);
  EXPECT_FALSE(panel.cpMeasuring);
  EXPECT_EQ(panel.cmdStartCaption, "START");
  EXPECT_TRUE(panel.timer2Enabled);
  EXPECT_EQ(panel.crLbl1[0].caption, before.caption);
  EXPECT_EQ(panel.crLbl1[0].ticked, before.ticked);
  // With the loop ended a further step must do nothing; if it read again, the silent analyzer
  // would bring up a third box.
  controlpanel::runLoopStep(panel);
  EXPECT_EQ(boxes.count(), 2u);

  // The log size before the tick: right after Cancel the timer must not send a single packet.
  const std::size_t sent = sim.packetLog().size();
  controlpanel::panelTimerTick(panel);
  EXPECT_EQ(sim.packetLog().size(), sent) << "checked at once after the Cancel";
  // Moves time on by exactly the check interval, so the next tick is due. The fault is cleared
  // before that tick, or the check would find the analyzer still silent.
  clock.advance(std::chrono::milliseconds(controlpanel::kLostInstrumentCheckMs));
  sim.clearFaults();
  controlpanel::panelTimerTick(panel);
  // Lets the traffic on the line settle before the log is compared.
  waitQuiet(sim);
  EXPECT_GT(sim.packetLog().size(), sent);
  EXPECT_FALSE(panel.instrumentLost);

  // The line is back. The analyzer never got the STOP and measures still:
  // START takes its measurement up rather than pressing the analyzer's
  // START, which would stop it. The START after that stops, as ever.
  ASSERT_TRUE(sim::frontPanel(sim).measuring);
  fresh(sim);
  ASSERT_TRUE(controlpanel::startPanelMeasurement(panel));
  EXPECT_TRUE(panel.cpMeasuring);
  EXPECT_FALSE(panel.timer2Enabled);
  // Three commands and not the usual four: the key press is missing, because the key toggles and
  // would end the measurement still running.
  EXPECT_EQ(codesOf(fresh(sim, 3)), codes({cmdReadCurveStatus, cmdReadCurve, cmdQuery55}));
  ASSERT_TRUE(controlpanel::measuringPass(panel));
  EXPECT_EQ(codesOf(fresh(sim, 1)), codes({cmdReadCurve}));
  EXPECT_EQ(panel.cmdStartCaption, "STOP");
  EXPECT_TRUE(sim::frontPanel(sim).measuring);
  ASSERT_TRUE(controlpanel::startPanelMeasurement(panel));
  EXPECT_FALSE(panel.cpMeasuring);
  EXPECT_EQ(codesOf(fresh(sim, 4)), codes({cmdReadCurveStatus, cmdReadCurve, cmdQuery55, cmdPressKey}));
  EXPECT_FALSE(sim::frontPanel(sim).measuring);
}

// The analyzer hangs while it measures (its polls stop) and the loop is
// cancelled; it comes back and START is pressed at once: the panel looks
// for it again on a line opened afresh, which waits for its first poll,
// and measures, with no box about the polls it missed before.
TEST_F(ControlPanelTest, StartOnAnAnalyzerThatHungAndCameBackMeasures) {
  auto& sim = analyzer();
  sim::setCurve(sim, 0, curveWords(0x0400, rampLevels(6000, 80)));
  ASSERT_TRUE(controlpanel::setUpPanel(panel));
  ASSERT_TRUE(controlpanel::startPanelMeasurement(panel));
  ASSERT_TRUE(controlpanel::measuringPass(panel));
  // Here the polls stop altogether, not just the answer to one command. One Cancel is enough to
  // end the loop, and the panel marks the instrument as lost.
  sim.setPollsStopped(true);
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(controlpanel::measuringPass(panel));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_TRUE(panel.instrumentLost);

  sim.setPollsStopped(false);
  // No timer tick comes in between, so START itself has to find the analyzer again. The box count
  // staying at 1 shows it did so without asking.
  ASSERT_TRUE(controlpanel::startPanelMeasurement(panel));
  EXPECT_TRUE(panel.cpMeasuring);
  EXPECT_EQ(boxes.count(), 1u);
}

TEST_F(ControlPanelTest, TheLiveCurveStaysNearTheMeasuredOneOverManyStartsAndStops) {
  auto& sim = analyzer();
  const std::vector<std::int16_t> levels = rampLevels(9000, 80);  // 90 dB rising a tenth a point
  sim::setCurve(sim, 0, curveWords(0x0400, levels));
  ASSERT_TRUE(controlpanel::setUpPanel(panel));
  // Starting values far outside any reading, so the first offset replaces both.
  double lowest = 1e9, highest = -1e9;
  for (int cycle = 0; cycle < 4; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_TRUE(controlpanel::startPanelMeasurement(panel));
    for (int pass = 0; pass < 25; ++pass) {
      ASSERT_TRUE(controlpanel::measuringPass(panel));
      // Checks every point except the first in each of the 25 passes.
      for (std::size_t j = 1; j < 80; ++j) {
        const auto& level = panel.tables.curveBuffer[0][j].level;
        ASSERT_TRUE(level.has_value()) << j;
        // The offset in dB from the stored level; the raw words are hundredths, so 9410 is 94.1
        // dB.
        const double off = *level - levels[j] / 100.0;
        lowest = std::min(lowest, off);
        highest = std::max(highest, off);
      }
    }
    // Ends the cycle as a user would. The loop then runs out, and point 41, raw 9410, must be
    // listed in row 43 as 94.1 again, so nothing of the live wavering is left in the stored curve.
    ASSERT_TRUE(controlpanel::startPanelMeasurement(panel));
    while (panel.loopActive) controlpanel::runLoopStep(panel);
    // Stopped, the analyzer holds the curve it measured.
    EXPECT_EQ(panel.grid4.textMatrix(2 + 41, 1), numberText(levels[41] / 100.0));
  }
  // A live reading wavers a little about the level measured, never drifting off.
  EXPECT_GE(lowest, 0.0);
  // The bounds hold over all four cycles together. If the wavering were added to the curve at
  // every read or start, the offsets would pile up over 100 passes and leave the 2 dB band.
  EXPECT_LE(highest, 2.0);
  EXPECT_GT(highest, 0.5) << "the live curve moves";
}

TEST_F(ControlPanelTest, ASixtyFourPointCurveGetsOnePassAndNoQuery) {
  auto& sim = analyzer();
  sim::setCurve(sim, 0, curveWords(0x0000, rampLevels(5000, 64)));
  ASSERT_TRUE(controlpanel::setUpPanel(panel));
  fresh(sim);
  ASSERT_TRUE(controlpanel::startPanelMeasurement(panel));
  while (panel.loopActive) controlpanel::runLoopStep(panel);
  // The start lacks cmdQuery55, and no second START is needed: the loop ends by itself after the
  // two reads that also close a stopped measurement.
  EXPECT_EQ(codesOf(fresh(sim, 5)), codes({cmdReadCurveStatus, cmdReadCurve, cmdPressKey, cmdReadCurve, cmdReadCurve}));
  // This curve begins at 200 Hz. Its 64 points fill rows 2 to 65, so row 66 must stay empty.
  EXPECT_EQ(panel.grid4.textMatrix(2, 0), "200");
  EXPECT_EQ(panel.grid4.textMatrix(65, 0), "8000");
  EXPECT_EQ(panel.grid4.textMatrix(66, 0), "");
}

TEST_F(ControlPanelTest, ACurrentCurveBeyondFourIsNotTaken) {
  auto& sim = analyzer();
  ASSERT_TRUE(controlpanel::setUpPanel(panel));
  // Status 4 is the analyzer's fifth curve, since it counts from 0; the panel has room for four.
  sim::setCurveStatus(sim, 4);
  fresh(sim);
  EXPECT_FALSE(controlpanel::startPanelMeasurement(panel));
  // Nothing may follow the status read: the panel refuses before it reads the curve or presses a
  // key, so the analyzer is left as it was.
  EXPECT_EQ(codesOf(fresh(sim, 1)), codes({cmdReadCurveStatus}));
  ASSERT_GE(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "The control panel shows curves 1 to 4 only.");
}

TEST_F(ControlPanelTest, KeysAndButtonsSendTheirPanelCommands) {
  auto& sim = analyzer();
  ASSERT_TRUE(controlpanel::setUpPanel(panel));
  fresh(sim);
  struct Case {
    int vk;
    std::vector<Packet> sent;
  };
  // Keys that change a level or frequency press the analyzer's key and then read back just that
  // value. Key 65 stands for one without a panel function and must send nothing.
  const std::vector<Case> cases = {
      {104, {cmd(cmdPressKey, {6}), cmd(cmdReadSourceLevel)}},
      {98, {cmd(cmdPressKey, {7}), cmd(cmdReadSourceLevel)}},
      {102, {cmd(cmdPressKey, {8}), cmd(cmdReadFrequency)}},
      {100, {cmd(cmdPressKey, {9}), cmd(cmdReadFrequency)}},
      {117, {cmd(cmdOption56, {0})}},
      {119, {cmd(cmdOption56, {2})}},
      {122, {cmd(cmdOption56, {16})}},
      {112, {cmd(cmdPressKey, {1}), cmd(cmdReadCurveStatus)}},
      {65, {}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(controlpanel::panelKeyReleased(panel, c.vk));
    std::vector<Packet> sent;
    // Waits for as many commands as the row lists; for the empty row it looks once without
    // waiting.
    for (const Packet& p : fresh(sim, c.sent.size()))
      if (p.code != static_cast<std::uint16_t>(cmdSync)) sent.push_back(p);
    EXPECT_EQ(sent, c.sent) << "key " << c.vk;
  }
  // Key 69 is the only one tried here that returns true; every key of the table returns false.
  EXPECT_TRUE(controlpanel::panelKeyReleased(panel, 69));
  // Only the key's assignment is looked up. Releasing it would start a measurement and fill the
  // line with packets the next checks don't expect.
  EXPECT_EQ(controlpanel::panelKeyFor(115).action, controlpanel::PanelKeyAction::Start);
  controlpanel::doPanelCommand(panel, 0);
  controlpanel::doPanelCommand(panel, 13);
  EXPECT_TRUE(codesOf(fresh(sim)).empty());

  // Command 3 presses its key first and then asks. No leaves it at that; Yes sends key 10 as well
  // and marks the graph as cleared.
  boxes.thenAnswer(BoxAnswer::No);
  controlpanel::doPanelCommand(panel, 3);
  EXPECT_EQ(fresh(sim, 1), (std::vector<Packet>{cmd(cmdPressKey, {3})}));
  boxes.thenAnswer(BoxAnswer::Yes);
  controlpanel::doPanelCommand(panel, 3);
  EXPECT_EQ(fresh(sim, 2), (std::vector<Packet>{cmd(cmdPressKey, {3}), cmd(cmdPressKey, {10})}));
  EXPECT_TRUE(panel.graphCleared);
}

TEST_F(ControlPanelTest, TheAnalyzersStepsAndLimitsDecideTheLevelAndFrequency) {
  auto& sim = analyzer();
  ASSERT_TRUE(controlpanel::setUpPanel(panel));
  sim::FrontPanelState front = sim::frontPanel(sim);
  // A quarter dB below the top, so a full 0.5 dB step would give 90.25. The panel must show the 90
  // the analyzer stops at, and a second step up must not move it.
  front.sourceLevel = 8975;
  front.frequency = 7000;
  sim::setFrontPanel(sim, front);
  controlpanel::spinPanel(panel, 1, true);
  EXPECT_EQ(panel.srcAmpTx, "90 dB.");
  controlpanel::spinPanel(panel, 1, true);
  EXPECT_EQ(panel.srcAmpTx, "90 dB.");  // the analyzer's top
  controlpanel::spinPanel(panel, 2, true);
  EXPECT_EQ(panel.freqTx, "8000 Hz.");
  controlpanel::spinPanel(panel, 2, true);
  EXPECT_EQ(panel.freqTx, "8000 Hz.");
  controlpanel::spinPanel(panel, 2, false);
  // The steps follow the analyzer's own list and not a fixed distance: up from 7000 gives 8000,
  // but down from there gives 6300, not 7000 again.
  EXPECT_EQ(panel.freqTx, "6300 Hz.");
  // F8 steps the source amplitude through 0, 65 and 90 dB.
  std::vector<std::int16_t> levels;
  // The level stands at 90 from the steps above, so the first press wraps round to 0, followed by
  // 65 and 90. The raw values are read from the simulator and not from the panel's text.
  for (int i = 0; i < 3; ++i) {
    controlpanel::doPanelCommand(panel, 8);
    levels.push_back(sim::frontPanel(sim).sourceLevel);
  }
  EXPECT_EQ(levels, (std::vector<std::int16_t>{0, 6500, 9000}));
}

TEST_F(ControlPanelTest, ARefetchLeavesNoEarlierLevelBesideANewFrequencyAndCancelChangesNothing) {
  auto& sim = analyzer();
  sim::setCurve(sim, 1, curveWords(0x0400, rampLevels(6000, 80)));
  ASSERT_TRUE(controlpanel::setUpPanel(panel));
  // The panel's numbers count from 1, so 2 is the curve stored above at index 1. Both fields are
  // set by hand because no measurement has chosen a curve here.
  panel.cpCurrentCurve = 2;
  panel.currentCurveSlot = 2;
  ASSERT_TRUE(controlpanel::fetchCPCurve(panel, false));
  // Row 7 is point 5: 6000 + 5 × 10 = 6050, shown as 60.5, in the level column of curve 2.
  EXPECT_EQ(panel.grid4.textMatrix(7, 3), "60.5");
  std::vector<std::int16_t> fewer = rampLevels(6000, 80);
  // Takes the level away from the very point just checked. If the second fetch skipped empty
  // points without clearing the cell, the old 60.5 would still stand beside 600 Hz.
  fewer[5] = -32768;
  sim::setCurve(sim, 1, curveWords(0x0400, fewer));
  ASSERT_TRUE(controlpanel::fetchCPCurve(panel, false));
  EXPECT_EQ(panel.grid4.textMatrix(7, 2), "600");
  EXPECT_EQ(panel.grid4.textMatrix(7, 3), "");
  EXPECT_EQ(panel.flex1.textMatrix(1, 2), panel.tables.curveInfoTable.entry(2).field(1).text.value_or(""));

  // F2 toggles the current curve's box.
  controlpanel::doPanelCommand(panel, 2);
  // The fetch had left the box ticked, so one toggle unticks it.
  EXPECT_FALSE(panel.crLbl1[1].ticked);

  // A refused read answered Cancel leaves everything as it was.
  const ControlPanel before = panel;
  // The analyzer answers, but with a refusal; this is a different path from the silent line tested
  // above.
  sim.setHandler(static_cast<std::uint16_t>(cmdReadCurve), [](const sim::QpakPacket&, sim::SimContext&) {
    return std::optional<sim::QpakPacket>(sim::QpakPacket{static_cast<std::uint16_t>(replyRefused), {}});
  });
  // Matched on its text and given every time, so the read ends however often it asks.
  boxes.alwaysAnswer("Could not communicate", BoxAnswer::Cancel);
  EXPECT_FALSE(controlpanel::fetchCPCurve(panel, false));
  EXPECT_EQ(panel.grid4.textMatrix(8, 3), before.grid4.textMatrix(8, 3));
  EXPECT_EQ(panel.crLbl1[1].caption, before.crLbl1[1].caption);
}

TEST(ControlPanelGraph, TheRangeFollowsTheCurvesAndScrollingSnapsToTens) {
  struct Case {
    std::vector<double> levels;
    int top, bottom;
  };
  // The top is the next ten above the highest level, and a level exactly on a ten moves up as
  // well: 47.3 gives 50 but 50.0 gives 60. At the bottom -12.5 gives -20 and 5.0 gives -10, not 0.
  // Without curves the range is 40 to -30.
  const std::vector<Case> cases = {{{47.3, -12.5}, 50, -20}, {{50.0, -12.5}, 60, -20}, {{5.0, 30.0}, 40, -10}, {{}, 40, -30}};
  for (const Case& c : cases) {
    ControlPanel panel;
    panel.vsbGraph = {100, 90, 100, true};  // a range that covers nothing, so the bar is set
    if (!c.levels.empty()) {
      // The box is ticked for the rows with levels; the row without levels leaves the panel
      // without any curve.
      panel.crLbl1[0] = {"curve", true, 0};
      for (std::size_t i = 0; i < c.levels.size(); ++i) {
        panel.tables.curveBuffer[0][i].frequency = 1000;
        panel.tables.curveBuffer[0][i].level = c.levels[i];
      }
    }
    controlpanel::SetCPGraphRange(panel);
    // The bar runs downwards: its min holds the highest level and its max the lowest, so a new
    // range starts with the view at the top.
    EXPECT_EQ(panel.vsbGraph.min, c.top);
    EXPECT_EQ(panel.vsbGraph.max, c.bottom);
    EXPECT_EQ(panel.vsbGraph.value, c.top);
  }
  // A scrolled view stays while the bar still covers the levels.
  ControlPanel panel;
  panel.vsbGraph.value = 20;
  controlpanel::SetCPGraphRange(panel);
  EXPECT_EQ(panel.vsbGraph.value, 20);
  // The first caption is the lowest: a view with its top at 20 covers 60 dB, so it begins at -40.
  EXPECT_EQ(controlpanel::levelCaptions(panel)[0], -40);
  // Halfway values go to the even ten and not always up: 45 becomes 40 and 55 becomes 60, while 65
  // becomes 60 and 75 becomes 80. -25 goes to -20 by the same rule.
  for (auto [in, out] : std::vector<std::pair<int, int>>{{44, 40}, {45, 40}, {55, 60}, {65, 60}, {75, 80}, {-25, -20}})
    EXPECT_EQ(controlpanel::snapScrollValue(in), out) << in;
}

TEST(ControlPanelGraph, TickMarksStandOverTheOctavesAndTenDecibelsApart) {
  struct Case {
    double left, top, width, height;
  };
  // The second picture is offset and has another size, so a mark that forgot left or top, or used
  // a fixed size, would fail.
  for (const Case& c : {Case{0, 0, 6255, 4580}, Case{600, 240, 4800, 3600}}) {
    const controlpanel::CursorLines lines = controlpanel::PlaceCPCursorLines(c.left, c.top, c.width, c.height);
    // Graph x of each upright mark (800 units across the picture): the first
    // two carry 15 twips more.
    auto graphX = [&](int k) { return (lines.line1X[static_cast<std::size_t>(k)] - c.left) / c.width * 800; };
    // The 15 twips are a fixed screen distance, so their share in graph units depends on the
    // width: about 1.9 units at 6255 twips and 2.5 at 4800.
    EXPECT_DOUBLE_EQ(graphX(0), 50 + 15 * 800 / c.width);
    EXPECT_DOUBLE_EQ(graphX(1), 200 + 15 * 800 / c.width);
    // 150 graph units lie between neighbouring marks, so these stand at 350, 500, 650 and 800, the
    // last one on the right edge.
    for (int k = 2; k <= 5; ++k) EXPECT_DOUBLE_EQ(graphX(k), 50 + 150 * k) << k;
    // The outer level marks are pulled inside the picture, 5 twips at the top and 10 at the
    // bottom; the five between them divide the height into exact sixths.
    EXPECT_DOUBLE_EQ(lines.line2Y[0], c.top + 5);
    for (int k = 1; k <= 5; ++k)
      EXPECT_DOUBLE_EQ(lines.line2Y[static_cast<std::size_t>(k)], c.top + k * c.height / 6) << k;
    EXPECT_DOUBLE_EQ(lines.line2Y[6], c.top + c.height - 10);
  }
  const auto lines = controlpanel::PlaceCPCursorLines(0, 0, 6255, 4580);
  // Worked out by hand: 50 / 800 × 6255 = 390.9375, plus the 15 twips of the first mark, gives
  // 405.9375.
  EXPECT_DOUBLE_EQ(lines.line1X[0], 405.9375);
  EXPECT_DOUBLE_EQ(lines.line1X[5], 6255);
}

TEST_F(ControlPanelTest, SavingStoresTheTickedCurvesForTheAidThePanelWasOpenedFor) {
  auto& sim = analyzer();
  sim::setCurve(sim, 0, curveWords(0x0400, rampLevels(6000, 80)));
  ASSERT_TRUE(controlpanel::setUpPanel(panel));
  // Started and stopped at once, without a measuring pass: the reads made as the loop runs out are
  // enough to fill the curve and tick its box.
  ASSERT_TRUE(controlpanel::startPanelMeasurement(panel));
  ASSERT_TRUE(controlpanel::startPanelMeasurement(panel));
  while (panel.loopActive) controlpanel::runLoopStep(panel);
  ASSERT_TRUE(panel.crLbl1[0].ticked);

  // A refused insert leaves nothing behind.
  office->db->execute("CREATE TRIGGER refuse_point BEFORE INSERT ON CurveData WHEN NEW.CurDatXVal = 4000 "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // The trigger refuses the point at 4000 Hz, part of the way through the curve. The empty tables
  // checked next show that the whole save is one transaction, with the test and curve rows taken
  // back too.
  EXPECT_FALSE(controlpanel::SaveCPTest(panel));
  EXPECT_EQ(boxes.last().title, " Fail to Save");
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test"), 0);
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM CurveParam"), 0);
  office->db->execute("DROP TRIGGER refuse_point");

  // With the trigger gone the same panel saves at once, so the failed attempt must not have
  // altered or unticked anything in it.
  ASSERT_TRUE(controlpanel::SaveCPTest(panel));
  EXPECT_EQ(boxes.last().text, " The Test is saved successfully(Only marked curves are saved).");
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test WHERE TstTypeNo = 3 AND CliAidCode = ? AND CliCode = ?",
                         {aid, ann}),
            1);
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM CurveParam WHERE CurXTitle = 'Frequency' AND CurYTitle = 'Amplitude' "
                         "AND CurXMeas = 'Hz.' AND CurYMeas = 'dB.' AND CurFxFlag1 = 1 AND CurRef = '0'"),
            1);
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM HitCurve"), 1);
  // One row for each of the 80 measured points, with the frequency in CurDatXVal.
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM CurveData"), 80);
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM CurveData WHERE CurDatXVal = 100"), 1);

  // With no box ticked the save is turned down before anything is written, so the count of tests
  // stays at the one saved above.
  panel.crLbl1[0].ticked = false;
  EXPECT_FALSE(controlpanel::SaveCPTest(panel));
  EXPECT_EQ(boxes.last().text, "there are no curves selected to save. ");
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test"), 1);
  // A marked slot the analyzer never filled is no measurement either.
  panel.crLbl1[2].ticked = true;
  // A tick alone is not enough: the slot needs measured levels too, and this case has its own
  // message.
  EXPECT_FALSE(controlpanel::SaveCPTest(panel));
  EXPECT_EQ(boxes.last().text, "there are no measurements to save. ");
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test"), 1);
  fresh(sim);
  // The counterpart of the set-up's cmdSetRemoteControl with 1: sending 0 ends the remote control.
  // The list above is emptied first, so this must be the only packet.
  controlpanel::sendRemoteOff();
  EXPECT_EQ(fresh(sim, 1), (std::vector<Packet>{cmd(cmdSetRemoteControl, {0})}));
}

}  // namespace
}  // namespace orvalis
