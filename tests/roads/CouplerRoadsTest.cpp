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
  auto analyzer = instrument(kFreshFolderCom, "KL82");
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

TEST_F(CouplerRoads, Ansi87InWindowIFromTheShippedBlockToAStoredTest) {
  // A KL86 standing in its ANSI S3.22-1987 sequence (a newer KL82 has none).
  auto analyzer = instrument(kFreshFolderCom, "KL86", {"--state", "2"});
  start();
  std::string failure;
  const std::int64_t test = runWindowIKindRoad(office_, 2, 4, failure);
  ASSERT_GT(test, 0) << failure << " " << said();
  EXPECT_GE(countRows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", test), 2);
  ASSERT_TRUE(trigger(windows().find("ujoansi2"), "mnuExit"));
  ASSERT_TRUE(openStoredAidTest(test)) << said();
  ASSERT_TRUE(windows().isLoaded("NewANSIForm")) << said();
}

// The tests window I runs itself: Start New Test moves the analyzer into the
// test's sequence, waits for it and reads its block.
struct WindowITest {
  const char* name;
  const char* model;
  int launcherItem;
  const char* window;
  int storedKind;
  const char* testType;  // window I's test-type box when the test opens again; nullptr: another window
};
void PrintTo(const WindowITest& c, std::ostream* os) { *os << c.name << " on a " << c.model; }

class WindowIRoads : public RoadTest, public ::testing::WithParamInterface<WindowITest> {};

TEST_P(WindowIRoads, StartNewTestToAStoredAndReopenedTest) {
  const WindowITest& c = GetParam();
  auto analyzer = instrument(kFreshFolderCom, c.model);
  start();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr);
  ASSERT_TRUE(newAidTest(c.launcherItem));
  QWidget* window = windows().find(c.window);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(trigger(window, "mnuRun"));
  for (const std::string& text : boxes_.texts()) {
    EXPECT_EQ(text.find("can not be captured"), std::string::npos) << text;
    EXPECT_EQ(text.find("Could not communicate"), std::string::npos) << said();
  }
  ASSERT_TRUE(trigger(window, "mnuSave"));
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(countRows("SELECT TstTypeNo FROM Test WHERE TstCode = ?", test), c.storedKind);
  EXPECT_GE(countRows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", test), 2);

  ASSERT_TRUE(trigger(window, "mnuExit"));
  ASSERT_FALSE(windows().isLoaded(c.window));
  ASSERT_TRUE(openStoredAidTest(test)) << said();
  window = windows().find(c.window);
  ASSERT_NE(window, nullptr) << said();
  if (c.testType) { EXPECT_EQ(findControl<QLineEdit>(window, "HTType")->text().toStdString(), c.testType); }
}

INSTANTIATE_TEST_SUITE_P(
    EachTest, WindowIRoads,
    ::testing::Values(WindowITest{"ACIC", "KL82", 5, "ujoansi2", 13, "ACIC Sequence"},
                      WindowITest{"IEC", "KL86", 6, "ujoansi2", 7, "IEC Test"},
                      WindowITest{"JIS", "KL86", 7, "ujoansi2", 8, "JIS Test"},
                      WindowITest{"ANSI92", "KL86", 3, "FrmAnsi92", 5, nullptr}),
    [](const ::testing::TestParamInfo<WindowITest>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::roads
