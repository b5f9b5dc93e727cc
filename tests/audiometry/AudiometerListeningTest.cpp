// The entries of listening passes, one table of scripted data blocks in the
// audiometer's word layout, on a screen model: which grid, column and text
// each presented level becomes, and the current curve it leaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audiometry/AudiometerListening.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "support/TempProgramFolder.h"

namespace orvalis::audiometry {
namespace {

// A data block: frequency, channel 1 level, input, output, half step;
// channel 2 level, input, output, half step; flags in word 1.
AudiometerData block(std::uint16_t flags, std::int16_t frequency, std::int16_t level1, std::int16_t input1,
                     std::int16_t output1, std::int16_t half1 = 0, std::int16_t level2 = 0, std::int16_t input2 = 0,
                     std::int16_t output2 = 1, std::int16_t half2 = 0) {
  // The empty braces set every word to 0, so the ones no argument covers (0, 2, 7, 9 and 13) reach
  // the session as 0.
  AudiometerData w{};
  // The flags are single bits: in the cases below 0x0001 goes with a tone on channel 1, 0x0100
  // with one on channel 2, and 0x0021 adds the bit of the patient's response.
  w[1] = static_cast<std::int16_t>(flags);
  w[3] = frequency;
  // Levels are in hundredths of a dB: 4000 is entered as "40".
  w[4] = level1;
  w[5] = input1;
  w[6] = output1;
  w[8] = half1;
  w[10] = level2;
  w[11] = input2;
  w[12] = output2;
  w[14] = half2;
  return w;
}

struct Cell {
  AudGrid grid;
  int row, col;
  std::string text;
};

// The members are public because the lambdas of the case table reach them through a reference to
// this base class from inside the derived test class, where protected access would not compile.
class AudiometerListening : public ::testing::Test {
 public:
  void SetUp() override {
    SetGlobalVariables();
    shellState().settingsFilePath = (home / "Orvalis.ini").string();
    ASSERT_TRUE(session.readLimits(100));  // an AU47 with its default limits
  }
  // Successive calls share the session, screen and state, so a second call acts as the next pass
  // and can depend on the first. The callback gives the same error answer whatever number it is
  // asked about.
  ListeningSession::PassResult run(const AudiometerData& w, const ListeningSwitches& switches = {},
                                   bool error = false) {
    return session.enter(w, screen, state, switches, [error](int) { return error; });
  }
  testing::TempProgramFolder home;
  ScriptedMessageBoxes boxes;
  ListeningSession session;
  AudiogramScreen screen;
  AudiometryState state;
};

// A row is the frequency's index plus 2: 125 Hz has index 0, 1000 Hz index 4 and 2000 Hz index 6.
constexpr int row1000 = 6, row125 = 2, row2000 = 8;

TEST_F(AudiometerListening, ScriptedPassesEnterTheirLevels) {
  struct Case {
    const char* what;
    std::function<void(AudiometerListening&)> before;
    AudiometerData words;
    ListeningSwitches switches;
    bool error;
    std::vector<Cell> cells;
    // Curve numbers left current by the pass: 0 after a plain phone tone, 1 once it is masked, 2
    // for UCL, 4 for masked bone, 5 aided and 6 unaided. A channel that enters nothing leaves its
    // ear at 0.
    int kindLeft, kindRight;
  };
  // Cases without preparation still need a callable here, since calling an empty std::function
  // throws.
  auto none = [](AudiometerListening&) {};
  // The half-step case fits rounding before subtracting: 32.5 goes to the even 32, less 2.5 gives
  // 29.5, while 33.5 goes to 34. In the limit case 80 dB at 125 Hz is entered as the limit, 70,
  // with the no-response mark.
  const Case cases[] = {
      {"phone tone", none, block(0x0001, 1000, 4000, 0, 1), {}, false, {{AudGrid::CrvGrid1, row1000, 1, "40"}}, 0, 0},
      {"speech noise on the other channel masks, its level is the masking level", none,
       block(0x0101, 1000, 4000, 0, 1, 0, 6000, 6, 1), {}, false,
       {{AudGrid::CrvGrid1, row1000, 2, "40"}, {AudGrid::CrvGrid1, row1000, 3, "60"}}, 1, 0},
      {"masking level of a bone test", none, block(0x0101, 1000, 4000, 0, 2, 0, 6000, 6, 1), {}, false,
       {{AudGrid::CrvGrid1, row1000, 6, "40"}, {AudGrid::CrvGrid1, row1000, 7, "60"}}, 4, 0},
      {"speaker aided", [](AudiometerListening& t) { t.state.currentCurveLeft = 5; },
       block(0x0001, 1000, 4000, 0, 3), {}, false, {{AudGrid::Grid3, row1000, 2, "40"}}, 5, 0},
      {"speaker unaided", none, block(0x0001, 1000, 4000, 0, 3), {}, false, {{AudGrid::Grid3, row1000, 5, "40"}}, 6, 0},
      {"right speaker unaided", none, block(0x0100, 1000, 0, 0, 1, 0, 4500, 0, 3), {}, false,
       {{AudGrid::Grid3, row1000, 4, "45"}}, 0, 6},
      {"half step after rounding", none, block(0x0001, 1000, 3250, 0, 1, 1), {}, false,
       {{AudGrid::CrvGrid1, row1000, 1, "29.5"}}, 0, 0},
      {"no half step", none, block(0x0001, 1000, 3350, 0, 1), {}, false, {{AudGrid::CrvGrid1, row1000, 1, "34"}}, 0, 0},
      {"response switch on, no response", none, block(0x0001, 1000, 4000, 0, 1), {true, false, false}, false,
       {{AudGrid::CrvGrid1, row1000, 1, "*40"}}, 0, 0},
      {"response in the pass before at that level and frequency",
       [](AudiometerListening& t) { t.run(block(0x0021, 1000, 4000, 0, 1), {true, false, false}); },
       block(0x0001, 1000, 4000, 0, 1), {true, false, false}, false, {{AudGrid::CrvGrid1, row1000, 1, "40"}}, 0, 0},
      {"error flag", none, block(0x0001, 2000, 5000, 0, 1), {}, true, {{AudGrid::CrvGrid1, row2000, 1, "*50"}}, 0, 0},
      {"limit at 125 Hz", none, block(0x0001, 125, 8000, 0, 1), {false, true, false}, false,
       {{AudGrid::CrvGrid1, row125, 1, "*70"}}, 0, 0},
      {"UCL stays UCL", [](AudiometerListening& t) { t.state.currentCurveLeft = 2; },
       block(0x0001, 1000, 9000, 0, 1), {}, false, {{AudGrid::CrvGrid1, row1000, 4, "90"}}, 2, 0},
  };
  for (const Case& c : cases) {
    // A new session forgets the previous case's responses, but also the limits SetUp read, so they
    // are read again.
    session = ListeningSession{};
    ASSERT_TRUE(session.readLimits(100));
    screen = AudiogramScreen{};
    state = AudiometryState{};
    // Runs after the resets, which would otherwise wipe the curve it selects or the earlier pass
    // it plays.
    c.before(*this);
    const auto result = run(c.words, c.switches, c.error);
    EXPECT_FALSE(result.stop) << c.what;
    for (const Cell& cell : c.cells)
      EXPECT_EQ(screen.grid(cell.grid).textMatrix(cell.row, cell.col), cell.text) << c.what;
    EXPECT_EQ(state.currentCurveLeft, c.kindLeft) << c.what;
    EXPECT_EQ(state.currentCurveRight, c.kindRight) << c.what;
  }
}

// The three passes run on one screen without a reset, so the scan at the end covers them all.
TEST_F(AudiometerListening, PassesThatEnterNothing) {
  // Both channels on other inputs.
  auto result = run(block(0x0101, 1000, 4000, 1, 1, 0, 4000, 2, 1));
  EXPECT_FALSE(result.entered[0] || result.entered[1]);
  // Beyond 17999 Hz no grid has a row.
  result = run(block(0x0001, 18000, 4000, 0, 1));
  EXPECT_FALSE(result.entered[1]);
  // A negative frequency with channel 1 data ends listening.
  result = run(block(0x0001, -1, 4000, 0, 1));
  EXPECT_TRUE(result.stop);
  for (int row = 2; row < screen.CrvGrid1.rows(); ++row)
    for (int col = 1; col < 9; ++col) EXPECT_EQ(screen.CrvGrid1.textMatrix(row, col), "");
}

}  // namespace
}  // namespace orvalis::audiometry
