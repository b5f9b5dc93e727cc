// Every level of both ears is checked where a calculation takes it: a level
// past its field in either ear, on view or not, stops every calculation the
// fitting window's controls start (each control of the NAL screen, its
// parameter table and curve data, every view switch, the menu commands) and
// every save; the box names the ear and the field. A value refused stands
// for itself, never for the one it replaced. The client's audiogram is read
// as measured: masked thresholds are the ear's, no-response points and
// levels past the audiogram's scale are named, never used.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTest>
#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FittingViews.h"
#include "shell/ShellTables.h"
#include "shell/graph/CurveGraphWidget.h"
#include "GridCellsByHand.h"
#include "KeyboardFixture.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "print/PdfTools.h"
#include "shell/ui/FocusRing.h"
#include "support/OutsideMark.h"

namespace orvalis::testing {
namespace {

using ui::findControl;
using ui::windows;

// Both ears' air thresholds, 40 dB HL at 250 Hz to 85 at 8000 Hz.
const std::vector<std::pair<int, double>> kAir = {{250, 40},  {500, 45},  {750, 45},  {1000, 50}, {1500, 55},
                                                  {2000, 60}, {3000, 65}, {4000, 70}, {6000, 75}, {8000, 85}};
// The assessment grid's rows by frequency under its two heading rows.
constexpr int kRow500 = 2 + 1, kRow1000 = 2 + 3, kRow2000 = 2 + 5, kRow4000 = 2 + 7, kRow8000 = 2 + 9;
constexpr int kAcColumn = 1;
// A value no calculation writes: a target table still holding it was not
// worked out again.
constexpr double kUntouched = 4242.0;

struct StoredPoint {
  int frequency;
  std::optional<double> level;  // none: a row without a level, as an empty cell is stored
  int mark = 0;                 // 1: no response
};

class FittingLevelsChecked : public KeyboardTest {
 protected:
  void TearDown() override {
    boxes_.alwaysAnswer("save", BoxAnswer::No);
    windows().unloadAll();
    flushDeletes();
    KeyboardTest::TearDown();
  }

  std::int64_t changes() const { return db->scalar("SELECT total_changes()").asInteger(); }

  // An audiogram of the client: curves by their office code (30 right air,
  // 31 right air masked, 35 left air...).
  std::int64_t storedAudiogram(const std::vector<std::pair<int, std::vector<StoredPoint>>>& curves,
                               const char* date = "2026-03-01") {
    const std::int64_t test =
        db->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", date}, {"TstDel", 0}});
    for (const auto& [code, points] : curves) {
      const std::int64_t curve = db->insert("CurveParam", {{"TstCode", test}, {"CurType", code}});
      for (const StoredPoint& p : points)
        db->insert("CurveData", {{"CurCode", curve},
                                 {"CurDatXVal", p.frequency},
                                 {"CurDatYVal", p.level ? jet::Value(*p.level) : jet::Value(nullptr)},
                                 {"CurDatZVal", p.mark}});
    }
    return test;
  }
  static std::vector<StoredPoint> air(std::vector<std::pair<int, double>> changed = {}) {
    std::vector<StoredPoint> points;
    for (auto [f, level] : kAir) {
      for (auto [g, other] : changed)
        if (g == f) level = other;
      points.push_back({f, level});
    }
    return points;
  }
  // A column of the audiogram window as its save stores it: a row for every
  // frequency, without a level where the cell is empty.
  static std::vector<StoredPoint> column(std::vector<std::pair<int, double>> levels) {
    std::vector<StoredPoint> points;
    for (auto [f, unused] : kAir) {
      points.push_back({f, std::nullopt});
      for (auto [g, level] : levels)
        if (g == f) points.back().level = level;
    }
    return points;
  }

  QWidget* fittingFromTheAudiogram() {
    QWidget* fitting = openNewFittingTestOf(client);
    return fitting && activated(fitting) ? fitting : nullptr;
  }

  void command(QWidget* fitting, const char* name) {
    auto* entry = findControl<QAction>(fitting, name);
    ASSERT_NE(entry, nullptr) << name;
    entry->trigger();
    flushDeletes();
  }

  // The ear on view, switched with the ear button as a person switches it.
  static void showEar(QWidget* fitting, int ear) {
    auto* earButton = findControl<QAbstractButton>(fitting, "EarCmd");
    ASSERT_NE(earButton, nullptr);
    if (!earButton->text().contains(ear == 1 ? "RIGHT" : "LEFT")) earButton->click();
    flushDeletes();
    ASSERT_EQ(fittingState().session.DSLCurrentEar, ear) << "the ear did not change";
  }

  // File > Open of the client's stored fitting test, anything unsaved left.
  void openStoredFitting(QWidget* fitting) {
    boxes_.alwaysAnswer("Do you want to save", BoxAnswer::No);
    command(fitting, "mnuOpen");
    QWidget* open = windows().find("DSLOpenTest");
    ASSERT_NE(open, nullptr) << said();
    auto* tests = findControl<QTreeWidget>(open, "ListView1");
    ASSERT_TRUE(tests && tests->topLevelItemCount() > 0);
    tests->setCurrentItem(tests->topLevelItem(0));
    findControl<QPushButton>(open, "SSCommand1")->click();
    flushDeletes();
  }

  // The stored fitting test's air threshold of `ear` at `frequency`, as an
  // earlier release's save may have left it.
  void storeFittingThreshold(int ear, int frequency, double level) {
    db->execute(
        "UPDATE DSLData SET DSLYDataVal = ? WHERE DSLXDataVal = ? AND DSLDataCode IN (SELECT d.DSLDataCode FROM "
        "DSLTestData d JOIN DSLTest t ON t.DSLTstCode = d.DSLTstCode WHERE t.DSLDataEar = ? AND d.DSLDataType = 1)",
        {level, frequency, ear});
  }

  // Every target of an ear as the NAL calculation left them.
  static std::vector<double> nalTargets(int ear) {
    const NALTargetTables& t = fittingState().NALTargets;
    const auto e = static_cast<std::size_t>(ear);
    std::vector<double> all;
    for (const auto* family : {&t.reigTargets, &t.reagTargets, &t.couplerGainTargets})
      for (const auto& curve : (*family)[e]) all.insert(all.end(), curve.begin(), curve.end());
    for (const auto* family : {&t.mpoRealEarTargets, &t.mpoCouplerTargets})
      all.insert(all.end(), (*family)[e].begin(), (*family)[e].end());
    return all;
  }
  static void markNalTargetsUntouched(int ear) {
    NALTargetTables& t = fittingState().NALTargets;
    const auto e = static_cast<std::size_t>(ear);
    for (auto* family : {&t.reigTargets, &t.reagTargets, &t.couplerGainTargets})
      for (auto& curve : (*family)[e]) curve.fill(kUntouched);
    for (auto* family : {&t.mpoRealEarTargets, &t.mpoCouplerTargets}) (*family)[e].fill(kUntouched);
  }
  // The REIG target of the first curve at a band's frequency.
  static double reig(int ear, int frequency) {
    const auto& bands = kNalBandFrequencies;
    const auto band = static_cast<std::size_t>(std::find(bands.begin(), bands.end(), frequency) - bands.begin());
    return fittingState().NALTargets.reigTargets[static_cast<std::size_t>(ear)][0][band];
  }

  static std::string cellText(QTableWidget* grid, int row, int col) { return gridCellText(grid, row, col); }
  static std::string cellMark(QTableWidget* grid, int row, int col) { return gridCellMark(grid, row, col); }

  // The boxes said since `from`.
  std::vector<std::string> saidSince(std::size_t from) const {
    const std::vector<std::string> all = boxes_.texts();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
  // Whether a box since `from` named the field `caption` holding `value`.
  bool namedSince(std::size_t from, const std::string& caption, const std::string& value) const {
    const std::vector<std::string> now = saidSince(from);
    return std::any_of(now.begin(), now.end(), [&](const std::string& t) {
      return t.find("'" + caption) != std::string::npos && t.find("holds " + value) != std::string::npos;
    });
  }

  // The assessment grid on the Audiometry screen.
  static QTableWidget* assessment(QWidget* fitting) {
    auto* grid = findControl<QTableWidget>(fitting, "Gr_DSLAssessment");
    if (grid) showFittingControl(grid);
    return grid;
  }
  // The cell clicked, the keys typed there and Return, as a person types them.
  static void typeInCell(QTableWidget* grid, int row, int col, const std::string& keys) {
    typeInGridCell(grid, row, col, keys);
    QTest::keyClick(grid, Qt::Key_Return);
    flushDeletes();
  }
  // The NAL screen's View Curve Data.
  static void viewNalCurveData(QWidget* fitting) {
    chooseFittingScreen(fitting, 3);
    clickFittingButton(fitting, "SSCommand14");
    flushDeletes();
  }

  // File > Print on the screen `screen` (2 DSL, 3 NAL), its options answered
  // by Print with both pages ticked: the text of every file printed.
  std::string printedPages(QWidget* fitting, int screen, const std::string& name) {
    chooseFittingScreen(fitting, screen);
    return printedHere(fitting, screen == 3 ? "NALPrintFrm" : "DSLPrintFrm", name);
  }
  // The same from the screen on view, whose print window is `dialogName`.
  std::string printedHere(QWidget* fitting, const char* dialogName, const std::string& name) {
    const std::filesystem::path printed = folder_ / "printed";
    std::filesystem::create_directories(printed);
    for (const auto& f : std::filesystem::directory_iterator(printed)) std::filesystem::remove(f.path());
    ::setenv("ORVALIS_PRINT_PDF", (printed / (name + ".pdf")).c_str(), 1);
    command(fitting, "mnuPrint");
    QWidget* dialog = fitting->findChild<QWidget*>(dialogName);
    if (dialog && dialog->isVisible()) {
      findControl<QCheckBox>(dialog, "CrLbl1", 0)->setChecked(true);
      findControl<QCheckBox>(dialog, "CrLbl1", 1)->setChecked(true);
      findControl<QAbstractButton>(dialog, "SSCommand3")->click();
      flushDeletes();
    }
    ::unsetenv("ORVALIS_PRINT_PDF");
    std::string text;
    for (const auto& f : std::filesystem::directory_iterator(printed)) {
      const std::filesystem::path kept = artefactFolder("keyboard") / (name + "-" + f.path().filename().string());
      std::filesystem::copy_file(f.path(), kept, std::filesystem::copy_options::overwrite_existing);
      text += pdfText(f.path());
    }
    if (text.empty()) ADD_FAILURE() << "nothing printed: " << said();
    return text;
  }
  // The marks and lines of the targets (and, on the DSL graph, of the
  // threshold and upper limit in SPL) on a graph's picture as it stands.
  static int targetsDrawn(QWidget* fitting, const char* graph) {
    auto* g = findControl<ui::CurveGraphWidget>(fitting, graph);
    if (!g) return -1;
    const ShellTables& t = shellTables();
    std::set<std::string> targets = {t.picRightAirRed, t.picLeftAirBlue, t.picRightUclRed, t.picLeftUclBlue};
    for (const auto& marker : t.fittingCurveMarkers) targets.insert(marker.plain);
    targets.erase(std::string());
    int drawn = 0;
    for (const GraphOp& op : g->currentOps()) drawn += targets.count(op.curve) ? 1 : 0;
    return drawn;
  }
  // The words over a graph (0 DSL, 1 NAL): none when they are hidden.
  static std::string withheldWords(QWidget* fitting, int graph) {
    auto* words = findControl<QLabel>(fitting, "lblTargetsWithheld", graph);
    return !words || words->isHidden() ? std::string() : words->text().toStdString();
  }
  // The DSL data table's targets of the four curves, in the real ear and
  // the coupler (filled or not as the view shows them).
  static int dslTargetCellsFilled(QWidget* fitting) {
    int filled = 0;
    for (const char* name : {"Gr_DSLMidVerification", "Gr_DSLH_LVerification"}) {
      auto* grid = findControl<QTableWidget>(fitting, name);
      if (!grid) return -1;
      const std::vector<int> columns =
          std::string(name) == "Gr_DSLMidVerification" ? std::vector<int>{1, 2, 5, 6, 9, 10} : std::vector<int>{5, 6};
      for (int row = 2; row < grid->rowCount(); ++row)
        for (int col : columns) filled += gridCellText(grid, row, col).empty() ? 0 : 1;
    }
    return filled;
  }
  // The cells of a column of a grid of the window, as it shows them, under
  // its two heading rows.
  static std::vector<std::string> shownColumn(QWidget* fitting, const char* grid, int col) {
    auto* table = findControl<QTableWidget>(fitting, grid);
    std::vector<std::string> cells;
    for (int row = 2; table && row < table->rowCount(); ++row) cells.push_back(gridCellText(table, row, col));
    return cells;
  }
  // The cells of the DSL data page's row titled `title`, as printed ("-"
  // for none).
  static std::vector<std::string> printedRow(const std::string& text, const std::string& title) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.find(title) == std::string::npos) continue;
      std::istringstream cells(line.substr(line.rfind(':') + 1));
      std::vector<std::string> row;
      for (std::string cell; cells >> cell;) row.push_back(cell);
      return row;
    }
    return {};
  }
  static std::string joinedLines(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::string single;
    for (char c : text)
      if (!(c == ' ' && !single.empty() && single.back() == ' ')) single += c;
    return single;
  }
};

// The controls of the fitting window a person can work on a page, by their
// control names; the ones that open another window or start an instrument
// are left to their own tests.
std::vector<QWidget*> controlsOf(QWidget* page) {
  static const std::set<std::string> elsewhere = {
      "measNALButton", "measDSLButton",  // the analyzer's measurements
      "SSCommand5",    "SSCommand7",     // the RECD and REDD windows
  };
  std::vector<QWidget*> controls;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    const std::string name = w->objectName().toStdString();
    if (name.empty() || name.rfind("qt_", 0) == 0 || elsewhere.count(name)) continue;
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QScrollBar*>(w))
      controls.push_back(w);
  }
  return controls;
}

// The control worked as a person works it: a button clicked, a list moved
// to its next item with the keyboard, a scroll bar stepped. False where it
// takes nothing (hidden, disabled, a chosen option button).
bool work(QWidget* control) {
  if (!control->isVisible() || !control->isEnabled()) return false;
  if (auto* option = qobject_cast<QRadioButton*>(control)) {
    if (option->isChecked()) return false;
    option->click();
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->click();
  } else if (auto* list = qobject_cast<QComboBox*>(control)) {
    if (list->count() < 2) return false;
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, list->currentIndex() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
  } else if (auto* bar = qobject_cast<QScrollBar*>(control)) {
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  }
  flushDeletes();
  return true;
}

// A threshold of 250 dB HL stored in one ear of a fitting test (as an
// earlier release's save left it), with either ear on view: every control
// of the NAL screen, its parameter table and the other pages, worked in
// turn, computes no target of the ear on view from it (the table holds
// either what it held or nothing), and every one that would names the ear
// and the field; the save, the refresh and the print refuse it; nothing is
// written.
TEST_F(FittingLevelsChecked, EveryControlOfTheWindowAndEveryCommandRefusesALevelPastItsFieldInEitherEar) {
  storedAudiogram({{30, air()}, {35, air()}});
  QWidget* fitting = fittingFromTheAudiogram();
  ASSERT_NE(fitting, nullptr) << said();
  command(fitting, "mnuSave");
  ASSERT_EQ(db->scalar("SELECT COUNT(*) FROM DSLTest").asInteger(), 2) << said();
  auto* pages = findControl<QStackedWidget>(fitting, "SSTab1");
  ASSERT_NE(pages, nullptr);

  std::set<std::string> refusing;
  for (int past : {1, 2})
    for (int shown : {1, 2}) {
      const std::string earPast = past == 1 ? "Right Ear" : "Left Ear";
      SCOPED_TRACE(earPast + " holds 250, the " + (shown == 1 ? "right" : "left") + " ear on view");
      // The test opened as stored, on the ear to be shown, then opened again
      // holding the 250.
      storeFittingThreshold(past == 1 ? 2 : 1, 500, 45);
      storeFittingThreshold(past, 500, 45);
      openStoredFitting(fitting);
      showEar(fitting, shown);
      storeFittingThreshold(past, 500, 250);
      const std::size_t atOpen = boxes_.texts().size();
      openStoredFitting(fitting);
      ASSERT_EQ(fittingState().session.DSLCurrentEar, shown);
      ASSERT_EQ(fittingState().earRecord(past).curve(DSLAudThHL).DSLYDataVal[1], 250.0f);
      // The open says it, as every command that works targets out does.
      const std::vector<std::string> opened = saidSince(atOpen);
      EXPECT_TRUE(std::any_of(opened.begin(), opened.end(), [&](const std::string& t) {
        return t.find(", " + earPast) != std::string::npos && t.find("holds 250") != std::string::npos;
      })) << said();
      for (int ear : {1, 2})
        for (double target : nalTargets(ear)) ASSERT_EQ(target, 999.0) << "a NAL target of ear " << ear;
      const DSLEarData dslBefore[] = {fittingState().earRecord(1), fittingState().earRecord(2)};
      const std::int64_t written = changes();

      // Each page of the window, its controls worked in turn; the NAL
      // screen in each of its views (Gain, Insertion Gain and SPL, in the
      // real ear and the coupler), whose frames show their own controls.
      const std::pair<int, int> nalViews[] = {{1, 3}, {1, 4}, {2, 3}, {0, 3}, {0, 4}};
      for (int page : {5, 5, 5, 5, 5, 2, 7, 3, 4, 1, 0}) {
        static int view = 0;
        if (page == 5) {
          const auto [quantity, place] = nalViews[view++ % 5];
          for (int option : {quantity, place})
            if (auto* b = findControl<QRadioButton>(fitting, "NALTargetOpt", option)) {
              showFittingControl(b);
              if (b->isEnabled() && !b->isChecked()) b->click();
              flushDeletes();
            }
          chooseFittingScreen(fitting, 3);
        }
        std::vector<std::string> names;
        for (QWidget* c : controlsOf(pages->widget(page)))
          names.push_back(c->objectName().toStdString());
        for (const std::string& name : names) {
          SCOPED_TRACE("page " + std::to_string(page) + ", " + name);
          QWidget* control = nullptr;
          for (QWidget* c : controlsOf(pages->widget(page)))
            if (c->objectName().toStdString() == name) control = c;
          // A control of a frame the page does not show now (another view's)
          // is worked in that view.
          if (!control || !control->isVisibleTo(pages->widget(page))) continue;
          showFittingControl(control);
          if (fittingState().session.DSLCurrentEar != shown) showEar(fitting, shown);
          markNalTargetsUntouched(shown);
          const std::size_t before = boxes_.texts().size();
          if (!work(control)) continue;
          const std::vector<double> targets = nalTargets(shown);
          const bool calculated = std::any_of(targets.begin(), targets.end(), [](double t) { return t != kUntouched; });
          for (double t : targets)
            EXPECT_TRUE(t == kUntouched || t == 999.0) << "a target was worked out: " << t;
          const std::vector<std::string> now = saidSince(before);
          const bool named = std::any_of(now.begin(), now.end(), [&](const std::string& t) {
            return t.find(", " + earPast) != std::string::npos && t.find("holds 250") != std::string::npos;
          });
          if (calculated) {
            EXPECT_TRUE(named) << "the control took its targets away without a word: " << said();
            refusing.insert(name);
          }
          for (const std::string& t : now)
            EXPECT_EQ(t.find("holds 45"), std::string::npos) << "the value 250 replaced was read: " << t;
          EXPECT_EQ(changes(), written) << "the control wrote";
        }
      }
      for (int ear : {1, 2})
        for (int code = 1; code <= kDslCurveKinds; ++code)
          EXPECT_EQ(fittingState().earRecord(ear).curve(code).DSLYDataVal, dslBefore[ear - 1].curve(code).DSLYDataVal)
              << "curve " << code << " of ear " << ear << " changed";

      // The commands that work targets out, store or print both ears.
      for (const char* c : {"mnuSave", "mnuRefreshData", "mnuPrint"}) {
        SCOPED_TRACE(c);
        const std::size_t before = boxes_.texts().size();
        command(fitting, c);
        const std::vector<std::string> now = saidSince(before);
        EXPECT_TRUE(std::any_of(now.begin(), now.end(), [&](const std::string& t) {
          return t.find(", " + earPast) != std::string::npos && t.find("holds 250") != std::string::npos;
        })) << said();
        EXPECT_EQ(changes(), written);
      }
      EXPECT_EQ(fitting->findChild<QWidget*>("NALPrintFrm") && fitting->findChild<QWidget*>("NALPrintFrm")->isVisible(),
                false);
      picture(fitting, "fitting-250-in-ear-" + std::to_string(past) + "-ear-" + std::to_string(shown) + "-shown");
    }
  // The walk reached the NAL screen's own controls.
  for (const char* control : {"NALTargetOpt(0)", "NALTargetOpt(1)", "NALTargetOpt(2)", "NALCrvRA(0)", "NALCrvRI(0)",
                              "NALCrv2cc(0)", "NALTargetSrcRA(0)", "NALTargetTypRA(0)", "NALTargetSrcRI(0)",
                              "NALCrvSPLc(0)", "NALCrvSPLre(0)", "SSCommand14", "vsbGraph"})
    EXPECT_TRUE(refusing.count(control)) << control << " was not found refusing; found: " << [&] {
      std::string all;
      for (const std::string& r : refusing) all += r + " ";
      return all;
    }();
}


// After "250" typed where the threshold was 45, the NAL screen works out no
// target at all: neither from 250 nor from the 45 it replaced. The grid
// taken back by another command keeps the 250 where it stands; once
// corrected, the targets come from what the grid shows.
TEST_F(FittingLevelsChecked, ARefusedValueStandsForItselfNeverForTheValueItReplaced) {
  storedAudiogram({{30, air()}, {35, air()}});
  QWidget* fitting = fittingFromTheAudiogram();
  ASSERT_NE(fitting, nullptr) << said();
  showEar(fitting, 1);
  command(fitting, "mnuRefreshData");
  viewNalCurveData(fitting);
  const double at2000 = reig(1, 2000);
  ASSERT_NE(at2000, 999.0) << said();

  QTableWidget* grid = assessment(fitting);
  typeInCell(grid, kRow500, kAcColumn, "250");
  typeInCell(grid, kRow2000, kAcColumn, "90");
  std::size_t before = boxes_.texts().size();
  viewNalCurveData(fitting);
  EXPECT_TRUE(namedSince(before, "Audiometric Information AC Threshold (HL) at 500 Hz, Right Ear", "250")) << said();
  for (double target : nalTargets(1)) EXPECT_EQ(target, 999.0) << "a target was worked out while 250 stood";
  EXPECT_EQ(fittingWindowModel().SSTab1, 3) << "the curve data showed over the value refused";
  // A curve's box refills the grids from the record: the 250 went into it,
  // never the 45.
  chooseFittingScreen(fitting, 2);
  clickFittingButton(fitting, "SSCommand3");
  EXPECT_EQ(fittingState().earRecord(1).curve(DSLAudThHL).DSLYDataVal[1], 250.0f);
  grid = assessment(fitting);
  EXPECT_EQ(cellText(grid, kRow500, kAcColumn), "250");
  EXPECT_NE(cellMark(grid, kRow500, kAcColumn), "");
  before = boxes_.texts().size();
  command(fitting, "mnuRefreshData");
  EXPECT_TRUE(namedSince(before, "Audiometric Information AC Threshold (HL) at 500 Hz, Right Ear", "250")) << said();

  typeInCell(grid, kRow500, kAcColumn, "45");
  viewNalCurveData(fitting);
  EXPECT_EQ(fittingWindowModel().SSTab1, 7);
  EXPECT_NE(reig(1, 2000), 999.0);
  EXPECT_GT(reig(1, 2000), at2000) << "the 90 typed at 2000 Hz is not what the targets came from";
}

// The right ear tested with masking at 1000 and 2000 Hz, the left with
// masking alone: each ear's threshold is its masked one, shown as such; a
// frequency the masked column holds no level at keeps its unmasked one.
TEST_F(FittingLevelsChecked, AMaskedThresholdIsTheEarsThreshold) {
  storedAudiogram({{30, air({{1000, 55}, {2000, 60}})},
                   {31, column({{1000, 70}, {2000, 75.5}})},
                   {36, air()}});
  QWidget* fitting = fittingFromTheAudiogram();
  ASSERT_NE(fitting, nullptr) << said();
  showEar(fitting, 1);
  const DSLEarCurve& right = fittingState().earRecord(1).curve(DSLAudThHL);
  EXPECT_EQ(right.DSLYDataVal[3], 70.0f);
  EXPECT_EQ(right.DSLYDataVal[5], 75.5f);
  EXPECT_EQ(right.DSLYDataVal[1], 45.0f) << "an unmasked threshold without a masked one";
  QTableWidget* grid = assessment(fitting);
  EXPECT_EQ(cellText(grid, kRow1000, kAcColumn), "70");
  EXPECT_EQ(cellText(grid, kRow2000, kAcColumn), "75.5");
  auto* note = findControl<QLabel>(fitting, "lblAudiogramRead");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text().toStdString(),
            "Masked thresholds of the audiogram used: AC Threshold (HL) at 1000, 2000 Hz.");
  picture(fitting, "fitting-masked-thresholds");
  viewNalCurveData(fitting);
  EXPECT_NE(reig(1, 1000), 999.0) << said();
  // A threshold typed over a masked one is the person's: the note no longer
  // calls it the audiogram's masked threshold.
  grid = assessment(fitting);
  typeInCell(grid, kRow1000, kAcColumn, "65");
  command(fitting, "mnuRefreshData");
  EXPECT_EQ(note->text().toStdString(), "Masked thresholds of the audiogram used: AC Threshold (HL) at 2000 Hz.");
  // The left ear, measured with masking only, has its thresholds.
  chooseFittingScreen(fitting, 1);
  showEar(fitting, 2);
  for (std::size_t i = 0; i < kAir.size(); ++i)
    EXPECT_EQ(fittingState().earRecord(2).curve(DSLAudThHL).DSLYDataVal[i], static_cast<float>(kAir[i].second))
        << kAir[i].first << " Hz";
  viewNalCurveData(fitting);
  EXPECT_NE(reig(2, 1000), 999.0) << "the ear measured with masking only got no target: " << said();
}

// No response at 2, 4 and 8 kHz: the cells stay empty, and the window and
// both printed pages say which audiogram points were not used and why.
TEST_F(FittingLevelsChecked, NoResponsePointsAreNamedOnTheWindowAndBothPages) {
  storedAudiogram({{30, {{250, 40}, {500, 45}, {1000, 50}, {2000, 120, 1}, {4000, 110, 1}, {8000, 100, 1}}},
                   {35, air()}});
  QWidget* fitting = fittingFromTheAudiogram();
  ASSERT_NE(fitting, nullptr) << said();
  showEar(fitting, 1);
  QTableWidget* grid = assessment(fitting);
  for (int row : {kRow2000, kRow4000, kRow8000}) EXPECT_EQ(cellText(grid, row, kAcColumn), "") << row;
  const std::string notUsed =
      "Audiogram points not used: AC Threshold (HL) at 2000 Hz, no response at 120 dB HL; 4000 Hz, no response at "
      "110 dB HL; 8000 Hz, no response at 100 dB HL.";
  auto* note = findControl<QLabel>(fitting, "lblAudiogramRead");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text().toStdString(), notUsed);
  picture(fitting, "fitting-no-response-points-named");
  EXPECT_NE(joinedLines(printedPages(fitting, 2, "no-response-dsl")).find(notUsed), std::string::npos);
  EXPECT_NE(joinedLines(printedPages(fitting, 3, "no-response-nal")).find(notUsed), std::string::npos);
  // The left ear took its audiogram whole: nothing to say.
  chooseFittingScreen(fitting, 1);
  showEar(fitting, 2);
  EXPECT_FALSE(note->isVisible());
}

// Levels received past the audiogram's scale (130 and -25 dB HL, as an
// import keeps them) are judged by that scale in the fitting, not by its own
// wider grid: marked, named by every command that needs them, never used.
TEST_F(FittingLevelsChecked, ALevelPastTheAudiogramsScaleIsNoThresholdOfTheFitting) {
  storedAudiogram({{30, air({{1000, 130}, {2000, -25}})}, {35, air()}});
  QWidget* fitting = fittingFromTheAudiogram();
  ASSERT_NE(fitting, nullptr) << said();
  // (Whichever ear the window opens on: a level refused in the ear on view
  // keeps the ear from changing, and the other ear's refusals are walked by
  // the test above.)
  const std::int64_t written = changes();
  std::size_t before = boxes_.texts().size();
  command(fitting, "mnuSave");
  EXPECT_TRUE(namedSince(before, "Audiometric Information AC Threshold (HL) at 1000 Hz, Right Ear'",
                         "130 from the client's audiogram"))
      << said();
  EXPECT_EQ(changes(), written);
  chooseFittingScreen(fitting, 1);
  boxes_.alwaysAnswer("Do you want to save", BoxAnswer::No);
  showEar(fitting, 1);
  QTableWidget* grid = assessment(fitting);
  EXPECT_EQ(cellText(grid, kRow1000, kAcColumn), "130");
  EXPECT_NE(cellMark(grid, kRow1000, kAcColumn), "") << "130 from the audiogram is not marked";
  EXPECT_EQ(cellText(grid, kRow2000, kAcColumn), "-25");
  EXPECT_NE(cellMark(grid, kRow2000, kAcColumn), "") << "-25 from the audiogram is not marked";
  for (float target : fittingState().earRecord(1).curve(DSLAudThSPL_RE).DSLYDataVal) EXPECT_EQ(target, kDslNoValue);
  viewNalCurveData(fitting);
  for (double target : nalTargets(1)) EXPECT_EQ(target, 999.0);
  picture(fitting, "fitting-levels-past-the-audiograms-scale");
  // Typed in the fitting, the grid's own field holds: 130 stands there.
  typeInCell(grid, kRow1000, kAcColumn, "125");
  typeInCell(grid, kRow2000, kAcColumn, "-10");
  EXPECT_EQ(cellMark(grid, kRow1000, kAcColumn), "");
  before = boxes_.texts().size();
  command(fitting, "mnuRefreshData");
  EXPECT_EQ(saidSince(before).size(), 0u) << said();
  EXPECT_NE(fittingState().earRecord(1).curve(DSLAudThSPL_RE).DSLYDataVal[3], kDslNoValue);
}

// A new test opened on the client's audiogram holding 250 dB HL at 500 Hz
// in one ear, the right ear on view: no box at the open, and each graph
// whose targets read that level draws none of them and says why where they
// would be, naming the ear and the field as a refused command does. The
// DSL targets are the ear's own: a 250 in the left ear leaves the right
// ear's drawn. Corrected and refreshed, the targets come back and the words
// go.
TEST_F(FittingLevelsChecked, ATestOpenedOnALevelPastItsFieldSaysWhereTheTargetsWouldBeWhyThereAreNone) {
  for (int past : {1, 2}) {
    const std::string earPast = past == 1 ? "Right Ear" : "Left Ear";
    SCOPED_TRACE(earPast + " holds 250");
    storedAudiogram({{30, air(past == 1 ? std::vector<std::pair<int, double>>{{500, 250}}
                                        : std::vector<std::pair<int, double>>{})},
                     {35, air(past == 2 ? std::vector<std::pair<int, double>>{{500, 250}}
                                        : std::vector<std::pair<int, double>>{})}},
                    past == 1 ? "2026-03-01" : "2026-03-02");
    const std::size_t atOpen = boxes_.texts().size();
    QWidget* fitting = fittingFromTheAudiogram();
    ASSERT_NE(fitting, nullptr) << said();
    if (fittingState().session.DSLCurrentEar != 1) showEar(fitting, 1);
    EXPECT_EQ(saidSince(atOpen).size(), 0u) << "the open raised a box: " << said();

    const std::string field = "'Audiometric Information AC Threshold (HL) at 500 Hz, " + earPast +
                              "' holds 250 from the client's audiogram: 250 is out of range: whole numbers from -20 "
                              "to 120 dB HL. ";
    const std::string elsewhere = past == 1 ? "." : "; Tools > Ear > LEFT shows it.";
    struct Screen {
      int number;
      const char* graph;
      int words;
      bool withheld;
      std::string said;
    };
    const Screen screens[] = {
        {2, "Grp_MLevel", 0, past == 1, field + "The targets are not calculated: correct the value first."},
        {3, "Grp_NAL", 1, true, field + "The NAL-NL1 targets are not calculated: correct the value first" + elsewhere},
    };
    for (const Screen& screen : screens) {
      SCOPED_TRACE(screen.graph);
      chooseFittingScreen(fitting, screen.number);
      if (screen.withheld) {
        EXPECT_EQ(withheldWords(fitting, screen.words), screen.said);
        auto* words = findControl<QLabel>(fitting, "lblTargetsWithheld", screen.words);
        EXPECT_TRUE(words && words->isVisible()) << "the words are not on view";
        EXPECT_EQ(targetsDrawn(fitting, screen.graph), 0);
      } else {
        EXPECT_EQ(withheldWords(fitting, screen.words), "");
        EXPECT_GT(targetsDrawn(fitting, screen.graph), 0) << "the ear's own levels give its DSL targets";
      }
      picture(fitting, std::string("new-test-250-in-ear-") + std::to_string(past) + "-" +
                        (screen.number == 2 ? "dsl" : "nal"));
    }
    // The Audiometry screen, where the level is corrected, says it over the
    // grid: the DSL targets' words where the ear's own level withholds
    // them, else the NAL-NL1 ones'.
    chooseFittingScreen(fitting, 1);
    EXPECT_EQ(withheldWords(fitting, 2), screens[past == 1 ? 0 : 1].said);
    auto* audiometryWords = findControl<QLabel>(fitting, "lblTargetsWithheld", 2);
    ASSERT_TRUE(audiometryWords && audiometryWords->isVisible()) << "the words are not on view";
    EXPECT_LE(audiometryWords->geometry().bottom(), assessment(fitting)->geometry().top()) << "the words cover the grid";
    picture(fitting, "new-test-250-in-ear-" + std::to_string(past) + "-audiometry");
    EXPECT_EQ(saidSince(atOpen).size(), 0u) << said();

    // The ear holding it shown: its own DSL targets are withheld too.
    if (past == 2) {
      showEar(fitting, 2);
      chooseFittingScreen(fitting, 2);
      EXPECT_EQ(withheldWords(fitting, 0), field + "The targets are not calculated: correct the value first.");
      EXPECT_EQ(targetsDrawn(fitting, "Grp_MLevel"), 0);
    }
    // The level corrected where it stands, and the targets worked out.
    typeInCell(assessment(fitting), kRow500, kAcColumn, "45");
    command(fitting, "mnuRefreshData");
    for (const Screen& screen : screens) {
      chooseFittingScreen(fitting, screen.number);
      EXPECT_EQ(withheldWords(fitting, screen.words), "") << screen.graph;
      EXPECT_GT(targetsDrawn(fitting, screen.graph), 0) << screen.graph << ": " << said();
    }
    chooseFittingScreen(fitting, 1);
    EXPECT_EQ(withheldWords(fitting, 2), "");
    boxes_.alwaysAnswer("save", BoxAnswer::No);
    windows().unloadAll();
    flushDeletes();
  }
}

// Targets worked out from 45 at 500 Hz, then "250" typed there: whatever
// refuses it (Refresh, Save, Print, the NAL screen's View Curve Data) or
// shows a screen again takes the targets off every screen that showed
// them (the DSL graph and its data table, the NAL graph) and says why over
// both graphs; a refusal also empties the NAL targets. The record keeps
// what the last calculation gave: nothing is computed, nothing lost. 45
// typed back and refreshed, everything shows again.
TEST_F(FittingLevelsChecked, ALevelTypedPastItsFieldTakesTheTargetsOffEveryScreenThatShowedThem) {
  storedAudiogram({{30, air()}, {35, air()}});
  QWidget* fitting = fittingFromTheAudiogram();
  ASSERT_NE(fitting, nullptr) << said();
  showEar(fitting, 1);
  const std::string field = "'Audiometric Information AC Threshold (HL) at 500 Hz, Right Ear' holds 250: 250 is out "
                            "of range: whole numbers from -100 to 200 dB HL. ";
  struct Road {
    const char* name;
    std::function<void()> take;
    bool refused;  // a box says it, and the NAL targets are emptied
  };
  const Road roads[] = {
      {"Refresh", [&] { command(fitting, "mnuRefreshData"); }, true},
      {"Save", [&] { command(fitting, "mnuSave"); }, true},
      {"Print", [&] { command(fitting, "mnuPrint"); }, true},
      {"NAL View Curve Data", [&] { viewNalCurveData(fitting); }, true},
      {"the DSL screen chosen", [&] { chooseFittingScreen(fitting, 2); }, false},
      {"the NAL screen chosen", [&] { chooseFittingScreen(fitting, 3); }, false},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    typeInCell(assessment(fitting), kRow500, kAcColumn, "45");
    command(fitting, "mnuRefreshData");
    chooseFittingScreen(fitting, 2);
    clickFittingButton(fitting, "SSCommand3");  // the DSL data table
    ASSERT_GT(dslTargetCellsFilled(fitting), 0);
    chooseFittingScreen(fitting, 3);
    ASSERT_GT(targetsDrawn(fitting, "Grp_NAL"), 0) << said();
    ASSERT_GT(targetsDrawn(fitting, "Grp_MLevel"), 0);
    ASSERT_EQ(withheldWords(fitting, 0), "");
    ASSERT_EQ(withheldWords(fitting, 1), "");
    const DSLEarData before = fittingState().earRecord(1);

    typeInCell(assessment(fitting), kRow500, kAcColumn, "250");
    const std::size_t from = boxes_.texts().size();
    road.take();
    EXPECT_EQ(namedSince(from, "Audiometric Information AC Threshold (HL) at 500 Hz, Right Ear", "250"), road.refused)
        << said();
    EXPECT_EQ(targetsDrawn(fitting, "Grp_MLevel"), 0) << "the DSL graph still draws targets from 45";
    EXPECT_EQ(targetsDrawn(fitting, "Grp_NAL"), 0) << "the NAL graph still draws targets from 45";
    EXPECT_EQ(withheldWords(fitting, 0), field + "The targets are not calculated: correct the value first.");
    EXPECT_EQ(withheldWords(fitting, 1), field + "The NAL-NL1 targets are not calculated: correct the value first.");
    EXPECT_EQ(withheldWords(fitting, 2), withheldWords(fitting, 0)) << "the Audiometry screen says nothing";
    if (road.refused)
      for (double target : nalTargets(1)) EXPECT_EQ(target, 999.0);
    for (int code = 1; code <= kDslCurveKinds; ++code)
      if (code != DSLAudThHL)
        EXPECT_EQ(fittingState().earRecord(1).curve(code).DSLYDataVal, before.curve(code).DSLYDataVal) << code;
    EXPECT_FALSE(fitting->findChild<QWidget*>("DSLPrintFrm") && fitting->findChild<QWidget*>("DSLPrintFrm")->isVisible());
    chooseFittingScreen(fitting, 2);
    clickFittingButton(fitting, "SSCommand3");
    EXPECT_EQ(dslTargetCellsFilled(fitting), 0) << "the DSL data table lists targets from 45";
    if (std::string(road.name) == "Refresh") {
      picture(fitting, "typed-250-refresh-refused-dsl-data");
      chooseFittingScreen(fitting, 1);
      picture(fitting, "typed-250-refresh-refused-audiometry");
      chooseFittingScreen(fitting, 2);
      picture(fitting, "typed-250-refresh-refused-dsl");
      chooseFittingScreen(fitting, 3);
      picture(fitting, "typed-250-refresh-refused-nal");
    }
  }
}


// Targets worked out from 45 at 500 Hz, "250" typed there and refused, and
// 55 typed in its place: whatever takes targets next (a screen chosen, the
// print) first works them out again from the 55 shown, so that nothing
// shows or prints an emptied cell or a target of 45, and no word over a
// graph still names the 250 that is gone. (A save stores the entries and
// measurements, never a target: an open works them out.)
TEST_F(FittingLevelsChecked, ALevelCorrectedAfterARefusalGivesItsTargetsToEveryRoadThatTakesThem) {
  storedAudiogram({{30, air()}, {35, air()}});
  QWidget* fitting = fittingFromTheAudiogram();
  ASSERT_NE(fitting, nullptr) << said();
  showEar(fitting, 1);
  // What 55 gives, refreshed: the record, the NAL targets, the predicted
  // upper limit on the Audiometry screen and the first real-ear target in
  // the DSL data table.
  constexpr int kPredictedLimitColumn = 5, kFirstTargetColumn = 1;
  typeInCell(assessment(fitting), kRow500, kAcColumn, "55");
  command(fitting, "mnuRefreshData");
  const DSLEarData given = fittingState().earRecord(1);
  const std::vector<double> nalGiven = nalTargets(1);
  const std::vector<std::string> limitGiven = shownColumn(fitting, "Gr_DSLAssessment", kPredictedLimitColumn);
  chooseFittingScreen(fitting, 2);
  clickFittingButton(fitting, "SSCommand3");
  const std::vector<std::string> targetGiven = shownColumn(fitting, "Gr_DSLMidVerification", kFirstTargetColumn);
  ASSERT_FALSE(targetGiven.empty() || targetGiven[1].empty() || limitGiven[1].empty()) << said();
  std::vector<std::string> targetPrinted = targetGiven;
  for (std::string& cell : targetPrinted)
    if (cell.empty()) cell = "-";

  struct Road {
    const char* name;
    std::function<void()> take;
    bool dsl;  // it takes the DSL targets (else the NAL-NL1 ones)
    std::function<void()> look;
  };
  std::string printed;
  const Road roads[] = {
      {"the Audiometry screen chosen", [&] { chooseFittingScreen(fitting, 1); }, true,
       [&] { EXPECT_EQ(shownColumn(fitting, "Gr_DSLAssessment", kPredictedLimitColumn), limitGiven); }},
      {"the DSL screen chosen", [&] { chooseFittingScreen(fitting, 2); }, true,
       [&] {
         EXPECT_GT(targetsDrawn(fitting, "Grp_MLevel"), 0);
         clickFittingButton(fitting, "SSCommand3");
         EXPECT_EQ(shownColumn(fitting, "Gr_DSLMidVerification", kFirstTargetColumn), targetGiven);
       }},
      {"the NAL screen chosen", [&] { chooseFittingScreen(fitting, 3); }, false,
       [&] {
         EXPECT_GT(targetsDrawn(fitting, "Grp_NAL"), 0);
         EXPECT_EQ(nalTargets(1), nalGiven);
       }},
      {"Print", [&] { printed = printedHere(fitting, "DSLPrintFrm", "corrected-after-refusal-dsl"); }, true,
       [&] { EXPECT_EQ(printedRow(printed, "RE - DSL TAR. CRV 1"), targetPrinted) << printed; }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    typeInCell(assessment(fitting), kRow500, kAcColumn, "45");
    command(fitting, "mnuRefreshData");
    ASSERT_NE(fittingState().earRecord(1).curve(DSLMidLSoftP_RE).DSLYDataVal[1],
              given.curve(DSLMidLSoftP_RE).DSLYDataVal[1]);
    typeInCell(assessment(fitting), kRow500, kAcColumn, "250");
    const std::size_t from = boxes_.texts().size();
    command(fitting, "mnuRefreshData");
    ASSERT_GT(saidSince(from).size(), 0u) << "the 250 was not refused";
    typeInCell(assessment(fitting), kRow500, kAcColumn, "55");

    road.take();
    road.look();
    if (road.dsl)
      for (int code = 1; code <= kDslCurveKinds; ++code)
        EXPECT_EQ(fittingState().earRecord(1).curve(code).DSLYDataVal, given.curve(code).DSLYDataVal) << code;
    EXPECT_EQ(withheldWords(fitting, 0), "") << "the DSL graph still names the 250";
    EXPECT_EQ(withheldWords(fitting, 1), "") << "the NAL graph still names the 250";
    EXPECT_EQ(withheldWords(fitting, 2), "") << "the Audiometry screen still names the 250";
    if (std::string(road.name) == "the DSL screen chosen") {
      chooseFittingScreen(fitting, 2);
      picture(fitting, "corrected-after-refusal-dsl");
      chooseFittingScreen(fitting, 3);
      picture(fitting, "corrected-after-refusal-nal");
    }
  }
}


// The share of the places just outside `place` (where the focus ring runs,
// in the window's picture) that wear the ring's colour.
double ringAround(const QImage& picture, const QRect& place, const QColor& ring) {
  const QRect band = place.adjusted(-2, -2, 2, 2);
  int places = 0, worn = 0;
  const auto look = [&](int x, int y) {
    if (!picture.rect().contains(x, y)) return;
    ++places;
    worn += qRgb(qRed(picture.pixel(x, y)), qGreen(picture.pixel(x, y)), qBlue(picture.pixel(x, y))) == ring.rgb() ? 1 : 0;
  };
  for (int x = band.left(); x <= band.right(); ++x) {
    look(x, band.top());
    look(x, band.bottom());
  }
  for (int y = band.top() + 1; y < band.bottom(); ++y) {
    look(band.left(), y);
    look(band.right(), y);
  }
  return places ? static_cast<double>(worn) / places : 0.0;
}

// A value refused at 500 Hz and corrected there, then another screen
// chosen (from the View menu, from the screens list by its keys, or before
// the refusing command has handed the keyboard back to the cell): the
// keyboard is on a control of the screen shown, which wears the focus
// ring, and no ring stays where the Audiometry screen's grid stood.
TEST_F(FittingLevelsChecked, AScreenChosenAfterACorrectionHasTheKeyboardOnAControlOfItsOwn) {
  storedAudiogram({{30, air()}, {35, air()}});
  QWidget* fitting = fittingFromTheAudiogram();
  ASSERT_NE(fitting, nullptr) << said();
  showEar(fitting, 1);
  const QColor ring = ui::focusRingColour(fitting->palette());
  const auto refusedAndCorrected = [&] {
    typeInCell(assessment(fitting), kRow500, kAcColumn, "250");
    const std::size_t from = boxes_.texts().size();
    command(fitting, "mnuRefreshData");
    ASSERT_GT(saidSince(from).size(), 0u) << "the 250 was not refused";
    typeInCell(assessment(fitting), kRow500, kAcColumn, "55");
  };
  struct Road {
    const char* name;
    std::function<void(int screen)> choose;
    bool waits;  // the refusing command's last turn of events comes first
  };
  const Road roads[] = {
      {"View > Screens", [&](int screen) { command(fitting, ("mnuDSLScreens(" + std::to_string(screen) + ")").c_str()); },
       true},
      {"the screens list by its keys",
       [&](int screen) {
         auto* list = findControl<QListWidget>(fitting, "ListView1");
         list->setFocus(Qt::TabFocusReason);
         while (list->currentRow() < screen - 1) QTest::keyClick(list, Qt::Key_Down);
         flushDeletes();
       },
       true},
      {"a screen chosen at once", [&](int screen) { chooseFittingScreen(fitting, screen); }, false},
  };
  for (const Road& road : roads) {
    for (int screen : {2, 3}) {
      SCOPED_TRACE(std::string(road.name) + ", screen " + std::to_string(screen));
      chooseFittingScreen(fitting, 1);
      refusedAndCorrected();
      if (road.waits) QApplication::processEvents();
      QTableWidget* grid = assessment(fitting);
      const QRect gridPlace(grid->mapTo(fitting, QPoint(0, 0)), grid->size());
      ASSERT_GT(ringAround(fitting->grab().toImage(), gridPlace, ring), 0.8) << "no ring round the corrected cell's grid";

      road.choose(screen);
      QApplication::processEvents();
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      EXPECT_TRUE(focus->isVisible()) << focused() << " has the keyboard out of sight";
      auto* page = findControl<QStackedWidget>(fitting, "SSTab1")->currentWidget();
      EXPECT_TRUE(page->isAncestorOf(focus) || std::string(road.name) == "the screens list by its keys") << focused();
      const QImage shown = fitting->grab().toImage();
      EXPECT_LT(ringAround(shown, gridPlace, ring), 0.2) << "the hidden grid's ring is drawn over the screen";
      for (QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget())
        if (!w->objectName().startsWith("qt_")) {
          EXPECT_GT(ringAround(shown, QRect(w->mapTo(fitting, QPoint(0, 0)), w->size()), ring), 0.8)
              << focused() << " wears no ring";
          break;
        }
      if (screen == 2) picture(fitting, std::string("corrected-then-dsl-chosen-") + (road.waits ? "by-" : "") +
                                            (road.name[0] == 'V' ? "menu" : road.waits ? "keys" : "at-once"));
    }
  }
}


// The RECD, REUG and REDD the data page prints are the ones the Audiometry
// screen shows in their columns: the predicted ones while "Predicted" is
// chosen (the record holds none, or what was typed before), the values
// typed once "Measured" is chosen, printed before any refresh.
TEST_F(FittingLevelsChecked, ThePrintedTransformsAreTheOnesTheAudiometryScreenShows) {
  storedAudiogram({{30, air()}, {35, air()}});
  QWidget* fitting = fittingFromTheAudiogram();
  ASSERT_NE(fitting, nullptr) << said();
  showEar(fitting, 1);
  struct Transform {
    const char* title;
    int column;       // in the assessment grid
    int measured;     // its "Measured" option
    const char* typed;
  };
  const Transform transforms[] = {
      {"RECD Values", 12, 9, "9.5"}, {"REUG Values", 13, 11, "3"}, {"REDD Values", 14, 7, "14"}};
  for (bool measured : {false, true}) {
    SCOPED_TRACE(measured ? "measured" : "predicted");
    for (const Transform& t : transforms) {
      if (!measured) continue;
      ASSERT_TRUE(setFittingButton(fitting, "NALOption", t.measured)) << t.title;
      typeInCell(assessment(fitting), kRow1000, t.column, t.typed);
    }
    chooseFittingScreen(fitting, 1);
    const std::string printed =
        printedHere(fitting, "DSLPrintFrm", measured ? "transforms-measured" : "transforms-predicted");
    for (const Transform& t : transforms) {
      std::vector<std::string> shown = shownColumn(fitting, "Gr_DSLAssessment", t.column);
      if (measured) EXPECT_EQ(shown[3], t.typed) << t.title;
      EXPECT_GT(std::count_if(shown.begin(), shown.end(), [](const std::string& c) { return !c.empty(); }), measured ? 0 : 3)
          << t.title << " shows too little to compare";
      for (std::string& cell : shown)
        if (cell.empty()) cell = "-";
      EXPECT_EQ(printedRow(printed, t.title), shown) << t.title << "\n" << printed;
    }
  }
}


// However a level past its field came into the ear on view (read from the
// client's audiogram, typed, typed over Ctrl+A, opened with a stored test;
// the window's Copy Ear copies none), the Audiometry screen, where it is
// corrected, says what it withholds over the grid, as the graphs do; typed
// right and refreshed, the words go.
TEST_F(FittingLevelsChecked, TheAudiometryScreenSaysWhatALevelPastItsFieldWithholdsByEveryRoad) {
  struct Road {
    const char* name;
    std::function<void(QWidget* fitting)> put;  // 250 at 500 Hz into the right ear, shown
  };
  const auto typed = [&](const char* keys, bool chooseAll) {
    return [this, keys, chooseAll](QWidget* fitting) {
      QTableWidget* grid = assessment(fitting);
      if (chooseAll) {
        typeInGridCell(grid, kRow500, kAcColumn, "");
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        for (const char* k = keys; *k; ++k) QTest::keyClick(grid, *k);
        QTest::keyClick(grid, Qt::Key_Return);
        flushDeletes();
      } else {
        typeInCell(grid, kRow500, kAcColumn, keys);
      }
    };
  };
  const Road roads[] = {
      {"read from the audiogram", [](QWidget*) {}},
      {"typed", typed("250", false)},
      {"typed over Ctrl+A", typed("250", true)},
      {"opened with a stored test",
       [&](QWidget* fitting) {
         boxes_.alwaysAnswer("save", BoxAnswer::No);
         command(fitting, "mnuSave");
         storeFittingThreshold(1, 500, 250);
         openStoredFitting(fitting);
         showEar(fitting, 1);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const bool fromAudiogram = std::string(road.name) == "read from the audiogram";
    storedAudiogram({{30, air(fromAudiogram ? std::vector<std::pair<int, double>>{{500, 250}}
                                            : std::vector<std::pair<int, double>>{})},
                     {35, air()}});
    QWidget* fitting = fittingFromTheAudiogram();
    ASSERT_NE(fitting, nullptr) << said();
    showEar(fitting, 1);
    road.put(fitting);
    ASSERT_EQ(fittingState().session.DSLCurrentEar, 1);
    chooseFittingScreen(fitting, 1);
    const std::string words = withheldWords(fitting, 2);
    EXPECT_EQ(words.rfind("'Audiometric Information AC Threshold (HL) at 500 Hz, Right Ear' holds 250", 0), 0u)
        << words << "\n" << said();
    EXPECT_NE(words.find("The targets are not calculated: correct the value first."), std::string::npos) << words;
    EXPECT_EQ(words, withheldWords(fitting, 0)) << "the screens say it differently";
    typeInCell(assessment(fitting), kRow500, kAcColumn, "45");
    command(fitting, "mnuRefreshData");
    chooseFittingScreen(fitting, 1);
    EXPECT_EQ(withheldWords(fitting, 2), "") << said();
    boxes_.alwaysAnswer("save", BoxAnswer::No);
    windows().unloadAll();
    flushDeletes();
  }
}

}  // namespace
}  // namespace orvalis::testing
