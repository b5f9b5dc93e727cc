// The roads that read the analyzer's replies, each broken in the middle:
// yarvix-instrument killed as its plug is pulled, or its replies to one
// command spoilt (silent or short) from its keyboard. Whatever breaks, the
// program says so and stores nothing as if it were whole: no curve row
// without points, no curve cut to another layout, no test from a sequence
// that did not end, no curve written to the analyzer after a failed read.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "RoadFixture.h"
#include "audiometry/AudiogramCoordinates.h"
#include "audiometry/AudiogramDrawing.h"
#include "audiometry/ui/AudiogramPicture.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "coupler/controlpanel/windows/ControlPanelWindows.h"
#include "coupler/response/ResponseTest.h"
#include "db/OfficeDatabaseFile.h"
#include "fitting/FittingState.h"
#include "fitting/measure/MeasurementContext.h"
#include "link/InstrumentCommands.h"
#include "shell/ui/ControlNames.h"
#include "shell/windows/NavigatorEntries.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

enum class Road { LiveReading, StandardTestRun, ControlPanel, AudiogramTransfer, FittingMeasurement };
enum class Break { Killed, Silent, Short };

struct FaultCase {
  const char* name;
  Road road;
  Break fault;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// Curve rows stored without a single point: a curve kept as if it had come.
long long curvesWithoutPoints() {
  return db::currentDatabase()
      ->scalar("SELECT COUNT(*) FROM CurveParam c WHERE NOT EXISTS "
               "(SELECT 1 FROM CurveData d WHERE d.CurCode = c.CurCode) AND c.TstCode > ?",
               {0})
      .asInteger();
}

class FaultRoads : public RoadTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  // The break, at the moment the road has reached: the instrument killed, or
  // its replies to `code` spoilt from now on.
  void breakTheLine(testing::RoadInstrument& instrument, std::int16_t code) {
    switch (GetParam().fault) {
      case Break::Killed: instrument.kill(); return;
      case Break::Silent: ASSERT_TRUE(instrument.command("fault silence always on " + std::to_string(code))); break;
      case Break::Short: ASSERT_TRUE(instrument.command("fault short always on " + std::to_string(code))); break;
    }
  }
  bool said(const char* part) const {
    for (const std::string& text : boxes_.texts())
      if (text.find(part) != std::string::npos) return true;
    return false;
  }
  std::string said() const { return RoadTest::said(); }

  void liveReading();
  void standardTestRun();
  void controlPanel();
  void audiogramTransfer();
  void fittingMeasurement();
};

// The response window follows a KL86 live; the line breaks once a curve is
// in. The reading ends with the communication box, and Save stores the last
// whole curve: 80 points up to 8000 Hz, not a flat or cut one.
void FaultRoads::liveReading() {
  auto analyzer = instrument(kFreshFolderCom, "KL86");
  start();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr);
  ASSERT_TRUE(newAidTest(1));
  QWidget* window = windows().find("ujohit2");
  ASSERT_NE(window, nullptr) << said();
  auto* connect = findControl<QToolButton>(window, "IControl");
  ASSERT_NE(connect, nullptr);
  connect->click();
  ASSERT_TRUE(connect->isChecked()) << said();
  response::ResponseTest& w = response::responseWindow();
  ASSERT_TRUE(waitUntil([&] { return w.tables.curveBuffer[0][1].level.has_value(); }, 60)) << said();
  breakTheLine(*analyzer, cmdReadCurve);
  ASSERT_TRUE(waitUntil([&] { return !connect->isChecked(); }, 90)) << "the reading did not end: " << said();
  EXPECT_TRUE(said("Could not communicate")) << said();

  ASSERT_TRUE(trigger(window, "mnuSave")) << said();
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  const std::string points = "FROM CurveData d JOIN CurveParam c ON c.CurCode = d.CurCode WHERE c.TstCode = ?";
  EXPECT_EQ(countRows("SELECT COUNT(*) " + points, test), 80) << said();
  EXPECT_EQ(countRows("SELECT MAX(d.CurDatXVal) " + points, test), 8000) << said();
}

// An ACIC sequence on a KL82 started from window I; the line breaks at the
// first prompt. The poll ticks act on no made-up state, the operator cancels
// the progress window, and Save finds no test to store.
void FaultRoads::standardTestRun() {
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  start();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr);
  ASSERT_TRUE(newAidTest(5));
  QWidget* window = windows().find("ujoansi2");
  ASSERT_NE(window, nullptr) << said();

  class OperatorAtThePrompts : public ScriptedMessageBoxes {
   public:
    explicit OperatorAtThePrompts(std::function<void()> atFirstPrompt) : atFirstPrompt_(std::move(atFirstPrompt)) {}
    BoxAnswer respond(const MessageBoxRequest& request) override {
      if (request.text.rfind("Put aid in", 0) == 0 && atFirstPrompt_) std::exchange(atFirstPrompt_, nullptr)();
      return ScriptedMessageBoxes::respond(request);
    }

   private:
    std::function<void()> atFirstPrompt_;
  };
  bool broken = false;
  OperatorAtThePrompts operatorAtThePrompts([&] {
    breakTheLine(*analyzer, cmdReadState);
    broken = true;
  });
  operatorAtThePrompts.alwaysAnswer("Could not communicate", BoxAnswer::Cancel);
  // Once the line is broken the operator gives up on the progress window.
  QTimer operatorAtTheProgress;
  operatorAtTheProgress.setInterval(100);
  QObject::connect(&operatorAtTheProgress, &QTimer::timeout, [&] {
    QWidget* progress = QApplication::activeModalWidget();
    if (broken && progress && progress->objectName() == "ujotstmes1") click(progress, "SSCommand1");
  });
  operatorAtTheProgress.start();
  ASSERT_TRUE(trigger(window, "mnuRun"));
  operatorAtTheProgress.stop();
  ASSERT_TRUE(broken) << "no prompt came: " << operatorAtThePrompts.texts().size();
  EXPECT_FALSE(testFinishedFlag());

  trigger(window, "mnuSave");
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE CliAidCode = ?", office_.aid), 0);
}

// The KL82's remote front panel measures; the line breaks once a curve is
// marked. STOP still stops, and a curve whose closing read failed is not
// saved as a curve without its points.
void FaultRoads::controlPanel() {
  auto analyzer = instrument(kFreshFolderCom, "KL82");
  start();
  ASSERT_NE(openTestMenuOnAid(office_), nullptr);
  auto* frame = dynamic_cast<ui::CPanelMDI*>(openControlPanelOnNewAidTest());
  ASSERT_NE(frame, nullptr) << said();
  controlpanel::ControlPanel& panel = frame->panel();
  auto* startStop = findControl<QPushButton>(frame, "CmdStart");
  ASSERT_NE(startStop, nullptr);
  startStop->click();
  auto marked = [&] {
    for (const auto& box : panel.crLbl1)
      if (box.ticked) return true;
    return false;
  };
  ASSERT_TRUE(waitUntil([&] { return panel.cpMeasuring && marked(); }, 60)) << said();
  breakTheLine(*analyzer, cmdReadCurve);
  ASSERT_TRUE(waitUntil([&] { return said("Could not communicate"); }, 90)) << said();
  startStop->click();
  ASSERT_TRUE(waitUntil([&] { return startStop->text() == "START"; }, 90)) << "STOP did not stop: " << said();

  trigger(frame, "Button(9)");  // F9: save the marked curves
  EXPECT_EQ(curvesWithoutPoints(), 0) << said();
}

// The right ear's air level at 1000 Hz, entered on the audiogram, sent to a
// KL86 whose reply breaks: the operator is told, and no block is written on
// the strength of a reply that did not come.
void FaultRoads::audiogramTransfer() {
  auto analyzer = instrument(kFreshFolderCom, "KL86");
  start();
  ASSERT_NE(openTestMenuOnClient(office_), nullptr);
  ASSERT_TRUE(newClientTest("mnuAudio")) << said();
  auto* window = dynamic_cast<ui::FrmUjoAud*>(windows().find(ui::kAudiogramWindow));
  ASSERT_NE(window, nullptr);
  QWidget* graph = window->audiogram(1);
  const double x = audiometry::audiogramX(static_cast<std::int16_t>(audiometry::kAudiogramScaleWidth), 1000);
  const QPointF at(x / audiometry::kAudiogramScaleWidth * graph->width(),
                   (40 - audiometry::kAudiogramTop) / (audiometry::kAudiogramBottom - audiometry::kAudiogramTop) *
                       graph->height());
  // The window takes no entry from the first press after it opens.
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

  // The right AC box's right button picks the curve; its menu item sends it.
  QWidget* box = findControl<QWidget>(window, "CrvLblR", 0);
  ASSERT_NE(box, nullptr);
  QMouseEvent pick(QEvent::MouseButtonPress, QPointF(2, 2), box->mapToGlobal(QPoint(2, 2)), Qt::RightButton,
                   Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(box, &pick);
  if (auto* menu = window->findChild<QMenu*>("mnuSendCurves")) menu->hide();
  breakTheLine(*analyzer, cmdReadCurveSetup);
  ASSERT_TRUE(trigger(window, "mnuSendAudiogram"));
  EXPECT_TRUE(said("Could not")) << said();
  EXPECT_FALSE(said("has been sent")) << said();
}

// The fitting window's DSL measurement on a Q3K in its real-ear state; the
// line breaks before the analyzer gives a curve. Nothing is measured from
// the broken replies, and the stored fitting test carries no curve of them.
void FaultRoads::fittingMeasurement() {
  auto analyzer = instrument(kFreshFolderCom, "Q3K", {"--state", "23"});
  start();
  ASSERT_NE(openTestMenuOnClient(office_), nullptr);
  ASSERT_TRUE(newClientTest("mnuDSL")) << said();
  QWidget* fitting = windows().find("DSLTestFrm");
  ASSERT_NE(fitting, nullptr) << said();
  auto* button = findControl<QPushButton>(fitting, "measDSLButton");
  ASSERT_NE(button, nullptr);
  const int before = dslCurvesMeasured();
  breakTheLine(*analyzer, cmdReadCurrentCurve);
  if (GetParam().fault != Break::Killed)
    { ASSERT_TRUE(analyzer->command("fault short always on " + std::to_string(cmdReadCurve))); }
  // The operator stops the measurement once it has run a while.
  QTimer operatorAtTheWindow;
  operatorAtTheWindow.setSingleShot(true);
  QObject::connect(&operatorAtTheWindow, &QTimer::timeout, [&] {
    if (button->text() == "STOP") button->click();
  });
  operatorAtTheWindow.start(3000);
  button->click();
  ASSERT_TRUE(waitUntil([&] { return !measure::fittingMeasurement().running; }, 120)) << said();
  EXPECT_EQ(dslCurvesMeasured(), before) << said();

  trigger(fitting, "mnuSave");
  EXPECT_EQ(curvesWithoutPoints(), 0) << said();
}

TEST_P(FaultRoads, NothingIsStoredAsIfWhole) {
  switch (GetParam().road) {
    case Road::LiveReading: liveReading(); break;
    case Road::StandardTestRun: standardTestRun(); break;
    case Road::ControlPanel: controlPanel(); break;
    case Road::AudiogramTransfer: audiogramTransfer(); break;
    case Road::FittingMeasurement: fittingMeasurement(); break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachRoad, FaultRoads,
    ::testing::Values(FaultCase{"LiveReadingKilled", Road::LiveReading, Break::Killed},
                      FaultCase{"LiveReadingSilent", Road::LiveReading, Break::Silent},
                      FaultCase{"LiveReadingShort", Road::LiveReading, Break::Short},
                      FaultCase{"StandardTestRunKilled", Road::StandardTestRun, Break::Killed},
                      FaultCase{"StandardTestRunShort", Road::StandardTestRun, Break::Short},
                      FaultCase{"ControlPanelKilled", Road::ControlPanel, Break::Killed},
                      FaultCase{"ControlPanelSilent", Road::ControlPanel, Break::Silent},
                      FaultCase{"AudiogramTransferKilled", Road::AudiogramTransfer, Break::Killed},
                      FaultCase{"AudiogramTransferSilent", Road::AudiogramTransfer, Break::Silent},
                      FaultCase{"FittingMeasurementKilled", Road::FittingMeasurement, Break::Killed},
                      FaultCase{"FittingMeasurementShort", Road::FittingMeasurement, Break::Short}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::roads
