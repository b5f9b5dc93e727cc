// The fitting window and the open-test window offscreen: controls under
// their names, screens, the test menu's road to a new test, typing, saving
// and reopening, and pictures of the pages for a person to look at.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <tuple>

#include "FittingWindowFixture.h"
#include "support/CommaLocale.h"
#include "support/HeardCells.h"
#include "decimal/DecimalText.h"
#include "fitting/GridEditing.h"
#include "shell/graph/GraphCanvas.h"
#include "fitting/FittingGraphGeometry.h"
#include "shell/ShellTables.h"
#include "fitting/ui/DSLOpenTest.h"
#include "fitting/ui/DSLTestFrm.h"
#include "fitting/ui/FittingWindows.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/RefusedKeys.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::testing {
namespace {

using ui::findControl;

class FittingWindowTest : public FittingWindowFixture {
 protected:
  void key(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
  }
  void picture(QWidget* window, const char* name) {
    window->resize(1100, 720);
    EXPECT_TRUE(window->grab().save(QString::fromStdString((artefactFolder("fitting_window") / name).string())));
  }
};

TEST_F(FittingWindowTest, LoadsWithEveryScreenAndSwitchesThem) {
  auto* window = openNew();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Orvalis DSL/NAL Test");
  auto* tabs = findControl<QStackedWidget>(window, "SSTab1");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->count(), 8);
  EXPECT_EQ(tabs->currentIndex(), 3);
  auto* grid = findControl<QTableWidget>(window, "Gr_DSLAssessment");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->rowCount(), 12);
  EXPECT_EQ(grid->columnCount(), 15);
  EXPECT_EQ(grid->item(11, 0)->text(), "8000");
  EXPECT_EQ(grid->columnSpan(0, 1), 10);
  EXPECT_EQ(grid->columnSpan(0, 11), 4);
  EXPECT_EQ(grid->item(3, 3)->background().color(), QColor(244, 244, 244));
  EXPECT_TRUE(findControl<QTableWidget>(window, "Gr_DSLH_LVerification")->isColumnHidden(2));
  EXPECT_EQ(findControl<QAction>(window, "mnuDeleteAll")->text(), "Delete All Audiometric Meas.");
  // Markers and NAL frames follow the model (the new test applies the ear's stored choices).
  const FittingWindowModel& w = fittingWindowModel();
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(findControl<QLabel>(window, "CrShp4", i)->isHidden(), !w.CrShp4[static_cast<std::size_t>(i)].Visible);
  EXPECT_FALSE(findControl<QLabel>(window, "CrShp3", 0)->isHidden());
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(findControl<QWidget>(window, "NALTargetFrame", i)->isHidden(),
              !w.NALTargetFrame[static_cast<std::size_t>(i)].Visible)
        << i;
  for (const char* name : {"Gr_DSLMidVerification", "Gr_DSLHASpecifications", "Gr_LTass", "NALCurvesGrid1", "HOpr",
                           "HAnalyzer", "HAudiometer", "tstDate", "tstLSDate", "TestComment", "Toolbar1",
                           "StatusBar1", "StatusBar2", "EarCmd", "SSCommand2", "SSCommand4", "measDSLButton",
                           "measNALButton", "vsbGraph", "vsbGraph2", "Grp_Assess", "Grp_MLevel", "Grp_NAL",
                           "mnuOptions", "mnuCopy", "SSOption1(0)", "SSOption2(1)", "DSLGraphLabel", "mnuComSetup", "mnuAbout", "delCurve", "SetColors"})
    EXPECT_NE(findControl<QObject>(window, name), nullptr) << name;

  findControl<QAction>(window, "mnuDSLScreens", 4)->trigger();
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_FALSE(findControl<QAction>(window, "mnuDeleteAll")->isEnabled());
  EXPECT_FALSE(findControl<QWidget>(window, "delCurve")->isEnabled());
  picture(window, "page1_info.png");
  auto* list = findControl<QListWidget>(window, "ListView1");
  window->screenClicked(3);
  EXPECT_EQ(tabs->currentIndex(), 5);
  EXPECT_EQ(window->windowTitle(), "Orvalis DSL/NAL Test: NAL");
  EXPECT_EQ(list->currentRow(), 2);
  picture(window, "page5_nal.png");
  window->screenClicked(2);
  picture(window, "page4_dsl.png");
  window->screenClicked(1);
  picture(window, "page3_audiometry.png");
}

// The screen list from the keyboard: the arrow keys choose a screen and the
// page shown follows at once, as a click on the item does (caption and
// Delete menus too); Return on the item chosen does what a click does.
TEST_F(FittingWindowTest, TheScreenListSwitchesPagesFromTheKeyboard) {
  auto* window = openNew();
  ASSERT_NE(window, nullptr);
  auto* tabs = findControl<QStackedWidget>(window, "SSTab1");
  auto* list = findControl<QListWidget>(window, "ListView1");
  auto* deleteAll = findControl<QAction>(window, "mnuDeleteAll");
  ASSERT_TRUE(tabs && list && deleteAll);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  list->setFocus(Qt::TabFocusReason);
  // Arriving in the list changes nothing yet.
  EXPECT_EQ(tabs->currentIndex(), 3);
  EXPECT_EQ(window->windowTitle(), "Orvalis DSL/NAL Test");
  struct Step {
    Qt::Key key;
    int page;
    const char* caption;
    bool deletes;
  };
  const Step steps[] = {
      {Qt::Key_Down, 4, "Orvalis DSL/NAL Test: DSL", true},   {Qt::Key_Down, 5, "Orvalis DSL/NAL Test: NAL", true},
      {Qt::Key_Down, 1, "Orvalis DSL/NAL Test: Info", false}, {Qt::Key_Return, 1, "Orvalis DSL/NAL Test: Info", false},
      {Qt::Key_Home, 3, "Orvalis DSL/NAL Test: Audiometry", true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.caption);
    QTest::keyClick(list, step.key);
    EXPECT_EQ(tabs->currentIndex(), step.page);
    EXPECT_EQ(window->windowTitle().toStdString(), step.caption);
    EXPECT_EQ(deleteAll->isEnabled(), step.deletes);
    EXPECT_EQ(list->hasFocus(), true) << "the keyboard stays in the list";
  }
  // Return after the window itself moved to another screen (the View menu)
  // shows the list's chosen screen again.
  findControl<QAction>(window, "mnuDSLScreens", 3)->trigger();
  ASSERT_EQ(tabs->currentIndex(), 5);
  ASSERT_EQ(list->currentRow(), 2);
  QTest::keyClick(list, Qt::Key_Up);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(tabs->currentIndex(), 4);
  EXPECT_EQ(window->windowTitle(), "Orvalis DSL/NAL Test: DSL");

  // A click on a screen, on the one chosen already, and a View menu entry
  // each show their screen once: the window shows its model as often as it
  // does when shown once (its lists refilled, counted by their changes).
  int listChanges = 0;
  for (QComboBox* box : window->findChildren<QComboBox*>())
    QObject::connect(box, &QComboBox::currentIndexChanged, window, [&] { ++listChanges; });
  fittingWindowHooks().showModel();
  const int oneShow = listChanges;
  ASSERT_GT(oneShow, 0);
  struct Choice {
    const char* what;
    std::function<void()> choose;
    int page;
  };
  const auto click = [list](int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  };
  const Choice choices[] = {
      {"a click on NAL", [&] { click(2); }, 5},
      {"a click on NAL again", [&] { click(2); }, 5},
      {"View, Screens, Audiometry", [&] { findControl<QAction>(window, "mnuDSLScreens", 1)->trigger(); }, 3},
      {"View, Screens, Audiometry again", [&] { findControl<QAction>(window, "mnuDSLScreens", 1)->trigger(); }, 3},
  };
  for (const Choice& choice : choices) {
    SCOPED_TRACE(choice.what);
    listChanges = 0;
    choice.choose();
    EXPECT_EQ(tabs->currentIndex(), choice.page);
    EXPECT_EQ(listChanges, oneShow) << "the screen was shown " << listChanges / oneShow << " times";
  }
}

// A threshold typed at one frequency is on the audiogram at its place once
// the graphs are refreshed (typing itself redraws nothing), and nothing is
// drawn where none was typed.
TEST_F(FittingWindowTest, AThresholdTypedAtOneFrequencyIsDrawnThereOnRefresh) {
  auto* window = openNew();
  ASSERT_NE(window, nullptr);
  FittingWindowModel& w = fittingWindowModel();
  auto* assessment = findControl<QTableWidget>(window, "Gr_DSLAssessment");
  w.Gr_DSLAssessment.setCurrentCell(3, 1);  // 500 Hz, "AC Threshold (HL)"
  QTest::keyClicks(assessment, "50");
  findControl<QAction>(window, "mnuRefreshData")->trigger();
  auto* canvas = dynamic_cast<RecordingCanvas*>(w.Grp_Assess.canvas.get());
  ASSERT_NE(canvas, nullptr);
  std::vector<GraphOp> thresholds;
  for (const GraphOp& op : canvas->sinceLastClear())
    if (op.kind == GraphOp::Kind::Picture && op.path == shellTables().picRightAir) thresholds.push_back(op);
  ASSERT_EQ(thresholds.size(), 1u) << "one AC threshold symbol, at the one frequency typed";
  EXPECT_DOUBLE_EQ(thresholds[0].x1, fittingGraphX(w.Grp_Assess.ScaleWidth, 500));
  EXPECT_DOUBLE_EQ(thresholds[0].y1, 50);
  picture(window, "typed_audiometry_refreshed.png");
}

// A screen reader hears every cell of the grids a person types in with its
// frequency and its column's title, never with the numbers of the table's
// rows and columns; an empty cell too.
TEST_F(FittingWindowTest, EachGridCellIsHeardWithItsFrequencyAndColumnTitle) {
  auto* window = openNew();
  ASSERT_NE(window, nullptr);
  FittingWindowModel& w = fittingWindowModel();
  auto* assessment = findControl<QTableWidget>(window, "Gr_DSLAssessment");
  w.Gr_DSLAssessment.setCurrentCell(3, 1);
  QTest::keyClicks(assessment, "30");
  for (auto [row, col, spoken] : {std::tuple{3, 1, "500 Hz, AC Threshold (HL), 30"},
                                  std::tuple{2, 2, "250 Hz, BC Threshold (HL)"}, std::tuple{5, 11, "1000 Hz, Exponent"}})
    EXPECT_EQ(heardCell(assessment, row, col).spoken(), spoken);
  // Every value cell of the three grids: its row's frequency and the title
  // its column shows, whatever the chosen spectrum names the columns.
  const std::pair<const char*, const GridModel*> grids[] = {{"Gr_DSLAssessment", &w.Gr_DSLAssessment},
                                                            {"Gr_DSLMidVerification", &w.Gr_DSLMidVerification},
                                                            {"Gr_DSLH_LVerification", &w.Gr_DSLH_LVerification}};
  for (const auto& [name, model] : grids) {
    auto* grid = findControl<QTableWidget>(window, name);
    for (int r = 2; r < grid->rowCount(); ++r)
      for (int c = 1; c < grid->columnCount(); ++c) {
        const HeardCell heard = heardCell(grid, r, c);
        const std::string where = std::string(name) + " " + std::to_string(r) + "," + std::to_string(c);
        EXPECT_EQ(heard.rowHeading.toStdString(), model->textMatrix(r, 0) + " Hz") << where;
        // The group heading over it joins the title where the column's own
        // is repeated under another group ("CRV 1: (Meas.)").
        const QString own = QString::fromStdString(model->textMatrix(1, c)).trimmed();
        EXPECT_TRUE(!own.isEmpty() && heard.columnHeading.endsWith(own)) << where << ": " << heard.spoken();
      }
  }
}

// The grids of one ear's values read alike for both ears: every cell says
// the ear the window shows, and the other once the ear button switched it.
TEST_F(FittingWindowTest, EveryCellOfTheEarsGridsSaysTheEarShown) {
  auto* window = openNew();
  ASSERT_NE(window, nullptr);
  auto* earButton = findControl<QPushButton>(window, "EarCmd");
  ASSERT_NE(earButton, nullptr);
  for (const char* ear : {"Right Ear", "Left Ear"}) {
    if (!earButton->text().contains(QString(ear).section(' ', 0, 0), Qt::CaseInsensitive)) earButton->click();
    for (const char* name : {"Gr_DSLAssessment", "Gr_DSLMidVerification", "Gr_DSLH_LVerification",
                             "Gr_DSLHASpecifications"}) {
      auto* grid = findControl<QTableWidget>(window, name);
      ASSERT_NE(grid, nullptr) << name;
      for (int r = 2; r < grid->rowCount(); ++r)
        for (int c = 1; c < grid->columnCount(); ++c)
          EXPECT_EQ(heardCell(grid, r, c).description.toStdString(), ear) << name << " " << r << "," << c;
    }
    // The long-term speech spectrum is the same for both ears, and says none.
    EXPECT_EQ(heardCell(findControl<QTableWidget>(window, "Gr_LTass"), 2, 1).description, "");
  }
}

TEST_F(FittingWindowTest, TypedValuesAreSavedListedAndReopened) {
  audiogram("2026-03-01", 30, {{250, 20}, {500, 25}, {1000, 40}});
  auto* window = openNew();
  ASSERT_NE(window, nullptr);
  auto* grid = findControl<QTableWidget>(window, "Gr_DSLAssessment");
  EXPECT_EQ(grid->item(2, 1)->text(), "20");  // the client's audiogram
  EXPECT_EQ(findControl<QPushButton>(window, "EarCmd")->text(), "Ear: RIGHT");
  fittingWindowModel().Gr_DSLAssessment.setCurrentCell(6, 2);
  key(grid, Qt::Key_3, "3");
  key(grid, Qt::Key_5, "5");
  key(grid, Qt::Key_5, "5");  // 355 is past 200: kept as typed, said, marked
  EXPECT_EQ(grid->item(6, 2)->text(), "355");
  EXPECT_EQ(ui::refusedKeyWords(grid).toStdString(), "355 is out of range: whole numbers from -100 to 200 dB HL.");
  key(grid, Qt::Key_Return);
  EXPECT_EQ(grid->item(6, 2)->data(Qt::AccessibleDescriptionRole).toString().toStdString(),
            "355 is out of range: whole numbers from -100 to 200 dB HL.");
  key(grid, Qt::Key_2, "2");  // after Return a digit starts a new value
  key(grid, Qt::Key_0, "0");
  key(grid, Qt::Key_0, "0");
  EXPECT_EQ(grid->item(6, 2)->text(), "200");
  findControl<QAction>(window, "mnuSave")->trigger();
  ASSERT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Test WHERE TstTypeNo = 15").asInteger(), 1);

  // New (empty) after the save asks nothing and clears the grid.
  findControl<QAction>(window, "mnuNewEmpty")->trigger();
  EXPECT_TRUE(boxes.asked().empty());
  EXPECT_EQ(grid->item(6, 2)->text(), "");

  // Open lists the stored test; opening it shows the typed values again.
  boxes.thenAnswer(BoxAnswer::No);
  findControl<QAction>(window, "mnuOpen")->trigger();
  auto* open = dynamic_cast<ui::DSLOpenTest*>(ui::windows().find("DSLOpenTest"));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->windowTitle(), "Open DSL/NAL Test");
  auto* tests = findControl<QTreeWidget>(open, "ListView1");
  ASSERT_EQ(tests->topLevelItemCount(), 1);
  EXPECT_EQ(tests->topLevelItem(0)->text(0), "DSL/NAL Test");
  open->grab().save(QString::fromStdString((artefactFolder("fitting_window") / "open_test.png").string()));
  // Nothing selected: Open does nothing and the window stays.
  findControl<QPushButton>(open, "SSCommand1")->click();
  EXPECT_EQ(fittingWindowModel().Gr_DSLAssessment.textMatrix(6, 2), "");
  tests->setCurrentItem(tests->topLevelItem(0));
  findControl<QPushButton>(open, "SSCommand1")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ui::windows().find("DSLOpenTest"), nullptr);
  EXPECT_EQ(grid->item(6, 2)->text(), "200");
  EXPECT_EQ(grid->item(2, 1)->text(), "20");
  EXPECT_EQ(fittingState().session.DSLTestStored, 1);
}

// Typed with the keys a clinician uses: the keypad's digits, Return
// between values, the workstation's decimal comma in a verification grid.
// A value typed and not yet saved survives View Curve Data and a curve's
// check box, and the save stores it.
TEST_F(FittingWindowTest, TypedValuesAreKeptAsTypedUntilSaved) {
  CommaLocale german;  // a German workstation
  ASSERT_TRUE(german.active());
  ASSERT_EQ(decimal::workstationDecimalMark(), ',');
  shellState().generalDateFormat = "yyyy/mm/dd";
  auto* window = openNew();
  ASSERT_NE(window, nullptr);
  FittingWindowModel& w = fittingWindowModel();
  auto* assessment = findControl<QTableWidget>(window, "Gr_DSLAssessment");
  w.Gr_DSLAssessment.setCurrentCell(3, 1);  // 500 Hz, "AC Threshold (HL)"
  for (Qt::Key digit : {Qt::Key_4, Qt::Key_5}) QTest::keyClick(assessment, digit, Qt::KeypadModifier);
  EXPECT_EQ(assessment->item(3, 1)->text(), "45") << "the keypad's digits type nothing";
  QTest::keyClick(assessment, Qt::Key_Return);
  QTest::keyClicks(assessment, "50,5");
  EXPECT_EQ(assessment->item(3, 1)->text(), "50") << "a threshold is whole: the comma joins no digits";
  window->resize(1100, 720);
  EXPECT_TRUE(window->grab().save(QString::fromStdString((artefactFolder("fitting_window") / "typed_audiometry.png").string())));

  // The DSL screen's View Curve Data and a curve's check box refill the grids.
  window->screenClicked(2);
  findControl<QPushButton>(window, "SSCommand3")->click();
  auto* mid = findControl<QTableWidget>(window, "Gr_DSLMidVerification");
  EXPECT_EQ(assessment->item(3, 1)->text(), "50") << "View Curve Data lost the typed threshold";
  w.Gr_DSLMidVerification.setCurrentCell(3, 3);  // 500 Hz, "CRV 1: (Meas.)"
  QTest::keyClicks(mid, "62,5");
  QTest::keyClick(mid, Qt::Key_Return);
  EXPECT_EQ(mid->item(3, 3)->text(), "62.5");
  EXPECT_EQ(w.Gr_DSLMidVerification.row(), 4) << "Return moves down";
  EXPECT_TRUE(window->grab().save(QString::fromStdString((artefactFolder("fitting_window") / "typed_verification.png").string())));
  findControl<QPushButton>(window, "SSCommand10")->click();  // back to the DSL curves
  findControl<QCheckBox>(window, "CrvLbl4(0)")->click();
  EXPECT_EQ(assessment->item(3, 1)->text(), "50");
  EXPECT_EQ(mid->item(3, 3)->text(), "62.5");

  // Saved, the threshold is stored. A new test is dated today; saved
  // again, its creation date is the one typed: with a day February lacks,
  // the save refuses it and the text stays; mended, it is stored.
  findControl<QAction>(window, "mnuSave")->trigger();
  EXPECT_EQ(fittingState().earRecord(1).curve(DSLAudThHL).DSLYDataVal[1], 50.0f);
  auto* created = findControl<ui::DatePicker>(window, "tstDate");
  boxes.clear();
  findControl<QAction>(window, "mnuDSLScreens", 4)->trigger();  // the Info page, with the test's dates
  created->field()->setFocus(Qt::TabFocusReason);
  created->field()->selectAll();
  QTest::keyClicks(created->field(), "2026/02/30");
  findControl<QWidget>(window, "TestComment")->setFocus(Qt::TabFocusReason);  // on to the comment
  findControl<QAction>(window, "mnuSave")->trigger();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text,
            "You should enter 'Test Creation Date' in this format: yyyy/mm/dd . The test is not saved!");
  // The refused date has the keyboard again, selected to be typed over.
  EXPECT_EQ(window->focusWidget(), created->field());
  EXPECT_EQ(created->field()->selectedText(), "2026/02/30");
  EXPECT_EQ(created->displayText(), "2026/02/30");
  EXPECT_EQ(db->scalar("SELECT TstDate FROM Test WHERE TstTypeNo = 15").asText(), "2026-03-03");
  created->field()->selectAll();
  QTest::keyClicks(created->field(), "2026/02/27");
  boxes.clear();
  findControl<QAction>(window, "mnuSave")->trigger();
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  EXPECT_EQ(db->scalar("SELECT TstDate FROM Test WHERE TstTypeNo = 15").asText(), "2026-02-27");
}

}  // namespace
}  // namespace orvalis::testing
