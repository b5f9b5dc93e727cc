// The whole calculation of an ear through the stand-in library the program
// ships, loaded from disk.
#include <gtest/gtest.h>

#include <cstdlib>

#include "FittingFixture.h"
#include "fitting/CalculationChain.h"
#include "fitting/DslWrappers.h"

namespace orvalis::testing {
namespace {

// Runs the full calculation for one ear, from hearing thresholds and input levels to the
// prescribed curves, with a library loaded from disk. The results are checked by how the curves
// relate to each other, not against exact figures.
class StandInChainTest : public FittingFixture {
 protected:
  void SetUp() override {
    FittingFixture::SetUp();
    setenv(kDslLibraryVariable, DSL_STANDIN_LIBRARY, 1);
    // Drops any library already loaded, so that the next use loads the one at the path just set.
    unloadDslLibrary();
  }
  // The variable belongs to the whole process, so it is removed to keep the path from reaching
  // other tests.
  void TearDown() override { unsetenv(kDslLibraryVariable); }
};

TEST_F(StandInChainTest, TargetsLieBetweenThresholdAndLimitAndRiseWithInput) {
  FittingState& state = fittingState();
  state.session.DSLCurrentEar = 2;
  state.session.DSLClientAgeMonths = 40;
  DSLEarData& ear = state.DSLEarLeft;
  ear.DSLCircuitType = 1;
  ear.DSLMidLInput = 1;
  ear.DSLCompTh = 50;
  ear.dslsignalFilter = 0;
  const float hl[9] = {20, 25, 30, 40, 50, 55, 60, 70, -999};
  for (std::size_t i = 0; i < 9; ++i) ear.curve(DSLAudThHL).DSLYDataVal[i] = hl[i];
  // Soft, medium and loud rows at 50, 65 and 80 dB pure tone.
  const std::int32_t levels[4] = {50, 65, 80, 90};
  for (std::size_t row = 0; row < 4; ++row) {
    // The input levels are taken from the window's lists, so each row needs an entry carrying its
    // level and a ListIndex that selects it.
    ListControl& amplitude = fittingWindowModel().DSLSrcVal[row];
    amplitude.addItem(std::to_string(levels[row]), levels[row]);
    amplitude.ListIndex = 0;
  }
  MakeDSLDLLCalls32();
  // The text after << is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  auto v = [&](int code, std::size_t i) { return ear.curve(code).DSLYDataVal[i]; };
  // Stops before slot 8, whose threshold is -999 and which is checked separately below.
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const float th = v(DSLAudThSPL_RE, i), ul = v(DSLAudULSplP_RE, i);
    EXPECT_GT(th, hl[i]);
    EXPECT_GE(ul, th);
    EXPECT_GE(v(DSLMidLSoftP_RE, i), th);
    EXPECT_GE(v(DSLMidLMedP_RE, i), v(DSLMidLSoftP_RE, i));
    EXPECT_GE(v(DSLMidLLoudP_RE, i), v(DSLMidLMedP_RE, i));
    EXPECT_LE(v(DSLMidLLoudP_RE, i), ul);
    EXPECT_GE(v(DSLSpectrumCompratio, i), 1.0f);
  }
  // No threshold at 6000 Hz: nothing is prescribed there.
  for (int code : {DSLAudThSPL_RE, DSLMidLSoftP_RE, DSLMidLLoudP_RE, DSLSpectrumSSPL, DSLHiLAidedSFThP})
    EXPECT_EQ(v(code, 8), -999.0f) << code;
  EXPECT_NE(DSL_AboutText().find("not a clinical prescription"), std::string::npos);
}

}  // namespace
}  // namespace orvalis::testing
