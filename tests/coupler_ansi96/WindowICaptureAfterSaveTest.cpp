// Window I after a Save: a capture made then is a new test that is not
// stored, whatever the test kind, so Exit asks about it instead of dropping
// it. Each kind is captured from the simulated analyzer standing in its own
// sequence with the block the simulator ships for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "Ansi96Fixture.h"
#include "LinkHarness.h"
#include "OfficeFixture.h"
#include "coupler/CouplerTestSequences.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/windows/CouplerTestWindow.h"
#include "link/InstrumentCommands.h"
#include "reports/windows/PrnOptFrm.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"

namespace orvalis {
namespace {

using ui::windows;

class WindowICaptureAfterSave : public testing::LinkFixture {
 protected:
  void SetUp() override {
    testing::qtApp();
    LinkFixture::SetUp();
    office = std::make_unique<testing::OfficeDatabase>();
    shellState().settingsFilePath = settingsFile;
    ann = office->client("Ann", "Lee");
    aid = office->aid(ann, office->model(office->maker("Acme"), "M1"), "123", "R");
    analyzer = &addInstrument(1, "KL82");
    sim::installCouplerTestSequences(*analyzer);
    ASSERT_GT(sim::installFixtureBlocks(*analyzer, ORVALIS_SIM_FIXTURE_DIR, modelKL82), 0);
    const AnalyzerTestData ansi96 = testing::ansi96FixtureBlock();
    sim::setTestDataOfState(*analyzer, 18, std::vector<std::int16_t>(ansi96.begin(), ansi96.end()));
  }
  void TearDown() override {
    couplerTestState().testCapturedFlag = false;
    windows().unloadAll();
    LinkFixture::TearDown();
  }

  std::unique_ptr<testing::OfficeDatabase> office;
  sim::InstrumentSimulator* analyzer = nullptr;
  std::int64_t ann = 0, aid = 0;
};

TEST_F(WindowICaptureAfterSave, ExitAsksAboutATestCapturedAfterASave) {
  struct Kind {
    const char* name;
    std::int32_t testState;
    std::int16_t analyzerState;
  };
  const Kind kinds[] = {{"ANSI S3.22-1996", testStateAnsi96, 18},
                        {"ANSI S3.22-1987", testStateAnsi87, 2},
                        {"ACIC", testStateAcic, 15},
                        {"IEC 118-7", testStateIec, 3}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    sim::setMenuState(*analyzer, {k.analyzerState, 0});
    couplerTestState() = CouplerTestState{};
    couplerTestState().testState = k.testState;
    couplerTestState().newTestFlag = true;
    ansi87::resetCouplerWindows();
    ansi87::couplerWindows().testSavedFlag = false;
    ansi87::couplerWindows().clientCode = ann;
    ansi87::couplerWindows().aidCode = aid;
    auto* window = windows().load<ui::CouplerTestWindow>("ujoansi2");
    ASSERT_NE(window, nullptr);
    const long long before = office->rows("SELECT COUNT(*) FROM Test");

    window->runAnsiCommand("get");
    window->runAnsiCommand("save");
    ASSERT_EQ(boxes.count(), 0u) << boxes.last().text;
    EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test"), before + 1);

    // The second capture is a test of its own, not the one just stored.
    window->runAnsiCommand("get");
    ASSERT_EQ(boxes.count(), 0u) << boxes.last().text;
    boxes.thenAnswer(BoxAnswer::Cancel);
    EXPECT_FALSE(window->exitTestScreen());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "Do you want to save the test? ");
    EXPECT_TRUE(windows().isLoaded("ujoansi2"));

    // Yes stores it as a second test and the window goes.
    boxes.thenAnswer(BoxAnswer::Yes);
    EXPECT_TRUE(window->exitTestScreen());
    EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test"), before + 2);
    boxes.clear();
    windows().unloadAll();
  }
}

// Print offers the report of the test the window shows, not of whatever kind
// the program runs now.
TEST_F(WindowICaptureAfterSave, PrintIsOfTheKindTheWindowShows) {
  sim::setMenuState(*analyzer, {18, 0});
  couplerTestState() = CouplerTestState{};
  couplerTestState().testState = testStateAnsi96;
  couplerTestState().newTestFlag = true;
  ansi87::resetCouplerWindows();
  ansi87::couplerWindows().clientCode = ann;
  ansi87::couplerWindows().aidCode = aid;
  auto* window = windows().load<ui::CouplerTestWindow>("ujoansi2");
  ASSERT_NE(window, nullptr);
  window->runAnsiCommand("get");
  ASSERT_EQ(boxes.count(), 0u) << boxes.last().text;
  couplerTestState().testState = testStateIec;  // another window's kind

  std::int32_t offered = -1;
  QTimer::singleShot(0, [&offered] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* options = qobject_cast<ui::PrnOptFrm*>(w); options && options->isVisible()) {
        offered = options->state().testState;
        options->reject();
      }
    }
  });
  window->runAnsiCommand("print");
  EXPECT_EQ(offered, testStateAnsi96);
}

}  // namespace
}  // namespace orvalis
