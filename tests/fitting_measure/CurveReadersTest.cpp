// The curve readers against a simulated analyzer: how reply words become
// slot values on both sides, which command each reader sends per model, and
// what a failing analyzer leaves behind.
#include <gtest/gtest.h>

#include "MeasureFixture.h"
#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/CurveReaders.h"
#include "instruments/YarvixCommandSet.h"
#include "link/Identification.h"

namespace orvalis {
namespace {

using measure::fittingMeasurement;
using testing::at;
using testing::Packet;

class CurveReadersTest : public testing::MeasureFixture {
 protected:
  sim::InstrumentSimulator& identified(const std::string& model) {
    auto& sim = analyzer(model);
    identifyAnalyzer(0);
    return sim;
  }
};

TEST_F(CurveReadersTest, ReplyWordsBecomeSlotValuesOnEitherSide) {
  auto& sim = identified("Q3K");
  std::vector<std::int16_t> points(80, 5000);
  points[0] = 1234;
  points[1] = 0;
  points[2] = -32768;
  struct Case {
    bool eighty, fastSweep, nal;
    float first, noValue;
    int firstSlot;
  };
  const Case cases[] = {
      {true, true, false, 12.34f, -999, 0},  {true, false, true, 12.34f, 999, 0},
      {false, true, false, 12.3f, -999, 1},  {false, true, true, 12.3f, 999, 1},
      {false, false, false, 12.34f, -999, 1}, {false, false, true, 12.34f, 999, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.eighty) + std::to_string(c.fastSweep) + std::to_string(c.nal));
    sim::setCurve(sim, 2, curveWords(2, c.eighty, points));
    sim::setCurrentCurveNumber(sim, 2);
    if (c.fastSweep) measure::readFastSweepCurve(c.nal, 2);
    else measure::readCurrentCurve(c.nal, 2);
    const auto& curve = c.nal ? fittingMeasurement().nalMeasuredCurve : fittingMeasurement().dslMeasuredCurve;
    const auto slot = [&](int s) { return curve[static_cast<std::size_t>(s)]; };
    EXPECT_FLOAT_EQ(slot(c.firstSlot), c.first);
    if (!(c.nal && !c.fastSweep)) {  // the NAL current curve fills its gaps
      EXPECT_FLOAT_EQ(slot(c.firstSlot + 1), 0.0f);
      EXPECT_FLOAT_EQ(slot(c.firstSlot + 2), c.noValue);
    }
    if (!c.eighty && !(c.nal && !c.fastSweep)) {
      for (int unreached : {0, 56, 60, 61, 63, 65, 67, 68, 69, 71, 72, 73, 75, 76, 77, 78})
        EXPECT_FLOAT_EQ(slot(unreached), c.noValue) << unreached;
      EXPECT_FLOAT_EQ(slot(79), 50.0f);
      EXPECT_FLOAT_EQ(slot(57), 50.0f);
    }
  }
  EXPECT_EQ(boxes.count(), 0u);
}

// An analyzer asked for gain (the KL86's and KL82's gain mode, the Q3K's
// output mode) gives the aid's output less its input: a curve measured at
// 60 dB in reads 35 dB where it gave 95 dB out, on the screen the gain was
// chosen on; a screen entered afresh shows levels again, and the
// measurement word says which the analyzer presents.
TEST_F(CurveReadersTest, TheGainDisplayGivesTheAidsOutputLessItsInput) {
  struct Case {
    const char* model;
    std::int16_t command, gainWord, levelWord;
  };
  const Case cases[] = {{"KL86", cmdSetGainMode, 1, 0}, {"Q3K", cmdSetOutputMode, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    simulators.clear();
    closeInstrumentPort(0);
    auto& sim = identified(c.model);
    std::vector<std::int16_t> words = curveWords(2, true, std::vector<std::int16_t>(80, 9500));
    words[5] = 6000;  // measured at 60 dB SPL in
    words[12] = -32768;  // a point not measured stays not measured
    sim::setCurve(sim, 2, words);
    sim::setCurrentCurveNumber(sim, 2);
    auto readBoth = [&](float expected) {
      measure::readFastSweepCurve(true, 2);
      EXPECT_FLOAT_EQ(fittingMeasurement().nalMeasuredCurve[10], expected) << "fast sweep";
      EXPECT_FLOAT_EQ(fittingMeasurement().nalMeasuredCurve[3], 999.0f) << "fast sweep";
      measure::readCurrentCurve(true, 2);
      EXPECT_FLOAT_EQ(fittingMeasurement().nalMeasuredCurve[10], expected) << "current curve";
    };
    auto presentsGain = [] {
      const ReplyRead read = measure::queryAnalyzer(cmdReadMeasurement);
      return replyOrNothing(read, 1)[0] != 0;
    };
    readBoth(95.0f);
    EXPECT_FALSE(presentsGain());
    ASSERT_EQ(measure::sendToAnalyzer(c.command, {c.gainWord}), linkOk);
    readBoth(35.0f);
    EXPECT_TRUE(presentsGain());
    ASSERT_EQ(measure::sendToAnalyzer(c.command, {c.levelWord}), linkOk);
    readBoth(95.0f);
    ASSERT_EQ(measure::sendToAnalyzer(c.command, {c.gainWord}), linkOk);
    readBoth(35.0f);
    sim::setMenuState(sim, {23, 0});
    readBoth(95.0f);
    EXPECT_FALSE(presentsGain());
  }
}

TEST_F(CurveReadersTest, TheQ9KReadsTheOtherWayRoundInRealEar) {
  for (const char* model : {"Q9K", "KL86"}) {
    SCOPED_TRACE(model);
    simulators.clear();
    closeInstrumentPort(0);
    auto& sim = identified(model);
    sim::setCurve(sim, 3, curveWords(3, true, std::vector<std::int16_t>(80, 4000)));
    sim::setCurrentCurveNumber(sim, 3);
    fittingMeasurement().dsl.kind = measure::kRealEarSpl;
    sim.clearLog();
    measure::readFastSweepCurve(false, 3);
    measure::readCurrentCurve(false, 3);
    std::vector<Packet> reads;
    for (const Packet& p : packets(sim))
      if (p.code != static_cast<std::uint16_t>(cmdSync)) reads.push_back(p);
    const bool q9k = std::string(model) == "Q9K";
    EXPECT_EQ(reads, (q9k ? std::vector<Packet>{at(cmdReadCurrentCurve), at(cmdReadCurve, {3})}
                          : std::vector<Packet>{at(cmdReadCurve, {3}), at(cmdReadCurrentCurve)}));
    EXPECT_FLOAT_EQ(fittingMeasurement().dslMeasuredCurve[40], 40.0f);
  }
}

// An analyzer that answers the read with a header alone, never the points.
void answerCutShort(sim::InstrumentSimulator& sim, std::int16_t code) {
  sim.removeHandler(static_cast<std::uint16_t>(code));
  sim::setReplyData(sim, static_cast<std::uint16_t>(code), std::vector<std::uint16_t>(9, 0x0400));
}

TEST_F(CurveReadersTest, AFastSweepThatKeepsFailingGivesUpWithTheBoxAndLeavesTheCurve) {
  auto& sim = identified("Q3K");
  answerCutShort(sim, cmdReadCurve);
  fittingMeasurement().dslMeasuredCurve.fill(7.0f);
  measure::readFastSweepCurve(false, 1);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Could not communicate with the Yarvix instrument.");
  EXPECT_EQ(boxes.last().title, "Communication Error");
  EXPECT_TRUE(fittingMeasurement().dsl.stopRequested);
  for (float v : fittingMeasurement().dslMeasuredCurve) EXPECT_FLOAT_EQ(v, 7.0f);
  std::size_t attempts = 0;
  for (const Packet& p : packets(sim))
    if (p.code == static_cast<std::uint16_t>(cmdReadCurve)) ++attempts;
  EXPECT_EQ(attempts, static_cast<std::size_t>(measure::kFastSweepAttempts));

  // Once stopped, a reader sends nothing.
  sim.clearLog();
  measure::readFastSweepCurve(false, 1);
  EXPECT_TRUE(packets(sim).empty());
}

TEST_F(CurveReadersTest, CancelInTheCommunicationBoxStopsTheRunAndKeepsTheCurve) {
  auto& sim = identified("Q3K");
  answerCutShort(sim, cmdReadCurrentCurve);
  fittingMeasurement().nalMeasuredCurve.fill(7.0f);
  boxes.thenAnswer(BoxAnswer::Retry).thenAnswer(BoxAnswer::Cancel);
  measure::readCurrentCurve(true, 0);
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.last().style.buttons, BoxButtons::RetryCancel);
  EXPECT_TRUE(fittingMeasurement().nal.stopRequested);
  for (float v : fittingMeasurement().nalMeasuredCurve) EXPECT_FLOAT_EQ(v, 7.0f);
}

TEST_F(CurveReadersTest, AShortReplyIsAFailedRead) {
  auto& sim = identified("Q3K");
  // Only the header and ten points: fewer words than an 80-point curve needs.
  sim.removeHandler(static_cast<std::uint16_t>(cmdReadCurrentCurve));
  sim::setReplyData(sim, cmdReadCurrentCurve, std::vector<std::uint16_t>(18, 0x0400));
  fittingMeasurement().dslMeasuredCurve.fill(7.0f);
  boxes.thenAnswer(BoxAnswer::Cancel);
  measure::readCurrentCurve(false, 0);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_FLOAT_EQ(fittingMeasurement().dslMeasuredCurve[5], 7.0f);
}

}  // namespace
}  // namespace orvalis
