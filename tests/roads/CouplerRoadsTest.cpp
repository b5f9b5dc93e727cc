// The coupler-test roads against yarvix-instrument run as its own program:
// each from the main menu to a stored test that opens again.
#include <QLineEdit>

#include "RoadFixture.h"
#include "ansisession/AnsiSession.h"
#include "coupler/CouplerTestState.h"
#include "shell/ui/ControlNames.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

class CouplerRoads : public RoadTest {};

TEST_F(CouplerRoads, Ansi96InWindowIFromTheShippedBlockToAStoredTest) {
  auto analyzer = instrument(1, "KL82");
  start();
  std::string failure;
  const std::int64_t test = runAnsi96Road(office_, failure);
  ASSERT_GT(test, 0) << failure << " " << said();
  for (const std::string& text : boxes_.texts()) EXPECT_EQ(text.find("can not be captured"), std::string::npos) << text;
  // OSPL90, response and SPLITS, as the block's headers name them.
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ? AND CurType IN (76, 77, 78)", test), 3);

  // Stored ANSI S3.22-1996 tests open in the ANSI session window.
  ASSERT_TRUE(trigger(windows().find("ujoansi2"), "mnuExit"));
  ASSERT_TRUE(openStoredAidTest(test)) << said();
  ASSERT_TRUE(windows().isLoaded("NewANSIForm")) << said();
  EXPECT_FLOAT_EQ(ansi::ansiSession().osplMax, 112.0f) << said();
}

}  // namespace
}  // namespace orvalis::roads
