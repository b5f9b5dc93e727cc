// The fitting window's three colour windows against a stand-in fitting window.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <set>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ColourWindowFixture.h"
#include "shell/colourwindows/FittingColourWindow.h"
#include "shell/colourwindows/QtColours.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"

using namespace orvalis;
using namespace orvalis::testing;
using orvalis::ui::findControl;

namespace {

struct FittingColours : ColourWindowTest {
  // A fitting window with every curve box the colour windows reach.
  std::unique_ptr<FakeCurveWindow> fitting;
  // 1 is the right ear and 2 the left. Changing it in mid-test acts as a switch of ear in the
  // fitting window.
  int ear = 1;

  void makeFittingWindow() {
    fitting = std::make_unique<FakeCurveWindow>("DSLTestFrm");
    fitting->addBoxes("CrvLbl3", 3);
    fitting->addBoxes("CrvLbl4", 14);
    fitting->addBoxes("NALCrvRA", 8);
    fitting->addBoxes("NALCrvSPLre", 4);
    fitting->addBoxes("NALCrvRI", 6);
    fitting->addBoxes("NALCrv2cc", 6);
    fitting->addBoxes("NALCrvSPLc", 4);
    // The callback reads the member each time it is called, so a later change of ear is seen
    // without building the window again.
    fitting->owner().ear = [this] { return ear; };
  }

  QWidget* open(const char* name) {
    QWidget* window = ui::windows().load(name);
    window->show();
    return window;
  }

  // Returns the label's colour after checking that the swatch has the same one, so each use also
  // guards the pair against drifting apart. A mismatch is recorded but does not stop the test.
  static ColourValue rowColour(QWidget* window, int row) {
    ColourValue label = ui::foreColour(findControl<QLabel>(window, "crvLabel", row));
    EXPECT_EQ(swatchFill(findControl<QWidget>(window, "Picture1", row)), label) << row;
    return label;
  }
};

}  // namespace

TEST_F(FittingColours, AudiometricWindowReadsDefaultsResetsSavesAndAppliesTheCurrentEar) {
  makeFittingWindow();
  QWidget* window = open("DSLAudioColorsFrm");
  EXPECT_EQ(window->windowTitle(), "Audiometric Curve Colors");
  // Rows 0 to 2 belong to the right ear and 3 to 5 to the left. These load defaults are not the
  // reset colours: row 1 is (255,128,0) here but (128,0,0) after a reset.
  const ColourValue readDefaults[] = {rgbColour(255, 0, 0), rgbColour(255, 128, 0), rgbColour(192, 0, 0),
                                      rgbColour(0, 0, 128), rgbColour(255, 128, 0), rgbColour(47, 121, 213)};
  for (int row = 0; row < 6; ++row) EXPECT_EQ(rowColour(window, row), readDefaults[row]) << row;

  findControl<QPushButton>(window, "cmdReset")->click();
  const ColourValue resets[] = {rgbColour(255, 0, 0), rgbColour(128, 0, 0), rgbColour(192, 0, 0),
                                rgbColour(0, 0, 192), rgbColour(128, 0, 128), rgbColour(0, 0, 255)};
  for (int row = 0; row < 6; ++row) EXPECT_EQ(rowColour(window, row), resets[row]) << row;
  EXPECT_TRUE(sectionNames(file).empty());          // reset writes nothing
  EXPECT_EQ(fitting->colour("CrvLbl3", 1), 0);      // and applies nothing

  // Save writes the six rows, then applies the left ear's rows.
  ear = 2;
  findControl<QPushButton>(window, "cmdSave")->click();
  auto right = sectionEntries(file, "Orvalis DSL AUDIOMETRIC Color Settings EAR: RIGHT");
  auto left = sectionEntries(file, "Orvalis DSL AUDIOMETRIC Color Settings EAR: LEFT");
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(right, (Entries{{"Curve1", "255"}, {"Curve2", "128"}, {"Curve3", "192"}}));
  // Blue is the highest byte: (0,0,192) is 192*65536 = 12582912, and (128,0,128) is 128 +
  // 128*65536 = 8388736. Keys start again at Curve1 for each ear.
  EXPECT_EQ(left, (Entries{{"Curve1", "12582912"}, {"Curve2", "8388736"}, {"Curve3", "16711680"}}));
  EXPECT_EQ(sectionNames(file).size(), 2u);
  // Both ears share the same three boxes: the left ear's row 3 goes to box 0 and row 5 to box 2.
  EXPECT_EQ(fitting->colour("CrvLbl3", 0), rgbColour(0, 0, 192));
  EXPECT_EQ(fitting->colour("CrvLbl3", 2), rgbColour(0, 0, 255));

  ear = 1;
  // Apply asks for the ear again, so the same boxes now take the right ear's rows.
  findControl<QAction>(window, "mnuApply")->trigger();
  EXPECT_EQ(fitting->colour("CrvLbl3", 1), rgbColour(128, 0, 0));
  EXPECT_TRUE(boxes->asked().empty());

  // Opened again, the window reads what was saved.
  findControl<QAction>(window, "mnuExit")->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  window = open("DSLAudioColorsFrm");
  // Row 4 loads as (255,128,0) when nothing is stored, so this colour can only come from the file.
  EXPECT_EQ(rowColour(window, 4), rgbColour(128, 0, 128));
}

TEST_F(FittingColours, AValueThatDoesNotConvertStopsTheLoadAndLeavesTheDefaults) {
  // Curve2 is the value that does not convert. Valid values follow it in the same section and in a
  // later one, to show how far the stop reaches.
  writeFile(file,
            "[Orvalis DSL Measurement Color Settings]\n"
            "Curve1=255\nCurve2=&HFF&\nCurve3=65280\n"
            "[Orvalis DSL AUDIO SPL Color Settings]\nCurve1=255\n");
  QWidget* window = open("DSLColorsFrm");
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text.rfind("getCurvecolor_ERR: ", 0), 0u) << boxes->last().text;
  // 255 as a colour is pure red, read before the failure and kept.
  EXPECT_EQ(rowColour(window, 0), 255);
  EXPECT_EQ(rowColour(window, 1), rgbColour(0, 128, 0));  // the failing row keeps its default
  EXPECT_EQ(rowColour(window, 2), rgbColour(0, 64, 64));  // so do the rows after it
  // Row 8 is the first row of the AUDIO SPL section. Its stored 255 is never reached, so the stop
  // covers the remaining sections too.
  EXPECT_EQ(rowColour(window, 8), rgbColour(0, 0, 128));
}

TEST_F(FittingColours, DslWindowPicksARowColourAndAppliesEachRowToItsBox) {
  makeFittingWindow();
  QWidget* window = open("DSLColorsFrm");
  chooser->thenChoose(rgbColour(0, 0, 0)).thenCancel();
  // This pick goes through the label and the next through the swatch; either one opens the chooser
  // for its row.
  QTest::mouseClick(findControl<QLabel>(window, "crvLabel", 2), Qt::LeftButton);
  ASSERT_EQ(chooser->asked().size(), 1u);
  EXPECT_EQ(chooser->asked()[0].title, "Select Curve Color");
  EXPECT_TRUE(chooser->asked()[0].fullyOpen);
  // The general colour window ignores a black pick, so the two kinds of window must not share that
  // check.
  EXPECT_EQ(rowColour(window, 2), 0);  // black can be chosen here
  QTest::mouseClick(findControl<QWidget>(window, "Picture1", 3), Qt::LeftButton);
  EXPECT_EQ(rowColour(window, 3), rgbColour(64, 64, 64));  // cancelled

  findControl<QPushButton>(window, "cmdApply")->click();
  // Box number for each row: the four measured curves go to the odd boxes 1 to 7, the four targets
  // to the even boxes 0 to 6, and the rest straight to 8 to 12. Box 13 has no row.
  const int appliedTo[] = {1, 3, 5, 7, 0, 2, 4, 6, 8, 9, 10, 11, 12};
  for (int row = 0; row < 13; ++row)
    EXPECT_EQ(fitting->colour("CrvLbl4", appliedTo[row]), rowColour(window, row)) << row;
  EXPECT_TRUE(sectionNames(file).empty());  // apply writes nothing

  findControl<QAction>(window, "mnuSave")->trigger();
  EXPECT_EQ(sectionNames(file), (std::vector<std::string>{"Orvalis DSL Measurement Color Settings",
                                                          "Orvalis DSL Target Color Settings",
                                                          "Orvalis DSL AUDIO SPL Color Settings"}));
  // Entry 2 is row 2, the black one. Black is stored as a plain "0" and is not skipped.
  EXPECT_EQ(sectionEntries(file, "Orvalis DSL Measurement Color Settings")[2].second, "0");
  EXPECT_EQ(sectionEntries(file, "Orvalis DSL AUDIO SPL Color Settings").size(), 5u);
}

TEST_F(FittingColours, NalWindowAppliesToEveryFrameAndKeepsCurveFourUnapplied) {
  makeFittingWindow();
  // Only Curve4 is stored, as pure red, a colour no other row has. That makes it easy to see
  // whether it reaches a box.
  writeFile(file, "[Orvalis NAL Measurement Color Settings]\nCurve4=255\n");
  QWidget* window = open("NALColorsFrm");
  EXPECT_EQ(rowColour(window, 3), 255);
  findControl<QPushButton>(window, "cmdApply")->click();
  // Box 3 does not take row 3, which is red at this point; the row numbers and box numbers part
  // here.
  EXPECT_EQ(fitting->colour("NALCrvRA", 3), rgbColour(40, 84, 166));
  EXPECT_EQ(fitting->colour("NALCrvSPLre", 3), rgbColour(0, 128, 0));
  EXPECT_EQ(fitting->colour("NALCrv2cc", 5), rgbColour(0, 64, 64));
  EXPECT_EQ(fitting->colour("NALCrvRA", 6), rgbColour(192, 64, 0));
  // Boxes 6 and 7 take the same colour.
  EXPECT_EQ(fitting->colour("NALCrvRA", 7), rgbColour(192, 64, 0));
  EXPECT_EQ(fitting->colour("NALCrvSPLc", 1), rgbColour(0, 128, 0));
  // Looks at the first four boxes of each array, which is as many as the smallest arrays have, and
  // expects none of them to be red.
  for (const char* array : {"NALCrvRA", "NALCrvSPLre", "NALCrvRI", "NALCrv2cc", "NALCrvSPLc"})
    for (int i = 0; i < 4; ++i) EXPECT_NE(fitting->colour(array, i), 255) << array << i;

  findControl<QPushButton>(window, "cmdReset")->click();
  EXPECT_EQ(rowColour(window, 3), rgbColour(64, 64, 64));
  findControl<QPushButton>(window, "cmdSave")->click();
  auto measured = sectionEntries(file, "Orvalis NAL Measurement Color Settings");
  EXPECT_EQ(measured.size(), 5u);
  // Curve4 comes first because it was already in the file: its value is replaced in place and the
  // other keys are added behind it.
  EXPECT_EQ(measured[0], (std::pair<std::string, std::string>{"Curve4", std::to_string(rgbColour(64, 64, 64))}));
  EXPECT_EQ(sectionEntries(file, "Orvalis NAL Target Color Settings").size(), 5u);
}

TEST_F(FittingColours, ApplyWithoutTheFittingWindowIsReportedAndSaveStillWrites) {
  QWidget* window = open("DSLColorsFrm");
  // Save writes before it applies, so a missing fitting window costs the apply but not the stored
  // colours.
  findControl<QPushButton>(window, "cmdSave")->click();
  ASSERT_EQ(boxes->count(), 1u);
  // The single message names the apply procedure, which shows that the writing part finished
  // without a report.
  EXPECT_EQ(boxes->last().text, "applyDSLCurveColors_ERR: The window DSLTestFrm is not loaded");
  EXPECT_EQ(sectionNames(file).size(), 3u);
}

// Every row's colour is chosen from the keyboard: Tab reaches each swatch in
// turn, a reader hears it by its curve and group, and Space opens the
// colour chooser for that row, as a click on it does.
TEST_F(FittingColours, EachRowsSwatchIsReachedByTabHeardByItsCurveAndChosenWithSpace) {
  makeFittingWindow();
  struct Window {
    const char* name;
    std::vector<std::string> heard;  // the audiometric window's, in full; the others' count
    int rows;
  };
  const Window windowsOpened[] = {
      {"DSLAudioColorsFrm",
       {"AC Threshold (RIGHT EAR)", "Upper Limit (RIGHT EAR)", "BC Threshold (RIGHT EAR)", "AC Threshold (LEFT EAR)",
        "Upper Limit (LEFT EAR)", "BC Threshold (LEFT EAR)"},
       6},
      {"DSLColorsFrm", {}, 13},
      {"NALColorsFrm", {}, 10},
  };
  for (const Window& w : windowsOpened) {
    SCOPED_TRACE(w.name);
    QWidget* window = open(w.name);
    window->activateWindow();
    // Keyboard focus is given only to an active window, so the Tab presses below would go nowhere
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    std::set<std::string> names;
    for (int row = 0; row < w.rows; ++row) {
      auto* swatch = findControl<QWidget>(window, "Picture1", row);
      ASSERT_NE(swatch, nullptr);
      // Forty presses are more than enough to go round a window of at most 13 rows. The limit
      // turns a swatch that cannot be reached into a failure instead of an endless loop.
      for (int i = 0; i < 40 && QApplication::focusWidget() != swatch; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), swatch) << "row " << row << " is never reached by Tab";
      const std::string heard = QAccessible::queryAccessibleInterface(swatch)->text(QAccessible::Name).toStdString();
      if (!w.heard.empty()) {
        EXPECT_EQ(heard, w.heard[static_cast<std::size_t>(row)]);
      }
      const std::string caption = findControl<QLabel>(window, "crvLabel", row)->text().toStdString();
      // The spoken name must begin with the visible caption followed by " (", where the group
      // starts. The caption alone would not do: "AC Threshold" occurs once for each ear.
      EXPECT_EQ(heard.rfind(caption + " (", 0), 0u) << heard << " does not say its curve " << caption;
      // A set drops repeats, so its size falls below the row count if two swatches have the same
      // name.
      names.insert(heard);
      // Red is row + 1 and differs for every row, for example (13,24,200) for row 12, so a colour
      // that lands on the wrong row is noticed.
      const ColourValue chosen = rgbColour(row + 1, 2 * row, 200);
      chooser->thenChoose(chosen);
      QTest::keyClick(swatch, Qt::Key_Space);
      EXPECT_EQ(ui::foreColour(findControl<QLabel>(window, "crvLabel", row)), chosen) << "row " << row;
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(w.rows)) << "two swatches read alike";
    // Each window is closed and its deletion delivered before the next one opens, so focus and
    // control lookups cannot meet the old one.
    ui::windows().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
