// Get Curves against a simulated analyzer on a pseudo-terminal: which curves
// each screen reads, curves the analyzer reports absent, the slots, list and
// grids the window gets, and the header words a save then stores.
#include <gtest/gtest.h>

#include "LinkHarness.h"
#include "OfficeFixture.h"
#include "coupler/realear/CurveCapture.h"
#include "coupler/response/ResponseSaver.h"
#include "coupler/response/ResponseTest.h"
#include "coupler/CouplerTestSequences.h"
#include "curves/CurveStore.h"
#include "link/InstrumentModels.h"
#include "shell/graph/GraphModels.h"

namespace orvalis {
namespace {

using response::responseWindow;
using testing::cmd;

// Builds a curve as the analyzer sends it: the id in word 0, header words 1 to 8, then 80 levels
// from word 9 in hundredths of a dB, one for each 100 Hz. With base 6000, word 10 is 6010, so 200
// Hz reads 60.1 dB. Words not set stay at -32768, the mark for no value.
std::vector<std::int16_t> realEarCurve(std::int16_t id, std::int16_t header0, int base) {
  std::vector<std::int16_t> words(sim::kCurveWords, -32768);
  words[0] = id;
  words[1] = header0;
  words[2] = 0x0102;
  words[5] = 6600;
  words[8] = 1234;
  for (int i = 0; i < 80; ++i) words[static_cast<std::size_t>(9 + i)] = static_cast<std::int16_t>(base + 10 * i);
  return words;
}

// Drives the capture code against a simulated analyzer. The window, the event flags and the shell
// tables outlive a single test, so SetUp puts them back to a known state; otherwise curves of one
// test would take up slots in the next.
class CurveCaptureTest : public testing::LinkFixture {
 protected:
  // The base fixture runs first because the steps below use its paths. The client and aid are made
  // before any window is loaded, since loading takes their keys.
  void SetUp() override {
    LinkFixture::SetUp();
    office = std::make_unique<testing::OfficeDatabase>();
    shellState().settingsFilePath = settingsFile;
    ann = office->client("Ann", "Lee");
    aid = office->aid(ann, office->model(office->maker("Acme"), "M1"), "123", "R");
    response::responseWindow() = response::ResponseTest{};
    graphEventFlags() = GraphEventFlags{};
    shellTables().responseCurveNames = ResponseCurveNames{};
    SetGlobalVariables();  // the fitting frequencies, as the program's start fills them
    // Slots are numbered from 1 and the symbol array from 0, so slot 12's picture goes to index
    // 11. The files hold just the two letters "BM", enough for a picture that has to exist but is
    // not drawn here.
    for (int n = 1; n <= 12; ++n) {
      const std::string picture = (home / ("Num" + std::to_string(n) + ".bmp")).string();
      testing::writeFile(picture, "BM");
      shellTables().curveSlotSymbols[static_cast<std::size_t>(n - 1)] = picture;
    }
  }

  // Puts a simulated instrument on the given screen. Tests add curves afterwards with setCurve; a
  // curve that is requested but was not set is reported absent.
  sim::InstrumentSimulator& analyzer(const std::string& model, std::int16_t state, std::int16_t subState) {
    auto& sim = addInstrument(1, model);
    sim::installCouplerTestSequences(sim);
    sim::installCurveStore(sim);
    sim::setMenuState(sim, {state, subState});
    return sim;
  }

  std::unique_ptr<testing::OfficeDatabase> office;
  ScriptedMessageBoxes boxes;
  std::int64_t ann = 0, aid = 0;
};

TEST_F(CurveCaptureTest, ARealEarScreenOfTheQ3KFillsFourSlotsAndSkipsAbsentCurves) {
  auto& sim = analyzer("Q3K", 6, 0);
  const std::vector<std::int16_t> first = realEarCurve(0, 0x0480, 6000);
  // Curve 0 goes through a text file and back, and the save check at the end compares against
  // these same words. The other curves are set directly.
  const std::filesystem::path fixture = home / "curves" / "curve0.txt";
  sim::writeCurveFixture(fixture, first);
  ASSERT_TRUE(sim::loadCurveFixture(sim, 0, fixture));
  sim::setCurve(sim, 4, realEarCurve(4, 0x0480, 5000));
  sim::setCurve(sim, 5, realEarCurve(5, 0x0480, 4000));
  std::vector<std::int16_t> target = realEarCurve(3, 0x0480, 3000);
  target[8] = target[9] = target[10] = -32768;  // reported absent, taken all the same
  sim::setCurve(sim, 3, target);

  response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aid);
  response::ResponseTest& w = responseWindow();
  realear::singleTstGet(w);
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");

  // Sync packets are dropped so that the comparison covers only the commands that carry a request.
  std::vector<testing::Packet> log;
  for (const testing::Packet& p : packets(sim))
    if (p.code != static_cast<std::uint16_t>(cmdSync)) log.push_back(p);
  std::vector<testing::Packet> expected{cmd(cmdIdentify), cmd(cmdReadState), cmd(cmdReadMeasurement),
                                        cmd(cmdReadCurve, {0}), cmd(cmdReadCurve, {4}), cmd(cmdReadCurve, {5})};
  // Each absent curve is followed by a read of the test data before the next one is requested.
  // Curve 3 comes last and has no such follow-up, although its first points hold no value.
  for (std::int16_t absent : {6, 7, 100, 101, 102, 103}) {
    expected.push_back(cmd(cmdReadCurve, {absent}));
    expected.push_back(cmd(cmdReadTestData));
  }
  expected.push_back(cmd(cmdReadCurve, {3}));
  // Guards the iterator arithmetic below: with a shorter log, end() minus the expected size would
  // lie before begin(). Only the tail is compared, so traffic from opening the link does not
  // matter.
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(std::vector<testing::Packet>(log.end() - static_cast<std::ptrdiff_t>(expected.size()), log.end()), expected);

  EXPECT_EQ(w.testState, 10);
  // Curves 0, 4, 5 and 3 were delivered. The six absent ones take no slot, so the four stand side
  // by side in slots 1 to 4 and the fifth label stays hidden.
  EXPECT_EQ(w.graph.usedSlotCount, 4);
  ASSERT_EQ(w.curves.list2.size(), 4u);
  for (int slot = 1; slot <= 4; ++slot) {
    EXPECT_TRUE(w.graph.crLbl1[static_cast<std::size_t>(slot - 1)].ticked) << slot;
    EXPECT_EQ(w.curves.list2[static_cast<std::size_t>(slot - 1)].curveNumber, slot);
  }
  EXPECT_FALSE(w.graph.crLbl1[4].visible);
  EXPECT_EQ(w.curves.grid4.textMatrix(2, 1), "");  // the 100 Hz point is never measured
  EXPECT_EQ(w.curves.grid4.textMatrix(2, 0), "100");
  // Grid row 3 is the 200 Hz point: 6000 + 10 * 1 = 6010 hundredths, shown as 60.1.
  EXPECT_EQ(w.curves.grid4.textMatrix(3, 1), "60.1");
  EXPECT_EQ(w.tables.curveInfoTable.entry(1).field(6).text.value_or(""), "Probe(Real Ear)");
  EXPECT_TRUE(w.hasUnsavedCurves());

  ASSERT_TRUE(response::SngTestSave(w));
  // Reference 'a' is the first curve saved, which is curve 0.
  const auto row = office->db->query("SELECT * FROM CurveParam WHERE CurRef = 'a'").at(0);
  const char* columns[8] = {"curfxflag0", "CurFxFlag1", "CurFxtime0", "CurFxtime1",
                            "CurFxSrcAmp", "CurFxHighestVal", "CurFxRMS", "CurFxNoiseRed"};
  // Header words 1 to 8 must reach the columns in this order, unchanged. For k = 4 the source
  // amplitude column gets word 5, 6600; for k = 7 the last column gets word 8, 1234.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(row[columns[k]].asInteger(), first[static_cast<std::size_t>(k + 1)]) << columns[k];
  EXPECT_EQ(office->db->scalar("SELECT TstTypeNo FROM Test").asInteger(), 10);
}

// An ANSI sequence the analyzer has run stays on its screen (the session
// reads the result there later): Get Curves reads the analyzer's current
// curve there and leaves the analyzer where it stands.
TEST_F(CurveCaptureTest, AnAnsiSequenceLeftOnTheAnalyzerGivesItsCurrentCurve) {
  for (const std::int16_t state : {2, 18, 33}) {
    SCOPED_TRACE(state);
    // Each round needs an analyzer of its own, so the port is closed and the old simulator dropped
    // before the next one takes its place.
    closeInstrumentPort(0);
    simulators.clear();
    auto& sim = analyzer("KL82", state, 4);
    sim::setCurve(sim, 0, realEarCurve(0, 0x0400, 6000));
    // Curve 4 is there as a decoy: if the screen were taken for a multi-curve one, the extra read
    // would succeed and show in the packet log.
    sim::setCurve(sim, 4, realEarCurve(4, 0x0400, 5000));
    response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aid);
    response::ResponseTest& w = responseWindow();
    boxes.clear();
    realear::singleTstGet(w);
    EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");

    std::vector<testing::Packet> curveReads;
    for (const testing::Packet& p : packets(sim)) {
      // A set-state command would move the analyzer off the screen that holds the operator's
      // result, so none may be sent.
      EXPECT_NE(p.code, static_cast<std::uint16_t>(cmdSetState));
      if (p.code == static_cast<std::uint16_t>(cmdReadCurve)) curveReads.push_back(p);
    }
    EXPECT_EQ(curveReads, std::vector<testing::Packet>{cmd(cmdReadCurve, {0})});
    EXPECT_EQ(sim::menuState(sim).state, state);
    EXPECT_EQ(sim::menuState(sim).subState, 4);

    ASSERT_EQ(w.curves.list2.size(), 1u);
    EXPECT_TRUE(w.graph.crLbl1[0].ticked);
    EXPECT_DOUBLE_EQ(*w.tables.curveBuffer[0][1].level, 60.1);  // 200 Hz
    EXPECT_DOUBLE_EQ(*w.tables.curveBuffer[0][79].level, 67.9);  // 8000 Hz
  }
}

TEST_F(CurveCaptureTest, ACurveWithoutDataChangesNothing) {
  auto& sim = analyzer("KL86", 17, 0);
  // The curve does arrive, but apart from one header word it is all zeros, which counts as no
  // data.
  std::vector<std::int16_t> empty(sim::kCurveWords, 0);
  empty[1] = 0x0400;
  sim::setCurve(sim, 0, empty);
  response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aid);
  response::ResponseTest& w = responseWindow();
  // The window starts with one curve in slot 1 and a marker value in the buffer of slot 2, the
  // slot the next capture would fill. If the marker survives, the buffer was not written before
  // the data was checked.
  w.curves.list2.push_back({"kept", 1});
  w.graph.usedSlotCount = 1;
  w.tables.curveBuffer[1][5] = {600.0, 42.0};
  realear::GetRtCrv(w);
  EXPECT_EQ(w.graph.usedSlotCount, 1);
  EXPECT_EQ(w.curves.list2.size(), 1u);
  EXPECT_DOUBLE_EQ(*w.tables.curveBuffer[1][5].level, 42.0);
  EXPECT_FALSE(w.hasUnsavedCurves());
}

// The state and measurement words decide which curves are read: one that
// comes short or not at all is asked for again in the link box, as a curve
// read is, never an error box the operator can only close. Retry reads on;
// Cancel reads nothing.
TEST_F(CurveCaptureTest, AStateOrMeasurementReadThatFailsAsksRetryOrCancel) {
  struct Case {
    const char* name;
    std::int16_t code;
    sim::Fault fault;
    int times;
    BoxAnswer answer;
  };
  const Case cases[] = {
      {"state read short, Retry", cmdReadState, sim::Fault::ShortReply, sim::InstrumentSimulator::kAlways,
       BoxAnswer::Retry},
      {"state read short, Cancel", cmdReadState, sim::Fault::ShortReply, sim::InstrumentSimulator::kAlways,
       BoxAnswer::Cancel},
      {"measurement read silent, Cancel", cmdReadMeasurement, sim::Fault::Silence, sim::InstrumentSimulator::kAlways,
       BoxAnswer::Cancel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    closeInstrumentPort(0);
    simulators.clear();
    auto& sim = analyzer("KL86", 17, 0);
    sim::setCurve(sim, 0, realEarCurve(0, 0x0400, 6000));
    // The fault hits only the one command code, so the rest of the exchange works and the failure
    // can be pinned to that read.
    sim.injectFault(c.fault, c.times, static_cast<std::uint16_t>(c.code));
    response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aid);
    response::ResponseTest& w = responseWindow();
    boxes.clear();
    boxes.thenAnswer(c.answer);
    // The instrument answers short until it is seen to: a single short reply
    // could come to an attempt the driver has given up on a busy machine and
    // never be told. It is mended while the box is up.
    boxes.whileAsked([&](const MessageBoxRequest&) { sim.clearFaults(); });
    realear::singleTstGet(w);
    // The callback holds a reference to this round's simulator, which the next round destroys, so
    // it must be taken out here.
    boxes.whileAsked(nullptr);
    // One box is enough in both cases: after Retry the mended instrument answers, and after Cancel
    // nothing more is asked, even though the fault is gone by then as well.
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "Could not communicate with a Yarvix instrument.");
    EXPECT_EQ(boxes.last().title, "Communication Error");
    EXPECT_EQ(boxes.last().style.buttons, BoxButtons::RetryCancel);
    const bool read = c.answer == BoxAnswer::Retry;
    EXPECT_EQ(w.curves.list2.size(), read ? 1u : 0u);
    EXPECT_EQ(w.hasUnsavedCurves(), read);
  }
}

TEST(CurveListTest, TheScreenAndModelChooseTheCurves) {
  Q9KMultiCurveSelections autoOn;
  Q9KMultiCurveSelections chosen;
  // With automatic selection off, the positions of the set flags are the curve ids to read, so
  // flags 1 and 5 give the list {1, 5}.
  chosen.autoSelect = false;
  chosen.curves[1] = chosen.curves[5] = true;
  using realear::CaptureMode;
  struct Case {
    CaptureMode mode;
    InstrumentModelCode model;
    std::int16_t state, sub, measurement;
    const Q9KMultiCurveSelections* selections;
    std::vector<std::int16_t> curves;
  };
  // The lists are compared element by element, so they fix the order of reading as well as the
  // choice. The last row shows that a real-ear screen may have no curves to read.
  const Case cases[] = {
      {CaptureMode::Single, modelKL86, 17, 0, 0, &autoOn, {0}},
      {CaptureMode::Multi, modelKL82, 1, 0, 0, &autoOn, {4, 5, 6, 7}},
      {CaptureMode::Multi, modelQ9K, 14, 0, 0, &chosen, {1, 5}},
      {CaptureMode::RealEar, modelKL82, 6, 1, 0, &autoOn, {3, 100, 101, 102}},
      {CaptureMode::RealEar, modelKL86, 6, 0, 1, &autoOn, {0, 3, 8, 9, 10, 11, 12, 13}},
      {CaptureMode::RealEar, modelQ9K, 23, 0, 0, &autoOn, {4, 5, 6, 7, 8, 9}},
      {CaptureMode::RealEar, modelQ3K, 22, 0, 0, &autoOn, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(realear::curveListOf(c.mode, c.model, c.state, c.sub, c.measurement, *c.selections), c.curves)
        << c.model << " " << c.state;
  // State 1 with -1 as the second argument gives no capture at all, while with 0 the model
  // decides: Multi for the Q3K and Single for the KL86.
  EXPECT_EQ(realear::captureModeOf(1, -1, modelQ9K), CaptureMode::None);
  EXPECT_EQ(realear::captureModeOf(1, 0, modelQ3K), CaptureMode::Multi);
  EXPECT_EQ(realear::captureModeOf(40, 0, modelQ3K), CaptureMode::Unsupported);
  // A screen with one curve is read, not taken for one the program cannot read.
  EXPECT_NE(realear::captureModeOf(1, 0, modelKL86), CaptureMode::Unsupported);
  EXPECT_EQ(realear::captureModeOf(1, 0, modelKL86), CaptureMode::Single);
  // The same values serve as header word 1 of the curves in these tests: 0x0400 on curves with 80
  // points at 100 Hz steps, and 0x0800 on the threshold curve whose first point is 250 Hz.
  EXPECT_EQ(realear::pointKindOf(0x0400), 1);
  EXPECT_EQ(realear::pointKindOf(0x0080), 0);
  EXPECT_EQ(realear::pointKindOf(0x0800), 2);
}

}  // namespace
}  // namespace orvalis

namespace orvalis {
namespace {

TEST_F(CurveCaptureTest, TheVisibleSpeechScreenReadsItsSetFromSlotOne) {
  auto& sim = analyzer("Q3K", 36, 0);
  sim::setCurveStatus(sim, 1);
  // A threshold curve with a single point: 3500 hundredths at 250 Hz, shown as 35. Every other
  // point stays without a value.
  std::vector<std::int16_t> threshold(sim::kCurveWords, -32768);
  threshold[0] = 10;
  threshold[1] = 0x0800;
  threshold[9] = 3500;  // 250 Hz
  sim::setCurve(sim, 10, threshold);
  std::vector<std::int16_t> average = realEarCurve(61, 0x0400, 6000);
  // A flat average of 60 dB and a flat deviation of 2.5 dB keep the expected sums simple.
  for (int i = 0; i < 80; ++i) average[static_cast<std::size_t>(9 + i)] = 6000;
  sim::setCurve(sim, 61, average);
  std::vector<std::int16_t> deviation = average;
  deviation[0] = 62;
  for (int i = 0; i < 80; ++i) deviation[static_cast<std::size_t>(9 + i)] = 250;
  sim::setCurve(sim, 62, deviation);

  response::loadResponseWindow(responseWindow(), 3, true, 0, ann, aid);
  response::ResponseTest& w = responseWindow();
  realear::singleTstGet(w);
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");
  std::vector<std::int16_t> requested;
  for (const testing::Packet& p : packets(sim))
    if (p.code == static_cast<std::uint16_t>(cmdReadCurve)) requested.push_back(static_cast<std::int16_t>(p.data.at(0)));
  // The whole set is requested in this fixed order, whether or not the analyzer holds a curve;
  // just 10, 61 and 62 were set.
  EXPECT_EQ(requested, (std::vector<std::int16_t>{10, 11, 12, 13, 14, 60, 61, 62, 63, 64, 65}));

  const CurveInfoEntry& htl = w.tables.curveInfoTable.entry(1);
  EXPECT_EQ(htl.field(15).text.value_or(""), "1.HTL (dB SPL)");
  EXPECT_EQ(htl.field(15).code.asInteger(), 122);
  EXPECT_EQ(w.curves.grid4.textMatrix(3, 0), "250");
  EXPECT_EQ(w.curves.grid4.textMatrix(3, 1), "35");
  // A point without a value is stored as -999 in the buffer and left blank in the grid. Buffer
  // index 4 is 500 Hz, and the grid row is that index plus two, row 6.
  EXPECT_DOUBLE_EQ(*w.tables.curveBuffer[0][4].level, -999.0);  // 500 Hz without value
  EXPECT_EQ(w.curves.grid4.textMatrix(6, 1), "");
  // Curve 62 is the eighth request and yields two slots: slot 8 holds the average plus the
  // deviation, 60 + 2.5 = 62.5, and slot 9 the average minus it, 57.5. Slot 2 stays empty, so on
  // this screen a curve without data leaves a gap and the later ones do not move up.
  EXPECT_DOUBLE_EQ(*w.tables.curveBuffer[7][10].level, 62.5);
  EXPECT_DOUBLE_EQ(*w.tables.curveBuffer[8][10].level, 57.5);
  EXPECT_EQ(w.tables.curveInfoTable.label(9), "9.Lower Std Dev");
  EXPECT_TRUE(w.graph.crLbl1[8].ticked);
  EXPECT_FALSE(w.graph.crLbl1[1].visible);  // the LOW T curve held no data
}

}  // namespace
}  // namespace orvalis
