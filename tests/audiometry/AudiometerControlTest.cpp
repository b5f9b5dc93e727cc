// The audiometer's control-panel state through the real driver over a
// pseudo-terminal against the simulated AU47 and AU49: the bit rules of each
// state routine, the checks, the error flag and the stored panel settings.
#include <gtest/gtest.h>

#include "LinkHarness.h"
#include "audiometry/AudiometerControl.h"
#include "instruments/AudiometerPanel.h"

namespace orvalis::audiometry {
namespace {

using Words = std::vector<std::uint16_t>;

class AudiometerControl : public testing::LinkFixture {
 protected:
  sim::InstrumentSimulator& audiometer(const char* model = "AU49") {
    auto& simulator = addInstrument(2, model);
    EXPECT_EQ(openInstrumentPort(1), linkOk);
    return simulator;
  }
  // The state the audiometer holds once everything sent before has arrived.
  Words settled(sim::InstrumentSimulator& simulator) {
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
  const Case cases[] = {
      {"stop outputs", 0xFFFF, [] { return audStopOutputs(); }, 0x7E7E},
      {"take control", 0x0101, [] { return audSaveStateAndTakeControl(); }, 0x8080},
      {"restore", 0x0000, [] { return audRestoreState(); }, 0x8989},
      {"right tone", 0x0000, [] { return audSetToneLevel(1000, 40, 1); }, 0x8180},
      {"left tone", 0x0000, [] { return audSetToneLevel(500, 35, 2); }, 0x8081},
  };
  for (const Case& c : cases) {
    const Words before = {c.word0, 11, 250, 0, 3, 1, 2, 77, 4000, 500, 5, 2, 6, 99};
    sim::setAudiometerPanelState(au, before);
    EXPECT_TRUE(c.routine()) << c.what;
    Words expected = before;
    expected[0] = c.expected;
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
  sim::setAudiometerPanelState(au, {0x1414, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  AudiometerPanelSettings& s = audiometerPanelSettings();
  s = AudiometerPanelSettings{};
  s.pulsed = true;
  s.rightInputSource = 2;
  s.rightOutputDestination = 9;  // out of range: the phone
  s.rightSimulatorSelection = 3;
  ASSERT_TRUE(audSetChannel(2000, 55, 1));
  const Words state = settled(au);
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
  sim::setAudiometerErrorWord(au, 0x0080);
  EXPECT_TRUE(checkAudiometerErrorFlag(2));
  EXPECT_FALSE(checkAudiometerErrorFlag(1));
  sim::setAudiometerErrorWord(au, 0x8000);
  EXPECT_TRUE(checkAudiometerErrorFlag(1));
  closeInstrumentPort(1);
  simulators.clear();
  addInstrument(2, "KL86");
  EXPECT_FALSE(checkAudiometer());
}

TEST_F(AudiometerControl, PanelSettingsDefaultAndRoundTripThroughTheSettingsFile) {
  audiometerPanelSettings() = AudiometerPanelSettings{};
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
  audiometerPanelSettings() = AudiometerPanelSettings{};
  getAUDControlPanelFromRegistery();
  EXPECT_EQ(audiometerPanelSettings().rightOutputDestination, 2);
  EXPECT_TRUE(audiometerPanelSettings().warble);
}

}  // namespace
}  // namespace orvalis::audiometry
