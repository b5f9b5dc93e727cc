// The test data blocks shipped with yarvix-instrument: the files are the
// block writers' blocks word for word, and the program, run on its own,
// answers cmdReadTestData with the block of the test the analyzer stands in,
// the KL86 with its own JIS block order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "support/InstrumentProcess.h"
#include "LinkHarness.h"
#include "coupler/Ansi87Capture.h"
#include "coupler/Ansi87TestBlock.h"
#include "coupler/Ansi92TestBlock.h"
#include "coupler/Ansi96TestBlock.h"
#include "coupler/CouplerTestSequences.h"
#include "coupler/IecJisTestBlocks.h"
#include "coupler/ShippedTestBlocks.h"
#include "curves/CurveStore.h"
#include "sim/InstrumentSimulator.h"

namespace orvalis {
namespace {

const std::filesystem::path kShippedFolder = ORVALIS_SIM_FIXTURE_DIR;

TEST(ShippedBlocks, TheFilesAreTheWritersBlocks) {
  for (const sim::WrittenFixtureBlock& block : sim::writtenFixtureBlocks())
    EXPECT_EQ(sim::readTestDataFixture(kShippedFolder / block.name), block.words) << block.name;
  // Every file the program looks for is shipped.
  for (const sim::FixtureBlockFile& file : sim::fixtureBlockFiles())
    EXPECT_TRUE(std::filesystem::is_regular_file(kShippedFolder / file.name)) << file.name;

  // The writer's file reads back as the words it was given.
  testing::TempProgramFolder home;
  const std::vector<std::int16_t> words{0, -32768, 454, 32767, 17};
  ASSERT_TRUE(sim::writeFixtureBlockFile(home / "w.words", {"a block", "of five words"}, words));
  EXPECT_EQ(sim::readTestDataFixture(home / "w.words"), words);
}

// Each shipped block reads as one aid measured once: every average, gain,
// limit and input/output value it reports is recomputed here from its own
// curves, as a person checking the printout would.

// A curve of a block: its level (hundredths) at a frequency it has a point
// at, nothing where it has none.
struct BlockCurve {
  const std::vector<std::int16_t>* block = nullptr;
  std::size_t firstWord = 0;
  int points = 80;
  std::function<double(int j)> frequencyOf;
  std::optional<int> at(double frequency) const {
    for (int j = 0; j < points; ++j)
      if (frequencyOf(j) == frequency) return (*block)[firstWord + static_cast<std::size_t>(j)];
    return std::nullopt;
  }
  int level(int j) const { return (*block)[firstWord + static_cast<std::size_t>(j)]; }
  // The average at the HFA frequencies, as the analyzer reports it.
  int hfa() const { return static_cast<int>(std::lround((*at(1000) + *at(1600) + *at(2500)) / 3.0)); }
};

double fromHundred(int j) { return (j + 1) * 100.0; }
double fromTwoHundred(int j) { return (j + 2) * 100.0; }
double sixtyFour(int j) { return sim::sixtyFourPointFrequency(j); }

// Where the response crosses its limit, F1 and F2: the curve is under the
// limit below F1 and above F2 and at or over it between them, and read
// straight between its points it meets the limit at each (within 0.05 dB);
// F2 is the last point (8000 Hz) where the band reaches it.
void expectLimitCrossings(const BlockCurve& response, int limit, int f1Word, int f2Word) {
  const int last = response.points - 1;
  for (int j = 0; j <= last; ++j) {
    const double f = response.frequencyOf(j);
    if (f < f1Word || f > f2Word) {
      EXPECT_LT(response.level(j), limit) << "outside the range at " << f << " Hz";
    } else {
      EXPECT_GE(response.level(j), limit) << "inside the range at " << f << " Hz";
    }
  }
  const auto readAt = [&](double f) {
    int j = 0;
    while (j < last - 1 && response.frequencyOf(j + 1) < f) ++j;
    const double t = (f - response.frequencyOf(j)) / (response.frequencyOf(j + 1) - response.frequencyOf(j));
    return response.level(j) + t * (response.level(j + 1) - response.level(j));
  };
  if (f1Word > response.frequencyOf(0)) EXPECT_NEAR(readAt(f1Word), limit, 5) << "F1 " << f1Word;
  if (f2Word < response.frequencyOf(last)) {
    EXPECT_NEAR(readAt(f2Word), limit, 5) << "F2 " << f2Word;
  } else {
    EXPECT_EQ(f2Word, 8000);
  }
}

// Whether nine input/output outputs (inputs 50 to 90 dB SPL in 5 dB steps)
// compress: some 5 dB step of the input gives less than 4 dB more output.
bool compresses(const std::function<int(int)>& output) {
  for (int i = 1; i < 9; ++i)
    if (output(i) - output(i - 1) < 400) return true;
  return false;
}

// The aid type word agrees with the input/output curve: linear (0) where
// the output follows the input, AGC (1) where it compresses.
void expectAidTypeOfIOCurve(int aidTypeWord, const std::function<int(int)>& output) {
  EXPECT_EQ(aidTypeWord, compresses(output) ? 1 : 0) << "the aid type the input/output curve shows";
}

// What a working aid draws from its battery and how little it distorts at
// the reference test setting: a current of a few tenths to a few mA, and
// distortion under 10 % (hundredths in the block).
void expectBelievableBatteryAndDistortion(const std::vector<std::int16_t>& b, std::size_t current,
                                          std::size_t firstDistortion, int distortions) {
  EXPECT_GT(b[current], 20) << "battery current, hundredths of a mA";
  EXPECT_LT(b[current], 500) << "battery current, hundredths of a mA";
  for (int k = 0; k < distortions; ++k) {
    const int d = b[firstDistortion + static_cast<std::size_t>(k)];
    EXPECT_GT(d, 0) << "distortion " << k;
    EXPECT_LT(d, 1000) << "distortion " << k;
  }
}

TEST(ShippedBlocks, TheAnsi87AndAcicBlockAgreesWithItsCurves) {
  const std::vector<std::int16_t> b = sim::ansi87TestBlock();
  const BlockCurve ospl90{&b, 22, 64, sixtyFour}, response{&b, 112, 80, fromHundred};
  for (int j = 0; j < 64; ++j) {
    EXPECT_GT(ospl90.level(j), 8000) << "OSPL90 point " << j;
    if (j > 0) { EXPECT_LT(std::abs(ospl90.level(j) - ospl90.level(j - 1)), 300) << "a step at point " << j; }
  }
  EXPECT_EQ(b[102], ospl90.hfa());
  EXPECT_EQ(b[12], b[102] - 7700) << "reference test gain target: HFA SSPL90 - 77";
  EXPECT_EQ(b[13], response.hfa() - 6000) << "reference test gain: the response's, at 60 dB SPL";
  EXPECT_LE(std::abs(b[13] - b[12]), 150) << "the aid set to its reference test gain";
  EXPECT_GT(b[103], b[13]) << "full-on gain above the reference test setting's";
  EXPECT_EQ(b[192], response.hfa() - 2000) << "response limit: HFA response - 20 dB";
  expectLimitCrossings(response, b[192], b[193], b[194]);
  // The I/O curve at 2000 Hz rises into the OSPL90 there.
  for (int m = 203; m <= 210; ++m) EXPECT_GT(b[static_cast<std::size_t>(m)], b[static_cast<std::size_t>(m - 1)]);
  EXPECT_EQ(b[210], *ospl90.at(2000));
  expectBelievableBatteryAndDistortion(b, 198, 195, 3);
}

TEST(ShippedBlocks, TheAnsi96BlockAgreesWithItsCurves) {
  const std::vector<std::int16_t> b = sim::ansi96TestBlock();
  const BlockCurve ospl90{&b, 22, 80, fromHundred}, response{&b, 112, 80, fromHundred},
      splits{&b, 281, 80, fromHundred};
  EXPECT_EQ(b[102], ospl90.hfa());
  EXPECT_EQ(b[12], b[102] - 7700) << "reference test gain target: HFA OSPL90 - 77";
  EXPECT_EQ(b[13], response.hfa() - 6000) << "reference test gain: the response's, at 60 dB SPL";
  EXPECT_LE(std::abs(b[13] - b[12]), 150) << "the aid set to its reference test gain";
  EXPECT_GT(b[103], b[13]);
  EXPECT_EQ(b[192], response.hfa() - 2000);
  expectLimitCrossings(response, b[192], b[193], b[194]);
  EXPECT_EQ(b[361], splits.hfa());
  // Each I/O curve, measured at the reference test setting, meets the
  // response curve at 60 dB SPL (250 Hz between its points at 200 and 300
  // Hz) and stays under the OSPL90 at 90 dB SPL.
  const double frequencies[5] = {250, 500, 1000, 2000, 4000};
  for (std::size_t n = 0; n < 5; ++n) {
    const auto io = [&](int i) { return b[214 + 10 * n + static_cast<std::size_t>(i)]; };
    const double f = frequencies[n];
    if (response.at(f)) {
      EXPECT_EQ(io(2), *response.at(f)) << f;
    } else {
      EXPECT_GT(io(2), *response.at(200)) << f;
      EXPECT_LT(io(2), *response.at(300)) << f;
    }
    EXPECT_LE(io(8), ospl90.at(f) ? *ospl90.at(f) : *ospl90.at(200)) << f;
    for (int i = 1; i < 9; ++i) EXPECT_GT(io(i), io(i - 1)) << f;
  }
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(b[202 + i], b[214 + 30 + i]) << "the general I/O curve is the 2000 Hz one";
  // The SPLITS curve is measured, and its HFA is what the block says.
  for (int j = 0; j < 80; ++j) EXPECT_GT(splits.level(j), 6000) << "SPLITS point " << j;
  expectBelievableBatteryAndDistortion(b, 198, 195, 3);
}

TEST(ShippedBlocks, TheAnsi92BlockAgreesWithItsCurves) {
  const std::vector<std::int16_t> b = sim::ansi92TestBlock();
  std::vector<BlockCurve> curves;
  for (std::size_t n = 0; n < 5; ++n)
    curves.push_back({&b, 18 + 88 * n, n == 0 ? 64 : 79, n == 0 ? sixtyFour : fromTwoHundred});
  const auto input = [&](std::size_t n) { return b[9 + 88 * n + 4]; };
  for (std::size_t n = 0; n < 5; ++n) {
    EXPECT_EQ(input(n), 5000 + 1000 * static_cast<int>(n)) << "curve " << n + 1 << " measured 10 dB above the last";
    EXPECT_EQ(b[449 + n], curves[n].hfa()) << "I/O value at " << input(n) / 100 << " dB SPL: the curve's HFA";
  }
  EXPECT_EQ(b[4], curves[1].hfa() - input(1)) << "actual reference gain: HFA gain at 60 dB SPL";
  EXPECT_EQ(b[5], curves[4].hfa()) << "NSPL90: HFA output at 90 dB SPL";
  EXPECT_GT(b[6], b[4]) << "FOG noise above the reference gain";
  // Every curve was measured with the composite noise the standard asks
  // for: signal code 1 (bit 0 of its first header word), never a tone.
  for (std::size_t n = 0; n < 5; ++n) {
    EXPECT_EQ(b[9 + 88 * n] & 1, 1) << "curve " << n + 1;
    EXPECT_EQ(b[9 + 88 * n + 1] & 0x58, 0) << "curve " << n + 1;
  }
}

TEST(ShippedBlocks, TheIecAndJisBlocksAgreeWithTheirCurves) {
  // IEC: blocks OSPL90, full-on gain (64 points), response.
  {
    const std::vector<std::int16_t> b = sim::iecFixtureBlock().words();
    const BlockCurve ospl90{&b, 17, 80, fromHundred}, fullOn{&b, 105, 64, sixtyFour}, response{&b, 195, 80, fromHundred};
    const int ref = b[3], input = b[6];
    // IEC 118-7 sets the aid 15 dB under its OSPL90 at 60 dB SPL in (the
    // program's reference test gain, OSPL90 - 75 dB), which a full-on gain
    // 7 dB above that lets it reach.
    EXPECT_EQ(b[8], *response.at(ref) - input) << "measured reference test gain";
    EXPECT_LE(std::abs(b[8] - (*ospl90.at(ref) - 7500)), 150) << "the aid set to OSPL90 - 75 dB";
    EXPECT_GE(*fullOn.at(ref) - input, *ospl90.at(ref) - 7500 + 700) << "full-on gain that reaches it";
    EXPECT_EQ(b[278 + 2], *response.at(ref)) << "the I/O curve meets the response at 60 dB SPL";
    EXPECT_LE(b[278 + 8], *ospl90.at(ref));
    expectAidTypeOfIOCurve(b[5], [&](int i) { return b[278 + static_cast<std::size_t>(i)]; });
  }
  // JIS, in both block orders.
  for (bool kl86 : {false, true}) {
    SCOPED_TRACE(kl86 ? "KL86 order" : "KL82 order");
    const std::vector<std::int16_t> b = sim::jisFixtureBlock(kl86).words();
    const BlockCurve ospl90{&b, static_cast<std::size_t>(kl86 ? 195 : 17), 80, fromHundred},
        fullOn{&b, 105, 80, fromHundred}, response{&b, static_cast<std::size_t>(kl86 ? 17 : 195), 80, fromHundred};
    const int ref = b[3], input = b[6];
    EXPECT_EQ(b[7], *ospl90.at(ref) - 7700) << "the analyzer's reference test gain";
    EXPECT_EQ(b[8], *response.at(ref) - input) << "the measured one";
    EXPECT_LE(std::abs(b[8] - b[7]), 150);
    EXPECT_GT(*fullOn.at(ref) - input, b[8]) << "a full-on gain above the reference test setting's, not below 0";
    EXPECT_EQ(b[280 + 2], *response.at(ref));
    EXPECT_LE(b[280 + 8], *ospl90.at(ref));
    expectAidTypeOfIOCurve(b[5], [&](int i) { return b[280 + static_cast<std::size_t>(i)]; });
  }
}

// The stock curves the program finds in the analyzer are measured
// responses: smooth, one peak, no step between neighbouring points steeper
// than an aid's skirts (12 dB an octave).
TEST(ShippedBlocks, TheStockCurvesAreSmoothResponses) {
  sim::InstrumentSimulator simulator;
  sim::installStockCurves(simulator);
  for (std::int16_t number : {0, 4, 5}) {
    const std::vector<std::int16_t> words = sim::storedCurve(simulator, number);
    ASSERT_GT(words.size(), 88u) << number;
    const bool eighty = (words[1] & 0x1C00) != 0;
    const int points = eighty ? 80 : 64;
    const auto frequency = [&](int i) { return eighty ? fromHundred(i) : sixtyFour(i); };
    const auto level = [&](int i) { return words[9 + static_cast<std::size_t>(i)]; };
    int peaks = 0;
    for (int i = 1; i < points; ++i) {
      const double octaves = std::log2(frequency(i) / frequency(i - 1));
      EXPECT_LE(std::abs(level(i) - level(i - 1)), 1200 * octaves + 1) << "curve " << number << " point " << i;
      if (i + 1 < points && level(i) > level(i - 1) && level(i + 1) < level(i)) ++peaks;
    }
    EXPECT_EQ(peaks, 1) << "curve " << number;
  }
}

class ServedBlocks : public testing::LinkFixture {};

TEST_F(ServedBlocks, TheProgramAnswersWithTheBlockOfTheRunningTest) {
  struct Case {
    const char* model;
    int state;
    std::vector<std::int16_t> block;
  };
  const Case cases[] = {
      {"KL82", 2, sim::ansi87TestBlock()},
      {"KL82", 15, sim::ansi87TestBlock()},
      {"KL82", 18, sim::ansi96TestBlock()},
      {"KL82", 33, sim::ansi96TestBlock()},
      {"KL82", 12, sim::ansi92TestBlock()},
      {"KL82", 3, sim::iecFixtureBlock().words()},
      {"KL82", 4, sim::jisFixtureBlock(false).words()},
      {"KL86", 4, sim::jisFixtureBlock(true).words()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " in state " + std::to_string(c.state));
    // A generous answer window: on a loaded machine the driver may answer a poll late.
    testing::InstrumentProcess instrument(ORVALIS_YARVIX_INSTRUMENT, {"--model", c.model, "--state",
                                                                      std::to_string(c.state), "--answer-window",
                                                                      "150"});
    ASSERT_EQ(instrument.devicePath().rfind("/dev/", 0), 0u) << instrument.devicePath();
    pointComAt(1, instrument.devicePath());
    ASSERT_EQ(openInstrumentPort(0), linkOk);
    const std::optional<AnalyzerTestData> block = readTestDataBlock(0, testDataWords - 1);
    closeInstrumentPort(0);
    ASSERT_TRUE(block.has_value()) << boxes.asked().size() << " boxes asked";
    ASSERT_EQ(c.block.size(), block->size());
    EXPECT_TRUE(std::equal(c.block.begin(), c.block.end(), block->begin()));
    EXPECT_EQ((*block)[2], c.block[2]);
  }
}

}  // namespace
}  // namespace orvalis
