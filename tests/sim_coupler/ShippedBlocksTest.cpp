// The test data blocks shipped with yarvix-instrument: the files are the
// block writers' blocks word for word, and the program, run on its own,
// answers cmdReadTestData with the block of the test the analyzer stands in,
// the KL86 with its own JIS block order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/InstrumentProcess.h"
#include "LinkHarness.h"
#include "coupler/Ansi87Capture.h"
#include "coupler/Ansi87TestBlock.h"
#include "coupler/Ansi92TestBlock.h"
#include "coupler/Ansi96TestBlock.h"
#include "coupler/CouplerTestSequences.h"
#include "coupler/IecJisTestBlocks.h"
#include "coupler/ShippedTestBlocks.h"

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

// The ANSI S3.22-1987 and ACIC block reads as one aid measured once: the
// averages and gains the analyzer reports are those of its own curves, and
// the OSPL90 curve is whole (no point at 0 dB, none missing).
TEST(ShippedBlocks, TheAnsi87AndAcicBlockAgreesWithItsCurves) {
  const std::vector<std::int16_t> b = sim::ansi87TestBlock();
  auto ospl90At = [&](int frequency) {
    for (int j = 0; j < 64; ++j)
      if (sim::sixtyFourPointFrequency(j) == frequency) return b[22 + static_cast<std::size_t>(j)];
    return std::int16_t(-32768);
  };
  int highest = 0;
  for (int j = 0; j < 64; ++j) {
    const std::int16_t level = b[22 + static_cast<std::size_t>(j)];
    EXPECT_GT(level, 8000) << "OSPL90 point " << j;
    if (j > 0) { EXPECT_LT(std::abs(level - b[21 + static_cast<std::size_t>(j)]), 300) << "a step at point " << j; }
    highest = std::max<int>(highest, level);
  }
  EXPECT_EQ((ospl90At(1000) + ospl90At(1600) + ospl90At(2500)) / 3, b[102]);
  EXPECT_EQ(highest, 10800);
  EXPECT_EQ((b[112 + 9] + b[112 + 15] + b[112 + 24]) / 3 - 6000, b[103]);
  EXPECT_EQ(b[210], ospl90At(2000));
  for (int m = 203; m <= 210; ++m) EXPECT_GT(b[static_cast<std::size_t>(m)], b[static_cast<std::size_t>(m - 1)]);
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
