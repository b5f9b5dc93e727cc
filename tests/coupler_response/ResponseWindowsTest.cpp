// The response curves window and the stored-curve chooser offscreen: a new
// test started from the launcher, curves added through the chooser's
// buttons, ticked and saved; a stored real-ear test opened from the test
// menu; screenshots of every tab and of the chooser with a basket.
#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "ResponseFixture.h"
#include "coupler/response/windows/ResponseCurvesWindow.h"
#include "coupler/response/windows/ResponseWindowOpeners.h"
#include "shell/ShellState.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowFit.h"
#include "shell/ui/WindowRegistry.h"
#include "roads/RoadGraphReading.h"
#include "support/ProgramFolderSetUp.h"
#include "support/QtTestApp.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/windows/LauncherWindow.h"
#include "testmenu/windows/TestWindows.h"

namespace orvalis {
namespace {

using ui::findControl;
using ui::windows;

void saveArtefact(QWidget* window, const std::string& name) {
  window->resize(1100, 700);
  window->grab().save(QString::fromStdString((testing::artefactFolder("coupler_response") / name).string()));
}

class ResponseWindowsTest : public testing::ResponseFixture {
 protected:
  void SetUp() override {
    testing::qtApp();
    ResponseFixture::SetUp();
    // As the program starts: its pictures (the curve numbers) and its
    // settings' curve colours.
    std::string error;
    ASSERT_TRUE(testing::setUpProgramFolderAsAtStart((office.home / "Orvalis290S.ini").string(), error)) << error;
    ui::installTestWindowOpeners();
    ui::registerResponseWindows();
    // Fitted to the screen when shown, as in the program, so that the
    // pictures show what a person sees.
    ui::installWindowFitter();
  }
  void TearDown() override { windows().unloadAll(); }

  QWidget* responseWindowWidget() { return windows().find("ujohit2"); }
};

// A response window that holds no test yet, as it first shows, offers no
// slot: twelve boxes without captions would read as twelve nameless curves.
TEST_F(ResponseWindowsTest, AWindowWithNoTestYetShowsNoSlotBoxes) {
  response::responseWindow() = response::ResponseTest{};
  for (const auto& box : response::responseWindow().graph.crLbl1) EXPECT_EQ(box.caption, response::kEmptySlot);
  QWidget* window = windows().show("ujohit2");
  ASSERT_NE(window, nullptr);
  for (int slot = 0; slot < response::kSlots; ++slot) {
    auto* box = findControl<QCheckBox>(window, "CrLbl1", slot);
    ASSERT_NE(box, nullptr) << slot;
    EXPECT_FALSE(box->isVisible()) << slot;
  }
  EXPECT_TRUE(findControl<QCheckBox>(window, "CrvNum")->isVisible());
}

TEST_F(ResponseWindowsTest, ANewTestFromTheLauncherTakesChosenCurvesAndIsStored) {
  const std::int64_t source = office.test(ann, aidB, 3, "2024-01-01", "09:00:00");
  std::vector<std::int64_t> codes;
  for (int i = 0; i < 3; ++i) codes.push_back(curve(source, 10, "a", "", {{500, 40.0 + 5 * i}, {1000, 50}}));
  auto& menu = navigator::testMenuState();
  menu.data2.load(*office.db, navigator::allAidsQuery());
  ASSERT_TRUE(menu.data2.findFirst("CliAidCode", aidA));

  auto* launcher = windows().load<ui::LauncherWindow>("HitTest2");
  launcher->TestOptions(1);
  QWidget* window = responseWindowWidget();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Response Curves");
  EXPECT_FALSE(findControl<QCheckBox>(window, "CrLbl1", 0)->isVisibleTo(window));
  EXPECT_EQ(findControl<QTableWidget>(window, "Grid4")->item(81, 0)->text(), "8000");
  EXPECT_EQ(response::responseWindow().aidCode, aidA);

  findControl<QToolButton>(window, "SSCommand14")->click();
  QWidget* chooser = windows().find("Ujoaddcurves");
  ASSERT_NE(chooser, nullptr);
  auto* outline = findControl<QTreeWidget>(chooser, "OutCurve");
  ASSERT_NE(outline, nullptr);
  response::AddCurvesChooser& c = response::addCurvesChooser();
  for (std::int64_t code : codes) {
    c.outCurve.select(c.outCurve.find(4, code));
    findControl<QToolButton>(chooser, "SSCommand1")->click();
  }
  EXPECT_EQ(findControl<QListWidget>(chooser, "List1")->count(), 3);
  saveArtefact(chooser, "Ujoaddcurves-basket.png");
  findControl<QToolButton>(chooser, "SSCommand14")->click();
  EXPECT_EQ(windows().find("Ujoaddcurves"), nullptr);

  auto* slot2 = findControl<QCheckBox>(window, "CrLbl1", 1);
  EXPECT_TRUE(slot2->isVisibleTo(window));
  slot2->click();  // untick the second curve
  EXPECT_FALSE(response::responseWindow().graph.crLbl1[1].ticked);
  findControl<QAction>(window, "Toolbar1.save")->trigger();
  const auto tests = office.db->query("SELECT TstCode, TstTypeNo, CliAidCode FROM Test WHERE TstCode <> ?", {source});
  ASSERT_EQ(tests.size(), 1u);
  EXPECT_EQ(tests[0]["CliAidCode"].asInteger(), aidA);
  EXPECT_EQ(office.rows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", {tests[0]["TstCode"]}), 2);

  findControl<QAction>(window, "mnuExit")->trigger();  // saved: no question
  EXPECT_EQ(responseWindowWidget(), nullptr);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(ResponseWindowsTest, AStoredRealEarTestOpensFromTheTestMenu) {
  const std::int64_t tst = office.test(ann, aidA, 10, "2024-05-06", "10:20:00");
  curve(tst, 10, "a", " Ear", {{250, 60}, {500, 65}, {1000, 70}, {2000, 62}, {4000, 55}});
  curve(tst, 10, "b", " Mic", {{250, 50}, {500, 52}, {1000, 58}, {2000, 60}, {4000, 45}});
  navigator::testMenuState().currentTestCode = tst;
  navigator::testWindowOpeners().openStoredResponseTest(10, aidA);
  QWidget* window = responseWindowWidget();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Real Ear (Probe) Measurements");
  EXPECT_EQ(findControl<QCheckBox>(window, "CrLbl1", 0)->text(), "1. Ear");
  EXPECT_EQ(findControl<QTableWidget>(window, "Grid4")->item(2, 1)->text(), "60");
  auto* tabs = findControl<QTabWidget>(window, "SSTab1");
  for (int tab = 0; tab < 3; ++tab) {
    tabs->setCurrentIndex(tab);
    saveArtefact(window, "ujohit2-tab" + std::to_string(tab) + ".png");
    if (tab == 0) {
      // The graph's curves numbered, each number on its own and clear of
      // the other curve's line.
      const auto& symbols = shellTables().curveSlotSymbols;
      const std::set<int> shown = roads::tickedCurves(window, "CrLbl1", 12);
      EXPECT_EQ(shown, (std::set<int>{1, 2}));
      roads::expectCurveNumbersReadWell(findControl<ui::CurveGraphWidget>(window, "picGraph"),
                                        std::vector<std::string>(symbols.begin(), symbols.end()), shown,
                                        "ujohit2-real-ear", roads::curveColoursOfBoxes(window, "CrLbl1", shown));
    }
  }
  findControl<QAction>(window, "mnuExit")->trigger();
  EXPECT_EQ(responseWindowWidget(), nullptr);
}

}  // namespace
}  // namespace orvalis
