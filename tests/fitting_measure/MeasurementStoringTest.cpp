// Storing a measured pass into the fitting session: DSL gain turned into SPL,
// the sharing with the NAL side and the derived insertion gain.
#include <gtest/gtest.h>

#include <memory>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/measure/MeasurementContext.h"
#include "fitting/MeasuredCurves.h"
#include "fitting/measure/CurveReaders.h"
#include "fitting/measure/MeasurementStoring.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellTables.h"

namespace orvalis {
namespace {

using namespace measure;

class MeasurementStoringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fresh = std::make_unique<FittingState>();
    fittingState() = *fresh;
    auto freshWindow = std::make_unique<FittingWindowModel>();
    fittingWindowModel() = *freshWindow;
    auto freshMeasurement = std::make_unique<FittingMeasurementState>();
    fittingMeasurement() = *freshMeasurement;
    DSLEnvironment env;
    env.ShareDSLWithNAL = env.ShareNALWithDSL = true;
    env.DSLGainReduce = 60;
    env.NALGainReduce = 40;
    dslEnvironment() = env;
    SetGlobalVariables();
    assignCompositeSpectrums();
    fittingState().session.NALCurrentEar = 1;
  }

  ScriptedMessageBoxes boxes;
};

TEST_F(MeasurementStoringTest, ADslGainIsStoredAsSplWhileTheDataIsValid) {
  FittingMeasurementState& s = fittingMeasurement();
  s.dsl = DSLMeasurement{};
  s.dsl.ear = 1;
  s.dsl.kind = kRealEarGain;
  s.dsl.storeSourceLevel = 65;
  s.dsl.storeSourceType = 6;
  s.dslInputLevels.fill(65.04f);
  s.dslMeasuredCurve.fill(20.0f);
  for (bool valid : {true, false}) {
    SCOPED_TRACE(valid);
    s.dsl.dataValid = valid;
    writeMidLToDSL(0);
    const DSLMeasuredCurve& stored = fittingState().DSLMeasuredCurves[1][0][5][6];
    EXPECT_EQ(stored.crvState, 5);
    EXPECT_FLOAT_EQ(stored.crvValue[0], -999.0f);  // 100 Hz is never stored
    EXPECT_FLOAT_EQ(stored.crvInput[3], 65.0f);
    EXPECT_FLOAT_EQ(stored.crvValue[3], valid ? 85.0f : 20.0f);
    EXPECT_EQ(fittingState().DSLEarRight.curve(22).DSLGridFlag, valid);
  }
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(MeasurementStoringTest, ADslSplAt90IsSharedAsOutputAndAsGain) {
  FittingMeasurementState& s = fittingMeasurement();
  s.dsl.ear = 1;
  s.dsl.kind = kRealEarSpl;
  s.dsl.curveGroup = kGroupRealEarSspl;
  s.dsl.sourceLevel = 90;
  s.dsl.sourceType = 5;
  s.dslInputLevels.fill(90.0f);
  s.dslMeasuredCurve.fill(110.0f);
  shareDSLMeasurementWithNAL();
  const auto& nal = fittingState().NALMeasuredCurves[1];
  EXPECT_EQ(nal[3][10][0].crvState, 2);
  EXPECT_DOUBLE_EQ(nal[3][10][0].crvValue[5], 110.0);
  EXPECT_EQ(nal[1][10][0].crvState, 2);
  EXPECT_DOUBLE_EQ(nal[1][10][0].crvValue[5], 20.0);
  EXPECT_DOUBLE_EQ(nal[1][10][0].crvValue[0], 999.0);
  // The aided gain also gives an insertion gain record.
  EXPECT_EQ(nal[2][10][0].crvState, 2);

  // At another level it is shared as gain only.
  fittingState().NALMeasuredCurves[1][3][9][0].crvState = 0;
  s.dsl.sourceLevel = 85;
  shareDSLMeasurementWithNAL();
  EXPECT_EQ(fittingState().NALMeasuredCurves[1][3][9][0].crvState, 0);
  EXPECT_EQ(fittingState().NALMeasuredCurves[1][1][9][0].crvState, 2);
}

TEST_F(MeasurementStoringTest, ANalInsertionGainIsStoredAsAidedGainWithTheInsertionGainDerived) {
  FittingMeasurementState& s = fittingMeasurement();
  s.nal.kind = kRealEarGain;
  s.nal.curveGroup = kGroupInsertionGain;
  s.nal.sourceLevel = 65;
  s.nal.sourceLevelIndex = 5;
  s.nal.sourceType = 5;
  s.nal.sourceTypeIndex = 0;
  s.nal.dslSourceType = 5;
  s.nalInputLevels.fill(65.0f);
  s.nalMeasuredCurve.fill(30.0f);
  // A measured unaided curve of 10 dB with one slot without a value... (999
  // is a gap the unaided reader fills, so the gap is left at the curve's end.)
  NALMeasuredCurve& unaided = fittingState().NALMeasuredCurves[1][kGroupUnaided][findNALSourceAmpIndex(65)][0];
  unaided.crvValue.fill(10.0);
  writeMidLToNAL();
  const auto& aided = fittingState().NALMeasuredCurves[1][kGroupAidedGain][5][0];
  const auto& insertion = fittingState().NALMeasuredCurves[1][kGroupInsertionGain][5][0];
  EXPECT_EQ(aided.crvState, 5);
  EXPECT_DOUBLE_EQ(aided.crvValue[10], 30.0);
  EXPECT_DOUBLE_EQ(aided.crvValue[0], 999.0);
  EXPECT_EQ(insertion.crvState, 5);
  EXPECT_DOUBLE_EQ(insertion.crvValue[10], 20.0);
  EXPECT_DOUBLE_EQ(insertion.crvValue[0], 999.0);
  // Handed to the DSL side as SPL (gain plus input level).
  const DSLMeasuredCurve& dsl = fittingState().DSLMeasuredCurves[1][0][5][5];
  EXPECT_EQ(dsl.crvState, 3);
  EXPECT_FLOAT_EQ(dsl.crvValue[10], 95.0f);

  // No unaided response at all: every insertion-gain slot stays empty.
  unaided.crvValue.fill(999.0);
  fittingState().transforms.reurPredictedBands[1].fill(999.0);
  writeMidLToNAL();
  EXPECT_DOUBLE_EQ(insertion.crvValue[10], 999.0);
  EXPECT_EQ(insertion.crvState, 0);
}

}  // namespace
}  // namespace orvalis

namespace orvalis {
namespace {

using namespace measure;

TEST_F(MeasurementStoringTest, TheUnaidedResponseFallsBackToThePredictedOneByBand) {
  // A stored unaided curve holding only markers is no measurement.
  NALMeasuredCurve& stored = fittingState().NALMeasuredCurves[1][kGroupUnaided][findNALSourceAmpIndex(65)][0];
  stored.crvValue.fill(999.0);
  stored.crvValue[7] = -999.0;
  int refreshed = 0;
  fittingMeasurement().hooks.callNALgetREUR = [&] { ++refreshed; };
  for (std::size_t j = 0; j < 19; ++j) fittingState().transforms.reurPredictedBands[1][j] = 10.0 + static_cast<double>(j);
  SlotCurve curve{};
  EXPECT_EQ(getCurrentUNAIDED(curve), 0);
  EXPECT_EQ(refreshed, 1);
  EXPECT_FLOAT_EQ(curve[1], 13.0f);  // the four lowest bands share slot 1: 250 Hz is last
  EXPECT_FLOAT_EQ(curve[9], 19.0f);  // 1000 Hz
  EXPECT_FLOAT_EQ(curve[8], 18.5f);  // between 800 (slot 7) and 1000 Hz, filled
  EXPECT_FLOAT_EQ(curve[0], 999.0f);

  // A measured unaided curve is taken as it is.
  stored.crvValue.fill(5.0);
  EXPECT_EQ(getCurrentUNAIDED(curve), 0);
  EXPECT_EQ(refreshed, 1);
  EXPECT_FLOAT_EQ(curve[40], 5.0f);
}

TEST_F(MeasurementStoringTest, AFiledNalCouplerGainIsStoredAsSplWithoutItsGaps) {
  FittingMeasurementState& s = fittingMeasurement();
  s.nal.kind = kCouplerGain;
  s.nal.sourceLevel = 70;
  s.nal.dslSourceType = 5;
  s.nalMeasuredCurve.fill(25.0f);
  s.nalMeasuredCurve[3] = 999.0f;
  std::int16_t code = 0;
  convertToDSLMeasurements(1, code);
  EXPECT_EQ(code, 14);
  const DSLMeasuredCurve& r = fittingState().DSLMeasuredCurves[1][1][getLevelIndex(70)][5];
  EXPECT_EQ(r.crvState, 3);
  EXPECT_FLOAT_EQ(r.crvValue[0], -999.0f);
  EXPECT_FLOAT_EQ(r.crvValue[3], -999.0f);
  EXPECT_FLOAT_EQ(r.crvValue[10], 95.0f);
}

}  // namespace
}  // namespace orvalis
