// Following the analyzer live, against a simulated analyzer: which curve each
// screen follows, the exchange of one reading without syncs, and what the
// window holds after the release; the Connect button in the window, whose
// timer stops sending once the window is closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QToolButton>

#include "LinkHarness.h"
#include "OfficeFixture.h"
#include "coupler/CouplerTestSequences.h"
#include "coupler/realear/LiveCurveReading.h"
#include "coupler/response/ResponseTest.h"
#include "coupler/response/windows/ResponseCurvesWindow.h"
#include "coupler/response/windows/ResponseWindowOpeners.h"
#include "curves/CurveStore.h"
#include "layout/LayoutOffences.h"
#include "link/InstrumentModels.h"
#include "shell/ProgramFolder.h"
#include "shell/SettingsDefaults.h"
#include "shell/ShellTables.h"
#include "shell/graph/GraphModels.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowFit.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"
#include "testmenu/TestMenuState.h"

namespace orvalis {
namespace {

using response::responseWindow;
using testing::cmd;

// Builds the word block the simulator serves for one curve. Words that get no value keep -32768.
// The levels start at word 9 and are hundredths of a dB, as the live test shows: base 6000 puts
// 6025 at the second point, which the window holds as 60.25.
std::vector<std::int16_t> eightyPointCurve(std::int16_t id, int base) {
  std::vector<std::int16_t> words(sim::kCurveWords, -32768);
  words[0] = id;
  words[1] = 0x0400;
  words[2] = 0x0001;
  // The last of the 80 points is base + 1975, so a base above 30792 would no longer fit the 16-bit
  // word.
  for (int i = 0; i < 80; ++i) words[static_cast<std::size_t>(9 + i)] = static_cast<std::int16_t>(base + 25 * i);
  return words;
}

// Pins the choice as a plain table, with no link or window involved. The same state means
// different things on different models: state 6 gives mode 3 on the KL82 and KL86 but mode 0 on
// the Q3K.
TEST(LiveChoiceTest, TheModelAndScreenChooseTheCurveFollowed) {
  struct Case {
    InstrumentModelCode model;
    std::int16_t state, sub, measurement;
    std::optional<std::int16_t> status;
    std::int16_t online;
    realear::LiveChoice expected;
  };
  // The columns follow the struct: model, state, sub, measurement, status, online, then the
  // expected mode and curve. In the mode 3 rows an online number of 9 or 7 comes back as the curve
  // itself, while 300 comes back as curve 2.
  const Case cases[] = {
      {modelQ3K, 25, 0, 0, 2, 2, {3, 5}},  {modelKL82, 6, 1, 0, {}, 9, {3, 9}}, {modelKL86, 1, -1, 0, {}, 2, {2, 4}},
      {modelQ9K, 1, 0, 0, {}, 2, {1, 0}},  {modelKL82, 24, 0, 0, {}, 300, {3, 2}}, {modelQ3K, 6, 0, 0, {}, 2, {0, 0}},
      {modelKL86, 6, 0, 1, {}, 7, {3, 7}},
  };
  // The checks are EXPECTs, so one wrong row does not hide the others, and model plus state names
  // each row uniquely in the message.
  for (const Case& c : cases) {
    const realear::LiveChoice got = realear::liveChoiceOf(c.model, c.state, c.sub, c.measurement, c.status, c.online);
    EXPECT_EQ(got.mode, c.expected.mode) << c.model << " " << c.state;
    EXPECT_EQ(got.curve, c.expected.curve) << c.model << " " << c.state;
  }
}

class LiveReadingTest : public testing::LinkFixture {
 protected:
  // The window, the graph flags and the shell tables are shared by the whole process, so they are
  // replaced here; otherwise the curves of one test would show up in the next. The application
  // object comes first because widgets cannot exist without it.
  void SetUp() override {
    testing::qtApp();
    LinkFixture::SetUp();
    office = std::make_unique<testing::OfficeDatabase>();
    shellState().settingsFilePath = settingsFile;
    ann = office->client("Ann", "Lee");
    aid = office->aid(ann, office->model(office->maker("Acme"), "M1"), "123", "R");
    responseWindow() = response::ResponseTest{};
    graphEventFlags() = GraphEventFlags{};
    shellTables().responseCurveNames = ResponseCurveNames{};
    // Picture n belongs to slot n - 1. Two bytes are enough of a file for these tests; the one
    // that saves a picture puts the real ones in their place.
    for (int n = 1; n <= 12; ++n) {
      const std::string picture = (home / ("Num" + std::to_string(n) + ".bmp")).string();
      testing::writeFile(picture, "BM");
      shellTables().curveSlotSymbols[static_cast<std::size_t>(n - 1)] = picture;
    }
    sim_ = &addInstrument(1, "KL86");
    sim::installCouplerTestSequences(*sim_);
    sim::installCurveStore(*sim_);
    // State 1 with sub -1 is the KL86 row of the choice table, mode 2 and curve 4, so curve 4 is
    // the one given levels here.
    sim::setMenuState(*sim_, {1, -1});
    sim::setCurve(*sim_, 4, eightyPointCurve(4, 6000));
  }
  // Windows go first, while the simulated link and the office database still exist, because an
  // open window may hold a live reading on a timer.
  void TearDown() override {
    ui::windows().unloadAll();
    LinkFixture::TearDown();
  }

  // Keeps the order of the packets and drops only the syncs, so an exchange can be compared
  // exactly however many syncs went out between its commands.
  std::vector<testing::Packet> withoutSyncsBefore(const std::vector<testing::Packet>& all) {
    std::vector<testing::Packet> out;
    for (const testing::Packet& p : all)
      if (p.code != static_cast<std::uint16_t>(cmdSync)) out.push_back(p);
    return out;
  }

  // Made in SetUp rather than with the fixture, so that it comes after the application object and
  // the link.
  std::unique_ptr<testing::OfficeDatabase> office;
  ScriptedMessageBoxes boxes;
  sim::InstrumentSimulator* sim_ = nullptr;
  std::int64_t ann = 0, aid = 0;
};

// Walks one live reading through its whole life: start asks the analyzer for its screen and
// chooses the curve, each pass reads it once into slot 0, clearing connectedLive ends the passes,
// and finish fills the list and the grid from what was read last.
TEST_F(LiveReadingTest, TheKL86MainScreenFollowsCurveFourIntoTheFirstSlot) {
  response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aid);
  response::ResponseTest& w = responseWindow();
  ASSERT_EQ(openInstrumentPort(0), linkOk);  // the analyzer port, as a check leaves it
  realear::LiveCurveReading live(w);
  ASSERT_TRUE(live.start());
  EXPECT_EQ(live.choice().mode, 2);
  EXPECT_EQ(live.choice().curve, 4);
  // The drift shows only from the second read on: the second point is 6025 at the first pass and
  // 6125 at the next. A pass that reused the first answer would stay at 60.25.
  sim::setCurveDrift(*sim_, 4, 100);
  ASSERT_TRUE(live.pass());
  EXPECT_DOUBLE_EQ(*w.tables.curveBuffer[0][1].level, 60.25);
  ASSERT_TRUE(live.pass());
  EXPECT_DOUBLE_EQ(*w.tables.curveBuffer[0][1].level, 61.25);  // the curve moved between the reads
  // The log is split at the first curve read. Syncs are filtered out of the part before it but not
  // out of the part after it, so a single sync between two reads fails the test.
  const std::vector<testing::Packet> all = packets(*sim_);
  const auto firstRead = std::find(all.begin(), all.end(), cmd(cmdReadCurve, {4}));
  ASSERT_NE(firstRead, all.end());
  // No sync goes out behind a live reading.
  EXPECT_EQ(std::vector<testing::Packet>(firstRead, all.end()),
            (std::vector<testing::Packet>{cmd(cmdReadCurve, {4}), cmd(cmdReadCurve, {4})}));
  const std::vector<testing::Packet> before = withoutSyncsBefore(std::vector<testing::Packet>(all.begin(), firstRead));
  EXPECT_EQ(before, (std::vector<testing::Packet>{cmd(cmdReadState), cmd(cmdIdentify), cmd(cmdReadMeasurement),
                                                   cmd(cmdReadState)}));
  EXPECT_TRUE(w.graph.connectedLive);
  EXPECT_TRUE(w.graph.crLbl1[0].ticked);

  w.graph.connectedLive = false;  // released
  EXPECT_FALSE(live.pass());
  live.finish();
  live.finish();  // the closing steps run once
  // The grid has two heading rows, so point i (from 0) stands in row i + 2, and column 1 holds the
  // levels of curve 1. Row 5 is point 3: 6000 + 75 + 100 of drift is 6175, shown as 61.75. Row 6
  // is 6200, shown as 62 with its decimal point kept.
  ASSERT_EQ(w.curves.list2.size(), 1u);
  EXPECT_EQ(w.curves.list2[0].curveNumber, 1);
  EXPECT_EQ(w.curves.list2[0].text.rfind("1.", 0), 0u);
  EXPECT_EQ(w.curves.grid4.textMatrix(3, 1), "61.25");
  EXPECT_EQ(w.curves.grid4.textMatrix(5, 1), "61.75");
  EXPECT_EQ(w.curves.grid4.textMatrix(6, 1), "62.");
  EXPECT_TRUE(w.hasUnsavedCurves());
  EXPECT_EQ(boxes.count(), 0u);
}

// The button only starts the loop; the reads come from the event queue, so the test has to process
// events itself, both to let readings happen and to prove that none follow the close.
TEST_F(LiveReadingTest, ClosingTheWindowMidLoopSendsNothingMore) {
  ui::registerResponseWindows();
  auto* window = ui::openNewResponseTest(3);
  ASSERT_NE(window, nullptr);
  auto* connectButton = ui::findControl<QToolButton>(window, "IControl");
  connectButton->click();
  QElapsedTimer clock;
  clock.start();
  // Counts over the whole log on every call, so it sees reads made since the last one.
  auto readings = [&] {
    int n = 0;
    for (const testing::Packet& p : packets(*sim_))
      if (p.code == static_cast<std::uint16_t>(cmdReadCurve)) ++n;
    return n;
  };
  while (readings() < 2 && clock.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  // Two reads show that the timer re-armed itself; after a single read there might be no pending
  // shot for the close to stop.
  ASSERT_GE(readings(), 2);
  window->singleTstExit();  // No to the save question: the window goes
  EXPECT_EQ(ui::windows().find("ujohit2"), nullptr);
  // Counted after the close, so packets sent while closing are allowed and later ones are not.
  const std::size_t after = packets(*sim_).size();
  // Let any armed shot come due: nothing more may reach the analyzer.
  QElapsedTimer quiet;
  quiet.start();
  while (quiet.elapsed() < 700) QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(packets(*sim_).size(), after);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Do you want to save the test? "});
}

}  // namespace
}  // namespace orvalis

namespace orvalis {
namespace {

// On this screen start returns false and no live loop begins, yet the curves have been fetched.
// Curve 4 from SetUp is still in the store, so one used slot also shows that only the screen's own
// set was taken.
TEST_F(LiveReadingTest, OnTheVisibleSpeechScreenTheSetIsReadAndTheButtonComesUp) {
  sim::setMenuState(*sim_, {36, 0});
  std::vector<std::int16_t> threshold(sim::kCurveWords, -32768);
  threshold[0] = 10;
  threshold[1] = 0x0800;
  threshold[12] = 4000;  // 1000 Hz
  sim::setCurve(*sim_, 10, threshold);
  response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aid);
  response::ResponseTest& w = responseWindow();
  ASSERT_EQ(openInstrumentPort(0), linkOk);
  realear::LiveCurveReading live(w);
  EXPECT_FALSE(live.start());
  EXPECT_FALSE(w.graph.connectedLive);
  EXPECT_EQ(w.tables.curveInfoTable.label(1), "1.HTL (dB SPL)");
  EXPECT_EQ(w.graph.usedSlotCount, 1);
}

}  // namespace
}  // namespace orvalis

namespace orvalis {
namespace {

// Runs the capture through the real window and then checks its layout at two sizes. Curve 10 is
// left unset, so the four curves asked for fill three slots.
TEST_F(LiveReadingTest, GetCurvesInTheWindowShowsTheRealEarCurves) {
  SetGlobalVariables();
  // As a fresh install starts: the curve colours of the defaults pass, and
  // the program's own number pictures, so that the picture left for a person
  // shows the curves as the program draws them.
  ASSERT_TRUE(InitIniDefaults());
  for (int n = 1; n <= 12; ++n)
    shellTables().curveSlotSymbols[static_cast<std::size_t>(n - 1)] =
        (resourceFolder() / "pictures" / (n == 1 ? std::string("Num1.gif") : "Num" + std::to_string(n) + ".bmp"))
            .string();
  sim::setMenuState(*sim_, {6, 0});
  sim::setMeasurementWord(*sim_, 0);  // the KL86 reads curves 0, 8, 9 and 10 here
  // The bases come out as 5000, 9000 and 9500, so the three lines start at 50, 90 and 95 dB and
  // can be told apart in the picture.
  for (std::int16_t n : {0, 8, 9}) {
    std::vector<std::int16_t> words = eightyPointCurve(n, 5000 + 500 * n);
    words[1] = 0x0480;
    words[5] = 6500;
    sim::setCurve(*sim_, n, words);
  }
  ui::registerResponseWindows();
  // Fitted to the screen when shown, as in the program.
  ui::installWindowFitter();
  // The opener is passed only the kind of test, so the current aid is set in the test menu's state
  // before the call.
  navigator::testMenuState().currentAidCode = aid;
  auto* window = ui::openNewResponseTest(10);
  ASSERT_NE(window, nullptr);
  ui::findControl<QToolButton>(window, "SSCommand13")->click();
  // Checked straight after the click without processing events: the capture has finished by the
  // time click returns.
  EXPECT_EQ(responseWindow().graph.usedSlotCount, 3);
  EXPECT_TRUE(ui::findControl<QWidget>(window, "CrLbl1", 2)->isVisibleTo(window));
  // Read as a person sees it: at its own size, and when they make it narrower.
  const QRect screen(QPoint(0, 0), ui::kDesignScreen);
  // A default QSize is invalid, so the first round leaves the window at its own size and the
  // second one narrows it.
  for (const QSize narrower : {QSize(), QSize(1100, 700)}) {
    if (narrower.isValid()) window->resize(narrower);
    // Lets the resize reach the layout before the controls are measured.
    QApplication::processEvents();
    EXPECT_EQ(testing::layoutOffences("ujohit2", window, screen), std::vector<std::string>{}) << window->width();
  }
  // Taken after the loop, so it shows the narrowed window. The result of save is not checked, and
  // a picture that cannot be written fails nothing.
  window->grab().save(
      QString::fromStdString((testing::artefactFolder("coupler_response") / "ujohit2-real-ear-capture.png").string()));
}

}  // namespace
}  // namespace orvalis
