// Gap filling, input levels from the signal spectra, and the NAL target
// correction.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "fitting/DslEnvironment.h"
#include "fitting/measure/CurveMath.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellTables.h"

namespace orvalis {
namespace {

using namespace measure;

std::vector<float> gaps(std::size_t n) { return std::vector<float>(n, -999.0f); }

TEST(CurveMathTest, GapsAreFilledByStraightLines) {
  // Values only at slots 1 and 4, as a pure-tone run or a stored test leaves
  // them: the gaps between are filled and the tail holds the last value.
  std::vector<float> sparse = gaps(80);
  sparse[1] = 10;
  sparse[4] = 40;
  EXPECT_TRUE(InterpolateDataPointCurve(sparse));
  EXPECT_FLOAT_EQ(sparse[0], -999.0f);
  EXPECT_FLOAT_EQ(sparse[2], 20.0f);
  EXPECT_FLOAT_EQ(sparse[3], 30.0f);
  EXPECT_FLOAT_EQ(sparse[79], 40.0f);

  // Nothing but gaps, or one value at the very end: nothing to fill.
  for (std::size_t last : {std::size_t{0}, std::size_t{79}}) {
    std::vector<float> empty = gaps(80);
    if (last) empty[last] = 5;
    const std::vector<float> before = empty;
    EXPECT_FALSE(InterpolateDataPointCurve(empty));
    EXPECT_EQ(empty, before);
  }

  // Slots 2 and 3 missing between 10 and 40.
  std::vector<float> full(80, 50.0f);
  full[1] = 10;
  full[2] = 999;
  full[3] = -32768;
  full[4] = 40;
  EXPECT_TRUE(InterpolateDataPointCurve(full));
  EXPECT_FLOAT_EQ(full[2], 20.0f);
  EXPECT_FLOAT_EQ(full[3], 30.0f);

  // A trailing run takes the last value; a leading run stays; 0 in slot 0 becomes a gap.
  std::vector<float> tail(80, -999.0f);
  tail[0] = 0;
  for (int i = 1; i < 60; ++i) tail[static_cast<std::size_t>(i)] = static_cast<float>(i);
  EXPECT_TRUE(InterpolateDataPointCurve(tail));
  EXPECT_FLOAT_EQ(tail[0], -999.0f);
  EXPECT_FLOAT_EQ(tail[79], 59.0f);
  EXPECT_FLOAT_EQ(tail[65], 59.0f);
  EXPECT_FLOAT_EQ(tail[30], 30.0f);
}

class SpectrumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetGlobalVariables();
    assignCompositeSpectrums();
    dslEnvironment() = DSLEnvironment{};
    dslEnvironment().ApplyCompositeCorrections = true;
  }
  ScriptedMessageBoxes boxes;
};

TEST_F(SpectrumTest, InputLevelsFollowTheSignalsSpectrum) {
  for (std::int16_t slot : {0, 9, 79}) {
    EXPECT_FLOAT_EQ(calcDSLInputSgnSpectrumMeasured(65, slot, 5), 65.0f);
    EXPECT_FLOAT_EQ(calcNALInputSgnSpectrumMEASURED(65, slot, 0), 65.0f);
    EXPECT_FLOAT_EQ(calcDSLInputSgnSpectrumMeasured(65, slot, 6), calcDSLInputSgnSpectrumMeasured(65, slot, 8));
    EXPECT_FLOAT_EQ(calcNALInputSgnSpectrumMEASURED(65, slot, 6), calcDSLInputSgnSpectrumMeasured(65, slot, 6));
  }
  EXPECT_NE(calcDSLInputSgnSpectrumMeasured(65, 9, 6), calcDSLInputSgnSpectrumMeasured(65, 9, 7));
  shellTables().compositeSpectrumANSI[9] = -15.44f;
  EXPECT_FLOAT_EQ(calcDSLInputSgnSpectrumMeasured(65, 9, 6), 49.6f);  // to 0.1 dB

  // A slot outside the curve: the routine's box, then 0 (DSL) or the level (NAL).
  EXPECT_FLOAT_EQ(calcDSLInputSgnSpectrumMeasured(65, 80, 6), 0.0f);
  EXPECT_FLOAT_EQ(calcNALInputSgnSpectrumMEASURED(65, 80, 6), 65.0f);
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.texts()[0].rfind("calcDSLInputSgnSpectrumMeasured_ERROR: ", 0), 0u);
  EXPECT_EQ(boxes.texts()[1].rfind("calcNALInputSgnSpectrumMEASURED_ERR: ", 0), 0u);
}

TEST_F(SpectrumTest, TargetsAreCorrectedByTheBandsInputLevel) {
  // A table value of -15 dB at the slot the 1000 Hz band reads (slot 8, 900 Hz).
  shellTables().compositeSpectrumANSI[8] = -15.0f;
  shellTables().compositeSpectrumANSI[9] = -40.0f;
  const bool keep = false, kept = true;
  EXPECT_FLOAT_EQ(correctNALTargetInSpectrum(65, 9, 6, 20.0f, keep), 15.4f);
  EXPECT_EQ(correctionSlotOfBand(9), 8);
  EXPECT_EQ(correctionSlotOfBand(18), 79);
  EXPECT_EQ(correctionSlotOfBand(0), 0);
  for (float untouched : {0.0f, 999.0f, -999.0f}) EXPECT_FLOAT_EQ(correctNALTargetInSpectrum(65, 9, 6, untouched, keep), untouched);
  EXPECT_FLOAT_EQ(correctNALTargetInSpectrum(65, 9, 5, 20.0f, keep), 20.0f);
  EXPECT_FLOAT_EQ(correctNALTargetInSpectrum(65, 9, 6, 20.0f, kept), 20.0f);
  dslEnvironment().ApplyCompositeCorrections = false;
  EXPECT_FLOAT_EQ(correctNALTargetInSpectrum(65, 9, 6, 20.0f, keep), 20.0f);
}

}  // namespace
}  // namespace orvalis
