// The simulated analyzer as a person runs it: the yarvix-instrument program
// started on its own, the program pointed at the device path it prints, and
// an ACIC test taken from Start New Test to a stored and reopened test with
// the test data block shipped with the simulator.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <cstdio>
#include <fstream>
#include <string>

#include "LinkHarness.h"
#include "OfficeFixture.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/windows/CouplerTestWindow.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "support/InstrumentProcess.h"
#include "support/QtTestApp.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/windows/LauncherWindow.h"
#include "testmenu/windows/TestWindows.h"

namespace orvalis {
namespace {

using ui::findControl;
using ui::windows;

// The assertion ends this helper alone, not the test that called it. A missing action is recorded
// as a fatal failure under its name, and the caller goes on to its next line.
void trigger(QWidget* window, const char* action) {
  QAction* a = findControl<QAction>(window, action);
  ASSERT_NE(a, nullptr) << action;
  a->trigger();
}

class InstrumentByHand : public testing::LinkFixture {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is built, so this comes ahead of the
    // rest of the setup.
    testing::qtApp();
    LinkFixture::SetUp();
    office = std::make_unique<testing::OfficeDatabase>();
    shellState().settingsFilePath = settingsFile;
    ann = office->client("Ann", "Lee");
    aid = office->aid(ann, office->model(office->maker("Acme"), "M1"), "123", "R");
    ansi87::resetCouplerWindows();
    // The coupler state outlives a single test, so it is put back to its defaults here. Otherwise
    // a capture flag left by an earlier test could satisfy the checks on this run.
    couplerTestState() = CouplerTestState{};
  }
  void TearDown() override {
    // Windows go while the office database still exists: the fixture's members are destroyed after
    // TearDown returns.
    windows().unloadAll();
    LinkFixture::TearDown();
  }

  std::unique_ptr<testing::OfficeDatabase> office;
  ScriptedMessageBoxes boxes;
  std::int64_t ann = 0, aid = 0;
};

TEST_F(InstrumentByHand, AnAcicTestFromTheShippedBlockToAStoredAndReopenedTest) {
  // A generous answer window: on a loaded machine the driver may answer a poll late.
  testing::InstrumentProcess instrument(ORVALIS_YARVIX_INSTRUMENT, {"--model", "KL82", "--answer-window", "150"});
  // Searching backwards from position 0 can match at the very start or not at all, so a result of
  // 0 means the path begins with /dev/.
  ASSERT_EQ(instrument.devicePath().rfind("/dev/", 0), 0u) << instrument.devicePath();
  pointComAt(1, instrument.devicePath());

  ui::openTestMenu();
  auto& state = navigator::testMenuState();
  // The "new" command works from the selected line, so the aid's level 2 line is selected first.
  // Index 1 goes with the hearing-aid outline here.
  state.aidOutline.select(state.aidOutline.find(2, aid));
  navigator::runTestMenuCommand("new", 1);
  auto* launcher = dynamic_cast<ui::LauncherWindow*>(windows().find("HitTest2"));
  ASSERT_NE(launcher, nullptr);
  launcher->TestOptions(5);
  QWidget* window = windows().find("ujoansi2");
  ASSERT_NE(window, nullptr);

  trigger(window, "mnuRun");
  // The boxes are checked before the captured flag so that a refused capture shows its message
  // text in the failure output.
  for (const auto& box : boxes.asked())
    EXPECT_EQ(box.text.find("Test can not be captured"), std::string::npos) << box.text;
  ASSERT_TRUE(couplerTestState().testCapturedFlag);
  EXPECT_EQ(findControl<QLineEdit>(window, "HAidType")->text(), "AGC Aid");
  EXPECT_EQ(findControl<QLineEdit>(window, "HBType")->text(), "13 Silver");

  trigger(window, "mnuSave");
  const std::int64_t tst = state.currentTestCode;
  ASSERT_GT(tst, 0);
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ? AND CurType = 80", {tst}), 1);

  trigger(window, "mnuExit");
  // The window must be gone before the reopen; otherwise the later lookup could return this one
  // and prove nothing about the stored test.
  ASSERT_FALSE(windows().isLoaded("ujoansi2"));
  const int line = state.aidOutline.find(3, tst);
  ASSERT_GT(line, 0);
  state.aidOutline.select(line);
  // The first "open" makes the test line current and the second opens its window, so the command
  // is given twice.
  navigator::runTestMenuCommand("open", 1);
  navigator::runTestMenuCommand("open", 1);
  window = windows().find("ujoansi2");
  ASSERT_NE(window, nullptr);
  // The window takes its data from the stored record, not from a new capture: its code matches the
  // one saved above.
  EXPECT_EQ(ansi87::couplerWindows().storedTestCode, tst);
  EXPECT_EQ(findControl<QLineEdit>(window, "HTType")->text(), "ACIC Sequence Test");
  EXPECT_EQ(findControl<QLineEdit>(window, "HAidType")->text(), "AGC Aid");
}

TEST_F(InstrumentByHand, TestDataOfOnesOwnServesEveryTestKind) {
  // A block whose test id no test knows: the capture refuses it by name.
  const std::filesystem::path file = home / "odd.words";
  {
    // The inner scope closes the stream, so the whole file is on disk before the instrument
    // program starts and reads it.
    std::ofstream out(file);
    out << "# a block of another test\n0 0 999";
    // Three words are already written, so i runs from 3 to 1000 and adds 998 zeros, which makes
    // 1001 words in all.
    for (int i = 3; i < 1001; ++i) out << " 0";
    out << "\n";
  }
  testing::InstrumentProcess instrument(ORVALIS_YARVIX_INSTRUMENT, {"--model", "KL82", "--answer-window", "150", "--test-data", file.string()});
  ASSERT_EQ(instrument.devicePath().rfind("/dev/", 0), 0u) << instrument.devicePath();
  pointComAt(1, instrument.devicePath());
  ui::openTestMenu();
  auto& state = navigator::testMenuState();
  state.aidOutline.select(state.aidOutline.find(2, aid));
  navigator::runTestMenuCommand("new", 1);
  dynamic_cast<ui::LauncherWindow*>(windows().find("HitTest2"))->TestOptions(5);
  trigger(windows().find("ujoansi2"), "mnuRun");
  ASSERT_FALSE(boxes.asked().empty());
  // The comparison is exact, including the blank at each end of the message.
  EXPECT_EQ(boxes.last().text, " The data is not in CIC Test format. Test can not be captured. ");
  EXPECT_FALSE(couplerTestState().testCapturedFlag);
}

}  // namespace
}  // namespace orvalis
