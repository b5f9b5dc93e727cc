// Running a standard test in the progress window against the simulated
// analyzer over the real driver, then capturing its test data block: the
// prompts in order, an analyzer stuck in its main state, a stalled sequence,
// CANCEL, an audiometer on the analyzer port, and captures that are refused.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Ansi87Fixture.h"
#include "support/QtTestApp.h"
#include "support/TempProgramFolder.h"
#include "LinkHarness.h"
#include "coupler/CouplerTestSequences.h"
#include "link/AnalyzerInformation.h"
#include "shell/ScriptedMessageBoxes.h"
#include "coupler/Ansi87Capture.h"
#include "coupler/CouplerTestState.h"
#include "coupler/CurveHeaderDecoder.h"
#include "coupler/RunProgress.h"
#include "coupler/windows/TestProgressWindow.h"

namespace orvalis {
namespace {

constexpr const char* telecoil = "Put aid in telecoil mode and position for telecoil measurement.";
constexpr const char* microphone = "Put aid in normal microphone mode and return to normal testing position.";
constexpr const char* referenceGain = "Set Reference Test Gain";

class ProgressAndCapture : public testing::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    testing::qtApp();
    couplerTestState() = CouplerTestState{};
  }

  sim::InstrumentSimulator& analyzer(const sim::ModelProfile& profile) {
    sim::InstrumentSimulator& s = addInstrument(1, profile);
    sim::installCouplerTestSequences(s);
    return s;
  }
  sim::InstrumentSimulator& analyzer(const std::string& model) { return analyzer(sim::yarvixProfile(model)); }

  // A KL82 set for its ACIC sequence, which stands still after the first
  // prompt.
  sim::InstrumentSimulator& stalledAcic() {
    sim::InstrumentSimulator& s = analyzer("KL82");
    sim::stallSequenceAt(s, 15, 1);
    couplerTestState().testState = testStateAcic;
    return s;
  }

  // The operator's hand on the progress window once the first prompt is
  // answered: `act` is given the window every 30 ms until it says it is done.
  static void onTheProgressWindow(QTimer& hand, const ScriptedMessageBoxes& boxes,
                                  const std::function<bool(QWidget*)>& act) {
    hand.setInterval(30);
    QObject::connect(&hand, &QTimer::timeout, [&hand, &boxes, act] {
      if (boxes.count() < 1) return;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "ujotstmes1" && w->isVisible() && act(w)) hand.stop();
      }
    });
    hand.start();
  }

  // The texts of the boxes that were prompts of the sequence.
  static std::vector<std::string> prompts(const ScriptedMessageBoxes& boxes) {
    std::vector<std::string> result;
    for (const std::string& t : boxes.texts())
      if (t == telecoil || t == microphone || t == referenceGain) result.push_back(t);
    return result;
  }
};

TEST_F(ProgressAndCapture, AcicSequenceRunsToItsEndWithItsPromptsInOrder) {
  sim::InstrumentSimulator& sim = analyzer("KL82");
  couplerTestState().testState = testStateAcic;
  ScriptedMessageBoxes boxes;
  ui::runStandardTest();
  EXPECT_TRUE(testFinishedFlag());
  EXPECT_EQ(prompts(boxes), (std::vector<std::string>{telecoil, microphone, referenceGain}));
  EXPECT_EQ(boxes.count(), 3u);
  EXPECT_EQ(sim::menuState(sim).state, 15);
  EXPECT_EQ(sim::menuState(sim).subState, 4);
  EXPECT_FALSE(couplerTestState().testWindowOpenFlag);

  // The finished sequence's block is then captured into the shared tables.
  const std::filesystem::path fixture = home / "acic_block.txt";
  testing::writeTestDataFixture(fixture, testing::ansi87FixtureBlock(213));
  ASSERT_TRUE(sim::loadTestDataFixture(sim, fixture));
  CouplerTestWindowModel testWindow;
  TestDataWindowModel dataWindow;
  ASSERT_TRUE(Ansi87Communication(testWindow, dataWindow));
  EXPECT_EQ(testWindow.caption, "Orvalis - ACIC Sequence");
  EXPECT_EQ(testWindow.boxes["HTType"], "ACIC Sequence Test");
  EXPECT_EQ(couplerTestState().tables.curveInfoTable.label(1), "1.Tone. SPL 90 dB.");
  EXPECT_TRUE(couplerTestState().testCapturedFlag);
  EXPECT_TRUE(couplerTestState().newTestFlag);
}

TEST_F(ProgressAndCapture, Ansi96OnTheQ9KWaitsForTheAnalyzerAndPromptsGainFirst) {
  sim::InstrumentSimulator& sim = analyzer("Q9K");
  sim::setSubStateAdvance(sim, 18, 0, 1);  // the analyzer finishes its first stage by itself
  couplerTestState().testState = testStateAnsi96;
  ScriptedMessageBoxes boxes;
  ui::runStandardTest();
  EXPECT_TRUE(testFinishedFlag());
  EXPECT_EQ(prompts(boxes), (std::vector<std::string>{referenceGain, telecoil, microphone}));
}

TEST_F(ProgressAndCapture, AnAnalyzerWithoutTheTestStaysInItsMainStateAndIsTold) {
  sim::InstrumentSimulator& sim = analyzer(sim::withTestBits(sim::yarvixProfile("KL82"), 0, 0));
  couplerTestState().testState = testStateAcic;
  ScriptedMessageBoxes boxes;
  ui::runStandardTest();
  EXPECT_FALSE(testFinishedFlag());
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Analyzer does not support this test.");
  EXPECT_EQ(sim::menuState(sim).state, 1);
}

// The analyzer stands still after the first prompt: within seconds the
// window says so (the time the prompt stood open is the operator's, not
// the analyzer's), and the run goes on waiting until its poll limit.
TEST_F(ProgressAndCapture, AStalledSequenceIsSaidWithinSecondsAndTimesOutOnThe2501stPoll) {
  stalledAcic();
  ManualClock clock;
  Clock* previous = setClock(&clock);
  ScriptedMessageBoxes boxes;
  boxes.whileAsked([&](const MessageBoxRequest&) { clock.advance(std::chrono::minutes(1)); });
  StandardTestRun run;
  ASSERT_TRUE(FindInstrument());
  ASSERT_TRUE(run.load());
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(run.tick());
  EXPECT_EQ(prompts(boxes), (std::vector<std::string>{telecoil}));  // the later ticks wait for the analyzer
  EXPECT_EQ(run.standingWords(), "");
  clock.advance(std::chrono::seconds(6));
  ASSERT_TRUE(run.tick());
  EXPECT_EQ(run.standingWords(),
            "The analyzer has stayed at one step of the test for 5 s. Check that it is running the test; Cancel "
            "ends the run.");
  setClock(previous);
  run.tickCount = pollTickLimit - 1;
  EXPECT_TRUE(run.tick());
  EXPECT_FALSE(run.tick());
  EXPECT_EQ(boxes.last().text, "Running Test is reached to Time Out before finishing");
  EXPECT_FALSE(testFinishedFlag());
  run.unload();
  EXPECT_FALSE(couplerTestState().testWindowOpenFlag);
}

// The seconds the line says go on in coarse steps, so that a screen reader,
// which reads the line out at each change, is not told every second.
TEST(AnalyzerStandingWords, TheSecondsSaidGoOnInCoarseSteps) {
  const std::pair<std::int64_t, int> cases[] = {{4999, 0},  {5000, 5},   {9999, 5},   {10000, 10}, {19999, 10},
                                                {20000, 20}, {59999, 50}, {60000, 60}, {89999, 60}, {90000, 90},
                                                {200000, 180}};
  AnalyzerStanding standing;
  standing.read(18, 2, 0);
  for (const auto& [stood, said] : cases) EXPECT_EQ(standing.standingSeconds(stood), said) << stood;
  standing.read(18, 3, 200000);  // the analyzer went on
  EXPECT_EQ(standing.words(204000), "");
}

// However long a run polls, its bar stops one short of full: only a finished
// run shows the test done.
TEST(RunProgressBar, PollsNeverFillTheBar) {
  for (int step : {1, 5, 10, 255}) {
    int value = 0;
    for (int poll = 0; poll < 300; ++poll) value = nextRunProgress(value, step, progressGaugeMax);
    EXPECT_EQ(value, progressGaugeMax - 1) << step;
  }
}

// The CANCEL button and the Escape key alike, once the analyzer has stalled
// after the first prompt.
TEST_F(ProgressAndCapture, CancelOrEscapeClosesTheWindowAndLeavesTheTestUnfinished) {
  sim::InstrumentSimulator& sim = stalledAcic();
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "CANCEL");
    couplerTestState().testState = testStateAcic;
    ScriptedMessageBoxes boxes;
    QTimer operatorHand;
    onTheProgressWindow(operatorHand, boxes, [&](QWidget* w) {
      EXPECT_EQ(w->findChild<QWidget*>("Label1")->property("text").toString(), "CIC Sequence In Progress");
      if (escape) QTest::keyClick(w, Qt::Key_Escape);
      else w->findChild<QPushButton*>("SSCommand1")->click();
      return true;
    });
    ui::runStandardTest();
    EXPECT_FALSE(testFinishedFlag());
    EXPECT_FALSE(couplerTestState().testWindowOpenFlag);
    EXPECT_EQ(sim::menuState(sim).subState, 1);  // left where the sequence stood
  }
}

// The progress window says so once the analyzer has stood at one step for
// seconds of the program's clock, under its gauge; CANCEL is still there.
TEST_F(ProgressAndCapture, TheProgressWindowSaysAnAnalyzerThatStandsStill) {
  stalledAcic();
  ManualClock clock;
  Clock* previous = setClock(&clock);
  ScriptedMessageBoxes boxes;
  QString said;
  QTimer operatorHand;
  onTheProgressWindow(operatorHand, boxes, [&](QWidget* w) {
    auto* waiting = w->findChild<QLabel*>("lblWaiting");
    if (!waiting || waiting->isHidden()) {
      clock.advance(std::chrono::milliseconds(500));
      return false;
    }
    said = waiting->text();
    w->grab().save(QString::fromStdString((testing::artefactFolder("coupler") / "ujotstmes1-waiting.png").string()));
    w->findChild<QPushButton*>("SSCommand1")->click();
    return true;
  });
  ASSERT_TRUE(FindInstrument());
  ui::runStandardTest();
  setClock(previous);
  EXPECT_TRUE(said.startsWith("The analyzer has stayed at one step of the test for ")) << said.toStdString();
  EXPECT_FALSE(testFinishedFlag());
}

// The analyzer stops answering its state reads in the middle of the
// sequence: the poll goes on for about five seconds (of the program's
// clock), then asks. Retry polls on and asks again only after another five
// seconds; Cancel ends the run with nothing finished.
TEST_F(ProgressAndCapture, AnAnalyzerThatStopsAnsweringIsAskedAboutWithinSecondsAndCancelEndsTheRun) {
  sim::InstrumentSimulator& sim = stalledAcic();
  ManualClock clock;
  setClock(&clock);
  ScriptedMessageBoxes boxes;
  boxes.thenAnswer(BoxAnswer::OK).thenAnswer(BoxAnswer::Retry).thenAnswer(BoxAnswer::Cancel);
  StandardTestRun run;
  ASSERT_TRUE(FindInstrument());
  ASSERT_TRUE(run.load());
  while (boxes.count() < 1) ASSERT_TRUE(run.tick());
  ASSERT_EQ(boxes.last().text, telecoil);

  sim.injectFault(sim::Fault::Silence, sim::InstrumentSimulator::kAlways, static_cast<std::uint16_t>(cmdReadState));
  const std::int64_t silentFrom = clock.ticksMs();
  int ticks = 0;
  while (boxes.count() < 2) {
    ASSERT_TRUE(run.tick());
    ++ticks;
  }
  EXPECT_EQ(boxes.last().text, "Could not communicate with a Yarvix instrument.");
  EXPECT_EQ(boxes.last().title, "Communication Error");
  EXPECT_EQ(boxes.last().style.buttons, BoxButtons::RetryCancel);
  EXPECT_GE(clock.ticksMs() - silentFrom, pollFailureLimitMs);
  EXPECT_GE(ticks, 1);

  // Retry: polled on, asked again only after another span of failures.
  const std::int64_t retriedAt = clock.ticksMs();
  bool polling = true;
  while (boxes.count() < 3 && polling) polling = run.tick();
  EXPECT_FALSE(polling);
  EXPECT_GE(clock.ticksMs() - retriedAt, pollFailureLimitMs);
  EXPECT_FALSE(testFinishedFlag());
  run.unload();
  EXPECT_FALSE(couplerTestState().testWindowOpenFlag);
}

// With no answer at all and the reads failing at once, the polls
// themselves count the time: the box comes after about five seconds of them.
TEST_F(ProgressAndCapture, ReadsThatFailAtOnceAreCountedInPolls) {
  analyzer("KL82");
  couplerTestState().testState = testStateAcic;
  ManualClock clock;
  setClock(&clock);
  ScriptedMessageBoxes boxes;
  boxes.alwaysAnswer("Could not communicate", BoxAnswer::Cancel);
  StandardTestRun run;
  ASSERT_TRUE(FindInstrument());
  ASSERT_TRUE(run.load());
  // The port goes: every exchange now fails without waiting.
  closeInstrumentPort(0);
  int ticks = 1;
  while (run.tick()) ++ticks;
  ASSERT_EQ(boxes.count(), 1u) << boxes.last().text;
  EXPECT_EQ(boxes.last().text, "Could not communicate with a Yarvix instrument.");
  // About five seconds of 120 ms polls, not the 2500 of the time-out.
  EXPECT_GE(ticks, 2);
  EXPECT_LE(ticks, static_cast<int>(pollFailureLimitMs / pollTickInterval) + 1);
  run.unload();
}

// Each test's caption stands whole in the progress window, as it is shown
// while the analyzer runs the sequence (the pictures are kept for a look).
TEST_F(ProgressAndCapture, EachTestsCaptionStandsWholeInTheProgressWindow) {
  struct Kind {
    std::int32_t state;
    const char* model;
    const char* caption;
    const char* picture;
  };
  const Kind kinds[] = {{testStateAcic, "KL82", "CIC Sequence In Progress", "progress-acic.png"},
                        {testStateIec, "KL86", "IEC 118-7, 94 Test In Progress", "progress-iec.png"},
                        {testStateJis, "KL86", "JIS Test In Progress", "progress-jis.png"},
                        {testStateAnsi92, "KL86", "ANSI S3.42 - 92 Test In Progress", "progress-ansi92.png"},
                        {testStateAnsi96, "KL82", "ANSI - 96 Test In Progress", "progress-ansi96.png"},
                        {testStateAnsi87, "KL86", "ANSI s3.22 - 87 Test In Progress", "progress-ansi87.png"}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.caption);
    simulators.clear();
    analyzer(kind.model);
    couplerTestState() = CouplerTestState{};
    couplerTestState().testState = kind.state;
    ScriptedMessageBoxes boxes;
    bool seen = false;
    QTimer operatorHand;
    operatorHand.setInterval(30);
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != "ujotstmes1" || !w->isVisible()) continue;
        auto* label = w->findChild<QLabel*>("Label1");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), kind.caption);
        // The text's own width fits inside the label's frame, with room to
        // spare on either side.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->fontMetrics().averageCharWidth(),
                  label->contentsRect().width());
        EXPECT_LE(label->geometry().right(), w->rect().right());
        w->grab().save(QString::fromStdString((testing::artefactFolder("coupler") / kind.picture).string()));
        seen = true;
        operatorHand.stop();
        w->findChild<QPushButton*>("SSCommand1")->click();
      }
    });
    operatorHand.start();
    ui::runStandardTest();
    EXPECT_TRUE(seen);
  }
}

TEST_F(ProgressAndCapture, Ansi87OnTheKL86GoesByWayOfTheMainState) {
  sim::InstrumentSimulator& sim = analyzer("KL86");
  sim::setMenuState(sim, {7, 3});  // somewhere else in its menus
  couplerTestState().testState = testStateAnsi87;
  ScriptedMessageBoxes boxes;
  ui::runStandardTest();
  EXPECT_TRUE(testFinishedFlag());
  EXPECT_EQ(prompts(boxes), (std::vector<std::string>{telecoil, microphone, referenceGain}));
  EXPECT_EQ(sim::menuState(sim).state, 2);
}

TEST_F(ProgressAndCapture, NoAnalyzerOnThePortOpensNoWindow) {
  couplerTestState().testState = testStateAcic;
  ScriptedMessageBoxes boxes;
  bool opened = false;
  testFinishedFlag() = true;
  Runansi87([&] { opened = true; });
  EXPECT_FALSE(opened);
  EXPECT_FALSE(testFinishedFlag());
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(ProgressAndCapture, ASecondProgressWindowIsNotOpened) {
  analyzer("KL82");
  couplerTestState().testState = testStateAcic;
  couplerTestState().testWindowOpenFlag = true;
  testFinishedFlag() = true;
  bool opened = false;
  Runansi87([&] { opened = true; });
  EXPECT_FALSE(opened);
  EXPECT_FALSE(testFinishedFlag());
}

TEST_F(ProgressAndCapture, LevelSettingOfTheAnalyzerLabelsAnsi92Curves) {
  sim::InstrumentSimulator& sim = analyzer("KL82");
  ASSERT_TRUE(FindInstrument());
  const std::pair<std::uint16_t, int> settings[] = {{0, 40}, {1, 50}, {2, 60}};
  for (const auto& [word, level] : settings) {
    sim::setReplyData(sim, static_cast<std::uint16_t>(cmdReadParameter), {12, 0, word});
    EXPECT_EQ(getAnalyzerParam(12), level);
  }
  couplerTestState().testState = testStateAnsi92;
  couplerTestState().tables.curveInfoTable.redim(1);
  couplerTestState().tables.curveHeaderTable.redim(1);
  AnalyzerTestData block{};
  decodeCurveHeader(TestDataWords(block), 9, 1);
  EXPECT_EQ(couplerTestState().tables.curveInfoTable.label(1), "1. 60 dB. Tone. SPL");
}

TEST_F(ProgressAndCapture, AnAudiometerOnTheAnalyzerPortOpensNoWindow) {
  analyzer("AU47");
  couplerTestState().testState = testStateAcic;
  ScriptedMessageBoxes boxes;
  bool opened = false;
  Runansi87([&] { opened = true; });
  EXPECT_FALSE(opened);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text,
            "The instrument connected to the analyzer port (COM Port 1) is an audiometer, a Yarvix AU47. Please check "
            "your Yarvix Communications Setup. Set your analyzer to a proper serial communication port. ");
}

TEST_F(ProgressAndCapture, RefusedOrShortBlocksLeaveTheCapturedTestAlone) {
  sim::InstrumentSimulator& sim = analyzer("KL82");
  sim::setMenuState(sim, {15, 4});
  couplerTestState().testState = testStateAcic;
  ScriptedMessageBoxes boxes;
  boxes.alwaysAnswer("Could not communicate", BoxAnswer::Cancel);
  ASSERT_TRUE(FindInstrument());
  const AnalyzerTestData good = testing::ansi87FixtureBlock(362);
  sim::setTestData(sim, std::vector<std::int16_t>(good.begin(), good.end()));
  CouplerTestWindowModel testWindow;
  TestDataWindowModel dataWindow;
  ASSERT_TRUE(Ansi87Communication(testWindow, dataWindow));
  const std::string label = couplerTestState().tables.curveInfoTable.label(1);
  const CouplerTestWindowModel shownWindow = testWindow;

  // A block of another test: refused, the captured curves and the window's flags stay.
  AnalyzerTestData other = good;
  other[2] = 454;
  sim::setTestData(sim, std::vector<std::int16_t>(other.begin(), other.end()));
  EXPECT_FALSE(Ansi87Communication(testWindow, dataWindow));
  EXPECT_EQ(boxes.last().text, " The data is not in CIC Test format. Test can not be captured. ");
  EXPECT_EQ(boxes.last().title, "ANSI Test");
  EXPECT_TRUE(couplerTestState().testCapturedFlag);
  EXPECT_TRUE(couplerTestState().newTestFlag);
  EXPECT_EQ(testWindow.boxes, shownWindow.boxes);
  EXPECT_EQ(testWindow.chkCurve[0].caption, shownWindow.chkCurve[0].caption);
  EXPECT_EQ(couplerTestState().tables.curveInfoTable.label(1), label);
  EXPECT_EQ(couplerTestState().tables.curveBuffer.size(), 2u);
  EXPECT_EQ(couplerTestState().tables.curveBuffer[0][0].level, 80.0);
  EXPECT_EQ(dataWindow.list2.size(), 2u);

  // A reply cut short of the words this test reads is no block at all.
  sim::setTestData(sim, std::vector<std::int16_t>(good.begin(), good.begin() + 100));
  EXPECT_FALSE(Ansi87Communication(testWindow, dataWindow));
  EXPECT_EQ(boxes.last().text, "Could not communicate with a Yarvix instrument.");
  EXPECT_EQ(boxes.last().title, "Communication Error");
  EXPECT_EQ(couplerTestState().tables.curveBuffer[0][0].level, 80.0);
  EXPECT_TRUE(couplerTestState().testCapturedFlag);

  // A state read that fails is a communication failure, not another test mode.
  sim::setTestData(sim, std::vector<std::int16_t>(good.begin(), good.end()));
  sim::refuseCommand(sim, static_cast<std::uint16_t>(cmdReadState));
  const std::size_t asked = boxes.count();
  EXPECT_FALSE(Ansi87Communication(testWindow, dataWindow));
  ASSERT_EQ(boxes.count(), asked + 1);
  EXPECT_EQ(boxes.last().text, "Could not communicate with a Yarvix instrument.");
  EXPECT_EQ(couplerTestState().tables.curveInfoTable.label(1), label);
  EXPECT_TRUE(couplerTestState().testCapturedFlag);
}

TEST_F(ProgressAndCapture, ARefusedBlockLeavesAStoredTestUncaptured) {
  // A window showing a stored test: not captured, not new. A refused block
  // must not turn it into something that Save or Exit would act on.
  sim::InstrumentSimulator& sim = analyzer("KL82");
  sim::setMenuState(sim, {15, 4});
  couplerTestState().testState = testStateAcic;
  couplerTestState().testCapturedFlag = false;
  couplerTestState().newTestFlag = false;
  ScriptedMessageBoxes boxes;
  ASSERT_TRUE(FindInstrument());
  AnalyzerTestData other = testing::ansi87FixtureBlock(362);
  other[2] = 454;
  sim::setTestData(sim, std::vector<std::int16_t>(other.begin(), other.end()));
  CouplerTestWindowModel testWindow;
  testWindow.boxes["HTType"] = "ACIC Sequence";
  TestDataWindowModel dataWindow;
  EXPECT_FALSE(Ansi87Communication(testWindow, dataWindow));
  EXPECT_FALSE(couplerTestState().testCapturedFlag);
  EXPECT_FALSE(couplerTestState().newTestFlag);
  EXPECT_EQ(testWindow.boxes.at("HTType"), "ACIC Sequence");
}

}  // namespace
}  // namespace orvalis

namespace orvalis {
namespace {

// Every analyzer model runs the ANSI S3.42-1992, ANSI S3.22-1996, IEC and JIS
// sequences to their end without a script; a Q9K or Q2K finishes the first
// stage itself.
TEST_F(ProgressAndCapture, EveryModelRunsTheStandardSequencesToTheirEnd) {
  for (const char* model : {"Q9K", "KL82", "KL86", "Q3K", "Q5K", "Q2K"}) {
    for (std::int32_t kind : {testStateAnsi92, testStateAnsi96, testStateIec, testStateJis}) {
      sim::InstrumentSimulator& sim = analyzer(sim::withTestBits(sim::yarvixProfile(model), 0xFFFF, 0xFFFF));
      couplerTestState().testState = kind;
      ScriptedMessageBoxes boxes;
      ui::runStandardTest();
      EXPECT_TRUE(testFinishedFlag()) << model << " kind " << kind << ": "
                                      << (boxes.count() ? boxes.last().text : std::string());
      for (int port = 0; port < comPortCount; ++port) closeInstrumentPort(port);
      simulators.clear();
      linkState() = LinkState{};
      (void)sim;
    }
  }
}

}  // namespace
}  // namespace orvalis
