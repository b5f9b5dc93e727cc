// The test data blocks shipped with yarvix-instrument: the files are the
// block writers' blocks word for word, and the program, run on its own,
// answers cmdReadTestData with the block of the test the analyzer stands in,
// the KL86 with its own JIS block order.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/InstrumentProcess.h"
#include "LinkHarness.h"
#include "coupler/Ansi87Capture.h"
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

class ServedBlocks : public testing::LinkFixture {};

TEST_F(ServedBlocks, TheProgramAnswersWithTheBlockOfTheRunningTest) {
  struct Case {
    const char* model;
    int state;
    std::vector<std::int16_t> block;
  };
  const Case cases[] = {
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
