// Sending audiogram curves to the simulated analyzers over a pseudo-terminal:
// the transfer block of each model and curve, the state command only when
// needed, and the refusals.
#include <gtest/gtest.h>

#include "LinkHarness.h"
#include "audiometry/AudiogramScreen.h"
#include "audiometry/AudiogramTransfer.h"
#include "instruments/AnalyzerCurveTransfer.h"

namespace orvalis::audiometry {
namespace {

using Words = std::vector<std::uint16_t>;
// Marks a word of a transfer block that carries no level. Expected blocks start filled with it, so
// a level that lands in a wrong word fails the comparison too.
constexpr std::uint16_t kNone = 0x8000;

// Each test joins a simulated analyzer to the link, fills cells of the screen's grids, sends, and
// then reads three traces: the message boxes, the packets received and the curve blocks written.
class AudiogramTransfer : public testing::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    SetGlobalVariables();
  }
  // A negative version keeps the version of the model's own profile; 0 or more replaces it. A test
  // that needs another analyzer first closes the port and clears the simulators.
  sim::InstrumentSimulator& analyzer(const char* model, int version = -1) {
    sim::ModelProfile profile = sim::yarvixProfile(model);
    if (version >= 0) profile = sim::withVersion(profile, static_cast<std::uint16_t>(version));
    return addInstrument(1, profile);
  }
  // Looks through all packets of the analyzer, so one state command anywhere in the exchange is
  // enough, whether or not it was accepted.
  bool sentSetState(sim::InstrumentSimulator& an) {
    for (const auto& p : packets(an))
      if (p.code == static_cast<std::uint16_t>(cmdSetState)) return true;
    return false;
  }
  AudiogramScreen screen;
};

TEST_F(AudiogramTransfer, ARightAirCurveGoesToAKL86AsOneBlock) {
  auto& an = analyzer("KL86");
  // Frequency rows begin under two heading rows: index 0 is 125 Hz, 2 is 500 Hz and 8 is 4000 Hz.
  screen.CrvGrid2.setTextMatrix(2 + 0, 1, "20");  // 125 Hz never goes
  screen.CrvGrid2.setTextMatrix(2 + 2, 1, "50");
  screen.CrvGrid2.setTextMatrix(2 + 8, 1, "60");
  sendAudiogramToAnalyzer(screen, 1, 0);
  ASSERT_GE(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Audiogram curve has been sent to the analyzer.");
  const auto blocks = sim::writtenCurveBlocks(an);
  ASSERT_EQ(blocks.size(), 1u);
  // Levels travel in hundredths of a dB. The 50 at index 2 becomes 5000 in word 11 and the 60 at
  // index 8 becomes 6000 in word 17. Word 9, where index 0 would fall by the same step, must stay
  // empty.
  Words expected(25, kNone);
  expected[0] = 1;
  expected[1] = 0x08C0;
  expected[2] = 0x1980;
  expected[11] = 5000;
  expected[17] = 6000;
  EXPECT_EQ(blocks[0], expected);
  EXPECT_EQ(sim::curveSetup(an), 2);
  EXPECT_TRUE(sentSetState(an));
}

TEST_F(AudiogramTransfer, AKL86AlreadyInState25GetsNoStateCommand) {
  auto& an = analyzer("KL86");
  // 25 is the state the sending would otherwise ask for, so the command has nothing to change.
  sim::setMenuState(an, {25, 0});
  screen.CrvGrid1.setTextMatrix(2 + 4, 1, "30");
  sendAudiogramToAnalyzer(screen, 2, 0);
  EXPECT_EQ(boxes.last().text, "Audiogram curve has been sent to the analyzer.");
  EXPECT_FALSE(sentSetState(an));
  EXPECT_EQ(sim::writtenCurveBlocks(an).at(0)[2], 0x1940);
}

TEST_F(AudiogramTransfer, AnOldQ3KTakesTheOldLayout) {
  auto& an = analyzer("Q3K", 120);
  // Twelve different levels, 11 to 22, so that a shifted or swapped word shows.
  for (int i = 1; i <= 12; ++i) screen.CrvGrid1.setTextMatrix(2 + i, 2, std::to_string(10 + i));
  sendAudiogramToAnalyzer(screen, 2, 1);
  EXPECT_EQ(boxes.last().text, "Audiogram curve has been sent to the analyzer.");
  const auto block = sim::writtenCurveBlocks(an).at(0);
  EXPECT_EQ(block[2], 0x0946);
  // Here the level of index i sits in word 6 + i: 250 Hz gives 1100 in word 7 and 16000 Hz gives
  // 2200 in word 18. The KL86 block has index 2 in word 11, this one in word 8.
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(block[static_cast<std::size_t>(6 + i)], (10 + i) * 100) << i;
  EXPECT_EQ(block[19], kNone);
}

TEST_F(AudiogramTransfer, BoneGoesToTheSlotOfTheModelAndVersion) {
  // The two versions lie on either side of the change of slot: 360 still uses 6, 370 already uses
  // 5.
  for (const auto& [version, slot] : {std::pair{360, 6}, std::pair{370, 5}}) {
    auto& an = analyzer("KL82", version);
    AudiogramScreen s;
    // Curve 3 is read from column 5, the first one under the Bone heading.
    s.CrvGrid2.setTextMatrix(2 + 4, 5, "35");
    sendAudiogramToAnalyzer(s, 1, 3);
    ASSERT_EQ(sim::writtenCurveBlocks(an).size(), 1u) << version;
    EXPECT_EQ(sim::writtenCurveBlocks(an)[0][0], slot) << version;
    EXPECT_EQ(sim::writtenCurveBlocks(an)[0][1], 0x0840);
    closeInstrumentPort(0);
    simulators.clear();
  }
}

TEST_F(AudiogramTransfer, RefusalsSendNoCurve) {
  auto& an = analyzer("KL86");
  // A level with the no-response mark does not count as data, and it is the only cell filled.
  screen.CrvGrid2.setTextMatrix(2 + 4, 1, "*40");
  sendAudiogramToAnalyzer(screen, 1, 0);
  EXPECT_EQ(boxes.last().text, "Audiogram curve has no data to send. ");
  sendAudiogramToAnalyzer(screen, 0, 0);
  EXPECT_EQ(boxes.last().text, "Selected curve is not valid to be sent to the anlyzer.");
  sendAudiogramToAnalyzer(screen, 1, 4);
  EXPECT_EQ(boxes.last().text, "Selected curve is not valid to be sent to the anlyzer.");
  // Covers all three sends above, and has to be read before the simulators are cleared.
  EXPECT_TRUE(sim::writtenCurveBlocks(an).empty());
  closeInstrumentPort(0);
  simulators.clear();

  auto& q5k = analyzer("Q5K");
  // Replaces the marked level with a plain one, so the refusals below cannot come from a curve
  // without data.
  screen.CrvGrid2.setTextMatrix(2 + 4, 1, "40");
  sendAudiogramToAnalyzer(screen, 1, 0);
  EXPECT_EQ(boxes.last().text, "This information cannot be sent to the connected instrument. Please check the type and "
                               "the software version of your analyzer.");
  // The Q5K is refused only after the state command has gone out; the Q9K below is refused before
  // it.
  EXPECT_TRUE(sentSetState(q5k));
  closeInstrumentPort(0);
  simulators.clear();

  auto& q9k = analyzer("Q9K");
  sendAudiogramToAnalyzer(screen, 1, 0);
  EXPECT_EQ(boxes.last().text, "This feature is not available with the connected analyzer.");
  EXPECT_FALSE(sentSetState(q9k));
}

// Keeps the data words of each state command in the order sent, refused tries included, so a retry
// shows as a repeated entry.
std::vector<Words> stateCommands(const std::vector<testing::Packet>& all) {
  std::vector<Words> result;
  for (const auto& p : all)
    if (p.code == static_cast<std::uint16_t>(cmdSetState)) result.push_back(p.data);
  return result;
}

TEST_F(AudiogramTransfer, ARefusedStateCommandAsksRetryOrCancel) {
  screen.CrvGrid2.setTextMatrix(2 + 4, 1, "40");
  for (const BoxAnswer answer : {BoxAnswer::Retry, BoxAnswer::Cancel}) {
    auto& an = analyzer("KL86");
    sim::refuseCommandTimes(an, static_cast<std::uint16_t>(cmdSetState), 1);
    // The boxes are counted on through both passes, so this index finds the first box of the
    // current pass.
    const std::size_t before = boxes.count();
    boxes.thenAnswer(answer);
    sendAudiogramToAnalyzer(screen, 1, 0);
    ASSERT_GE(boxes.count(), before + 1);
    const auto& asked = boxes.asked()[before];
    EXPECT_EQ(asked.text, "Could not communicate with a Yarvix instrument.");
    EXPECT_EQ(asked.title, "Communication Error");
    if (answer == BoxAnswer::Retry) {
      // The second try is answered and the curve goes.
      EXPECT_EQ(stateCommands(packets(an)), (std::vector<Words>{{25, 0}, {25, 0}}));
      EXPECT_EQ(sim::writtenCurveBlocks(an).size(), 1u);
      EXPECT_EQ(boxes.count(), before + 2);
      EXPECT_EQ(boxes.last().text, "Audiogram curve has been sent to the analyzer.");
    } else {
      // Cancel ends the sending without another word or exchange.
      EXPECT_EQ(stateCommands(packets(an)), (std::vector<Words>{{25, 0}}));
      EXPECT_TRUE(sim::writtenCurveBlocks(an).empty());
      EXPECT_EQ(boxes.count(), before + 1);
    }
    closeInstrumentPort(0);
    simulators.clear();
  }
}

TEST_F(AudiogramTransfer, ATargetGoesToAKL86AsAnInterpolatedCurve) {
  auto& an = analyzer("KL86");
  sim::setMenuState(an, {5, 0});
  screen.CrvGrid2.setTextMatrix(2 + 2, 8, "10");
  screen.CrvGrid2.setTextMatrix(2 + 4, 8, "20");
  EXPECT_EQ(SendTargets(screen, 0, 2), TargetSend::Sent);
  EXPECT_EQ(boxes.last().text, "Target curve has been sent to the analyzer.");
  // From state 5 the analyzer is taken through state 1 to 6. The Q3K in the next test gets the
  // second command alone.
  EXPECT_EQ(stateCommands(packets(an)), (std::vector<Words>{{1, 0}, {6, 0}}));
  const auto blocks = sim::writtenCurveBlocks(an);
  ASSERT_EQ(blocks.size(), 1u);
  const Words& b = blocks[0];
  ASSERT_EQ(b.size(), 89u);
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(b[1], 0x4480);
  EXPECT_EQ(b[2], 0x1800);
  for (int w = 3; w <= 8; ++w) EXPECT_EQ(b[static_cast<std::size_t>(w)], kNone) << w;
  // Below the first entered level the curve is held flat at 10 dB, down to word 9; the words
  // before that stay empty.
  for (int w = 9; w <= 12; ++w) EXPECT_EQ(b[static_cast<std::size_t>(w)], 1000) << w;
  // 500 Hz is word 12 and 1000 Hz word 17, five steps apart, so 10 to 20 dB rises by 2 dB a word.
  EXPECT_EQ((Words{b[13], b[14], b[15], b[16]}), (Words{1200, 1400, 1600, 1800}));
  for (int w = 17; w <= 88; ++w) EXPECT_EQ(b[static_cast<std::size_t>(w)], 2000) << w;
}

TEST_F(AudiogramTransfer, AQ3KGetsTwelveLevelsAndAKL82InState6NoStateCommand) {
  auto& q3k = analyzer("Q3K");
  screen.CrvGrid1.setTextMatrix(2 + 11, 8, "30");  // 12000 Hz
  screen.CrvGrid1.setTextMatrix(2 + 12, 8, "35");  // 16000 Hz
  EXPECT_EQ(SendTargets(screen, 1, 0), TargetSend::Sent);
  EXPECT_EQ(stateCommands(packets(q3k)), (std::vector<Words>{{6, 0}}));
  const auto block = sim::writtenCurveBlocks(q3k).at(0);
  ASSERT_EQ(block.size(), 25u);
  EXPECT_EQ(block[1], 0x4880);
  EXPECT_EQ(block[2], static_cast<std::uint16_t>(0xE800));
  EXPECT_EQ(block[19], 3000);
  EXPECT_EQ(block[20], 3500);
  closeInstrumentPort(0);
  simulators.clear();

  auto& kl82 = analyzer("KL82");
  sim::setMenuState(kl82, {6, 0});
  // The two levels entered for the Q3K are still in the grid, yet this model finds nothing to
  // send.
  EXPECT_EQ(SendTargets(screen, 1, 1), TargetSend::NoData) << "12000 and 16000 Hz are not read on a KL82";
  EXPECT_TRUE(stateCommands(packets(kl82)).empty());
  EXPECT_EQ(boxes.last().text, "Target curve has no data to send. ");
}

TEST_F(AudiogramTransfer, ATargetGapOfOneWordTakesTheRoundedMiddle) {
  std::vector<std::optional<double>> curve(89);
  curve[12] = 10;
  curve[14] = 15;
  fillTargetCurve(curve);
  // The middle of 10 and 15 is 12.5, which comes out as 12 and not 13.
  EXPECT_EQ(*curve[13], 12);
  // Outside the entered words the nearest level is carried on, down to word 9 and up to the last
  // word, 88.
  EXPECT_EQ(*curve[9], 10);
  EXPECT_EQ(*curve[88], 15);
}

}  // namespace
}  // namespace orvalis::audiometry
