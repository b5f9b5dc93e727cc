// Fetching a directional measurement from the simulated analyzer over the
// real driver: the commands in order, the analyzer's screens, the point
// counts, the Retry/Cancel box and the analyzers that cannot run the test.
#include <gtest/gtest.h>

#include <algorithm>

#include "DirectionalAnalyzer.h"
#include "LinkHarness.h"
#include "coupler/directional/PolarMeasurement.h"

namespace orvalis::directional {
namespace {

using testing::cmd;
using testing::kNone;

// Runs each fetch against a simulated analyzer on port 1. The base fixture supplies the link, the
// scripted message boxes and the temporary home folder that the tests use.
class PolarFetch : public testing::LinkFixture {
 protected:
  // The measurement context lives outside the fixture, so it is reset here to keep one test's
  // state out of the next. The session starts empty, which is also why a first fetch does not ask
  // about overwriting.
  void SetUp() override {
    LinkFixture::SetUp();
    polarMeasurementContext() = PolarMeasurementContext{};
    InitializePolarTestSession(session);
  }

  // `state` is the screen the analyzer shows when the fetch begins. State 38 is the directional
  // one, which the fetch need not change; from 1 it switches by itself, and from 22 it asks first.
  sim::InstrumentSimulator& analyzer(const std::string& model, std::int16_t state) {
    sim::InstrumentSimulator& s = addInstrument(1, model);
    sim::installCurveStore(s);
    sim::installDirectionalTest(s);
    sim::setMenuState(s, {state, 0});
    return s;
  }

  static bool has(const std::vector<testing::Packet>& log, std::int16_t code) {
    // Packet codes are unsigned. Without the cast a negative code would be widened to a negative
    // int and never match.
    return std::any_of(log.begin(), log.end(), [&](const testing::Packet& p) { return p.code == static_cast<std::uint16_t>(code); });
  }

  PolarTestSession session;
};

// Curve n is read from three blocks, 3 + n, 23 + n and 43 + n, the last being its difference
// curve. The blocks of all five curves are requested, stored or not, group by group.
TEST_F(PolarFetch, AQ5KInItsDirectionalStateGivesItsCurvesWithoutAStateChange) {
  sim::InstrumentSimulator& s = analyzer("Q5K", 38);
  sim::setCurveSetupEar(s, 1);
  // Curve 1: nine points, the fifth without an output; curve 3 with a custom count of 25.
  testing::storePolarCurve(s, home.path(), 1, 9, {10, 20, 30, 40, 50, 60, 70, 80, 90},
                           {9725, 9700, 9600, 9500, kNone, 9300, 9200, 9100, 9000});
  std::vector<int> angles;
  std::vector<std::int16_t> outputs;
  // The angles run 1, 16, 31 and so on, so none of them is 0, and the outputs are in hundredths.
  for (int i = 0; i < 25; ++i) angles.push_back(1 + 15 * i), outputs.push_back(static_cast<std::int16_t>(8000 + i));
  // The 0x1000 flag makes the count of 25 win over the resolution of 9. Without it only the first
  // nine points would arrive.
  testing::storePolarCurve(s, home.path(), 3, 9, angles, outputs, 0x1000, 25);

  ASSERT_TRUE(runPolarTestMeasurement(session));
  EXPECT_FALSE(session.isEmpty);
  EXPECT_EQ(session.SelectedEar, 1);
  const PolarCurve& c1 = session.polarCurves[0];
  EXPECT_FALSE(c1.isEmpty);
  EXPECT_EQ(c1.anglePoints[0].Angle, 10);
  EXPECT_FLOAT_EQ(c1.anglePoints[0].output, 97.25f);
  EXPECT_FALSE(c1.anglePoints[4].present());
  // Nine points were stored, but the fifth has no output and so does not count as present.
  EXPECT_EQ(c1.presentPoints(), 8);
  EXPECT_EQ(c1.polarPlotType, 1);
  EXPECT_EQ(c1.srcLevel, 66);
  EXPECT_EQ(session.polarCurves[2].presentPoints(), 25);
  // Curve 2 was never stored: its blocks are still requested, and their contents leave it empty.
  EXPECT_TRUE(session.polarCurves[1].isEmpty);
  EXPECT_EQ(session.polarDifferences[0].ReverseAngle, 180);

  const auto log = packets(s);
  EXPECT_FALSE(has(log, cmdSetState));
  // Curve 0 is selected once for the whole fetch, not once per curve.
  EXPECT_EQ(sim::selectedCurves(s), std::vector<std::int16_t>{0});
  std::vector<std::int16_t> read;
  for (const auto& p : log)
    if (p.code == cmdReadCurve) read.push_back(static_cast<std::int16_t>(p.data[0]));
  EXPECT_EQ(read, (std::vector<std::int16_t>{4, 5, 6, 7, 8, 24, 25, 26, 27, 28, 44, 45, 46, 47, 48}));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(PolarFetch, AStandardCurveOfResolution25ReadsAll25Points) {
  sim::InstrumentSimulator& s = analyzer("Q3K", 1);
  std::vector<int> angles;
  std::vector<std::int16_t> outputs;
  for (int i = 0; i < 25; ++i) angles.push_back(15 * i + 1), outputs.push_back(7000);
  // No custom flag is given here, so the count of 25 has to come from the curve's resolution,
  // which also makes it plot type 0.
  testing::storePolarCurve(s, home.path(), 2, 25, angles, outputs);
  ASSERT_TRUE(runPolarTestMeasurement(session));
  EXPECT_EQ(session.polarCurves[1].presentPoints(), 25);
  EXPECT_EQ(session.polarCurves[1].polarPlotType, 0);
  // Not in state 38: the fetch puts it there first.
  const auto log = packets(s);
  const auto it = std::find(log.begin(), log.end(), cmd(cmdSetState, {38, 0}));
  EXPECT_NE(it, log.end());
  EXPECT_EQ(sim::menuState(s).state, 38);
}

// State 22 stands for a menu screen. On Cancel the fetch must send neither a state change nor a
// curve read, so the analyzer and the session both stay as they were.
TEST_F(PolarFetch, AMenuScreenIsLeftOnOkAndKeptOnCancel) {
  sim::InstrumentSimulator& s = analyzer("Q5K", 22);
  testing::storePolarCurve(s, home.path(), 1, 9, {45, 90}, {6000, 6100});
  boxes.thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(runPolarTestMeasurement(session));
  EXPECT_TRUE(session.isEmpty);
  EXPECT_FALSE(has(packets(s), cmdSetState));
  EXPECT_FALSE(has(packets(s), cmdReadCurve));
  EXPECT_EQ(sim::menuState(s).state, 22);

  // The log is emptied so that the searches below see only the second run.
  s.clearLog();
  boxes.thenAnswer(BoxAnswer::OK);
  ASSERT_TRUE(runPolarTestMeasurement(session));
  const auto log = packets(s);
  ASSERT_GE(log.size(), 4u);
  const auto leave = std::find(log.begin(), log.end(), cmd(cmdSetState, {22, -1}));
  ASSERT_NE(leave, log.end());
  // The packet right after the one that leaves the menu must be a sync, and the curve selection
  // may come only after that.
  EXPECT_EQ(*(leave + 1), testing::sync());
  EXPECT_LT(leave - log.begin(), std::find(log.begin(), log.end(), cmd(cmdSelectCurve, {0})) - log.begin());
  EXPECT_EQ(session.polarCurves[0].presentPoints(), 2);
}

TEST_F(PolarFetch, AnalyzersThatCannotRunTheTestAreNamed) {
  analyzer("Q9K", 1);
  EXPECT_FALSE(runPolarTestMeasurement(session));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "The Yarvix Instrument found on communication port 1 doesn't support this test");
  EXPECT_EQ(boxes.last().title, "Measurements");

  // Removing the simulators and resetting the link state makes the program forget the Q9K. Port 1
  // then leads to a device path that does not exist, so the box reports an analyzer not found
  // instead of an unsupported one.
  simulators.clear();
  linkState() = LinkState{};
  pointComAt(1, (home / "missing/ttyCOM1").string());
  EXPECT_FALSE(runPolarTestMeasurement(session));
  EXPECT_EQ(boxes.last().text, "Analyzer can not be found on communication port 1. Please go to  the 'Yarvix "
                               "Communication Setup' screen. ");
  EXPECT_TRUE(session.isEmpty);
}

// The first fetch runs without a question because the session is empty. Its data makes the second
// one ask, and No must return false with the session unchanged.
TEST_F(PolarFetch, ASessionWithDataAsksFirstAndNoKeepsIt) {
  sim::InstrumentSimulator& s = analyzer("Q5K", 38);
  testing::storePolarCurve(s, home.path(), 1, 9, {45}, {6000});
  ASSERT_TRUE(runPolarTestMeasurement(session));
  session.Comments = "kept";
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_FALSE(runPolarTestMeasurement(session));
  EXPECT_EQ(session.Comments, "kept");
  EXPECT_EQ(boxes.last().text,
            "This will overwrite the current test measurements for this particular session.  Do you want to continue?");
}

TEST_F(PolarFetch, ALostCurveOffersRetryAndCancelKeepsWhatWasRead) {
  sim::InstrumentSimulator& s = analyzer("Q5K", 38);
  testing::storePolarCurve(s, home.path(), 1, 9, {45, 90}, {6000, 6100});
  // The analyzer goes silent once the angle blocks are in: difference curve 44 gets no reply.
  s.setHandler(cmdReadCurve, [inner = 0](const sim::QpakPacket& c, sim::SimContext& ctx) mutable -> std::optional<sim::QpakPacket> {
    (void)inner;
    // An empty optional means no reply, which the driver sees as a silent analyzer.
    if (c.data[0] == 44) return std::nullopt;
    const auto it = ctx.state.blocks.find("curves.curve." + std::to_string(static_cast<std::int16_t>(c.data[0])));
    // A curve that was not stored is answered with 89 words of kNone, so it decodes as empty and
    // only curve 44 fails.
    std::vector<std::uint16_t> words(89, static_cast<std::uint16_t>(kNone));
    if (it != ctx.state.blocks.end()) words = it->second;
    return sim::replyTo(c, words);
  });
  // A standing answer tied to the text, so the test does not depend on how often the box appears.
  boxes.alwaysAnswer("Can not connect", BoxAnswer::Cancel);
  // Cancelling the retry does not fail the fetch: it returns true, and the two points read before
  // the silence remain.
  ASSERT_TRUE(runPolarTestMeasurement(session));
  EXPECT_EQ(boxes.last().title, "Communication Error");
  EXPECT_EQ(boxes.last().style.buttons, BoxButtons::RetryCancel);
  EXPECT_EQ(session.polarCurves[0].presentPoints(), 2);
}

// A custom count of 400 is beyond what a block may hold, and the point count throws. The fetch
// turns that into an error box, returns false and leaves the session empty.
TEST_F(PolarFetch, TooManyPointsEndTheFetchThroughItsErrorPath) {
  sim::InstrumentSimulator& s = analyzer("Q5K", 38);
  testing::storePolarCurve(s, home.path(), 1, 9, {45}, {6000}, 0x1000, 400);
  EXPECT_FALSE(runPolarTestMeasurement(session));
  // rfind with position 0 tests the start of the text only, since the rest depends on the error.
  EXPECT_EQ(boxes.last().text.rfind("GetPolarTest_Error: ", 0), 0u);
  EXPECT_TRUE(session.isEmpty);
  // The fetch must not end on a request for curve 5, the block after the bad one. `has` stands
  // first so that back() is not called on an empty log.
  EXPECT_FALSE(has(packets(s), cmdReadCurve) && packets(s).back() == cmd(cmdReadCurve, {5}));
}

TEST_F(PolarFetch, LevelingPutsTheAnalyzerInItsDirectionalStateAndSaysHowItWent) {
  sim::InstrumentSimulator& s = analyzer("Q5K", 1);
  // The analyzer answers its level status with one word, 0: levelled.
  sim::setReplyData(s, cmdReadLevelStatus, {0});
  LevelAnalyzerANSI();
  EXPECT_EQ(sim::menuState(s).state, 38);
  // Only the packets after the last identify are kept; the final one must be the level status
  // query, since its answer decides which box is shown.
  const auto log = packetsAfterLast(packets(s), {cmdIdentify});
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.back(), cmd(cmdReadLevelStatus));
  const auto all = packets(s);
  const auto start = std::find(all.begin(), all.end(), cmd(cmdStartLeveling));
  ASSERT_NE(start, all.end());
  // The directional state has to be set before leveling starts, so the positions of the two
  // packets are compared.
  EXPECT_LT(std::find(all.begin(), all.end(), cmd(cmdSetState, {38, 0})) - all.begin(), start - all.begin());
  EXPECT_EQ(boxes.last().title, "LEVELING");
  EXPECT_EQ(boxes.last().text, "Analyzer has been successfully  LEVELED.");

  // A status other than 0, here 3, means the analyzer did not level, and the success box gives way
  // to a warning.
  sim::setReplyData(s, cmdReadLevelStatus, {3});
  LevelAnalyzerANSI();
  EXPECT_EQ(boxes.last().title, "WARNING!");
  EXPECT_EQ(boxes.last().text, "Analyzer is currently UNLEVELED! The analyzer was not able to level!");
}

}  // namespace
}  // namespace orvalis::directional
