#include "fitting/DslWrappers.h"

#include <cmath>
#include <functional>

#include "fitting/DslLibrarySettings.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "shell/TextConversion.h"

namespace orvalis {

namespace {

constexpr int kLibraryPoints = 9;

DSLCalcData& calc() { return fittingState().DSLCalc; }

// A working record that takes a field's values 0 to 8 and, when asked, its label.
DSLCurve workingFrom(const DSLCurve& field, bool withLabel) {
  DSLCurve curve = DSLCurve::filled('a');
  if (withLabel) curve.Label = field.Label;
  for (int i = 0; i < kLibraryPoints; ++i) curve.Values[static_cast<std::size_t>(i)] = field.Values[static_cast<std::size_t>(i)];
  return curve;
}

void copyOutput(const DSLCurve& out, DSLCurve& field) {
  for (int i = 0; i < kLibraryPoints; ++i) field.Values[static_cast<std::size_t>(i)] = out.Values[static_cast<std::size_t>(i)];
}

// The limit record by source: 0 the predicted limit, 1 `whenOne`, else a
// record of letters "a" and zeros.
DSLCurve limitWorking(std::int16_t limitSource, const DSLCurve& whenOne) {
  if (limitSource == 0) return workingFrom(calc().ULSplP_RE, true);
  if (limitSource == 1) return workingFrom(whenOne, true);
  return DSLCurve::filled('a');
}

// Runs a wrapper body under its trap. `oleText` is the wrapper's own text
// for a failed automation call; empty when it reports that like any error.
void trapped(const char* name, bool oleText, const std::function<void()>& body) {
  installDslLibrarySettings();
  try {
    body();
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    if (oleText && error.number == kErrAutomation)
      fittingBox(std::string(name) + "_Error: OLE DSL failed");
    else
      fittingBox(std::string(name) + "_Error: " + descriptionAndNumber(error));
  }
}

// `out` has no value wherever `from` has none: what the library computes
// from a level is not there where the level is not.
void noValueWhereNone(const DSLCurve& from, DSLCurve& out) {
  for (int i = 0; i < kLibraryPoints; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (from.Values[k] == dsl::kNoValue) out.Values[k] = dsl::kNoValue;
  }
}

void thresholdCall(std::int16_t age, std::int16_t transducer, std::int16_t transformKind, std::int16_t aidStyle,
                   std::int16_t recdMode, DSLCurve& level, DSLCurve& recd, DSLCurve& transform, DSLCurve& fieldRE,
                   DSLCurve& fieldCoup) {
  DSLCurve outRE = DSLCurve::filled('\0');
  DSLCurve outCoup = DSLCurve::filled('\0');
  callDslFunction(DslFunction::CalcThreshold, {age, transducer, transformKind, aidStyle, recdMode},
                  {&level, &transform, &recd, &outRE, &outCoup});
  // A level never measured has no SPL, whatever the library answers there:
  // a library that takes the missing mark for 0 dB HL would otherwise give
  // a threshold (or limit) the clinician never found, which the grids show,
  // the graphs draw and every target is computed from.
  noValueWhereNone(level, outRE);
  noValueWhereNone(level, outCoup);
  copyOutput(outRE, fieldRE);
  copyOutput(outCoup, fieldCoup);
}

// The ear's reserve gain in tenths of a dB, single precision: the value its
// box shows once the box is read (DslSpinners.h), never a text half typed.
float reserveGainTenths() { return static_cast<float>(fittingState().currentEarRecord().DSLResGain) * 10.0f; }

// Output minus input, and that plus the reserve; -999 where the output has
// none, and where the input has none (a gain over no input is no gain).
void distributeGains(const DSLCurve& input, const DSLCurve& outRE, const DSLCurve& outCoup) {
  const float reserve = reserveGainTenths();
  DSLCalcData& c = calc();
  DSLCurve userRE = c.UserGain_RE, userCoup = c.UserGain_Coup, fogRE = c.FOG_RE, fogCoup = c.FOG_Coup;
  auto gains = [&](const DSLCurve& out, DSLCurve& user, DSLCurve& fog) {
    for (int i = 0; i < kLibraryPoints; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (out.Values[k] == dsl::kNoValue || input.Values[k] == dsl::kNoValue) {
        user.Values[k] = fog.Values[k] = dsl::kNoValue;
        continue;
      }
      const std::int16_t gain = toInt16Checked(static_cast<long long>(out.Values[k]) - input.Values[k]);
      user.Values[k] = gain;
      fog.Values[k] = toInt16Checked(static_cast<long long>(std::nearbyint(static_cast<float>(gain) + reserve)));
    }
  };
  gains(outRE, userRE, fogRE);
  gains(outCoup, userCoup, fogCoup);
  c.UserGain_RE = userRE;
  c.UserGain_Coup = userCoup;
  c.FOG_RE = fogRE;
  c.FOG_Coup = fogCoup;
}

}  // namespace

void callCalcThreshold32(std::int16_t age, std::int16_t transducer, std::int16_t transformKind, std::int16_t aidStyle,
                         std::int16_t recdMode, DSLCurve& level, DSLCurve& recd, DSLCurve& transform) {
  trapped("callCalcThreshold32", false, [&] {
    thresholdCall(age, transducer, transformKind, aidStyle, recdMode, level, recd, transform, calc().ThSPL_RE,
                  calc().ThSPL_Coup);
  });
}

void callCalcLDLThreshold32(std::int16_t age, std::int16_t transducer, std::int16_t transformKind,
                            std::int16_t aidStyle, std::int16_t recdMode, DSLCurve& level, DSLCurve& recd,
                            DSLCurve& transform) {
  trapped("callCalcLDLThreshold32", false, [&] {
    thresholdCall(age, transducer, transformKind, aidStyle, recdMode, level, recd, transform, calc().ULSpl_RE,
                  calc().ULSpl_Coup);
  });
}

void callCalcOutput32(std::int16_t age, std::int16_t aidStyle, std::int16_t recdMode, std::int16_t circuit,
                      std::int16_t spectrum, std::int16_t variableFlag, std::int16_t thresholdIndex, DSLCurve& input,
                      DSLCurve& recd, DSLCurve& loudness, std::int16_t /*compressionFlag*/, std::int16_t limitSource,
                      std::int16_t curveCode) {
  trapped("callCalcOutput32", true, [&] {
    DSLCurve c1 = workingFrom(calc().ThSPL_RE, true);
    DSLCurve c2 = limitWorking(limitSource, calc().ULSpl_RE);
    DSLCurve c3 = workingFrom(calc().ULSplP_RE, true);
    DSLCurve outRE = DSLCurve::filled('a');
    DSLCurve outCoup = DSLCurve::filled('a');
    callDslFunction(DslFunction::CalcOutput, {age, aidStyle, recdMode, circuit, spectrum, variableFlag, thresholdIndex},
                    {&input, &loudness, &recd, &c1, &c2, &c3, &outRE, &outCoup});
    // No target where no threshold was found.
    noValueWhereNone(c1, outRE);
    noValueWhereNone(c1, outCoup);
    DSLCalcData& c = calc();
    switch (curveCode) {
      case 33:
        copyOutput(outRE, c.SSPL_RE);
        copyOutput(outCoup, c.SSPL_Coup);
        break;
      case 35: distributeGains(input, outRE, outCoup); break;
      case 21: copyOutput(outRE, c.MidLSoftP_RE); break;
      case 11: copyOutput(outCoup, c.MidLSoftP_Coup); break;
      case 23: copyOutput(outRE, c.MidLMedP_RE); break;
      case 13: copyOutput(outCoup, c.MidLMedP_Coup); break;
      case 25: copyOutput(outRE, c.MidLLoudP_RE); break;
      case 15: copyOutput(outCoup, c.MidLLoudP_Coup); break;
      case 27: copyOutput(outRE, c.HiLMaxP_RE); break;
      case 17: copyOutput(outCoup, c.HiLMaxP_Coup); break;
      case 29: copyOutput(outRE, c.HiLOutP_RE); break;
      case 19: copyOutput(outCoup, c.HiLOutP_Coup); break;
      default: break;
    }
  });
}

void callCalcAidedSF32(std::int16_t age, std::int16_t aidStyle, std::int16_t recdMode, std::int16_t circuit,
                       std::int16_t spectrum, std::int16_t variableFlag, std::int16_t thresholdIndex,
                       std::int16_t azimuth, DSLCurve& loudness, DSLCurve& recd, std::int16_t limitSource) {
  trapped("callCalcAidedSF32", true, [&] {
    DSLCurve c1 = workingFrom(calc().ThSPL_RE, false);
    DSLCurve c2 = limitWorking(limitSource, calc().ThSPL_RE);
    DSLCurve c3 = workingFrom(calc().ULSplP_RE, true);
    DSLCurve out = DSLCurve::filled('a');
    callDslFunction(DslFunction::CalcAidedSF,
                    {age, aidStyle, recdMode, circuit, spectrum, variableFlag, thresholdIndex, azimuth},
                    {&loudness, &recd, &c1, &c2, &c3, &out});
    copyOutput(out, calc().AidedSFThP);
  });
}

void callCalcCompRatio32(std::int16_t age, std::int16_t aidStyle, std::int16_t recdMode, std::int16_t circuit,
                         std::int16_t spectrum, std::int16_t variableFlag, DSLCurve& recd, DSLCurve& limit,
                         std::int16_t limitSource) {
  trapped("callCalcCompRatio32", true, [&] {
    DSLCurve c1 = workingFrom(calc().ThSPL_RE, true);
    DSLCurve c2 = limitWorking(limitSource, limit);
    DSLCurve c3 = workingFrom(calc().ULSplP_RE, true);
    DSLCurve outA = DSLCurve::filled('a');
    DSLCurve outB = DSLCurve::filled('a');
    callDslFunction(DslFunction::CalcCompRatio, {age, aidStyle, recdMode, circuit, spectrum, variableFlag},
                    {&recd, &c1, &c2, &c3, &outA, &outB});
    // The caller's limit record sees what the library did to its copy.
    if (limitSource == 1)
      for (int i = 0; i < kLibraryPoints; ++i) limit.Values[static_cast<std::size_t>(i)] = c2.Values[static_cast<std::size_t>(i)];
    if (circuit != 0) {
      copyOutput(outA, calc().CompRatioA);
      copyOutput(outB, calc().CompRatioB);
    } else {
      // A linear circuit does not compress: 1.0 whatever the library says.
      for (int i = 0; i < kLibraryPoints; ++i)
        calc().CompRatioA.Values[static_cast<std::size_t>(i)] = calc().CompRatioB.Values[static_cast<std::size_t>(i)] = 10;
    }
  });
}

void callCalcLtass32(std::int16_t age, std::int16_t aidStyle, std::int16_t recdMode, std::int16_t spectrum,
                     DSLCurve& recd) {
  trapped("callCalcLtass32", true, [&] {
    DSLCurve outA = DSLCurve::filled('a');
    DSLCurve outB = DSLCurve::filled('a');
    callDslFunction(DslFunction::CalcLtass, {age, aidStyle, recdMode, spectrum}, {&recd, &outA, &outB});
    copyOutput(outA, calc().LtassA);
    copyOutput(outB, calc().LtassB);
  });
}

void callGetRETo2cc32(std::int16_t age, std::int16_t aidStyle, std::int16_t recdMode, DSLCurve& level,
                      DSLCurve& recd) {
  trapped("callGetRETo2cc32", true, [&] {
    DSLCurve out = DSLCurve::filled('a');
    callDslFunction(DslFunction::GetRETo2cc, {age, aidStyle, recdMode}, {&level, &recd, &out});
    copyOutput(out, calc().RETo2cc);
  });
}

void DSL_resetDSLDLLDataOutputs() {
  trapped("DSL_resetDSLDLLDataOutputs", false, [] {
    DSLCalcData& c = calc();
    for (DSLCurve* field :
         {&c.ThSPL_RE, &c.ThSPL_Coup, &c.ULSpl_RE, &c.ULSpl_Coup, &c.ULSplP_RE, &c.ULSplP_Coup, &c.ULHLp_RE,
          &c.ULHLp_Coup, &c.Spare1, &c.Spare2, &c.CompRatioA, &c.CompRatioB, &c.AidedSFThP, &c.LtassA, &c.LtassB,
          &c.Spare3, &c.Spare4, &c.LoudnessCodes, &c.RETo2cc, &c.Spare5, &c.SSPL_RE, &c.SSPL_Coup, &c.UserGain_RE,
          &c.UserGain_Coup, &c.FOG_RE, &c.FOG_Coup, &c.MidLSoftP_RE, &c.MidLSoftP_Coup, &c.MidLMedP_RE,
          &c.MidLMedP_Coup, &c.MidLLoudP_RE, &c.MidLLoudP_Coup, &c.HiLMaxP_RE, &c.HiLMaxP_Coup, &c.HiLOutP_RE,
          &c.HiLOutP_Coup}) {
      *field = DSLCurve::filled('a');
      field->Values.fill(dsl::kNoValue);
    }
  });
}

std::string DSL_AboutText() {
  installDslLibrarySettings();
  return dslAboutText();
}

}  // namespace orvalis
