// The analyzer sequences as the analyzer hears them: whole command logs after
// the identification (codes and data words; the syncs are written out where
// the sequences send them but not compared), from a table of measurements, and the values the
// real-ear pure tone of the Q9K leaves in the measured curves.
#include <gtest/gtest.h>

#include "MeasureFixture.h"
#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/MeasurementControl.h"

namespace orvalis {
namespace {

using measure::fittingMeasurement;
using testing::at;
using testing::Packet;
using testing::sync;

// Presses the DSL and NAL measure buttons, or calls the single-frequency reader, against simulated
// analyzers and checks both what goes over the wire and what lands in the curves. A test first
// sets up an analyzer with curves or a point table, then makes the fitting choice, then starts the
// run, because the run reads both. The simulator's packet log gives the commands sent. The fitting
// measurement, the stored curves, the message boxes and the button captions show how the run
// ended. The failure tests also check that a run without usable readings leaves the earlier stored
// curve as it was.
class SequenceWireTest : public testing::MeasureFixture {};

// One row of the command table: the starting analyzer, the fitting choice, how the run ends and
// the packets it must send.
struct WireCase {
  const char* name;
  const char* model;
  std::int16_t state;
  // Selects the button to press and the caption to check afterwards: NAL when true, DSL when
  // false.
  bool nal;
  // Runs after the loop has set its defaults, so a row states just what differs from a DSL
  // real-ear composite run at 65 dB.
  std::function<void(SequenceWireTest&)> choose;
  std::int16_t stopCode;  // STOP after the first read of this command (0: runs out alone)
  std::size_t stopReads;
  // Left empty for the Q3K pure tone, whose list is filled in inside the loop. An empty list
  // therefore never means that no commands are expected.
  std::vector<Packet> expected;
};

TEST_F(SequenceWireTest, EachModelSendsItsCommandsInOrder) {
  // Real-ear runs end with this packet twice, while the stopped Q9K coupler run sends it once.
  const Packet signalOff = at(cmdSetSignal, {0});
  const std::vector<WireCase> cases = {
      {"Q3K DSL real-ear SPL composite 65 dB from state 1", "Q3K", 1, false,
       [](SequenceWireTest& t) { t.dslChoice(true, false, 1, 65, 6); }, cmdReadCurrentCurve, 2,
       {at(cmdReadState), at(cmdSetState, {23, 0}), sync(), at(cmdSetAutoMode, {0}), at(cmdSelectCurve, {1}),
        at(cmdSetSignalMode, {5}), at(cmdSetOutputMode, {1}), at(cmdSetSourceLevel, {6500}), sync(),
        at(cmdSetSignal, {1}), sync(), at(cmdReadCurrentCurve), sync(), sync(), at(cmdReadCurrentCurve), sync(),
        sync(), sync(), signalOff, sync(), signalOff}},
      {"Q3K DSL real-ear pure tone, one pass", "Q3K", 23, false,
       [](SequenceWireTest&) { dslEnvironment().PureToneMode = 1; }, 0, 0, {}},
      {"KL82 NAL unaided pure tone", "KL82", 6, true,
       [](SequenceWireTest& t) {
         // Has to be set here, since the loop puts the mode back to 0 before each row.
         dslEnvironment().PureToneMode = 1;
         t.nalChoice(1, true, 3, 65, 5);
       },
       0, 0,
       {at(cmdReadState), at(cmdSetSingleTone, {0}), at(cmdSetGainMode, {1}), at(cmdSetSignalMode, {0}),
        at(cmdSetSourceLevel, {6500}), at(cmdSetUnaidedCurve, {0}), at(cmdSelectCurve, {3}), sync(),
        at(cmdSetSignalMode, {0}), sync(), at(cmdReadMeasurement), at(cmdSetSignal, {1}), sync(), sync(),
        at(cmdReadCurve, {0}), sync(), signalOff, sync(), signalOff, sync()}},
      {"KL86 DSL real-ear pure tone at 85 dB", "KL86", 23, false,
       [](SequenceWireTest& t) {
         // Levels travel in hundredths of a dB, so the 85 dB chosen below is sent as 8500.
         dslEnvironment().PureToneMode = 1;
         t.dslChoice(true, false, 0, 85, 5);
       },
       0, 0,
       {at(cmdReadState), at(cmdSetState, {6, 0}), sync(), sync(), at(cmdSetState, {23, 0}), sync(),
        at(cmdSetGainMode, {0}), sync(), sync(), at(cmdSetSignalMode, {4}), sync(), at(cmdSetSourceLevel, {8500}),
        sync(), at(cmdSetSignalMode, {4}), sync(), at(cmdSetSignal, {1}), sync(), sync(), at(cmdReadCurve, {8}),
        sync(), sync(), signalOff, sync(), signalOff}},
      {"Q9K DSL coupler ANSI speech at 60 dB", "Q9K", 17, false,
       [](SequenceWireTest& t) { t.dslChoice(false, false, 1, 60, 8); }, cmdReadCurve, 1,
       {at(cmdReadState), sync(), sync(), sync(), at(cmdSetState, {17, 0}), sync(),
        at(cmdSetSignalParameters, {17, 1, 6000, 0, 0}), sync(), at(cmdSetOutputMode, {1}), sync(),
        at(cmdReadCurve, {0}), sync(), sync(), signalOff, sync()}},
  };
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Simulators and open ports outlive a row. Dropping both makes the next run open its port anew
    // and find its own model, not the previous row's.
    simulators.clear();
    for (int port = 0; port < comPortCount; ++port) closeInstrumentPort(port);
    auto& sim = analyzer(c.model, c.state);
    // The three curves are those the table reads by number: 0 for the KL82 and Q9K rows, 1 for the
    // Q3K pure tone and 8 for the KL86.
    sim::setCurve(sim, 0, curveWords(0, true, std::vector<std::int16_t>(80, 6000)));
    sim::setCurve(sim, 1, curveWords(1, true, std::vector<std::int16_t>(80, 6100)));
    sim::setCurve(sim, 8, curveWords(8, true, std::vector<std::int16_t>(80, 6200)));
    sim::setCurrentCurveNumber(sim, 1);
    // The environment is shared between rows, so a pure-tone row would otherwise turn the
    // following composite row into a pure tone.
    dslEnvironment().PureToneMode = 0;
    dslChoice(true, false, 0, 65, 5);
    c.choose(*this);
    // Cleared before the next stop is arranged, so that a stop from an earlier row cannot end a
    // run that should run out alone.
    pressStop = nullptr;
    if (c.stopCode) stopAfterReads(sim, c.stopCode, c.stopReads);
    if (c.nal) measure::measNALButton_Click();
    else measure::measDSLButton_Click();
    // The last box is looked up only when there is one, so the message does not ask an empty list
    // for its last entry.
    EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");
    std::vector<Packet> expected = c.expected;
    if (expected.empty())  // the Q3K pure tone
      expected = {at(cmdReadState), at(cmdSetAutoMode, {0}), at(cmdSelectCurve, {1}), at(cmdSetGainMode, {0}),
                  at(cmdSetSignalMode, {0}), at(cmdSetSourceLevel, {6500}), at(cmdSetDistortion, {0}), sync(),
                  at(cmdSetSignal, {1}), sync(), sync(), at(cmdReadCurve, {1}), sync(), sync(), signalOff, sync(),
                  signalOff};
    // The written syncs show where a sequence pauses to synchronise; they are taken out so that
    // the comparison covers commands and data alone.
    expected = withoutSyncs(expected);
    EXPECT_EQ(commandLog(sim, expected.size()), expected);
    // The caption is back at START once a run is over, whether it was stopped or ran out.
    EXPECT_EQ(c.nal ? fittingWindowModel().measNALButton : fittingWindowModel().measDSLButton, "START");
  }
}

TEST_F(SequenceWireTest, Q9KRealEarPureToneMeasuresEachFrequencyIntoItsSlot) {
  auto& sim = analyzer("Q9K", 6);
  // Rows are frequency, source level and reading, the last two in hundredths of a dB. The reading
  // is 5000 plus the frequency, so 500 Hz gives 5500, or 55.0 dB, and a value in the wrong slot
  // shows at once. A reading of -32768 means no value.
  std::vector<sim::PointReading> table;
  for (std::int16_t f : {200, 300, 500, 700, 800, 1000, 1500, 2000, 3000, 4000, 6000, 8000})
    table.push_back({f, 6500, static_cast<std::int16_t>(f == 3000 ? -32768 : 5000 + f)});
  sim::setPointTable(sim, table);
  dslChoice(true, false, 0, 65, 5);
  measure::measDSLButton_Click();
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");
  // Slots are 100 Hz apart and start at 100 Hz, so 500 Hz is slot 4 and 8000 Hz is slot 79. For
  // 250 Hz the readings 5200 and 5300 average to 5250, which is 52.5 dB.
  const auto& curve = fittingMeasurement().dslMeasuredCurve;
  EXPECT_FLOAT_EQ(curve[1], 52.5f);   // 250 Hz: the mean of 200 and 300 Hz
  EXPECT_FLOAT_EQ(curve[4], 55.0f);   // 500 Hz
  EXPECT_FLOAT_EQ(curve[7], 57.5f);   // 750 Hz: 700 and 800 Hz, in slot 7 (7.5 rounds to 8)
  EXPECT_FLOAT_EQ(curve[79], 130.0f);
  // The stored curve took the run's values; 3000 Hz has none.
  const auto& stored = fittingState().DSLMeasuredCurves[1][0][5][5];
  EXPECT_EQ(stored.crvState, 5);
  // Slot 9 is 1000 Hz: 5000 + 1000 = 6000, or 60.0 dB.
  EXPECT_FLOAT_EQ(stored.crvValue[9], 60.0f);
  std::vector<std::int16_t> frequencies;
  for (const Packet& p : sequenceLog(sim))
    if (p.code == static_cast<std::uint16_t>(cmdSetFrequency)) frequencies.push_back(static_cast<std::int16_t>(p.data[0]));
  // The run sets 100 Hz before the twelve frequencies of the table, although the table has no row
  // for it.
  EXPECT_EQ(frequencies, (std::vector<std::int16_t>{100, 200, 300, 500, 700, 800, 1000, 1500, 2000, 3000, 4000, 6000, 8000}));

  // NAL: the bands at their own frequencies, each into its slot.
  sim.clearLog();
  nalChoice(1, true, 0, 65, 5);
  measure::measNALButton_Click();
  frequencies.clear();
  for (const Packet& p : sequenceLog(sim))
    if (p.code == static_cast<std::uint16_t>(cmdSetFrequency)) frequencies.push_back(static_cast<std::int16_t>(p.data[0]));
  // A band's slot is its place in this list: 315 Hz is slot 2 and 500 Hz is slot 4. Slots without
  // a reading hold 999.
  EXPECT_EQ(frequencies, (std::vector<std::int16_t>{100, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500,
                                                      3150, 4000, 5000, 6300, 8000}));
  const auto& nal = fittingMeasurement().nalMeasuredCurve;
  EXPECT_FLOAT_EQ(nal[0], 999.0f);
  // The NAL curve holds gain, so the 65 dB source level is taken off the 55 dB reading, leaving
  // -10.
  EXPECT_FLOAT_EQ(nal[4], 55.0f - 65.0f);   // 500 Hz, real-ear gain
  EXPECT_FLOAT_EQ(nal[2], 999.0f);          // 315 Hz: nothing in the table
}

TEST_F(SequenceWireTest, Q9KPureToneThatLosesTheAnalyzerKeepsTheStoredCurve) {
  auto& sim = analyzer("Q9K", 6);
  std::vector<sim::PointReading> table;
  for (std::int16_t f : {200, 300, 500, 700, 800, 1000, 1500, 2000, 3000, 4000, 6000, 8000})
    table.push_back({f, 6500, static_cast<std::int16_t>(5000 + f)});
  sim::setPointTable(sim, table);
  dslChoice(true, false, 0, 65, 5);
  measure::measDSLButton_Click();
  ASSERT_EQ(boxes.count(), 0u) << boxes.last().text;
  const DSLMeasuredCurve& stored = fittingState().DSLMeasuredCurves[1][0][5][5];
  ASSERT_EQ(stored.crvState, 5);
  // A copy is needed because the name above is a reference to the live curve and would follow
  // whatever the second run writes.
  const DSLMeasuredCurve good = stored;
  int values = 0;
  for (float v : good.crvValue)
    if (v != -999.0f) ++values;
  // Guards the comparison at the end: had the first run stored nothing but -999, an unchanged
  // curve would prove little.
  ASSERT_GE(values, 10);

  // The next run: the analyzer stops polling once it has given two readings.
  auto pointReads = [&sim] {
    std::size_t n = 0;
    // Packets sent again are left out, so retries do not bring the cut-off forward.
    for (const sim::LoggedPacket& p : sim.packetLog())
      if (!p.sentAgain() && p.packet.code == static_cast<std::uint16_t>(cmdReadPointMeasurement)) ++n;
    return n;
  };
  sim.clearLog();
  // The hook runs while the measurement waits, which lets the test break the link in the middle of
  // a run.
  fittingMeasurement().hooks.yield = [&] {
    // Each reading sends the command and then asks for its reply.
    if (pointReads() >= 4) sim.setPollsStopped(true);
  };
  measure::measDSLButton_Click();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "The measurement failed: the analyzer stopped answering. The stored curve was kept.");
  EXPECT_EQ(stored.crvState, good.crvState);
  EXPECT_EQ(stored.crvValue, good.crvValue);
  EXPECT_EQ(fittingWindowModel().measDSLButton, "START");
  EXPECT_FALSE(fittingMeasurement().running);
}

TEST_F(SequenceWireTest, Q9KPureToneWithoutASingleReadingKeepsTheStoredCurve) {
  auto& sim = analyzer("Q9K", 6);
  // An analyzer that answers every reading without a value.
  std::vector<sim::PointReading> table;
  for (std::int16_t f : {200, 300, 500, 700, 800, 1000, 1500, 2000, 3000, 4000, 6000, 8000})
    table.push_back({f, 6500, static_cast<std::int16_t>(-32768)});
  sim::setPointTable(sim, table);
  dslChoice(true, false, 0, 65, 5);
  DSLMeasuredCurve& stored = fittingState().DSLMeasuredCurves[1][0][5][5];
  // A stored curve is planted by hand, as no earlier run fills it here. The flat 70 dB would
  // reveal a slot that was overwritten.
  stored.crvState = 5;
  stored.crvValue.fill(70.0f);
  measure::measDSLButton_Click();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "The measurement failed: the analyzer gave no reading. The stored curve was kept.");
  EXPECT_FLOAT_EQ(stored.crvValue[9], 70.0f);
  EXPECT_EQ(stored.crvState, 5);
}

TEST_F(SequenceWireTest, ASingleFrequencyReadingSetsTheSourceAndReadsTheSecondReply) {
  auto& sim = analyzer("Q9K", 6);
  // A reading only at 250 Hz and 90 dB: anything else sent would read -32768.
  sim::setPointTable(sim, {{250, 9000, 7123}});
  // The reader is called without a button press, so the test opens the port itself; the log is
  // then cleared to leave out the opening traffic.
  ASSERT_EQ(openInstrumentPort(measure::analyzerPort()), linkOk);
  sim.clearLog();
  auto& panel = fittingWindowModel().pnlMsg2;
  EXPECT_EQ(measure::readSingleFreqMeasurement(250, 90), 7123);
  EXPECT_EQ(panel.Caption, " Reading the measurement data...");
  EXPECT_FALSE(fittingMeasurement().lastReadLost);
  // The read command appears twice: the first starts the reading and the second fetches its reply,
  // which is the value returned.
  const std::vector<Packet> expected = {at(cmdSetFrequency, {250}), at(cmdSetSourceLevel, {9000}),
                                        at(cmdReadPointMeasurement), at(cmdReadPointMeasurement)};
  EXPECT_EQ(withoutSyncs(packets(sim, 4)), expected);

  // Stopped: the analyzer hears nothing.
  sim.clearLog();
  fittingMeasurement().nal.stopRequested = true;
  // A stopped reading returns 0, which differs from the value returned when the link is lost.
  EXPECT_EQ(measure::readSingleFreqMeasurement(1000, 70), 0);
  EXPECT_EQ(panel.Caption, "Measurement Stopped!");
  EXPECT_TRUE(withoutSyncs(packets(sim)).empty());

  // An analyzer that stopped answering gives no reading, and says the link went.
  fittingMeasurement().nal.stopRequested = false;
  sim.setPollsStopped(true);
  // With the stop request withdrawn the reader gets as far as the link, so the result comes from
  // the silent analyzer and not from the stop check.
  EXPECT_EQ(measure::readSingleFreqMeasurement(250, 90), measure::kNoReading);
  EXPECT_TRUE(fittingMeasurement().lastReadLost);
}

}  // namespace
}  // namespace orvalis
