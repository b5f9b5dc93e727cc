// Every kind of capture with its instrument pulled away in the middle, as a
// person meets it: yarvix-instrument run as its own program is killed
// (SIGKILL), or hangs (SIGSTOP), or is silenced from its keyboard ("fault
// silence always"), or gives short replies to the read the capture cannot do
// without. Each time the program's box is up within 10 s; it is answered
// Cancel by clicking its button on the screen, after which the window is
// usable again within a second, with no box raised after the Cancel, and
// nothing is stored as if it had come whole. A measurement that drives two
// instruments (the REDD: an audiometer presents the tones the analyzer
// reads) meets each break on each of them in turn.
//
// One program and one instrument serve the four breaks of a capture: the
// short reply first, then the silence (both cleared from the instrument's
// keyboard afterwards), then the hang (the instrument let run on
// afterwards), then the kill.
//
// The standard tests also meet an analyzer that does not run the test asked
// for (its panel taken by hand: "lock"), and every failed run of them comes
// after one that completed and was not saved: the window keeps showing that
// earlier run and says so, and Save stores it alone, with the time it was
// measured, never as the failed run's.
#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "OperatorAtTheBoxes.h"
#include "RoadFixture.h"
#include "ansisession/AnsiMeasurement.h"
#include "audiometry/AudiogramCoordinates.h"
#include "audiometry/AudiogramDrawing.h"
#include "audiometry/ui/AudiogramPicture.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "coupler/controlpanel/windows/ControlPanelWindows.h"
#include "coupler/response/ResponseTest.h"
#include "db/OfficeDatabaseFile.h"
#include "fitting/FittingState.h"
#include "fitting/measure/MeasurementContext.h"
#include "fitting/measure/RecdMeasurement.h"
#include "fitting/measure/ReddMeasurement.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "coupler/ShownRun.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/ansi92/Ansi92State.h"
#include "shell/TextConversion.h"
#include <QLabel>
#include "shell/ui/ControlNames.h"
#include "shell/windows/NavigatorEntries.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using ui::findControl;
using ui::windows;

enum class Break { Short, Silent, Stopped, Killed };
// The breaks of a capture, in the order they come; a killed instrument is gone.
constexpr Break kEachBreak[] = {Break::Short, Break::Silent, Break::Stopped, Break::Killed};
constexpr long long kBreaks = static_cast<long long>(std::size(kEachBreak));
const char* nameOf(Break b) {
  switch (b) {
    case Break::Short: return "one short reply";
    case Break::Silent: return "silenced";
    case Break::Stopped: return "stopped";
    case Break::Killed: return "killed";
  }
  return "";
}

// The window's own work after a Cancel (ending the capture, drawing what it
// holds) runs several times slower in the sanitizer build, which is also
// compiled with little optimisation: the second a person allows in the
// program as shipped is stretched there, not dropped. The time to the box
// is mostly the line's own (the driver's timers, the same in both builds);
// the program's work between them (each re-sent block built and written,
// the window's status drawn) is stretched there too, by the same second.
#ifdef __SANITIZE_ADDRESS__
constexpr int kSlowerBuild = 4;
#else
constexpr int kSlowerBuild = 1;
#endif

enum class Capture {
  Acic, Ansi87, Ansi96, Iec, Jis, Ansi92, ControlPanel, GetCurves, LiveReading, AudiometerListening,
  AudiogramTransfer, AnsiSession, AnsiGainPrompt, Directional, DslMeasurement, Recd, Redd, ReddAudiometer, ReddSetUp
};

struct CaptureCase {
  const char* name;
  Capture capture;
};
void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }

// What the program said about a broken line: its link box, or the texts the
// capture itself gives for an analyzer that does not answer, or for one that
// does not run the test asked for.
constexpr const char* kToldParts[] = {"Could not communicate", "Can not connect", "does not answer",
                                      "Could not read the analyzer", "Could not initialize", "does not support"};

bool isToldBox(const std::string& text) {
  for (const char* part : kToldParts)
    if (text.find(part) != std::string::npos) return true;
  return false;
}

bool isPrompt(const std::string& text) {
  return text.rfind("Put aid in", 0) == 0 || text.rfind("Set Reference Test Gain", 0) == 0 ||
         text.find("UNLEVELED") != std::string::npos;
}

// Rows of a table of the client's or aid's tests.
long long testsOfAid(std::int64_t aid) { return countRows("SELECT COUNT(*) FROM Test WHERE CliAidCode = ?", aid); }

// Curve rows stored without a single point, or with points cut short of the
// layout they were read with (a live curve keeps its 80 points to 8000 Hz).
long long curvesNotWhole() {
  return db::currentDatabase()
      ->scalar("SELECT COUNT(*) FROM CurveParam c WHERE (SELECT COUNT(*) FROM CurveData d "
               "WHERE d.CurCode = c.CurCode) NOT IN (64, 80) AND c.TstCode > ?",
               {0})
      .asInteger();
}

class CaptureFaultTable : public RoadAtTheBoxes, public ::testing::WithParamInterface<CaptureCase> {
 protected:
  void SetUp() override {
    RoadAtTheBoxes::SetUp();
    for (const char* part : kToldParts) op_->answer(part, "Cancel");
  }

  // ---- the instrument and the break -----------------------------------------

  void startAnalyzer(const std::string& model, const std::vector<std::string>& options = {}) {
    options_ = options;
    analyzer_ = instrument(kFreshFolderCom, model, options);
  }

  // The instrument this round breaks: the analyzer unless told otherwise.
  testing::RoadInstrument& target() { return broken_ ? *broken_ : *analyzer_; }

  // The moment a break begins, to time what the program says of it.
  void breakBegins() {
    brokeOnThread_ = testing::ThreadMoment::start();
    brokeAt_ = brokeOnThread_.at;
    boxesBefore_ = op_->seen().size();
  }

  // The break of this round, at the moment the road has reached. Short
  // replies (every one until the line is mended, or `shortReplies` of them)
  // or silence spoil the replies to `code` (any command for -1). A read that
  // needs no more than one word takes its short replies cut in half (`cut`).
  //
  // Short replies last until mended because the driver sends a packet again
  // after an attempt whose reply did not start within the response time-out:
  // on a busy machine the one short reply can come to an attempt already
  // given up, be thrown away with the line's input, and the next attempt
  // read whole, as it would on a real line. The program is told of a short
  // reply only when one ends an exchange.
  void breakTheLine(std::int16_t code, int shortReplies = 0, bool cut = false) {
    breakBegins();
    const std::string on = code >= 0 ? " on " + std::to_string(code) : std::string();
    switch (break_) {
      case Break::Killed: target().kill(); return;
      case Break::Stopped: target().stop(); return;
      case Break::Silent: ASSERT_TRUE(target().command("fault silence always" + on)); return;
      case Break::Short:
        ASSERT_TRUE(target().command(std::string(cut ? "fault truncate " : "fault short ") +
                                     (shortReplies > 0 ? std::to_string(shortReplies) : "always") + on));
        return;
    }
  }
  // The instrument back to health after a short reply, silence or a hang.
  void mendTheLine() {
    if (break_ == Break::Stopped) target().resume();
    if (break_ != Break::Killed) { ASSERT_TRUE(target().command("fault clear")); }
  }

  // ---- what the person sees after the break ----------------------------------

  // The program's box came within 10 s of the break and was answered Cancel;
  // `ended` (the capture returned, the loop stopped) holds, with no box or
  // modal window left, within a second of that Cancel. Both spans are the
  // program thread's own: the time it stood ready while a busy machine ran
  // other work is not the program's, and comes off (never below zero).
  void expectToldAndFreed(const std::function<bool()>& ended) {
    const OperatorAtTheBoxes::SeenBox* told = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
          for (std::size_t i = boxesBefore_; i < op_->seen().size() && !told; ++i) {
            if (isToldBox(op_->seen()[i].text) && !op_->seen()[i].answer.empty()) {
              told = &op_->seen()[i];
              cancelledBoxes_ = i + 1;
            }
          }
          return told != nullptr;
        },
        30))
        << nameOf(break_) << ": no box said the line was broken: " << op_->said() << whatHoldsTheProgram();
    const auto ms = [](auto span) {
      return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(span).count());
    };
    const auto toldAfter = testing::ownTime(brokeOnThread_, told->shownOnThread);
    EXPECT_LE(toldAfter, 10s + (kSlowerBuild - 1) * 1s) << nameOf(break_) << ": the box came after " << ms(toldAfter) << " ms ("
                              << ms(told->shown - brokeAt_) << " ms on the clock)";
    // Cancel where the box has one; a box that only tells has its OK.
    EXPECT_TRUE(told->answer == "Cancel" || told->answer == "OK") << told->answer;
    const testing::ThreadMoment cancelled = told->answeredOnThread;
    ASSERT_TRUE(waitUntil([&] { return ended() && QApplication::activeModalWidget() == nullptr; }, 30))
        << nameOf(break_) << ": the capture did not end after Cancel: " << op_->said();
    const testing::ThreadMoment freed = testing::ThreadMoment::end();
    expectNoBoxSinceCancel();
    const auto sinceCancel = freed.at - cancelled.at;
    const auto held = testing::ownTime(cancelled, freed);
    std::fprintf(stderr, "%s, %s: told after %lld ms (%lld on the clock), free %lld ms after the Cancel (%lld ms on the clock)\n",
                 GetParam().name, nameOf(break_), ms(toldAfter), ms(told->shown - brokeAt_), ms(held), ms(sinceCancel));
    EXPECT_LE(held, 1s * kSlowerBuild) << nameOf(break_) << ": the window was held " << ms(held)
                                       << " ms after Cancel (" << ms(sinceCancel) << " ms on the clock)";
    cancelledBoxes_ = op_->seen().size();
  }

  // What could keep a reading from its next exchange, for a failure's
  // message: a modal window or a box the program counts as open.
  static std::string whatHoldsTheProgram() {
    QWidget* modal = QApplication::activeModalWidget();
    return std::string(" (modal window: ") + (modal ? modal->objectName().toStdString() + " " +
                                                          modal->metaObject()->className()
                                                    : std::string("none")) +
           ", boxes open: " + std::to_string(openMessageBoxCount()) + ")";
  }

  // No box said the line was broken again since the Cancel.
  void expectNoBoxSinceCancel() {
    for (std::size_t i = cancelledBoxes_; i < op_->seen().size(); ++i)
      EXPECT_FALSE(isToldBox(op_->seen()[i].text)) << nameOf(break_) << ": asked again after Cancel: " << op_->said();
  }

  // ---- the roads -------------------------------------------------------------

  void standardRun(const char* model, std::vector<std::string> options, int firstItem, int item, const char* window);
  void controlPanel();
  void getCurves();
  void liveReading();
  void audiometerListening();
  void audiogramTransfer();
  void ansiSession(bool staysAtThePrompt);
  void directional();
  void dslMeasurement();
  void recd();
  void redd(bool audiometerBreaks);
  void reddSetUp();
  void startRedd(QWidget*& redd);
  void runReddBreakingAt(QWidget* redd, const char* caption, bool broken);
  void expectNoReddWritten(QWidget* redd);
  // The standard tests' earlier run and the analyzer that runs no test.
  bool runToItsEnd(QWidget* window);
  void runOnALockedAnalyzer(QWidget* window);

  void forEachBreak(const std::function<void()>& round) {
    for (Break b : kEachBreak) {
      SCOPED_TRACE(nameOf(b));
      break_ = b;
      round();
      if (HasFatalFailure()) return;
      mendTheLine();
    }
    // A loop that asks again after its Cancel would have asked by now.
    waitUntil([] { return false; }, 2);
    expectNoBoxSinceCancel();
  }

  std::unique_ptr<testing::RoadInstrument> analyzer_;
  std::unique_ptr<testing::RoadInstrument> audiometer_;
  testing::RoadInstrument* broken_ = nullptr;
  std::vector<std::string> options_;
  Break break_ = Break::Short;
  Clock::time_point brokeAt_;
  testing::ThreadMoment brokeOnThread_;
  std::size_t boxesBefore_ = 0;
  std::size_t cancelledBoxes_ = 0;
};

// ---- standard tests ----------------------------------------------------------

// When the test a standard test's window shows was measured, and whether
// its last run failed.
const ShownRun& shownRunOf(const std::string& windowName) {
  if (windowName == "FrmAnsi92") return ansi92::ansi92Window().shownRun;
  return ansi87::couplerWindows().shownRun;
}

// Start New Test from the event loop, as a click does, run to whatever end;
// false when it did not return.
bool CaptureFaultTable::runToItsEnd(QWidget* window) {
  bool returned = false;
  QTimer::singleShot(0, [&] {
    trigger(window, "mnuRun");
    returned = true;
  });
  return waitUntil([&] { return returned; }, 120);
}

// Start New Test on an analyzer whose panel a person has taken ("lock"): it
// stays in its main menu and runs no test. The program says the analyzer
// does not support the test, and the window is free again.
void CaptureFaultTable::runOnALockedAnalyzer(QWidget* window) {
  breakBegins();
  ASSERT_TRUE(analyzer_->command("lock"));
  bool returned = false;
  QTimer::singleShot(0, [&] {
    trigger(window, "mnuRun");
    returned = true;
  });
  expectToldAndFreed([&] { return returned; });
  ASSERT_TRUE(analyzer_->command("unlock"));
}

// Start New Test, first run to its end and left unsaved: the earlier run.
// Then the analyzer runs no test; then, in each round, the line breaks at
// the sequence's first prompt (a short reply spoils the block read once the
// sequence has ended) and the progress window closes on Cancel. After each
// failed run the window still shows the earlier run and says so, and Save
// stores that run alone, dated and timed when it was measured.
void CaptureFaultTable::standardRun(const char* model, std::vector<std::string> options, int firstItem, int item,
                                    const char* windowName) {
  startAnalyzer(model, options);
  start();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr);
  ASSERT_TRUE(newAidTest(firstItem)) << said();
  if (item != firstItem) { ASSERT_TRUE(newAidTest(item)) << said(); }
  QWidget* window = windows().find(windowName);
  ASSERT_NE(window, nullptr) << said();
  const ShownRun& shown = shownRunOf(windowName);
  ASSERT_TRUE(runToItsEnd(window)) << op_->said();
  ASSERT_TRUE(shown.measuredAt.has_value()) << "the first run took no test: " << op_->said();
  const std::string measuredDate = isoDateText(*shown.measuredAt);
  const std::string measuredTime = isoTimeText(*shown.measuredAt);
  // The person waits a while before the next run: a save dated now would
  // show it.
  clock_.advance(std::chrono::minutes(10));
  bool pictured = false;
  const auto onlyTheEarlierRunIsSaved = [&] {
    auto* notice = findControl<QLabel>(window, "lblRunNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible()) << op_->said();
    // As the person sees it after the first failed run.
    if (!pictured)
      pictured = window->grab().save(QString::fromStdString(
          (testing::artefactFolder("roads") / ("after-a-failed-run-" + std::string(GetParam().name) + ".png")).string()));
    // It says the run did not complete (never that the aid gave nothing),
    // and what Save does with the values still shown.
    const std::string said = notice->text().toStdString();
    EXPECT_EQ(said.rfind("The last run did not complete: nothing of it is shown or saved. The values shown are "
                         "those of the earlier test, measured on ",
                         0),
              0u)
        << said;
    EXPECT_NE(said.find("; Save stores them with that date and time."), std::string::npos) << said;
    trigger(window, "mnuSave");
    EXPECT_EQ(testsOfAid(office_.aid), 1) << op_->said();
    auto db = db::currentDatabase();
    EXPECT_EQ(db->scalar("SELECT TstDate FROM Test WHERE CliAidCode = ?", {office_.aid}).asText(), measuredDate);
    EXPECT_EQ(db->scalar("SELECT TstTime FROM Test WHERE CliAidCode = ?", {office_.aid}).asText(), measuredTime);
  };
  runOnALockedAnalyzer(window);
  if (HasFatalFailure()) return;
  onlyTheEarlierRunIsSaved();
  forEachBreak([&] {
    bool broken = false;
    op_->atBox = [&](const std::string& text) {
      if (broken || !isPrompt(text)) return;
      broken = true;
      breakTheLine(break_ == Break::Short ? cmdReadTestData : -1);
    };
    bool returned = false;
    QTimer::singleShot(0, [&] {
      trigger(window, "mnuRun");
      returned = true;
    });
    ASSERT_TRUE(waitUntil([&] { return broken; }, 60)) << "no prompt came: " << op_->said();
    expectToldAndFreed([&] { return returned; });
    op_->atBox = nullptr;
    ASSERT_TRUE(window->isVisible() && window->isEnabled());
    onlyTheEarlierRunIsSaved();
  });
}

// ---- the control panel ---------------------------------------------------------

// START measures; the line breaks once a curve is marked. Cancel stops the
// loop: START is shown again, and F9 saves no curve of the broken reads.
// The next round's START measures again at the first press.
void CaptureFaultTable::controlPanel() {
  startAnalyzer("KL82");
  ui::CPanelMDI* frame = startAtTheControlPanelOfANewAidTest();
  ASSERT_NE(frame, nullptr);
  controlpanel::ControlPanel& panel = frame->panel();
  auto* startStop = findControl<QPushButton>(frame, "CmdStart");
  ASSERT_NE(startStop, nullptr);
  auto marked = [&] {
    for (const auto& box : panel.crLbl1)
      if (box.ticked) return true;
    return false;
  };
  forEachBreak([&] {
    // One START measures, also once the line is back after a Cancel: the
    // analyzer, which never got the STOP, may still be measuring the curve
    // the loop lost sight of, and START takes it up instead of stopping it.
    startStop->click();
    ASSERT_TRUE(waitUntil([&] { return (panel.cpMeasuring && marked()) || !panel.loopActive; }, 30)) << op_->said();
    ASSERT_TRUE(panel.cpMeasuring && marked()) << "START did not start: " << op_->said();
    breakTheLine(cmdReadCurve);
    expectToldAndFreed([&] { return startStop->text() == "START" && !panel.loopActive; });
    trigger(frame, "Button(9)");  // F9: save the marked curves
    EXPECT_EQ(curvesNotWhole(), 0) << op_->said();
  });
}

// ---- curves read once ------------------------------------------------------------

// Get Curves with the analyzer off, silent, or giving one short answer to
// its identification: the window says it cannot connect; nothing is read.
void CaptureFaultTable::getCurves() {
  startAnalyzer("KL82");
  QWidget* window = startAtTheResponseWindowOfANewAidTest();
  ASSERT_NE(window, nullptr);
  forEachBreak([&] {
    breakTheLine(break_ == Break::Short ? cmdIdentify : -1);
    bool returned = false;
    QTimer::singleShot(0, [&] {
      trigger(window, "mnuGetCurves");
      returned = true;
    });
    expectToldAndFreed([&] { return returned; });
    EXPECT_TRUE(response::responseWindow().curves.list2.empty()) << op_->said();
    trigger(window, "mnuSave");
    EXPECT_EQ(testsOfAid(office_.aid), 0) << op_->said();
  });
}

// The directional test's Get with the line broken at its curve reads.
void CaptureFaultTable::directional() {
  startAnalyzer("Q5K");
  start();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr);
  ASSERT_TRUE(newAidTest(10));
  QWidget* window = windows().find("CouplerDirectionalForm");
  ASSERT_NE(window, nullptr) << said();
  forEachBreak([&] {
    breakTheLine(break_ == Break::Short ? cmdReadCurve : -1);
    bool returned = false;
    QTimer::singleShot(0, [&] {
      trigger(window, "mnuGetTest");
      returned = true;
    });
    expectToldAndFreed([&] { return returned; });
    trigger(window, "mnuSave");
    EXPECT_EQ(testsOfAid(office_.aid), 0) << op_->said();
  });
}

// ---- following the analyzer --------------------------------------------------------

// The response window follows a KL86 live; the line breaks once a curve is
// in. Cancel ends the reading; Save keeps the last whole 80-point curve.
void CaptureFaultTable::liveReading() {
  startAnalyzer("KL86");
  QWidget* window = startAtTheResponseWindowOfANewAidTest();
  ASSERT_NE(window, nullptr);
  auto* connect = findControl<QToolButton>(window, "IControl");
  ASSERT_NE(connect, nullptr);
  response::ResponseTest& w = response::responseWindow();
  forEachBreak([&] {
    const std::size_t curves = w.curves.list2.size();
    connect->click();
    ASSERT_TRUE(connect->isChecked()) << op_->said();
    const int slot = w.graph.usedSlotCount;
    ASSERT_TRUE(waitUntil(
        [&] { return slot >= 1 && w.tables.curveBuffer[static_cast<std::size_t>(slot - 1)][1].level.has_value(); }, 60))
        << op_->said();
    breakTheLine(cmdReadCurve);
    expectToldAndFreed([&] { return !connect->isChecked(); });
    EXPECT_EQ(w.curves.list2.size(), curves + 1) << op_->said();
  });
  trigger(window, "mnuSave");
  EXPECT_EQ(curvesNotWhole(), 0) << op_->said();
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM CurveData d JOIN CurveParam c ON c.CurCode = d.CurCode "
                      "WHERE c.TstCode > ? AND d.CurDatXVal = 8000",
                      0),
            kBreaks)
      << op_->said();
}

// The audiogram window listens to an AU47; the line breaks while it listens.
// Cancel releases Connect.
void CaptureFaultTable::audiometerListening() {
  startAnalyzer("AU47", {"--panel", "left; f 1000; l 40; output phone"});
  ui::FrmUjoAud* window = startAtTheAudiogramOfANewClientTest();
  ASSERT_NE(window, nullptr);
  auto* ribbon = findControl<QPushButton>(window, "IControl");
  ASSERT_NE(ribbon, nullptr);
  forEachBreak([&] {
    // A short answer to Connect's identification; the silence and the kill
    // while it listens (a single short reading in a pass is read again).
    if (break_ == Break::Short) breakTheLine(cmdIdentify);
    ribbon->click();
    if (break_ != Break::Short) {
      ASSERT_TRUE(ribbon->isChecked()) << op_->said();
      waitUntil([] { return false; }, 1);  // listening
      breakTheLine(-1);
    }
    expectToldAndFreed([&] { return !ribbon->isChecked(); });
  });
}

// The right ear's level at 1000 Hz sent to a KL86 whose line breaks: the
// operator is told and nothing is said to have been sent.
void CaptureFaultTable::audiogramTransfer() {
  startAnalyzer("KL86");
  ui::FrmUjoAud* window = startAtTheAudiogramOfANewClientTest();
  ASSERT_NE(window, nullptr);
  QWidget* graph = window->audiogram(1);
  const double x = audiometry::audiogramX(static_cast<std::int16_t>(audiometry::kAudiogramScaleWidth), 1000);
  const QPointF at(x / audiometry::kAudiogramScaleWidth * graph->width(),
                   (40 - audiometry::kAudiogramTop) / (audiometry::kAudiogramBottom - audiometry::kAudiogramTop) *
                       graph->height());
  for (int press = 0; press < 2; ++press) {
    QMouseEvent down(QEvent::MouseButtonPress, at, graph->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(graph, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, graph->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(graph, &up);
    letEventsRun();
  }
  ASSERT_EQ(window->screen().CrvGrid2.textMatrix(2 + 4, 1), "40") << said();
  QWidget* box = findControl<QWidget>(window, "CrvLblR", 0);
  ASSERT_NE(box, nullptr);
  QMouseEvent pick(QEvent::MouseButtonPress, QPointF(2, 2), box->mapToGlobal(QPoint(2, 2)), Qt::RightButton,
                   Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(box, &pick);
  if (auto* menu = window->findChild<QMenu*>("mnuSendCurves")) menu->hide();
  forEachBreak([&] {
    breakTheLine(break_ == Break::Short ? cmdReadState : -1);
    bool returned = false;
    QTimer::singleShot(0, [&] {
      trigger(window, "mnuSendAudiogram");
      returned = true;
    });
    expectToldAndFreed([&] { return returned; });
    EXPECT_EQ(op_->count("has been sent"), 0) << op_->said();
  });
}

// The guided ANSI session; the line breaks at its first prompt (the
// reference gain, with its live reading). The operator either goes on at
// the prompt, as the session asks, or stays at it setting the aid's gain
// (`atThePrompt`): the live reading then finds the line broken, and one
// Cancel ends the run.
//
// Going on at the prompt, the session first meets an analyzer that runs no
// test (its panel taken by hand): nothing is shown as a result, and Save and
// Print refuse. Then one run completes, unsaved: after each broken run the
// window still shows it and says so, and Save stores it alone, dated and
// timed when it was read.
void CaptureFaultTable::ansiSession(bool staysAtThePrompt) {
  startAnalyzer("KL82");
  start();
  boxes_.clear();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr);
  ASSERT_TRUE(newAidTest(4));  // ANSI 96 Test
  QWidget* session = windows().find("NewANSIForm");
  ASSERT_NE(session, nullptr);
  op_->answer("not leveled", "Yes");
  const auto shownHfa = [&] { return findControl<QLabel>(session, "AnsiHFA")->text().toStdString(); };
  // The operator at the prompt: goes on, as the session asks, until told.
  bool breakAtThePrompt = false;
  bool broken = false;
  QTimer atThePrompt;
  atThePrompt.setInterval(10);
  QObject::connect(&atThePrompt, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName() != "ANSIMessagesFrm") return;
    if (breakAtThePrompt && !broken) {
      broken = true;
      // Short replies to the live reading for as long as the prompt
      // waits for a reading before it asks.
      if (staysAtThePrompt)
        breakTheLine(break_ == Break::Short ? cmdReadPointMeasurement : -1, 0, true);
      else
        breakTheLine(break_ == Break::Short ? cmdReadTestData : -1);
    }
    if (breakAtThePrompt && staysAtThePrompt) return;
    for (const char* name : {"cmdLiveContinue", "cmdLiveContinueNoAct"}) {
      auto* button = findControl<QPushButton>(modal, name);
      if (button && button->isVisible()) {
        button->click();
        return;
      }
    }
  });
  atThePrompt.start();
  const auto run = [&](bool& returned) {
    returned = false;
    QTimer::singleShot(0, [&] {
      click(session, "ansiRunButton");
      returned = true;
    });
  };
  std::string measuredDate, measuredTime, earlierHfa;
  if (!staysAtThePrompt) {
    // The analyzer runs no test: nothing shown, Save and Print refuse.
    breakBegins();
    ASSERT_TRUE(analyzer_->command("lock"));
    bool returned = false;
    run(returned);
    expectToldAndFreed([&] { return returned && !ansi::measuringWindowOpen(); });
    ASSERT_TRUE(analyzer_->command("unlock"));
    EXPECT_EQ(shownHfa(), "") << op_->said();
    trigger(session, "mnuSave");
    EXPECT_EQ(op_->count("no ANSI measurements to save"), 1) << op_->said();
    trigger(session, "mnuPrint");
    EXPECT_EQ(op_->count("no ANSI measurements to print"), 1) << op_->said();
    EXPECT_EQ(testsOfAid(office_.aid), 0) << op_->said();

    // The earlier run, to its end, unsaved.
    run(returned);
    ASSERT_TRUE(waitUntil([&] { return returned && !ansi::measuringWindowOpen(); }, 120)) << op_->said();
    const ShownRun& read = ansi::ansiSession().shownRun;
    ASSERT_TRUE(read.measuredAt.has_value()) << op_->said();
    measuredDate = isoDateText(*read.measuredAt);
    measuredTime = isoTimeText(*read.measuredAt);
    earlierHfa = shownHfa();
    ASSERT_NE(earlierHfa, "");
    clock_.advance(std::chrono::minutes(10));
  }
  forEachBreak([&] {
    broken = false;
    breakAtThePrompt = true;
    bool returned = false;
    run(returned);
    ASSERT_TRUE(waitUntil([&] { return broken; }, 60)) << "no prompt came: " << op_->said();
    expectToldAndFreed([&] { return returned && !ansi::measuringWindowOpen(); });
    breakAtThePrompt = false;
    trigger(session, "mnuSave");
    if (staysAtThePrompt) {
      EXPECT_EQ(testsOfAid(office_.aid), 0) << op_->said();
      return;
    }
    EXPECT_EQ(shownHfa(), earlierHfa);
    auto* notice = findControl<QLabel>(session, "lblRunNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible()) << op_->said();
    if (break_ == Break::Short)
      session->grab().save(
          QString::fromStdString((testing::artefactFolder("roads") / "after-a-failed-run-AnsiSession.png").string()));
    EXPECT_EQ(testsOfAid(office_.aid), 1) << op_->said();
    auto db = db::currentDatabase();
    EXPECT_EQ(db->scalar("SELECT TstDate FROM Test WHERE CliAidCode = ?", {office_.aid}).asText(), measuredDate);
    EXPECT_EQ(db->scalar("SELECT TstTime FROM Test WHERE CliAidCode = ?", {office_.aid}).asText(), measuredTime);
  });
}

// ---- fitting measurements --------------------------------------------------------------

// The fitting window's DSL measurement on a Q3K in its real-ear state; the
// line breaks once the measurement runs. Nothing is measured from the
// broken replies and no curve of them is stored.
void CaptureFaultTable::dslMeasurement() {
  startAnalyzer("Q3K", {"--state", "23"});
  start();
  ASSERT_NE(openTestMenuOnClient(office_), nullptr);
  ASSERT_TRUE(newClientTest("mnuDSL")) << said();
  QWidget* fitting = windows().find("DSLTestFrm");
  ASSERT_NE(fitting, nullptr) << said();
  auto* button = findControl<QPushButton>(fitting, "measDSLButton");
  ASSERT_NE(button, nullptr);
  forEachBreak([&] {
    const int before = dslCurvesMeasured();
    // The run holds START's click until it ends: the line breaks from the
    // operator's side while it runs.
    bool broken = false;
    QTimer whileRunning;
    whileRunning.setInterval(10);
    QObject::connect(&whileRunning, &QTimer::timeout, [&] {
      if (broken || !measure::fittingMeasurement().running) return;
      broken = true;
      breakTheLine(break_ == Break::Short ? cmdReadCurrentCurve : -1);
    });
    whileRunning.start();
    bool returned = false;
    QTimer::singleShot(0, [&] {
      button->click();
      returned = true;
    });
    ASSERT_TRUE(waitUntil([&] { return broken; }, 30)) << op_->said();
    expectToldAndFreed([&] { return returned && !measure::fittingMeasurement().running; });
    EXPECT_EQ(dslCurvesMeasured(), before) << op_->said();
  });
  trigger(fitting, "mnuSave");
  EXPECT_EQ(curvesNotWhole(), 0) << op_->said();
}

// The RECD run of a KL82, its line broken before the run.
void CaptureFaultTable::recd() {
  startAnalyzer("KL82");
  start();
  QWidget* recd = openRecdOfANewFittingTest(office_);
  ASSERT_NE(recd, nullptr) << said();
  forEachBreak([&] {
    breakTheLine(break_ == Break::Short ? cmdReadCurve : -1);
    bool returned = false;
    QTimer::singleShot(0, [&] {
      click(recd, "BtTest(2)");
      returned = true;
    });
    expectToldAndFreed([&] { return returned && !measure::recdWindow().running; });
    for (const auto& label : measure::recdWindow().lblval3) EXPECT_EQ(label.Caption, "") << op_->said();
  });
}

// The REDD window of a KL86 with an AU47 beside it, opened from a new DSL
// fitting of the client.
void CaptureFaultTable::startRedd(QWidget*& redd) {
  startAnalyzer("KL86", {"--unlevelled"});
  audiometer_ = instrument(1, "AU47");
  start();
  ASSERT_EQ(choosePortInCommunicationSetup(1, 1), "") << said();
  // The button beside "Get REDD" on the Audiometry page opens it.
  QWidget* fitting = newFittingTestOnScreen(office_, 1);
  ASSERT_NE(fitting, nullptr) << said();
  ASSERT_TRUE(click(fitting, "SSCommand7"));
  redd = windows().find("DSLREDDForm");
  ASSERT_NE(redd, nullptr) << said();
}

// Test pressed in the REDD window; unless the round has broken the line
// already, it breaks once the window's message begins with `caption`. Returns
// once the person was told, answered, and the run ended.
void CaptureFaultTable::runReddBreakingAt(QWidget* redd, const char* caption, bool broken) {
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (broken || measure::reddWindow().pnlMsg.Caption.rfind(caption, 0) != 0) return;
    broken = true;
    breakTheLine(-1);
  });
  watch.start();
  bool returned = false;
  QTimer::singleShot(0, [&] {
    click(redd, "BtTest(2)");
    returned = true;
  });
  ASSERT_TRUE(waitUntil([&] { return broken; }, 60)) << op_->said();
  expectToldAndFreed([&] { return returned && !measure::reddWindow().running; });
}

// After a REDD run that did not complete: nothing to write, and the ear's
// REDD as it was.
void CaptureFaultTable::expectNoReddWritten(QWidget* redd) {
  EXPECT_FALSE(measure::reddWindow().measurementMade) << op_->said();
  const int toldNothing = op_->count("no REDD measurement to write");
  ASSERT_TRUE(click(redd, "BtWrite"));
  EXPECT_EQ(op_->count("no REDD measurement to write"), toldNothing + 1) << op_->said();
  for (float value : fittingState().DSLEarRight.curve(DSLAudREDD).DSLYDataVal) EXPECT_EQ(value, -999.0f);
  EXPECT_EQ(fittingState().nal.NALREDDEntryType[1], 0);
}

// The REDD run, its analyzer or its audiometer broken once the run reads
// the probe at its first frequency: the next exchange with that instrument
// fails, and the run ends as soon as the person is told. A short answer
// comes, for the analyzer, to the identification that starts the run (a
// point reading has one word only, which a short reply still brings); for
// the audiometer, to the reads of its state, which the tones and their
// release are made of. No value of a tone nobody presented, or of a reading
// nobody made, is written.
void CaptureFaultTable::redd(bool audiometerBreaks) {
  QWidget* redd = nullptr;
  startRedd(redd);
  if (HasFatalFailure()) return;
  if (audiometerBreaks) broken_ = audiometer_.get();
  forEachBreak([&] {
    bool broken = false;
    if (break_ == Break::Short) {
      breakTheLine(audiometerBreaks ? cmdAudReadState : cmdIdentify);
      broken = true;
    }
    runReddBreakingAt(redd, "Reading output", broken);
    if (HasFatalFailure()) return;
    if (audiometerBreaks)
      EXPECT_NE(op_->first("The audiometer does not answer"), nullptr) << op_->said();
    expectNoReddWritten(redd);
  });
  // The fitting saved: no REDD value is stored.
  trigger(windows().find("DSLTestFrm"), "mnuSave");
  EXPECT_EQ(db::currentDatabase()
                ->scalar("SELECT COUNT(*) FROM DSLData d JOIN DSLTestData t ON t.DSLDataCode = d.DSLDataCode "
                         "WHERE t.DSLDataType = ? AND t.crvMeasTEST = 0 AND d.DSLYDataVal <> -999",
                         {DSLAudREDD})
                .asInteger(),
            0)
      << op_->said();
}

// The REDD run with its line broken while it prepares the analyzer, before
// the check that the chamber is not levelled: killed or silenced as the
// preparation starts, or the level status alone left unanswered. A status
// that does not come is said as the broken line it is, once, and the run
// ends; it is never taken for a levelled chamber to prompt about again and
// again. Write then finds nothing to write.
void CaptureFaultTable::reddSetUp() {
  QWidget* redd = nullptr;
  startRedd(redd);
  if (HasFatalFailure()) return;
  const FittingState& fitting = fittingState();
  const auto reddBefore = fitting.DSLEarRight.curve(DSLAudREDD).DSLYDataVal;
  forEachBreak([&] {
    bool broken = false;
    // The status is one word, which a short reply still brings whole: in
    // this round the analyzer answers everything but the level status.
    if (break_ == Break::Short) {
      break_ = Break::Silent;
      breakTheLine(cmdReadLevelStatus);
      break_ = Break::Short;
      broken = true;
    }
    runReddBreakingAt(redd, "Preparing", broken);
    if (HasFatalFailure()) return;
    EXPECT_EQ(op_->count("UNLEVELED"), 0) << op_->said();
    expectNoReddWritten(redd);
    EXPECT_EQ(fitting.DSLEarRight.curve(DSLAudREDD).DSLYDataVal, reddBefore);
  });
}

TEST_P(CaptureFaultTable, ToldWithinSecondsCancelFreesTheWindowNothingStoredAsWhole) {
  switch (GetParam().capture) {
    case Capture::Acic: standardRun("KL82", {}, 5, 5, "ujoansi2"); break;
    case Capture::Ansi87: standardRun("KL86", {}, 5, 2, "ujoansi2"); break;
    case Capture::Ansi96: standardRun("KL82", {}, 5, 4, "ujoansi2"); break;
    case Capture::Iec: standardRun("KL86", {}, 6, 6, "ujoansi2"); break;
    case Capture::Jis: standardRun("KL86", {}, 7, 7, "ujoansi2"); break;
    case Capture::Ansi92: standardRun("KL86", {}, 3, 3, "FrmAnsi92"); break;
    case Capture::ControlPanel: controlPanel(); break;
    case Capture::GetCurves: getCurves(); break;
    case Capture::LiveReading: liveReading(); break;
    case Capture::AudiometerListening: audiometerListening(); break;
    case Capture::AudiogramTransfer: audiogramTransfer(); break;
    case Capture::AnsiSession: ansiSession(false); break;
    case Capture::AnsiGainPrompt: ansiSession(true); break;
    case Capture::Directional: directional(); break;
    case Capture::DslMeasurement: dslMeasurement(); break;
    case Capture::Recd: recd(); break;
    case Capture::Redd: redd(false); break;
    case Capture::ReddAudiometer: redd(true); break;
    case Capture::ReddSetUp: reddSetUp(); break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachCapture, CaptureFaultTable,
    ::testing::Values(CaptureCase{"Acic", Capture::Acic}, CaptureCase{"Ansi87", Capture::Ansi87},
                      CaptureCase{"Ansi96", Capture::Ansi96}, CaptureCase{"Iec", Capture::Iec},
                      CaptureCase{"Jis", Capture::Jis}, CaptureCase{"Ansi92", Capture::Ansi92},
                      CaptureCase{"ControlPanel", Capture::ControlPanel}, CaptureCase{"GetCurves", Capture::GetCurves},
                      CaptureCase{"LiveReading", Capture::LiveReading},
                      CaptureCase{"AudiometerListening", Capture::AudiometerListening},
                      CaptureCase{"AudiogramTransfer", Capture::AudiogramTransfer},
                      CaptureCase{"AnsiSession", Capture::AnsiSession},
                      CaptureCase{"AnsiGainPrompt", Capture::AnsiGainPrompt},
                      CaptureCase{"Directional", Capture::Directional},
                      CaptureCase{"DslMeasurement", Capture::DslMeasurement}, CaptureCase{"Recd", Capture::Recd},
                      CaptureCase{"Redd", Capture::Redd}, CaptureCase{"ReddAudiometer", Capture::ReddAudiometer},
                      CaptureCase{"ReddSetUp", Capture::ReddSetUp}),
    [](const ::testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::roads
