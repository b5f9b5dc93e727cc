// The coupler-test roads against yarvix-instrument run as its own program:
// each from the main menu to a stored test that opens again.
#include <QLineEdit>

#include "RoadFixture.h"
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
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", test), 3);
}

}  // namespace
}  // namespace orvalis::roads
