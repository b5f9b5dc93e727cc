// Sending the ticked curves to a simulated analyzer: the screen change, the
// records and what the analyzer keeps, the gap filling by model, and the
// refusals; the send window offscreen.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "LinkHarness.h"
#include "OfficeFixture.h"
#include "coupler/CouplerTestSequences.h"
#include "coupler/realear/CurveSending.h"
#include "coupler/response/ResponseTest.h"
#include "coupler/response/windows/SendCurvesWindow.h"
#include "curves/CurveStore.h"
#include "link/InstrumentModels.h"
#include "shell/graph/GraphModels.h"
#include "shell/ui/ControlNames.h"
#include "support/QtTestApp.h"

namespace orvalis {
namespace {

using response::responseWindow;
using testing::cmd;

// Each test fills slots of the shared response window, sends them with SendAllCrv to a simulated
// analyzer, or builds a record directly, and then checks the packets, the curves kept or the
// message boxes.
class SendCurvesTest : public testing::LinkFixture {
 protected:
  // The response window and the graph flags are shared by the whole process, so they are reset
  // here; otherwise curves ticked by an earlier test would be sent too.
  void SetUp() override {
    testing::qtApp();
    LinkFixture::SetUp();
    office = std::make_unique<testing::OfficeDatabase>();
    shellState().settingsFilePath = settingsFile;
    responseWindow() = response::ResponseTest{};
    graphEventFlags() = GraphEventFlags{};
    response::loadResponseWindow(responseWindow(), 3, true, 0, std::nullopt, std::nullopt);
  }

  // Slot `slot` (0-based) holds an 80-point curve with one level at 1000 Hz.
  void curveInSlot(int slot, const char* level = "35.25") {
    // Slots count from 0 in the check boxes but from 1 in the curve tables, hence the slot + 1
    // below. The header words 0x0400, 1, 2 and so on are distinct so that a shift shows up in the
    // record.
    response::ResponseTest& w = responseWindow();
    w.graph.crLbl1[static_cast<std::size_t>(slot)] = {"curve", true, true, 0};
    w.tables.curveInfoTable.entry(slot + 1).field(13).code = 2LL;
    w.tables.curveHeaderTable.at(slot + 1) = {0x0400, 1, 2, 3, 4, 5, 6, 7};
    w.curves.grid4.setTextMatrix(11, response::valueColumn(slot), level);  // row of 1000 Hz
  }

  // Puts the simulated instrument in the given menu state before the send, since that state
  // decides which screen changes the send makes or whether it refuses.
  sim::InstrumentSimulator& analyzer(const std::string& model, std::int16_t state, std::int16_t sub) {
    auto& sim = addInstrument(1, model);
    sim::installCouplerTestSequences(sim);
    sim::installCurveStore(sim);
    sim::setMenuState(sim, {state, sub});
    return sim;
  }

  // All the packets the send put on the line (the driver sends the last one
  // at the next poll, after the send has returned).
  std::vector<testing::Packet> afterRecords(sim::InstrumentSimulator& sim) { return packetsWhenQuiet(sim); }

  std::unique_ptr<testing::OfficeDatabase> office;
  ScriptedMessageBoxes boxes;
};

TEST_F(SendCurvesTest, TheMultiCurveScreenOfTheKL82GetsTheTickedCurvesFromCurveFour) {
  auto& sim = analyzer("KL82", 1, 0);
  // Slots with gaps between them, to show that the targets are numbered in sequence: slots 1, 4
  // and 8 go to curves 4, 5 and 6.
  for (int slot : {1, 4, 8}) curveInSlot(slot);
  realear::SendChoice choice;
  choice.probe = false;
  choice.multiCurve = true;
  realear::SendAllCrv(responseWindow(), choice);
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");
  const auto all = afterRecords(sim);
  const auto readState = std::find(all.begin(), all.end(), cmd(cmdReadState));
  ASSERT_NE(readState, all.end());
  // Starts one packet early to take in the sync that precedes the state request. Nine packets
  // follow: three pairs of sync and command, then three curve records without a sync.
  std::vector<testing::Packet> after(readState - 1, all.end());
  ASSERT_EQ(after.size(), 9u);
  EXPECT_EQ(std::vector<testing::Packet>(after.begin(), after.begin() + 6),
            (std::vector<testing::Packet>{testing::sync(), cmd(cmdReadState), testing::sync(), cmd(cmdSetState, {1, 0}),
                                          testing::sync(), cmd(cmdSetState, {14, 0})}));
  // The first data word of a record is the number of the curve it is written to.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(after[static_cast<std::size_t>(6 + k)].code, static_cast<std::uint16_t>(cmdWriteCurveData));
    EXPECT_EQ(after[static_cast<std::size_t>(6 + k)].data.at(0), 4 + k);
  }
  // A record has 89 words: the target, 8 header words and 80 levels. Grid row r goes to word r +
  // 7, so the 1000 Hz level in row 11 is word 18, and 35.25 dB is sent as 3525. Header word 1
  // lands in word 2.
  const std::vector<std::int16_t> stored = sim::storedCurve(sim, 5);
  ASSERT_EQ(stored.size(), 89u);
  EXPECT_EQ(stored[18], 3525);
  EXPECT_EQ(stored[2], 1);
  EXPECT_EQ(stored[19], -32768);  // the KL82 keeps its gaps
}

TEST_F(SendCurvesTest, TheProbeScreenTakesTheEarAlsoWhenItShowsAlready) {
  auto& sim = analyzer("Q3K", 6, 0);
  curveInSlot(0);
  realear::SendChoice choice;  // probe, right ear
  realear::SendAllCrv(responseWindow(), choice);
  // The analyzer already shows the probe screen, so no state change may be sent, yet the ear must
  // still be set.
  for (const testing::Packet& p : afterRecords(sim)) EXPECT_NE(p.code, static_cast<std::uint16_t>(cmdSetState));
  EXPECT_EQ(sim::probeEar(sim), 1);
  EXPECT_EQ(sim::storedCurve(sim, 0).size(), 89u);
}

// Calls curveWriteRecord directly, with the model as an argument, so no analyzer is needed.
TEST_F(SendCurvesTest, GapsFillLinearlyOnTheModelsThatNeedIt) {
  curveInSlot(0, "");
  response::ResponseTest& w = responseWindow();
  w.curves.grid4.setTextMatrix(13, 1, "30");  // 1200 Hz, word 20
  w.curves.grid4.setTextMatrix(16, 1, "36");  // 1500 Hz, word 23
  w.curves.grid4.setTextMatrix(20, 1, "40");  // 1900 Hz, word 27
  const realear::CurveWriteRecord q3k = realear::curveWriteRecord(w, 0, 0, {}, modelQ3K);
  // Nothing is filled before the first level. Between 3000 at word 20 and 3600 at word 23 the step
  // is 600 / 3 = 200, giving 3200 and 3400.
  EXPECT_EQ(q3k[19], -32768);
  EXPECT_EQ(q3k[20], 3000);
  EXPECT_EQ(q3k[21], 3200);
  EXPECT_EQ(q3k[22], 3400);
  EXPECT_EQ(q3k[23], 3600);
  EXPECT_EQ(q3k[88], 4000);  // the last level carries on to the end
  const realear::CurveWriteRecord kl82 = realear::curveWriteRecord(w, 0, 0, {}, modelKL82);
  EXPECT_EQ(kl82[21], -32768);
  EXPECT_EQ(kl82[88], -32768);
  // Column 0 holds the frequency, and the word is worked out from it rather than from the row, so
  // a level at 9000 Hz has no place in a record that ends at 8000 Hz.
  w.curves.grid4.setTextMatrix(20, 0, "9000");  // outside the level words
  EXPECT_THROW(realear::curveWriteRecord(w, 0, 0, {}, modelKL82), NumberedError);
}

TEST_F(SendCurvesTest, RefusalsSayWhy) {
  struct Case {
    const char* model;
    std::int16_t state;
    bool ticked;
    const char* text;
  };
  // The first row has no instrument at all; the others each get as far as a different refusal. The
  // texts are fragments, because the box may say more around them.
  const Case cases[] = {
      {nullptr, 1, true, "Could not initialize, serial port control closed"},
      {"AU47", 1, true, ") is an audiometer, a Yarvix AU47. Please check your Yarvix Communications Setup."},
      {"KL82", 1, false, "No curves has been selected to send to analyzer"},
      {"Q2K", 0, true, "Please use 'RESET' button to run the Yarvix instrument, before sending the curves."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each row starts without the previous row's simulator, open port or ticked curve. COM1 is
    // pointed at a path that does not exist, which is what the row without a model relies on.
    simulators.clear();
    closeInstrumentPort(0);
    pointComAt(1, (home / "missing/ttyCOM1").string());
    if (c.model) analyzer(c.model, c.state, 0);
    responseWindow() = response::ResponseTest{};
    response::loadResponseWindow(responseWindow(), 3, true, 0, std::nullopt, std::nullopt);
    if (c.ticked) curveInSlot(0);
    boxes.clear();
    realear::SendAllCrv(responseWindow(), {});
    // Stops here if no box came up, as the next line reads the last one.
    ASSERT_GE(boxes.count(), 1u) << c.text;
    EXPECT_NE(boxes.last().text.find(c.text), std::string::npos) << boxes.last().text;
  }
}

TEST_F(SendCurvesTest, TheSendWindowOpensOnTheProbeAndTheRightEar) {
  ui::SendCurvesWindow window;
  // The same choice as a default SendChoice: probe and right ear.
  EXPECT_TRUE(ui::findControl<QRadioButton>(&window, "OptCrv", 0)->isChecked());
  EXPECT_TRUE(ui::findControl<QRadioButton>(&window, "OptRL", 1)->isChecked());
  window.show();
  window.grab().save(QString::fromStdString((testing::artefactFolder("coupler_response") / "SendCrv.png").string()));
}

}  // namespace
}  // namespace orvalis
