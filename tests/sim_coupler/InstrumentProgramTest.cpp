// yarvix-instrument as a person runs it, over the program's own link: the
// ANSI S3.22-1996 result asked for from any screen, a test without a block
// refused rather than sent as zeros, the live gain climbing to what the
// results report, the chamber levelled, unlevelled from the
// keyboard and levelled again, the RECD curve status stepping on each
// analyzer as it does, and the audiometer's own panel played from a script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "LinkHarness.h"
#include "coupler/Ansi96TestBlock.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "support/RoadInstrument.h"

namespace orvalis {
namespace {

class InstrumentProgram : public testing::LinkFixture {
 protected:
  std::unique_ptr<testing::RoadInstrument> start(const std::string& model, const std::vector<std::string>& options = {}) {
    auto instrument = std::make_unique<testing::RoadInstrument>(ORVALIS_YARVIX_INSTRUMENT, 1, model, options);
    EXPECT_TRUE(instrument->started());
    EXPECT_EQ(openInstrumentPort(0), linkOk);
    return instrument;
  }
  // One exchange: the reply's words, or nullopt when it failed.
  static std::optional<std::vector<std::int16_t>> ask(std::int16_t code, std::initializer_list<std::int16_t> data = {}) {
    if (sendCommand(code, static_cast<std::int16_t>(data.size()), data, 0) != linkOk) return std::nullopt;
    const ReplyRead read = getReplyData(0);
    if (!read.ok()) return std::nullopt;
    return std::vector<std::int16_t>(replyBuffer().begin(), replyBuffer().begin() + read.wordCount);
  }
  static std::int16_t word(std::int16_t code, std::initializer_list<std::int16_t> data = {}) {
    const auto words = ask(code, data);
    return words && !words->empty() ? (*words)[0] : std::int16_t{-1};
  }
  // Typed commands reach the instrument on its own time: ask until the answer comes.
  static bool becomes(std::int16_t code, std::int16_t expected) {
    for (int i = 0; i < 100; ++i) {
      if (word(code) == expected) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
};

TEST_F(InstrumentProgram, TheAnsi96ResultIsAskedForFromAnyScreenAndAMissingBlockIsRefused) {
  auto analyzer = start("KL82");
  // Main state: cmdOption41 [17] asks for the ANSI S3.22-1996 result, once.
  ASSERT_TRUE(ask(cmdOption41, {17}));
  const auto block = ask(cmdReadTestData);
  ASSERT_TRUE(block);
  EXPECT_EQ(*block, sim::ansi96TestBlock());
  // Without the question the main state has no block: a refusal, not zeros.
  EXPECT_FALSE(ask(cmdReadTestData));
}

// The live gain the reference-test-gain prompt reads while the aid is set
// climbs to the gain the test's results then report as measured (block word
// 13), within a decibel of the target the prompt shows (word 12).
TEST_F(InstrumentProgram, TheLiveGainClimbsToTheReferenceTestGainTheResultsReport) {
  for (const std::int16_t state : {std::int16_t{18}, std::int16_t{2}}) {
    SCOPED_TRACE(state == 18 ? "ANSI S3.22-1996" : "ANSI S3.22-1987");
    closeInstrumentPort(0);
    auto analyzer = start("KL86");
    ASSERT_TRUE(ask(cmdSetState, {state, 0}));
    const auto block = ask(cmdReadTestData);
    ASSERT_TRUE(block && block->size() > 13);
    std::vector<std::int16_t> live;
    for (int i = 0; i < 7; ++i) live.push_back(word(cmdReadPointMeasurement));
    for (std::size_t i = 1; i < live.size(); ++i) EXPECT_GE(live[i], live[i - 1]) << "reading " << i;
    EXPECT_LT(live.front(), live.back());
    EXPECT_EQ(live.back(), (*block)[13]);
    EXPECT_LE(std::abs(live.back() - (*block)[12]), 100);
  }
}

TEST_F(InstrumentProgram, TheChamberLevelsAndIsUnlevelledFromTheKeyboard) {
  auto analyzer = start("KL86");
  EXPECT_EQ(word(cmdReadLevelStatus), 0);
  ASSERT_TRUE(analyzer->type("unlevel"));
  EXPECT_TRUE(becomes(cmdReadLevelStatus, 2));
  ASSERT_TRUE(ask(cmdStartLeveling));
  EXPECT_EQ(word(cmdReadLevelStatus), 0);

  auto unlevelled = std::vector<std::string>{"--unlevelled"};
  closeInstrumentPort(0);
  analyzer.reset();
  analyzer = start("Q9K", unlevelled);
  EXPECT_EQ(word(cmdReadLevelStatus), 2);
}

TEST_F(InstrumentProgram, TheRecdCurveStatusStepsAsEachAnalyzerDoes) {
  struct Case {
    const char* model;
    bool byKeys;  // the KL82 moves on with panel key 2, the Q3K family by itself
  };
  for (const Case& c : {Case{"KL82", true}, Case{"Q5K", false}}) {
    SCOPED_TRACE(c.model);
    auto analyzer = start(c.model);
    ASSERT_TRUE(ask(cmdSetState, {25, 0}));
    std::vector<std::int16_t> statuses;
    for (int round = 0; round < 5 && (statuses.empty() || statuses.back() != 4); ++round) {
      statuses.push_back(word(cmdReadCurveStatus));
      if (c.byKeys) ask(cmdPressKey, {2});
    }
    EXPECT_EQ(statuses.back(), 4);
    EXPECT_GT(statuses.size(), 1u) << "the curve was ready before the measurement";
    // The RECD curve in its point format, ten values from word 10.
    const auto curve = ask(cmdReadCurve, {4});
    ASSERT_TRUE(curve);
    EXPECT_EQ((*curve)[1] & 0x1C00, 0x0800);
    EXPECT_EQ((*curve)[10], 450);
    EXPECT_EQ((*curve)[19], 1480);
    closeInstrumentPort(0);
  }
}

TEST_F(InstrumentProgram, TheAudiometerPanelPlaysItsScriptOneReadAtATime) {
  const std::filesystem::path script = home / "panel.txt";
  {
    std::ofstream out(script);
    out << "# a threshold search on the left ear\n"
           "left; f 1000; l 40; tone on\n"
           "reads 2\n"
           "l 32.5; response on\n"
           "reads 1\n"
           "tone off; response off; right; output bone; f 2000; l 20; tone on\n";
  }
  auto audiometer = start("AU47", {"--panel-script", script.string()});
  using W = std::vector<std::int16_t>;
  const auto read = [&] {
    const auto words = ask(cmdAudReadData);
    return words ? W(words->begin(), words->begin() + std::min<std::size_t>(words->size(), 15)) : W{};
  };
  //            flags   freq   ch1: level in out  half   ch2: level in out  half
  const W first{0, 0x0001, 0, 1000, 4000, 0, 1, 0, 0, 0, 4000, 0, 1, 0, 0};
  EXPECT_EQ(read(), first);
  EXPECT_EQ(read(), first);
  EXPECT_EQ(read(), (W{0, 0x0021, 0, 1000, 3500, 0, 1, 0, 1, 0, 4000, 0, 1, 0, 0}));
  EXPECT_EQ(read(), (W{0, 0x0100, 0, 2000, 3500, 0, 1, 0, 1, 0, 2000, 0, 2, 0, 0}));
  // The keyboard works the same panel.
  ASSERT_TRUE(audiometer->type("tone off"));
  for (int i = 0; i < 100 && read()[1] != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(read()[1], 0);
}

}  // namespace
}  // namespace orvalis
