// A clinician's typing in the fitting window of the assembled program, by
// keys alone: an audiogram and an RECD measured with a probe that failed at
// 4000 and 6000 Hz, typed with the workstation's decimal mark (the suite also
// runs in German and Turkish); refreshed, looked at in the NAL curve data,
// saved, opened again and printed. And a save in the middle of typing a
// column, after which the typing goes on in the same column.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <map>
#include <filesystem>

#include "RoadFixture.h"
#include "db/OfficeDatabaseFile.h"
#include "decimal/DecimalText.h"
#include "jet/Connection.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "shell/ui/ControlNames.h"
#include "support/PdfPage.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

// The frequency rows of the assessment grid, 250 to 8000 Hz.
constexpr int kFirstRow = 2;
constexpr int kAcColumn = 1, kBcColumn = 2, kRecdColumn = 12;

class TypedFittingRoad : public RoadTest {
 protected:
  QWidget* screen(QWidget* fitting, int number) {
    auto* screens = findControl<QListWidget>(fitting, "ListView1");
    if (!screens || !screens->item(number - 1)) return nullptr;
    emit screens->itemClicked(screens->item(number - 1));
    letEventsRun();
    return fitting;
  }
  // A value as a person types it here: the point is the workstation's
  // decimal mark key.
  static QString typed(const std::string& value) {
    QString keys = QString::fromStdString(value);
    keys.replace('.', QChar(decimal::workstationDecimalMark()));
    return keys;
  }
  // The grid has the keyboard, its window in front.
  static bool focusOn(QWidget* fitting, QTableWidget* grid) {
    fitting->activateWindow();
    if (!QTest::qWaitForWindowActive(fitting, 10000)) return false;
    grid->setFocus();
    letEventsRun();
    return grid->hasFocus();
  }
  // Values typed down a column of the assessment grid, each cell reached as
  // a click reaches it; an empty value leaves its row as it is.
  static void typeColumn(QTableWidget* grid, int column, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i].empty()) continue;
      grid->setCurrentCell(kFirstRow + static_cast<int>(i), column);
      typeKeys(grid, typed(values[i]));
    }
  }
  static std::vector<std::string> column(QTableWidget* grid, int column) {
    std::vector<std::string> texts;
    for (int row = kFirstRow; row < kFirstRow + 10; ++row)
      texts.push_back(grid->item(row, column) ? grid->item(row, column)->text().toStdString() : std::string());
    return texts;
  }
  // The NAL curve data of the 2cc coupler gain view, as the table shows it.
  std::vector<std::string> couplerCurveData(QWidget* fitting) {
    screen(fitting, 3);
    if (auto* gain = findControl<QRadioButton>(fitting, "NALTargetOpt", 1)) gain->click();
    if (auto* coupler = findControl<QRadioButton>(fitting, "NALTargetOpt", 4)) coupler->click();
    click(fitting, "SSCommand14");
    const GridModel& table = fittingWindowModel().NALCurvesGrid1;
    std::vector<std::string> rows;
    for (int r = 0; r < table.rows(); ++r) {
      std::string row;
      for (int c = 0; c < table.cols(); ++c) row += table.textMatrix(r, c) + "|";
      rows.push_back(row);
    }
    return rows;
  }
  // The stored points of a curve kind of the last fitting test's right ear,
  // frequency and level.
  std::vector<std::pair<double, double>> stored(int kind) {
    std::vector<std::pair<double, double>> points;
    for (const jet::Row& r : db::currentDatabase()->query(
             "SELECT d.DSLXDataVal AS x, d.DSLYDataVal AS y FROM DSLTest t JOIN DSLTestData c ON c.DSLTstCode = "
             "t.DSLTstCode JOIN DSLData d ON d.DSLDataCode = c.DSLDataCode WHERE t.TstCode = ? AND t.DSLDataEar = 1 "
             "AND c.DSLDataType = ? AND d.DSLYDataVal > -999 ORDER BY d.DSLXDataVal",
             {lastFittingTestOf(office_), kind}))
      points.emplace_back(r["x"].asReal(), r["y"].asReal());
    return points;
  }
  // The fitting window's assessment grid, with the keyboard's focus; none
  // where it is missing or takes no focus.
  QTableWidget* assessmentInFocus(QWidget* fitting) {
    auto* grid = findControl<QTableWidget>(fitting, "Gr_DSLAssessment");
    return grid && focusOn(fitting, grid) ? grid : nullptr;
  }
  static std::string statusNote(QWidget* fitting) {
    auto* panel = findControl<QLabel>(fitting, "StatusBar1Panel(3)");
    return panel ? panel->text().toStdString() : std::string("(no panel)");
  }
};

// RECD "Measured"; the RECD typed at 250 to 3000 and 8000 Hz in tenths, 4000
// and 6000 Hz left empty. After Refresh the cells show what was typed and
// the save stores it; the NAL-NL1 2cc targets at the gap are sane levels and
// the same before the save and after the test is opened again, on the
// screen and on the printed numeric page; the status bar names the gap.
TEST_F(TypedFittingRoad, ARecdTypedWithAGapIsUsedPointByPointAndReadsTheSameOnTheSecondVisit) {
  start();
  QWidget* fitting = newFittingTestOnScreen(office_, 3);
  ASSERT_NE(fitting, nullptr) << said();
  auto* measured = findControl<QRadioButton>(fitting, "NALOption", 9);
  ASSERT_NE(measured, nullptr);
  measured->click();
  ASSERT_TRUE(screen(fitting, 1));
  QTableWidget* grid = assessmentInFocus(fitting);
  ASSERT_NE(grid, nullptr) << "the assessment grid is not there to type in";
  typeColumn(grid, kAcColumn, {"40", "45", "50", "55", "60", "65", "70", "75", "80", "85"});
  const std::vector<std::string> recd = {"4.5", "7.5", "9.5", "-2.5", "8", "10", "11", "", "", "13"};
  typeColumn(grid, kRecdColumn, recd);
  ASSERT_TRUE(trigger(fitting, "mnuRefreshData")) << said();
  EXPECT_EQ(column(grid, kRecdColumn), recd) << "the refresh changed what was typed";
  const std::string gapNote = "No measured RECD at 4000 and 6000 Hz: the targets there use the predicted values";
  EXPECT_EQ(statusNote(fitting), gapNote);
  fitting->resize(1280, 800);
  fitting->grab().save(QString::fromStdString((testing::artefactFolder("roads") / "fitting-recd-with-a-gap.png").string()));

  const auto targets = fittingState().NALTargets.couplerGainTargets[1];
  for (std::size_t k = 0; k < 3; ++k)
    for (int band : {14, 15, 16, 17}) {  // 3150, 4000, 5000, 6300 Hz
      const double v = targets[k][static_cast<std::size_t>(band)];
      EXPECT_TRUE(v > 0 && v < 80) << "curve " << k + 1 << ", band " << band << ": " << v << " dB";
    }
  const std::vector<std::string> shown = couplerCurveData(fitting);
  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  ASSERT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
  EXPECT_EQ(stored(5), (std::vector<std::pair<double, double>>{
                           {250, 4.5}, {500, 7.5}, {750, 9.5}, {1000, -2.5}, {1500, 8}, {2000, 10}, {3000, 11}, {8000, 13}}))
      << "the RECD as typed, nothing at 4000 and 6000 Hz";

  ASSERT_TRUE(trigger(fitting, "mnuExit")) << said();
  letEventsRun();
  ASSERT_TRUE(openStoredClientTest(lastFittingTestOf(office_))) << said();
  fitting = windows().find("DSLTestFrm");
  ASSERT_NE(fitting, nullptr) << said();
  grid = findControl<QTableWidget>(fitting, "Gr_DSLAssessment");
  EXPECT_EQ(column(grid, kRecdColumn), recd);
  EXPECT_EQ(statusNote(fitting), gapNote);
  EXPECT_EQ(couplerCurveData(fitting), shown) << "the NAL curve data changed with the second visit";
  EXPECT_EQ(fittingState().NALTargets.couplerGainTargets[1], targets);

  // The numeric page prints the table as the screen shows it.
  const std::filesystem::path printed = folder_.path() / "printed";
  std::filesystem::create_directories(printed);
  ::setenv("ORVALIS_PRINT_PDF", (printed / "nal.pdf").c_str(), 1);
  ASSERT_TRUE(trigger(fitting, "mnuPrint")) << said();
  QWidget* dialog = fitting->findChild<QWidget*>("NALPrintFrm");
  ASSERT_NE(dialog, nullptr) << said();
  ASSERT_TRUE(dialog->isVisible());
  findControl<QCheckBox>(dialog, "CrLbl1", 0)->setChecked(false);
  findControl<QCheckBox>(dialog, "CrLbl1", 1)->setChecked(true);
  ASSERT_TRUE(click(dialog, "SSCommand3")) << said();
  letEventsRun();
  ::unsetenv("ORVALIS_PRINT_PDF");
  ASSERT_TRUE(std::filesystem::exists(printed / "nal.pdf")) << said();
  const std::filesystem::path kept = testing::artefactFolder("roads") / "nal-curve-data-recd-with-a-gap.pdf";
  std::filesystem::copy_file(printed / "nal.pdf", kept, std::filesystem::copy_options::overwrite_existing);
  const testing::PdfPage page = testing::readPdfPage(kept, 1, 150);
  const GridModel& table = fittingWindowModel().NALCurvesGrid1;
  int row4000 = -1;
  for (int r = 0; r < table.rows(); ++r)
    if (table.textMatrix(r, 0) == "4000") row4000 = r;
  ASSERT_GE(row4000, 0);
  for (int c = 1; c < table.cols(); ++c) {
    const std::string& cell = table.textMatrix(row4000, c);
    if (cell.empty()) continue;
    EXPECT_FALSE(page.find(cell).empty()) << "the page lacks " << cell << " of 4000 Hz";
  }
  // The page says which targets rest on the predicted RECD.
  std::string words;
  for (const testing::PdfWord& w : page.words) words += w.text + " ";
  EXPECT_NE(words.find("No measured RECD at 4000 and 6000 Hz"), std::string::npos) << "the page does not say the gap";
}

// AC thresholds typed down their column with Down; Ctrl+S in the middle of
// it. The cell stays where the typing was, so the next value typed after
// Down lands in the AC column at 8000 Hz and the next save stores it as air
// conduction; the saves never moved the grid's cell on the way.
TEST_F(TypedFittingRoad, ASaveInTheMiddleOfTypingAColumnLeavesTheTypingWhereItWas) {
  start();
  QWidget* fitting = newFittingTestOnScreen(office_, 1);
  ASSERT_NE(fitting, nullptr) << said();
  QTableWidget* grid = assessmentInFocus(fitting);
  ASSERT_NE(grid, nullptr) << "the assessment grid is not there to type in";
  grid->setCurrentCell(kFirstRow, kAcColumn);
  const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(fitting->windowHandle(), key, modifiers);
    letEventsRun();
  };
  for (const char* value : {"40", "45", "50", "55", "60", "65", "70", "75", "80"}) {
    typeKeys(grid, value);
    if (std::string(value) != "80") press(Qt::Key_Down);
  }
  ASSERT_EQ(grid->currentRow(), kFirstRow + 8);  // 6000 Hz
  int moves = 0;
  QObject::connect(grid, &QTableWidget::currentCellChanged, grid, [&] { ++moves; });
  press(Qt::Key_S, Qt::ControlModifier);
  ASSERT_GT(lastFittingTestOf(office_), 0) << "Ctrl+S saved nothing: " << said();
  EXPECT_EQ(moves, 0) << "the save moved the grid's cell";
  EXPECT_EQ(grid->currentRow(), kFirstRow + 8);
  EXPECT_EQ(grid->currentColumn(), kAcColumn);
  press(Qt::Key_Down);
  typeKeys(grid, "85\r");
  const int before = moves;
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(moves, before) << "the save moved the grid's cell";
  ASSERT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
  EXPECT_EQ(stored(1).back(), (std::pair<double, double>{8000, 85})) << "air conduction";
  EXPECT_TRUE(stored(40).empty()) << "nothing was typed as bone conduction";
  EXPECT_EQ(column(grid, kBcColumn), std::vector<std::string>(10));
}

// A lone minus left in the AC column holds no value: it is shown empty once
// the value ends, and the save stores every typed level below it.
TEST_F(TypedFittingRoad, ALoneMinusInAColumnLosesNoRowBelowIt) {
  start();
  QWidget* fitting = newFittingTestOnScreen(office_, 1);
  ASSERT_NE(fitting, nullptr) << said();
  QTableWidget* grid = assessmentInFocus(fitting);
  ASSERT_NE(grid, nullptr) << "the assessment grid is not there to type in";
  typeColumn(grid, kAcColumn, {"40", "45", "-", "55", "60", "65", "70", "75", "80", "85"});
  trigger(fitting, "mnuSave");
  ASSERT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
  EXPECT_EQ(column(grid, kAcColumn)[2], "") << "the grid shows a text the save did not store";
  EXPECT_EQ(stored(1), (std::vector<std::pair<double, double>>{{250, 40}, {500, 45}, {1000, 55}, {1500, 60},
                                                                {2000, 65}, {3000, 70}, {4000, 75}, {6000, 80},
                                                                {8000, 85}}));
}

// Measured levels typed across the mid-level verification grid's 250 Hz row
// with Tab, as a clinician reads them off the analyzer: Tab goes on along
// the cells the real-ear view shows (never into the coupler columns it
// hides) and out of the grid at the row's end. Saved, closed and opened
// again, each value stands where it was seen, and the hidden columns hold
// none.
TEST_F(TypedFittingRoad, ARowTypedAcrossTheVerificationGridWithTabIsStoredWhereItWasSeen) {
  start();
  QWidget* fitting = newFittingTestOnScreen(office_, 2);
  ASSERT_NE(fitting, nullptr) << said();
  ASSERT_TRUE(click(fitting, "SSCommand3")) << said();  // View Curve Data
  auto* grid = findControl<QTableWidget>(fitting, "Gr_DSLMidVerification");
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(focusOn(fitting, grid)) << "the verification grid takes no keyboard";
  const auto press = [&](Qt::Key key) {
    QTest::keyClick(fitting->windowHandle(), key);
    letEventsRun();
  };
  // What each cell of the row showed once typed into, by column.
  std::map<int, std::string> seen;
  int value = 55;
  for (int cell = 0; cell < 13 && grid->hasFocus(); ++cell, value += 5) {
    const int row = grid->currentRow(), col = grid->currentColumn();
    ASSERT_EQ(row, kFirstRow) << "Tab left the 250 Hz row";
    ASSERT_FALSE(grid->isColumnHidden(col)) << "Tab went into the hidden column " << col;
    typeKeys(grid, QString::number(value));
    if (!grid->item(row, col)->text().isEmpty()) seen[col] = grid->item(row, col)->text().toStdString();
    press(Qt::Key_Tab);
  }
  EXPECT_FALSE(grid->hasFocus()) << "Tab at the row's last cell kept the keyboard in the grid";
  // The three measured real-ear curves took their values; the targets none.
  ASSERT_EQ(seen.size(), 3u);
  for (int measured : {3, 7, 11}) EXPECT_EQ(seen.count(measured), 1u) << "nothing typed in column " << measured;
  const auto rowOfTheGrid = [&] {
    const GridModel& model = fittingWindowModel().Gr_DSLMidVerification;
    std::map<int, std::string> measured;
    for (int col : {3, 4, 7, 8, 11, 12})
      if (!model.textMatrix(kFirstRow, col).empty()) measured[col] = model.textMatrix(kFirstRow, col);
    return measured;
  };
  EXPECT_EQ(rowOfTheGrid(), seen) << "a hidden coupler column holds a value";
  fitting->resize(1280, 800);
  fitting->grab().save(
      QString::fromStdString((testing::artefactFolder("roads") / "fitting-verification-typed.png").string()));

  QTest::keyClick(fitting->windowHandle(), Qt::Key_S, Qt::ControlModifier);
  letEventsRun();
  ASSERT_GT(lastFittingTestOf(office_), 0) << "Ctrl+S saved nothing: " << said();
  ASSERT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
  ASSERT_TRUE(trigger(fitting, "mnuExit")) << said();
  letEventsRun();
  ASSERT_TRUE(openStoredClientTest(lastFittingTestOf(office_))) << said();
  ASSERT_NE(windows().find("DSLTestFrm"), nullptr) << said();
  EXPECT_EQ(rowOfTheGrid(), seen) << "the second visit shows other values than were typed";
}

}  // namespace
}  // namespace orvalis::roads
