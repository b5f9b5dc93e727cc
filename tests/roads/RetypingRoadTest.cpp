// Values typed over values, in the assembled program by real keys and
// clicks, saved, opened again and printed: a measured response point
// retyped on a German workstation, a speech score typed again over the one
// just typed, and a lone no-response mark in the audiogram grid. Each is
// stored as the window shows it once left, and shown again the same.
#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QToolTip>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <set>

#include "RoadFixture.h"
#include "audiometry/AudiometryState.h"
#include "audiometry/ui/AudiogramPicture.h"
#include "audiometry/ui/FrmUjoAud.h"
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
  // A new audiogram of the client, in front on its page `page`.
  ui::FrmUjoAud* audiogramOnPage(const char* page) {
    ui::FrmUjoAud* window = startAtTheAudiogramOfANewClientTest();
    if (!window) return nullptr;
    window->resize(1280, 800);
    if (!inFront(window)) {
      ADD_FAILURE() << "the audiogram does not have the keyboard";
      return nullptr;
    }
    if (!clickPage(window, page)) {
      ADD_FAILURE() << "the audiogram has no page " << page;
      return nullptr;
    }
    return window;
  }
  // A page of the audiogram chosen as a person does: a click on its tab.
  static bool clickPage(QWidget* window, const QString& page) {
    auto* tabs = findControl<QTabWidget>(window, "SSTab1");
    for (int i = 0; tabs && i < tabs->count(); ++i)
      if (tabs->tabText(i) == page) {
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        letEventsRun();
        return tabs->currentIndex() == i;
      }
    return false;
  }
};

// The window as the screen shows it with the tip in front of it, where one
// shows: the window's picture with the tip's laid over at its place.
void saveWithTip(QWidget* window, const std::string& name) {
  QPixmap picture = window->grab();
  if (QToolTip::isVisible())
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->inherits("QTipLabel")) {
        QPainter painter(&picture);
        painter.drawPixmap(top->pos() - window->pos(), top->grab());
      }
  picture.save(QString::fromStdString((testing::artefactFolder("roads") / (name + ".png")).string()));
}

// What a screen reader hears of a control's refusal: the tip shown, a tool
// tip to the reader, and the control's description; a grid's cell says it
// with the ear of a grid that exists for one (`ear`).
void expectSaid(QWidget* control, const std::string& words, const std::string& ear = {}) {
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), words);
  QAccessibleInterface* field = QAccessible::queryAccessibleInterface(control);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(QAccessible::Description).toStdString(), words);
  // In a grid the reader is on the current cell: the cell says it.
  if (qobject_cast<QTableWidget*>(control)) {
    QAccessibleInterface* cell = field->focusChild();
    ASSERT_NE(cell, nullptr) << "no cell has the keyboard";
    EXPECT_EQ(cell->text(QAccessible::Description).toStdString(), ear.empty() ? words : words + " (" + ear + ")")
        << "the cell the reader is on says nothing";
  }
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->inherits("QTipLabel")) {
      QAccessibleInterface* tip = QAccessible::queryAccessibleInterface(top);
      ASSERT_NE(tip, nullptr);
      EXPECT_EQ(tip->role(), QAccessible::ToolTip);
      EXPECT_EQ(tip->text(QAccessible::Name).toStdString(), words);
    }
}

// The tip shown now stands beside `area` of `at` (a field, or a cell of a
// grid's page of cells), on none of it.
void expectTipBeside(QWidget* at, const QRect& area) {
  const QRect field(at->mapToGlobal(area.topLeft()), area.size());
  bool shown = false;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->inherits("QTipLabel")) {
      shown = true;
      EXPECT_FALSE(top->geometry().intersects(field))
          << "the tip at (" << top->x() << ", " << top->y() << ") stands on the field at (" << field.x() << ", "
          << field.y() << ")";
    }
  EXPECT_TRUE(shown) << "no tip shows";
}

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
  ui::FrmUjoAud* window = audiogramOnPage("Speech Audiometry");
  ASSERT_NE(window, nullptr);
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

// The no-response pictures the right ear's audiogram draws, by the level
// each stands for (a picture hangs 3 below its level's line).
std::multiset<double> noResponsesDrawn(ui::FrmUjoAud* window) {
  std::multiset<double> levels;
  for (const GraphOp& op : window->audiogram(1)->currentOps())
    if (op.kind == GraphOp::Kind::Picture && std::filesystem::path(op.path).filename() == "NOhtlAR.bmp")
      levels.insert(op.y1 + 3);
  return levels;
}

// A "*" alone typed at 8000 Hz in the right ear's air column, then Return:
// the cell reads the level the audiogram draws the no-response at, the
// earphone's limit there (90 dB HL), and says so; Ctrl+S stores that point
// with its no-response mark, the printed curve data show it as the window
// does, and the test opened again shows and draws it the same.
TEST_F(RetypingRoad, ALoneNoResponseMarkIsStoredPrintedAndOpenedAsDrawn) {
  ui::FrmUjoAud* window = audiogramOnPage("Curve Data Values");
  ASSERT_NE(window, nullptr);
  auto* grid = findControl<QTableWidget>(window, "CrvGrid2");
  ASSERT_NE(grid, nullptr);
  const int row = rowOf(grid, 0, "8000");
  ASSERT_GE(row, 0);
  clickCell(grid, row, 1);
  type("*");
  EXPECT_EQ(noResponsesDrawn(window), std::multiset<double>{90}) << "the mark is not drawn at the earphone's limit";
  press(Qt::Key_Return);
  EXPECT_EQ(text(grid, row, 1), "*90");
  EXPECT_EQ(ui::refusedKeyWords(grid).toStdString(),
            "No response up to 90 dB HL, the AU47's limit, no audiometer being named: Info > Audiometer lists no audiometer to choose; add the test's audiometer to the Test Instruments of the Office Manager to choose it there. The cell reads \"*90\".");
  EXPECT_EQ(noResponsesDrawn(window), std::multiset<double>{90});
  window->grab().save(QString::fromStdString((testing::artefactFolder("roads") / "audiogram-lone-mark.png").string()));

  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(boxes_.asked().empty()) << said();
  const std::int64_t test = audiometry::audiometryState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  const auto point = db::currentDatabase()->query(
      "SELECT d.CurDatYVal AS y, d.CurDatZVal AS z FROM CurveData d JOIN CurveParam p ON p.CurCode = d.CurCode "
      "WHERE p.TstCode = ? AND p.CurType = 30 AND d.CurDatXVal = 8000",
      {test});
  ASSERT_EQ(point.size(), 1u);
  EXPECT_EQ(point[0]["y"].asInteger(), 90);
  EXPECT_EQ(point[0]["z"].asInteger(), 1);

  // Printed with the reports the options offer: the audiogram, then its
  // curve data, in a file beside the first.
  const std::filesystem::path printed = folder_.path() / "printed";
  std::filesystem::create_directories(printed);
  ::setenv("ORVALIS_PRINT_PDF", (printed / "report.pdf").c_str(), 1);
  ASSERT_TRUE(printThroughTheOptions(window, "mnuPrint"));
  ::unsetenv("ORVALIS_PRINT_PDF");
  const std::filesystem::path kept = testing::artefactFolder("roads");
  for (const char* file : {"report.pdf", "report (2).pdf"}) {
    ASSERT_TRUE(std::filesystem::exists(printed / file)) << file << " " << said();
    std::filesystem::copy_file(printed / file, kept / (std::string("lone-mark-") + (file[6] == '.' ? "audiogram.pdf" : "curve-data.pdf")),
                               std::filesystem::copy_options::overwrite_existing);
  }
  const testing::PdfPage data = testing::readPdfPage(kept / "lone-mark-curve-data.pdf", 1, 150);
  EXPECT_EQ(data.find("*90").size(), 1u) << "the printed curve data do not show the point as the window does";

  ASSERT_TRUE(trigger(window, "Mnuaudexit")) << said();
  letEventsRun();
  ASSERT_TRUE(openStoredClientTest(test)) << said();
  auto* reopened = dynamic_cast<ui::FrmUjoAud*>(windows().find(ui::kAudiogramWindow));
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(text(findControl<QTableWidget>(reopened, "CrvGrid2"), row, 1), "*90");
  EXPECT_EQ(noResponsesDrawn(reopened), std::multiset<double>{90});
}

// "250" typed at 1000 Hz in the audiogram grid: the value past the frame
// stays as typed, and is said where the cell stands, by a tip a screen
// reader reads out and by the grid's description; the next key taken ends
// the words. A letter in a speech box is refused alone and said the same.
TEST_F(RetypingRoad, ARefusedKeyLeavesTheTextAndIsSaidWhereTheFieldStands) {
  ui::FrmUjoAud* window = audiogramOnPage("Curve Data Values");
  ASSERT_NE(window, nullptr);
  auto* grid = findControl<QTableWidget>(window, "CrvGrid2");
  const int row = rowOf(grid, 0, "1000");
  ASSERT_GE(row, 0);
  clickCell(grid, row, 1);
  type("250");
  EXPECT_EQ(text(grid, row, 1), "250");
  expectSaid(grid, "250 is out of range: whole numbers from -20 to 120 dB HL; a \"*\" first for no response, up to 110 dB HL, the AU47's limit, no audiometer being named: Info > Audiometer lists no audiometer to choose; add the test's audiometer to the Test Instruments of the Office Manager to choose it there.", "Right Ear");
  expectTipBeside(grid->viewport(), grid->visualItemRect(grid->item(row, 1)));
  saveWithTip(window, "audiogram-refused-key-said");
  press(Qt::Key_Backspace);
  EXPECT_EQ(text(grid, row, 1), "25");
  EXPECT_TRUE(ui::refusedKeyWords(grid).isEmpty()) << "the words outlast the next key taken";
  EXPECT_FALSE(QToolTip::isVisible()) << "the tip outlasts its words, over the cell below";

  ASSERT_TRUE(clickPage(window, "Speech Audiometry"));
  auto* srt = findControl<QLineEdit>(window, "spcTxt1", 0);
  // The window placed so that the box stands at the foot of the screen:
  // there is no room for the tip below it.
  const QRect screen = static_cast<QWidget*>(window)->screen()->geometry();
  window->move(window->x(), window->y() + screen.bottom() - srt->mapToGlobal(srt->rect().bottomLeft()).y());
  letEventsRun();
  QTest::mouseClick(srt, Qt::LeftButton);
  letEventsRun();
  type("4x");
  EXPECT_EQ(srt->text(), "4");
  expectSaid(srt, "\"x\" is not taken here: whole numbers from -99 to 200 dB.");
  expectTipBeside(srt, srt->rect());
  saveWithTip(window, "speech-refused-key-said");
}

}  // namespace
}  // namespace orvalis::roads
