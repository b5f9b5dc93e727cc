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
#include "shell/ShellTables.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/IOGraph.h"
#include "help/HelpViewer.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/ProgramStart.h"
#include "link/windows/ui/Ecomset.h"
#include "link/windows/ui/InsSetupFrm.h"
#include "support/RecordedHelp.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>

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

  // From the test menu's hearing-aid tab, a new ACIC test for the aid: window I.
  QWidget* newAcicTestFor(std::int64_t aidCode) {
    auto& state = navigator::testMenuState();
    state.aidOutline.select(state.aidOutline.find(2, aidCode));
    navigator::runTestMenuCommand("new", 1);
    auto* launcher = dynamic_cast<ui::LauncherWindow*>(windows().find("HitTest2"));
    EXPECT_NE(launcher, nullptr);
    if (!launcher) return nullptr;
    launcher->TestOptions(5);
    return windows().find("ujoansi2");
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
  EXPECT_EQ(ansi87::couplerWindows().status1, "Client:  Ann Lee Birthdate: 1950/03/04");
  EXPECT_EQ(ansi87::couplerWindows().status2, "Hearing Aid:  Model: M1 Type: BTE Serial#: 123 Ear: R");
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
  EXPECT_EQ(window->windowTitle(), "Orvalis - ACIC Sequence");
  EXPECT_EQ(findControl<QLineEdit>(window, "HTType")->text(), "ACIC Sequence Test");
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
  EXPECT_EQ(findControl<QListWidget>(data, "List2")->count(), 2);  // the two curves captured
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
  // The session window opens stored ANSI tests; this one holds no curve.
  EXPECT_EQ(boxes.last().text, "Couldn't open the selected ANSI Test");
  EXPECT_FALSE(windows().isLoaded("ujoansi2"));
  EXPECT_FALSE(windows().isLoaded("NewANSIForm"));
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
  EXPECT_EQ(boxes.last().text, "The audiogram window is not part of this installation.");
  EXPECT_EQ(couplerTestState().testState, 1);
  EXPECT_EQ(navigator::testMenuState().currentClientCode, ann);
  EXPECT_FALSE(windows().isLoaded("NewCliTestFrm"));

  office->db->execute("UPDATE Client SET CliDel = 1");
  navigator::refreshOutline(0);
  navigator::runTestMenuCommand("new", 0);
  EXPECT_EQ(boxes.last().text, "There is no Client selected. Cannot Open DSL Test. ");
  EXPECT_FALSE(windows().isLoaded("NewCliTestFrm"));
}

// The line of the on-screen outline whose record key is `key`, at `depth`
// (the root's children have depth 1).
QTreeWidgetItem* lineOnScreen(QTreeWidget* tree, std::int64_t key, int depth) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    int d = 0;
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++d;
    if (d == depth && (*it)->data(0, Qt::UserRole + 1).toLongLong() == key) return *it;
  }
  return nullptr;
}

TEST_F(CouplerTestRoad, TheMainMenusTestMenuButtonOpensTheMenuWithItsRecords) {
  office->db->execute("UPDATE Client SET CliState = 'ON', CliZipCode = 'K1A 0B1'");
  office->db->execute("UPDATE HearingAid SET AidBattType = 'Zinc-air'");
  office->db->execute("UPDATE CliAid SET HABattSize = '312'");
  ui::registerShellWindows();
  ui::registerTestWindows();
  QWidget* mainMenu = windows().show(ui::kMainMenuWindow);
  ASSERT_NE(mainMenu, nullptr);
  auto* button = findControl<QAbstractButton>(mainMenu, "SSCommand2");
  ASSERT_NE(button, nullptr);
  button->click();

  QWidget* menu = windows().find("frmujotest");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  // The Hearing Aids tab holds the aid at once, without Reset List.
  auto* aids = findControl<QTreeWidget>(menu, "Outorvalis2");
  ASSERT_EQ(aids->topLevelItemCount(), 1);
  ASSERT_EQ(aids->topLevelItem(0)->childCount(), 1);
  EXPECT_NE(aids->topLevelItem(0)->child(0)->text(0).indexOf("M1"), -1);
  EXPECT_EQ(findControl<QTreeWidget>(menu, "OutOrvalis")->topLevelItem(0)->childCount(), 1);
  // Every field of both tabs.
  EXPECT_EQ(findControl<QLineEdit>(menu, "Text1")->text(), "Ann Lee");
  EXPECT_EQ(findControl<QLineEdit>(menu, "Text7")->text(), "ON");
  EXPECT_EQ(findControl<QLineEdit>(menu, "Zip")->text(), "K1A 0B1");
  EXPECT_EQ(findControl<QLineEdit>(menu, "Text9")->text(), "Ann Lee");
  EXPECT_EQ(findControl<QLineEdit>(menu, "Text10")->text(), "1950/03/04");
  EXPECT_EQ(findControl<QLineEdit>(menu, "Text20")->text(), "Zinc-air");
  EXPECT_EQ(findControl<QLineEdit>(menu, "Text19")->text(), "312");
}

TEST_F(CouplerTestRoad, AfterASaveEveryLineOnScreenOpensTheTestItShows) {
  analyzerWithFinishedAcic(sim::yarvixProfile("KL82"));
  const auto bob = office->client("Bob", "Abe");
  const auto bobsAid = office->aid(bob, office->model(office->maker("Beta"), "B2"), "77", "L");
  const auto annsTest = office->test(ann, aid, 13, "2026-01-05", "09:15:00");
  const auto bobsTest = office->test(bob, bobsAid, 13, "2026-02-06", "10:20:30");
  QWidget* menu = ui::openTestMenu();
  auto& state = navigator::testMenuState();
  state.tab = 1;
  QWidget* window = newAcicTestFor(aid);
  ASSERT_NE(window, nullptr);
  trigger(window, "SSCommand4");
  ASSERT_TRUE(couplerTestState().testCapturedFlag);
  boxes.clear();
  trigger(window, "mnuSave");
  const std::int64_t tst = state.currentTestCode;
  ASSERT_GT(tst, 0);

  // The tree on screen is the rebuilt one: the new test under its expanded aid.
  auto* tree = findControl<QTreeWidget>(menu, "Outorvalis2");
  QTreeWidgetItem* aidLine = lineOnScreen(tree, aid, 1);
  ASSERT_NE(aidLine, nullptr);
  EXPECT_TRUE(aidLine->isExpanded());
  QTreeWidgetItem* newLine = lineOnScreen(tree, tst, 2);
  ASSERT_NE(newLine, nullptr);
  EXPECT_EQ(newLine->parent(), aidLine);
  EXPECT_TRUE(newLine->text(0).startsWith("2. ACIC test. Date: ")) << newLine->text(0).toStdString();
  EXPECT_EQ(aidLine->childCount(), 2);
  saveArtefact(menu, "frmujotest-after-save.png");

  // Each visible test line, clicked twice (select, then open), opens its own test.
  std::vector<std::int64_t> visible;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->parent() && (*it)->parent()->parent() && (*it)->parent()->isExpanded())
      visible.push_back((*it)->data(0, Qt::UserRole + 1).toLongLong());
  ASSERT_EQ(visible, (std::vector<std::int64_t>{annsTest, tst}));
  QTreeWidgetItem* bobsLine = lineOnScreen(tree, bobsAid, 1);
  ASSERT_NE(bobsLine, nullptr);
  bobsLine->setExpanded(true);  // the operator opens the other aid too
  QApplication::processEvents();
  visible.push_back(bobsTest);
  for (std::int64_t key : visible) {
    SCOPED_TRACE(key);
    for (int click = 0; click < 2; ++click) {
      QTreeWidgetItem* line = lineOnScreen(tree, key, 2);
      ASSERT_NE(line, nullptr);
      tree->setCurrentItem(line);
      emit tree->itemClicked(line, 0);
      QApplication::processEvents();
    }
    ASSERT_TRUE(windows().isLoaded("ujoansi2"));
    EXPECT_EQ(ansi87::couplerWindows().storedTestCode, key);
    const jet::Row test = office->db->query("SELECT CliAidCode, TstTime FROM Test WHERE TstCode = ?", {key}).at(0);
    EXPECT_EQ(ansi87::couplerWindows().aidCode, test["CliAidCode"].asInteger());
    // The stored time in the general time format.
    EXPECT_EQ(ansi87::couplerWindows().testWindow.boxes.at("HTime"), test["TstTime"].asText().substr(0, 5));
  }
}

TEST_F(CouplerTestRoad, WindowIShowsTheCurveGraphAndTheInputOutputGraphOfTheCapturedTest) {
  analyzerWithFinishedAcic(sim::yarvixProfile("KL82"));
  ui::openTestMenu();
  QWidget* window = newAcicTestFor(aid);
  ASSERT_NE(window, nullptr);
  trigger(window, "SSCommand4");
  ASSERT_TRUE(couplerTestState().testCapturedFlag);
  const auto& model = ansi87::couplerWindows().testWindow;

  EXPECT_EQ(findControl<QLabel>(window, "Label2", 17)->text(), "dB SPL");
  EXPECT_EQ(findControl<QLabel>(window, "Label2", 20)->text(), "Frequency (KHz.)");
  EXPECT_EQ(findControl<QLabel>(window, "Label2", 7)->text(), " I/O Curve ");
  EXPECT_EQ(findControl<QLabel>(window, "Label2", 8)->text(), "at 2000 Hz.");
  const char* kHz[6] = {"0.25 ", "0.5 ", "1 ", "2 ", "4 ", "8 "};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(findControl<QLabel>(window, "LblX", i)->text(), kHz[i]);

  // The fixture's levels reach from 87.25 dB down to a 0 dB point: tops 90 to -10.
  EXPECT_EQ(model.vsbGraph.min, 90);
  EXPECT_EQ(model.vsbGraph.max, -10);
  auto* bar = findControl<QScrollBar>(window, "vsbGraph");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum() - bar->minimum(), 100);
  EXPECT_EQ(bar->value(), bar->minimum());
  bar->setValue(bar->minimum() + 30);  // down to a top of 60: the 0 dB line is the lower edge
  EXPECT_EQ(model.vsbGraph.value, 60);
  EXPECT_EQ(findControl<QLabel>(window, "LblY", 0)->text(), "0");
  auto* picture = findControl<ui::CurveGraphWidget>(window, "picGraph");
  ASSERT_NE(picture, nullptr);
  bool zeroLine = false;
  for (const GraphOp& op : picture->currentOps())
    if (op.kind == GraphOp::Kind::Line && op.y1 == 0 && op.y2 == 0 && op.x1 == 799 && op.x2 == 0) zeroLine = true;
  EXPECT_TRUE(zeroLine);
  bar->setValue(bar->maximum());
  EXPECT_EQ(model.vsbGraph.value, -10);
  bar->setValue(bar->minimum());

  // The input/output graph of the AGC aid: 50 to 90 dB in, the 70 dB point
  // without an output, the axis from 40 to 90 dB.
  ASSERT_NE(findControl<QWidget>(window, "IOGraph"), nullptr);
  EXPECT_EQ(model.ioGraph.yAxisMax, 90);
  EXPECT_EQ(model.ioGraph.yAxisMin, 40);
  auto* io = findControl<ui::CurveGraphWidget>(window, "IOGraph.Plot");
  ASSERT_NE(io, nullptr);
  std::vector<std::array<double, 4>> segments;
  for (const GraphOp& op : io->currentOps())
    if (op.kind == GraphOp::Kind::Line && op.colour == ioCurveColour) segments.push_back({op.x1, op.y1, op.x2, op.y2});
  EXPECT_EQ(segments, (std::vector<std::array<double, 4>>{{1, 70, 2, 71.5},
                                                           {2, 71.5, 3, 73},
                                                           {3, 73, 4, 74.5},
                                                           {6, 77.5, 7, 79},
                                                           {7, 79, 8, 80.5},
                                                           {8, 80.5, 9, 82}}));
  saveArtefact(window, "ujoansi2-both-graphs.png");

  // Get Test again with curve 2 chosen in the test-data window: the boxes show curve 2.
  trigger(window, "SSCommand5");
  auto* data = windows().find("ujoremhit");
  ASSERT_NE(data, nullptr);
  findControl<QListWidget>(data, "List2")->setCurrentRow(1);
  trigger(window, "SSCommand3");
  EXPECT_EQ(ansi87::couplerWindows().dataWindow.cprm1[14], couplerTestState().tables.curveInfoTable.label(2));
  EXPECT_NE(ansi87::couplerWindows().dataWindow.cprm1[14], couplerTestState().tables.curveInfoTable.label(1));
}

TEST_F(CouplerTestRoad, CheckSearchesThePortsOnlyWhenTheAutomaticSearchIsOn) {
  analyzerWithFinishedAcic(sim::yarvixProfile("KL82"));
  ui::openTestMenu();
  QWidget* window = newAcicTestFor(aid);
  ASSERT_NE(window, nullptr);
  shellState().analyzerPortIndex = 2;  // COM3, where nothing answers

  shellTables().autoBaudSearch = false;
  trigger(window, "SSCommand1");
  ASSERT_FALSE(boxes.asked().empty());
  EXPECT_EQ(boxes.last().text, "No instrument found on COM Port 3");
  EXPECT_EQ(shellState().analyzerPortIndex, 2);

  boxes.clear();
  shellTables().autoBaudSearch = true;
  trigger(window, "SSCommand1");
  EXPECT_EQ(shellState().analyzerPortIndex, 0);  // the search found the analyzer on COM1
}

TEST_F(CouplerTestRoad, TheLaunchersHelpOpensItsContext) {
  const orvalis::testing::RecordedHelp help;
  ui::openTestMenu();
  auto& state = navigator::testMenuState();
  state.aidOutline.select(state.aidOutline.find(2, aid));
  navigator::runTestMenuCommand("new", 1);
  QWidget* launcher = windows().find("HitTest2");
  ASSERT_NE(launcher, nullptr);
  trigger(launcher, "mnuHelp");
  EXPECT_EQ(help.topics(), std::vector<long>{68});
  for (const auto& box : boxes.asked()) EXPECT_EQ(box.text.find("not part of this installation"), std::string::npos) << box.text;
}

TEST_F(CouplerTestRoad, WindowIOpensTheCommunicationAndLabelWindows) {
  ui::registerCommunicationSetupWindow();
  ui::registerPrintLabelWindow();
  ui::openTestMenu();
  QWidget* window = newAcicTestFor(aid);
  ASSERT_NE(window, nullptr);
  trigger(window, "mnuComSetup");
  EXPECT_TRUE(windows().isLoaded("Ecomset"));
  trigger(window, "mnuSetLabel");
  EXPECT_TRUE(windows().isLoaded("insSetupFrm"));
  for (const auto& box : boxes.asked()) EXPECT_EQ(box.text.find("not part of this installation"), std::string::npos) << box.text;
}

}  // namespace
}  // namespace orvalis
