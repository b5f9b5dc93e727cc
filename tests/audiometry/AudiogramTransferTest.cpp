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
constexpr std::uint16_t kNone = 0x8000;

class AudiogramTransfer : public testing::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    SetGlobalVariables();
  }
  sim::InstrumentSimulator& analyzer(const char* model, int version = -1) {
    sim::ModelProfile profile = sim::yarvixProfile(model);
    if (version >= 0) profile = sim::withVersion(profile, static_cast<std::uint16_t>(version));
    return addInstrument(1, profile);
  }
  bool sentSetState(sim::InstrumentSimulator& an) {
    for (const auto& p : packets(an))
      if (p.code == static_cast<std::uint16_t>(cmdSetState)) return true;
    return false;
  }
  AudiogramScreen screen;
};

TEST_F(AudiogramTransfer, ARightAirCurveGoesToAKL86AsOneBlock) {
  auto& an = analyzer("KL86");
  screen.CrvGrid2.setTextMatrix(2 + 0, 1, "20");  // 125 Hz never goes
  screen.CrvGrid2.setTextMatrix(2 + 2, 1, "50");
  screen.CrvGrid2.setTextMatrix(2 + 8, 1, "60");
  sendAudiogramToAnalyzer(screen, 1, 0);
  ASSERT_GE(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Audiogram curve has been sent to the analyzer.");
  const auto blocks = sim::writtenCurveBlocks(an);
  ASSERT_EQ(blocks.size(), 1u);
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
  sim::setMenuState(an, {25, 0});
  screen.CrvGrid1.setTextMatrix(2 + 4, 1, "30");
  sendAudiogramToAnalyzer(screen, 2, 0);
  EXPECT_EQ(boxes.last().text, "Audiogram curve has been sent to the analyzer.");
  EXPECT_FALSE(sentSetState(an));
  EXPECT_EQ(sim::writtenCurveBlocks(an).at(0)[2], 0x1940);
}

TEST_F(AudiogramTransfer, AnOldQ3KTakesTheOldLayout) {
  auto& an = analyzer("Q3K", 120);
  for (int i = 1; i <= 12; ++i) screen.CrvGrid1.setTextMatrix(2 + i, 2, std::to_string(10 + i));
  sendAudiogramToAnalyzer(screen, 2, 1);
  EXPECT_EQ(boxes.last().text, "Audiogram curve has been sent to the analyzer.");
  const auto block = sim::writtenCurveBlocks(an).at(0);
  EXPECT_EQ(block[2], 0x0946);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(block[static_cast<std::size_t>(6 + i)], (10 + i) * 100) << i;
  EXPECT_EQ(block[19], kNone);
}

TEST_F(AudiogramTransfer, BoneGoesToTheSlotOfTheModelAndVersion) {
  for (const auto& [version, slot] : {std::pair{360, 6}, std::pair{370, 5}}) {
    auto& an = analyzer("KL82", version);
    AudiogramScreen s;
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
  screen.CrvGrid2.setTextMatrix(2 + 4, 1, "*40");
  sendAudiogramToAnalyzer(screen, 1, 0);
  EXPECT_EQ(boxes.last().text, "Audiogram curve has no data to send. ");
  sendAudiogramToAnalyzer(screen, 0, 0);
  EXPECT_EQ(boxes.last().text, "Selected curve is not valid to be sent to the anlyzer.");
  sendAudiogramToAnalyzer(screen, 1, 4);
  EXPECT_EQ(boxes.last().text, "Selected curve is not valid to be sent to the anlyzer.");
  EXPECT_TRUE(sim::writtenCurveBlocks(an).empty());
  closeInstrumentPort(0);
  simulators.clear();

  auto& q5k = analyzer("Q5K");
  screen.CrvGrid2.setTextMatrix(2 + 4, 1, "40");
  sendAudiogramToAnalyzer(screen, 1, 0);
  EXPECT_EQ(boxes.last().text, "This information cannot be sent to the connected instrument. Please check the type and "
                               "the software version of your analyzer.");
  EXPECT_TRUE(sentSetState(q5k));
  closeInstrumentPort(0);
  simulators.clear();

  auto& q9k = analyzer("Q9K");
  sendAudiogramToAnalyzer(screen, 1, 0);
  EXPECT_EQ(boxes.last().text, "This feature is not available with the connected analyzer.");
  EXPECT_FALSE(sentSetState(q9k));
}

}  // namespace
}  // namespace orvalis::audiometry
