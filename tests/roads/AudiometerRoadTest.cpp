// Listening to the audiometer, against yarvix-instrument run as an AU47 of
// its own: the operator presents a tone on the audiometer's panel, the
// patient responds, the program enters the threshold in the audiogram, and
// the stored audiogram opens again with it.
#include <QPushButton>

#include "RoadFixture.h"
#include "audiometry/AudiometryState.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "shell/ui/ControlNames.h"
#include "shell/windows/NavigatorEntries.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

// The left curve grid's air threshold at 1000 Hz (row of the fifth
// audiogram frequency, first value column).
std::string leftAirAt1000(ui::FrmUjoAud* window) { return window->screen().CrvGrid1.textMatrix(2 + 4, 1); }

class AudiometerRoad : public RoadTest {};

TEST_F(AudiometerRoad, APresentedToneIsEnteredAsAThresholdAndStored) {
  auto audiometer = instrument(kFreshFolderCom, "AU47", {"--panel", "left; f 1000; l 40; output phone"});
  ui::FrmUjoAud* window = startAtTheAudiogramOfANewClientTest();
  ASSERT_NE(window, nullptr);
  auto* ribbon = findControl<QPushButton>(window, "IControl");
  ASSERT_NE(ribbon, nullptr);

  ribbon->setChecked(true);  // Connect
  ASSERT_TRUE(ribbon->isChecked()) << "the audiometer was not found: " << said();
  // The operator presents the tone and the patient responds.
  ASSERT_TRUE(audiometer->type("tone on"));
  ASSERT_TRUE(audiometer->type("response on"));
  ASSERT_TRUE(waitUntil([&] { return leftAirAt1000(window) == "40"; }, 30)) << leftAirAt1000(window) << said();
  ribbon->setChecked(false);
  letEventsRun();

  window->runAudioCommand("save");
  const std::int32_t test = audiometry::audiometryState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE TstCode = ? AND TstTypeNo = 1", test), 1);
  window->runAudioCommand("exit");
  letEventsRun();
  ASSERT_EQ(windows().find(ui::kAudiogramWindow), nullptr);

  ASSERT_TRUE(openStoredClientTest(test)) << said();
  window = dynamic_cast<ui::FrmUjoAud*>(windows().find(ui::kAudiogramWindow));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(leftAirAt1000(window), "40");
}

}  // namespace
}  // namespace orvalis::roads
