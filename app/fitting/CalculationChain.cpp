/*
 * Works out the prescription targets for the session's current ear. MakeDSLDLLCalls32 checks the
 * record, predicts the ear's transforms, turns the curves into whole tenths of a dB and passes
 * them through a fixed chain of calculation calls. Results are collected in the shared DSLCalc
 * state, and DSL_writeDSLDLLDataOutputs then turns them back into dB and stores them in the ear's
 * record, from which the grids are filled. The order matters, because later steps read what
 * earlier ones left in DSLCalc or in the record.
 */
#include "fitting/CalculationChain.h"

#include <cmath>

#include "fitting/DslWrappers.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/GridTransfer.h"
#include "fitting/InputLevels.h"
#include "fitting/MeasuredTables.h"
#include "fitting/PredictedTransforms.h"
#include "fitting/UpperLimit.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis {

namespace {

// The arguments of one run, taken from a snapshot of the ear's record.
struct ChainArguments {
  std::int16_t age, transducer, transformKind, aidStyle, recdMode, circuit, spectrum, variableFlag, compressionFlag,
      thresholdIndex, limitSource, azimuth, spectrumLevel;
};

// Codes 2, 3, 4 and 10 are replaced by the ear's azimuth choice, so that test must come before the
// one for codes above 7, which would turn 10 into 1. Code 10 with azimuth code 2 gives 4, code 9
// gives 1, and code 5 stays 5.
std::int16_t transducerArgument(const DSLEarData& record, std::int32_t ear) {
  const std::int32_t code = record.DSLTransducer;
  if (code == 2 || code == 3 || code == 4 || code == 10) {
    // Loudspeakers by the ear's sound-field azimuth.
    switch (fittingState().SoundFieldAzimuthCode[ear == 1 ? 1 : 2]) {
      case 0: return 2;
      case 1: return 3;
      case 2: return 4;
      default: return 3;
    }
  }
  if (code > 7) return 1;
  return toInt16Checked(code);
}

// The index is (compTh - 35) / 5 for the seven listed levels: 50 gives 3. A level off those steps,
// such as 42, gets 0, the same as 35.
std::int16_t thresholdIndexOf(std::int32_t compTh) {
  switch (compTh) {
    case 35: return 0;
    case 40: return 1;
    case 45: return 2;
    case 50: return 3;
    case 55: return 4;
    case 60: return 5;
    case 65: return 6;
    default: return 0;
  }
}

ChainArguments argumentsOf(const DSLEarData& r, std::int32_t ear) {
  ChainArguments a{};
  a.age = fittingState().session.DSLClientAgeMonths;
  a.transducer = transducerArgument(r, ear);
  a.transformKind = toInt16Checked(r.DSLHLToSPLTransform);
  a.aidStyle = toInt16Checked(r.DSLAidStyle);
  a.recdMode = toInt16Checked(r.DSLRECD);
  a.circuit = toInt16Checked(r.DSLCircuitType);
  a.spectrum = toInt16Checked(r.DSLspeechSpectrum);
  // Both flags are set for circuit type 2 alone; compressionFlag also decides below whether
  // loudness exponents are worked out or held constant.
  a.variableFlag = a.compressionFlag = r.DSLCircuitType == 2 ? 1 : 0;
  a.thresholdIndex = thresholdIndexOf(r.DSLCompTh);
  a.limitSource = toInt16Checked(r.DSLMax);
  a.azimuth = toInt16Checked(r.DSLLowLInput);
  a.spectrumLevel = (r.DSLCircuitType >= 0 && r.DSLCircuitType <= 2) ? 90 : 0;
  return a;
}

// A working curve: label of NULs, values 0; then values 0 to 8 set.
DSLCurve blankWorking() { return DSLCurve::filled('\0'); }

// dB to tenths, -999 kept.
std::int16_t timesTen(float dB) {
  // The test comes before the scaling, since -999 times ten would be -9990 and no longer be known
  // as an empty point. Other values are rounded to whole tenths: 42.5 dB becomes 425, and 12.25 dB
  // becomes 122 in the default rounding mode, which takes halves to the even number.
  if (dB == kDslNoValue) return dsl::kNoValue;
  return toInt16Checked(static_cast<long long>(std::nearbyint(static_cast<double>(dB) * 10.0)));
}

// Takes the first nine points only; the record's tenth, 8000 Hz, does not enter the calculation.
DSLCurve timesTenCurve(const DslPoints& points) {
  DSLCurve curve = blankWorking();
  for (std::size_t i = 0; i < 9; ++i) curve.Values[i] = timesTen(points[i]);
  return curve;
}

// Unlike blankWorking, whose zeros are real levels of 0 dB, this curve tells the calculation that
// nothing is known at its nine points.
DSLCurve noValueCurve() {
  DSLCurve curve = blankWorking();
  for (std::size_t i = 0; i < 9; ++i) curve.Values[i] = dsl::kNoValue;
  return curve;
}

// The transform a run uses: what the operator entered or measured when the
// ear's entry type of that transform says measured, with the program's
// prediction at each point that holds no value; else the prediction.
DslPoints transformInUse(const DSLEarData& record, std::int32_t ear, int code) {
  // The record passed in must already hold this run's predictions, since they are used whole when
  // the entry type is 0 and at the empty points otherwise. With a measured RECD at 1000 Hz only,
  // that point is the operator's and the rest are predicted.
  const NALSettings& nal = fittingState().nal;
  const std::size_t e = ear == 1 ? 1 : 2;
  switch (code) {
    case DSLAudRECD:
      return nal.NALRECDEntryType[e] != 0
                 ? predictedAtEmptyPoints(record.curve(DSLAudRECD).DSLYDataVal, record.DSLPredictedRECD)
                 : record.DSLPredictedRECD;
    case DSLAudREUG:
      return nal.NALREUGEntryType[e] != 0
                 ? predictedAtEmptyPoints(record.curve(DSLAudREUG).DSLYDataVal, record.DSLPredictedREUG)
                 : record.DSLPredictedREUG;
    default:
      return nal.NALREDDEntryType[e] != 0
                 ? predictedAtEmptyPoints(record.curve(DSLAudREDD).DSLYDataVal, record.DSLPredictedREDD)
                 : record.DSLPredictedREDD;
  }
}

// Looks at the nine points the calculation takes, so a curve with a value at the tenth point alone
// counts as empty.
bool anyValue(const DslPoints& points) {
  for (std::size_t i = 0; i < 9; ++i)
    if (points[i] != kDslNoValue) return true;
  return false;
}

float fromTenths(std::int16_t value) {
  return value == dsl::kNoValue ? kDslNoValue : static_cast<float>(value) / 10.0f;
}

// Reverses timesTenCurve for a result: 425 is stored as 42.5 and an empty point stays empty. The
// record's tenth point is left as it was.
void writeCurve(DSLEarData& record, int code, const DSLCurve& field) {
  DslPoints& values = record.curve(code).DSLYDataVal;
  for (std::size_t i = 0; i < 9; ++i) values[i] = fromTenths(field.Values[i]);
}

}  // namespace

void MakeDSLDLLCalls32() {
  // No target is worked out from a threshold or a transform outside its
  // field (one read from an audiogram, say): the grids show the record as
  // it stands, that value marked, and the command that needs it next names
  // it.
  if (!earRecordValuesStand(fittingState().session.DSLCurrentEar)) {
    DSL_FillGrids();
    return;
  }
  try {
    // The hourglass stays; the callers put the pointer back.
    setScreenPointer(kPointerHourglass);
    FittingState& state = fittingState();
    const std::int32_t ear = state.session.DSLCurrentEar;
    DSLEarData& record = state.earRecord(ear);
    // The operator's settings and curves are read from this copy, so changes to the live record
    // during the run do not alter them. The transforms are read from the live record instead,
    // because the predictions belong to this run.
    const DSLEarData snapshot = record;
    const ChainArguments a = argumentsOf(snapshot, ear);

    // These come before the first transformInUse, which falls back on the predicted curves.
    calcDSLPredictedREDD(ear, record, a.age, a.aidStyle);
    calcDSLPredictedREUG(ear, record, a.age, a.aidStyle);
    calcDSLPredictedRECD(ear, record, a.age, a.aidStyle);

    DSLCurve threshold = timesTenCurve(snapshot.curve(DSLAudThHL).DSLYDataVal);
    // Mode 1 sends the RECD in use and mode 0 sends empty points; for another mode the curve keeps
    // its zeros.
    DSLCurve recd = blankWorking();
    if (a.recdMode == 1)
      recd = timesTenCurve(transformInUse(record, ear, DSLAudRECD));
    else if (a.recdMode == 0)
      recd = noValueCurve();
    // Kinds 1, 2 and 3 choose RECD, REUG and REDD; for another kind the curve stays empty.
    DSLCurve transform = noValueCurve();
    if (a.transformKind == 1)
      transform = timesTenCurve(transformInUse(record, ear, DSLAudRECD));
    else if (a.transformKind == 2)
      transform = timesTenCurve(transformInUse(record, ear, DSLAudREUG));
    else if (a.transformKind == 3)
      transform = timesTenCurve(transformInUse(record, ear, DSLAudREDD));

    // Made with the same arguments again after the reset below. The loudness step stands between
    // the two calls and copies its codes out of DSLCalc, so the reset cannot touch the values
    // passed on.
    callCalcThreshold32(a.age, a.transducer, a.transformKind, a.aidStyle, a.recdMode, threshold, recd, transform);

    DSLCurve loudness = blankWorking();
    if (a.compressionFlag == 0) {
      // Exponents are held in tenths like the levels, so 10 is an exponent of 1.0 at each of the
      // nine points.
      for (std::size_t i = 0; i < 9; ++i) loudness.Values[i] = 10;
    } else if (snapshot.DSLLoudnessFn == 1) {
      loudness = timesTenCurve(snapshot.curve(DSLAudExponent).DSLYDataVal);
      // One measured exponent is enough to keep the measured curve; its other points are then
      // passed on as empty.
      if (!anyValue(snapshot.curve(DSLAudExponent).DSLYDataVal)) {
        fittingBox(
            "Loudness Function is set to measured but none Exponent "
            "values are entered. So it will be set to 'Predicted' .");
        // Set in the live record, not the snapshot, so the change outlasts this run and the next
        // one takes the predicted branch without showing the message.
        record.DSLLoudnessFn = 0;
        CalcLoudnessFunction();
        for (std::size_t i = 0; i < 9; ++i) loudness.Values[i] = state.DSLCalc.LoudnessCodes.Values[i];
      }
    } else {
      CalcLoudnessFunction();
      for (std::size_t i = 0; i < 9; ++i) loudness.Values[i] = state.DSLCalc.LoudnessCodes.Values[i];
    }

    DSL_resetDSLDLLDataOutputs();
    callCalcThreshold32(a.age, a.transducer, a.transformKind, a.aidStyle, a.recdMode, threshold, recd, transform);
    callCalcUpperLimit32(a.age, a.transducer, a.transformKind, a.aidStyle, a.recdMode, recd);

    // The measured upper limit where the operator gave one, the predicted
    // one at every frequency where none was given.
    DSLCurve limit = blankWorking();
    // Read after the reset and the upper-limit call, so that the limit belongs to this run. Both
    // curves are in tenths: a measured 105 dB at one point puts 1050 there, and the other points
    // keep the prediction.
    for (std::size_t i = 0; i < 9; ++i) limit.Values[i] = state.DSLCalc.ULHLp_RE.Values[i];
    if (a.limitSource == 1) {
      const DSLCurve measured = timesTenCurve(snapshot.curve(DSLAudULHLm).DSLYDataVal);
      for (std::size_t i = 0; i < 9; ++i)
        if (measured.Values[i] != dsl::kNoValue) limit.Values[i] = measured.Values[i];
    }
    callCalcLDLThreshold32(a.age, a.transducer, a.transformKind, a.aidStyle, a.recdMode, limit, recd, transform);

    // Runs the output calculation for one input curve; only the input and the code naming the
    // result differ between its calls.
    auto output = [&](DSLCurve input, std::int16_t code) {
      callCalcOutput32(a.age, a.aidStyle, a.recdMode, a.circuit, a.spectrum, a.variableFlag, a.thresholdIndex, input,
                       recd, loudness, a.compressionFlag, a.limitSource, code);
    };
    output(getCurveInputLevels(33, ear, a.spectrumLevel), 33);
    output(getCurveInputLevels(35, ear, 0), 35);
    // The real-ear codes are the coupler codes plus 10: 21, 23, 25 and 29 against 11, 13, 15 and
    // 19. DSL_writeDSLDLLDataOutputs makes the same choice from the same setting, and the two must
    // agree or it would store a set this run did not calculate.
    const bool realEar = snapshot.DSLMidLInput == 1;
    const std::int16_t targets[3] = {static_cast<std::int16_t>(realEar ? 21 : 11),
                                     static_cast<std::int16_t>(realEar ? 23 : 13),
                                     static_cast<std::int16_t>(realEar ? 25 : 15)};
    for (std::int16_t t = 0; t < 3; ++t) output(DSL_getInputs(targets[t], ear, t, true), targets[t]);
    const std::int16_t outputLimit = realEar ? 29 : 19;
    output(DSL_getInputs(outputLimit, ear, 3, true), outputLimit);

    callCalcAidedSF32(a.age, a.aidStyle, a.recdMode, a.circuit, a.spectrum, a.variableFlag, a.thresholdIndex, a.azimuth,
                      loudness, recd, a.limitSource);
    callGetSpeechSpectrum(a.spectrum);
    callCalcLtass32(a.age, a.aidStyle, a.recdMode, a.spectrum, recd);
    callGetRETo2cc32(a.age, a.aidStyle, a.recdMode, threshold, recd);
    callCalcCompRatio32(a.age, a.aidStyle, a.recdMode, a.circuit, a.spectrum, a.variableFlag, recd, limit,
                        a.limitSource);
    // Has to follow the last calculation call, since it copies DSLCalc as it stands, and come
    // before the grids are filled from the record.
    DSL_writeDSLDLLDataOutputs(ear);
    DSL_FillGrids();
  } catch (const std::exception& e) {
    // A failure is shown in a box and not passed on, so callers cannot tell from this method that
    // the run stopped early.
    const FittingError error = fittingError(e);
    fittingBox("MakeDSLDLLCalls32_Error: " + std::to_string(error.number) + ". " + error.description + ". Orvalis32");
  }
}

// Lists exactly the curves DSL_writeDSLDLLDataOutputs can store, in both the real-ear and the
// coupler set. A curve added there belongs here too. Entered curves, such as the HL thresholds and
// the measured limit, give false.
bool isDslCalculatedCurve(int code) {
  static constexpr int kCalculated[] = {
      DSLAudThSPL_RE,    DSLAudThSPL_Coup,  DSLAudULSplP_RE,      DSLAudULSplP_Coup,  DSLAudULHLp,
      DSLAudULSplM_RE,   DSLAudULSplM_Coup, DSLSpectrumSSPL,      DSLSpectrumFOG,     DSLSpectrumUserGain,
      DSLSpectrumCompratio, DSLHiLAidedSFThP,
      DSLHiLMaxP_RE,     DSLHiLOutP_RE,     DSLMidLSoftP_RE,      DSLMidLMedP_RE,     DSLMidLLoudP_RE,
      DSLHiLMaxP_Coup,   DSLHiLOutP_Coup,   DSLMidLSoftP_Coup,    DSLMidLMedP_Coup,   DSLMidLLoudP_Coup};
  for (int calculated : kCalculated)
    if (calculated == code) return true;
  return false;
}

void DSL_writeDSLDLLDataOutputs(std::int32_t ear) {
  try {
    FittingState& state = fittingState();
    DSLEarData& selected = state.earRecord(ear);
    // The results are gathered in a copy and assigned in one step at the end, so an exception on
    // the way leaves the ear's record as it was.
    DSLEarData w = selected;
    const DSLCalcData& c = state.DSLCalc;
    writeCurve(w, DSLAudThSPL_RE, c.ThSPL_RE);
    writeCurve(w, DSLAudThSPL_Coup, c.ThSPL_Coup);
    writeCurve(w, DSLAudULSplP_RE, c.ULSplP_RE);
    writeCurve(w, DSLAudULSplP_Coup, c.ULSplP_Coup);
    writeCurve(w, DSLAudULHLp, c.ULHLp_RE);

    // The measured upper limit in SPL: the measured limit in HL moved by the
    // threshold's own HL-to-SPL step where both thresholds are known.
    auto derive = [&](int splCode, int target) {
      // With a threshold of 40 dB HL and 52.4 dB SPL, the step is 12.4, rounded to 12, and a
      // measured limit of 100 becomes 112. Where the HL threshold is empty the step is 0 and the
      // limit keeps its number; where the SPL threshold or the measured limit is empty, so is the
      // result.
      for (std::size_t i = 0; i < 9; ++i) {
        const float spl = w.curve(splCode).DSLYDataVal[i];
        const float measured = w.curve(DSLAudULHLm).DSLYDataVal[i];
        const float hl = w.curve(DSLAudThHL).DSLYDataVal[i];
        if (spl == kDslNoValue || measured == kDslNoValue) {
          w.curve(target).DSLYDataVal[i] = kDslNoValue;
          continue;
        }
        double d = 0;
        if (hl != kDslNoValue) d = std::nearbyint(static_cast<double>(spl) - hl);
        w.curve(target).DSLYDataVal[i] = static_cast<float>(std::nearbyint(static_cast<double>(measured) + d));
      }
    };
    // Reads the SPL thresholds from the copy, so the writeCurve calls for them must come first.
    derive(DSLAudThSPL_RE, DSLAudULSplM_RE);
    derive(DSLAudThSPL_Coup, DSLAudULSplM_Coup);

    writeCurve(w, DSLSpectrumSSPL, c.SSPL_Coup);
    writeCurve(w, DSLSpectrumFOG, c.FOG_Coup);
    writeCurve(w, DSLSpectrumUserGain, c.UserGain_Coup);
    writeCurve(w, DSLSpectrumCompratio, c.CompRatioA);
    writeCurve(w, DSLHiLAidedSFThP, c.AidedSFThP);
    w.DSLTargetsWithheld = false;
    // Only the chosen set is written; the curves of the other set keep what the record held
    // before.
    if (w.DSLMidLInput == 1) {
      writeCurve(w, DSLHiLMaxP_RE, c.HiLMaxP_RE);
      writeCurve(w, DSLHiLOutP_RE, c.HiLOutP_RE);
      writeCurve(w, DSLMidLSoftP_RE, c.MidLSoftP_RE);
      writeCurve(w, DSLMidLMedP_RE, c.MidLMedP_RE);
      writeCurve(w, DSLMidLLoudP_RE, c.MidLLoudP_RE);
    } else {
      writeCurve(w, DSLHiLMaxP_Coup, c.HiLMaxP_Coup);
      writeCurve(w, DSLHiLOutP_Coup, c.HiLOutP_Coup);
      writeCurve(w, DSLMidLSoftP_Coup, c.MidLSoftP_Coup);
      writeCurve(w, DSLMidLMedP_Coup, c.MidLMedP_Coup);
      writeCurve(w, DSLMidLLoudP_Coup, c.MidLLoudP_Coup);
    }
    selected = w;
  } catch (const std::exception& e) {
    fittingBox("DSL_writeDSLDLLDataOutputs_ERROR: " + descriptionAndNumber(fittingError(e)));
  }
}

}  // namespace orvalis
