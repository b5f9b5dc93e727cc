/*
 * Turns the stimulus behind a DSL curve into input levels in tenths of a dB. getCurveInputLevels
 * picks the source by curve code and sends the codes tied to a stimulus row to DSL_getInputs,
 * which takes level and type from the window's lists or from defaults of the ear's signal filter.
 * The result is a flat curve, one shaped by the analyzer's tables, or a speech spectrum. Speech
 * spectra pass through the shared DSLCalc.SpeechSpectrum, so asking for an input curve can change
 * that field.
 */
#include "fitting/InputLevels.h"

#include <cmath>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis {

namespace {

using Spectrum = std::array<std::int16_t, 9>;

// Tenths of a dB, so 622 stands for 62.2 dB. The order of the rows is the index
// callGetSpeechSpectrum takes.
constexpr std::array<Spectrum, 5> kSpeechSpectra = {{
    {622, 639, 601, 552, 509, 497, 450, 415, 416},  // UWO Child
    {600, 620, 572, 550, 527, 490, 468, 460, 452},  // Cox & Moore
    {603, 621, 578, 537, 523, 487, 471, 446, 443},  // International
    {455, 470, 402, 375, 367, 348, 294, 296, 321},  // SOFT
    {587, 686, 735, 760, 756, 713, 664, 633, 591},  // LOUD
}};

// Slots of the 80-point analyzer spectra read at the ten DSL frequencies.
constexpr std::array<int, 10> kSpectrumSlots = {1, 4, 7, 10, 14, 19, 29, 39, 59, 79};

// One limit for each frequency index 0 to 8, in the unit of ThSPL_RE, since CalcLoudnessFunction
// compares the two directly.
constexpr std::array<std::int16_t, 9> kLoudnessLimits = {440, 380, 350, 340, 350, 400, 410, 400, 410};

DSLCurve withAll(std::int16_t value) {
  DSLCurve curve;
  curve.Values.fill(value);
  return curve;
}

// Rounds instead of truncating, so a product that lands just under a whole tenth in binary still
// gives that tenth.
std::int16_t tenthsOf(double dB) { return toInt16Checked(static_cast<long long>(std::nearbyint(dB * 10.0))); }

// Overwrites the shared SpeechSpectrum and then copies it. Only points 0 to 8 come from the table;
// the tenth point is whatever the shared field held before.
DSLCurve fromSpeechSpectrum(std::int16_t index) {
  callGetSpeechSpectrum(index);
  DSLCurve curve;
  curve.Values = fittingState().DSLCalc.SpeechSpectrum.Values;
  return curve;
}

void reportInputError(const char* prefix, const std::exception& e) {
  fittingBox(std::string(prefix) + descriptionAndNumber(fittingError(e)));
}

}  // namespace

void callGetSpeechSpectrum(std::int16_t index) {
  const std::size_t row = (index == 0 || index == 2 || index == 3 || index == 4) ? static_cast<std::size_t>(index) : 1;
  DSLCurve& field = fittingState().DSLCalc.SpeechSpectrum;
  for (std::size_t i = 0; i < 9; ++i) field.Values[i] = kSpeechSpectra[row][i];
}

void getInputsDSLYarvixSpectrum(std::int16_t level, std::int16_t sourceType, std::array<std::int16_t, 10>& entries) {
  try {
    if (level == 0) {
      entries.fill(0);
      return;
    }
    const ShellTables& tables = shellTables();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto slot = static_cast<std::size_t>(kSpectrumSlots[i]);
      // Types 6 to 8 add the slot's table value to the level: 65 with a table value of -12.3 gives
      // 52.7, stored as 527. Other types keep the flat level.
      double v = level;
      if (sourceType == 6 || sourceType == 8)
        v = roundHalfEven(level + static_cast<double>(tables.compositeSpectrumANSI[slot]), 1);
      else if (sourceType == 7)
        v = roundHalfEven(level + static_cast<double>(tables.compositeSpectrumICRA[slot]), 1);
      // The no-value marks are caught before the scaling, which would turn -999 into -9990 and
      // hide it from later checks.
      entries[i] = (v == -999 || v == 999) ? std::int16_t{-999} : tenthsOf(v);
    }
  } catch (const std::exception& e) {
    fittingBox(std::string("getInputsDSLYarvixSpectrum_ERR: ") + fittingError(e).description);
  }
}

DSLCurve DSL_getInputs(std::int16_t, std::int32_t ear, std::int16_t row, bool compute) {
  try {
    const DSLEarData& record = fittingState().earRecord(ear);
    // Defaults for a row whose lists have no selection. A filter other than 0, 1 or 2 leaves level
    // and type at 0, which ends in a flat curve of zeros.
    const std::int32_t filter = record.dslsignalFilter;
    std::int32_t level = 0, type = 0;
    if (filter == 0) {
      type = 5;
      level = 65;
    } else if (filter == 1) {
      type = 6;
      level = 65;
    } else if (filter == 2) {
      type = 1;
      level = 0;
    }
    const FittingWindowModel& window = fittingWindowModel();
    const auto r = static_cast<std::size_t>(row);
    // at() throws for a row outside the lists, and the catch below turns that into a curve of
    // -999.
    if (window.DSLSrcVal.at(r).hasSelection()) level = window.DSLSrcVal[r].selectedData();
    if (window.DSLSrcType.at(r).hasSelection()) type = window.DSLSrcType[r].selectedData();
    if (!compute) return withAll(0);
    // The type says whether a spectrum is wanted, the ear's filter says which kind. Filter 1 takes
    // the analyzer's tables, where types 0 to 4 still come out flat, and filter 2 takes the speech
    // spectra and ignores the level. With another filter even a shaped type gives the flat level,
    // 65 dB as 650 throughout.
    const bool shaped = (type >= 0 && type <= 4) || (type >= 6 && type <= 8);
    if (!shaped) return withAll(tenthsOf(level));
    if (filter == 1) {
      // getInputsDSLYarvixSpectrum catches its own errors, so points it never reached keep this
      // -999.
      DSLCurve curve = withAll(dsl::kNoValue);
      getInputsDSLYarvixSpectrum(toInt16Checked(level), static_cast<std::int16_t>(type), curve.Values);
      return curve;
    }
    if (filter == 2) return fromSpeechSpectrum(type <= 4 ? static_cast<std::int16_t>(type) : std::int16_t{0});
    return withAll(tenthsOf(level));
  } catch (const std::exception& e) {
    reportInputError("DSL_getInputs_Error: ", e);
    return withAll(dsl::kNoValue);
  }
}

DSLCurve getCurveInputLevels(std::int16_t curveCode, std::int32_t ear, float level) {
  try {
    // A positive level wins over the curve code, even a code that has no input of its own.
    if (level > 0) return withAll(tenthsOf(level));
    switch (curveCode) {
      case 11: case 12: case 21: case 22: return DSL_getInputs(curveCode, ear, 0, true);
      case 13: case 14: case 23: case 24: return DSL_getInputs(curveCode, ear, 1, true);
      case 15: case 16: case 25: case 26: return DSL_getInputs(curveCode, ear, 2, true);
      // These codes have a fixed input of 100 dB and depend on no list or filter.
      case 17: case 18: case 27: case 28: return withAll(1000);
      case 19: case 20: case 29: case 30: return DSL_getInputs(curveCode, ear, 3, true);
      case 35: {
        const DSLEarData& record = fittingState().earRecord(ear);
        // The ear's 2cc input level, as its box shows it once read.
        if (record.DSLCircuitType == 1 || record.DSLCircuitType == 2) return withAll(tenthsOf(record.DSLResInput));
        if (record.DSLCircuitType == 0) {
          const std::int32_t spectrum = record.DSLspeechSpectrum;
          return fromSpeechSpectrum(spectrum >= 0 && spectrum <= 2 ? static_cast<std::int16_t>(spectrum) : std::int16_t{0});
        }
        // An unlisted circuit type counts as an input of 0 dB, unlike an unlisted curve code,
        // which has no value at all.
        return withAll(0);
      }
      default: return withAll(dsl::kNoValue);
    }
  } catch (const std::exception& e) {
    reportInputError("", e);
    return withAll(dsl::kNoValue);
  }
}

void CalcLoudnessFunction() {
  DSLCalcData& calc = fittingState().DSLCalc;
  // The comparison is strict: at index 0 a threshold of 440 gives 10 and 441 gives 15. A missing
  // threshold of -999 lies below each limit and gives 10.
  for (std::size_t i = 0; i < 9; ++i)
    calc.LoudnessCodes.Values[i] = calc.ThSPL_RE.Values[i] > kLoudnessLimits[i] ? 15 : 10;
}

void OnClickRefreshDLL() {
  try {
    if (dslEnvironment().RefreshOnClick) DSL_Refresh();
  } catch (const std::exception& e) {
    reportInputError("OnClickRefreshDLL_Error: ", e);
  }
}

}  // namespace orvalis
