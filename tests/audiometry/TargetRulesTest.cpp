// Target curves by the six rules, worked by hand from the rule tables and
// checked against the published NAL-R formula with its profound-loss table,
// POGO and Berger.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "audiometry/AudiogramScreen.h"
#include "audiometry/AudiometryState.h"
#include "audiometry/TargetRules.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellTables.h"

namespace orvalis::audiometry {
namespace {

// Frequency index of the ear grids' rows.
int rowOf(int frequency) {
  // A frequency without a row makes at() throw, so a mistyped one fails the test instead of
  // landing in some other row.
  static const std::map<int, int> rows = {{125, 2},   {250, 3},   {500, 4},    {750, 5},    {1000, 6},
                                          {1500, 7},  {2000, 8},  {3000, 9},   {4000, 10},  {6000, 11},
                                          {8000, 12}, {12000, 13}, {16000, 14}};
  return rows.at(frequency);
}

// Targets are read back in this order, so the expected lists of ten must follow it.
const std::vector<int> kTen = {250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000};

struct Converted {
  bool success;
  std::vector<std::string> targets;
  std::string label;
};

// Ear 1 works on CrvGrid2 and any other value on CrvGrid1, and the third argument of CreateTarget
// has to change with it. Thresholds go into column 1, targets come back in column 8, and the
// rule's name stands in row 0 of that column.
Converted convert(const std::map<int, std::string>& thresholds, int rule, const std::vector<int>& at, int ear = 1,
                  AudiometryState* stateOut = nullptr) {
  AudiogramScreen screen;
  AudiometryState state;
  GridModel& grid = ear == 1 ? screen.CrvGrid2 : screen.CrvGrid1;
  for (const auto& [f, text] : thresholds) grid.setTextMatrix(rowOf(f), 1, text);
  grid.setTextMatrix(rowOf(125), 8, "99");  // an old target: blanked first
  Converted out;
  out.success = CreateTarget(screen, state, ear == 1 ? 0 : 8, rule);
  for (int f : at) out.targets.push_back(grid.textMatrix(rowOf(f), 8));
  out.label = grid.textMatrix(0, 8);
  // The state is local to this call, so a test that wants to look at it gets a copy.
  if (stateOut) *stateOut = state;
  return out;
}

// Targets are compared as cell text, so these must be whole numbers without decimals, as the grid
// holds them.
std::vector<std::string> texts(std::initializer_list<int> values) {
  std::vector<std::string> out;
  for (int v : values) out.push_back(std::to_string(v));
  return out;
}

class TargetRules : public ::testing::Test {
 protected:
  void SetUp() override { SetGlobalVariables(); }
  ScriptedMessageBoxes boxes;
};

TEST_F(TargetRules, SixRulesOnTheWorkedAudiograms) {
  // For NAL at 2000 Hz this audiogram gives 0.05 * (40 + 50 + 60) = 7.5, plus 0.31 * 60 = 18.6,
  // less 1, which is 25.1 and shows as "25". At 250 Hz the sum falls below zero and the target is
  // held at "0".
  const std::map<int, std::string> a = {{250, "30"},  {500, "40"},  {750, "45"},  {1000, "50"}, {1500, "55"},
                                        {2000, "60"}, {3000, "65"}, {4000, "70"}, {6000, "70"}, {8000, "75"}};
  const std::map<int, std::string> profound = {{250, "70"},   {500, "80"},   {750, "85"},   {1000, "90"},
                                               {1500, "95"},  {2000, "100"}, {3000, "105"}, {4000, "110"},
                                               {6000, "110"}, {8000, "110"}};
  const std::map<int, std::string> b = {{250, "20"}, {500, "25"}, {1000, "35"}, {2000, "50"}, {4000, "65"}};
  const std::vector<int> five = {250, 500, 1000, 2000, 4000};
  struct Case {
    const char* what;
    const std::map<int, std::string>* audiogram;
    int rule;
    const std::vector<int>* at;
    std::vector<std::string> expected;
    const char* label;
  };
  // POGO halves the threshold and takes off 10 at 250 Hz and 5 at 500 Hz: 30 gives 5 and 40 gives
  // 15. Halves round to the even number, so 55 / 2 = 27.5 becomes "28" but 65 / 2 = 32.5 becomes
  // "32".
  const Case cases[] = {
      {"NAL", &a, 1, &kTen, texts({0, 12, 18, 24, 26, 25, 26, 27, 27, 29}), "NAL"},
      {"POGO", &a, 2, &kTen, texts({5, 15, 20, 25, 28, 30, 32, 35, 35, 38}), "POGO"},
      {"Berger", &a, 3, &kTen, texts({15, 20, 22, 31, 37, 40, 38, 35, 35, 38}), "Berger"},
      {"1/3", &a, 4, &kTen, texts({5, 10, 15, 16, 18, 20, 21, 23, 18, 20}), "1/3"},
      {"2/3", &a, 5, &kTen, texts({15, 24, 30, 34, 37, 40, 44, 47, 42, 45}), "2/3"},
      {"1/2", &a, 6, &kTen, texts({10, 17, 22, 25, 28, 30, 32, 35, 30, 32}), "1/2"},
      {"NAL profound", &profound, 1, &kTen, texts({30, 40, 45, 48, 48, 46, 47, 49, 49, 49}), "NAL"},
      {"NAL second", &b, 1, &five, texts({0, 5, 17, 20, 24}), "NAL"},
      {"POGO second", &b, 2, &five, texts({0, 8, 18, 25, 32}), "POGO"},
      {"Berger second", &b, 3, &five, texts({10, 12, 22, 33, 32}), "Berger"},
      {"no rule chosen is NAL", &a, 0, &kTen, texts({0, 12, 18, 24, 26, 25, 26, 27, 27, 29}), "NAL"},
  };
  for (const Case& c : cases) {
    const Converted out = convert(*c.audiogram, c.rule, *c.at);
    EXPECT_TRUE(out.success) << c.what;
    EXPECT_EQ(out.targets, c.expected) << c.what;
    EXPECT_EQ(out.label, c.label) << c.what;
  }
  // Only the frequencies with a threshold get a target; the old one is gone.
  EXPECT_EQ(convert(b, 1, {125, 750, 1500, 12000}).targets, (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(TargetRules, ProfoundRowFollowsTheTwoKilohertzThreshold) {
  // With 1000 Hz at 0 dB and no other thresholds around it, the correction at
  // 1000 Hz is 0 in every row, so 2000 Hz shows the row: -2, -3, ... -9.
  struct Case {
    const char* h2000;
    double correctionAt2000;
  };
  // The correction starts at 95 dB. A level between rows takes the lower one, as 97 takes that of
  // 95, and 125 stays on the row of 120.
  const Case cases[] = {{"94", 0}, {"95", -2}, {"97", -2}, {"100", -3}, {"120", -9}, {"125", -9}};
  for (const Case& c : cases) {
    RuleCurve h;
    // A curve index is one less than the grid row: 1000 Hz is 5 here and row 6 in the grid, 2000
    // Hz is 7 and row 8.
    h[5] = 0;
    h[7] = std::stod(c.h2000);
    const RuleCurve t = ruleTargets(h, 1);
    // With 1000 Hz at 0 and 500 Hz empty, 2000 Hz alone makes up x. The narrowing to float has to
    // match the rule's own arithmetic, because EXPECT_DOUBLE_EQ allows a difference of just a few
    // last digits. For 100 dB: 5 + 31 - 1 - 3 = 32.
    const double x = 0.05 * static_cast<float>(*h[7]);
    const double expected = static_cast<float>(x + static_cast<float>(0.31 * *h[7]) - 1 + c.correctionAt2000);
    EXPECT_DOUBLE_EQ(*t[7], expected < 0 ? 0 : expected) << c.h2000;
  }
}

TEST_F(TargetRules, NotEnoughDataStillWritesTheLabelAndTheRule) {
  AudiometryState state;
  // Ear 2 is the left one here, hence the left rule and left curve checked below. The two high
  // thresholds are halved to 30 and 35 even though the call returns false, so false does not mean
  // an untouched grid.
  const Converted out = convert({{12000, "60"}, {16000, "70"}}, 2, {12000, 16000, 250}, 2, &state);
  EXPECT_FALSE(out.success);
  EXPECT_EQ(out.targets, (std::vector<std::string>{"30", "35", ""}));
  EXPECT_EQ(out.label, "POGO");
  EXPECT_EQ(boxes.last().text, "There is not enough data available to create a target curve.");
  EXPECT_EQ(state.targetConvRuleL, 2);
  EXPECT_EQ(state.currentCurveLeft, 8);

  // One usable level at 1000 Hz is enough for success, where two at 12000 and 16000 Hz were not.
  // "*70" is read as 70 and halved to 35.
  const Converted marked = convert({{1000, "*70"}, {2000, "*"}, {4000, "-"}}, 2, {1000, 2000, 4000});
  EXPECT_TRUE(marked.success);
  EXPECT_EQ(marked.targets, (std::vector<std::string>{"35", "", ""})) << "a marked level counts, a lone mark not";
  EXPECT_EQ(boxes.last().text, " Target curve has been successfully created.");
}

TEST_F(TargetRules, GapsAreFilledTowardsTheNextThreshold) {
  // Entries start out empty rather than 0, since 0 dB is a real threshold.
  RuleCurve h;
  h[3] = 25;   // 500
  h[5] = 35;   // 1000
  h[9] = 65;   // 4000
  fillThresholdGaps(h);
  EXPECT_FALSE(h[1].has_value()) << "leading gaps stay";
  // The divisor is the gap's length, so an inner gap ends on the next value.
  EXPECT_DOUBLE_EQ(*h[4], 35);
  // Three empty entries lie between 35 and 65, so each step is 30 / 3 = 10 and the third already
  // reaches 65.
  EXPECT_DOUBLE_EQ(*h[6], 45);
  EXPECT_DOUBLE_EQ(*h[7], 55);
  EXPECT_DOUBLE_EQ(*h[8], 65);
  EXPECT_DOUBLE_EQ(*h[14], 65) << "a gap up to 16000 Hz takes the last value";
}

}  // namespace
}  // namespace orvalis::audiometry
