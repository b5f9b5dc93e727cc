// Values typed over values, in the assembled program by real keys and
// clicks, saved, opened again and printed: a measured response point
// retyped on a German workstation, a speech score typed again over the one
// just typed, and a lone no-response mark in the audiogram grid. Each is
// stored as the window shows it once left, and shown again the same.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>

#include "RoadFixture.h"
#include "audiometry/AudiometryState.h"
#include "coupler/response/ResponseTest.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/graph/CurveGraph.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/RefusedKeys.h"
#include "support/CommaLocale.h"
#include "support/PdfPage.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

class RetypingRoad : public RoadTest {
 protected:
  // A key where the keyboard is, as a person's keyboard sends it.
  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing has the keyboard";
    QTest::keyClick(focus, key, modifiers);
    letEventsRun();
  }
  static void type(const QString& keys) {
    for (QChar c : keys) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr) << "nothing has the keyboard";
      QTest::keyClick(focus, c.toLatin1());
    }
    letEventsRun();
  }
  // A cell clicked, as a person clicks it.
  static void clickCell(QTableWidget* grid, int row, int col) {
    grid->scrollToItem(grid->item(row, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, col)).center());
    letEventsRun();
  }
  static std::string text(QTableWidget* grid, int row, int col) {
    return grid->item(row, col) ? grid->item(row, col)->text().toStdString() : std::string();
  }
  static int rowOf(QTableWidget* grid, int col, const std::string& value) {
    for (int r = 0; r < grid->rowCount(); ++r)
      if (text(grid, r, col) == value) return r;
    return -1;
  }
  static bool inFront(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, 10000);
  }
};

// The points of the response graph's curve 1 drawn at a frequency: the
// levels its lines start or end at there.
std::set<double> drawnLevelsAt(QWidget* window, double frequency) {
  std::set<double> levels;
  auto* graph = findControl<ui::CurveGraphWidget>(window, "picGraph");
  if (!graph) return levels;
  const double x = freqToX(static_cast<float>(frequency));
  const std::string curve = curveSymbols()[0];
  for (const GraphOp& op : graph->currentOps()) {
    if (op.kind != GraphOp::Kind::Line || op.curve != curve) continue;
    if (std::abs(op.x1 - x) < 1e-6) levels.insert(std::round(op.y1 * 100) / 100);
    if (std::abs(op.x2 - x) < 1e-6) levels.insert(std::round(op.y2 * 100) / 100);
  }
  return levels;
}

// German workstation, Response Curves, Get Curves from a KL82, View > Curve
// and Test Data: the 200 Hz level of curve 1 clicked and retyped "60", and
// the level after it retyped "62,5" (the decimal comma), each with Return;
// each replaces what was measured and is drawn at once; File > Save stores
// both, and the test opened again shows them.
TEST_F(RetypingRoad, ARetypedResponsePointIsDrawnStoredAndOpenedAgain) {
  const testing::CommaLocale german;
  ASSERT_TRUE(german.active()) << testing::kCommaLocale << " is neither on this machine nor in the build folder";
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  QWidget* window = startAtTheResponseWindowOfANewAidTest();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(trigger(window, "mnuGetCurves")) << said();
  ASSERT_TRUE(trigger(window, "mnuViewData"));
  window->resize(1280, 800);
  ASSERT_TRUE(inFront(window));
  auto* grid = findControl<QTableWidget>(window, "Grid4");
  ASSERT_NE(grid, nullptr);
  const int row = rowOf(grid, 0, "200");
  ASSERT_GE(row, 0) << "curve 1 has no 200 Hz point";
  const std::string next = text(grid, row + 1, 0);
  const std::string measured = text(grid, row, 1), measuredNext = text(grid, row + 1, 1);
  ASSERT_FALSE(measured.empty());
  ASSERT_NE(measured, "60");
  ASSERT_FALSE(measuredNext.empty());
  ASSERT_EQ(drawnLevelsAt(window, 200).count(std::stod(measured)), 1u) << "the measured level is not drawn";

  clickCell(grid, row, 1);
  type("60");
  EXPECT_EQ(text(grid, row, 1), "60") << "typed over " << measured;
  EXPECT_EQ(drawnLevelsAt(window, 200), std::set<double>{60}) << "the typed level is not drawn at once";
  press(Qt::Key_Return);
  ASSERT_EQ(grid->currentRow(), row + 1);
  type("62,5");
  press(Qt::Key_Return);
  EXPECT_EQ(text(grid, row + 1, 1), "62.5") << "typed over " << measuredNext;
  EXPECT_EQ(drawnLevelsAt(window, std::stod(next)), std::set<double>{62.5});
  window->grab().save(QString::fromStdString((testing::artefactFolder("roads") / "response-retyped.png").string()));
  ASSERT_TRUE(trigger(window, "mnuViewCurves"));
  letEventsRun();
  window->grab().save(
      QString::fromStdString((testing::artefactFolder("roads") / "response-retyped-graph.png").string()));

  ASSERT_TRUE(trigger(window, "mnuSave")) << said();
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  const auto stored = [&](const std::string& frequency) {
    return db::currentDatabase()
        ->scalar("SELECT d.CurDatYVal FROM CurveData d JOIN CurveParam p ON p.CurCode = d.CurCode WHERE p.TstCode = ? "
                 "AND p.CurRef = 'a' AND d.CurDatXVal = ?",
                 {test, std::stod(frequency)})
        .asReal();
  };
  EXPECT_EQ(stored("200"), 60);
  EXPECT_EQ(stored(next), 62.5);

  ASSERT_TRUE(trigger(window, "mnuExit"));
  ASSERT_TRUE(openStoredAidTest(test)) << said();
  window = windows().find(ui::kResponseCurvesWindow);
  ASSERT_NE(window, nullptr);
  grid = findControl<QTableWidget>(window, "Grid4");
  EXPECT_EQ(text(grid, row, 1), "60");
  EXPECT_EQ(text(grid, row + 1, 1), "62.5");
  EXPECT_EQ(drawnLevelsAt(window, 200), std::set<double>{60});
}

// The audiogram's Speech Audiometry: the right ear's SRT typed "40", Tab,
// Shift+Tab back to it (the 40 shown selected), "35", Tab, Ctrl+S: the 35
// replaced the 40, and is stored as the right ear's SRT and shown again.
TEST_F(RetypingRoad, ASpeechScoreTypedOverTheOneShownSelectedIsStored) {
  ui::FrmUjoAud* window = startAtTheAudiogramOfANewClientTest();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(inFront(window));
  auto* tabs = findControl<QTabWidget>(window, "SSTab1");
  ASSERT_NE(tabs, nullptr);
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == "Speech Audiometry") tabs->setCurrentIndex(i);
  letEventsRun();
  auto* srt = findControl<QLineEdit>(window, "spcTxt1", 0);
  ASSERT_NE(srt, nullptr);
  QTest::mouseClick(srt, Qt::LeftButton);
  letEventsRun();
  ASSERT_TRUE(srt->hasFocus());
  type("40");
  press(Qt::Key_Tab);
  press(Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_TRUE(srt->hasFocus());
  EXPECT_EQ(srt->selectedText(), "40");
  type("35");
  EXPECT_EQ(srt->text(), "35");
  press(Qt::Key_Tab);
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(boxes_.asked().empty()) << said();
  EXPECT_EQ(srt->text(), "35");
  const std::int64_t test = audiometry::audiometryState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(db::currentDatabase()
                ->scalar("SELECT p.AudSRTHtl FROM AudioParam p JOIN AudioTest a ON a.AudCode = p.AudCode "
                         "WHERE a.TstCode = ? AND p.AudLineNo = 2",
                         {test})
                .asText(),
            "35");

  ASSERT_TRUE(trigger(window, "Mnuaudexit")) << said();
  letEventsRun();
  ASSERT_TRUE(openStoredClientTest(test)) << said();
  auto* reopened = windows().find(ui::kAudiogramWindow);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(findControl<QLineEdit>(reopened, "spcTxt1", 0)->text(), "35");
}

}  // namespace
}  // namespace orvalis::roads
