// The parameter block the set-up sends with command 70, built from the
// session's settings and the analyzer's last block.
#include <gtest/gtest.h>

#include <vector>

#include "ansisession/AnsiParameterSetup.h"

namespace orvalis::ansi {
namespace {

using Block = std::vector<std::int16_t>;

AnsiTestSettings settings(std::int32_t ansiType, std::int32_t aidType) {
  AnsiTestSettings s;
  s.ansiType = ansiType;
  s.aidType = aidType;
  s.telecoil = true;
  s.hfaSelection = 6;
  s.ear = 1;
  s.io250 = false;
  s.io2k = true;
  return s;
}

TEST(AnsiParameterBlock, EachEditionSendsItsWordsAndKeepsTheAnalyzersOwn) {
  // The analyzer's block: every word marked so a kept word shows.
  Block current(16);
  for (int i = 0; i < 16; ++i) current[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(100 + i);

  EXPECT_EQ(ansiParameterBlock(2, settings(ansi1987, aidLinear60), current), (Block{2, 0, 6000, 1, 5}));
  EXPECT_EQ(ansiParameterBlock(2, settings(ansi1987, aidAdaptiveAgc), current)[1], 3);

  const Block b96 = ansiParameterBlock(18, settings(ansi1996, aidLinear60), current);
  EXPECT_EQ(b96, (Block{18, 0, 6000, 1, 5, 0, 2, 0, 0, 0, 0, 1, 0, 113, 114, 115}));

  AnsiTestSettings s03 = settings(ansi2003, aidLinear60);
  s03.agcSwitching = true;
  s03.check12dB = true;
  const Block b03 = ansiParameterBlock(33, s03, current);
  EXPECT_EQ(b03, (Block{100, 0, 0, 1, 5, 1, 2, 1, 0, 0, 0, 1, 0, 113, 114, 115}));
  EXPECT_EQ(ansiParameterBlock(33, settings(ansi2003, aidAdaptiveAgc), current)[1], 2);

  // A short reply keeps zeros; an unknown edition sends nothing.
  EXPECT_EQ(ansiParameterBlock(18, settings(ansi1996, aidAgc), {}).back(), 0);
  EXPECT_TRUE(ansiParameterBlock(18, settings(7, aidAgc), current).empty());
}

TEST(AnsiParameterBlock, NoiseReductionWords) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 0}, {-1, 0}};
  for (const auto& [setting, word] : cases) EXPECT_EQ(noiseReductionWord(setting), word) << setting;
}

}  // namespace
}  // namespace orvalis::ansi
