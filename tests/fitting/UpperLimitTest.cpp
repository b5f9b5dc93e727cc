// The predicted upper limit and its conversion back to hearing level.
#include <gtest/gtest.h>

#include "FittingFixture.h"
#include "fitting/UpperLimit.h"

namespace orvalis::testing {
namespace {

class UpperLimitTest : public FittingFixture {
 protected:
  DSLCalcData& calc() { return fittingState().DSLCalc; }
  static DSLCurve none() {
    DSLCurve c;
    c.Values.fill(-999);
    return c;
  }
};

TEST_F(UpperLimitTest, PolynomialPerFrequency) {
  std::int16_t thresholds[9] = {0, -999, -999, 500, -999, -999, -999, -999, -999};
  CalcUpperLimitHL(1, thresholds);
  EXPECT_EQ(calc().ULSplP_RE.Values[0], 895);   // 89.5105 dB
  EXPECT_EQ(calc().ULSplP_RE.Values[3], 1070);  // 106.9666875 dB
  EXPECT_EQ(calc().ULSplP_RE.Values[1], -999);
}

TEST_F(UpperLimitTest, HearingLevelWithAgeTableOrEnteredRecd) {
  fittingState().session.DSLCurrentEar = 1;
  calc().ThSPL_RE.Values.fill(-999);
  calc().ThSPL_Coup.Values.fill(-999);
  calc().ThSPL_RE.Values[3] = 500;
  calc().ThSPL_Coup.Values[3] = 500;

  // Adult, no RECD on the record: the age table (9.0 dB at 1000 Hz).
  DSLCurve recd = none();
  recd.Values[3] = 100;
  callCalcUpperLimit32(100, 0, 0, 0, 1, recd);
  EXPECT_EQ(calc().ULHLp_RE.Values[3], 980);
  EXPECT_EQ(calc().ULHLp_RE.Values[0], -999);
  EXPECT_EQ(calc().ULHLp_Coup.Values[3], 980);

  // RECD entered on the record and mode 1: RECD + HL-to-2cc.
  fittingState().DSLEarRight.curve(DSLAudRECD).DSLYDataVal[8] = 3;
  callCalcUpperLimit32(100, 0, 0, 0, 1, recd);
  EXPECT_EQ(calc().ULHLp_RE.Values[3], 921);
  // Where the RECD curve has no value the limit has none either.
  calc().ThSPL_RE.Values[4] = 500;
  callCalcUpperLimit32(100, 0, 0, 0, 1, recd);
  EXPECT_EQ(calc().ULHLp_RE.Values[4], -999);
  // Mode 0 keeps to the age table.
  callCalcUpperLimit32(100, 0, 0, 0, 0, recd);
  EXPECT_EQ(calc().ULHLp_RE.Values[3], 980);

  // Age bands: 1000 Hz table values 15.7, 15.3, 14.5, 12.5, 9.0.
  const std::pair<std::int16_t, std::int16_t> bands[] = {{12, 913}, {13, 917}, {48, 925}, {49, 945}, {60, 945}, {61, 980}};
  for (auto [age, expected] : bands) {
    callCalcUpperLimit32(age, 0, 0, 0, 0, recd);
    EXPECT_EQ(calc().ULHLp_RE.Values[3], expected) << "age " << age;
  }
}

}  // namespace
}  // namespace orvalis::testing
