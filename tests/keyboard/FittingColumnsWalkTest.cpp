// The fitting window's grids walked in every view a person switches it to:
// each ear (the ear button), the real ear and the coupler, SPL and gain (the
// DSL screen's option buttons), the predicted and the measured upper limit
// and transforms (the Audiometry screen's option buttons), with the measured
// curves shown. In each view every column of every grid of the window that
// takes a key is found by typing a key into it, and two of its rows are
// typed by real keys, each view its own rows so that no view types over
// another's values. Each value is read back as typed once the grid is left,
// after Refresh, once the test is saved and opened again from the test menu,
// and on the printed DSL data page where the page has a row for it. A
// column that shows a value typed and then loses it, or changes it, on any
// of these is named with its view. The views and columns walked are listed
// in build/test-artefacts/keyboard/fitting-columns-<test>.txt.
#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "FittingViews.h"
#include "KeyboardFixture.h"
#include "TypingKeys.h"
#include "RoadProgram.h"
#include "decimal/DecimalText.h"
#include "shell/ui/GridTableBinding.h"
#include "support/PdfPage.h"

namespace orvalis::testing {
namespace {

using ui::findControl;
using ui::windows;

// A value typed into one cell, in its view.
struct TypedCell {
  int ear;
  std::size_t view;
  std::string grid;
  int row, col;
  int dataRow;        // the frequency: 0 for 250 Hz
  std::string shows;  // what the cell shows once typed: the keys, a point for the decimal mark
  std::string where() const {
    return std::string(ear == 1 ? "right" : "left") + " ear, " + kFittingViews[view].name + ", " + grid + " row " +
           std::to_string(row) + " column " + std::to_string(col);
  }
};

// The grid's fixed rows and columns, from the model it shows.
std::pair<int, int> fixedOf(QTableWidget* grid) {
  auto* binding = grid->findChild<ui::GridTableBinding*>();
  if (!binding || !binding->model()) return {0, 0};
  return {binding->model()->fixedRows(), binding->model()->fixedCols()};
}

std::string cellText(QTableWidget* grid, int row, int col) {
  QTableWidgetItem* item = grid->item(row, col);
  return item ? item->text().toStdString() : std::string();
}

// The value a walk types into a cell: one a person types there (a
// threshold, a level, a gain, a transform in tenths), whole or with a
// tenth, told apart by its row.
std::string valueFor(const std::string& grid, int col, int dataRow, bool gain) {
  if (grid == "Gr_DSLAssessment") {
    switch (col) {
      case 1: return std::to_string(50 + dataRow);   // AC threshold
      case 2: return std::to_string(30 + dataRow);   // BC threshold
      case 6: return std::to_string(100 + dataRow);  // measured upper limit
      case 11: return std::to_string(1 + dataRow % 2);  // exponent
      default: return std::to_string(5 + dataRow) + ".5";  // RECD, REUG, REDD
    }
  }
  if (grid == "Gr_DSLH_LVerification" && col == 10) return std::to_string(40 + dataRow);  // aided SF threshold
  // Measured levels and gains, whole in one row and with a tenth in the next:
  // a gain read back over a rounded input comes back a few tenths off.
  const int whole = (gain ? 30 : 70) + dataRow;
  return std::to_string(whole) + (dataRow % 2 ? ".5" : "");
}

class FittingColumnsWalk : public KeyboardTest {
 protected:
  void TearDown() override {
    std::string listed = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(listed.begin(), listed.end(), '/', '-');
    std::ofstream list(artefactFolder("keyboard") / ("fitting-columns-" + listed + ".txt"));
    for (const std::string& line : walked_) list << line << '\n';
    std::string all;
    for (const std::string& o : offences_) all += "\n  " + o;
    EXPECT_TRUE(offences_.empty()) << offences_.size() << " offences:" << all;
    windows().unloadAll();
    flushDeletes();
    KeyboardTest::TearDown();
  }


  // The test saved by its Save key, closed, and opened again from the test
  // menu, as a person opens it.
  QWidget* savedAndOpenedAgain(QWidget* fitting) {
    fitting->activateWindow();
    if (!activated(fitting)) return nullptr;
    press(Qt::Key_S, Qt::ControlModifier);
    const jet::Value stored =
        db->scalar("SELECT MAX(TstCode) FROM Test WHERE TstTypeNo = 15 AND CliCode = ?", {client});
    if (stored.isNull()) {
      ADD_FAILURE() << "the fitting test was not saved: " << said();
      return nullptr;
    }
    ui::findControl<QAction>(fitting, "mnuExit")->trigger();
    flushDeletes();
    if (!roads::openStoredClientTest(stored.asInteger())) return nullptr;
    QWidget* again = windows().find(ui::kFittingWindow);
    return activated(again) ? again : nullptr;
  }

  // The keys of `value` typed where the keyboard is (a point is the
  // workstation's decimal mark key).
  static void typeKeys(const std::string& value) {
    for (char c : value) {
      QWidget* focus = QApplication::focusWidget();
      if (!focus) return;
      QTest::keyClick(focus, c == '.' ? decimal::workstationDecimalMark() : c);
    }
    flushDeletes();
  }

  // A cell reached by a click, as a person reaches it.
  static void clickCell(QTableWidget* grid, int row, int col) {
    showFittingControl(grid);
    grid->setFocus(Qt::MouseFocusReason);
    QTableWidgetItem* item = grid->item(row, col);
    if (!item) return;
    grid->scrollToItem(item);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(item).center());
    flushDeletes();
  }

  // The person leaves the grid: the keyboard goes on to the next control
  // that takes it.
  static void leave(QTableWidget* grid) { orvalis::testing::leave(grid); }

  // Every grid of the window, each column the view shows: a key typed into
  // the first row of the view finds whether it takes typing; each that does
  // is typed in both rows of the view.
  void typeView(QWidget* fitting, int ear, std::size_t view) {
    const FittingView& v = kFittingViews[view];
    for (QTableWidget* grid : fitting->findChildren<QTableWidget*>()) {
      const std::string name = grid->objectName().toStdString();
      showFittingControl(grid);
      if (!grid->isVisible()) continue;  // a page no command shows
      const auto [fixedRows, fixedCols] = fixedOf(grid);
      const int first = fixedRows + 2 * static_cast<int>(view);
      if (first + 1 >= grid->rowCount()) continue;
      for (int col = fixedCols; col < grid->columnCount(); ++col) {
        if (grid->isColumnHidden(col) || grid->columnWidth(col) == 0) continue;
        const std::string before = cellText(grid, first, col);
        const std::string probe = before == "7" ? "8" : "7";
        clickCell(grid, first, col);
        typeKeys(probe);
        if (cellText(grid, first, col) != probe) {
          if (cellText(grid, first, col) != before)
            offences_.push_back(name + " column " + std::to_string(col) + " (" + v.name + "): a key changed it to '" +
                                cellText(grid, first, col) + "'");
          leave(grid);
          continue;
        }
        walked_.push_back(std::string(ear == 1 ? "right" : "left") + " ear, " + v.name + ": " + name + " column " +
                          std::to_string(col) + " '" + cellText(grid, 1, col) + "'");
        // The probe taken back, and the value typed in its place.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        for (int row : {first, first + 1}) {
          if (row != first) clickCell(grid, row, col);
          const std::string value = valueFor(name, col, row - fixedRows, v.gain);
          typeKeys(value);
          typed_.push_back({ear, view, name, row, col, row - fixedRows, value});
        }
        leave(grid);
      }
    }
  }

  // Each value typed in `view` of `ear`, as the window shows it now.
  void expectShown(QWidget* fitting, int ear, std::size_t view, const std::string& when) {
    for (const TypedCell& t : typed_) {
      if (t.ear != ear || t.view != view) continue;
      auto* grid = findControl<QTableWidget>(fitting, QString::fromStdString(t.grid));
      const std::string shown = grid ? cellText(grid, t.row, t.col) : "(no grid)";
      if (shown != t.shows)
        offences_.push_back(t.where() + ": typed '" + t.shows + "', " + when + " it shows '" + shown + "'");
    }
  }

  // The DSL data page of the ear shown, printed from the window's Print.
  std::optional<PdfPage> printedDataPage(QWidget* fitting, const std::string& name) {
    const std::filesystem::path pdf = artefactFolder("keyboard") / (name + ".pdf");
    std::filesystem::remove(pdf);
    ::setenv("ORVALIS_PRINT_PDF", pdf.c_str(), 1);
    fitting->activateWindow();
    ui::findControl<QAction>(fitting, "mnuPrint")->trigger();
    flushDeletes();
    QWidget* dialog = fitting->findChild<QWidget*>("DSLPrintFrm");
    if (dialog) {
      findControl<QCheckBox>(dialog, "CrLbl1", 0)->setChecked(false);
      findControl<QCheckBox>(dialog, "CrLbl1", 1)->setChecked(true);
      findControl<QAbstractButton>(dialog, "SSCommand3")->click();
      flushDeletes();
    }
    ::unsetenv("ORVALIS_PRINT_PDF");
    if (!std::filesystem::exists(pdf)) {
      offences_.push_back(name + ": nothing printed " + said());
      return std::nullopt;
    }
    return readPdfPage(pdf, 1, 150);
  }

  // The row of the data page that prints a typed cell's values: its title's
  // words; none where the page has no row for the column.
  static std::vector<std::string> printedRowTitle(const TypedCell& t, bool coupler) {
    if (t.grid == "Gr_DSLAssessment") {
      switch (t.col) {
        case 1: return {"Audiometric", "Threshold", "(HL):"};
        case 6: return {"UL", "Measured", "(HL):"};
        case 11: return {"Audiometric", "Exponent", "Values:"};
        case 12: return {"RECD", "Values:"};
        case 13: return {"REUG", "Values:"};
        case 14: return {"REDD", "Values:"};
        default: return {};  // the bone-conduction threshold has no row
      }
    }
    const std::string place = coupler ? "Coup" : "RE";
    if (t.grid == "Gr_DSLH_LVerification")
      return t.col == 10 ? std::vector<std::string>{"Aided", "SF", "Threshold", "-", "Measured:"}
                         : std::vector<std::string>{place, "-", "MEAS.", "CRV", "4:"};
    if (t.grid == "Gr_DSLMidVerification")
      return {place, "-", "MEAS.", "CRV", std::to_string((t.col - 1) / 4 + 1) + ":"};
    return {};
  }

  // Each value typed in `view` of `ear` on the printed data page, under its
  // frequency in the row of its curve.
  void expectPrinted(const PdfPage& page, int ear, std::size_t view) {
    // The frequency headings: the line that prints 250 and 8000.
    std::vector<PdfWord> headings;
    for (const PdfWord& w : page.find("250")) {
      std::vector<PdfWord> line = wordsOnLineOf(page, w, 1e9);
      line.insert(line.begin(), w);
      if (std::any_of(line.begin(), line.end(), [](const PdfWord& x) { return x.text == "8000"; })) {
        headings = line;
        break;
      }
    }
    if (headings.size() < 10) {
      offences_.push_back("the printed data page has no frequency headings");
      return;
    }
    std::sort(headings.begin(), headings.end(), [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
    const double step = headings[1].centreX() - headings[0].centreX();
    for (const TypedCell& t : typed_) {
      if (t.ear != ear || t.view != view) continue;
      const std::vector<std::string> title = printedRowTitle(t, kFittingViews[view].coupler);
      if (title.empty()) continue;
      std::optional<std::vector<PdfWord>> row;
      for (const PdfWord& w : page.find(title[0])) {
        std::vector<PdfWord> line = wordsOnLineOf(page, w, 1e9);
        std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
        bool matches = line.size() >= title.size() - 1;
        for (std::size_t i = 1; matches && i < title.size(); ++i) matches = line[i - 1].text == title[i];
        if (matches) row = line;
      }
      const auto frequency = static_cast<std::size_t>(t.dataRow);
      std::string printed = "(no row)";
      if (row) {
        printed = "(nothing)";
        for (const PdfWord& w : *row)
          if (std::abs(w.centreX() - headings[frequency].centreX()) < step / 2) printed = w.text;
      }
      if (printed != t.shows)
        offences_.push_back(t.where() + ": typed '" + t.shows + "', the data page prints '" + printed + "' under " +
                            headings[frequency].text + " Hz");
    }
  }

  std::vector<TypedCell> typed_;
  std::vector<std::string> offences_, walked_;
};

// Each ear is a test of its own: both in one ran for minutes on a busy
// machine under the sanitizers. The ears type the same rows with the same
// values, so one test of both would not tell an ear's values from the
// other's either.
class FittingColumnsWalkOfAnEar : public FittingColumnsWalk, public ::testing::WithParamInterface<int> {};

TEST_P(FittingColumnsWalkOfAnEar, EveryColumnThatTakesTypingKeepsWhatIsTypedInEveryView) {
  const int ear = GetParam();
  const std::string earName = ear == 1 ? "right" : "left";
  QWidget* fitting = newFittingTest();
  ASSERT_NE(fitting, nullptr) << said();
  for (std::size_t view = 0; view < std::size(kFittingViews); ++view) {
    SCOPED_TRACE(earName + " ear, " + kFittingViews[view].name);
    const std::string switched = switchFittingView(fitting, ear, kFittingViews[view]);
    ASSERT_EQ(switched, "") << said();
    typeView(fitting, ear, view);
    expectShown(fitting, ear, view, "once left");
    fitting->activateWindow();
    ASSERT_TRUE(activated(fitting));
    press(Qt::Key_R, Qt::ControlModifier);
    expectShown(fitting, ear, view, "after Refresh");
  }
  // Every editable column of the verification grids, found by the walk.
  for (const char* column : {"Gr_DSLH_LVerification column 10", "Gr_DSLH_LVerification column 7",
                             "Gr_DSLH_LVerification column 8", "Gr_DSLMidVerification column 3",
                             "Gr_DSLMidVerification column 12", "Gr_DSLAssessment column 6",
                             "Gr_DSLAssessment column 12"})
    EXPECT_TRUE(std::any_of(walked_.begin(), walked_.end(),
                            [&](const std::string& w) { return w.find(column) != std::string::npos; }))
        << column << " took no typing in any view";

  // Saved with the other ear on the screen: the save keeps both ears, not
  // the one shown.
  ASSERT_EQ(switchFittingView(fitting, 3 - ear, kFittingViews[0]), "") << said();
  QWidget* again = savedAndOpenedAgain(fitting);
  ASSERT_NE(again, nullptr) << said();
  for (std::size_t view = 0; view < std::size(kFittingViews); ++view) {
    SCOPED_TRACE(earName + " ear, " + kFittingViews[view].name);
    ASSERT_EQ(switchFittingView(again, ear, kFittingViews[view]), "") << said();
    expectShown(again, ear, view, "saved and opened again");
    // The verification grids as the person sees them again, for a look.
    if (auto* grid = findControl<QTableWidget>(again, "Gr_DSLH_LVerification")) showFittingControl(grid);
    picture(again, "fitting-columns-" + earName + "-" + std::to_string(view) + "-reopened");
    const std::string page = "fitting-columns-" + earName + "-" + std::to_string(view);
    if (const auto printed = printedDataPage(again, page)) expectPrinted(*printed, ear, view);
  }
}

INSTANTIATE_TEST_SUITE_P(EachEar, FittingColumnsWalkOfAnEar, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 1 ? "RightEar" : "LeftEar");
                         });

}  // namespace
}  // namespace orvalis::testing
