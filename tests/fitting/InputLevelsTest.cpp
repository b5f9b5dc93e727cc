// Input levels from the stimulus rows, speech spectra and loudness codes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FakeDslLibrary.h"
#include "FittingFixture.h"
#include "fitting/GridTransfer.h"
#include "fitting/InputLevels.h"
#include "shell/TextConversion.h"

namespace orvalis::testing {
namespace {

using Values = std::vector<std::int16_t>;
Values values(const DSLCurve& c) { return Values(c.Values.begin(), c.Values.end()); }

class InputLevelsTest : public FittingFixture {
 protected:
  void chooseRow(int row, std::int32_t level, std::int32_t type) {
    ListControl& amplitude = fittingWindowModel().DSLSrcVal[static_cast<std::size_t>(row)];
    amplitude.clear();
    amplitude.addItem(std::to_string(level), level);
    amplitude.ListIndex = 0;
    ListControl& kind = fittingWindowModel().DSLSrcType[static_cast<std::size_t>(row)];
    kind.clear();
    kind.addItem("type", type);
    kind.ListIndex = 0;
  }
};

TEST_F(InputLevelsTest, StimulusRowsBySignalFilter) {
  DSLEarData& right = fittingState().DSLEarRight;
  // DSL filter, "LOUD": the LOUD speech spectrum whatever the level.
  right.dslsignalFilter = 2;
  chooseRow(2, 80, 4);
  EXPECT_EQ(values(DSL_getInputs(25, 1, 2, true)), (Values{587, 686, 735, 760, 756, 713, 664, 633, 591, 0}));
  // DS ICRA with the DSL filter takes the UWO Child spectrum.
  chooseRow(2, 80, 7);
  EXPECT_EQ(DSL_getInputs(25, 1, 2, true).Values[0], 622);
  // Nothing chosen and the flat filter: 65 dB pure tone.
  right.dslsignalFilter = 0;
  EXPECT_EQ(values(DSL_getInputs(21, 1, 0, true)), Values(10, 650));
  EXPECT_EQ(values(DSL_getInputs(21, 1, 0, false)), Values(10, 0));
  // The analyzer's composite spectrum: 1000 Hz reads the 1100 Hz slot.
  right.dslsignalFilter = 1;
  chooseRow(1, 70, 6);
  const float slot10 = shellTables().compositeSpectrumANSI[10];
  const DSLCurve composite = DSL_getInputs(23, 1, 1, true);
  EXPECT_EQ(composite.Values[3], static_cast<std::int16_t>(std::nearbyint(roundHalfEven(70 + slot10, 1) * 10)));
  std::array<std::int16_t, 10> entries{};
  getInputsDSLYarvixSpectrum(0, 6, entries);
  EXPECT_EQ(Values(entries.begin(), entries.end()), Values(10, 0));
  getInputsDSLYarvixSpectrum(70, 5, entries);
  EXPECT_EQ(Values(entries.begin(), entries.end()), Values(10, 700));
}

TEST_F(InputLevelsTest, CurveInputLevelsByCode) {
  EXPECT_EQ(values(getCurveInputLevels(27, 1, 0)), Values(10, 1000));
  EXPECT_EQ(values(getCurveInputLevels(5, 1, 0)), Values(10, -999));
  EXPECT_EQ(values(getCurveInputLevels(33, 1, 90)), Values(10, 900));
  // User gain: a WDRC circuit takes the window's 2cc input level.
  fittingState().DSLEarLeft.DSLCircuitType = 1;
  fittingState().DSLEarLeft.DSLResInput = 70;
  EXPECT_EQ(values(getCurveInputLevels(35, 2, 0)), Values(10, 700));
  // A linear circuit the ear's speech spectrum (International).
  fittingState().DSLEarLeft.DSLCircuitType = 0;
  fittingState().DSLEarLeft.DSLspeechSpectrum = 2;
  EXPECT_EQ(values(getCurveInputLevels(35, 2, 0)), (Values{603, 621, 578, 537, 523, 487, 471, 446, 443, 0}));
  // The ear's own level, whatever the box holds half typed.
  fittingState().DSLEarLeft.DSLCircuitType = 2;
  fittingWindowModel().tTxtInput_HA.Text = "sixty";
  EXPECT_EQ(values(getCurveInputLevels(35, 2, 0)), Values(10, 700));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(InputLevelsTest, SpeechSpectrumAndLoudnessCodes) {
  callGetSpeechSpectrum(7);
  EXPECT_EQ(fittingState().DSLCalc.SpeechSpectrum.Values[0], 600);  // Cox & Moore
  DSLCalcData& calc = fittingState().DSLCalc;
  calc.ThSPL_RE.Values = {441, 380, 351, -999, 0, 0, 0, 0, 0, 0};
  CalcLoudnessFunction();
  EXPECT_EQ(calc.LoudnessCodes.Values[0], 15);
  EXPECT_EQ(calc.LoudnessCodes.Values[1], 10);  // equal to the limit
  EXPECT_EQ(calc.LoudnessCodes.Values[2], 15);
  EXPECT_EQ(calc.LoudnessCodes.Values[3], 10);
  calc.ThSPL_RE.Values[0] = 440;
  CalcLoudnessFunction();
  EXPECT_EQ(calc.LoudnessCodes.Values[0], 10);
}

TEST_F(InputLevelsTest, RefreshOnClickFollowsTheEnvironment) {
  FakeDslLibrary fake;
  int refreshes = 0;
  dslRefreshSteps().changeTitles = [&] { ++refreshes; };
  dslEnvironment().RefreshOnClick = false;
  OnClickRefreshDLL();
  EXPECT_EQ(refreshes, 0);
  dslEnvironment().RefreshOnClick = true;
  OnClickRefreshDLL();
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(fake.callsOf(DslFunction::CalcOutput).empty());
  dslRefreshSteps().changeTitles = nullptr;
}

}  // namespace
}  // namespace orvalis::testing
