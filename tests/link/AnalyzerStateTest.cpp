// The analyzer state protocol: the exact packets ExitToMainState sends from
// each starting state, and the two port checks.
#include "LinkHarness.h"
#include "link/AnalyzerStateProtocol.h"

namespace orvalis::testing {
namespace {

using namespace std::chrono_literals;

class LinkAnalyzerState : public LinkFixture {
 protected:
  // Runs ExitToMainState on the analyzer of COM1 and gives all it sent.
  static std::vector<Packet> exitToMain(sim::InstrumentSimulator& sim) {
    // Dropping earlier packets lets the expected lists start at the two syncs with which the call
    // itself begins.
    sim.clearLog();
    ExitToMainState();
    return packetsWhenQuiet(sim);
  }
};

// Each pass sends a sync, the state just read with -1, a sync and a new read. The reads give 3, 2
// and then 1, which ends the passes; the closing {1, 0} also sets the sub-state.
TEST_F(LinkAnalyzerState, FromState3StepsDownTwiceThenSetsTheMainState) {
  auto& sim = addInstrument(1, "KL86");
  sim::setMenuState(sim, {3, 2});
  // The call sends no identify packet but goes by this field, so each test sets it beforehand.
  linkState().identifiedModelCode = modelKL86;
  EXPECT_EQ(exitToMain(sim), (std::vector<Packet>{
                                      sync(), sync(), cmd(cmdReadState),                    // open, first read
                                      sync(), cmd(cmdSetState, {3, -1}), sync(), cmd(cmdReadState),  // 3 -> 2
                                      sync(), cmd(cmdSetState, {2, -1}), sync(), cmd(cmdReadState),  // 2 -> 1
                                      cmd(cmdSetState, {1, 0}),
                                  }));
  EXPECT_EQ(sim::menuState(sim).state, 1);
  EXPECT_EQ(sim::menuState(sim).subState, 0);
}

// Even when the first read gives state 1, one pass is made; unlike the start from state 3, no {1,
// 0} follows it.
TEST_F(LinkAnalyzerState, AtTheMainStateOnePassAndNoFinalSet) {
  auto& sim = addInstrument(1, "Q3K");
  linkState().identifiedModelCode = modelNone;  // it goes by the last identification, none included
  EXPECT_EQ(exitToMain(sim), (std::vector<Packet>{sync(), sync(), cmd(cmdReadState), sync(),
                                                      cmd(cmdSetState, {1, -1}), sync(), cmd(cmdReadState)}));
}

TEST_F(LinkAnalyzerState, AnAnalyzerThatNeverLeavesGetsSixteenPasses) {
  auto& sim = addInstrument(1, "KL82");
  sim::setMenuState(sim, {5, 0});
  // Leaving state 5 leads back to 5, so no pass makes progress and only the limit on passes ends
  // the loop.
  sim::setLeaveTarget(sim, 5, 5);
  linkState().identifiedModelCode = modelKL82;
  const auto sent = exitToMain(sim);
  // Three opening packets, 16 passes of four and the final set make 68. Stopping here on a wrong
  // count also keeps the index below within range.
  ASSERT_EQ(sent.size(), 3u + 16 * 4 + 1);
  EXPECT_EQ(sent.back(), cmd(cmdSetState, {1, 0}));
  // The last four packets are the set of the 16th pass, its sync, its read and the final {1, 0};
  // the fourth from the end therefore still names state 5.
  EXPECT_EQ(sent[sent.size() - 4], cmd(cmdSetState, {5, -1}));
}

TEST_F(LinkAnalyzerState, TheQ9KIsResetNotStepped) {
  auto& sim = addInstrument(1, "Q9K");
  linkState().identifiedModelCode = modelQ9K;
  // State 1 with sub-state 3 does not count as the main state for this model, so a reset follows.
  // The second call below relies on the first having left the simulator at {1, 0}.
  sim::setMenuState(sim, {1, 3});
  EXPECT_EQ(exitToMain(sim), (std::vector<Packet>{sync(), sync(), cmd(cmdReadState), cmd(cmdReset),
                                                      cmd(cmdSetState, {1, 0})}));
  // At the main state nothing follows the state read.
  EXPECT_EQ(exitToMain(sim), (std::vector<Packet>{sync(), sync(), cmd(cmdReadState)}));
}

// With the state unknown there is nothing to step down from: the passes are left out and only the
// final set is sent.
TEST_F(LinkAnalyzerState, NoAnswerToTheStateReadStillSetsTheMainState) {
  auto& sim = addInstrument(1, "KL86");
  sim::refuseCommand(sim, cmdReadState);
  linkState().identifiedModelCode = modelKL86;
  EXPECT_EQ(exitToMain(sim),
            (std::vector<Packet>{sync(), sync(), cmd(cmdReadState), cmd(cmdSetState, {1, 0})}));
}

// Without an instrument ExitToMainState gives up silently, while checkAnalyzerPort returns false
// and tells the user in one box.
TEST_F(LinkAnalyzerState, NoPortNoPackets) {
  ExitToMainState();
  EXPECT_TRUE(boxes.asked().empty());
  EXPECT_FALSE(checkAnalyzerPort());
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.asked()[0].text, "No instrument found on COM Port 1");
  EXPECT_EQ(boxes.asked()[0].title, "Serial Communication");
  EXPECT_EQ(boxes.asked()[0].style.icon, BoxIcon::Exclamation);
}

TEST_F(LinkAnalyzerState, AudiometerPortCheckNamesWhatAnswered) {
  // The index counts from 0 and the port number from 1, so index 2 is COM port 3, where the
  // simulators are added.
  shellState().audiometerPortIndex = 2;
  struct Case {
    const char* model;
    std::uint16_t version;
    const char* message;
  } cases[] = {
      {"AU49", 20, "Yarvix Audiometer  found on COM port 3"},
      {"Q9K", 1, "No Instrument  found on COM port 3"},
      {"KL82", 310, "No instruments found found on COM port 3"},
  };
  for (const Case& c : cases) {
    auto& sim = addInstrument(3, sim::withVersion(sim::yarvixProfile(c.model), c.version));
    boxes.clear();
    // Set beforehand so that the check below shows that AudComCont1 itself clears it.
    pointerBusy = true;
    AudComCont1();
    ASSERT_EQ(boxes.count(), 1u) << c.model;
    EXPECT_EQ(boxes.asked()[0].text, c.message);
    EXPECT_EQ(boxes.asked()[0].title, "Serial Communication");
    EXPECT_EQ(boxes.asked()[0].style.icon, BoxIcon::Information);
    EXPECT_FALSE(pointerBusy);
    sim.stop();
  }
  closeInstrumentPort(2);
  // Pointing the port at a missing device makes it impossible to open, which gives a different
  // text from the cases where an instrument is attached.
  pointComAt(3, (home / "missing/tty3").string());
  boxes.clear();
  AudComCont1();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.asked()[0].text, "No instrument found on COM Port 3");
}

}  // namespace
}  // namespace orvalis::testing
