// A clinician's typing in the fitting window of the assembled program, by
// keys alone: an audiogram and an RECD measured with a probe that failed at
// 4000 and 6000 Hz, typed with the workstation's decimal mark (the suite also
// runs in German and Turkish); refreshed, looked at in the NAL curve data,
// saved, opened again and printed. A save in the middle of typing a
// column, after which the typing goes on in the same column. The Info
// screen's reserve gain and the settings window's CTWB retyped, and every
// choice of the settings window made, each the same on the screen, in the
// targets and in the office through Refresh, Save and File > Open.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <filesystem>

#include "RoadFixture.h"
#include "db/OfficeDatabaseFile.h"
#include "decimal/DecimalText.h"
#include "jet/Connection.h"
#include "fitting/DslEnvironment.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "shell/ui/ControlNames.h"
#include "shell/GeneralFormats.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/RefusedKeys.h"
#include "support/PdfPage.h"
#include "support/OutsideMark.h"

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
  // A box retyped as a person does it: a click into it, Ctrl+A, the keys
  // (Backspace when none), and Tab on to the next control unless the box is
  // not to be left yet.
  static void retype(QLineEdit* box, const QString& keys, bool leave = true) {
    QWidget* window = box->window();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 10000)) << "the window takes the keyboard";
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (keys.isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
    else QTest::keyClicks(box, keys);
    if (leave) QTest::keyClick(box, Qt::Key_Tab);
    letEventsRun();
  }
  // The settings window as the View menu opens it, over the fitting window
  // and modal: `work` runs in it, then its Exit button closes it. Whether it
  // opened.
  static bool inSettings(QWidget* fitting, const std::function<void(QWidget*)>& work) {
    return inModalWindow("DSLOptionsForm", [fitting] { trigger(fitting, "mnuOptions"); }, [&](QWidget* form) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(form, 10000)) << "the window takes the keyboard";
      work(form);
      click(form, "cmdexit2");
    });
  }
  // What the settings window shows: every list's item, every option's state
  // and the CTWB box, by control name.
  static std::vector<std::string> settingsShown(QWidget* form) {
    std::vector<std::string> shown;
    for (auto* list : form->findChildren<QComboBox*>())
      shown.push_back(list->objectName().toStdString() + "=" + list->currentText().trimmed().toStdString());
    for (auto* option : form->findChildren<QRadioButton*>())
      shown.push_back(option->objectName().toStdString() + (option->isChecked() ? "=on" : "=off"));
    for (auto* box : form->findChildren<QLineEdit*>())
      if (!box->objectName().isEmpty()) shown.push_back(box->objectName().toStdString() + "=" + box->text().toStdString());
    std::sort(shown.begin(), shown.end());
    return shown;
  }
  // The entries of `now` that differ from `before`, as "was -> is".
  static std::string changes(const std::vector<std::string>& before, const std::vector<std::string>& now) {
    std::string said;
    for (std::size_t i = 0; i < std::max(before.size(), now.size()); ++i) {
      const std::string was = i < before.size() ? before[i] : "", is = i < now.size() ? now[i] : "";
      if (was != is) said += "[" + was + " -> " + is + "] ";
    }
    return said;
  }
  std::vector<std::string> settingsShownBy(QWidget* fitting) {
    std::vector<std::string> shown;
    EXPECT_TRUE(inSettings(fitting, [&](QWidget* form) { shown = settingsShown(form); })) << said();
    return shown;
  }
  // The right ear's targets: NAL-NL1's of every view, and every DSL curve of
  // the ear's record.
  static std::vector<double> rightEarTargets() {
    std::vector<double> all;
    const NALTargetTables& t = fittingState().NALTargets;
    for (const auto* curves : {&t.reigTargets, &t.reagTargets, &t.couplerGainTargets})
      for (const auto& bands : (*curves)[1]) all.insert(all.end(), bands.begin(), bands.end());
    for (const auto* ears : {&t.mpoRealEarTargets, &t.mpoCouplerTargets})
      all.insert(all.end(), (*ears)[1].begin(), (*ears)[1].end());
    for (const DSLEarCurve& curve : fittingState().DSLEarRight.DSLCurves)
      all.insert(all.end(), curve.DSLYDataVal.begin(), curve.DSLYDataVal.end());
    return all;
  }
  // The stored settings of a test's ears, column by column.
  static std::string storedSettings(std::int64_t test) {
    std::string all;
    for (const jet::Row& r :
         db::currentDatabase()->query("SELECT * FROM DSLTest WHERE TstCode = ? ORDER BY DSLDataEar", {test}))
      for (std::size_t i = 0; i < r.size(); ++i) {
        const std::string& name = r.names()[i];
        if (name == "DSLTstCode" || name == "DSLLastSaveDate" || name == "DSLLastSaveTime") continue;
        all += name + "=" + (r.at(i).isNull() ? std::string("NULL") : r.at(i).asText()) + "; ";
      }
    return all;
  }
  static long long storedOfRightEar(std::int64_t test, const char* column) {
    return db::currentDatabase()
        ->scalar(std::string("SELECT ") + column + " FROM DSLTest WHERE TstCode = ? AND DSLDataEar = 1", {test})
        .asInteger();
  }
  // File > New, so that nothing of the stored test stays in the window, then
  // File > Open (the new test left unsaved) with the test chosen in its list.
  bool openThroughFileOpen(QWidget* fitting, std::int64_t test) {
    boxes_.alwaysAnswer("Do you want to save the new test.", BoxAnswer::No);
    if (!trigger(fitting, "mnuNew") || !trigger(fitting, "mnuOpen")) return false;
    QWidget* list = windows().find("DSLOpenTest");
    if (!list) list = QApplication::activeWindow();
    auto* tests = list ? findControl<QTreeWidget>(list, "ListView1") : nullptr;
    if (!tests) return false;
    for (int i = 0; i < tests->topLevelItemCount(); ++i)
      if (tests->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == test) {
        tests->setCurrentItem(tests->topLevelItem(i));
        return click(list, "SSCommand1");
      }
    return false;
  }
  // The Info screen's 2cc derivation grid: full-on gain less user gain at
  // each frequency that has both.
  static std::vector<std::string> reserveInTheGrid(QWidget* fitting) {
    auto* grid = findControl<QTableWidget>(fitting, "Gr_DSLHASpecifications");
    std::vector<std::string> reserves;
    for (int row = 2; grid && row < grid->rowCount(); ++row) {
      auto cell = [&](int c) { return grid->item(row, c) ? grid->item(row, c)->text() : QString(); };
      if (cell(2).isEmpty() || cell(3).isEmpty()) continue;
      reserves.push_back(QString::number(decimal::readWhole(cell(2).toStdString()).value_or(-1) -
                                         decimal::readWhole(cell(3).toStdString()).value_or(-1))
                             .toStdString());
    }
    return reserves;
  }
  // The fitting window's File > Print, its print options answered by Print
  // with the test page ticked or not and the numeric data ticked: the file
  // printed, kept under `name`; an empty path when nothing was printed.
  std::filesystem::path printedThroughTheOptions(QWidget* fitting, bool testPage, const char* name) {
    const std::filesystem::path printed = folder_.path() / "printed";
    std::filesystem::create_directories(printed);
    std::filesystem::remove(printed / "fitting.pdf");
    ::setenv("ORVALIS_PRINT_PDF", (printed / "fitting.pdf").c_str(), 1);
    trigger(fitting, "mnuPrint");
    QWidget* dialog = fitting->findChild<QWidget*>("NALPrintFrm");
    if (!dialog) dialog = fitting->findChild<QWidget*>("DSLPrintFrm");
    if (dialog && dialog->isVisible()) {
      findControl<QCheckBox>(dialog, "CrLbl1", 0)->setChecked(testPage);
      findControl<QCheckBox>(dialog, "CrLbl1", 1)->setChecked(true);
      click(dialog, "SSCommand3");
      letEventsRun();
    }
    ::unsetenv("ORVALIS_PRINT_PDF");
    if (!std::filesystem::exists(printed / "fitting.pdf")) {
      ADD_FAILURE() << "nothing printed: " << said();
      return {};
    }
    const std::filesystem::path kept = testing::artefactFolder("roads") / name;
    std::filesystem::copy_file(printed / "fitting.pdf", kept, std::filesystem::copy_options::overwrite_existing);
    return kept;
  }
  // The NAL window's numeric page printed (the curve data alone) and read
  // back; an empty page when it failed.
  testing::PdfPage printedNalCurveData(QWidget* fitting, const char* name) {
    const std::filesystem::path kept = printedThroughTheOptions(fitting, false, name);
    return kept.empty() ? testing::PdfPage{} : testing::readPdfPage(kept, 1, 150);
  }
  // Every value of the NAL curve data table's row of `frequency` is on the page.
  static void expectPrintedRow(const testing::PdfPage& page, const std::string& frequency) {
    const GridModel& table = fittingWindowModel().NALCurvesGrid1;
    int row = -1;
    for (int r = 0; r < table.rows(); ++r)
      if (table.textMatrix(r, 0) == frequency) row = r;
    ASSERT_GE(row, 0) << frequency;
    for (int c = 1; c < table.cols(); ++c) {
      const std::string& cell = table.textMatrix(row, c);
      if (cell.empty()) continue;
      EXPECT_FALSE(page.find(cell).empty()) << "the page lacks " << cell << " of " << frequency << " Hz";
    }
  }
  void picture(QWidget* window, const char* name) {
    window->grab().save(QString::fromStdString((testing::artefactFolder("roads") / name).string()));
  }
  // The right ear on view, as the ear button puts it there (the program
  // starts a new test on the ear last shown).
  static bool rightEarOnView(QWidget* fitting) {
    if (fittingState().session.DSLCurrentEar != 1) click(fitting, "EarCmd");
    return fittingState().session.DSLCurrentEar == 1 && fittingState().session.NALCurrentEar == 1;
  }
  // A list of the settings window chosen as a person chooses it.
  static void choose(QWidget* form, const char* list, int item) {
    auto* box = findControl<QComboBox>(form, list);
    ASSERT_NE(box, nullptr) << list;
    box->setCurrentIndex(item);
    emit box->activated(item);
    letEventsRun();
  }
  // A list's item, or an option button (`item` -1), of the settings window
  // chosen as a person chooses it.
  static void chooseSetting(QWidget* form, const char* name, int item) {
    QWidget* control = form->findChild<QWidget*>(name);
    ASSERT_NE(control, nullptr) << name;
    if (auto* list = qobject_cast<QComboBox*>(control)) {
      ASSERT_LT(item, list->count()) << name;
      list->setCurrentIndex(item);
      emit list->activated(item);
    } else {
      qobject_cast<QRadioButton*>(control)->click();
    }
    letEventsRun();
  }
  // The settings window's tab of `index` in front, as a person clicks it.
  static QLineEdit* ctwbOn(QWidget* form) {
    findControl<QTabWidget>(form, "optionsTab")->setCurrentIndex(1);
    letEventsRun();
    return findControl<QLineEdit>(form, "NALoptionCT");
  }
  // The DSL window's test page and numeric data printed: every word of
  // every page, in order.
  std::string printedFittingWords(QWidget* fitting, const char* name) {
    const std::filesystem::path kept = printedThroughTheOptions(fitting, true, name);
    std::string words;
    for (int page = 1; !kept.empty() && page <= 4; ++page)
      for (const testing::PdfWord& w : testing::readPdfPage(kept, page, 100, false).words) words += w.text + " ";
    return words;
  }
  // The right ear's full-on gain less its user gain, point by point, as the
  // record the targets and the page come from holds them.
  static std::vector<float> reserveInTheRecord() {
    std::vector<float> reserves;
    const DSLEarData& r = fittingState().DSLEarRight;
    for (std::size_t i = 0; i < 10; ++i) {
      const float fog = r.curve(34).DSLYDataVal[i], user = r.curve(35).DSLYDataVal[i];
      if (fog > -999 && user > -999) reserves.push_back(fog - user);
    }
    return reserves;
  }
  // A new test with the right ear's air thresholds typed, on its Info screen.
  QWidget* newTestWithThresholds() {
    QWidget* fitting = newFittingTestOnScreen(office_, 1);
    if (fitting && !rightEarOnView(fitting)) return nullptr;
    QTableWidget* grid = fitting ? assessmentInFocus(fitting) : nullptr;
    if (!grid) return nullptr;
    typeColumn(grid, kAcColumn, {"40", "45", "50", "55", "60", "65", "70", "75", "80", "85"});
    if (!trigger(fitting, "mnuRefreshData")) return nullptr;
    fitting->resize(1280, 800);
    return fitting;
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
  const testing::PdfPage page = printedNalCurveData(fitting, "nal-curve-data-recd-with-a-gap.pdf");
  expectPrintedRow(page, "4000");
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

// The reserve gain retyped from 10 to 15 on the Info screen and the CTWB
// from 40 to 70 in the settings window, by keys: the full-on gain is the user
// gain plus 15 and the NAL targets move at once; Refresh, Save and File >
// Open keep the boxes, the targets and the stored values as they were set.
// An emptied box is refused with its message and shows the value in use
// again; a CTWB past its range stays as typed and marked, and the window
// does not close on it until it is corrected.
TEST_F(TypedFittingRoad, AReserveGainAndACtwbTypedReadTheSameThroughRefreshSaveAndReopen) {
  start();
  QWidget* fitting = newTestWithThresholds();
  ASSERT_NE(fitting, nullptr) << said();
  ASSERT_EQ(fittingState().session.DSLCurrentEar, 1);
  const std::vector<double> asOpened = rightEarTargets();
  ASSERT_TRUE(screen(fitting, 4));
  auto* reserve = findControl<QLineEdit>(fitting, "tTxtReserveGain");
  ASSERT_NE(reserve, nullptr);
  ASSERT_EQ(reserve->text(), "10");
  retype(reserve, "15");
  EXPECT_EQ(reserve->text(), "15");
  EXPECT_EQ(fittingState().DSLEarRight.DSLResGain, 15);
  const std::vector<std::string> fifteen = reserveInTheGrid(fitting);
  ASSERT_FALSE(fifteen.empty());
  for (const std::string& r : fifteen) EXPECT_EQ(r, "15") << "the full-on gain is not the user gain plus 15";
  retype(reserve, "");
  ASSERT_EQ(boxes_.texts(), std::vector<std::string>{"Please enter an integer value between 0 and 20 for Reserve Gain (dB)."});
  EXPECT_EQ(reserve->text(), "15") << "a refused box shows the reserve in use";
  picture(fitting, "fitting-info-reserve-typed.png");

  std::vector<std::string> settingsTyped;
  ASSERT_TRUE(inSettings(fitting, [&](QWidget* form) {
    findControl<QTabWidget>(form, "optionsTab")->setCurrentIndex(1);
    auto* ctwb = findControl<QLineEdit>(form, "NALoptionCT");
    ASSERT_NE(ctwb, nullptr);
    EXPECT_EQ(ctwb->text(), "40");
    retype(ctwb, "150", false);
    EXPECT_EQ(ctwb->text(), "150") << "the value past 100 is not kept as typed";
    EXPECT_EQ(ui::refusedKeyWords(ctwb).toStdString(), "150 is out of range: whole numbers from 0 to 100 dB SPL.")
        << "the value past 100 is not said at the box";
    QTest::keyClick(ctwb, Qt::Key_Tab);
    EXPECT_EQ(ctwb->text(), "150");
    EXPECT_EQ(testing::outsideMarkWords(ctwb).toStdString(), "150 is out of range: whole numbers from 0 to 100 dB SPL.");
    EXPECT_EQ(fittingState().nal.NALCompThWBSignal[1], 40) << "a part of 150 was taken";
    picture(form, "settings-nal-ctwb-past-its-range.png");
    retype(ctwb, "70");
    retype(ctwb, "");
    EXPECT_EQ(ctwb->text(), "70") << "a refused box shows the threshold in use";
    picture(form, "settings-nal-ctwb-typed.png");
    settingsTyped = settingsShown(form);
  })) << said();
  EXPECT_EQ(boxes_.texts().back(), "Please enter an integer value for CT of wide band signal.");
  EXPECT_EQ(fittingState().nal.NALCompThWBSignal[1], 70);
  const std::vector<double> typed = rightEarTargets();
  EXPECT_NE(typed, asOpened) << "the targets did not take the CTWB";

  ASSERT_TRUE(trigger(fitting, "mnuRefreshData")) << said();
  EXPECT_EQ(reserve->text(), "15");
  EXPECT_EQ(reserveInTheGrid(fitting), fifteen);
  EXPECT_EQ(rightEarTargets(), typed) << "Refresh changed the targets";
  EXPECT_EQ(changes(settingsTyped, settingsShownBy(fitting)), "");

  const std::vector<std::string> curveData = couplerCurveData(fitting);
  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  const std::int64_t test = lastFittingTestOf(office_);
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(storedOfRightEar(test, "DSLResGain"), 15);
  EXPECT_EQ(storedOfRightEar(test, "NALCompThWBSignal"), 70);

  ASSERT_TRUE(openThroughFileOpen(fitting, test)) << said();
  fitting = windows().find("DSLTestFrm");
  ASSERT_NE(fitting, nullptr);
  ASSERT_TRUE(screen(fitting, 4));
  reserve = findControl<QLineEdit>(fitting, "tTxtReserveGain");
  EXPECT_EQ(reserve->text(), "15");
  EXPECT_EQ(reserveInTheGrid(fitting), fifteen);
  EXPECT_EQ(rightEarTargets(), typed) << "the targets changed with File > Open";
  picture(fitting, "fitting-info-reserve-reopened.png");
  std::vector<std::string> reopened;
  ASSERT_TRUE(inSettings(fitting, [&](QWidget* form) {
    findControl<QTabWidget>(form, "optionsTab")->setCurrentIndex(1);
    picture(form, "settings-nal-ctwb-reopened.png");
    reopened = settingsShown(form);
  }));
  EXPECT_EQ(changes(settingsTyped, reopened), "");
  EXPECT_EQ(couplerCurveData(fitting), curveData) << "the NAL curve data changed with File > Open";
  const testing::PdfPage page = printedNalCurveData(fitting, "nal-curve-data-ctwb-70.pdf");
  for (const char* frequency : {"250", "1000", "2000"}) expectPrintedRow(page, frequency);
  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  EXPECT_EQ(storedOfRightEar(test, "DSLResGain"), 15);
  EXPECT_EQ(storedOfRightEar(test, "NALCompThWBSignal"), 70);

  // A reserve typed and not yet left is a change of the test: the tool bar's
  // New, which takes no keyboard from the box, asks to save it first.
  retype(reserve, "12", false);
  boxes_.alwaysAnswer("Do you want to save the current test? ", BoxAnswer::Yes);
  QTest::mouseClick(findControl<QToolButton>(fitting, "New"), Qt::LeftButton);
  letEventsRun();
  EXPECT_EQ(storedOfRightEar(test, "DSLResGain"), 12) << said();
}

// A list's item (0 based) or an option button; the choices of the right ear
// and of both, each away from what a new test starts with. "Show Aud.
// Predicted In", which no test keeps, and "Use BC Data for NAL", which needs
// bone thresholds to show, are in the census of settings below.
struct SettingChoice {
  const char* control;
  int item;  // a list's item; -1 for an option button
};
const SettingChoice kSettingChoices[] = {
    {"IC_RLoudnessFn", 1},   {"SigFilterR", 2},      {"IC_RMax", 1},           {"IC_RCircuit", 1},
    {"IC_RSpectrum", 2},     {"IC_RRETo2cc", 0},     {"IC_RHLToSpl", 1},       {"IC_RMLInput1", 1},
    {"NALOption(7)", -1},    {"NALOption(5)", -1},   {"NALOption(0)", -1},     {"NALOption(10)", -1},
    {"aidNumComboR", 1},     {"tubingComboR", 5},    {"VentComboR", 4},        {"CompChComboR", 2},
    {"measRECDOptR(1)", -1}, {"IC_RTransducer", 1},  {"IC_RThType", 1},        {"IC_RShowHLToSpl", 1},
    {"IC_RLLInput", 2},      {"IC_RAidStyle", 4},    {"IC_RCompTh", 4},        {"NALOption(3)", -1},
    {"PTMode(1)", -1},       {"SSOption1(9)", -1},   {"SSOption1(5)", -1},     {"SSOption1(1)", -1},
};
// The choices are made in runs of seven, one after another on one test, each
// run a test of its own: all of them in one ran for minutes on a busy machine
// under the sanitizers.
constexpr std::size_t kChoicesPerRun = 7;

class TypedFittingSettings : public TypedFittingRoad, public ::testing::WithParamInterface<std::size_t> {};

// Every choice of the settings window, made on the window: what the window
// shows, the right ear's targets and what the office stores stay as the
// choice left them through Refresh, Save and File > Open.
TEST_P(TypedFittingSettings, EverySettingComesBackAsItWasSet) {
  start();
  QWidget* fitting = newTestWithThresholds();
  ASSERT_NE(fitting, nullptr) << said();
  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  const std::int64_t test = lastFittingTestOf(office_);
  ASSERT_GT(test, 0);
  const std::size_t first = GetParam();
  const std::size_t end = std::min(first + kChoicesPerRun, std::size(kSettingChoices));
  for (std::size_t i = first; i < end; ++i) {
    const SettingChoice& c = kSettingChoices[i];
    SCOPED_TRACE(c.control);
    ASSERT_TRUE(inSettings(fitting, [&](QWidget* form) { chooseSetting(form, c.control, c.item); })) << said();
    // The window as the choice and what it brought about (a message's
    // consequence, a rule) left it.
    const std::vector<std::string> set = settingsShownBy(fitting);
    const std::vector<double> targets = rightEarTargets();
    ASSERT_TRUE(trigger(fitting, "mnuRefreshData"));
    EXPECT_EQ(changes(set, settingsShownBy(fitting)), "") << "Refresh changed the window";
    EXPECT_EQ(rightEarTargets(), targets) << "Refresh changed the targets";
    ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
    const std::string stored = storedSettings(test);
    ASSERT_TRUE(openThroughFileOpen(fitting, test)) << said();
    EXPECT_EQ(changes(set, settingsShownBy(fitting)), "") << "File > Open changed the window";
    EXPECT_EQ(rightEarTargets(), targets) << "File > Open changed the targets";
    ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
    EXPECT_EQ(storedSettings(test), stored) << "opened and saved, the test stores other settings";
  }
}

INSTANTIATE_TEST_SUITE_P(InRuns, TypedFittingSettings,
                         ::testing::Range(std::size_t{0}, std::size(kSettingChoices), kChoicesPerRun),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return "Choices" + std::to_string(info.param + 1) + "To" +
                                  std::to_string(std::min(info.param + kChoicesPerRun, std::size(kSettingChoices)));
                         });

// The census of settings: each choice of the settings window (either ear,
// both ears, the program's options), the NAL screen's Type and Amplitude
// lists and the Info screen's reserve gain, with what reads it. Made one
// after another on a new test of both ears' air thresholds and the right
// ear's bone ones, each choice moves what reads it: either ear's NAL-NL1
// targets or DSL targets (the left ear's worked out on its own view), the
// assessment grid's RECD, REUG and REDD columns, the NAL curve data of a
// composite signal, the NAL graph, the audiogram of the assessment, the
// printed test page, or the Info screen's derivation grid. A choice that
// moves nothing on the screen is tied to what reads it all the same: an
// input of the fitting's calculations (the ears' parameters, the NAL
// settings, the program's options), and what the saved test and the
// program's settings keep; a choice that moved neither is ignored, and the
// census fails. Then "Save as default settings." and a new test bring
// every choice back; the saved test opens with them all and the same
// targets of both ears; "Save as client's custom settings" of the choices a
// new test started with brings those back.
enum Seen : unsigned {
  kNothing = 0,
  kNalTargets = 1,
  kDslTargets = 2,
  kTransformColumns = 4,
  kNalCurveData = 8,
  kNalGraph = 16,
  kAudiogram = 32,
  kPage = 64,
  kDerivations = 128,
  kAssessmentColumns = 256,
  kNalSplData = 512,
  kLeftNalTargets = 1024,
  kLeftDslTargets = 2048,
  // Not on the screen: the inputs the calculations read, and what the saved
  // test and the program's settings keep.
  kCalculationInputs = 4096,
  kStored = 8192,
};
constexpr unsigned kOnScreen = kCalculationInputs - 1;
struct CensusEntry {
  const char* setting;  // as the window captions it
  const char* control;  // the control chosen or typed in
  int item;             // a list's item; -1 an option button; -2 a box typed; -3 a NAL screen list's item 1
  const char* typed;    // what is typed in a box
  unsigned reads;       // what the choice moves; kNothing for none
  const char* reader;   // the rule that reads it, in words
};
const CensusEntry kCensus[] = {
    {"Loudness Function", "IC_RLoudnessFn", 1, "", kCalculationInputs | kStored,
     "DSL library: the upper limit measured (none typed here; the stand-in takes the one it has)"},
    {"Input Type", "IC_RMLInput1", 1, "", kCalculationInputs | kStored,
     "DSL library: the mid-level input (the stand-in does not vary with it)"},
    {"Signal Filter", "SigFilterR", 2, "", kDslTargets, "DSL input levels and signals"},
    {"Maximum Output", "IC_RMax", 1, "", kDslTargets, "DSL library: the maximum output"},
    {"Circuit Type", "IC_RCircuit", 1, "", kDslTargets, "DSL library: linear or WDRC outputs"},
    {"Speech Spectrum", "IC_RSpectrum", 2, "", kCalculationInputs | kStored,
     "DSL library: the speech spectrum (the stand-in does not vary with it)"},
    // The left ear's own, before "R-L settings the same" ties the ears.
    {"Signal Filter (left)", "SigFilterL", 2, "", kLeftDslTargets, "DSL input levels and signals of the left ear"},
    {"Circuit Type (left)", "IC_LCircuit", 1, "", kLeftDslTargets, "DSL library: the left ear's outputs"},
    {"Loudness Function (left)", "IC_LLoudnessFn", 1, "", kCalculationInputs | kStored,
     "DSL library: the left ear's upper limit"},
    {"Tubing (left)", "tubingComboL", 5, "", kLeftNalTargets, "NAL-NL1 2cc coupler targets of the left ear"},
    {"Venting (left)", "VentComboL", 4, "", kLeftNalTargets, "NAL-NL1 2cc coupler targets of the left ear"},
    {"Hearing Aid Style (left)", "IC_LAidStyle", 2, "", kLeftNalTargets, "NAL-NL1 aid type of the left ear"},
    {"CTWB", "NALoptionCT", -2, "70", kNalTargets, "NAL-NL1 compression threshold"},
    {"Apply Corrections", "NALOption(3)", -1, "", kNalSplData, "NAL SPL targets of a composite signal"},
    {"Channels", "CompChComboR", 2, "", kNalTargets, "NAL-NL1 maximum output (multi-channel limiting)"},
    {"Limiting", "NALOption(8)", -1, "", kNalTargets, "NAL-NL1 maximum output"},
    {"Target Type", "NALOption(5)", -1, "", kCalculationInputs | kStored,
     "NAL-NL1 2cc coupler targets of a measured REUG (predicted here: both targets agree)"},
    {"Reference Position", "NALOption(0)", -1, "", kNalTargets, "NAL-NL1 targets"},
    {"Fitting Type", "aidNumComboR", 1, "", kNalTargets, "NAL-NL1 targets"},
    {"Apply HL Corrections", "NALOption(10)", -1, "", kCalculationInputs,
     "NAL-NL1 audiogram of a child of at most 60 months (this client is an adult)"},
    {"Tubing", "tubingComboR", 5, "", kNalTargets, "NAL-NL1 2cc coupler targets"},
    {"Venting", "VentComboR", 4, "", kNalTargets, "NAL-NL1 2cc coupler targets"},
    {"Measured RECD", "measRECDOptR(1)", -1, "", kCalculationInputs | kStored,
     "NAL-NL1 2cc targets of a measured RECD with values (none typed here)"},
    {"Use BC Data for NAL", "NALBCOptionR(0)", -1, "", kNalTargets, "NAL-NL1 audiogram"},
    // The NAL screen's lists of a target curve: its signal and its level.
    {"Type (2cc curve 2)", "NALTargetTyp2cc(1)", -3, "", kNalTargets | kStored,
     "NAL-NL1 2cc coupler target of the curve's signal"},
    {"Amplitude (2cc curve 2)", "NALTargetSrc2cc(1)", -3, "", kNalTargets | kStored,
     "NAL-NL1 2cc coupler target at the curve's level"},
    {"Type (REAG curve 1)", "NALTargetTypRA(0)", -3, "", kNalTargets | kStored,
     "NAL-NL1 aided gain target of the curve's signal"},
    {"Amplitude (REIG curve 1)", "NALTargetSrcRI(0)", -3, "", kNalTargets | kStored,
     "NAL-NL1 insertion gain target at the curve's level"},
    {"Audiometric Symbols", "SSOption2(1)", -1, "", kAudiogram, "audiogram symbols"},
    {"Show Curve Symbols", "SSOption1(3)", -1, "", kPage, "curve symbols on the graphs and the page"},
    {"Show Graph Lines", "SSOption1(5)", -1, "", kNalGraph, "grid lines on the graphs and the page"},
    {"Reference Microphone", "SSOption1(8)", -1, "", kCalculationInputs | kStored, "NAL measurement on the analyzer"},
    {"R-L settings the same", "SSOption1(11)", -1, "", kCalculationInputs, "shown and stored only"},
    {"Share DSL w/ NAL Meas", "SSOption1(13)", -1, "", kCalculationInputs, "DSL measurement on the analyzer"},
    {"Share NAL w/ DSL Meas", "SSOption1(15)", -1, "", kCalculationInputs, "NAL measurement on the analyzer"},
    {"Show Aud. Predicted In", "ShowPredIn(0)", -1, "", kTransformColumns, "assessment grid's transform columns"},
    {"PT Signal Mode", "PTMode(1)", -1, "", kCalculationInputs, "measurement on the analyzer"},
    {"Threshold Type", "IC_RThType", 1, "", kCalculationInputs | kStored,
     "NAL-NL1 transducer: corrections of a child's audiogram (this client is an adult)"},
    {"Show HL To SPL Transform In", "IC_RShowHLToSpl", 1, "", kAssessmentColumns, "assessment grid's columns"},
    {"Loud Speaker Orientation", "IC_RLLInput", 1, "", kNalTargets, "NAL-NL1 orientation"},
    {"Hearing Aid Style", "IC_RAidStyle", 2, "", kNalTargets, "NAL-NL1 aid type"},
    {"Compression Threshold", "IC_RCompTh", 4, "", kNalTargets, "NAL-NL1 and DSL compression threshold"},
    {"Refresh On Click", "SSOption1(1)", -1, "", kCalculationInputs,
     "recalculation after a change of the fitting window"},
    {"Reserve Gain (Info)", "tTxtReserveGain", -2, "15", kDerivations, "DSL 2cc derivation"},
    {"HL To SPL Transform", "IC_RHLToSpl", 1, "", kDslTargets, "DSL library: the HL-to-SPL transform"},
    {"Transducer", "IC_RTransducer", 1, "", kDslTargets, "DSL library; NAL-NL1 transducer of a child"},
    {"RE To 2cc Transform", "IC_RRETo2cc", 1, "", kTransformColumns,
     "the RECD column; DSL refused until an RECD is measured"},
};

class SettingsCensus : public TypedFittingRoad {
 protected:
  struct Screenful {
    std::vector<double> nal, dsl, leftNal, leftDsl;
    std::vector<std::string> transforms, curveData, derivations, splData;
    std::vector<int> hiddenColumns;
    QImage nalGraph, audiogram, page;
    std::string inputs, stored;
  };
  static QImage grabbed(QWidget* fitting, const char* graph) {
    auto* widget = fitting->findChild<QWidget*>(graph);
    return widget ? widget->grab().toImage() : QImage();
  }
  // An ear's targets as its last calculation left them: NAL-NL1's of every
  // view, and every DSL curve of its record.
  static void targetsOf(int ear, std::vector<double>& nal, std::vector<double>& dsl) {
    const NALTargetTables& t = fittingState().NALTargets;
    const auto e = static_cast<std::size_t>(ear);
    nal.clear();
    dsl.clear();
    for (const auto* curves : {&t.reigTargets, &t.reagTargets, &t.couplerGainTargets})
      for (const auto& bands : (*curves)[e]) nal.insert(nal.end(), bands.begin(), bands.end());
    for (const auto* ears : {&t.mpoRealEarTargets, &t.mpoCouplerTargets})
      nal.insert(nal.end(), (*ears)[e].begin(), (*ears)[e].end());
    for (const DSLEarCurve& curve : fittingState().earRecord(ear).DSLCurves)
      dsl.insert(dsl.end(), curve.DSLYDataVal.begin(), curve.DSLYDataVal.end());
  }
  // What the fitting's calculations read besides the levels: both ears'
  // parameters and NAL settings, and the program's options.
  static std::string calculationInputs() {
    std::string all;
    auto add = [&all](const char* name, long long value) { all += std::string(name) + "=" + std::to_string(value) + ";"; };
    for (int ear : {1, 2}) {
      const DSLEarData& r = fittingState().earRecord(ear);
      for (auto [name, value] : std::initializer_list<std::pair<const char*, long long>>{
               {"ResGain", r.DSLResGain}, {"ResInput", r.DSLResInput}, {"CircuitType", r.DSLCircuitType},
               {"upperLimit", r.DSLupperLimit}, {"LoudnessFn", r.DSLLoudnessFn}, {"Max", r.DSLMax},
               {"RECD", r.DSLRECD}, {"HLToSPL", r.DSLHLToSPLTransform}, {"Transducer", r.DSLTransducer},
               {"speechSpectrum", r.DSLspeechSpectrum}, {"HighLData", r.DSLHighLData}, {"HighLInput", r.DSLHighLInput},
               {"MidLData", r.DSLMidLData}, {"MidLInput", r.DSLMidLInput}, {"MidLInputType", r.DSLMidLInputType},
               {"LowLInput", r.DSLLowLInput}, {"AidStyle", r.DSLAidStyle}, {"CompTh", r.DSLCompTh},
               {"AudioData", r.DSLAudioData}, {"signalFilter", r.dslsignalFilter}})
        add(name, value);
      const NALSettings& n = fittingState().nal;
      const auto e = static_cast<std::size_t>(ear);
      for (const auto* table : {&n.NALNumOfAids, &n.NALChannels, &n.NALTubing, &n.NALventing, &n.NALThType,
                                &n.NALmeasRECDType, &n.NALTransducerTHInputType, &n.NALRECDEntryType,
                                &n.NALREDDEntryType, &n.NALREUGEntryType, &n.NALCrvSignalOutputType,
                                &n.NALprmOutputType1, &n.NALprmOutputType2, &n.NALOrientation, &n.NALAidType})
        add("nal", (*table)[e]);
      for (const auto* table : {&n.NALprmGainAt1Selection, &n.NALprmGainAt2Selection, &n.NALprmGainAt3Selection,
                                &n.NALCompThWBSignal})
        add("nal", (*table)[e]);
    }
    const DSLEnvironment& v = dslEnvironment();
    for (long long value : {static_cast<long long>(v.GraphLines), static_cast<long long>(v.GraphSymbols),
                            static_cast<long long>(v.RefreshOnClick), static_cast<long long>(v.RLSameParameters),
                            static_cast<long long>(v.ShareDSLAndNAL), static_cast<long long>(v.ShareDSLWithNAL),
                            static_cast<long long>(v.ShareNALWithDSL), static_cast<long long>(v.ApplyCompositeCorrections),
                            static_cast<long long>(v.PureToneMode), static_cast<long long>(v.ApplyHLCorrections),
                            static_cast<long long>(v.NALrefPosition), static_cast<long long>(v.NALrefMicrophone),
                            static_cast<long long>(v.NALTargetTypeSelection), static_cast<long long>(v.NALMicExist),
                            static_cast<long long>(v.ShowPredictedInDSL), static_cast<long long>(v.UseBCForNAL[1]),
                            static_cast<long long>(v.UseBCForNAL[2]), static_cast<long long>(v.NALLimiting)})
      add("env", value);
    return all;
  }
  // What the test keeps once saved (both ears' rows and the screen's
  // choices) and the program's settings file.
  std::string storedWithASave(QWidget* fitting) {
    if (!trigger(fitting, "mnuSave")) return "(not saved: " + said() + ")";
    const std::int64_t test = lastFittingTestOf(office_);
    std::string all = storedSettings(test);
    for (const jet::Row& r : db::currentDatabase()->query(
             "SELECT * FROM DSLSaveSelections WHERE DSLTstCode = ? ORDER BY DSLEar, DSLSaveSelCode", {test}))
      for (std::size_t i = 0; i < r.size(); ++i)
        if (r.names()[i] != "DSLSaveSelCode") all += r.names()[i] + "=" + r.at(i).asText() + "; ";
    std::ifstream settings(shellState().settingsFilePath);
    all += std::string(std::istreambuf_iterator<char>(settings), std::istreambuf_iterator<char>());
    return all;
  }
  Screenful seen(QWidget* fitting, bool withPage, const std::string& name) {
    Screenful now;
    // The curve data first: its button computes the NAL-NL1 targets of the
    // ear afresh, as the NAL screen does.
    now.curveData = couplerCurveData(fitting);
    now.nalGraph = grabbed(fitting, "Grp_NAL");
    // The coupler SSPL90 view's curve data, of a composite signal.
    findControl<QRadioButton>(fitting, "NALTargetOpt", 0)->click();
    click(fitting, "SSCommand14");
    const GridModel& table = fittingWindowModel().NALCurvesGrid1;
    for (int r = 0; r < table.rows(); ++r)
      for (int c = 0; c < table.cols(); ++c) now.splData.push_back(table.textMatrix(r, c));
    targetsOf(1, now.nal, now.dsl);
    screen(fitting, 1);
    auto* grid = findControl<QTableWidget>(fitting, "Gr_DSLAssessment");
    for (int c : {kRecdColumn, kRecdColumn + 1, kRecdColumn + 2}) {
      const auto texts = column(grid, c);
      now.transforms.insert(now.transforms.end(), texts.begin(), texts.end());
    }
    now.audiogram = grabbed(fitting, "Grp_Assess");
    for (int c = 0; c < grid->columnCount(); ++c)
      if (grid->isColumnHidden(c)) now.hiddenColumns.push_back(c);
    screen(fitting, 4);
    now.derivations = reserveInTheGrid(fitting);
    if (withPage) {
      const std::filesystem::path kept = printedThroughTheOptions(fitting, true, ("census-" + name + ".pdf").c_str());
      if (!kept.empty()) now.page = testing::readPdfPage(kept, 1, 60).image;
    }
    // The left ear on its own view, its targets worked out there as the NAL
    // screen's View Curve Data works them out; then the right ear again.
    click(fitting, "EarCmd");
    EXPECT_EQ(fittingState().session.DSLCurrentEar, 2) << "the left ear is not on view: " << said();
    screen(fitting, 3);
    click(fitting, "SSCommand14");
    targetsOf(2, now.leftNal, now.leftDsl);
    click(fitting, "EarCmd");
    EXPECT_TRUE(rightEarOnView(fitting)) << said();
    now.inputs = calculationInputs();
    now.stored = storedWithASave(fitting);
    return now;
  }
  static unsigned moved(const Screenful& a, const Screenful& b) {
    unsigned m = kNothing;
    if (a.nal != b.nal) m |= kNalTargets;
    if (a.dsl != b.dsl) m |= kDslTargets;
    if (a.transforms != b.transforms) m |= kTransformColumns;
    if (a.curveData != b.curveData) m |= kNalCurveData;
    if (a.nalGraph != b.nalGraph) m |= kNalGraph;
    if (a.audiogram != b.audiogram) m |= kAudiogram;
    if (!a.page.isNull() && !b.page.isNull() && a.page != b.page) m |= kPage;
    if (a.derivations != b.derivations) m |= kDerivations;
    if (a.hiddenColumns != b.hiddenColumns) m |= kAssessmentColumns;
    if (a.splData != b.splData) m |= kNalSplData;
    if (a.leftNal != b.leftNal) m |= kLeftNalTargets;
    if (a.leftDsl != b.leftDsl) m |= kLeftDslTargets;
    if (a.inputs != b.inputs) m |= kCalculationInputs;
    if (a.stored != b.stored) m |= kStored;
    return m;
  }
  // A list of the NAL screen chosen as a person chooses it, in the view
  // that shows it: a Type list's pure tone (or, where it shows one, its
  // first signal), an Amplitude list's next level.
  bool chooseOnNalScreen(QWidget* fitting, const std::string& name) {
    screen(fitting, 3);
    const bool realEar = name.find("RA") != std::string::npos, insertion = name.find("RI") != std::string::npos;
    findControl<QRadioButton>(fitting, "NALTargetOpt", insertion ? 2 : 1)->click();
    if (!insertion) findControl<QRadioButton>(fitting, "NALTargetOpt", realEar ? 3 : 4)->click();
    letEventsRun();
    auto* list = fitting->findChild<QComboBox*>(QString::fromStdString(name));
    if (!list || !list->isVisible() || list->count() < 2) return false;
    int item = (list->currentIndex() + 1) % list->count();
    if (name.find("Typ") != std::string::npos) {
      const int pureTone = list->findText("Pure Tone");
      item = pureTone >= 0 && pureTone != list->currentIndex() ? pureTone : (list->currentIndex() == 0 ? 1 : 0);
    }
    list->setCurrentIndex(item);
    emit list->activated(item);
    letEventsRun();
    return true;
  }
  // One census entry made as a person makes it: in the settings window, or
  // on the Info screen for its reserve gain.
  bool make(QWidget* fitting, const CensusEntry& c) {
    if (c.item == -3) return chooseOnNalScreen(fitting, c.control);
    if (std::string(c.control) == "tTxtReserveGain") {
      screen(fitting, 4);
      retype(findControl<QLineEdit>(fitting, c.control), c.typed);
      return trigger(fitting, "mnuRefreshData");
    }
    return inSettings(fitting, [&](QWidget* form) { makeIn(form, c); });
  }
  static void makeIn(QWidget* form, const CensusEntry& c) {
    if (c.item == -2) {
      retype(ctwbOn(form), c.typed);
      return;
    }
    chooseSetting(form, c.control, c.item);
  }
  // What the settings window and the Info screen show.
  std::vector<std::string> everySetting(QWidget* fitting) {
    std::vector<std::string> shown = settingsShownBy(fitting);
    screen(fitting, 4);
    shown.push_back("tTxtReserveGain=" + findControl<QLineEdit>(fitting, "tTxtReserveGain")->text().toStdString());
    return shown;
  }
  // The settings a new test starts with come back; the Info screen's
  // reserve gain, which no default road keeps, starts at 10 in every new
  // test.
  static std::vector<std::string> asANewTestHasThem(std::vector<std::string> shown) {
    for (std::string& s : shown)
      if (s.rfind("tTxtReserveGain=", 0) == 0) s = "tTxtReserveGain=10";
    return shown;
  }
};

TEST_F(SettingsCensus, EverySettingMovesWhatReadsItAndComesBackByEveryRoad) {
  start();
  QWidget* fitting = newTestWithThresholds();
  ASSERT_NE(fitting, nullptr) << said();
  typeColumn(assessmentInFocus(fitting), kBcColumn, {"10", "10", "", "15", "", "20", "", "25"});
  // The left ear's air thresholds, typed on its own view.
  ASSERT_TRUE(click(fitting, "EarCmd"));
  screen(fitting, 1);
  typeColumn(assessmentInFocus(fitting), kAcColumn, {"30", "35", "40", "45", "50", "55", "60", "65", "70", "75"});
  ASSERT_TRUE(trigger(fitting, "mnuRefreshData")) << said();
  ASSERT_TRUE(click(fitting, "EarCmd"));
  ASSERT_TRUE(rightEarOnView(fitting));
  // The coupler gain's curve 1 and the coupler SSPL90 of a composite signal.
  screen(fitting, 3);
  findControl<QRadioButton>(fitting, "NALTargetOpt", 1)->click();
  findControl<QRadioButton>(fitting, "NALTargetOpt", 4)->click();
  for (const char* list : {"NALTargetTyp2cc", "NALTargetTypSPLc"}) {
    auto* type = findControl<QComboBox>(fitting, list, 0);
    ASSERT_NE(type, nullptr) << list;
    type->setCurrentIndex(1);
    emit type->activated(1);
  }
  ASSERT_TRUE(trigger(fitting, "mnuRefreshData")) << said();
  boxes_.alwaysAnswer("Do you want to save", BoxAnswer::No);
  const std::vector<std::string> asNew = everySetting(fitting);
  Screenful before = seen(fitting, false, "new");
  for (const CensusEntry& c : kCensus) {
    SCOPED_TRACE(c.setting);
    // A choice the page reads is printed before and after it.
    const bool page = (c.reads & kPage) != 0;
    if (page) before = seen(fitting, true, std::string(c.control) + "-before");
    ASSERT_TRUE(make(fitting, c)) << said();
    const Screenful after = seen(fitting, page, c.control);
    const unsigned m = moved(before, after);
    // A choice that shows on no screen moves nothing there; every choice
    // moves what reads it.
    if ((c.reads & kOnScreen) == kNothing) EXPECT_EQ(m & kOnScreen, kNothing) << "moved what it should not: " << m;
    EXPECT_EQ(m & c.reads, c.reads) << "did not move what reads it (" << c.reader << "): moved " << m;
    before = after;
  }
  picture(fitting, "census-all-set.png");
  const std::vector<std::string> set = everySetting(fitting);
  EXPECT_NE(changes(asNew, set), "");

  // The test saved with them; every setting saved as default; a new test.
  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  const std::int64_t test = lastFittingTestOf(office_);
  ASSERT_GT(test, 0);
  ASSERT_TRUE(inSettings(fitting, [&](QWidget* form) { trigger(form, "mnuSaveDefault"); })) << said();
  ASSERT_TRUE(trigger(fitting, "mnuNew")) << said();
  EXPECT_EQ(changes(asANewTestHasThem(set), everySetting(fitting)), "") << "a new test after Save as default settings.";

  // Opened again, the test shows them all and the targets it was saved with.
  ASSERT_TRUE(openThroughFileOpen(fitting, test)) << said();
  fitting = windows().find("DSLTestFrm");
  EXPECT_EQ(changes(set, everySetting(fitting)), "") << "the test opened again";
  const Screenful reopened = seen(fitting, false, "reopened");
  EXPECT_EQ(reopened.nal, before.nal) << "the NAL-NL1 targets changed with File > Open";
  EXPECT_EQ(reopened.dsl, before.dsl) << "the DSL targets changed with File > Open";
  EXPECT_EQ(reopened.leftNal, before.leftNal) << "the left ear's NAL-NL1 targets changed with File > Open";
  EXPECT_EQ(reopened.leftDsl, before.leftDsl) << "the left ear's DSL targets changed with File > Open";
  EXPECT_EQ(reopened.transforms, before.transforms);

  // The choices a new test started with, made again in the settings
  // window and saved as the client's own: a new test brings them back.
  ASSERT_TRUE(trigger(fitting, "mnuNew")) << said();
  ASSERT_TRUE(inSettings(fitting, [&](QWidget* form) {
    for (const std::string& shown : asNew) {
      const auto is = shown.find('=');
      const QString name = QString::fromStdString(shown.substr(0, is)), value = QString::fromStdString(shown.substr(is + 1));
      if (auto* list = form->findChild<QComboBox*>(name)) {
        const int item = list->findText(value, Qt::MatchStartsWith);
        if (item >= 0 && item != list->currentIndex()) {
          list->setCurrentIndex(item);
          emit list->activated(item);
          letEventsRun();
        }
      } else if (auto* option = form->findChild<QRadioButton*>(name); option && value == "on" && !option->isChecked()) {
        option->click();
        letEventsRun();
      }
    }
    retype(ctwbOn(form), "40");
    trigger(form, "mnuSave");
  })) << said();
  ASSERT_TRUE(trigger(fitting, "mnuNew")) << said();
  EXPECT_EQ(changes(asANewTestHasThem(asNew), everySetting(fitting)), "")
      << "a new test after Save as client's custom settings";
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


// The CTWB of the ear on view, set by each control that sets it: typed in
// its box, then the GENERAL tab's Compression Threshold of that ear (the
// box shows the list's threshold; the other ear's list leaves it), and in
// the other order. What the box shows is what the targets use, what the
// save stores, what File > Open shows again and what the page prints.
TEST_F(TypedFittingRoad, TheCtwbBoxShowsTheThresholdInUseWhicheverControlSetIt) {
  start();
  QWidget* fitting = newTestWithThresholds();
  ASSERT_NE(fitting, nullptr) << said();
  ASSERT_TRUE(rightEarOnView(fitting));
  struct Order {
    const char* name;
    bool typedFirst;
    int listItem;          // Compression Threshold (RIGHT): item 2 is 45 dB, 4 is 55 dB
    const char* expected;  // what the box, the targets and the test hold
  } orders[] = {{"CTWB typed, then the compression threshold chosen", true, 2, "45"},
                {"the compression threshold chosen, then CTWB typed", false, 4, "70"}};
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    ASSERT_TRUE(inSettings(fitting, [&](QWidget* form) {
      QLineEdit* ctwb = ctwbOn(form);
      ASSERT_NE(ctwb, nullptr);
      if (order.typedFirst) retype(ctwb, "70");
      findControl<QTabWidget>(form, "optionsTab")->setCurrentIndex(2);
      choose(form, "IC_RCompTh", order.listItem);
      // The left ear's list sets the left ear's threshold, not the box's.
      choose(form, "IC_LCompTh", 5);
      ctwb = ctwbOn(form);
      if (!order.typedFirst) retype(ctwb, "70");
      EXPECT_EQ(ctwb->text().toStdString(), order.expected) << "the box shows another threshold than the ear's";
    })) << said();
    EXPECT_EQ(std::to_string(fittingState().nal.NALCompThWBSignal[1]), order.expected);
    const std::vector<double> targets = rightEarTargets();
    ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
    const std::int64_t test = lastFittingTestOf(office_);
    EXPECT_EQ(std::to_string(storedOfRightEar(test, "NALCompThWBSignal")), order.expected);
    ASSERT_TRUE(openThroughFileOpen(fitting, test)) << said();
    fitting = windows().find("DSLTestFrm");
    ASSERT_NE(fitting, nullptr);
    EXPECT_EQ(rightEarTargets(), targets) << "File > Open gave other targets";
    ASSERT_TRUE(inSettings(fitting, [&](QWidget* form) {
      EXPECT_EQ(ctwbOn(form)->text().toStdString(), order.expected) << "File > Open shows another CTWB";
    }));
    couplerCurveData(fitting);
    const testing::PdfPage page = printedNalCurveData(fitting, order.typedFirst ? "nal-ctwb-from-the-list.pdf"
                                                                                 : "nal-ctwb-typed-after-the-list.pdf");
    for (const char* frequency : {"250", "1000", "2000"}) expectPrintedRow(page, frequency);
  }
  // The left ear on view: its list sets its box.
  ASSERT_TRUE(click(fitting, "EarCmd")) << said();
  ASSERT_EQ(fittingState().session.NALCurrentEar, 2);
  ASSERT_TRUE(inSettings(fitting, [&](QWidget* form) {
    findControl<QTabWidget>(form, "optionsTab")->setCurrentIndex(2);
    choose(form, "IC_LCompTh", 4);
    EXPECT_EQ(ctwbOn(form)->text(), "55") << "the left ear's box does not show its threshold";
  })) << said();
  EXPECT_EQ(fittingState().nal.NALCompThWBSignal[2], 55);
}

// The reserve gain by every road that sets it: typed and saved by the tool
// bar's Save icon without leaving the box, typed and applied with Return,
// stepped with its spin button, carried to the other ear by Copy Ear. Each
// time the box, the 2cc derivation (full-on gain less user gain), the
// stored test and the printed numeric data hold one value, and File > Open
// shows it again. A reserve typed past its range is refused by the icon as
// by File > Save, named, and stored by neither.
TEST_F(TypedFittingRoad, AReserveGainReadsAsOneValueOnEveryRoad) {
  start();
  QWidget* fitting = newTestWithThresholds();
  ASSERT_NE(fitting, nullptr) << said();
  ASSERT_TRUE(rightEarOnView(fitting));
  ASSERT_TRUE(screen(fitting, 4));
  auto* reserve = findControl<QLineEdit>(fitting, "tTxtReserveGain");
  ASSERT_NE(reserve, nullptr);
  const auto holdsOne = [&](int value, const char* how) {
    SCOPED_TRACE(how);
    EXPECT_EQ(reserve->text().toStdString(), std::to_string(value)) << "the box";
    EXPECT_EQ(fittingState().DSLEarRight.DSLResGain, value) << "the record";
    for (float r : reserveInTheRecord()) EXPECT_FLOAT_EQ(r, static_cast<float>(value)) << "the targets";
    for (const std::string& r : reserveInTheGrid(fitting)) EXPECT_EQ(r, std::to_string(value)) << "the grid";
  };
  // The icon, the box not left.
  retype(reserve, "17", false);
  ASSERT_TRUE(reserve->hasFocus());
  QTest::mouseClick(findControl<QToolButton>(fitting, "Save"), Qt::LeftButton);
  letEventsRun();
  const std::int64_t test = lastFittingTestOf(office_);
  ASSERT_GT(test, 0) << said();
  holdsOne(17, "saved by the icon");
  EXPECT_EQ(storedOfRightEar(test, "DSLResGain"), 17);
  const std::string words = printedFittingWords(fitting, "dsl-reserve-17.pdf");
  const std::vector<float> reserves = reserveInTheRecord();
  ASSERT_FALSE(reserves.empty());
  // The printed full-on gain at each point is the user gain plus 17.
  const DSLEarData& r = fittingState().DSLEarRight;
  std::string fog = "FOG (Full On Gain):";
  for (std::size_t i = 0; i < 10; ++i)
    if (r.curve(34).DSLYDataVal[i] > -999) fog += " " + numberText(roundHalfEven(r.curve(34).DSLYDataVal[i], 1));
  EXPECT_NE(words.find(fog), std::string::npos) << "the page does not print " << fog;

  // Return applies the box as Tab does.
  retype(reserve, "16", false);
  QTest::keyClick(reserve, Qt::Key_Return);
  letEventsRun();
  EXPECT_FALSE(reserve->hasFocus());
  holdsOne(16, "applied with Return");
  // The spin button steps the value in use.
  QTest::mouseClick(findControl<QWidget>(fitting, "SpinButton6")->findChild<QToolButton*>("SpinUp"), Qt::LeftButton);
  letEventsRun();
  holdsOne(17, "stepped up");
  // Past its range: the icon refuses it by name and stores nothing of it.
  retype(reserve, "25", false);
  boxes_.clear();
  QTest::mouseClick(findControl<QToolButton>(fitting, "Save"), Qt::LeftButton);
  letEventsRun();
  ASSERT_FALSE(boxes_.texts().empty()) << "the icon saved a reserve past its range";
  EXPECT_NE(boxes_.texts().back().find("'Reserve Gain (dB), Right Ear' holds 25"), std::string::npos) << boxes_.texts().back();
  EXPECT_TRUE(reserve->hasFocus()) << "the keyboard is not back on the reserve";
  EXPECT_EQ(reserve->text(), "25");
  picture(fitting, "fitting-info-reserve-past-its-range.png");
  EXPECT_EQ(storedOfRightEar(test, "DSLResGain"), 17) << "a part of 25 was stored";
  EXPECT_EQ(fittingState().DSLEarRight.DSLResGain, 17);
  retype(reserve, "18");
  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  holdsOne(18, "saved by File > Save");
  EXPECT_EQ(storedOfRightEar(test, "DSLResGain"), 18);
  // Copy Ear, from the Audiometry screen, carries it to the left ear, which
  // shows it once on view and stores it with the next save.
  boxes_.alwaysAnswer("Do you want to continue?", BoxAnswer::Yes);
  ASSERT_TRUE(screen(fitting, 1));
  ASSERT_TRUE(click(fitting, "SSCommand13")) << said();
  ASSERT_TRUE(click(fitting, "EarCmd")) << said();
  ASSERT_EQ(fittingState().session.DSLCurrentEar, 2);
  ASSERT_TRUE(screen(fitting, 4));
  EXPECT_EQ(reserve->text(), "18") << "the left ear's box after Copy Ear";
  EXPECT_EQ(fittingState().DSLEarLeft.DSLResGain, 18);
  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  EXPECT_EQ(db::currentDatabase()
                ->scalar("SELECT DSLResGain FROM DSLTest WHERE TstCode = ? AND DSLDataEar = 2", {test})
                .asInteger(),
            18);
  ASSERT_TRUE(openThroughFileOpen(fitting, test)) << said();
  fitting = windows().find("DSLTestFrm");
  ASSERT_NE(fitting, nullptr);
  ASSERT_TRUE(screen(fitting, 4));
  reserve = findControl<QLineEdit>(fitting, "tTxtReserveGain");
  EXPECT_EQ(reserve->text(), "18") << "File > Open shows another reserve";
}

// Both default roads keep the CTWB and the maximum output with every other
// setting: set in the settings window, saved with "Save as default
// settings." (and then as the client's custom settings), the window left
// and a new test started: the new test shows them and its save stores them.
TEST_F(TypedFittingRoad, BothDefaultRoadsBringBackTheCtwbAndTheMaximumOutput) {
  start();
  QWidget* fitting = newTestWithThresholds();
  ASSERT_NE(fitting, nullptr) << said();
  ASSERT_TRUE(rightEarOnView(fitting));
  boxes_.alwaysAnswer("Do you want to save", BoxAnswer::No);
  struct Road {
    const char* name;
    const char* command;  // the settings window's command
    const char* ctwb;
    int maximum;  // the Maximum Output list's item: 0 Predicted, 1 Measured
  } roads[] = {{"Save as default settings.", "mnuSaveDefault", "70", 1},
               {"Save as client's custom settings", "SSCommand3", "60", 0}};
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ASSERT_TRUE(inSettings(fitting, [&](QWidget* form) {
      retype(ctwbOn(form), road.ctwb);
      findControl<QTabWidget>(form, "optionsTab")->setCurrentIndex(0);
      choose(form, "IC_RMax", road.maximum);
      if (!trigger(form, road.command)) click(form, road.command);
      letEventsRun();
    })) << said();
    ASSERT_TRUE(trigger(fitting, "mnuNew")) << said();
    ASSERT_TRUE(inSettings(fitting, [&](QWidget* form) {
      EXPECT_EQ(ctwbOn(form)->text().toStdString(), road.ctwb) << "the new test's CTWB";
      findControl<QTabWidget>(form, "optionsTab")->setCurrentIndex(0);
      EXPECT_EQ(findControl<QComboBox>(form, "IC_RMax")->currentIndex(), road.maximum) << "the new test's maximum output";
    })) << said();
    ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
    const std::int64_t test = lastFittingTestOf(office_);
    EXPECT_EQ(std::to_string(storedOfRightEar(test, "NALCompThWBSignal")), road.ctwb);
    EXPECT_EQ(storedOfRightEar(test, "DSLMax"), road.maximum);
  }
}

// The Test Creation Date of a new test typed by keys in the office's
// format: the first save stores that date, the box keeps it, a second save
// keeps it; the Last Save Date, which each save stamps, takes no typing.
TEST_F(TypedFittingRoad, ATypedTestDateIsTheDateStored) {
  start();
  QWidget* fitting = newFittingTestOnScreen(office_, 4);
  ASSERT_NE(fitting, nullptr) << said();
  auto* picker = findControl<ui::DatePicker>(fitting, "tstDate");
  ASSERT_NE(picker, nullptr);
  fitting->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(fitting, 10000));
  picker->field()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(picker->field(), Qt::Key_A, Qt::ControlModifier);
  // The date as the office writes it, typed key by key.
  LocalDateTime date;
  date.year = 2026;
  date.month = 12;
  date.day = 1;
  typeKeys(picker->field(), QString::fromStdString(generalDateText(date)));
  QTest::keyClick(picker->field(), Qt::Key_Tab);
  letEventsRun();
  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  const std::int64_t test = lastFittingTestOf(office_);
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(db::currentDatabase()->scalar("SELECT TstDate FROM Test WHERE TstCode = ?", {test}).asText(), "2026-12-01");
  EXPECT_EQ(picker->value(), "2026-12-01") << "the box does not show the date stored";
  ASSERT_TRUE(trigger(fitting, "mnuSave")) << said();
  EXPECT_EQ(db::currentDatabase()->scalar("SELECT TstDate FROM Test WHERE TstCode = ?", {test}).asText(), "2026-12-01");
  auto* lastSave = findControl<ui::DatePicker>(fitting, "tstLSDate");
  ASSERT_NE(lastSave, nullptr);
  const QString stamped = lastSave->value();
  lastSave->field()->setFocus(Qt::TabFocusReason);
  typeKeys(lastSave->field(), "2020");
  QTest::keyClick(lastSave->field(), Qt::Key_Up);
  EXPECT_EQ(lastSave->value(), stamped) << "the last save's date took typing";
}

}  // namespace
}  // namespace orvalis::roads
