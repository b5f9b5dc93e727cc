// The Q9K real-ear digital-speech transfer: which curves a Get reads, what
// their headers mean, where they are stored, and the closing commands on any
// analyzer.
#include <gtest/gtest.h>

#include <functional>

#include "MeasureFixture.h"
#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/Q9KTransfer.h"
#include "fitting/measure/RecdMeasurement.h"

namespace orvalis {
namespace {

using namespace measure;
using testing::at;
using testing::Packet;

class Q9KTransferTest : public testing::MeasureFixture {
 protected:
  void SetUp() override {
    MeasureFixture::SetUp();
    measCrv() = {false, false, false};
    dslQ9KTransfer() = Q9KRETransfer{};
    nalQ9KTransfer() = Q9KRETransfer{};
  }

  // A hand-measured curve: header w0 (80 points, bit 0 of the signal code), w1
  // (the rest of the code) and w4 (the level), then 80 points.
  static std::vector<std::int16_t> speechCurve(std::int16_t id, std::int16_t w0, std::int16_t w1, std::int16_t w4,
                                               std::int16_t points) {
    std::vector<std::int16_t> words(sim::kCurveWords, points);
    words[0] = id;
    for (int i = 1; i <= 8; ++i) words[static_cast<std::size_t>(i)] = 0;
    words[1] = static_cast<std::int16_t>(0x0400 | w0);
    words[2] = w1;
    words[5] = w4;
    return words;
  }

};

TEST_F(Q9KTransferTest, GetReadsTheTickedCurvesAndStoresThemWithTheirHeadersSource) {
  auto& sim = analyzer("Q9K", 1);
  sim::setCurve(sim, 4, speechCurve(4, 1, 0x40, 6500, 7000));
  sim::setCurve(sim, 6, speechCurve(6, 1, 0x50, 7000, 7500));
  dslChoice(true, false, 1, 55, 6, 0);
  fittingWindowModel().SSTab1 = 4;
  measCrv() = {true, false, true};
  getQ9KCurves();
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");
  const auto log = withoutSyncs(sequenceLogEndingWith(sim, at(cmdSetSignal, {0})));
  EXPECT_EQ(log, (std::vector<Packet>{at(cmdReadCurve, {4}), at(cmdReadCurve, {6}), at(cmdSetSourceLevel, {0}),
                                      at(cmdSetSignal, {0})}));
  const FittingWindowModel& w = fittingWindowModel();
  EXPECT_EQ(w.DSLSrcType[0].selectedData(), 8);
  EXPECT_EQ(w.DSLSrcVal[0].selectedData(), 65);
  EXPECT_EQ(w.DSLSrcType[2].selectedData(), 7);
  EXPECT_EQ(w.DSLSrcVal[2].selectedData(), 70);
  const DSLMeasuredCurve& stored = fittingState().DSLMeasuredCurves[1][0][5][8];
  EXPECT_EQ(stored.crvState, 5);
  EXPECT_FLOAT_EQ(stored.crvValue[20], 70.0f);
  EXPECT_FALSE(screenLoading());
  // Shared with the NAL side as real-ear gain (SPL display, not 90 dB).
  EXPECT_EQ(fittingState().NALMeasuredCurves[1][kGroupAidedGain][findSourceLevelBand(65)][3].crvState, 2);
}

TEST_F(Q9KTransferTest, TheSignalCodeGivesTheSourceType) {
  const std::pair<int, std::int16_t> cases[] = {{0, 5}, {64, 5}, {65, 8}, {81, 7}, {1, 6}, {16, 6}, {80, 6}};
  for (const auto& [code, type] : cases) EXPECT_EQ(sourceTypeOfSignalCode(code), type) << code;
}

TEST_F(Q9KTransferTest, AnotherAnalyzerGivesNoCurveButTheClosingCommands) {
  auto& sim = analyzer("KL86", 1);
  fittingWindowModel().SSTab1 = 5;
  nalChoice(1, true, 0, 65, 8);
  measCrv() = {true, true, true};
  getQ9KCurves();
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_EQ(withoutSyncs(sequenceLogEndingWith(sim, at(cmdSetSignal, {0}))),
            (std::vector<Packet>{at(cmdSetSourceLevel, {0}), at(cmdSetSignal, {0})}));

  // Tabs other than the DSL and NAL measurement tabs do nothing at all.
  sim.clearLog();
  for (int tab : {0, 1, 2, 3, 7}) {
    fittingWindowModel().SSTab1 = tab;
    getQ9KCurves();
  }
  EXPECT_TRUE(packets(sim).empty());
}

TEST_F(Q9KTransferTest, ANalGetStoresTheAidedGainAndHandsItToTheDslSide) {
  auto& sim = analyzer("Q9K", 1);
  sim::setCurve(sim, 5, speechCurve(5, 1, 0x40, 6500, 8000));
  fittingWindowModel().SSTab1 = 5;
  nalChoice(1, true, 1, 65, 8);
  measCrv() = {false, true, false};
  getQ9KCurves();
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");
  const NALMeasuredCurve& aided = fittingState().NALMeasuredCurves[1][kGroupAidedGain][5][3];
  EXPECT_EQ(aided.crvState, 5);
  // Gain: the measured level less the input level of its slot.
  EXPECT_NEAR(aided.crvValue[20], 80.0 - aided.crvInput[20], 1e-6);
  EXPECT_EQ(fittingWindowModel().NALTargetTypRA[1].selectedData(), 8);
  EXPECT_EQ(fittingState().DSLMeasuredCurves[1][0][5][8].crvState, 3);
  (void)sim;
}

// An analyzer the operator gave up on in an earlier run (its level status
// never came, Cancel at the communication box) is talked to in full by the
// next Get, on the DSL tab and on the NAL tab alike: a Get that kept the
// earlier run's give-up refused every exchange before it reached the wire and
// asked "Retry" for ever.
TEST_F(Q9KTransferTest, AGetTalksToTheAnalyzerAgainAfterAnEarlierRunGaveItUp) {
  struct Side {
    const char* name;
    int tab;
    std::function<void(Q9KTransferTest&)> choose;
  };
  const Side sides[] = {{"DSL", 4, [](Q9KTransferTest& t) { t.dslChoice(true, false, 1, 55, 6, 0); }},
                        {"NAL", 5, [](Q9KTransferTest& t) { t.nalChoice(1, true, 0, 65, 8); }}};
  // Should the Get fail to reach the analyzer, its box is answered once.
  boxes.alwaysAnswer("with the Yarvix instrument", BoxAnswer::Cancel);
  for (const Side& side : sides) {
    SCOPED_TRACE(side.name);
    closeInstrumentPort(analyzerPort());
    simulators.clear();
    auto& silent = analyzer("KL86");
    sim::setLevelStatusScript(silent, {2});
    ASSERT_EQ(openInstrumentPort(analyzerPort()), linkOk);
    beginAnalyzerRun();
    silent.injectFault(sim::Fault::Silence, sim::InstrumentSimulator::kAlways,
                       static_cast<std::uint16_t>(cmdReadLevelStatus));
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Cancel);
    ASSERT_TRUE(StillLevelled()) << "the operator gave the run up";
    ASSERT_TRUE(analyzerGivenUp());
    closeInstrumentPort(analyzerPort());
    simulators.clear();

    auto& sim = analyzer("Q9K", 1);
    sim::setCurve(sim, 4, speechCurve(4, 1, 0x40, 6500, 7000));
    side.choose(*this);
    fittingWindowModel().SSTab1 = side.tab;
    measCrv() = {true, false, false};
    boxes.clear();
    getQ9KCurves();
    EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");
    EXPECT_EQ(withoutSyncs(sequenceLogEndingWith(sim, at(cmdSetSignal, {0}))),
              (std::vector<Packet>{at(cmdReadCurve, {4}), at(cmdSetSourceLevel, {0}), at(cmdSetSignal, {0})}));
  }
}

}  // namespace
}  // namespace orvalis
