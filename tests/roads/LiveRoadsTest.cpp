// The roads that follow the analyzer while it measures, against
// yarvix-instrument run as its own program: live reading in the response
// window and the control panel's measuring loop, each stored from the window
// and opened again from the test menu.
#include <QAction>
#include <QPushButton>
#include <QToolButton>

#include "RoadFixture.h"
#include "coupler/controlpanel/windows/ControlPanelWindows.h"
#include "coupler/response/ResponseTest.h"
#include "shell/ui/ControlNames.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

class LiveRoads : public RoadTest {};

TEST_F(LiveRoads, LiveReadingFollowsTheAnalyzerIntoAStoredCurve) {
  // A KL86 on its main screen follows curve 4.
  auto analyzer = instrument(kFreshFolderCom, "KL86");
  QWidget* window = startAtTheResponseWindowOfANewAidTest();
  ASSERT_NE(window, nullptr);
  auto* connect = findControl<QToolButton>(window, "IControl");
  ASSERT_NE(connect, nullptr);
  connect->click();
  ASSERT_TRUE(connect->isChecked()) << "the live reading did not start: " << said();
  response::ResponseTest& w = response::responseWindow();
  ASSERT_TRUE(waitUntil([&] { return w.tables.curveBuffer[0][1].level.has_value(); }, 60)) << said();
  connect->click();  // released: the reading becomes the window's curve
  letEventsRun();
  ASSERT_FALSE(connect->isChecked());
  ASSERT_EQ(w.curves.list2.size(), 1u) << said();
  EXPECT_TRUE(w.hasUnsavedCurves());

  ASSERT_TRUE(trigger(window, "mnuSave")) << said();
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(countRows("SELECT TstTypeNo FROM Test WHERE TstCode = ?", test), 3);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM CurveParam WHERE TstCode = ?", test), 1) << said();
  ASSERT_TRUE(trigger(window, "mnuExit"));
  ASSERT_FALSE(windows().isLoaded("ujohit2"));

  ASSERT_TRUE(openStoredAidTest(test)) << said();
  ASSERT_NE(windows().find("ujohit2"), nullptr) << said();
  EXPECT_EQ(response::responseWindow().curves.list2.size(), 1u);
}

TEST_F(LiveRoads, TheControlPanelMeasuresAndSavesItsMarkedCurves) {
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  ui::CPanelMDI* frame = startAtTheControlPanelOfANewAidTest();
  ASSERT_NE(frame, nullptr);
  controlpanel::ControlPanel& panel = frame->panel();
  auto* startStop = findControl<QPushButton>(frame, "CmdStart");
  ASSERT_NE(startStop, nullptr);
  startStop->click();
  // The first curve's levels, as the data window lists them.
  auto levelsShown = [&] {
    int shown = 0;
    for (int r = panel.grid4.fixedRows(); r < panel.grid4.rows(); ++r) shown += !panel.grid4.textMatrix(r, 1).empty();
    return shown;
  };
  // The loop marks a curve once the analyzer has given it levels.
  auto marked = [&] {
    for (const auto& box : panel.crLbl1)
      if (box.ticked) return true;
    return false;
  };
  ASSERT_TRUE(waitUntil([&] { return panel.cpMeasuring && marked(); }, 60)) << said();
  startStop->click();
  ASSERT_TRUE(waitUntil([&] { return startStop->text() == "START"; }, 60)) << said();
  EXPECT_GT(levelsShown(), 0) << said();

  const std::size_t before = boxes_.count();
  ASSERT_TRUE(trigger(frame, "Button(9)"));  // F9: save the marked curves
  ASSERT_GT(boxes_.count(), before);
  EXPECT_NE(boxes_.texts().back().find("saved successfully"), std::string::npos) << said();
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(countRows("SELECT TstTypeNo FROM Test WHERE TstCode = ?", test), 3);
  EXPECT_GT(countRows("SELECT COUNT(*) FROM CurveData d JOIN CurveParam c ON c.CurCode = d.CurCode "
                      "WHERE c.TstCode = ?",
                      test),
            0)
      << said();
  ASSERT_TRUE(trigger(frame, "mnu_Exit"));
  ASSERT_EQ(windows().find("CPanelMDI"), nullptr);

  ASSERT_TRUE(openStoredAidTest(test)) << said();
  ASSERT_NE(windows().find("ujohit2"), nullptr) << said();
  EXPECT_FALSE(response::responseWindow().curves.list2.empty());
}

}  // namespace
}  // namespace orvalis::roads
