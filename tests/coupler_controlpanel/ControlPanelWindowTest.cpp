// The control panel's frame offscreen against a simulated KL82: START and
// STOP through the button with the loop running from the window's timer,
// the grids it fills, and what closing the frame sends.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <utility>
#include <vector>
#include <QTableWidget>

#include "LinkHarness.h"
#include "OfficeFixture.h"
#include "roads/RoadGraphReading.h"
#include "support/ProgramFolderSetUp.h"
#include "support/DrawnGraph.h"
#include "support/PictureReading.h"
#include "support/QtTestApp.h"
#include "coupler/CouplerTestSequences.h"
#include "coupler/controlpanel/windows/ControlPanelWindows.h"
#include "curves/CurveStore.h"
#include "panel/FrontPanel.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/GraphCanvas.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuState.h"
#include "testmenu/windows/LauncherWindow.h"
#include "testmenu/windows/TestWindows.h"
#include "coupler/CouplerTestState.h"

namespace orvalis {
namespace {

using testing::cmd;
using testing::Packet;

// Drives the control panel through its named controls and key events, and judges it mainly by the
// packets the simulated instrument has logged. SetUp puts one aid in the office database, makes it
// the current record of the shared test menu state, and gives the instrument a stored curve for
// the loop to read. A test then opens the frame, pumps Qt events through waitFor, and compares
// packet counts taken before and after a step. The loop runs from a window timer, so it moves on
// only while events are processed. TearDown unloads the frame first, while the simulator can still
// answer what closing sends.
class ControlPanelWindowTest : public testing::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    testing::qtApp();
    office = std::make_unique<testing::OfficeDatabase>();
    // As the program starts: its number pictures and its settings' colours.
    std::string error;
    ASSERT_TRUE(testing::setUpProgramFolderAsAtStart(settingsFile, error)) << error;
    ann = office->client("Ann", "Lee");
    aid = office->aid(ann, office->model(office->maker("Acme"), "M1"), "123", "R");
    // openControlPanelWindow takes no aid, so the choice travels through this shared record set.
    // It has to stand on the new aid before a test opens the frame: the client name "Ann" and the
    // launcher test's aidCode depend on it.
    auto& aids = navigator::testMenuState().data2;
    aids.load(*office->db, navigator::allAidsQuery());
    aids.findFirst("CliAidCode", aid);
    sim_ = &addInstrument(1, "KL82");
    sim::installCouplerTestSequences(*sim_);
    sim::installCurveStore(*sim_);
    sim::installFrontPanel(*sim_);
    // Every word starts at -32768, and only the header words and points set below differ from
    // that.
    std::vector<std::int16_t> words(sim::kCurveWords, -32768);
    words[1] = 0x0400;
    words[2] = 1;
    // The 80 points fill words 9 to 88 in a ramp: i = 0 gives 5000, i = 1 gives 5020 and i = 79
    // gives 6580. The block must therefore hold at least 89 words.
    for (int i = 0; i < 80; ++i) words[static_cast<std::size_t>(9 + i)] = static_cast<std::int16_t>(5000 + 20 * i);
    // Replaces the ramp's first point, so this must stay after the loop, which would otherwise put
    // 5000 back.
    words[9] = 6540;
    sim::setCurve(*sim_, 0, words);
    sim::setCurveStatus(*sim_, 0);
  }

  void TearDown() override {
    // Closing the frame sends remote-off, so it comes before the link is taken down. Tests that
    // have already unloaded the frame reach this call with nothing left to unload.
    ui::windows().unload("CPanelMDI");
    LinkFixture::TearDown();
  }

  // Counts the logged packets with this code. Empty data matches any payload, while {0} or {1}
  // must match exactly, so a packet without a payload cannot be asked for on its own. Totals build
  // up through a test, so a later step needs a count taken beforehand to compare with.
  int count(std::int16_t code, std::initializer_list<std::int16_t> data = {}) {
    int n = 0;
    const Packet wanted = cmd(code, data);
    for (const Packet& p : packets(*sim_))
      if (p.code == wanted.code && (data.size() == 0 || p.data == wanted.data)) ++n;
    return n;
  }

  // Polls the condition between short rounds of event processing, because a plain sleep would stop
  // the window's timer. The limit is checked only between rounds, so a slow handler can overrun
  // it. The final call to done() accepts a condition met in the last round and returns false after
  // a real timeout.
  template <class F>
  bool waitFor(F done, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

  std::unique_ptr<testing::OfficeDatabase> office;
  std::int64_t ann = 0, aid = 0;
  // Set from the reference addInstrument returns; the fixture does not delete it.
  sim::InstrumentSimulator* sim_ = nullptr;
};

TEST_F(ControlPanelWindowTest, StartAndStopRunTheLoopFromTheWindowAndFillTheGrids) {
  ui::CPanelMDI* frame = ui::openControlPanelWindow();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(ui::findControl<QLineEdit>(frame, "HName")->text(), "Ann");
  EXPECT_EQ(ui::findControl<QLineEdit>(frame, "FreqTx")->text(), "1000 Hz.");
  // Opening the frame alone switches remote control on, exactly once and before START is pressed.
  EXPECT_EQ(count(cmdSetRemoteControl, {1}), 1);
  auto* start = ui::findControl<QPushButton>(frame, "CmdStart");
  start->click();
  ASSERT_TRUE(waitFor([&] { return count(cmdReadCurve) >= 4; }));
  EXPECT_EQ(start->text(), "STOP");
  EXPECT_TRUE(frame->panel().cpMeasuring);
  // No instrument check runs between the measuring passes.
  const int identifications = count(cmdIdentify);
  start->click();
  // The caption returns to START only after further events have run, so the identification count
  // is compared after this wait and covers the end of the loop too.
  ASSERT_TRUE(waitFor([&] { return start->text() == "START"; }));
  EXPECT_EQ(count(cmdIdentify), identifications);
  auto* grid4 = ui::findControl<QTableWidget>(frame, "Grid4");
  // A cell that was never filled has no item, so this stops the test before the next line would
  // dereference null.
  ASSERT_NE(grid4->item(2, 0), nullptr);
  EXPECT_EQ(grid4->item(2, 0)->text(), "100");
  EXPECT_TRUE(ui::findControl<QCheckBox>(frame, "CrLbl1", 0)->isChecked());
  frame->resize(1280, 800);
  // Lets the resize reach the layout before any positions are read.
  QApplication::processEvents();
  // The tick marks follow the graph: under it, left to right, and down its left edge.
  QWidget* graph = ui::findControl<QWidget>(frame, "picGraph");
  const QRect g = graph->geometry();
  int previous = g.left();
  for (int k = 0; k < 6; ++k) {
    QWidget* mark = ui::findControl<QWidget>(frame, "Line1", k);
    ASSERT_NE(mark, nullptr) << k;
    EXPECT_GT(mark->x(), previous) << k;
    // QRect::bottom() is the last row inside the rectangle. A graph at y 100 with height 300 has
    // bottom() 399, so its marks must start at 400, the first row below it.
    EXPECT_EQ(mark->y(), g.bottom() + 1) << k;
    previous = mark->x();
  }
  EXPECT_NEAR(previous, g.right() + 1, 1) << "the 8 kHz mark at the right edge";
  // Starts one pixel above the graph because the comparison is strict: with the top edge at 40, a
  // first mark at 40 still passes against 39.
  int above = g.top() - 1;
  for (int k = 0; k < 7; ++k) {
    QWidget* mark = ui::findControl<QWidget>(frame, "Line2", k);
    ASSERT_NE(mark, nullptr) << k;
    EXPECT_GT(mark->y(), above) << k;
    EXPECT_EQ(mark->geometry().right(), g.left() - 1) << k;
    above = mark->y();
  }
  // After the loop, above holds the y of the seventh and lowest mark.
  EXPECT_LE(above, g.bottom()) << "the bottom mark stays on the graph";
  frame->grab().save(
      QString::fromStdString((testing::artefactFolder("coupler_controlpanel") / "CPanelMDI-after-measurement.png").string()));
  // The measured curve numbered, as "Show curve numbers" asks.
  const auto& symbols = shellTables().curveSlotSymbols;
  // Curve numbers here start at 1 while the boxes start at 0, so a ticked CrLbl1(0) gives the set
  // {1}.
  const std::set<int> shown = roads::tickedCurves(frame, "CrLbl1", 4);
  EXPECT_EQ(shown, (std::set<int>{1}));
  roads::expectCurveNumbersReadWell(ui::findControl<ui::CurveGraphWidget>(frame, "picGraph"),
                                    std::vector<std::string>(symbols.begin(), symbols.end()), shown,
                                    "CPanelMDI-after-measurement", roads::curveColoursOfBoxes(frame, "CrLbl1", shown));
}

TEST_F(ControlPanelWindowTest, ClosingTheFrameMidLoopSendsOnlyRemoteOff) {
  ui::CPanelMDI* frame = ui::openControlPanelWindow();
  ui::findControl<QPushButton>(frame, "CmdStart")->click();
  // Several curve reads prove the loop is under way, so the close below interrupts it rather than
  // coming before it.
  ASSERT_TRUE(waitFor([&] { return count(cmdReadCurve) >= 3; }));
  ASSERT_TRUE(ui::windows().unload("CPanelMDI"));
  ASSERT_TRUE(waitFor([&] { return count(cmdSetRemoteControl, {0}) >= 1; }));
  const std::size_t after = packets(*sim_).size();
  QElapsedTimer quiet;
  quiet.start();
  while (quiet.elapsed() < 700) QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(packets(*sim_).size(), after);
  EXPECT_EQ(count(cmdSetRemoteControl, {0}), 1);
  EXPECT_EQ(packets(*sim_).back(), cmd(cmdSetRemoteControl, {0}));
}

// Holds its box open for a second with the window loop running, and counts
// what reaches the analyzer meanwhile.
class HeldBox : public MessageBoxResponder {
 public:
  // Members are initialised in declaration order, so sim_, text and sentWhileOpen are all set
  // before override_ receives this.
  explicit HeldBox(sim::InstrumentSimulator& sim) : sim_(sim), override_(this) {}
  BoxAnswer respond(const MessageBoxRequest& request) override {
    text = request.text;
    const std::size_t before = sim_.packetLog().size();
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    sentWhileOpen = sim_.packetLog().size() - before;
    // No declines the erase, so the interrupted measurement can carry on with its curves.
    return BoxAnswer::No;
  }
  std::string text;
  // Starts at a value other than the expected 0, so a box that never appeared cannot pass for one
  // that held the loop.
  std::size_t sentWhileOpen = 99;

 private:
  sim::InstrumentSimulator& sim_;
  MessageBoxResponderOverride override_;
};

TEST_F(ControlPanelWindowTest, ABoxHeldOpenHoldsTheMeasuringLoop) {
  ui::CPanelMDI* frame = ui::openControlPanelWindow();
  ui::findControl<QPushButton>(frame, "CmdStart")->click();
  ASSERT_TRUE(waitFor([&] { return count(cmdReadCurve) >= 3; }));
  HeldBox box(*sim_);
  QKeyEvent f3(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier);
  // The panel acts on key release, and sendEvent delivers directly. The box has been shown, held
  // and answered by the time this returns.
  QApplication::sendEvent(frame->frontPanel(), &f3);
  EXPECT_EQ(box.text, "Do you really want to erase the curves.");
  EXPECT_EQ(box.sentWhileOpen, 0u);
  // The loop goes on once the box is answered.
  const int reads = count(cmdReadCurve);
  EXPECT_TRUE(waitFor([&] { return count(cmdReadCurve) > reads; }));
}

TEST_F(ControlPanelWindowTest, TheViewMenuSwitchesBetweenGraphAndData) {
  ui::CPanelMDI* frame = ui::openControlPanelWindow();
  // Each form is the direct child of its MDI subwindow, and it is the subwindow that gets
  // minimised. The cast gives null if that nesting changes, and the callers do not check for it.
  auto subOf = [&](const char* name) { return qobject_cast<QMdiSubWindow*>(ui::findControl<QWidget>(frame, name)->parentWidget()); };
  ui::findControl<QAction>(frame, "mnu_OpenData")->trigger();
  EXPECT_TRUE(subOf("CPanelFrm2")->isMinimized());
  EXPECT_FALSE(subOf("CPDataFrm")->isMinimized());
  ui::findControl<QAction>(frame, "mnu_showgraph")->trigger();
  EXPECT_TRUE(subOf("CPDataFrm")->isMinimized());
  EXPECT_FALSE(subOf("CPanelFrm2")->isMinimized());
  // F10 on the front panel shows the data as Show Data does.
  QKeyEvent f10(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
  QApplication::sendEvent(frame->frontPanel(), &f10);
  EXPECT_TRUE(subOf("CPanelFrm2")->isMinimized());
}

// The front panel's own Exit (its button, E, keypad 5), then View > Show
// Control Panel: a new front panel loads with its whole set-up, and START
// measures. Also after an Exit in the middle of a measuring loop.
TEST_F(ControlPanelWindowTest, TheFrontPanelComesBackAfterItsOwnExitAndMeasures) {
  // One way of leaving the front panel; measuring tells whether the loop is started first, which
  // also changes what the next START does.
  struct Way {
    const char* name;
    bool measuring;
    std::function<void(ui::CPanelfrm*)> exit;
  };
  const auto key = [](int qtKey, Qt::KeyboardModifiers modifiers) {
    // Builds a new event on every call and captures the key by value, since the returned function
    // outlives the call that made it.
    return [qtKey, modifiers](ui::CPanelfrm* panel) {
      QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers);
      QApplication::sendEvent(panel, &release);
    };
  };
  const Way ways[] = {
      {"the Exit button", false, [](ui::CPanelfrm* p) { ui::findControl<QPushButton>(p, "cmdexit2")->click(); }},
      {"the E key", false, key(Qt::Key_E, Qt::NoModifier)},
      {"keypad 5", false, key(Qt::Key_5, Qt::KeypadModifier)},
      {"E while measuring", true, key(Qt::Key_E, Qt::NoModifier)},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ui::CPanelMDI* frame = ui::openControlPanelWindow();
    ASSERT_NE(frame, nullptr);
    ui::CPanelfrm* first = frame->frontPanel();
    ASSERT_NE(first, nullptr);
    if (way.measuring) {
      ui::findControl<QPushButton>(first, "CmdStart")->click();
      const int reads = count(cmdReadCurve);
      // The log spans all the rounds, so the wait is relative: at least two more reads than at the
      // click.
      ASSERT_TRUE(waitFor([&] { return count(cmdReadCurve) > reads + 1; }));
    }
    const int setUps = count(cmdSetRemoteControl, {1});
    way.exit(first);
    // No events are pumped between the exit and this check, so remote-off must have been sent
    // within the exit itself.
    EXPECT_EQ(packets(*sim_).back(), cmd(cmdSetRemoteControl, {0}));

    // Straight away, before the closed panel is gone from memory.
    ui::findControl<QAction>(frame, "mnu_showcp")->trigger();
    ui::CPanelfrm* again = frame->frontPanel();
    ASSERT_NE(again, nullptr);
    // Comparing addresses means something only while the closed panel is still in memory. Had it
    // been deleted, the new panel could have been given the same address.
    EXPECT_NE(again, first);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(count(cmdSetRemoteControl, {1}), setUps + 1);

    // Empties the first curve, so the level checked further down can only come from a read made
    // after the new panel loaded.
    frame->panel().tables.curveBuffer[0].fill(CurvePoint{});
    auto* start = ui::findControl<QPushButton>(again, "CmdStart");
    if (way.measuring) {
      // The analyzer measured on after the panel's exit: this START stops it,
      // with one closing pass that reads the curve.
      const int before = count(cmdReadCurve);
      start->click();
      // Asks for a new read as well as the caption, so the wait cannot end on a caption that
      // already says START.
      ASSERT_TRUE(waitFor([&] { return count(cmdReadCurve) > before && start->text() == "START"; }));
    }
    const int reads = count(cmdReadCurve);
    start->click();
    ASSERT_TRUE(waitFor([&] { return count(cmdReadCurve) > reads + 1; }));
    EXPECT_EQ(start->text(), "STOP");
    EXPECT_TRUE(frame->panel().tables.curveBuffer[0][0].level.has_value());
    start->click();
    ASSERT_TRUE(waitFor([&] { return start->text() == "START"; }));
    ui::windows().unload("CPanelMDI");
    // Deletes the widgets waiting on deleteLater now, for all objects, so the next round does not
    // begin with this round's panels still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Function keys count up from 112 for F1, so F4 is 115 and F12 is 123. Keypad digits are 96 plus
// the digit, so 8 gives 104, and letters use their capital's character code. Zero is the answer
// for a key without a mapping, here Escape.
TEST(ControlPanelKeys, QtKeysMapToThePanelsKeyCodes) {
  struct Case {
    int key;
    bool keypad;
    int vk;
  };
  for (const Case& c : std::vector<Case>{{Qt::Key_F1, false, 112},
                                         {Qt::Key_F4, false, 115},
                                         {Qt::Key_F12, false, 123},
                                         {Qt::Key_8, true, 104},
                                         {Qt::Key_5, true, 101},
                                         {Qt::Key_E, false, 69},
                                         {Qt::Key_S, false, 83},
                                         {Qt::Key_Escape, false, 0}})
    EXPECT_EQ(ui::virtualKeyOf(c.key, c.keypad), c.vk) << c.key;
}

TEST_F(ControlPanelWindowTest, FileExitSendsRemoteOffTwiceAndTheCloseBoxOnce) {
  // File > Exit brings up frmujotest, so the test windows are registered before it is triggered.
  ui::registerTestWindows();
  ui::CPanelMDI* frame = ui::openControlPanelWindow();
  ASSERT_EQ(count(cmdSetRemoteControl, {0}), 0);
  // Remote-off is an exchange: each one has been answered when the call returns.
  ui::findControl<QAction>(frame, "mnu_Exit")->trigger();
  EXPECT_EQ(count(cmdSetRemoteControl, {0}), 2);
  EXPECT_EQ(packets(*sim_).back(), cmd(cmdSetRemoteControl, {0}));
  EXPECT_EQ(ui::windows().find("CPanelMDI"), nullptr);
  QWidget* menu = ui::windows().find("frmujotest");
  ASSERT_NE(menu, nullptr) << "File > Exit shows the test menu";
  EXPECT_TRUE(menu->isVisible());
  ui::windows().unload("frmujotest");

  frame = ui::openControlPanelWindow();
  // The log already holds the two remote-offs from File > Exit, so the close box is measured
  // against this count.
  const int before = count(cmdSetRemoteControl, {0});
  frame->close();
  EXPECT_EQ(count(cmdSetRemoteControl, {0}), before + 1);
  EXPECT_EQ(packets(*sim_).back(), cmd(cmdSetRemoteControl, {0}));
  EXPECT_EQ(ui::windows().find("CPanelMDI"), nullptr);
}

TEST_F(ControlPanelWindowTest, TheLauncherOpensThePanelAndLeavesOtherTestsAlone) {
  // These values are marks: the panel keeps a test state of its own, which becomes 3, and must
  // leave the shared coupler state at 10 and false.
  couplerTestState().testState = 10;
  couplerTestState().newTestFlag = false;
  auto* launcher = ui::windows().load<ui::LauncherWindow>("HitTest2");
  ui::findControl<QAction>(launcher, "mnuControlPanel")->trigger();
  auto* frame = dynamic_cast<ui::CPanelMDI*>(ui::windows().find("CPanelMDI"));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->panel().aidCode, std::optional<std::int64_t>(aid));
  EXPECT_EQ(frame->panel().testState, 3);
  EXPECT_EQ(couplerTestState().testState, 10);
  EXPECT_FALSE(couplerTestState().newTestFlag);
  // The launcher has unloaded itself by now, so its pointer must not be used after the trigger.
  EXPECT_EQ(ui::windows().find("HitTest2"), nullptr);
}

}  // namespace
}  // namespace orvalis

namespace orvalis {

// The panel's graph as drawn: each level caption's centre lies on the grid
// line of its value, each frequency caption's centre on its vertical line,
// also after the scroll bar moved the scale.
TEST_F(ControlPanelWindowTest, GraphCaptionsSitOnTheirGridLines) {
  ui::CPanelMDI* frame = ui::openControlPanelWindow();
  ASSERT_NE(frame, nullptr);
  auto* window = frame->findChild<ui::CPanelFrm2*>("CPanelFrm2");
  ASSERT_NE(window, nullptr);
  // Runs several rounds because handling a layout or paint event can post further ones.
  auto settle = [] {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  };
  settle();
  ui::CurveGraphWidget* graph = window->graph();
  auto* bar = ui::findControl<QScrollBar>(window, "vsbGraph");
  ASSERT_NE(bar, nullptr);

  // Reads the drawing afresh on each call, so it can run again after scrolling. An ASSERT in here
  // leaves only the lambda, not the test, which then goes on with its later checks.
  const auto check = [&] {
    const testing::DrawnGraph drawn = testing::drawnOn(*graph, gridGrey);
    const double top = drawn.top, bottom = drawn.bottom, right = drawn.right;
    const std::vector<double>& levelLines = drawn.rows;
    const std::vector<double>& frequencyLines = drawn.columns;
    ASSERT_TRUE(drawn.scaled);
    const double height = graph->height(), width = graph->width();
    // Maps top to 0 and bottom to the full height. With top 120, bottom 0 and a height of 360,
    // level 100 lands at 20 / 120 * 360 = 60.
    auto pixelY = [&](double level) { return (top - level) / (top - bottom) * height; };
    // Takes the scale's left edge as 0. With right at 1000 and a width of 500, x = 350 lands at
    // 175.
    auto pixelX = [&](double x) { return x / right * width; };
    auto centreInGraph = [&](QLabel* label) {
      // Goes through the window because the label and the graph need not share a parent, and uses
      // QRectF so that the centre keeps its half pixel.
      return QPointF(graph->mapFrom(window, label->mapTo(window, QRectF(label->rect()).center())));
    };
    int onLines = 0;
    for (int i = 0; i <= 6; ++i) {
      auto* label = ui::findControl<QLabel>(window, "LblY", i);
      ASSERT_NE(label, nullptr);
      ASSERT_TRUE(label->isVisible());
      bool ok = false;
      const double level = label->text().toDouble(&ok);
      ASSERT_TRUE(ok) << label->text().toStdString();
      EXPECT_NEAR(centreInGraph(label).y(), pixelY(level), 1.0) << "level " << level;
      if (std::find(levelLines.begin(), levelLines.end(), level) != levelLines.end()) ++onLines;
    }
    // Every caption but the top one names a drawn grid line.
    EXPECT_EQ(onLines, 6);
    // LblX 3 to 5 are the panel's 8, 4 and 2 kHz.
    const std::pair<int, double> captions[6] = {{0, 50}, {1, 200}, {2, 350}, {5, 500}, {4, 650}, {3, 800}};
    // Positions are in the graph's own units, where each doubling of frequency takes 150: 2, 4 and
    // 8 kHz stand at 500, 650 and 800. The label indexes run the other way for these three.
    for (const auto& [index, x] : captions) {
      auto* label = ui::findControl<QLabel>(window, "LblX", index);
      ASSERT_NE(label, nullptr);
      EXPECT_NE(std::find(frequencyLines.begin(), frequencyLines.end(), x), frequencyLines.end()) << x;
      EXPECT_NEAR(centreInGraph(label).x(), pixelX(x), 1.5) << label->text().toStdString();
    }
  };
  check();
  // The axis caption reads as the axis's: right under the frequency
  // captions, inside the graph's width, no curve box between them.
  auto* axisCaption = ui::findControl<QLabel>(window, "Label2", 1);
  ASSERT_NE(axisCaption, nullptr);
  EXPECT_EQ(axisCaption->text(), "Frequency Values (KHz.)");
  const QRect caption = testing::labelTextRect(axisCaption, window);
  const QRect graphArea(graph->mapTo(window, QPoint(0, 0)), graph->size());
  const int numbersFoot = testing::labelTextRect(ui::findControl<QLabel>(window, "LblX", 3), window).bottom();
  EXPECT_GT(caption.top(), numbersFoot);
  EXPECT_GE(caption.left(), graphArea.left());
  EXPECT_LE(caption.right(), graphArea.right());
  std::vector<QWidget*> boxes{ui::findControl<QWidget>(window, "CrvNum")};
  for (int n = 0; n < 4; ++n) boxes.push_back(ui::findControl<QWidget>(window, "CrLbl1", n));
  for (QWidget* box : boxes) {
    ASSERT_NE(box, nullptr);
    const QRect at(box->mapTo(window, QPoint(0, 0)), box->size());
    // A box is at fault only if it lies in the strip between the numbers and the caption and also
    // overlaps the caption sideways. With a caption from 100 to 250, a box from 240 to 260
    // overlaps, and one from 251 does not.
    const bool between = at.top() >= numbersFoot && at.bottom() < caption.top();
    const bool beside = at.left() <= caption.right() && at.right() >= caption.left();
    EXPECT_FALSE(between && beside) << box->objectName().toStdString() << " stands between the axis and its caption";
  }
  // Scrolled down 20 dB: the captions follow the scale.
  const int before = ui::findControl<QLabel>(window, "LblY", 6)->text().toInt();
  bar->setValue(bar->value() + 20);
  settle();
  // Shows that the scale really moved; without this, the second check could pass on an unchanged
  // picture.
  EXPECT_NE(ui::findControl<QLabel>(window, "LblY", 6)->text().toInt(), before);
  check();
}

}  // namespace orvalis
