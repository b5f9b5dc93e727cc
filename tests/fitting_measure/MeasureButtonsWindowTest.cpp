// The fitting window's measure buttons, offscreen: a click runs the
// measurement on the simulated analyzer, a second click presses STOP, the
// window's other instrument commands wait for the run, and closing the
// window during a run stops it first.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <QTimer>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QToolButton>
#include <string>

#include "MeasureFixture.h"
#include "fitting/FittingCommands.h"
#include "fitting/measure/RecdMeasurement.h"
#include "fitting/measure/ReddMeasurement.h"
#include "instruments/AudiometerPanel.h"
#include "fitting/measure/ui/FittingMeasurementWindows.h"
#include "fitting/measure/ui/MeasREQ9KFrm.h"
#include "print/RecordingPrinter.h"
#include "reports/fitting/DslReport.h"
#include "shell/IniSettings.h"
#include "shell/ShellState.h"
#include "fitting/ui/DSLTestFrm.h"
#include "shell/ui/RefusedKeys.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"
#include "support/TempProgramFolder.h"
#include "support/OutsideMark.h"

namespace orvalis {
namespace {

using testing::at;

class MeasureButtonsWindowTest : public testing::MeasureFixture {
 protected:
  void SetUp() override {
    MeasureFixture::SetUp();
    testing::qtApp();
    fittingWindowHooks() = FittingWindowHooks{};
    window = ui::windows().load<ui::DSLTestFrm>("DSLTestFrm");
    ASSERT_NE(window, nullptr);
    ui::registerFittingMeasurement();
    window->showModel();
  }
  void TearDown() override {
    ui::windows().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fittingWindowHooks() = FittingWindowHooks{};
    MeasureFixture::TearDown();
  }

  QPushButton* button(const char* name) { return window->findChild<QPushButton*>(QString::fromLatin1(name)); }
  QAction* action(const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); }

  // The curve the run stores first, as the simulated analyzer measures it
  // (61 dB at every point).
  static bool firstCurveStored() {
    const DSLMeasuredCurve& curve = fittingState().DSLMeasuredCurves[1][0][5][6];
    return curve.crvState == 5 && curve.crvValue[10] == 61.0f;
  }

  ui::DSLTestFrm* window = nullptr;
};

TEST_F(MeasureButtonsWindowTest, AClickRunsTheMeasurementAndASecondClickStopsIt) {
  auto& sim = analyzer("Q3K", 23);
  sim::setCurve(sim, 1, curveWords(1, true, std::vector<std::int16_t>(80, 6100)));
  sim::setCurrentCurveNumber(sim, 1);
  dslChoice(true, false, 1, 65, 6);
  bool heldDuringRun = false;
  QString captionDuringRun, panelDuringRun;
  // Once the first curve has been read and stored, the operator looks and
  // presses STOP. (The watch is a posted call, which the window answers in
  // the run's waits on the line too; a command sent is not yet a curve read.)
  std::function<void()> watch = [&] {
    if (!firstCurveStored()) {
      QTimer::singleShot(0, window, watch);
      return;
    }
    heldDuringRun = !action("mnuGetRECD")->isEnabled() && !action("mnuCheckAnalyzer")->isEnabled();
    captionDuringRun = button("measDSLButton")->text();
    panelDuringRun = window->findChild<QLabel*>("pnlMsg")->isVisible() ? "shown" : "hidden";
    button("measDSLButton")->click();
  };
  QTimer::singleShot(0, window, watch);
  button("measDSLButton")->click();

  EXPECT_TRUE(heldDuringRun);
  EXPECT_EQ(captionDuringRun, "STOP");
  EXPECT_EQ(button("measDSLButton")->text(), "START");
  EXPECT_TRUE(action("mnuGetRECD")->isEnabled());
  EXPECT_FALSE(measure::fittingMeasurement().running);
  EXPECT_EQ(fittingState().DSLMeasuredCurves[1][0][5][6].crvState, 5);
  EXPECT_FLOAT_EQ(fittingState().DSLMeasuredCurves[1][0][5][6].crvValue[10], 61.0f);
  const auto log = sequenceLogEndingWith(sim, at(cmdSetSignal, {0}));
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.back(), at(cmdSetSignal, {0}));
  for (const std::string& text : boxes.texts()) EXPECT_EQ(text.find("Yarvix"), std::string::npos) << text;
}

TEST_F(MeasureButtonsWindowTest, AMeasuredCurveStaysInViewOnTheWindowAndOnTheReport) {
  auto& sim = analyzer("Q3K", 23);
  sim::setCurve(sim, 1, curveWords(1, true, std::vector<std::int16_t>(80, 6100)));
  sim::setCurrentCurveNumber(sim, 1);
  dslChoice(true, false, 1, 65, 6);
  std::function<void()> watch = [&] {
    if (firstCurveStored()) {
      button("measDSLButton")->click();
      return;
    }
    QTimer::singleShot(0, window, watch);
  };
  QTimer::singleShot(0, window, watch);
  button("measDSLButton")->click();
  ASSERT_EQ(button("measDSLButton")->text(), "START");
  ASSERT_FLOAT_EQ(fittingState().DSLMeasuredCurves[1][0][5][6].crvValue[10], 61.0f);

  // The graph shows 80 - S to 160 - S dB SPL: the 61 dB curve lies inside,
  // and the window's scroll bar shows the same S.
  const int s = fittingWindowModel().vsbGraph2.Value;
  EXPECT_LE(80 - s, 61);
  EXPECT_GE(160 - s, 61);
  EXPECT_EQ(window->findChild<QScrollBar*>("vsbGraph2")->value(), s);

  // The printed DSL graph reads the same window: the measured curve's
  // segments are drawn inside the graph's frame, none left out at its edges.
  FittingWindowModel& w = fittingWindowModel();
  for (auto& box : w.CrvLbl4) box.Value = false;
  w.CrvLbl4[3].Value = true;  // the measured curve of source row 1
  w.CrvLbl4[3].ForeColor = 0x0000C0;
  print::RecordingPrinter printer;
  reports::dslReportPage().pageWidth = 769.2f;
  printer.setScale(0, 0, 769.2, 1000);
  printer.setCurrentY(300);
  reports::PrintDSLGraphFrames(printer, 1);
  printer.clearLog();
  reports::Print_TargetCurves(printer, 1);
  const reports::ReportGraphBox& frame = reports::dslReportPage().dslGraphBox;
  int drawn = 0;
  for (const print::RecordedOperation& op : printer.operationsOf(print::RecordedOperation::Kind::Line)) {
    if (op.colour != static_cast<print::Colour>(0x0000C0)) continue;
    EXPECT_NE(op.pen.mode, print::DrawMode::NoOp) << op.describe();
    EXPECT_GT(op.y1, frame.top + 1) << op.describe();
    EXPECT_LT(op.y1, frame.bottom - 1) << op.describe();
    ++drawn;
  }
  EXPECT_GE(drawn, 70);
}

TEST_F(MeasureButtonsWindowTest, ClosingTheWindowDuringARunStopsItFirst) {
  auto& sim = analyzer("Q3K", 23);
  sim::setCurve(sim, 1, curveWords(1, true, std::vector<std::int16_t>(80, 6100)));
  sim::setCurrentCurveNumber(sim, 1);
  dslChoice(true, false, 1, 65, 6);
  window->show();
  // The close asks about the new test as Exit does; the person drops it.
  boxes.alwaysAnswer("Do you want to save", BoxAnswer::No);
  bool stillOpenAfterClose = false;
  QTimer::singleShot(0, window, [&] {
    window->close();
    stillOpenAfterClose = window->isVisible();
  });
  button("measDSLButton")->click();
  EXPECT_TRUE(stillOpenAfterClose);
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(measure::fittingMeasurement().running);
  bool signalOff = false;
  for (const auto& p : sequenceLogEndingWith(sim, at(cmdSetSignal, {0}))) signalOff = signalOff || p == at(cmdSetSignal, {0});
  EXPECT_TRUE(signalOff);
}

}  // namespace
}  // namespace orvalis

namespace orvalis {
namespace {

class RecdWindowTest : public testing::MeasureFixture {
 protected:
  void SetUp() override {
    MeasureFixture::SetUp();
    testing::qtApp();
    ::setenv("ORVALIS_HOME", home.path().c_str(), 1);
    measure::recdWindow() = measure::RecdWindowModel{};
    measure::reddWindow() = measure::ReddWindowModel{};
    fittingWindowHooks() = FittingWindowHooks{};
    ui::registerFittingMeasurement();
  }
  void TearDown() override {
    ui::windows().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fittingWindowHooks() = FittingWindowHooks{};
    MeasureFixture::TearDown();
  }
  QWidget* open() {
    fittingWindowHooks().openRecd();
    return ui::windows().find("FrmRECD");
  }
};

TEST_F(RecdWindowTest, TheWindowRunsTheAnalyzersRecdAndShrinksToItsRow) {
  QWidget* window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "RECD Measurement (Real Ear To Coupler Difference)");
  EXPECT_EQ(window->findChild<QLineEdit*>("Text1(0)")->text(), "70");
  window->grab().save(QString::fromStdString((testing::artefactFolder("fitting_measure") / "FrmRECD.png").string()));

  auto& sim = analyzer("Q3K", 25);
  sim::setCurveStatusScript(sim, {4});
  std::vector<std::int16_t> words(sim::kCurveWords, 0);
  words[1] = 0x0800;
  for (int i = 0; i < 10; ++i) words[static_cast<std::size_t>(10 + i)] = static_cast<std::int16_t>(300 + 100 * i);
  sim::setCurve(sim, 4, words);
  // A reader's question (a posted call) is answered while the run waits on
  // the analyzer's line: at its first wait, identifying the analyzer, before
  // the run's first pause between its steps (which comes once it runs).
  std::string answered = "not before the run ended";
  QMetaObject::invokeMethod(
      qApp, [&] { answered = measure::recdWindow().running ? "at a pause of the run" : "while identifying the analyzer"; },
      Qt::QueuedConnection);
  window->findChild<QPushButton*>("BtTest(2)")->click();
  EXPECT_EQ(answered, "while identifying the analyzer");
  EXPECT_EQ(window->findChild<QLabel*>("Label4(2)")->text(), "RECD Meas");
  EXPECT_EQ(window->findChild<QLabel*>("lblval3(3)")->text(), "6");
  EXPECT_FALSE(window->findChild<QWidget*>("SSFrame2(0)")->isVisibleTo(window));
  EXPECT_TRUE(window->findChild<QWidget*>("BtTest(2)")->isEnabled());
  window->grab().save(QString::fromStdString((testing::artefactFolder("fitting_measure") / "FrmRECD-compact.png").string()));

  // Closing after a run not written asks to write it; Yes writes curve 5.
  boxes.thenAnswer(BoxAnswer::Yes);
  window->close();
  ASSERT_GE(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Do you want to save the RECD test measurements? ");
  EXPECT_FLOAT_EQ(fittingState().DSLEarRight.curve(DSLAudRECD).DSLYDataVal[3], 6.0f);
}

}  // namespace
}  // namespace orvalis

namespace orvalis {
namespace {

// The source-level boxes of both windows take a level typed or pasted, and
// nothing else: a key or a pasted text that is no level is refused, the box
// keeps what it showed, and leaving it keeps that, never a level read out
// of what was refused. Keys are pressed as the X display sends them (Ctrl+V
// with its control character).
TEST_F(RecdWindowTest, TheLevelBoxesTakeOnlyALevelTypedOrPasted) {
  struct Case {
    const char* before;
    // Typed one key at a time; '^' pastes the clipboard, '<' is Backspace,
    // '>' is End.
    const char* keys;
    const char* clipboard;
    const char* shown;
    const char* afterLeaving;
  };
  const Case cases[] = {
      // A level left outside 50 to 70 stays as typed (the measurement names
      // it), never held at a limit nobody typed.
      {"", "65", "", "65", "65"},        {"", "6,5", "", "6", "6"},        {"55", "a", "", "55", "55"},
      {"55", "^", "abc", "55", "55"},    {"55", "^", "6,5", "55", "55"},   {"55", "^", "-5", "55", "55"},
      {"6", ">^", "5", "65", "65"},      {"60", "<5", "", "65", "65"},     {"60", "^", "65 dB", "60", "60"},
      // A paste in the box just reached replaces what it shows, as a key does.
      {"6", "^", "55", "55", "55"},
  };
  fittingWindowHooks().openRecd();
  fittingWindowHooks().openRedd();
  for (const char* name : {"FrmRECD", "DSLREDDForm"}) {
    QWidget* window = ui::windows().find(name);
    ASSERT_NE(window, nullptr) << name;
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 10000)) << name;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
      if (!box->objectName().startsWith("Text1(")) continue;
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name) + " " + box->objectName().toStdString() + ": '" + c.before + "' then " +
                     c.keys + (*c.clipboard ? std::string(" pasting '") + c.clipboard + "'" : std::string()));
        box->setText(c.before);
        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(box->hasFocus());
        box->end(false);
        QGuiApplication::clipboard()->setText(c.clipboard);
        for (const char* key = c.keys; *key; ++key) {
          if (*key == '^') {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
            QApplication::sendEvent(box, &press);
          } else if (*key == '<') {
            QTest::keyClick(box, Qt::Key_Backspace);
          } else if (*key == '>') {
            QTest::keyClick(box, Qt::Key_End);
          } else {
            QTest::keyClick(box, *key);
          }
        }
        EXPECT_EQ(box->text().toStdString(), c.shown);
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_FALSE(box->hasFocus());
        EXPECT_EQ(box->text().toStdString(), c.afterLeaving);
      }
    }
  }
}

// The REDD and RECD windows keep their source level by one rule: digits
// only (none after a separator or a refused key), a digit refused where no
// level of 50 to 70 can follow it, and said; held between 50 and 70 when the
// person leaves the box, and the spin buttons step by 5 from what the box
// shows, typed or not. Each case types over a box that shows 55.
TEST_F(RecdWindowTest, BothRealEarWindowsKeepTheSourceLevelByOneRule) {
  struct Case {
    const char* typed;
    const char* then;  // "leave", "up" or "down"
    const char* shown;
  } cases[] = {
      // 4 and 9 can begin no level of 50 to 70: the level stays as typed,
      // said and marked, and a spin steps from it into the range.
      {"45", "leave", "45"}, {"95", "leave", "95"}, {"40", "down", "50"},
      // A letter refuses the digits after it: 6 stays, never held at 50.
      {"6x2", "leave", "6"}, {"57", "down", "52"}, {"52", "down", "52"},  {"60", "up", "65"},
      {"67", "up", "70"},     {"70", "up", "70"},
      // The digits after a separator are refused until the box is left, so
      // 65,5 is never read as 655; the next value typed starts afresh.
      {"65,5", "leave", "65"}, {"58", "leave", "58"},
  };
  for (const char* name : {"DSLREDDForm", "FrmRECD"}) {
    if (std::string(name) == "FrmRECD") fittingWindowHooks().openRecd();
    else fittingWindowHooks().openRedd();
    QWidget* window = ui::windows().find(name);
    ASSERT_NE(window, nullptr) << name;
    auto* box = window->findChild<QLineEdit*>("Text1(0)");
    auto* elsewhere = window->findChild<QPushButton*>("BtTest(2)");
    QWidget* spin = window->findChild<QWidget*>("SpinButton1(0)");
    ASSERT_TRUE(box && elsewhere && spin) << name;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << name;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.typed + " then " + c.then);
      box->setFocus(Qt::TabFocusReason);
      box->selectAll();
      QTest::keyClicks(box, "55");
      elsewhere->setFocus(Qt::TabFocusReason);
      box->setFocus(Qt::TabFocusReason);
      box->selectAll();  // typed over
      QTest::keyClicks(box, c.typed);
      if (std::string(c.typed) == "45" || std::string(c.typed) == "95") {
        EXPECT_NE(ui::refusedKeyWords(box).toStdString().find("from 50 to 70"), std::string::npos);
      }
      if (std::string(c.then) == "leave") elsewhere->setFocus(Qt::TabFocusReason);
      else spin->findChild<QToolButton*>(c.then)->click();
      EXPECT_EQ(box->text().toStdString(), c.shown);
      const int level = std::atoi(c.shown);
      EXPECT_EQ(testing::outsideMarkWords(box).isEmpty(), level >= 50 && level <= 70) << "the mark";
    }
  }
}

TEST_F(RecdWindowTest, TheReddWindowMeasuresWithTheAudiometer) {
  fittingWindowHooks().openRedd();
  QWidget* window = ui::windows().find("DSLREDDForm");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "REDD Measurement (Real Ear To Dial Difference)");
  EXPECT_EQ(window->findChild<QLineEdit*>("Text1(0)")->text(), "50");
  window->findChild<QWidget*>("SpinButton1(0)")->findChild<QToolButton*>("up")->click();
  EXPECT_EQ(window->findChild<QLineEdit*>("Text1(0)")->text(), "55");
  window->findChild<QWidget*>("SpinButton1(0)")->findChild<QToolButton*>("down")->click();

  auto& sim = analyzer("Q5K", 23);
  sim::setLevelStatusScript(sim, {2});
  sim::setLiveValues(sim, {6234});
  auto& au = addInstrument(2, "AU47");
  sim::installAudiometerPanel(au);
  sim::setAudiometerPanelState(au, std::vector<std::uint16_t>(14, 0));
  window->findChild<QPushButton*>("BtTest(2)")->click();
  EXPECT_EQ(window->findChild<QLabel*>("lblval1(0)")->text(), "62.3");
  EXPECT_EQ(window->findChild<QLabel*>("lblval2(9)")->text(), "12.3");
  window->grab().save(QString::fromStdString((testing::artefactFolder("fitting_measure") / "DSLREDDForm.png").string()));
  boxes.thenAnswer(BoxAnswer::No);
  window->close();
  ASSERT_GE(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Do you want to save the REDD test to DSL file? ");
}

}  // namespace
}  // namespace orvalis

namespace orvalis {
namespace {

TEST_F(MeasureButtonsWindowTest, RealEarDigitalSpeechOnAQ9KOpensTheCurvesWindow) {
  auto& sim = analyzer("Q9K", 1);
  std::vector<std::int16_t> words(sim::kCurveWords, 6000);
  for (int i = 1; i <= 8; ++i) words[static_cast<std::size_t>(i)] = 0;
  words[1] = 0x0401;
  words[2] = 0x40;
  words[5] = 6500;
  sim::setCurve(sim, 4, words);
  dslChoice(true, false, 1, 65, 8, 0);
  fittingWindowModel().SSTab1 = 4;
  QString title, instructions;
  // The operator acts once the window is up.
  std::function<void()> operate = [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      QTimer::singleShot(0, window, operate);
      return;
    }
    title = dialog->windowTitle();
    dialog->findChild<QCheckBox*>("measCrv(0)")->setChecked(true);
    dialog->grab().save(QString::fromStdString((testing::artefactFolder("fitting_measure") / "measREQ9KFrm.png").string()));
    ui::frmSDI more(dialog);
    instructions = more.findChild<QPlainTextEdit*>("txtNote")->toPlainText();
    more.grab().save(QString::fromStdString((testing::artefactFolder("fitting_measure") / "frmSDI.png").string()));
    dialog->findChild<QPushButton*>("SSCommand1")->click();
    dialog->findChild<QPushButton*>("SSCommand2")->click();
  };
  QTimer::singleShot(0, window, operate);
  button("measDSLButton")->click();
  EXPECT_EQ(title, "Q9K Curves");
  EXPECT_TRUE(instructions.contains("14. Repeat steps 11-13 for CRV 2 and CRV 3."));
  EXPECT_EQ(fittingState().DSLMeasuredCurves[1][0][5][8].crvState, 5);
  EXPECT_EQ(button("measDSLButton")->text(), "START");
  EXPECT_FALSE(ReadIniValue(shellState().settingsFilePath, "Q9K RE Dig Spc. Measurment Window Position Settings",
                            "Window Top", "")
                   .empty());
}

}  // namespace
}  // namespace orvalis
