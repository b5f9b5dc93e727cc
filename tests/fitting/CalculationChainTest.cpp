// The DSL calculation of one ear through the scriptable fake library: what the
// chain hands the library, and what it writes back into the ear's record.
#include <gtest/gtest.h>

#include <cmath>

#include "FakeDslLibrary.h"
#include "FittingFixture.h"
#include "fitting/CalculationChain.h"
#include "fitting/DslWrappers.h"
#include "fitting/FixedGridLayouts.h"
#include "fitting/FittingWindowModel.h"

namespace orvalis::testing {
namespace {

class CalculationChainTest : public FittingFixture {
 protected:
  void SetUp() override {
    FittingFixture::SetUp();
    fittingState().session.DSLCurrentEar = 1;
    fittingState().session.DSLClientAgeMonths = 100;
    DSLEarData& r = right();
    r.DSLCircuitType = 1;
    r.DSLMidLInput = 1;
    r.DSLCompTh = 50;
    fillCurve(r, DSLAudThHL, 40);
    r.DSLResInput = 65;
    r.DSLResGain = 5;
    // Thresholds and outputs the fake answers with.
    fake.answer(DslFunction::CalcThreshold, [](const auto&, std::vector<DSLCurve>& c) {
      for (std::size_t i = 0; i < 9; ++i) {
        c[3].Values[i] = static_cast<std::int16_t>(c[0].Values[i] + 100);
        c[4].Values[i] = static_cast<std::int16_t>(c[0].Values[i] + 50);
      }
    });
    fake.answer(DslFunction::CalcOutput, [](const auto&, std::vector<DSLCurve>& c) {
      for (std::size_t i = 0; i < 9; ++i) c[6].Values[i] = c[7].Values[i] = 800;
    });
    fake.answer(DslFunction::CalcCompRatio, [](const auto&, std::vector<DSLCurve>& c) {
      for (std::size_t i = 0; i < 9; ++i) c[4].Values[i] = c[5].Values[i] = 25;
    });
  }
  static DSLEarData& right() { return fittingState().DSLEarRight; }
  static float value(int code, std::size_t i = 0) { return right().curve(code).DSLYDataVal[i]; }

  FakeDslLibrary fake;
};

TEST_F(CalculationChainTest, LinearCircuitHasNoCompressionAndFlatLoudness) {
  right().DSLCircuitType = 0;
  MakeDSLDLLCalls32();
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(value(DSLSpectrumCompratio, i), 1.0f);
  const auto outputs = fake.callsOf(DslFunction::CalcOutput);
  ASSERT_EQ(outputs.size(), 6u);
  for (const auto& call : outputs) {
    EXPECT_EQ(call.integers[5], 0);  // variable flag
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(call.curves[1].Values[i], 10);
  }
  // Compressing circuits take the library's ratio.
  right().DSLCircuitType = 2;
  MakeDSLDLLCalls32();
  EXPECT_EQ(value(DSLSpectrumCompratio), 2.5f);
}

TEST_F(CalculationChainTest, GainsAreOutputOverInputPlusReserve) {
  MakeDSLDLLCalls32();
  EXPECT_TRUE(boxes.asked().empty());
  EXPECT_EQ(value(DSLSpectrumUserGain), 15.0f);  // 80.0 - 65.0
  EXPECT_EQ(value(DSLSpectrumFOG), 20.0f);       // + reserve 5
  EXPECT_EQ(value(DSLSpectrumSSPL), 80.0f);
  EXPECT_EQ(value(DSLAudThSPL_RE), 50.0f);
  EXPECT_EQ(value(DSLAudThSPL_Coup), 45.0f);
  // The maximum-output target is never computed.
  EXPECT_EQ(value(DSLHiLMaxP_RE), -999.0f);
  // The real-ear targets by the chosen place.
  EXPECT_EQ(value(DSLMidLSoftP_RE), 80.0f);
  EXPECT_EQ(value(DSLHiLOutP_RE), 80.0f);
  EXPECT_EQ(value(DSLMidLSoftP_Coup), -999.0f);
  // 8000 Hz is never written by the calculation.
  EXPECT_EQ(value(DSLSpectrumSSPL, 9), -999.0f);
}

TEST_F(CalculationChainTest, CouplerPlaceLeavesRealEarTargetsAlone) {
  right().DSLMidLInput = 2;
  for (int code : {21, 23, 25}) fillCurve(right(), code, 42);
  MakeDSLDLLCalls32();
  for (int code : {21, 23, 25}) EXPECT_EQ(value(code), 42.0f) << code;
  for (int code : {11, 13, 15, 19}) EXPECT_EQ(value(code), 80.0f) << code;
  const auto outputs = fake.callsOf(DslFunction::CalcOutput);
  // The chain computes 33, 35, then soft, medium, loud and the output limit.
  ASSERT_EQ(outputs.size(), 6u);
}

TEST_F(CalculationChainTest, MeasuredLoudnessWithoutExponentsFallsBackOnce) {
  right().DSLCircuitType = 2;
  right().DSLLoudnessFn = 1;
  MakeDSLDLLCalls32();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text,
            "Loudness Function is set to measured but none Exponent values are entered. So it will be set to "
            "'Predicted' .");
  EXPECT_EQ(right().DSLLoudnessFn, 0);
  // Threshold 40 dB HL + 10.0 from the fake: 500, above the 250 Hz limit 440.
  const auto call = fake.callsOf(DslFunction::CalcOutput).front();
  EXPECT_EQ(call.curves[1].Values[0], 15);
  EXPECT_EQ(call.curves[1].Values[3], 15);
  // With exponents entered they travel times ten.
  right().DSLLoudnessFn = 1;
  fillCurve(right(), DSLAudExponent, 1.5f);
  MakeDSLDLLCalls32();
  EXPECT_EQ(boxes.count(), 1u);
  EXPECT_EQ(fake.callsOf(DslFunction::CalcOutput).back().curves[1].Values[0], 15);
  EXPECT_EQ(right().DSLLoudnessFn, 1);
}

TEST_F(CalculationChainTest, RewrittenInputReachesTheCallersRecord) {
  fake.answer(DslFunction::CalcThreshold, [](const auto&, std::vector<DSLCurve>& c) {
    c[0].Values[2] = 123;
    c[0].Label[0] = 'Z';
  });
  DSLCurve level = DSLCurve::filled('\0'), recd, transform;
  callCalcThreshold32(100, 1, 0, 0, 0, level, recd, transform);
  EXPECT_EQ(level.Values[2], 123);
  EXPECT_EQ(level.Label[0], 'Z');
  // The arguments went out in the library's order: the transform before the RECD.
  transform.Values[0] = 7;
  recd.Values[0] = 9;
  callCalcThreshold32(1, 2, 3, 4, 5, level, recd, transform);
  const auto call = fake.callsOf(DslFunction::CalcThreshold).back();
  EXPECT_EQ(call.integers, (std::vector<std::int16_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(call.curves[1].Values[0], 7);
  EXPECT_EQ(call.curves[2].Values[0], 9);
  EXPECT_EQ(call.curves[3].Label, std::string(41, '\0'));
}

TEST_F(CalculationChainTest, NoLibraryGivesOneBoxPerCallAndNoValues) {
  fake.lackLibrary();
  fittingState().DSLCalc.SpeechSpectrum.Values.fill(0);
  MakeDSLDLLCalls32();
  const std::vector<std::string> expected = {
      "callCalcThreshold32_Error: DSL library not found. 440",
      "callCalcThreshold32_Error: DSL library not found. 440",
      "callCalcLDLThreshold32_Error: DSL library not found. 440",
      "callCalcOutput32_Error: OLE DSL failed",
      "callCalcOutput32_Error: OLE DSL failed",
      "callCalcOutput32_Error: OLE DSL failed",
      "callCalcOutput32_Error: OLE DSL failed",
      "callCalcOutput32_Error: OLE DSL failed",
      "callCalcOutput32_Error: OLE DSL failed",
      "callCalcAidedSF32_Error: OLE DSL failed",
      "callCalcLtass32_Error: OLE DSL failed",
      "callGetRETo2cc32_Error: OLE DSL failed",
      "callCalcCompRatio32_Error: OLE DSL failed",
  };
  EXPECT_EQ(boxes.texts(), expected);
  const DSLCalcData& c = fittingState().DSLCalc;
  for (const DSLCurve* field : {&c.ThSPL_RE, &c.ThSPL_Coup, &c.ULSpl_RE, &c.ULSplP_RE, &c.ULHLp_RE, &c.CompRatioA,
                                &c.AidedSFThP, &c.LoudnessCodes, &c.UserGain_Coup, &c.FOG_Coup, &c.MidLSoftP_RE,
                                &c.HiLOutP_Coup, &c.RETo2cc, &c.LtassB}) {
    for (std::int16_t v : field->Values) EXPECT_EQ(v, -999);
    EXPECT_EQ(field->Label, std::string(41, 'a'));
  }
  EXPECT_EQ(c.SpeechSpectrum.Values[0], 622);  // the chain's own step still ran (UWO Child)
  for (int code : {8, 9, 33, 34, 35, 36, 21, 31}) EXPECT_EQ(value(code), -999.0f) << code;
  // The about call fails quietly.
  EXPECT_EQ(DSL_AboutText(), "");
}

TEST_F(CalculationChainTest, GainsTakeTheEarsInputAndReserveWhateverTheBoxesHold) {
  // Text typed into the boxes and not yet read is no value of the ear: the
  // gains are the record's, which the boxes show once read.
  fittingWindowModel().tTxtReserveGain.Text = "ten";
  fittingWindowModel().tTxtInput_HA.Text = "";
  MakeDSLDLLCalls32();
  EXPECT_TRUE(boxes.texts().empty());
  EXPECT_EQ(value(DSLSpectrumUserGain), 15.0f);  // 80.0 - 65.0
  EXPECT_EQ(value(DSLSpectrumFOG), 20.0f);       // + reserve 5
}

TEST_F(CalculationChainTest, TransformsComeFromEntriesWhenMeasuredElseFromPredictions) {
  DSLEarData& r = right();
  r.DSLTransducer = 0;
  r.DSLAidStyle = 0;
  r.DSLRECD = 1;
  r.DSLHLToSPLTransform = 1;
  fillCurve(r, DSLAudRECD, 12);
  // Entry type predicted: the adult BTE prediction (3.9 -> 4 dB at 250 Hz),
  // and the entered curve stays as the operator left it.
  MakeDSLDLLCalls32();
  auto call = fake.callsOf(DslFunction::CalcThreshold).back();
  EXPECT_EQ(call.curves[1].Values[0], 40);  // transform
  EXPECT_EQ(call.curves[2].Values[0], 40);  // RECD
  EXPECT_EQ(value(DSLAudRECD), 12.0f);
  EXPECT_EQ(r.DSLPredictedRECD[0], 4.0f);
  // Entry type measured: the entered curve.
  fittingState().nal.NALRECDEntryType[1] = 1;
  MakeDSLDLLCalls32();
  call = fake.callsOf(DslFunction::CalcThreshold).back();
  EXPECT_EQ(call.curves[1].Values[0], 120);
  EXPECT_EQ(call.curves[2].Values[0], 120);
  // RECD mode predicted hands no RECD at all.
  r.DSLRECD = 0;
  MakeDSLDLLCalls32();
  EXPECT_EQ(fake.callsOf(DslFunction::CalcThreshold).back().curves[2].Values[0], -999);
}

// A measured RECD, REUG or REDD with points a probe could not measure, and
// a measured upper limit given at some frequencies only: the library gets
// the entered values where there are some and the program's prediction at
// every other point, never the no-value mark as a level.
TEST_F(CalculationChainTest, AMeasuredTableWithAGapTakesThePredictionThere) {
  DSLEarData& r = right();
  r.DSLTransducer = 0;
  r.DSLAidStyle = 0;
  r.DSLRECD = 1;
  fittingState().nal.NALRECDEntryType[1] = 1;
  fittingState().nal.NALREUGEntryType[1] = 1;
  fittingState().nal.NALREDDEntryType[1] = 1;
  struct Case {
    int kind;       // DSLHLToSPLTransform
    int code;       // the measured curve
    const DslPoints& predicted;
  } cases[] = {{1, DSLAudRECD, r.DSLPredictedRECD}, {2, DSLAudREUG, r.DSLPredictedREUG}, {3, DSLAudREDD, r.DSLPredictedREDD}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    r.DSLHLToSPLTransform = c.kind;
    fillCurve(r, c.code, 12);
    r.curve(c.code).DSLYDataVal[7] = kDslNoValue;  // 4000 Hz
    r.curve(c.code).DSLYDataVal[8] = -999.0f;      // 6000 Hz
    MakeDSLDLLCalls32();
    const auto call = fake.callsOf(DslFunction::CalcThreshold).back();
    for (std::size_t i = 0; i < 9; ++i) {
      const float expected = i == 7 || i == 8 ? c.predicted[i] : 12.0f;
      EXPECT_EQ(call.curves[1].Values[i], static_cast<std::int16_t>(std::lround(expected * 10))) << i;
      EXPECT_NE(call.curves[1].Values[i], -999) << i;
    }
    EXPECT_EQ(value(c.code, 7), kDslNoValue) << "the entered curve stays as it was";
  }
  // The measured upper limit of comfort: the predicted one where none was
  // given.
  r.DSLMax = 1;
  fillCurve(r, DSLAudULHLm, 95);
  r.curve(DSLAudULHLm).DSLYDataVal[6] = kDslNoValue;
  MakeDSLDLLCalls32();
  const auto ldl = fake.callsOf(DslFunction::CalcThreshold).back();
  EXPECT_EQ(ldl.curves[0].Values[0], 950);
  EXPECT_EQ(ldl.curves[0].Values[6], fittingState().DSLCalc.ULHLp_RE.Values[6]);
  EXPECT_NE(ldl.curves[0].Values[6], -999);
}

TEST_F(CalculationChainTest, MeasuredLimitInSplFollowsTheThresholdStep) {
  DSLEarData& r = right();
  fillCurve(r, DSLAudULHLm, 90);
  r.curve(DSLAudThHL).DSLYDataVal[1] = kDslNoValue;
  r.curve(DSLAudULHLm).DSLYDataVal[2] = kDslNoValue;
  MakeDSLDLLCalls32();
  EXPECT_EQ(value(DSLAudULSplM_RE, 0), 100.0f);   // 90 + (50 - 40)
  EXPECT_EQ(value(DSLAudULSplM_Coup, 0), 95.0f);  // 90 + (45 - 40)
  EXPECT_EQ(value(DSLAudULSplM_RE, 2), -999.0f);
  // No HL threshold: no threshold in SPL, so no step to move the limit by.
  EXPECT_EQ(value(DSLAudULSplM_RE, 1), -999.0f);
}

// A library that takes the no-value mark for 0 dB HL answers a level there.
// Where no threshold or measured limit was entered, the ear's record, the
// calculation record and the assessment grid keep "not measured": no
// threshold at 0 dB for the grid to show, the graph to draw or the targets
// to be computed from, and no target.
// An entry past its column's field (a threshold read from an audiogram that
// holds 250 dB HL) is no value to work from: the library is not called and
// the record keeps no target made from it. One at the edge of the field is.
TEST_F(CalculationChainTest, AnEntryPastItsFieldWorksOutNoTarget) {
  const struct {
    int code;
    float value;
    bool worked;
  } cases[] = {{DSLAudThHL, 250, false},   {DSLAudThHL, 1500, false},  {DSLAudThHL, -101, false},
               {DSLAudThBCHL, 201, false}, {DSLAudULHLm, 250, false},  {DSLAudThHL, 200, true},
               {DSLAudThHL, -100, true},   {DSLAudULHLm, 120, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " holding " + std::to_string(c.value));
    const std::size_t calls = fake.callsOf(DslFunction::CalcThreshold).size();
    fillCurve(right(), DSLAudThSPL_RE, kDslNoValue);
    fillCurve(right(), DSLAudThHL, 40);
    right().curve(c.code).DSLYDataVal[1] = c.value;
    MakeDSLDLLCalls32();
    EXPECT_EQ(fake.callsOf(DslFunction::CalcThreshold).size() > calls, c.worked);
    EXPECT_EQ(value(DSLAudThSPL_RE, 1) != kDslNoValue, c.worked);
    right().curve(c.code).DSLYDataVal[1] = kDslNoValue;
  }
}

TEST_F(CalculationChainTest, AFrequencyWithoutThresholdHasNoThresholdInSpl) {
  fake.answer(DslFunction::CalcThreshold, [](const auto&, std::vector<DSLCurve>& c) {
    for (std::size_t i = 0; i < 9; ++i) {
      const int hl = c[0].Values[i] == -999 ? 0 : c[0].Values[i];
      c[3].Values[i] = static_cast<std::int16_t>(hl + 100);
      c[4].Values[i] = static_cast<std::int16_t>(hl + 50);
    }
  });
  DSLEarData& r = right();
  fillCurve(r, DSLAudThHL, kDslNoValue);
  r.curve(DSLAudThHL).DSLYDataVal[1] = 50;  // 500 Hz only
  r.DSLMax = 1;                             // the measured limit
  fillCurve(r, DSLAudULHLm, 95);
  r.curve(DSLAudULHLm).DSLYDataVal[3] = kDslNoValue;
  DSLPrepare_Assessment();
  MakeDSLDLLCalls32();
  const GridModel& grid = fittingWindowModel().Gr_DSLAssessment;
  for (std::size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(grid.textMatrix(2 + static_cast<int>(i), 0) + " Hz");
    EXPECT_EQ(value(DSLAudThSPL_RE, i), i == 1 ? 60.0f : -999.0f);
    EXPECT_EQ(value(DSLAudThSPL_Coup, i), i == 1 ? 55.0f : -999.0f);
    EXPECT_EQ(grid.textMatrix(2 + static_cast<int>(i), 3), i == 1 ? "60" : "") << "Threshold (SPL) RE";
    EXPECT_EQ(grid.textMatrix(2 + static_cast<int>(i), 4), i == 1 ? "55" : "") << "Threshold (SPL) Coup";
    EXPECT_EQ(fittingState().DSLCalc.ULSpl_RE.Values[i], i == 3 ? -999 : 1050) << "the limit in use";
  }
  // Nor a target computed from a threshold there is none of.
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(value(DSLMidLMedP_RE, i), i == 1 ? 80.0f : -999.0f) << i;
  // The library was handed the marks as they are.
  EXPECT_EQ(fake.callsOf(DslFunction::CalcThreshold).front().curves[0].Values[0], -999);
}

TEST_F(CalculationChainTest, UnlistedCurveCodeChangesNothing) {
  DSLCurve input, recd, loudness;
  fittingState().DSLCalc.SSPL_RE.Values.fill(-999);
  callCalcOutput32(100, 0, 0, 1, 1, 0, 0, input, recd, loudness, 0, 0, 12);
  EXPECT_EQ(fake.callsOf(DslFunction::CalcOutput).size(), 1u);
  EXPECT_EQ(fittingState().DSLCalc.SSPL_RE.Values[0], -999);
  EXPECT_EQ(fittingState().DSLCalc.MidLSoftP_Coup.Values[0], 0);
}

}  // namespace
}  // namespace orvalis::testing
