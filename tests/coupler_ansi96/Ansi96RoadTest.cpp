// Window I follows the kind of the test it shows: an ACIC capture still waits
// to be saved when the launcher's "ANSI 96 Test" makes kind 6 the program's,
// so Save stores it as ACIC; Get Test then captures the ANSI S3.22-1996 test,
// "I/O Curves" opens window II, and Save stores it as kind 6.
#include <gtest/gtest.h>

#include "Ansi87Fixture.h"
#include "Ansi96Fixture.h"
#include "LinkHarness.h"
#include "OfficeFixture.h"
#include "coupler/CouplerTestSequences.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/windows/CouplerTestWindow.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/windows/LauncherWindow.h"
#include "testmenu/windows/TestWindows.h"

namespace orvalis {
namespace {

using ui::windows;

std::vector<std::int16_t> words(const AnalyzerTestData& b) { return {b.begin(), b.end()}; }

class Ansi96Road : public testing::LinkFixture {
 protected:
  void SetUp() override {
    testing::qtApp();
    LinkFixture::SetUp();
    office = std::make_unique<testing::OfficeDatabase>();
    shellState().settingsFilePath = settingsFile;
    ann = office->client("Ann", "Lee");
    aid = office->aid(ann, office->model(office->maker("Acme"), "M1"), "123", "R");
    ansi87::resetCouplerWindows();
    couplerTestState() = CouplerTestState{};
  }
  void TearDown() override {
    windows().unloadAll();
    LinkFixture::TearDown();
  }

  ui::LauncherWindow* launcher() {
    navigator::runTestMenuCommand("new", 1);
    return dynamic_cast<ui::LauncherWindow*>(windows().find("HitTest2"));
  }

  std::unique_ptr<testing::OfficeDatabase> office;
  ScriptedMessageBoxes boxes;
  std::int64_t ann = 0, aid = 0;
};

TEST_F(Ansi96Road, WindowOneSavesEachTestAsTheKindItShows) {
  auto& analyzer = addInstrument(1, "KL82");
  sim::installCouplerTestSequences(analyzer);
  sim::setTestData(analyzer, words(testing::ansi87FixtureBlock(362)));
  ui::openTestMenu();
  navigator::testMenuState().aidOutline.select(1);
  ui::LauncherWindow* l = launcher();
  ASSERT_NE(l, nullptr);
  l->TestOptions(5);  // ACIC Test
  auto* window = dynamic_cast<ui::CouplerTestWindow*>(windows().find("ujoansi2"));
  ASSERT_NE(window, nullptr);
  window->runAnsiCommand("get");
  ASSERT_TRUE(couplerTestState().testCapturedFlag);
  EXPECT_EQ(window->windowTitle(), "Orvalis - ACIC Sequence");

  l = launcher();
  ASSERT_NE(l, nullptr);
  l->TestOptions(4);  // ANSI 96 Test: the session's placeholder, the program's kind 6
  EXPECT_EQ(couplerTestState().testState, testStateAnsi96);
  EXPECT_TRUE(couplerTestState().testCapturedFlag);
  window->runAnsiCommand("save");
  ASSERT_EQ(office->rows("SELECT COUNT(*) FROM Test"), 1);
  EXPECT_EQ(office->rows("SELECT TstTypeNo FROM Test"), testStateAcic);

  sim::setTestData(analyzer, words(testing::ansi96FixtureBlock()));
  window->runAnsiCommand("get");
  EXPECT_EQ(window->windowTitle(), "Orvalis - ANSI S3.22 - 96 Test: Window I");
  window->runAnsiCommand("dataview2");
  QWidget* second = windows().find("Ansi96_2");
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->isVisible());
  window->runAnsiCommand("save");
  ASSERT_EQ(office->rows("SELECT COUNT(*) FROM Test"), 2);
  EXPECT_EQ(office->rows("SELECT TstTypeNo FROM Test ORDER BY TstCode DESC LIMIT 1"), testStateAnsi96);
  EXPECT_EQ(office->rows("SELECT CliAidCode FROM Test ORDER BY TstCode DESC LIMIT 1"), aid);

  // Exit closes window II with window I.
  EXPECT_TRUE(window->exitTestScreen());
  EXPECT_FALSE(windows().isLoaded("Ansi96_2"));
}

}  // namespace
}  // namespace orvalis
