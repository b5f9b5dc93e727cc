// The audiometer's control-panel state through the real driver over a
// pseudo-terminal against the simulated AU47 and AU49: the bit rules of each
// state routine, the checks, the error flag and the stored panel settings.
#include <gtest/gtest.h>

#include "LinkHarness.h"
#include "audiometry/AudiometerControl.h"
#include "audiometry/AudiometerListening.h"
#include "instruments/AudiometerPanel.h"

namespace orvalis::audiometry {
namespace {

using Words = std::vector<std::uint16_t>;

// The tests run the real driver against simulated instruments that the fixture adds. Each test
// plants a panel state, error word or data script in the simulator, calls the driver or a
// listening session, then checks the simulator's words, the stored settings or the screen. The
// panel settings are one shared object, so tests that rely on them reset them first.
class AudiometerControl : public testing::LinkFixture {
 protected:
  // Tests that call a state routine directly need the port open first. A failed open is recorded
  // as a test failure, but the simulator is still returned.
  sim::InstrumentSimulator& audiometer(const char* model = "AU49") {
    auto& simulator = addInstrument(2, model);
    EXPECT_EQ(openInstrumentPort(1), linkOk);
    return simulator;
  }
  // The state the audiometer holds once everything sent before has arrived.
  Words settled(sim::InstrumentSimulator& simulator) {
    // The read is a round trip: once its reply is back, the simulator has also handled the writes
    // sent earlier. Without it the state could be copied before the last write landed.
    EXPECT_TRUE(readAudiometerState().has_value());
    return sim::audiometerPanelState(simulator);
  }
};

TEST_F(AudiometerControl, EachRoutineChangesOnlyItsWordsAndBits) {
  auto& au = audiometer();
  struct Case {
    const char* what;
    std::uint16_t word0;
    std::function<bool()> routine;
    std::uint16_t expected;
  };
  // Word 0 holds channel 1 in its high byte and channel 2 in its low byte. Stopping clears 0x8181,
  // so 0xFFFF becomes 0x7E7E. Taking control clears 0x0101 and sets 0x8080. A right tone from zero
  // gives 0x8180 and a left tone 0x8081. The restore row comes after the one that saves the state.
  const Case cases[] = {
      {"stop outputs", 0xFFFF, [] { return audStopOutputs(); }, 0x7E7E},
      {"take control", 0x0101, [] { return audSaveStateAndTakeControl(); }, 0x8080},
      {"restore", 0x0000, [] { return audRestoreState(); }, 0x8989},
      {"right tone", 0x0000, [] { return audSetToneLevel(1000, 40, 1); }, 0x8180},
      {"left tone", 0x0000, [] { return audSetToneLevel(500, 35, 2); }, 0x8081},
  };
  for (const Case& c : cases) {
    // The other words get mostly distinct nonzero values, so a routine that overwrites a word it
    // should leave alone shows up in the comparison.
    const Words before = {c.word0, 11, 250, 0, 3, 1, 2, 77, 4000, 500, 5, 2, 6, 99};
    sim::setAudiometerPanelState(au, before);
    EXPECT_TRUE(c.routine()) << c.what;
    Words expected = before;
    expected[0] = c.expected;
    // Levels travel in hundredths: 40 becomes 4000 in word 9 for the right channel, and 35 becomes
    // 3500 in word 3 for the left.
    if (std::string(c.what) == "right tone") expected[8] = 1000, expected[9] = 4000;
    if (std::string(c.what) == "left tone") expected[2] = 500, expected[3] = 3500;
    EXPECT_EQ(settled(au), expected) << c.what;
  }
  bool queried = false;
  for (const auto& p : packets(au))
    queried |= p.code == static_cast<std::uint16_t>(cmdAudQuery21);
  EXPECT_TRUE(queried) << "taking control asks query 21";
}

TEST_F(AudiometerControl, AChannelTakesThePanelSettingsHeldToTheirRanges) {
  auto& au = audiometer();
  // The starting bits 0x1414 must be gone afterwards, which shows that old option bits are cleared
  // and not merely added to.
  sim::setAudiometerPanelState(au, {0x1414, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  AudiometerPanelSettings& s = audiometerPanelSettings();
  s = AudiometerPanelSettings{};
  s.pulsed = true;
  s.rightInputSource = 2;
  s.rightOutputDestination = 9;  // out of range: the phone
  s.rightSimulatorSelection = 3;
  ASSERT_TRUE(audSetChannel(2000, 55, 1));
  const Words state = settled(au);
  // The right tone bits 0x8180 joined with 0x0202, which pulsed sets in both bytes, make 0x8382.
  EXPECT_EQ(state[0], 0x8180 | 0x0202);
  EXPECT_EQ(state[8], 2000);
  EXPECT_EQ(state[9], 5500);
  EXPECT_EQ(state[10], 2);
  EXPECT_EQ(state[11], 1);
  EXPECT_EQ(state[12], 3);
}

TEST_F(AudiometerControl, AFailedReadWritesNothing) {
  // No audiometer on the port: the read fails and nothing goes out.
  ASSERT_NE(openInstrumentPort(1), linkOk);
  EXPECT_FALSE(audStopOutputs());
  EXPECT_FALSE(audSetChannel(1000, 40, 1));
  EXPECT_FALSE(checkAudiometerErrorFlag(1));
}

TEST_F(AudiometerControl, ChecksTellAnAudiometerFromAnAnalyzerAndReadTheErrorFlags) {
  auto& au = addInstrument(2, "AU49");
  EXPECT_TRUE(checkAudiometer());
  EXPECT_TRUE(isAudiometerReady());
  // The error word follows the same byte order as word 0: 0x0080 flags channel 2 and 0x8000 flags
  // channel 1.
  sim::setAudiometerErrorWord(au, 0x0080);
  EXPECT_TRUE(checkAudiometerErrorFlag(2));
  EXPECT_FALSE(checkAudiometerErrorFlag(1));
  sim::setAudiometerErrorWord(au, 0x8000);
  EXPECT_TRUE(checkAudiometerErrorFlag(1));
  closeInstrumentPort(1);
  // The analyzer takes over address 2, so the audiometer goes first. The reference au must not be
  // used after this.
  simulators.clear();
  addInstrument(2, "KL86");
  EXPECT_FALSE(checkAudiometer());
}

TEST_F(AudiometerControl, PanelSettingsDefaultAndRoundTripThroughTheSettingsFile) {
  audiometerPanelSettings() = AudiometerPanelSettings{};
  // A value other than the default is planted so that the load has to replace it; leaving the
  // field untouched would fail the check.
  audiometerPanelSettings().leftOutputDestination = 3;
  getAUDControlPanelFromRegistery();
  EXPECT_EQ(audiometerPanelSettings().leftOutputDestination, 1) << "no section: the phone";
  EXPECT_EQ(audiometerPanelSettings().rightInputSource, 0);
  EXPECT_FALSE(audiometerPanelSettings().pulsed);
  audiometerPanelSettings().rightOutputDestination = 2;
  audiometerPanelSettings().warble = true;
  setAUDControlPanelToRegistery();
  EXPECT_EQ(setting("Audiometer Control Panel", "Right Output Destination"), "2");
  EXPECT_EQ(setting("Audiometer Control Panel", "Warble"), "True");
  // Wiping the memory copy proves that the values checked next come from the stored section.
  audiometerPanelSettings() = AudiometerPanelSettings{};
  getAUDControlPanelFromRegistery();
  EXPECT_EQ(audiometerPanelSettings().rightOutputDestination, 2);
  EXPECT_TRUE(audiometerPanelSettings().warble);
}

// A data read that comes short (or fails) is no reading: its pass enters
// nothing, and the next whole read enters as before.
TEST_F(AudiometerControl, AShortDataReadEntersNothing) {
  auto& au = addInstrument(2, "AU47");
  std::vector<std::uint16_t> both(15, 0);
  both[1] = 0x0101;
  both[3] = 1000;
  both[4] = 4000;
  both[6] = 1;
  both[10] = 3000;
  both[12] = 1;
  // The all-zero reading serves start(). The same two-ear reading follows twice, so the cut pass
  // and the whole one are offered equal data.
  sim::setAudiometerDataScript(au, {std::vector<std::uint16_t>(15, 0), both, both});
  ListeningSession session;
  ASSERT_TRUE(session.start());
  AudiogramScreen screen;
  AudiometryState state;
  // Short until mended: one short reply could come to an attempt the driver
  // has already given up on a busy machine, and the pass read whole.
  au.injectFault(sim::Fault::ShortReply, sim::InstrumentSimulator::kAlways, static_cast<std::uint16_t>(cmdAudReadData));
  const ListeningSession::PassResult cut = session.pass(screen, state, ListeningSwitches{});
  au.clearFaults();
  // A short reply counts as a missed reading, not as a lost link, so the session can carry on.
  EXPECT_FALSE(cut.linkLost);
  EXPECT_EQ(cut.entered, (std::array<bool, 2>{false, false}));
  EXPECT_EQ(screen.CrvGrid1.textMatrix(6, 1), "");
  EXPECT_EQ(screen.CrvGrid2.textMatrix(6, 1), "");
  // The same session, screen and state are reused, so this also shows that the failed pass left
  // nothing behind to block an entry. Levels 4000 and 3000 appear as 40 and 30.
  session.pass(screen, state, ListeningSwitches{});
  EXPECT_EQ(screen.CrvGrid1.textMatrix(6, 1), "40");
  EXPECT_EQ(screen.CrvGrid2.textMatrix(6, 1), "30");
}

TEST_F(AudiometerControl, ListeningPassesShowTheirStatusRowsInOrder) {
  auto& au = addInstrument(2, "AU47");
  auto words = [](std::uint16_t flags, std::int16_t frequency, std::uint16_t input1, std::uint16_t input2) {
    std::vector<std::uint16_t> w(15, 0);
    w[1] = flags;
    // The cast keeps the bit pattern: -1 travels as 0xFFFF and has to be read back as signed to
    // count as negative.
    w[3] = static_cast<std::uint16_t>(frequency);
    w[4] = 4000;
    w[5] = input1;
    w[6] = 1;  // phone
    w[10] = 3000;
    w[11] = input2;
    w[12] = 1;
    return w;
  };
  // The start's read; both ears; both channels on microphones; the end.
  sim::setAudiometerDataScript(au, {words(0, 0, 0, 0), words(0x0101, 1000, 0, 0), words(0x0101, 1000, 1, 2),
                                    words(0x0001, -1, 0, 0)});
  using S = ListeningStatus;
  ListeningSession session;
  std::vector<S> shown;
  session.onStatus = [&](S row) { shown.push_back(row); };
  ASSERT_TRUE(session.start());
  AudiogramScreen screen;
  AudiometryState state;
  const ListeningSwitches eraseOn{false, false, true};
  struct Pass {
    const char* what;
    std::vector<S> rows;
    bool stop;
  };
  // The order must match the script, since each pass takes the next reading after the one start()
  // used. Only the negative frequency asks the caller to stop; other inputs merely skip the pass.
  const Pass passes[] = {
      {"both ears, erasing first",
       {S::PassStart, S::AfterSkipTest, S::BeforeEntries, S::CheckingNoResponse, S::LeftEntry, S::CheckingNoResponse,
        S::RightEntry, S::PassEnd},
       false},
      {"both channels on other inputs", {S::PassStart}, false},
      {"a negative frequency ends it before the entries", {S::PassStart, S::AfterSkipTest, S::BeforeEntries}, true},
  };
  for (const Pass& p : passes) {
    // Dropping the earlier rows, including any that start() reported, leaves just this pass's rows
    // to compare.
    shown.clear();
    EXPECT_EQ(session.pass(screen, state, eraseOn).stop, p.stop) << p.what;
    EXPECT_EQ(shown, p.rows) << p.what;
  }
  // Erasing is on for all three passes, yet the first pass's values must survive the two that end
  // before the entries.
  EXPECT_EQ(screen.CrvGrid1.textMatrix(6, 1), "40");
  EXPECT_EQ(screen.CrvGrid2.textMatrix(6, 1), "30");

  struct Row {
    S row;
    const char* caption;
    int r, g, b;
  };
  // BeforeEntries and PassEnd share a caption and differ only in colour, so the colours are
  // checked as well.
  const Row rows[] = {{S::AfterSkipTest, "Listening to the audiometer...", 0, 0, 128},
                      {S::BeforeEntries, "retrieving data from the audiometer...", 192, 0, 0},
                      {S::CheckingNoResponse, "Checking for no response...", 40, 84, 166},
                      {S::LeftEntry, "retrieving left ear data from the audiometer...", 192, 64, 0},
                      {S::RightEntry, "retrieving right ear data from the audiometer...", 192, 64, 0},
                      {S::PassEnd, "retrieving data from the audiometer...", 0, 128, 128}};
  for (const Row& r : rows) {
    const ListeningStatusRow& text = listeningStatusRow(r.row);
    EXPECT_STREQ(text.caption, r.caption);
    EXPECT_EQ((std::vector<int>{text.red, text.green, text.blue}), (std::vector<int>{r.r, r.g, r.b})) << r.caption;
  }
}

}  // namespace
}  // namespace orvalis::audiometry
