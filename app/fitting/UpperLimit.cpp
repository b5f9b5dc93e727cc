/*
 * Predicts the upper limit of comfort at nine frequencies from thresholds in SPL and converts it
 * to hearing level. callCalcUpperLimit32 runs CalcUpperLimitHL for the coupler and the real ear,
 * then subtracts a transform from each prediction. The steps hand their data on through the shared
 * DSLCalc, so the predictions must be written before they are converted. Levels there are whole
 * tenths of a dB, and dsl::kNoValue at a frequency carries through to its results.
 */
#include "fitting/UpperLimit.h"

#include <array>
#include <cmath>

#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/PredictedTransforms.h"
#include "shell/ShellTables.h"

namespace orvalis {

namespace {

struct Polynomial {
  double a, b, c, d, e;
};

constexpr std::array<Polynomial, 9> kCoefficients = {{
    {89.5105, 0.425017, -0.0139123, 0.00022078, -9.17147e-07},
    {104.958, -0.304163, 0.00833826, -3.17136e-05, 0},
    {102.909, -0.237345, 0.0080206, -3.2557e-05, 0},
    {99.9971, -0.148641, 0.00736114, -3.20097e-05, 0},
    {99.5631, -0.143704, 0.00740433, -3.21923e-05, 0},
    {101.023, -0.142011, 0.00718736, -3.1045e-05, 0},
    {100.663, -0.174441, 0.00786303, -3.39475e-05, 0},
    {99.1008, -0.13165, 0.00676081, -2.73435e-05, 0},
    {100.603, -0.354984, 0.00966991, -3.94953e-05, 0},
}};

// Halves go to the even neighbour in the default rounding mode, so 1020.5 gives 1020.
std::int16_t roundedTenths(double value) { return toInt16Checked(static_cast<long long>(std::nearbyint(value))); }

}  // namespace

void CalcUpperLimitHL(std::int16_t which, const std::int16_t* thresholds) {
  DSLCalcData& calc = fittingState().DSLCalc;
  DSLCurve& target = which == 1 ? calc.ULSplP_RE : calc.ULSplP_Coup;
  try {
    for (std::size_t i = 0; i < 9; ++i) {
      if (thresholds[i] == dsl::kNoValue) {
        target.Values[i] = dsl::kNoValue;
        continue;
      }
      // The polynomial works in dB, the curves in tenths: a threshold of 200 at i = 1 gives x =
      // 20, ul = 101.956 and a stored 1020.
      const double x = static_cast<float>(thresholds[i] / 10.0f);
      const Polynomial& p = kCoefficients[i];
      double ul = ((p.a + p.b * x) + p.c * x * x) + p.d * x * x * x;
      // Only the first frequency has a fourth-power term; e is 0 in the other rows.
      if (i == 0) ul = ((p.a + p.b * x) + p.c * x * x) + (p.d * x * x * x + p.e * x * x * x * x);
      const float stored = static_cast<float>(ul);
      target.Values[i] = roundedTenths(static_cast<double>(stored) * 10.0);
    }
  } catch (const std::exception& e) {
    fittingBox("CalcUpperLimitHL_Error: " + descriptionAndNumber(fittingError(e)));
  }
}

void callCalcUpperLimit32(std::int16_t age, std::int16_t, std::int16_t, std::int16_t, std::int16_t recdMode,
                          const DSLCurve& recd) {
  try {
    // The entered RECD only: the predicted table never counts as a measurement.
    const DSLEarData& record = fittingState().currentEarRecord();
    bool recdPresent = false;
    // One entered value is enough to choose the measured branch for the whole curve.
    for (std::size_t i = 0; i < 9; ++i)
      if (record.curve(DSLAudRECD).DSLYDataVal[i] != kDslNoValue) recdPresent = true;
    const int band = dslAgeBand(age);
    DSLCalcData& calc = fittingState().DSLCalc;
    CalcUpperLimitHL(2, calc.ThSPL_Coup.Values.data());
    CalcUpperLimitHL(1, calc.ThSPL_RE.Values.data());
    const ShellTables& tables = shellTables();
    auto toHearingLevel = [&](const DSLCurve& predicted, DSLCurve& out) {
      for (std::size_t i = 0; i < 9; ++i) {
        const std::int16_t p = predicted.Values[i];
        if (recdMode != 0 && recdPresent) {
          // There is no fallback to the age table here: a frequency whose own RECD is missing gets
          // no value.
          if (p == dsl::kNoValue || recd.Values[i] == dsl::kNoValue) {
            out.Values[i] = dsl::kNoValue;
            continue;
          }
          const float r = recd.Values[i] / 10.0f;
          const float k = tables.upperLimitMeasuredOffset[i];
          // p is in tenths, r and k in dB: p = 1020, r = 5 and k = 3 give 1020 - 80 = 940.
          out.Values[i] = roundedTenths(p - 10.0 * static_cast<double>(r + k));
        } else {
          if (p == dsl::kNoValue) {
            out.Values[i] = dsl::kNoValue;
            continue;
          }
          // The table holds five age bands per frequency, so i = 2 with band 3 reads entry 13.
          const float a = tables.upperLimitAgeTable[i * 5 + static_cast<std::size_t>(band)];
          out.Values[i] = roundedTenths(p - 10.0 * static_cast<double>(a));
        }
      }
    };
    toHearingLevel(calc.ULSplP_RE, calc.ULHLp_RE);
    toHearingLevel(calc.ULSplP_Coup, calc.ULHLp_Coup);
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    if (error.number == kErrAutomation)
      fittingBox("callCalcUpperLimit32_Error: OLE DSL failed");
    else
      fittingBox("callCalcUpperLimit32_Error: " + descriptionAndNumber(error));
  }
}

}  // namespace orvalis
