// The road of one coupler test through the windows, offscreen, against the
// simulated analyzer and a temporary office database: the test menu, the
// launcher, window I with Start New Test and the capture, Save, the outlines
// positioned on the new test, and the stored test opened again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTreeWidget>

#include "support/QtTestApp.h"
#include "support/TempProgramFolder.h"
#include "Ansi87Fixture.h"
#include "LinkHarness.h"
#include "coupler/CouplerTestSequences.h"
#include "OfficeFixture.h"
#include "link/InstrumentModels.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/helpers/ClipboardPort.h"
#include "shell/helpers/GridHelpers.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "testmenu/TestMenuCommands.h"
#include "coupler/windows/CouplerTestWindow.h"
#include "testmenu/windows/LauncherWindow.h"
#include "coupler/windows/TestDataWindow.h"
#include "testmenu/windows/TestMenuWindow.h"
#include "testmenu/windows/TestWindows.h"

namespace orvalis {
namespace {

using ui::findControl;
using ui::windows;

void trigger(QWidget* window, const char* action) {
  QAction* a = findControl<QAction>(window, action);
  ASSERT_NE(a, nullptr) << action;
  a->trigger();
}

void saveArtefact(QWidget* window, const char* name) {
  window->resize(1100, 700);
  window->grab().save(QString::fromStdString((testing::artefactFolder("testmenu") / name).string()));
}

class CouplerTestRoad : public testing::LinkFixture {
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

  // An analyzer that runs the ACIC sequence and then holds the fixture's block.
  sim::InstrumentSimulator& analyzerWithFinishedAcic(sim::ModelProfile profile) {
    auto& analyzer = addInstrument(1, std::move(profile));
    sim::installCouplerTestSequences(analyzer);
    const std::filesystem::path fixture = home / "acic_block.txt";
    testing::writeTestDataFixture(fixture, testing::ansi87FixtureBlock(213));
    EXPECT_TRUE(sim::loadTestDataFixture(analyzer, fixture));
    return analyzer;
  }

  std::unique_ptr<testing::OfficeDatabase> office;
  ScriptedMessageBoxes boxes;
  std::int64_t ann = 0, aid = 0;
};

TEST_F(CouplerTestRoad, AnAcicTestFromNewToReopened) {
  analyzerWithFinishedAcic(sim::yarvixProfile("KL82"));
  QWidget* menu = ui::openTestMenu();
  auto& state = navigator::testMenuState();
  ASSERT_EQ(state.aidOutline.count(), 2);
  saveArtefact(menu, "frmujotest.png");

  // Hearing-aid tab, the aid selected, New: the launcher.
  state.aidOutline.select(1);
  navigator::runTestMenuCommand("new", 1);
  auto* launcher = dynamic_cast<ui::LauncherWindow*>(windows().find("HitTest2"));
  ASSERT_NE(launcher, nullptr);
  EXPECT_EQ(launcher->windowTitle(), "Hearing Aid Tests");
  auto* list = findControl<QListWidget>(launcher, "ListView1");
  ASSERT_EQ(list->count(), 10);
  EXPECT_EQ(list->item(4)->text(), "ACIC Test");
  launcher->TestOptions(5);
  EXPECT_FALSE(windows().isLoaded("HitTest2"));

  auto* window = dynamic_cast<ui::CouplerTestWindow*>(windows().find("ujoansi2"));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(windows().isLoaded("ujoremhit"));
  EXPECT_EQ(window->windowTitle(), "Orvalis - ACIC Sequence");
  EXPECT_EQ(findControl<QLineEdit>(window, "HTType")->text(), "ACIC Sequence Test");
  EXPECT_EQ(findControl<QLineEdit>(window, "HModel")->text(), "M1");
  EXPECT_EQ(ansi87::couplerWindows().status1, "Client:  Ann Lee. D.O.B. : 1950/03/04");
  EXPECT_EQ(ansi87::couplerWindows().status2, "Aid:  Model: M1. S/N: 123. Ear: R");
  EXPECT_EQ(couplerTestState().testState, 13);

  // Start New Test: identified, the CIC test installed, run in the progress
  // window with the sequence's three prompts, captured.
  trigger(window, "SSCommand4");
  EXPECT_EQ(boxes.count(), 3u);
  EXPECT_EQ(boxes.asked().front().text.rfind("Put aid", 0), 0u) << boxes.asked().front().text;
  EXPECT_TRUE(testFinishedFlag());
  boxes.clear();
  EXPECT_TRUE(couplerTestState().testCapturedFlag);
  EXPECT_EQ(findControl<QLineEdit>(window, "HBType")->text(), "13 Silver");
  EXPECT_TRUE(findControl<QCheckBox>(window, "chkCurve", 0)->isChecked());
  findControl<QLineEdit>(window, "HComment")->setText("left aid");
  saveArtefact(window, "ujoansi2-captured.png");

  // Save: every row of the test, the outlines on the new test.
  trigger(window, "mnuSave");
  const std::int64_t tst = state.currentTestCode;
  ASSERT_GT(tst, 0);
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test WHERE TstCode = ? AND TstTypeNo = 13 AND CliAidCode = ? AND "
                         "TstComment = 'left aid'",
                         {tst, aid}),
            1);
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM HitPm1 JOIN HitTest ON HitTest.HitCode = HitPm1.HitCode WHERE TstCode = ?", {tst}), 1);
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", {tst}), 3);
  EXPECT_GT(office->rows("SELECT COUNT(*) FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ?", {tst}), 100);
  EXPECT_GT(office->rows("SELECT COUNT(*) FROM CrvDistData JOIN CurveParam USING (CurCode) WHERE TstCode = ?", {tst}), 0);
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM HitCurve JOIN CurveParam USING (CurCode) WHERE TstCode = ?", {tst}), 2);
  const int line = state.aidOutline.find(3, tst);
  ASSERT_GT(line, 0);
  EXPECT_TRUE(state.aidOutline.line(state.aidOutline.find(2, aid)).expanded);
  EXPECT_EQ(state.aidOutline.line(line).text.rfind("1. ACIC test. Date: ", 0), 0u);

  // Exit asks nothing after the save.
  trigger(window, "SSCommand2");
  EXPECT_TRUE(boxes.asked().empty());
  EXPECT_FALSE(windows().isLoaded("ujoansi2"));

  // The stored test opened again from the hearing-aid outline: two Opens.
  state.aidOutline.select(line);
  navigator::runTestMenuCommand("open", 1);
  EXPECT_FALSE(windows().isLoaded("ujoansi2"));
  navigator::runTestMenuCommand("Open", 1);
  window = dynamic_cast<ui::CouplerTestWindow*>(windows().find("ujoansi2"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Orvalis - ACIC Sequence Test");
  EXPECT_EQ(findControl<QLineEdit>(window, "HTType")->text(), "ACIC Sequence");
  EXPECT_EQ(findControl<QLineEdit>(window, "HComment")->text(), "left aid");
  EXPECT_EQ(findControl<QLineEdit>(window, "HBType")->text(), "13 Silver");
  EXPECT_EQ(findControl<QLineEdit>(window, "HHfa")->text(), "105.5 dBSPL.");
  EXPECT_EQ(ansi87::couplerWindows().dataAidNo, std::to_string(aid));
  EXPECT_FALSE(couplerTestState().newTestFlag);
  saveArtefact(window, "ujoansi2-stored.png");
  EXPECT_TRUE(boxes.asked().empty());

  // The test-data window: copy the grid last pressed, and only after a press.
  trigger(window, "SSCommand5");
  auto* data = dynamic_cast<ui::TestDataWindow*>(windows().find("ujoremhit"));
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->isVisible());
  EXPECT_EQ(findControl<QListWidget>(data, "List2")->count(), 3);
  std::vector<std::string> copied;
  ClipboardWriterOverride clipboard([&](const std::string& text, std::string&) {
    copied.push_back(text);
    return true;
  });
  trigger(data, "mnuCopyClipboard");
  EXPECT_TRUE(copied.empty());
  auto* grid6 = findControl<QTableWidget>(data, "Grid6");
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(grid6->viewport(), &press);
  trigger(data, "mnuCopyClipboard");
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_EQ(copied[0], wholeGridClipboardText(ansi87::couplerWindows().dataWindow.grid6));
  EXPECT_NE(copied[0].find("(%)"), std::string::npos);
}

TEST_F(CouplerTestRoad, LeavingTheTestMenuRemembersItsRecordsAndShowsTheMainMenu) {
  bool mainMenuShown = false;
  ui::showMainMenuAfterTestMenu() = [&] { mainMenuShown = true; };
  QWidget* menu = ui::openTestMenu();
  EXPECT_EQ(menu->windowTitle(), "Orvalis - Test Menu");
  EXPECT_TRUE(shellState().testMenuLoaded);
  EXPECT_EQ(findControl<QLineEdit>(menu, "Text1")->text(), "Ann Lee");
  EXPECT_EQ(findControl<QTreeWidget>(menu, "OutOrvalis")->topLevelItem(0)->text(0), "Clients");
  menu->close();  // the title bar's close leaves as Exit does
  EXPECT_TRUE(mainMenuShown);
  EXPECT_FALSE(shellState().testMenuLoaded);
  EXPECT_FALSE(windows().isLoaded("frmujotest"));
  EXPECT_EQ(navigator::testMenuState().testMenuClientCode, ann);
  EXPECT_EQ(navigator::testMenuState().testMenuClientAidCode, aid);
  ui::showMainMenuAfterTestMenu() = nullptr;

  // The main menu's "test" opens it again on those records.
  const auto bob = office->client("Bob", "Abe");
  (void)bob;
  menu = ui::openTestMenuOnLast(ann, aid);
  EXPECT_EQ(navigator::testMenuState().data1.currentCode("CliCode"), ann);
  EXPECT_EQ(findControl<QLineEdit>(menu, "Text1")->text(), "Ann Lee");
}

TEST_F(CouplerTestRoad, CurveBoxesTakeTheirColoursFromTheSettings) {
  writeSetting("Test Color Settings", "Curve0", "&HFF&");
  writeSetting("Test Color Settings", "Curve1", "&HFF00&");
  ui::openTestMenu();
  navigator::testMenuState().aidOutline.select(1);
  navigator::runTestMenuCommand("new", 1);
  dynamic_cast<ui::LauncherWindow*>(windows().find("HitTest2"))->TestOptions(5);
  EXPECT_EQ(ansi87::couplerWindows().testWindow.chkCurve[0].foreColour, 0xFF);
  EXPECT_EQ(ansi87::couplerWindows().testWindow.chkCurve[1].foreColour, 0xFF00);
  EXPECT_FALSE(findControl<QCheckBox>(windows().find("ujoansi2"), "chkCurve", 2)->isVisible());
}

TEST_F(CouplerTestRoad, StartNewTestNeedsTheTestInstalled) {
  // Test bit words without the CIC bit.
  auto& analyzer = analyzerWithFinishedAcic(sim::withTestBits(sim::yarvixProfile("KL82"), 0xFFFF, 0x0000));
  ui::openTestMenu();
  navigator::testMenuState().aidOutline.select(1);
  navigator::runTestMenuCommand("new", 1);
  dynamic_cast<ui::LauncherWindow*>(windows().find("HitTest2"))->TestOptions(5);
  auto* window = windows().find("ujoansi2");
  trigger(window, "SSCommand4");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "CIC Test, is not installed in the analyzer.");
  EXPECT_FALSE(couplerTestState().testCapturedFlag);

  analyzer.setProfile(sim::yarvixProfile("KL82"));
  trigger(window, "SSCommand4");
  EXPECT_EQ(boxes.count(), 4u);  // the sequence's three prompts
  EXPECT_TRUE(couplerTestState().testCapturedFlag);

  // Closing from the title bar asks like Exit; Cancel keeps the captured test.
  boxes.thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(window->close());
  EXPECT_EQ(boxes.last().text, "Do you want to save the test? ");
  EXPECT_TRUE(windows().isLoaded("ujoansi2"));
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test"), 0);
}

TEST_F(CouplerTestRoad, NoHearingAidNoLauncherAndStoredAnsiTestsGoToTheSession) {
  office->db->execute("DELETE FROM CliAid");
  ui::openTestMenu();
  navigator::runTestMenuCommand("new", 1);
  EXPECT_EQ(boxes.last().text, "There is no Hearing Aid to run a test.");
  EXPECT_FALSE(windows().find("HitTest2") && windows().find("HitTest2")->isVisible());

  const auto aid2 = office->aid(ann, office->model(office->maker("Beta"), "B2"), "9", "L");
  const auto ansi = office->test(ann, aid2, 4, "2026-12-01", "10:00");
  ui::openTestMenu(ann, aid2);
  auto& outline = navigator::testMenuState().clientOutline;
  outline.select(outline.find(4, ansi));
  navigator::runTestMenuCommand("open", 0);
  EXPECT_EQ(boxes.last().text, "The ANSI test session window is not available yet.");
  EXPECT_FALSE(windows().isLoaded("ujoansi2"));
}

TEST_F(CouplerTestRoad, ExitWithYesStaysOpenWhenTheSaveFails) {
  analyzerWithFinishedAcic(sim::yarvixProfile("KL82"));
  ui::openTestMenu();
  navigator::testMenuState().aidOutline.select(1);
  navigator::runTestMenuCommand("new", 1);
  dynamic_cast<ui::LauncherWindow*>(windows().find("HitTest2"))->TestOptions(5);
  auto* window = windows().find("ujoansi2");
  trigger(window, "mnuRun");
  ASSERT_TRUE(couplerTestState().testCapturedFlag);
  boxes.clear();

  office->db->execute("DROP TABLE HitPm1");
  boxes.thenAnswer(BoxAnswer::Yes);
  trigger(window, "mnuExit");
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.asked()[0].text, "Do you want to save the test? ");
  EXPECT_EQ(boxes.asked()[1].text.rfind("SaveAnsi87Test_1_Error: ", 0), 0u);
  EXPECT_TRUE(windows().isLoaded("ujoansi2"));
  EXPECT_TRUE(couplerTestState().testCapturedFlag);
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test"), 0);

  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(windows().isLoaded("ujoansi2"));
  EXPECT_FALSE(windows().isLoaded("ujoremhit"));
}

TEST_F(CouplerTestRoad, TheNewTestBelongsToTheAidItWasStartedFor) {
  analyzerWithFinishedAcic(sim::yarvixProfile("KL82"));
  const auto bob = office->client("Bob", "Ray");
  const auto bobsAid = office->aid(bob, office->model(office->maker("Beta"), "B2"), "77", "L");
  ui::openTestMenu();
  auto& state = navigator::testMenuState();
  state.aidOutline.select(state.aidOutline.find(2, aid));
  state.data2.findFirst("CliAidCode", bobsAid);  // the record set stands on another aid
  navigator::runTestMenuCommand("new", 1);
  dynamic_cast<ui::LauncherWindow*>(windows().find("HitTest2"))->TestOptions(5);
  auto* window = windows().find("ujoansi2");
  trigger(window, "mnuRun");
  state.data2.findFirst("CliAidCode", bobsAid);
  trigger(window, "mnuSave");
  const jet::Row test = office->db->query("SELECT CliCode, CliAidCode FROM Test").at(0);
  EXPECT_EQ(test["CliAidCode"].asInteger(), aid);
  EXPECT_EQ(test["CliCode"].asInteger(), ann);
}

TEST_F(CouplerTestRoad, TheClientTestsWindowStartsItsTests) {
  ui::openTestMenu();
  navigator::runTestMenuCommand("new", 0);
  auto* chooser = windows().find("NewCliTestFrm");
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->windowTitle(), "Client Tests");
  auto* list = findControl<QListWidget>(chooser, "ListView1");
  ASSERT_EQ(list->count(), 2);
  emit list->itemClicked(list->item(0));
  EXPECT_EQ(boxes.last().text, "The audiogram window is not available yet.");
  EXPECT_EQ(couplerTestState().testState, 1);
  EXPECT_EQ(navigator::testMenuState().currentClientCode, ann);
  EXPECT_FALSE(windows().isLoaded("NewCliTestFrm"));

  office->db->execute("UPDATE Client SET CliDel = 1");
  navigator::refreshOutline(0);
  navigator::runTestMenuCommand("new", 0);
  EXPECT_EQ(boxes.last().text, "There is no Client selected. Cannot Open DSL Test. ");
  EXPECT_FALSE(windows().isLoaded("NewCliTestFrm"));
}

}  // namespace
}  // namespace orvalis
